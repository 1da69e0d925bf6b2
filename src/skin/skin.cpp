/*
 * Builds an interactive skin from a description file: the constructor loads the state images and
 * elements, and most setters look an element up by name, change it and draw it into buffer_.
 * Painting and showing are separate: PaintButton draws and marks the buffer dirty, and Present
 * hands the buffer to the image control. The Make, link and text-style calls change elements
 * without drawing, so a later paint has to bring their result to the screen. Names that match no
 * element are ignored. Mouse input arrives through a handler that stays registered with the image
 * control until destruction.
 */
#include "skin/skin.h"

#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "skin/skin_files.h"
#include "skin/skin_log.h"
#include "skin/skin_painter.h"

namespace vermio {

namespace {

QString& DefaultFace() {
  // Created on first use, so the face is ready however early another static object asks for it.
  static QString face = QStringLiteral("Arial");
  return face;
}

}  // namespace

// Reaches only skins created afterwards, because the constructor copies the face into fontFace_.
void TSkin::SetDefaultFontFace(const QString& face) {
  DefaultFace() = face;
}

QString TSkin::DefaultFontFace() {
  return DefaultFace();
}

TSkin::TSkin(const QString& folder, const QString& fileName, int left, int top, QWidget* hostForm,
             SkinImageControl* image, TSkinClickEvent onClick)
    : hostForm_(hostForm),
      image_(image),
      onClick_(std::move(onClick)),
      fontFace_(DefaultFace()),
      cursorReader_([] { return QCursor::pos(); }),
      pollTimer_(std::make_unique<QTimer>()) {
  pollTimer_->setInterval(100);
  // The timer is also the connection's context, so destroying it ends the calls into this object.
  QObject::connect(pollTimer_.get(), &QTimer::timeout, pollTimer_.get(),
                   [this] { LeavePollTick(); });
  SkinDescription d = LoadSkinDescription(folder, fileName);
  maskPath_ = std::move(d.MaskPath);
  normal_ = std::move(d.Normal);
  over_ = std::move(d.Over);
  down_ = std::move(d.Down);
  disable_ = std::move(d.Disable);
  arrows_ = std::move(d.Arrows);
  arrowKeys_ = d.ArrowKeys;
  for (ElementLine& line : d.Elements) {
    auto button = std::make_unique<TSkinButton>(QString::fromStdString(line.Name), line.Rect);
    // Captions start in the inverse of the background pixel: white 0xFFFFFF gives black 0. Without
    // a normal image the colour is 0.
    const SkinColour text = normal_.isNull() ? 0 : InvertColour(SampleBackground(*button));
    if (!normal_.isNull()) {
      button->BackColor = SampleBackground(*button);
      button->ContrastColor = text;
    }
    button->NormalStyle.Color = button->OverStyle.Color = button->DownStyle.Color = text;
    buttons_.push_back(std::move(button));
  }
  // A deep copy, so drawing into the buffer leaves normal_ as loaded.
  buffer_ = normal_.copy();
  if (image_) {
    image_->SetMouseHandler(this, [this](int x, int y) { HandleMouse(x, y); });
    image_->SetPicture(buffer_);
    image_->move(left, top);
  }
}

TSkin::~TSkin() {
  pollTimer_->stop();
  if (image_) {
    // The handler captures this, so it must be gone before the object is.
    image_->ClearMouseHandler(this);
  }
}

SkinColour TSkin::SampleBackground(const TSkinButton& button) const {
  const QPoint c = button.Main.Rect.Centre();
  // With a null image, or a centre outside it, the button keeps the BackColor it already has.
  if (!normal_.valid(c)) {
    return button.BackColor;
  }
  return FromQColor(QColor(normal_.pixel(c)));
}

// Exact, case-sensitive search in file order; of duplicate names the first wins, and nullptr means
// no match.
TSkinButton* TSkin::FindButton(const QString& name) const {
  for (const auto& button : buttons_) {
    if (button->Name == name) {
      return button.get();
    }
  }
  return nullptr;
}

void TSkin::Repaint(TSkinButton& button) {
  PaintButton(button);
  Present(false);
}

void TSkin::MakeCheck(const QString& name, int group) {
  if (TSkinButton* b = FindButton(name)) {
    b->Kind = sbkCheck;
    b->Group = group;
  }
}

void TSkin::MakeChecks(const QStringList& names, int group) {
  for (const QString& name : names) {
    MakeCheck(name, group);
  }
}

void TSkin::MakeSwatch(const QString& name) {
  if (TSkinButton* b = FindButton(name)) {
    b->Kind = sbkSwatch;
  }
}

void TSkin::SetFillColor(const QString& name, SkinColour colour) {
  if (TSkinButton* b = FindButton(name)) {
    b->FillColor = colour;
    Repaint(*b);
  }
}

void TSkin::MakeSpin(const QString& name, int min, int max, int value, bool showNumber,
                     const QString& text) {
  TSkinButton* b = FindButton(name);
  if (!b) {
    return;
  }
  const SkinRect& r = b->Main.Rect;
  const int half = r.Height() / 2;
  // Hit-testing counts all edges as inside, so the parts are kept a pixel apart. For a spin at 0,
  // 0, 100, 21 half is 10: the text spans x 0 to 84, both arrows x 85 to 100, up y 0 to 11 and
  // down y 12 to 21.
  b->SpinText.Rect = {r.Left, r.Top, r.Right - 16, r.Bottom};
  b->SpinUp.Rect = {r.Right - 15, r.Top, r.Right, r.Bottom - half};
  b->SpinDown.Rect = {r.Right - 15, r.Bottom - half + 1, r.Right, r.Bottom};
  b->Kind = sbkSpin;
  b->SpinMin = min;
  b->SpinMax = max;
  b->ShowNumber = showNumber;
  // Comes last because it reads the range and ShowNumber set above.
  SetSpinCaption(*b, value, text);
}

void TSkin::SetSpinCaption(TSkinButton& b, int value, const QString& text) {
  // Clamps into the range: with 1 to 10, 15 becomes 10 and 0 becomes 1. The text is used only when
  // ShowNumber is off.
  b.SpinValue = std::max(b.SpinMin, std::min(value, b.SpinMax));
  b.Caption = b.ShowNumber ? QString::number(b.SpinValue) : text;
}

void TSkin::SetSpinValue(const QString& name, int value, const QString& text) {
  TSkinButton* b = FindButton(name);
  if (b && b->Kind == sbkSpin) {
    SetSpinCaption(*b, value, text);
    Repaint(*b);
  }
}

void TSkin::SetCaption(const QString& name, const QString& text) {
  TSkinButton* b = FindButton(name);
  if (b && b->Caption != text) {
    b->Caption = text;
    Repaint(*b);
  }
}

void TSkin::SetEnabled(const QString& name, bool enabled) {
  TSkinButton* b = FindButton(name);
  if (b && b->Enabled != enabled) {
    b->Enabled = enabled;
    Repaint(*b);
  }
}

void TSkin::SetEnabledList(const QStringList& names, bool enabled) {
  for (const QString& name : names) {
    SetEnabled(name, enabled);
  }
}

void TSkin::SetVisible(const QString& name, bool visible) {
  TSkinButton* b = FindButton(name);
  if (b && b->Visible != visible) {
    b->Visible = visible;
    Repaint(*b);
  }
}

bool TSkin::IsChecked(const QString& name) const {
  const TSkinButton* b = FindButton(name);
  return b != nullptr && b->Checked;
}

void TSkin::SetChecked(const QString& name, bool checked) {
  TSkinButton* b = FindButton(name);
  if (!b || b->Checked == checked) {
    return;
  }
  if (b->Group < 0) {
    b->Checked = b->Main.Pressed = checked;
    Repaint(*b);
    return;
  }
  // A radio member is not unchecked directly; checking another member clears it, so the group
  // keeps its choice.
  if (!checked) {
    return;
  }
  b->Checked = b->Main.Pressed = true;
  PaintButton(*b);
  // Repaints just the members that lose their check, then presents once for the whole change.
  for (const auto& other : buttons_) {
    if (other.get() != b && other->Group == b->Group && other->Checked) {
      other->Checked = other->Main.Pressed = false;
      PaintButton(*other);
    }
  }
  Present(false);
}

void TSkin::SetCheckedList(const QStringList& names, bool checked) {
  for (const QString& name : names) {
    SetChecked(name, checked);
  }
}

void TSkin::LinkButton(const QString& ownerName, const QString& linkedName) {
  TSkinButton* owner = FindButton(ownerName);
  TSkinButton* linked = FindButton(linkedName);
  if (owner && linked) {
    // A copy of the rectangle, taken now; the owner holds the link and the linked element knows
    // nothing of it.
    owner->LinkRect = linked->Main.Rect;
    owner->LinkName = linkedName;
    linked->Visible = true;
  }
}

void TSkin::SetTextStyle(const QString& name, const QString& text, int align, int size,
                         std::int64_t colour, int style, bool disable, bool wordWrap,
                         const SkinRect& textRect) {
  const TSkinTextLook look{size, colour, style};
  SetTextStyles(name, text, align, look, look, look, disable, wordWrap, textRect);
}

void TSkin::SetTextStyles(const QString& name, const QString& text, int align,
                          const TSkinTextLook& normal, const TSkinTextLook& over,
                          const TSkinTextLook& down, bool disable, bool wordWrap,
                          const SkinRect& textRect) {
  TSkinButton* b = FindButton(name);
  if (!b) {
    return;
  }
  b->Caption = text;
  // A rectangle under one pixel either way keeps the previous text area, at first the whole
  // element.
  if (textRect.Width() >= 1 && textRect.Height() >= 1) {
    b->TextRect = textRect;
  }
  b->WordWrap = wordWrap;
  b->Align = align;
  const auto apply = [](TSkinTextStyle& style, const TSkinTextLook& look) {
    style.Size = look.Size;
    style.Style = look.Style;
    // A negative colour keeps the present one. The 64-bit type lets -1 stay distinct from every
    // 32-bit colour.
    if (look.Color >= 0) {
      style.Color = static_cast<SkinColour>(look.Color & 0xFFFFFFFF);
    }
  };
  apply(b->NormalStyle, normal);
  apply(b->OverStyle, over);
  apply(b->DownStyle, down);
  // Can only disable; passing false does not enable an element again.
  if (disable) {
    b->Enabled = false;
  }
}

void TSkin::PaintButton(TSkinButton& button) {
  // An invisible element touches neither the buffer nor dirty_.
  if (!button.Visible) {
    return;
  }
  SkinPainter(*this, buffer_).PaintButton(button);
  dirty_ = true;
}

void TSkin::Present(bool force) {
  // Skips the hand-over when nothing was painted since the last one, unless forced.
  if (!force && !dirty_) {
    return;
  }
  if (image_) {
    image_->SetPicture(buffer_);
  }
  dirty_ = false;
}

void TSkin::PaintAll() {
  for (const auto& button : buttons_) {
    PaintButton(*button);
  }
  Present(true);
}

// Only stores the face; nothing is redrawn here.
void TSkin::SetFontFace(const QString& face) {
  fontFace_ = face;
}

void TSkin::BringToFront() {
  if (image_) {
    image_->raise();
  }
}

void TSkin::ApplyWindowShape(int left, int top, int right, int bottom, SkinColour key) {
  if (!hostForm_) {
    return;
  }
  // Widened to 64 bits first, so that far-apart coordinates cannot overflow the subtraction.
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{bottom} - top;
  if (image_ && width > 0 && height > 0) {
    const QSize size = image_->size();
    hostForm_->resize(size);
    // Centres the window in the given area: 800 pixels wide between 0 and 1920 puts its left edge
    // at 560.
    hostForm_->move(static_cast<int>(left + (width - size.width()) / 2),
                    static_cast<int>(top + (height - size.height()) / 2));
  }
  const std::optional<QRegion> region = BuildMaskRegion(maskPath_, key);
  // Without a region the window goes back to its full rectangle, dropping a mask set earlier.
  if (!region) {
    hostForm_->clearMask();
  } else if (region->isEmpty()) {
    // An empty mask means "no mask" to the window system; a single pixel
    // outside the window leaves nothing of it visible.
    hostForm_->setMask(QRegion(-1, -1, 1, 1));
  } else {
    hostForm_->setMask(*region);
  }
}

}  // namespace vermio
