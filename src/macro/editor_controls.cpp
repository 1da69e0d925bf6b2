/*
 * Lays ordinary Qt controls over the elements of a skin and reads numbers from edits. An edit
 * starts hidden in MakeFieldEdit and appears when PlaceOverElement has given it the element's
 * rectangle, font and colours. AcceptDigitsOnly filters keys as they are typed, while KeepWithin
 * and NumberIn work on the text already there.
 */
#include "macro/editor_controls.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "skin/centred_edit.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

// Scroll bars in the element's colours rather than the desktop's light
// default, which stands out on the dark artwork.
QString ScrollBarStyle(const QColor& back) {
  // The handle must stand out from its background: a dark one is made 2.6 times as bright (a value
  // of 50 becomes 130), a light one is divided by 1.6.
  const QColor handle = back.lightness() < 128 ? back.lighter(260) : back.darker(160);
  return QStringLiteral(
             "QScrollBar:vertical { background: %1; width: 10px; margin: 0; }"
             "QScrollBar::handle:vertical { background: %2; min-height: 24px;"
             " border-radius: 4px; margin: 1px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
             " { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
             " { background: none; }")
      .arg(back.name(), handle.name());
}

void Colour(QWidget& control, const QColor& back, const QColor& text) {
  QPalette palette = control.palette();
  // Text fields and lists paint with Base and Text, plain widgets with Window and WindowText, so
  // both pairs are set.
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
    palette.setColor(role, back);
  }
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
    palette.setColor(role, text);
  }
  control.setPalette(palette);
  control.setAutoFillBackground(true);
}

}  // namespace

CentredEdit* MakeFieldEdit(QWidget* parent, const QString& name, int maxLength) {
  auto* edit = new CentredEdit(parent);
  edit->setObjectName(name);
  if (maxLength > 0) {
    edit->setMaxLength(maxLength);
  }
  edit->hide();
  return edit;
}

void AcceptDigitsOnly(CentredEdit& edit) {
  edit.SetKeyPressFilter([](CentredEdit&, QChar key) {
    // Control characters pass because Backspace, for one, arrives as such a character and must
    // still work.
    return key.isDigit() || key.category() == QChar::Other_Control;
  });
}

std::optional<int> KeepWithin(CentredEdit& edit, int low, int high) {
  const QString text = edit.text();
  // An empty edit is left alone, so the user can delete the old number before typing a new one.
  if (text.isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  int value = text.toInt(&ok, 10);
  if (!ok) {
    value = low;
  }
  if (value < low || value > high) {
    value = std::clamp(value, low, high);
    // Setting the text emits textChanged. A slot that calls this function again finds the number
    // within the limits and stops there: with 1..100, 250 becomes 100 and the second call changes
    // nothing.
    edit.setText(QString::number(value));
  }
  return value;
}

int NumberIn(const CentredEdit& edit, int fallback) {
  bool ok = false;
  const int value = edit.text().toInt(&ok, 10);
  return ok ? value : fallback;
}

void PlaceOverElement(SkinSurface& skin, const QString& element, QWidget& control) {
  SkinElement* button = skin.FindButton(element);
  SkinImageControl* image = skin.Image();
  if (button == nullptr || image == nullptr) {
    control.hide();
    return;
  }
  // The element's rectangle counts from the image's corner, so the image's position is added.
  QRect rect = button->Main.Rect.ToQRect().translated(image->pos());
  QColor text = ToQColor(button->ContrastColor);
  const QColor back = ToQColor(button->BackColor);
  skin.SetEnabled(element, false);
  if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
    QFont font(skin.FontFace());
    // QFont does not accept a point size of 0 or less.
    font.setPointSize(std::max(1, button->NormalStyle.Size));
    edit->setFont(font);
    text = ToQColor(button->NormalStyle.Color);
    const int height = QFontMetrics(font).height() + 2;
    // Centres the line: in an element 30 high, an edit 18 high starts 6 pixels down.
    rect = QRect(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
  }
  control.setGeometry(rect);
  Colour(control, back, text);
  if (qobject_cast<QAbstractScrollArea*>(&control) != nullptr) {
    control.setStyleSheet(ScrollBarStyle(back));
  }
  // Siblings such as the image could otherwise cover the control.
  control.raise();
  control.show();
}

}  // namespace vermio
