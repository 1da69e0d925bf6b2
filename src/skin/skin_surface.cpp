/*
 * Keeps the elements of a surface, the looks they are drawn from and the buffer the image control
 * shows. The constructor loads the description and pictures and builds the elements; setters such
 * as SetCaption then change an element and end in PaintButton, which draws into the buffer, and
 * Present, which shows it. Setup calls such as MakeSpin and SetTextStyles just store values for a
 * later painting. Surfaces are also listed together, so that BringToFront can drop the buffers of
 * those it hides completely; Uncover rebuilds such a buffer from the normal look.
 */
#include "skin/skin_surface.h"

#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "skin/skin_accessible.h"
#include "skin/skin_files.h"
#include "skin/skin_log.h"
#include "skin/skin_painter.h"
#include "skin/skin_scale.h"
#include "skin/skin_window.h"

namespace vermio {

namespace {

QString& DefaultFace() {
  static QString face = QStringLiteral("Arial");
  return face;
}

// Every surface alive, for finding those one brought to the front covers.
std::vector<SkinSurface*>& LiveSurfaces() {
  static std::vector<SkinSurface*> surfaces;
  return surfaces;
}

}  // namespace

// A surface whose image control is null belongs to no window and is passed over.
std::vector<SkinSurface*> SkinSurface::SurfacesIn(const QWidget& window) {
  std::vector<SkinSurface*> in;
  for (SkinSurface* surface : LiveSurfaces()) {
    if (surface->image_ && surface->image_->window() == &window) {
      in.push_back(surface);
    }
  }
  return in;
}

// The cast is unchecked: it relies on the content of an image control being a SkinSurface, as the
// constructor sets it.
SkinSurface* SkinSurface::OfImage(const SkinImageControl* image) {
  return image != nullptr ? static_cast<SkinSurface*>(image->Content()) : nullptr;
}

// Reaches surfaces constructed afterwards, which take the face over in their constructor;
// SetFontFace changes an existing one.
void SkinSurface::SetDefaultFontFace(const QString& face) {
  DefaultFace() = face;
}

QString SkinSurface::DefaultFontFace() {
  return DefaultFace();
}

// The steps depend on each other: the scales must be known before pictures are chosen, and the
// pictures loaded before the elements sample their colours. No element is painted here, so the
// control starts with the bare normal picture.
SkinSurface::SkinSurface(const QString& folder, const QString& fileName, int left, int top,
                         QWidget* hostForm, SkinImageControl* image, SkinClickHandler onClick,
                         std::optional<double> ratio)
    : fileName_(fileName),
      hostForm_(hostForm),
      image_(image),
      onClick_(std::move(onClick)),
      fontFace_(DefaultFace()),
      cursorReader_([] { return QCursor::pos(); }),
      pollTimer_(std::make_unique<QTimer>()),
      pollAllowed_(!RunsOnWayland()),
      accessBook_(std::make_unique<SkinAccessibleBook>(*this)) {
  pollTimer_->setInterval(100);
  QObject::connect(pollTimer_.get(), &QTimer::timeout, pollTimer_.get(),
                   [this] { LeavePollTick(); });
  SkinDescription d = LoadSkinDescription(folder, fileName);
  maskPath_ = std::move(d.MaskPath);
  lookPaths_ = {d.NormalPath, d.OverPath, d.DownPath, d.DisablePath};
  arrowPaths_ = d.ArrowPaths;
  arrows_ = std::move(d.Arrows);
  arrowKeys_ = d.ArrowKeys;
  tabOrder_ = std::move(d.TabOrder);
  pictureScales_ = vermio::PictureScales(d.NormalPath, SkinImageSize(d.NormalPath));
  // Taken from the description because buttons_ is still empty, so LookAreas would return nothing.
  std::vector<QRect> elementAreas;
  elementAreas.reserve(d.Elements.size());
  for (const ElementLine& line : d.Elements) {
    elementAreas.push_back(line.Rect.ToQRect());
  }
  // A ratio given by the caller wins over that of the window.
  UsePictures(LoadPictures(ChoosePictureScale(pictureScales_, ratio ? *ratio : WindowRatio()),
                           elementAreas));
  for (ElementLine& line : d.Elements) {
    auto button = std::make_unique<SkinElement>(QString::fromStdString(line.Name), line.Rect);
    // Captions start in the inverse of the colour at the element's centre, to stand out from it.
    // Without a normal picture the text colour is 0 and BackColor keeps its initial value.
    const SkinColour text = normal_.isNull() ? 0 : InvertColour(SampleBackground(*button));
    if (!normal_.isNull()) {
      button->BackColor = SampleBackground(*button);
      button->ContrastColor = text;
    }
    button->NormalStyle.Color = button->OverStyle.Color = button->DownStyle.Color = text;
    buttons_.push_back(std::move(button));
  }
  if (image_) {
    image_->SetMouseHandler(this, [this](const SkinPointerEvent& e) { HandleMouse(e); });
    image_->SetContent(this);
    // The control is handed the address of the member, which the destructor passes to
    // ReleasePicture before the buffer goes.
    image_->ShowPicture(&buffer_);
    image_->move(left, top);
    // The timer lives as long as the surface, and so does the connection.
    QObject::connect(image_, &SkinImageControl::PixelRatioChanged, pollTimer_.get(),
                     [this](double r) { DrawForRatio(r); });
  }
  // Only once nothing can throw: a surface whose construction failed has no
  // destructor to take it out again.
  LiveSurfaces().push_back(this);
}

// Builds the whole set in a local value and changes no member, so that an exception halfway leaves
// the surface with the pictures it had.
SkinSurface::Pictures SkinSurface::LoadPictures(double scale,
                                                const std::vector<QRect>& areas) const {
  Pictures p;
  p.Scale = scale;
  // The buffer starts as the whole normal picture, which the Normal look
  // keeps too, to make the buffer again after the surface was covered; the
  // other looks keep only what lies inside elements, as that is all they are
  // ever drawn from. One whole look image at a time: each is decoded, cropped
  // and let go before the next. The buffer holds three bytes a pixel, which
  // loses nothing of an opaque picture and saves a quarter of its memory.
  p.Buffer = LoadScaledSkinImage(lookPaths_[0], scale).Image;
  // Areas are in skin pixels, the buffer's size in device pixels: 300 x 150 at scale 1.5 is an
  // area of 200 x 100.
  const std::vector<QRect> whole = {QRect(QPoint(0, 0), UnscaledSize(p.Buffer.size(), scale))};
  // Once ForgetHiddenLooks has run, the normal look is cut down to the given areas like the
  // others.
  p.Normal = SkinLook(p.Buffer, keptAreas_ ? areas : whole, scale);
  p.Buffer.convertTo(QImage::Format_RGB888);
  // With the ratio set, a QPainter on the buffer takes its coordinates in skin pixels.
  p.Buffer.setDevicePixelRatio(scale);
  // The other looks hold only what differs from the normal picture.
  const QImage* normal = p.Buffer.isNull() ? nullptr : &p.Buffer;
  p.Over = SkinLook(LoadScaledSkinImage(lookPaths_[1], scale).Image, areas, scale, normal);
  p.Down = SkinLook(LoadScaledSkinImage(lookPaths_[2], scale).Image, areas, scale, normal);
  p.Disable = SkinLook(LoadScaledSkinImage(lookPaths_[3], scale).Image, areas, scale, normal);
  for (std::size_t i = 0; i < p.Arrows.size(); ++i) {
    // The plain arrows and their keys were loaded with the description, so no file is read again
    // at scale 1.
    if (scale == 1.0) {
      p.Arrows[i] = arrows_[i];
      p.ArrowKeys[i] = arrowKeys_[i];
      continue;
    }
    ScaledSkinImage arrow = LoadScaledSkinImage(arrowPaths_[i], scale);
    // An enlarged thumb keeps its own colours, so its transparent colour is
    // the plain one's; a thumb drawn for the scale has its own sample pixel.
    p.ArrowKeys[i] =
        arrow.OwnVersion ? ArrowKeyColour(arrow.Image, static_cast<int>(i)) : arrowKeys_[i];
    p.Arrows[i] = std::move(arrow.Image);
  }
  return p;
}

// Swaps in a loaded set without painting or presenting; the caller does that. A covered surface
// takes the looks and scale but stays without a buffer, which Uncover makes at the new scale.
void SkinSurface::UsePictures(Pictures p) {
  scale_ = p.Scale;
  normal_ = std::move(p.Normal);
  over_ = std::move(p.Over);
  down_ = std::move(p.Down);
  disable_ = std::move(p.Disable);
  buffer_ = covered_ ? QImage() : std::move(p.Buffer);
  drawnArrows_ = std::move(p.Arrows);
  drawnArrowKeys_ = p.ArrowKeys;
}

// Frees the buffer of a surface that is completely hidden. From then on PaintButton and Present do
// nothing, while setters still change the elements; Uncover catches up by painting all of them. A
// surface with keptAreas_ is not covered, because its normal look no longer holds the whole
// picture the buffer would be rebuilt from.
void SkinSurface::Cover() {
  if (covered_ || !image_ || keptAreas_ || buffer_.isNull()) {
    return;
  }
  // The control lets go of the picture before the buffer behind it is emptied.
  image_->ShowNothing();
  buffer_ = QImage();
  covered_ = true;
  dirty_ = false;
}

void SkinSurface::Uncover() {
  if (!covered_) {
    return;
  }
  // Cleared first, because PaintButton and Present return at once while it is set.
  covered_ = false;
  // Made at the current scale, which may have changed while the surface was covered: a normal look
  // of 200 x 100 at 1.5 needs 300 x 150.
  buffer_ = QImage(ScaledSize(normal_.size(), scale_), QImage::Format_RGB888);
  buffer_.setDevicePixelRatio(scale_);
  normal_.CopyInto(buffer_, QRect(QPoint(0, 0), normal_.size()));
  if (image_) {
    image_->ShowPicture(&buffer_);
  }
  PaintAll();
}

// After ForgetHiddenLooks these are the areas it left, not those of all elements, so a change of
// scale does not load the dropped looks again.
std::vector<QRect> SkinSurface::LookAreas() const {
  if (keptAreas_) {
    return *keptAreas_;
  }
  std::vector<QRect> areas;
  areas.reserve(buttons_.size());
  for (const auto& button : buttons_) {
    areas.push_back(button->Main.Rect.ToQRect());
  }
  return areas;
}

double SkinSurface::WindowRatio() const {
  if (image_) {
    return image_->devicePixelRatioF();
  }
  return hostForm_ ? hostForm_->devicePixelRatioF() : 1.0;
}

// Called when the control's pixel ratio changes. If the new pictures fail to load with a
// SkinImageError, the surface goes on with the old ones.
void SkinSurface::DrawForRatio(double ratio) {
  const double scale = ChoosePictureScale(pictureScales_, ratio);
  // An exact comparison will do, since both values come out of ChoosePictureScale. With pictures
  // for 1 and 2, going from a ratio of 1.5 to 2 reloads nothing.
  if (scale == scale_) {
    return;
  }
  try {
    UsePictures(LoadPictures(scale, LookAreas()));
  } catch (const SkinImageError& error) {
    qCWarning(lcSkin).noquote() << "skin" << fileName_ << "keeps its pictures for scale" << scale_
                                << "as those for" << scale << "do not load:" << error.what();
    return;
  }
  qCDebug(lcSkin) << "skin" << fileName_ << "drawn for scale" << scale_;
  // The new buffer is the bare normal picture, so every visible element has to be drawn into it
  // again.
  if (!covered_) {
    PaintAll();
  }
}

SkinSurface::~SkinSurface() {
  // Leaves the list first, so that BringToFront of another surface cannot reach one that is being
  // taken down.
  std::erase(LiveSurfaces(), this);
  pollTimer_->stop();
  // Reset by hand while the other members are still alive, as the book was given a reference to
  // this surface.
  accessBook_.reset();
  // The control may be gone already; otherwise it must forget the content, handler and buffer,
  // which all end with this object.
  if (image_) {
    image_->ClearContent(this);
    image_->ClearMouseHandler(this);
    image_->ReleasePicture(&buffer_);
  }
}

// Where the normal look yields no pixel at the centre, the element's present BackColor comes back,
// so assigning the result changes nothing.
SkinColour SkinSurface::SampleBackground(const SkinElement& button) const {
  const QPoint c = button.Main.Rect.Centre();
  const std::optional<QRgb> pixel = normal_.Pixel(c.x(), c.y());
  return pixel ? FromQColor(QColor(*pixel)) : button.BackColor;
}

// Names are compared exactly, including case; of two elements with the same name the first is
// found.
SkinElement* SkinSurface::FindOptionalButton(const QString& name) const {
  for (const auto& button : buttons_) {
    if (button->Name == name) {
      return button.get();
    }
  }
  return nullptr;
}

bool SkinSurface::LogsMissingElements() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// For names the skin is expected to have. A missing one is logged once per surface in builds
// without NDEBUG, and the null result makes the setters here do nothing.
SkinElement* SkinSurface::FindButton(const QString& name) const {
  SkinElement* button = FindOptionalButton(name);
  if (button == nullptr && LogsMissingElements() && !loggedMissing_.contains(name)) {
    loggedMissing_.insert(name);
    qCWarning(lcSkin) << "skin" << fileName_ << "has no element" << name;
  }
  return button;
}

// Uses the silent search, as absence is an expected answer here. The order of names is kept.
QStringList SkinSurface::PresentButtons(const QStringList& names) const {
  QStringList present;
  for (const QString& name : names) {
    if (FindOptionalButton(name) != nullptr) {
      present << name;
    }
  }
  return present;
}

void SkinSurface::Repaint(SkinElement& button) {
  PaintButton(button);
  Present(false);
}

// A negative group makes a check that toggles by itself; elements sharing a group of 0 or more
// exclude each other, as SetChecked enforces.
void SkinSurface::MakeCheck(const QString& name, int group) {
  if (SkinElement* b = FindButton(name)) {
    b->Kind = SkinElementKind::Check;
    b->Group = group;
  }
}

void SkinSurface::MakeChecks(const QStringList& names, int group) {
  for (const QString& name : names) {
    MakeCheck(name, group);
  }
}

void SkinSurface::MakeSwatch(const QString& name) {
  if (SkinElement* b = FindButton(name)) {
    b->Kind = SkinElementKind::Swatch;
  }
}

void SkinSurface::SetFillColor(const QString& name, SkinColour colour) {
  if (SkinElement* b = FindButton(name)) {
    b->FillColor = colour;
    Repaint(*b);
  }
}

void SkinSurface::MakeSpin(const QString& name, int min, int max, int value, bool showNumber,
                           const QString& text) {
  SkinElement* b = FindButton(name);
  if (!b) {
    return;
  }
  const SkinRect& r = b->Main.Rect;
  const int half = r.Height() / 2;
  // The right end is split into two halves, the rest is text. With Right 100, Top 10, Bottom 30
  // and a half of 10, the text ends at 84, the halves start at 85, the upper one ends at 20 and
  // the lower starts at 21. An odd height gives its extra pixel to the upper half.
  b->SpinText.Rect = {r.Left, r.Top, r.Right - 16, r.Bottom};
  b->SpinUp.Rect = {r.Right - 15, r.Top, r.Right, r.Bottom - half};
  b->SpinDown.Rect = {r.Right - 15, r.Bottom - half + 1, r.Right, r.Bottom};
  b->Kind = SkinElementKind::Spin;
  b->SpinMin = min;
  b->SpinMax = max;
  b->ShowNumber = showNumber;
  // Comes last because it reads the limits and ShowNumber set above.
  SetSpinCaption(*b, value, text);
}

void SkinSurface::SetSpinCaption(SkinElement& b, int value, const QString& text) {
  // Brings the value into range: 12 in a range of 0 to 10 becomes 10. Should the minimum exceed
  // the maximum, the minimum wins.
  b.SpinValue = std::max(b.SpinMin, std::min(value, b.SpinMax));
  b.Caption = b.ShowNumber ? QString::number(b.SpinValue) : text;
}

void SkinSurface::SetSpinValue(const QString& name, int value, const QString& text) {
  SkinElement* b = FindButton(name);
  // Other kinds of element are left alone, since MakeSpin is what gives them limits. The text
  // counts only when the number itself is not shown.
  if (b && b->Kind == SkinElementKind::Spin) {
    SetSpinCaption(*b, value, text);
    Repaint(*b);
  }
}

void SkinSurface::SetCaption(const QString& name, const QString& text) {
  SkinElement* b = FindButton(name);
  // An unchanged caption costs no repaint, so callers may set it as often as they like.
  if (b && b->Caption != text) {
    b->Caption = text;
    Repaint(*b);
  }
}

void SkinSurface::SetEnabled(const QString& name, bool enabled) {
  SkinElement* b = FindButton(name);
  if (b && b->Enabled != enabled) {
    b->Enabled = enabled;
    Repaint(*b);
  }
}

void SkinSurface::SetEnabledList(const QStringList& names, bool enabled) {
  for (const QString& name : names) {
    SetEnabled(name, enabled);
  }
}

void SkinSurface::SetVisible(const QString& name, bool visible) {
  SkinElement* b = FindButton(name);
  if (b && b->Visible != visible) {
    b->Visible = visible;
    Repaint(*b);
  }
}

bool SkinSurface::IsChecked(const QString& name) const {
  const SkinElement* b = FindButton(name);
  return b != nullptr && b->Checked;
}

// Main.Pressed is set along with Checked. In a group, checking one element unchecks the others:
// with A checked, SetChecked on B marks B, then clears A.
void SkinSurface::SetChecked(const QString& name, bool checked) {
  SkinElement* b = FindButton(name);
  if (!b || b->Checked == checked) {
    return;
  }
  if (b->Group < 0) {
    b->Checked = b->Main.Pressed = checked;
    Repaint(*b);
    return;
  }
  // A member of a group is not unchecked directly, which would leave the group without a choice;
  // ClearChecks does that on purpose.
  if (!checked) {
    return;
  }
  b->Checked = b->Main.Pressed = true;
  PaintButton(*b);
  for (const auto& other : buttons_) {
    if (other.get() != b && other->Group == b->Group && other->Checked) {
      other->Checked = other->Main.Pressed = false;
      PaintButton(*other);
    }
  }
  // Presented once after both changes, so the old and the new choice appear together.
  Present(false);
}

void SkinSurface::SetCheckedList(const QStringList& names, bool checked) {
  for (const QString& name : names) {
    SetChecked(name, checked);
  }
}

// Clears members of a group too, where SetChecked ignores false, and so can leave a group with
// nothing checked.
void SkinSurface::ClearChecks(const QStringList& names) {
  for (const QString& name : names) {
    SkinElement* b = FindButton(name);
    if (b != nullptr && b->Checked) {
      b->Checked = b->Main.Pressed = false;
      Repaint(*b);
    }
  }
}

// Copies the linked element's rectangle as it is now, and does nothing unless both elements exist.
// The linked element becomes visible, but neither is repainted here.
void SkinSurface::LinkButton(const QString& ownerName, const QString& linkedName) {
  SkinElement* owner = FindButton(ownerName);
  SkinElement* linked = FindButton(linkedName);
  if (owner && linked) {
    owner->LinkRect = linked->Main.Rect;
    owner->LinkName = linkedName;
    linked->Visible = true;
  }
}

void SkinSurface::SetTextStyle(const QString& name, const QString& text, int align, int size,
                               std::int64_t colour, int style, bool disable, bool wordWrap,
                               const SkinRect& textRect) {
  const SkinTextLook look{size, colour, style};
  SetTextStyles(name, text, align, look, look, look, disable, wordWrap, textRect);
}

void SkinSurface::SetTextStyles(const QString& name, const QString& text, int align,
                                const SkinTextLook& normal, const SkinTextLook& over,
                                const SkinTextLook& down, bool disable, bool wordWrap,
                                const SkinRect& textRect) {
  SkinElement* b = FindButton(name);
  if (!b) {
    return;
  }
  b->Caption = text;
  // An empty rectangle means that the caption keeps the area it has.
  if (textRect.Width() >= 1 && textRect.Height() >= 1) {
    b->TextRect = textRect;
  }
  b->WordWrap = wordWrap;
  b->Align = align;
  const auto apply = [](SkinTextStyle& style, const SkinTextLook& look) {
    style.Size = look.Size;
    style.Style = look.Style;
    // A negative colour keeps the present one, such as the inverse colour sampled at construction.
    // Zero is a real colour and cannot serve as the mark, hence the 64-bit type.
    if (look.Color >= 0) {
      style.Color = static_cast<SkinColour>(look.Color & 0xFFFFFFFF);
    }
  };
  apply(b->NormalStyle, normal);
  apply(b->OverStyle, over);
  apply(b->DownStyle, down);
  // False does not enable the element; it leaves the state as it was.
  if (disable) {
    b->Enabled = false;
  }
}

// Draws into the buffer and marks it dirty; nothing reaches the control before Present, so several
// elements can change in one update.
void SkinSurface::PaintButton(SkinElement& button) {
  if (!button.Visible || covered_) {
    return;
  }
  SkinPainter(*this, buffer_).PaintButton(button);
  dirty_ = true;
  accessBook_->ElementChanged(button);
}

// Without force it does nothing unless something was drawn since the last time.
void SkinSurface::Present(bool force) {
  if ((!force && !dirty_) || covered_) {
    return;
  }
  if (image_) {
    image_->ShowPicture(&buffer_);
  }
  dirty_ = false;
}

void SkinSurface::PaintAll() {
  for (const auto& button : buttons_) {
    PaintButton(*button);
  }
  // Forced, because a new buffer must be shown even if no element was visible to make it dirty.
  Present(true);
}

void SkinSurface::SetFontFace(const QString& face) {
  fontFace_ = face;
}

// Saves the memory of looks for elements that are invisible now. It cannot be undone: later loads
// keep to the same areas, and the surface can no longer be covered.
void SkinSurface::ForgetHiddenLooks() {
  // Must come before the trimming, as the buffer is rebuilt from the whole normal picture.
  Uncover();
  std::vector<QRect> visible;
  for (const auto& button : buttons_) {
    if (button->Visible) {
      visible.push_back(button->Main.Rect.ToQRect());
    }
  }
  for (SkinLook* look : {&normal_, &over_, &down_, &disable_}) {
    *look = look->Trimmed(visible);
  }
  // What a later load of the looks keeps: what every call so far left.
  QRegion kept;
  for (const QRect& rect : visible) {
    kept += rect;
  }
  // A later call can only shrink the areas: if A and B were kept and now B and C are visible, B
  // remains, since C's looks are already gone.
  if (keptAreas_) {
    QRegion before;
    for (const QRect& rect : *keptAreas_) {
      before += rect;
    }
    kept &= before;
  }
  // The value is set even when no area remains; an empty list still tells Cover and LookAreas that
  // looks were dropped.
  keptAreas_ = std::vector<QRect>(kept.begin(), kept.end());
}

// Raises the control, restores its buffer if it was covered, and covers the sibling surfaces that
// now lie completely behind it.
void SkinSurface::BringToFront() {
  if (!image_) {
    return;
  }
  image_->raise();
  Uncover();
  const QRect area = image_->geometry();
  bool focusCovered = false;
  for (SkinSurface* other : LiveSurfaces()) {
    // Geometry is relative to the parent widget, so only controls with the same parent can be
    // compared.
    if (other == this || !other->image_ ||
        other->image_->parentWidget() != image_->parentWidget()) {
      continue;
    }
    // A surface that sticks out even partly keeps its buffer, as some of it can still be seen.
    if (area.contains(other->image_->geometry())) {
      focusCovered = focusCovered || other->image_->hasFocus();
      other->Cover();
    }
    other->accessBook_->ShownChanged();
  }
  accessBook_->ShownChanged();
  // The keyboard's focus does not stay on a surface nobody can see.
  if (focusCovered) {
    const std::vector<SkinElement*> stops = FocusStops();
    // Moves to the first focus stop of this surface, or passes null when it has none.
    FocusOn(stops.empty() ? nullptr : stops.front(), Qt::OtherFocusReason);
  }
}

// Gives the host window the size of the image, centres it in the given area and cuts it to the
// mask picture. An empty area leaves size and position alone, but the mask is still applied.
void SkinSurface::ApplyWindowShape(int left, int top, int right, int bottom, SkinColour key) {
  if (!hostForm_) {
    return;
  }
  // Widened to 64 bits first, as the difference of two distant int values can overflow.
  const std::int64_t width = std::int64_t{right} - left;
  const std::int64_t height = std::int64_t{bottom} - top;
  if (image_ && width > 0 && height > 0) {
    const QSize size = image_->size();
    hostForm_->resize(size);
    // An area from 100 to 500 and an image 200 wide give 100 + (400 - 200) / 2 = 200. An image
    // wider than the area sticks out equally on both sides.
    hostForm_->move(static_cast<int>(left + (width - size.width()) / 2),
                    static_cast<int>(top + (height - size.height()) / 2));
  }
  const std::optional<QRegion> region = BuildMaskRegion(maskPath_, key);
  // No region, unlike an empty one, leaves the window its full rectangle.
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
