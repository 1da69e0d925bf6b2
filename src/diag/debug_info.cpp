/*
 * Builds a window with a Clear button above a text area that fills the bottom of the client area.
 * The constructor sets up both controls, and resizeEvent gives the text area its place whenever
 * the size changes.
 */
#include "diag/debug_info.h"

#include <QFont>

namespace vermio {

namespace {
constexpr int kWidth = 645;
constexpr int kHeight = 507;
// In a window 507 high this leaves a strip of 109 pixels at the top, where the button ends at 16 +
// 33 = 49.
constexpr int kTextHeight = 398;
}  // namespace

TFormDebugInfo::TFormDebugInfo(QWidget* parent)
    : QWidget(parent, Qt::Window),
      button1_(new QPushButton(QStringLiteral("Clear"), this)),
      richEdit1_(new QTextEdit(this)) {
  setObjectName(QStringLiteral("FormDebugInfo"));
  setWindowTitle(QStringLiteral("FormDebugInfo"));
  resize(kWidth, kHeight);
  button1_->setObjectName(QStringLiteral("Button1"));
  button1_->setGeometry(16, 16, 89, 33);
  richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
  richEdit1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Consolas"));
  font.setBold(true);
  font.setPixelSize(13);
  font.setStyleHint(QFont::Monospace);
  richEdit1_->setFont(font);
  // This text stays until FormCreate or the Clear button empties the area.
  richEdit1_->setPlainText(QStringLiteral("RichEdit1"));
  connect(button1_, &QPushButton::clicked, this, &TFormDebugInfo::Button1Click);
}

void TFormDebugInfo::FormCreate() {
  richEdit1_->clear();
  move(0, 0);
}

void TFormDebugInfo::Button1Click() { richEdit1_->clear(); }

void TFormDebugInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The text area keeps to the bottom edge at the client width.
  richEdit1_->setGeometry(0, height() - kTextHeight, width(), kTextHeight);
}

}  // namespace vermio
