/*
 * Sets up a window whose text area takes the bottom 398 pixels, with a Clear button in the strip
 * above. The text area has no geometry from the constructor; it gets one in resizeEvent, which
 * follows the window's size.
 */
#include "diag/debug_window.h"

#include <QFont>

namespace vermio {

namespace {
constexpr int kWidth = 645;
constexpr int kHeight = 507;
// The strip above the text is 507 - 398 = 109 pixels high at the starting size, enough for the
// button, which ends at 49.
constexpr int kTextHeight = 398;
}  // namespace

DebugWindow::DebugWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      clearButton_(new QPushButton(QStringLiteral("Clear"), this)),
      text_(new QTextEdit(this)) {
  setObjectName(QStringLiteral("debugWindow"));
  setWindowTitle(QStringLiteral("FormDebugInfo"));
  resize(kWidth, kHeight);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setGeometry(16, 16, 89, 33);
  text_->setObjectName(QStringLiteral("text"));
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Consolas"));
  font.setBold(true);
  font.setPixelSize(13);
  font.setStyleHint(QFont::Monospace);
  text_->setFont(font);
  // Shown until ClearText or ClearAndMoveToCorner removes it.
  text_->setPlainText(QStringLiteral("RichEdit1"));
  connect(clearButton_, &QPushButton::clicked, this, &DebugWindow::ClearText);
}

void DebugWindow::ClearAndMoveToCorner() {
  text_->clear();
  move(0, 0);
}

void DebugWindow::ClearText() {
  text_->clear();
}

void DebugWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The text area keeps to the bottom edge at the client width.
  text_->setGeometry(0, height() - kTextHeight, width(), kTextHeight);
}

}  // namespace vermio
