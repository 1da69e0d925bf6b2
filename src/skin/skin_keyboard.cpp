// The keyboard on a skin surface: which elements it reaches and in what
// order, the element with the focus and its ring, and what keys do there.
// Return and space press the element as a click does; arrows move a slider
// (in the direction its thumb moves on the screen: Left and Right along a
// horizontal track, Up and Down along a vertical one; the other pair, and
// Page Up and Page Down in larger steps, change the value up or down) or a
// spin, and choose the next member of a radio group in the arrow's direction
// (page tabs, profile tabs, a grid of colours); Home and End take a slider or
// spin to its ends. The Menu key and Shift+F10 open an element's menu.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "skin/skin_accessible.h"
#include "skin/skin_focus.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

bool keyboardInUse = false;
int keyboardActivations = 0;

// The width of the focus ring, drawn just inside the element.
constexpr int kRingWidth = 2;

// Counts a press the keyboard makes while the click function runs.
class KeyboardActivationScope {
 public:
  KeyboardActivationScope() { ++keyboardActivations; }
  ~KeyboardActivationScope() { --keyboardActivations; }
  KeyboardActivationScope(const KeyboardActivationScope&) = delete;
  KeyboardActivationScope& operator=(const KeyboardActivationScope&) = delete;
};

bool ActsAsRadio(const SkinElement& b) {
  return b.Group >= 0 && (b.Kind == SkinElementKind::Check || b.Kind == SkinElementKind::Swatch);
}

