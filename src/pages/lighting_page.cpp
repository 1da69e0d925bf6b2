/*
 * Edits the LED colour, effect and speed of the edited profile. Two colours are in play: the one
 * stored in the profile, read through LightColour, and working_, the page's own copy that the
 * sliders, the pointer controls and the user colours change. The colour handlers finish in
 * EditLight, which writes to the profile and then redraws from what the profile really holds.
 * Shown must have run before the colour elements can be used, since it loads the user colours,
 * creates the elements and lays the colour panel and bar over their placeholders.
 */
#include "pages/lighting_page.h"

#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

#include "model/device_header.h"
#include "model/setting_ranges.h"
#include "pages/colour_panel.h"
#include "skin/element_name_list.h"
#include "skin/names/lighting_names.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcLightingPage, "vermio.pages.lighting")

namespace vermio {

namespace {

namespace elements = names::lighting;

// The order of these lists matters: an effect's position is the number given to SetLightEffect,
// and positions 0, 1 and 2 of the channel lists are red, green and blue.
const QStringList kEffects = ElementNameList(elements::kEffects);
const QStringList kChannelSliders = ElementNameList(elements::kChannelSliders);
const QStringList kChannelEdits = ElementNameList(elements::kChannelEdits);

// A cell's position is used directly as palette index, and a user colour element's position as
// slot number, so the counts have to agree.
static_assert(elements::kPaletteCells == static_cast<int>(kPaletteSize));
static_assert(elements::kUserColours == kOfferedUserColourSlots);

QStringList PaletteCells() {
  QStringList cells;
  for (int i = 0; i < elements::kPaletteCells; ++i) {
    cells << QString::fromStdString(elements::PaletteCell(i));
  }
  return cells;
}

// Built on first use and then kept, so the many lookups by position do not create the names again.
const QStringList& Cells() {
  static const QStringList cells = PaletteCells();
  return cells;
}

QStringList UserSlotNames() {
  QStringList names;
  // Element numbers start at 1 but slots at 0: UserSlots()[0] names user colour 1.
  for (int i = 1; i <= kOfferedUserColourSlots; ++i) {
    names << QString::fromStdString(elements::UserColour(i));
  }
  return names;
}

const QStringList& UserSlots() {
  static const QStringList names = UserSlotNames();
  return names;
}

// Byte k (0 red, 1 green, 2 blue) of a 0x00BBGGRR colour replaced by value.
ColourValue WithChannel(ColourValue colour, int k, int value) {
  const unsigned shift = 8U * static_cast<unsigned>(k);
  const ColourValue v =
      static_cast<ColourValue>(std::clamp(value, kColourChannelRange.min, kColourChannelRange.max));
  // Clears the channel's byte, then puts the new one in: 0x00102030 with k = 1 and value 255
  // becomes 0x0010FF30. Without the clamp above, a value over 255 would spill into the
  // neighbouring channel.
  return (colour & ~(0xFFU << shift)) | (v << shift);
}

// The reverse of WithChannel: 0x00102030 gives 0x30 for red (k = 0) and 0x10 for blue (k = 2).
int Channel(ColourValue colour, int k) {
  return static_cast<int>((colour >> (8U * static_cast<unsigned>(k))) & 0xFFU);
}

// The placeholder elements the colour panel and its bar cover.
const QString kPanelElement = QLatin1String(elements::kColorSelect);
const QString kBarElement = QLatin1String(elements::kColorSelectBar);

const QString kAppendToUser = QLatin1String(elements::kAppendToUser);
const QString kCurrentColour = QLatin1String(elements::kCurrentColor);

// What the page's elements are, for assistive technology; the palette's
// cells and the user colours are numbered (SetUpAccess). The lamps repeat
// the colour source's choice, and the colour panel covers its places.
constexpr SkinAccessWords kPageWords[] = {
    {elements::kLight, SkinRole::CheckBox, "LED lighting on"},
    {elements::kEffects[0], SkinRole::RadioButton, "Effect: off"},
    {elements::kEffects[1], SkinRole::RadioButton, "Effect: static"},
    {elements::kEffects[2], SkinRole::RadioButton, "Effect: heartbeat"},
    {elements::kEffects[3], SkinRole::RadioButton, "Effect: fluid"},
    {elements::kEffects[4], SkinRole::RadioButton, "Effect: marquee"},
    {elements::kEffects[5], SkinRole::RadioButton, "Effect: blink"},
    {elements::kEffects[6], SkinRole::RadioButton, "Effect: reactive"},
    {elements::kEffects[7], SkinRole::RadioButton, "Effect: DPI colour"},
    {elements::kEffects[8], SkinRole::RadioButton, "Effect: ripple"},
    {elements::kEffects[9], SkinRole::RadioButton, "Effect: breathing"},
    {elements::kBreathSpeed, SkinRole::Slider, "Effect speed",
     "Slow on the left, fast on the right"},
    {elements::kStandardColor, SkinRole::RadioButton, "Use a standard colour"},
    {elements::kCustomColor, SkinRole::RadioButton, "Use a custom colour",
     "The red, green and blue sliders set the colour"},
    {elements::kStandardColorLamp, SkinRole::Hidden, ""},
    {elements::kCustomColorLamp, SkinRole::Hidden, ""},
    {elements::kColorSelect, SkinRole::Hidden, ""},
    {elements::kColorSelectBar, SkinRole::Hidden, ""},
    {elements::kChannelSliders[0], SkinRole::Slider, "Red"},
    {elements::kChannelSliders[1], SkinRole::Slider, "Green"},
    {elements::kChannelSliders[2], SkinRole::Slider, "Blue"},
    {elements::kChannelEdits[0], SkinRole::SpinBox, "Red value"},
    {elements::kChannelEdits[1], SkinRole::SpinBox, "Green value"},
    {elements::kChannelEdits[2], SkinRole::SpinBox, "Blue value"},
    {elements::kCurrentColor, SkinRole::StaticText, "LED colour"},
    {elements::kAppendToUser, SkinRole::Button, "Save as user colour",
     "Keeps the custom colour in the chosen or the first free user colour"},
};

}  // namespace

// Creates the two pointer controls as children of host, which deletes them as their Qt parent.
// Both start hidden, because their place is only known once Shown has a skin to lay them on.
LightingPage::LightingPage(PageContext context, QWidget& host,
                           std::filesystem::path customColourFile)
    : context_(std::move(context)), customColourFile_(std::move(customColourFile)) {
  panel_ = new ColourPanel(&host);
  panel_->setObjectName(QStringLiteral("colourPanel"));
  panel_->setAccessibleName(QStringLiteral("Colour panel"));
  panel_->setAccessibleDescription(
      QStringLiteral("Picks the custom colour with the pointer; the red, green and blue sliders "
                     "set it from the keyboard"));
  panel_->hide();
  bar_ = new ColourTrackBar(&host);
  bar_->setObjectName(QStringLiteral("colourBar"));
  bar_->setAccessibleName(QStringLiteral("Colour bar"));
  bar_->hide();
  panel_->SetTrackBar(bar_);
  const auto take = [this](std::uint32_t colour) { TakePointedColour(colour); };
  // The receiver of each connection is the control itself, so Qt drops it when the control goes.
  // The lambda also holds this page, whose end Qt does not notice; the connections are therefore
  // kept for the destructor to cut.
  colourReports_ = {QObject::connect(panel_, &ColourPanel::MouseColor, panel_, take),
                    QObject::connect(bar_, &ColourTrackBar::MouseColor, bar_, take)};
}

LightingPage::~LightingPage() {
  // The controls belong to the host, which may outlive the page.
  for (const QMetaObject::Connection& report : colourReports_) {
    // Without this, a drag on a control that is still alive would call TakePointedColour on a
    // destroyed page.
    QObject::disconnect(report);
  }
}

QString LightingPage::SkinFile() const {
  return QString::fromLatin1(elements::kFile);
}

// Prepares the elements that do not depend on the user colours or the pointer controls. The
// channel sliders, value fields and user colours follow in SetUpColourElements when the page is
// shown.
void LightingPage::SetUpElements(SkinSurface& skin) {
  skin.MakeChecks({QLatin1String(elements::kStandardColor), QLatin1String(elements::kCustomColor)},
                  0);
  skin.MakeChecks(Cells(), 1);
  skin.MakeCheck(QLatin1String(elements::kLight), -1);
  skin.MakeSlider(QLatin1String(elements::kBreathSpeed), kLightSpeedRange.min, kLightSpeedRange.max,
                  kLightSpeedRange.min, true, true, true);
  skin.MakeChecks(kEffects, 2);
  SetUpAccess(skin);
}

void LightingPage::SetUpAccess(SkinSurface& skin) {
  skin.SetSpokenName(QStringLiteral("Lighting"));
  skin.SetAccessWords(kPageWords);
  skin.SetAccessList(skin.PresentButtons(Cells()),
                     {SkinRole::RadioButton, QStringLiteral("Colour %1"), {}, {}, false});
  skin.SetAccessList(skin.PresentButtons(UserSlots()),
                     {SkinRole::RadioButton, QStringLiteral("User colour %1"), {}, {}, false});
}

const ClickTable<LightingPage>& LightingPage::Actions() {
  using Page = LightingPage;
  using Click = const ElementClick&;
  static const ClickTable<Page> kActions = [] {
    ClickTable<Page> t;
    // Both elements share this action and both get index 0, so it cannot tell from the index which
    // was clicked; it reads the check state of the custom element instead.
    t.On({elements::kStandardColor, elements::kCustomColor}, [](Page& p, Click c) {
      p.ChooseColourKind(c.skin.IsChecked(QLatin1String(elements::kCustomColor)));
    });
    t.OnEach(Cells(), [](Page& p, Click c) { p.ChoosePaletteCell(c.index); });
    // The sliders edit the same channels as their value elements.
    t.OnEach(kChannelEdits, [](Page& p, Click c) { p.ChangeChannel(c.index, c.Value()); });
    // Value() takes the slider's position here and the spin's value for the edits, so both end in
    // the same ChangeChannel call.
    t.OnEach(kChannelSliders, [](Page& p, Click c) { p.ChangeChannel(c.index, c.Value()); });
    t.On(kAppendToUser, [](Page& p, Click c) { p.AppendToUserColours(c.skin); });
    t.OnEach(UserSlots(), [](Page& p, Click c) { p.ChooseUserColour(c.skin, c.Name(), c.index); });
    t.On(QLatin1String(elements::kLight), [](Page& p, Click c) { p.SwitchLight(c.Checked()); });
    t.On(QLatin1String(elements::kBreathSpeed),
         [](Page& p, Click c) { p.SetEffectSpeed(c.element.SliderPos); });
    t.OnEach(kEffects, [](Page& p, Click c) { p.ChooseEffect(c.index); });
    return t;
  }();
  return kActions;
}

void LightingPage::OnElementClicked(SkinSurface& skin, SkinElement& button) {
  Actions().Dispatch(*this, skin, button);
}

ColourChoice LightingPage::LightColour() const {
  return ProfileLightColour(context_.Edited());
}

// Builds an edit that sets mode, palette cell and RGB value together, unlike the handlers that
// fill in one part and leave the others empty.
ColourEdit LightingPage::WholeWorkingColour() const {
  // A palette index past the palette (read from a file) is left as it is.
  const std::optional<std::int64_t> index = working_.paletteIndex < kPaletteSize
                                                ? std::optional<std::int64_t>(working_.paletteIndex)
                                                : std::nullopt;
  return ColourEdit{working_.custom != 0, index, working_.rgb};
}

void LightingPage::EditLight(const ColourEdit& edit) {
  if (const EditOutcome outcome = ProfileEditor(context_.Edited()).EditLightColour(edit);
      !outcome.Ok()) {
    qCWarning(lcLightingPage) << "light colour not changed:"
                              << QString::fromStdString(*outcome.refusal);
  }
  // Runs after a refusal too, so the page returns to the colour the profile still holds.
  ShowLightColour();
}

void LightingPage::HideControls() {
  panel_->hide();
  bar_->hide();
}

// The order matters: SetUpColourElements loads custom_ and makes the user colour checks, and
// TakeProfileColour then searches the one and sets the other. The flag tells Refresh that these
// elements now exist.
void LightingPage::Shown(SkinSurface& page) {
  SetUpColourElements(page);
  PlaceColourControls(page);
  colourElementsReady_ = true;
  TakeProfileColour(page);
}

void LightingPage::TakeProfileColour(SkinSurface& page) {
  working_ = LightColour();
  // The search uses the resolved colour, so a standard colour from the palette can match a saved
  // user colour as well.
  const int same = FindUserColour(custom_, ResolveColour(working_));
  if (same >= 0) {
    page.SetChecked(UserSlots()[same], true);
  }
  // Saving needs a slot to write to: either the one that already holds this colour or a free one.
  page.SetEnabled(kAppendToUser, same >= 0 || FirstFreeUserColour(custom_) >= 0);
  ShowWorkingColour(true, true);
}

void LightingPage::SetUpColourElements(SkinSurface& page) {
  // Read again each time the page is shown, which replaces the user colours in memory with those
  // in the file.
  LoadCustomColours(custom_, customColourFile_);
  for (int k = 0; k < 3; ++k) {
    const IntRange channel = kColourChannelRange;
    page.MakeSlider(kChannelSliders[k], channel.min, channel.max, channel.min, false, true, false);
    page.MakeSpin(kChannelEdits[k], channel.min, channel.max, channel.min, true, QString());
    page.SetCaption(kChannelEdits[k], QString());
  }
  page.MakeSwatch(kCurrentColour);
  page.SetEnabled(kCurrentColour, false);
  // The placeholders only mark positions; the real controls are laid over them by
  // PlaceColourControls.
  page.SetVisible(kPanelElement, false);
  page.SetVisible(kBarElement, false);
  page.MakeChecks(UserSlots(), 3);
  for (const QString& name : UserSlots()) {
    page.MakeSwatch(name);
  }
}

void LightingPage::PlaceColourControls(SkinSurface& page) {
  HideControls();
  PlaceOverElement(page, kPanelElement, *panel_);
  PlaceOverElement(page, kBarElement, *bar_);
  // The controls take the page's own colours under their placeholders.
  const SkinLook& art = page.NormalImage();
  // Takes the pixel at the element's top left corner, or black when the element is missing or the
  // image has no such pixel.
  const auto pixelAt = [&art](const SkinElement* b) {
    const std::optional<QRgb> pixel =
        b != nullptr ? art.Pixel(b->Main.Rect.Left, b->Main.Rect.Top) : std::nullopt;
    return pixel ? QColor(*pixel) : QColor(Qt::black);
  };
  panel_->SetBackgroundColour(pixelAt(page.FindButton(kPanelElement)));
  const QColor barColour = pixelAt(page.FindButton(kBarElement));
  bar_->SetBarColour(barColour);
  // Flips the red, green and blue bits and leaves alpha alone, so the arrow gets the inverse of
  // the bar's background: 0x203040 becomes 0xDFCFBF.
  bar_->SetArrowColour(QColor(barColour.rgb() ^ 0xFFFFFF));
}

// Returns false and hides the control when the skin lacks the element, so it never stays at a
// position from an earlier layout.
bool LightingPage::PlaceOverElement(SkinSurface& page, const QString& name, QWidget& control) {
  SkinElement* element = page.FindButton(name);
  if (element == nullptr) {
    control.hide();
    return false;
  }
  element->Visible = false;
  // Element rectangles are in the page's coordinates; the page image sits at
  // the page origin inside the window.
  const SkinRect& r = element->Main.Rect;
  const QPoint origin = page.Image() != nullptr ? page.Image()->pos() : QPoint();
  // With the image at (10, 20) and a rectangle from (100, 50) to (300, 200), the control goes to
  // (110, 70) and is 200 wide and 150 high.
  control.setGeometry(origin.x() + r.Left, origin.y() + r.Top, r.Right - r.Left, r.Bottom - r.Top);
  control.show();
  control.raise();
  return true;
}

// Draws working_ on the page. With full set it shows the colour in effect, palette included, and
// updates the mode lamps and palette cells; otherwise it shows the custom RGB value alone.
// movePanel is false when the panel and bar need no move, as when the colour came from them.
void LightingPage::ShowWorkingColour(bool full, bool movePanel) {
  SkinSurface* page = context_.Page(kPageLighting);
  if (page == nullptr) {
    return;
  }
  const ColourValue v = full ? ResolveColour(working_) : working_.rgb;
  for (int k = 0; k < 3; ++k) {
    page->SetSliderValue(kChannelSliders[k], Channel(v, k));
    page->SetSpinValue(kChannelEdits[k], Channel(v, k), QString::number(Channel(v, k)));
  }
  page->SetFillColor(kCurrentColour, v & 0xFFFFFFU);
  for (int s = 0; s < kOfferedUserColourSlots; ++s) {
    page->SetFillColor(UserSlots()[s], UserColour(custom_, s) & 0xFFFFFFU);
  }
  if (movePanel) {
    // SetColour emits nothing, so this does not come back through TakePointedColour as a new
    // choice.
    panel_->SetColour(v);
  }
  if (full) {
    const bool custom = working_.custom != 0;
    page->SetChecked(QLatin1String(elements::kCustomColorLamp), custom);
    page->SetChecked(QLatin1String(elements::kStandardColorLamp), !custom);
    // An index read from a file may lie past the last cell; then no cell is checked here.
    if (working_.paletteIndex < Cells().size()) {
      page->SetChecked(Cells()[working_.paletteIndex], true);
    }
    // The two ways to choose a colour exclude each other: the cells respond in standard mode, the
    // channel sliders in custom mode.
    page->SetEnabledList(Cells(), !custom);
    page->SetEnabledList(kChannelSliders, custom);
  }
  page->Present(false);
}

// Draws the colour from the profile rather than from working_, which is why EditLight calls it
// after each attempt to write.
void LightingPage::ShowLightColour() {
  SkinSurface* page = context_.Page(kPageLighting);
  if (page == nullptr) {
    return;
  }
  const ColourChoice light = LightColour();
  page->SetChecked(
      QLatin1String(light.custom != 0 ? elements::kCustomColor : elements::kStandardColor), true);
  if (light.paletteIndex < Cells().size()) {
    page->SetChecked(Cells()[light.paletteIndex], true);
  }
  page->SetFillColor(kCurrentColour, ResolveColour(light) & 0xFFFFFFU);
  page->SetEnabled(kCurrentColour, light.custom != 0);
  page->Present(false);
}

// Returns the first checked user colour as a slot from 0, or -1 when none is checked or the page
// does not exist.
int LightingPage::SelectedUserSlot() const {
  SkinSurface* page = context_.Page(kPageLighting);
  if (page == nullptr) {
    return -1;
  }
  for (int s = 0; s < kOfferedUserColourSlots; ++s) {
    if (page->IsChecked(UserSlots()[s])) {
      return s;
    }
  }
  return -1;
}

void LightingPage::ChooseColourKind(bool custom) {
  working_.custom = custom ? 1 : 0;
  // A full redraw, because the mode decides which colour is in effect and which controls are
  // enabled.
  ShowWorkingColour(true, true);
  // Changes the mode alone; the palette cell and the custom RGB value stay in the profile for a
  // later switch back.
  EditLight(ColourEdit{custom, std::nullopt, std::nullopt});
}

void LightingPage::ChoosePaletteCell(int cell) {
  EditLight(ColourEdit{std::nullopt, cell, std::nullopt});
}

void LightingPage::ChangeChannel(int channel, int value) {
  // The working colour follows, so that the other channels' sliders keep
  // what the profile holds.
  working_.rgb = WithChannel(LightColour().rgb, channel, value);
  // full is false so that the sliders show the RGB value being edited and not a palette colour. If
  // the profile holds 0x00102030 and blue is set to 64, working_.rgb is now 0x00402030.
  ShowWorkingColour(false, true);
  EditLight(ColourEdit{std::nullopt, std::nullopt, working_.rgb});
}

// Saves the working RGB value in the checked user colour, replacing what it held, or else in the
// first free one, which is then checked. With neither available nothing is stored and the button
// is disabled.
void LightingPage::AppendToUserColours(SkinSurface& skin) {
  int slot = SelectedUserSlot();
  if (slot < 0) {
    slot = FirstFreeUserColour(custom_);
    if (slot >= 0) {
      skin.SetChecked(UserSlots()[slot], true);
    }
  }
  if (slot < 0) {
    skin.SetEnabled(kAppendToUser, false);
  } else {
    SetUserColour(custom_, slot, working_.rgb);
  }
  // When writing the file fails, the new colour still stays in custom_ and on the page until the
  // file is loaded again.
  if (!SaveCustomColours(custom_, customColourFile_)) {
    qCDebug(lcLightingPage) << "could not save the user colours to"
                            << QString::fromStdString(customColourFile_.string());
  }
  // Repaints the user colours with the one just stored. ShowLightColour has to come second,
  // because this call also fills the current colour from working_, and the profile's colour must
  // be what remains.
  ShowWorkingColour(false, false);
  ShowLightColour();
}

void LightingPage::ChooseUserColour(SkinSurface& skin, const QString& name, int slot) {
  skin.SetChecked(name, true);
  // A checked slot can always be overwritten, so saving is possible even when no slot is free.
  skin.SetEnabled(kAppendToUser, true);
  working_.rgb = UserColour(custom_, slot) & 0xFFFFFFU;
  ShowWorkingColour(false, true);
  // Writes the whole working colour, so the RGB value arrives together with the mode and palette
  // cell that working_ holds.
  EditLight(WholeWorkingColour());
}

void LightingPage::SwitchLight(bool on) {
  ProfileEditor(context_.Edited()).SetLightOn(on);
}

void LightingPage::SetEffectSpeed(int speed) {
  if (const EditOutcome outcome = ProfileEditor(context_.Edited()).SetLightSpeed(speed);
      !outcome.Ok()) {
    qCWarning(lcLightingPage) << "effect speed not changed:"
                              << QString::fromStdString(*outcome.refusal);
  }
}

void LightingPage::ChooseEffect(int effect) {
  if (const EditOutcome outcome = ProfileEditor(context_.Edited()).SetLightEffect(effect);
      !outcome.Ok()) {
    qCWarning(lcLightingPage) << "effect not changed:" << QString::fromStdString(*outcome.refusal);
  }
}

void LightingPage::TakePointedColour(ColourValue colour) {
  // The panel and bar pick custom colours, so in standard mode their reports change neither
  // working_ nor the profile.
  if (working_.custom != 1) {
    return;
  }
  working_.rgb = colour & 0xFFFFFFU;
  // The panel is not moved, since its marker already stands where the user put it.
  ShowWorkingColour(false, false);
  EditLight(WholeWorkingColour());
}

// Brings the page in line with the profile now being edited; it does nothing when the page does
// not exist.
void LightingPage::Refresh() {
  SkinSurface* page = context_.Page(kPageLighting);
  if (page == nullptr) {
    return;
  }
  const ConstBytes header = ProfileHeader(std::as_const(context_.Edited()));
  page->SetChecked(QLatin1String(elements::kLight), LightOn(header));
  page->SetSliderValue(QLatin1String(elements::kBreathSpeed), LightSpeed(header));
  const int effect = LightEffect(header);
  // An effect number past the list, as a file might hold, is shown as the first effect, "off"; the
  // profile itself is not changed.
  page->SetChecked(effect < kEffects.size() ? kEffects[effect] : kEffects[0], true);
  // The colour elements edit a copy of the profile's colour, which must be
  // this profile's: a user colour chosen next keeps this profile's mode and
  // palette cell. Until the page was first shown, showing it sets them up.
  if (colourElementsReady_) {
    TakeProfileColour(*page);
  }
  page->Present(false);
}

}  // namespace vermio