bool Acts(SkinRole role) {
  switch (role) {
    case SkinRole::Button:
    case SkinRole::PageTab:
    case SkinRole::CheckBox:
    case SkinRole::RadioButton:
    case SkinRole::Slider:
    case SkinRole::SpinBox:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool SkinSurface::KeyboardActivation() {
  return keyboardActivations > 0;
}

bool SkinSurface::KeyboardInUse() {
  return keyboardInUse;
}

void SkinSurface::SetKeyboardInUse(bool inUse) {
  if (keyboardInUse == inUse) {
    return;
  }
  keyboardInUse = inUse;
  // Only the control with the focus shows a ring.
  if (auto* image = qobject_cast<SkinImageControl*>(QApplication::focusWidget())) {
    image->update();
  }
}

void SkinSurface::SetAccess(const QString& name, const SkinAccess& access) {
  if (SkinElement* b = FindButton(name)) {
    b->Access = access;
  }
}

void SkinSurface::SetAccessList(const QStringList& names, const SkinAccess& access) {
  for (qsizetype i = 0; i < names.size(); ++i) {
    SkinAccess numbered = access;
    numbered.Label = access.Label.arg(i + 1);
    SetAccess(names[i], numbered);
  }
}

void SkinSurface::SetAccessWords(std::span<const SkinAccessWords> rows) {
  for (const SkinAccessWords& row : rows) {
    if (SkinElement* b = FindOptionalButton(QString::fromUtf8(row.name))) {
      b->Access = {row.role, QString::fromUtf8(row.label), QString::fromUtf8(row.captionFrom),
                   QString::fromUtf8(row.description), row.popup};
    }
  }
}

void SkinSurface::SetSpokenTexts(const QStringList& texts) {
  spokenTexts_ = texts;
  accessBook_->TextsChanged();
}

SkinRole SkinSurface::RoleOf(const SkinElement& b) const {
  if (!b.Visible) {
    return SkinRole::Hidden;
  }
  if (b.Access.Role != SkinRole::Automatic) {
    return b.Access.Role;
  }
  switch (b.Kind) {
    case SkinElementKind::Check:
      return b.Group >= 0 ? SkinRole::RadioButton : SkinRole::CheckBox;
    case SkinElementKind::Swatch:
      return b.Group >= 0 ? SkinRole::RadioButton : SkinRole::Button;
    case SkinElementKind::Spin:
      return SkinRole::SpinBox;
    case SkinElementKind::Slider:
      return SkinRole::Slider;
    case SkinElementKind::Push:
      break;
  }
  // A disabled element with nothing to say is a place a control covers, or
  // a decoration.
  if (!b.Enabled && b.Caption.isEmpty() && b.Access.Label.isEmpty()) {
    return SkinRole::Hidden;
  }
  return SkinRole::Button;
}

QString SkinSurface::SpokenNameOf(const SkinElement& b) const {
  QString caption = b.Caption;
  if (!b.Access.CaptionFrom.isEmpty()) {
    const SkinElement* from = FindOptionalButton(b.Access.CaptionFrom);
    caption = from != nullptr ? from->Caption : QString();
  }
  caption = caption.simplified();
  const QString& label = b.Access.Label;
  if (!label.isEmpty() && !caption.isEmpty() && caption != label) {
    return label + QStringLiteral(": ") + caption;
  }
  if (!label.isEmpty()) {
    return label;
  }
  return caption.isEmpty() ? b.Name : caption;
}

bool SkinSurface::Focusable(const SkinElement& b) const {
  return b.Enabled && Acts(RoleOf(b)) && Shown();
}

bool SkinSurface::Shown() const {
  if (!image_ || covered_ || !image_->isVisibleTo(image_->window())) {
    return false;
  }
  const QWidget* parent = image_->parentWidget();
  if (parent == nullptr) {
    return true;
  }
  // Siblings stand in stacking order: those after the control lie above it.
  const QObjectList& siblings = parent->children();
  const QRect area = image_->geometry();
  for (qsizetype i = siblings.indexOf(image_.data()) + 1; i < siblings.size(); ++i) {
    const auto* above = qobject_cast<const SkinImageControl*>(siblings[i]);
    if (above != nullptr && !above->isHidden() && above->geometry().contains(area)) {
      return false;
    }
  }
  return true;
}

std::vector<SkinElement*> SkinSurface::ElementsInOrder() const {
  std::vector<SkinElement*> exposed;
  std::vector<OrderItem> items;
  for (const auto& button : buttons_) {
    if (RoleOf(*button) != SkinRole::Hidden) {
      exposed.push_back(button.get());
      items.push_back({button->Main.Rect.ToQRect(), button->Name.toStdString()});
    }
  }
  std::vector<SkinElement*> ordered;
  ordered.reserve(exposed.size());
  for (const std::size_t i : SurfaceOrder(tabOrder_, items)) {
    ordered.push_back(exposed[i]);
  }
  return ordered;
}

std::vector<SkinElement*> SkinSurface::FocusStops() const {
  std::vector<SkinElement*> focusable;
  for (SkinElement* b : ElementsInOrder()) {
    if (Focusable(*b)) {
      focusable.push_back(b);
    }
  }
  // A radio group is one stop, where its first member stands: its checked
  // member, or that first one when none is checked.
  std::vector<SkinElement*> stops;
  std::vector<int> groupsDone;
  for (SkinElement* b : focusable) {
    if (!ActsAsRadio(*b)) {
      stops.push_back(b);
      continue;
    }
    if (std::find(groupsDone.begin(), groupsDone.end(), b->Group) != groupsDone.end()) {
      continue;
    }
    groupsDone.push_back(b->Group);
    const auto checked = std::find_if(focusable.begin(), focusable.end(), [b](SkinElement* o) {
      return ActsAsRadio(*o) && o->Group == b->Group && o->Checked;
    });
    stops.push_back(checked != focusable.end() ? *checked : b);
  }
  return stops;
}

SkinElement* SkinSurface::ValidFocus() const {
  return focused_ != nullptr && Focusable(*focused_) ? focused_ : nullptr;
}

void SkinSurface::FocusOn(SkinElement* element, Qt::FocusReason reason) {
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
    SetKeyboardInUse(true);
  }
  const bool changed = focused_ != element;
  focused_ = element;
  if (image_ && !image_->hasFocus()) {
    // The control's focus-in announces the element.
    image_->setFocus(reason);
  } else if (changed && image_ && image_->hasFocus()) {
    accessBook_->FocusChanged();
  }
  UpdateFocusRing();
}

void SkinSurface::UpdateFocusRing() {
  if (image_) {
    image_->update();
  }
}

void SkinSurface::ContentFocusChanged(bool focused, Qt::FocusReason reason) {
  if (focused && ValidFocus() == nullptr &&
      (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
    // Reached from another widget by Tab: the first or the last stop.
    const std::vector<SkinElement*> stops = FocusStops();
    focused_ =
        stops.empty() ? nullptr : (reason == Qt::TabFocusReason ? stops.front() : stops.back());
    SetKeyboardInUse(true);
  }
  if (focused) {
    accessBook_->FocusChanged();
  }
  UpdateFocusRing();
}

bool SkinSurface::ContentFocusNextPrev(bool next) {
  return image_ && MoveSkinFocus(*image_->window(), next);
}

void SkinSurface::PaintOverPicture(QPainter& painter) {
  const SkinElement* b = ValidFocus();
  if (b == nullptr || !keyboardInUse || !image_ || !image_->hasFocus()) {
    return;
  }
  painter.save();
  QPen pen(ToQColor(b->OverStyle.Color));
  pen.setWidth(kRingWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const SkinRect& area : {b->Main.Rect, b->LinkRect}) {
    if (!area.Empty()) {
      // The pen is centred on the line: half its width inside the rectangle.
      const QRectF r =
          QRectF(area.ToQRect())
              .adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0, -kRingWidth / 2.0);
      painter.drawRect(r);
    }
  }
  painter.restore();
}

// --- Pressing and stepping -------------------------------------------------------

void SkinSurface::ActivateByKeyboard(SkinElement& b) {
  const KeyboardActivationScope scope;
  Activate(b);
  Present(false);
}

void SkinSurface::PressElement(SkinElement& b) {
  if (!b.Enabled || !b.Visible) {
    return;
  }
  switch (b.Kind) {
    case SkinElementKind::Check:
      if (b.Group < 0) {
        SetChecked(b.Name, !b.Checked);
      } else if (b.Checked) {
        return;
      } else {
        SetChecked(b.Name, true);
      }
      break;
    case SkinElementKind::Spin:
    case SkinElementKind::Slider:
      return;
    default:
      break;
  }
  ActivateByKeyboard(b);
}

void SkinSurface::StepElement(SkinElement& b, int steps) {
  if (b.Kind == SkinElementKind::Slider) {
    SetElementValue(b, b.SliderPos + steps);
  } else if (b.Kind == SkinElementKind::Spin) {
    SetElementValue(b, b.SpinValue + steps);
  }
}

void SkinSurface::SetElementValue(SkinElement& b, int value) {
  if (!b.Enabled || !b.Visible) {
    return;
  }
  if (b.Kind == SkinElementKind::Slider) {
    const int clamped = std::clamp(value, b.SliderMin, std::max(b.SliderMin, b.SliderMax));
    if (b.SliderMax <= b.SliderMin || clamped == b.SliderPos) {
      return;
    }
    SetSliderPos(b, clamped);
  } else if (b.Kind == SkinElementKind::Spin) {
    const int clamped = std::clamp(value, b.SpinMin, std::max(b.SpinMin, b.SpinMax));
    if (clamped == b.SpinValue) {
      return;
    }
    b.SpinValue = clamped;
    b.Caption = b.ShowNumber ? QString::number(clamped) : QString();
  } else {
    return;
  }
  ActivateByKeyboard(b);
}

// --- Keys ------------------------------------------------------------------------

bool SkinSurface::ContentKeyPressed(QKeyEvent& event) {
  return HandleKey(event);
}

bool SkinSurface::HandleKey(QKeyEvent& event) {
  SkinElement* b = ValidFocus();
  if (b == nullptr) {
    return false;
  }
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier);
  if (mods != Qt::NoModifier && !menuKey) {
    return false;
  }
  SetKeyboardInUse(true);
  UpdateFocusRing();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (b->Kind == SkinElementKind::Slider || b->Kind == SkinElementKind::Spin) {
        return false;
      }
      if (!event.isAutoRepeat()) {
        PressElement(*b);
      }
      return true;
    case Qt::Key_Menu:
    case Qt::Key_F10:
      if (!b->Access.Popup) {
        return false;
      }
      if (!event.isAutoRepeat()) {
        PressElement(*b);
      }
      return true;
    default:
      return ArrowKey(*b, key);
  }
}

bool SkinSurface::ArrowKey(SkinElement& b, int key) {
  const bool slider = b.Kind == SkinElementKind::Slider;
  if (slider || b.Kind == SkinElementKind::Spin) {
    const int min = slider ? b.SliderMin : b.SpinMin;
    const int max = slider ? b.SliderMax : b.SpinMax;
    const int page = std::max(1, (max - min) / 10);
    // The thumb moves the way the arrow points: a reversed track has its
    // largest value at its start.
    const int along = slider && b.Reversed ? -1 : 1;
    const bool horizontal = !slider || !b.Vertical;
    int steps = 0;
    switch (key) {
      case Qt::Key_Right:
        steps = horizontal ? along : 1;
        break;
      case Qt::Key_Left:
        steps = horizontal ? -along : -1;
        break;
      case Qt::Key_Up:
        steps = horizontal ? 1 : along;
        break;
      case Qt::Key_Down:
        steps = horizontal ? -1 : -along;
        break;
      case Qt::Key_PageUp:
        steps = page;
        break;
      case Qt::Key_PageDown:
        steps = -page;
        break;
      case Qt::Key_Home:
        SetElementValue(b, min);
        return true;
      case Qt::Key_End:
        SetElementValue(b, max);
        return true;
      default:
        return false;
    }
    StepElement(b, steps);
    return true;
  }
  if (ActsAsRadio(b)) {
    return MoveInGroup(b, key);
  }
  return false;
}

bool SkinSurface::MoveInGroup(SkinElement& b, int key) {
  QPoint direction;
  switch (key) {
    case Qt::Key_Right:
      direction = QPoint(1, 0);
      break;
    case Qt::Key_Left:
      direction = QPoint(-1, 0);
      break;
    case Qt::Key_Down:
      direction = QPoint(0, 1);
      break;
    case Qt::Key_Up:
      direction = QPoint(0, -1);
      break;
    default:
      return false;
  }
  // The nearest member whose centre lies that way, counting distance across
  // the arrow's direction three times as much as along it, so that a row or
  // column goes on before the next one is reached.
  const QPoint from = b.Main.Rect.Centre();
  SkinElement* best = nullptr;
  std::int64_t bestScore = 0;
  for (SkinElement* o : ElementsInOrder()) {
    if (o == &b || o->Group != b.Group || !ActsAsRadio(*o) || !Focusable(*o)) {
      continue;
    }
    const QPoint d = o->Main.Rect.Centre() - from;
    const std::int64_t along =
        std::int64_t{d.x()} * direction.x() + std::int64_t{d.y()} * direction.y();
    const std::int64_t across = std::abs(std::int64_t{d.x()} * direction.y()) +
                                std::abs(std::int64_t{d.y()} * direction.x());
    if (along <= 0) {
      continue;
    }
    const std::int64_t score = along + 3 * across;
    if (best == nullptr || score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  if (best != nullptr) {
    FocusOn(best, Qt::OtherFocusReason);
    PressElement(*best);
  }
  return true;
}

}  // namespace vermio
