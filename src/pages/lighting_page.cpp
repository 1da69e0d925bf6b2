#include "pages/lighting_page.h"

#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <array>

#include "pages/colour_panel.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcLightingPage, "vermio.pages.lighting")

namespace vermio {

namespace {

const QStringList kEffects = {QStringLiteral("EffectOff"),       QStringLiteral("EffectLightened"),
                              QStringLiteral("EffectHeartBeat"), QStringLiteral("EffectFluid"),
                              QStringLiteral("EffectMarqee"),    QStringLiteral("EffectBlink"),
                              QStringLiteral("EffectReact"),     QStringLiteral("EffectDpi"),
                              QStringLiteral("EffectRipple"),    QStringLiteral("EffectBreath")};

const QStringList kChannelSliders = {QStringLiteral("red"), QStringLiteral("green"),
                                     QStringLiteral("blue")};
const QStringList kChannelEdits = {QStringLiteral("red_edit"), QStringLiteral("green_edit"),
                                   QStringLiteral("blue_edit")};

QStringList PaletteCells() {
  QStringList cells;
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < (row < 4 ? 7 : 5); ++col) {
      cells << QStringLiteral("[%1][%2]").arg(row).arg(col);
    }
  }
  return cells;
}

const QStringList& Cells() {
  static const QStringList cells = PaletteCells();
  return cells;
}

QStringList UserSlotNames() {
  QStringList names;
  for (int i = 1; i <= kOfferedUserColourSlots; ++i) {
    names << QStringLiteral("UserDef%1").arg(i);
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
  const ColourValue v = static_cast<ColourValue>(std::clamp(value, 0, 255));
  return (colour & ~(0xFFU << shift)) | (v << shift);
}

int Channel(ColourValue colour, int k) {
  return static_cast<int>((colour >> (8U * static_cast<unsigned>(k))) & 0xFFU);
}

}  // namespace

LightingPage::LightingPage(PageContext context, Controls controls,
                           std::filesystem::path customColourFile)
    : context_(std::move(context)),
      controls_(std::move(controls)),
      customColourFile_(std::move(customColourFile)) {}

ColourChoice LightingPage::LightColour() const {
  return ProfileLightColour(context_.Edited());
}

void LightingPage::SetLightColour(const ColourChoice& choice) {
  SetProfileLightColour(context_.Edited(), choice);
}

void LightingPage::SetupLightingPage() {
  working_ = LightColour();
  SkinSurface* page = context_.Page(kLightingPageIndex);
  if (page == nullptr) {
    return;
  }
  LoadCustomColours(custom_, customColourFile_);
  for (int k = 0; k < 3; ++k) {
    page->MakeSlider(kChannelSliders[k], 0, 255, 0, false, true, false);
    page->MakeSpin(kChannelEdits[k], 0, 255, 0, true, QString());
    page->SetCaption(kChannelEdits[k], QString());
  }
  page->MakeSwatch(QStringLiteral("current color"));
  page->SetEnabled(QStringLiteral("current color"), false);
  page->SetVisible(QStringLiteral("color_select"), false);
  page->SetVisible(QStringLiteral("color_select_bar"), false);
  page->MakeChecks(UserSlots(), 3);
  for (const QString& name : UserSlots()) {
    page->MakeSwatch(name);
  }

  if (controls_.hideOtherControls) {
    controls_.hideOtherControls();
  }
  if (controls_.panel != nullptr && controls_.bar != nullptr) {
    controls_.panel->hide();
    controls_.bar->hide();
    if (controls_.placeOverElement) {
      controls_.placeOverElement(QStringLiteral("color_select"), *controls_.panel);
      controls_.placeOverElement(QStringLiteral("color_select_bar"), *controls_.bar);
    }
    // The controls take the page's own colours under their placeholders.
    const QImage& art = page->NormalImage();
    const auto pixelAt = [&art](const SkinElement* b) {
      if (b == nullptr || art.isNull() || !art.valid(b->Main.Rect.Left, b->Main.Rect.Top)) {
        return QColor(Qt::black);
      }
      return QColor(art.pixel(b->Main.Rect.Left, b->Main.Rect.Top));
    };
    controls_.panel->SetBackgroundColour(pixelAt(page->FindButton(QStringLiteral("color_select"))));
    const QColor barColour = pixelAt(page->FindButton(QStringLiteral("color_select_bar")));
    controls_.bar->SetBarColour(barColour);
    controls_.bar->SetArrowColour(QColor(barColour.rgb() ^ 0xFFFFFF));
  }

  const int same = FindUserColour(custom_, ResolveColour(working_));
  if (same >= 0) {
    page->SetChecked(UserSlots()[same], true);
  }
  page->SetEnabled(QStringLiteral("AppendToUser"), same >= 0 || FirstFreeUserColour(custom_) >= 0);
  ShowWorkingColour(true, true);
}

void LightingPage::ShowWorkingColour(bool full, bool movePanel) {
  SkinSurface* page = context_.Page(kLightingPageIndex);
  if (page == nullptr) {
    return;
  }
  const ColourValue v = full ? ResolveColour(working_) : working_.rgb;
  for (int k = 0; k < 3; ++k) {
    page->SetSliderValue(kChannelSliders[k], Channel(v, k));
    page->SetSpinValue(kChannelEdits[k], Channel(v, k), QString::number(Channel(v, k)));
  }
  page->SetFillColor(QStringLiteral("current color"), v & 0xFFFFFFU);
  for (int s = 0; s < kOfferedUserColourSlots; ++s) {
    page->SetFillColor(UserSlots()[s], UserColour(custom_, s) & 0xFFFFFFU);
  }
  if (movePanel && controls_.panel != nullptr) {
    controls_.panel->SetColour(v);
  }
  if (full) {
    const bool custom = working_.custom != 0;
    page->SetChecked(QStringLiteral("custom color"), custom);
    page->SetChecked(QStringLiteral("standard color"), !custom);
    if (working_.paletteIndex < Cells().size()) {
      page->SetChecked(Cells()[working_.paletteIndex], true);
    }
    page->SetEnabledList(Cells(), !custom);
    page->SetEnabledList(kChannelSliders, custom);
  }
  page->Present(false);
}

void LightingPage::ShowLightColour() {
  SkinSurface* page = context_.Page(kLightingPageIndex);
  if (page == nullptr) {
    return;
  }
  const ColourChoice light = LightColour();
  page->SetChecked(
      light.custom != 0 ? QStringLiteral("Custom Color") : QStringLiteral("Standard Color"), true);
  if (light.paletteIndex < Cells().size()) {
    page->SetChecked(Cells()[light.paletteIndex], true);
  }
  page->SetFillColor(QStringLiteral("current color"), ResolveColour(light) & 0xFFFFFFU);
  page->SetEnabled(QStringLiteral("current color"), light.custom != 0);
  page->Present(false);
}

void LightingPage::CommonTail() {
  const DeviceColour bytes = ColourToDeviceBytes(ResolveColour(LightColour()));
  Bytes header = ProfileHeader(context_.Edited());
  header[kHeaderLightRed] = bytes[0];
  header[kHeaderLightGreen] = bytes[1];
  header[kHeaderLightBlue] = bytes[2];
  ShowLightColour();
}

int LightingPage::SelectedUserSlot() const {
  SkinSurface* page = context_.Page(kLightingPageIndex);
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

void LightingPage::Click(SkinSurface& skin, SkinElement& button) {
  const QString& name = button.Name;
  if (name == QLatin1String("Standard Color") || name == QLatin1String("Custom Color")) {
    const std::uint8_t custom = skin.IsChecked(QStringLiteral("Custom Color")) ? 1 : 0;
    ColourChoice light = LightColour();
    light.custom = custom;
    SetLightColour(light);
    working_.custom = custom;
    ShowWorkingColour(true, true);
    CommonTail();
    return;
  }
  if (const int cell = static_cast<int>(Cells().indexOf(name)); cell >= 0) {
    ColourChoice light = LightColour();
    light.paletteIndex = static_cast<std::uint8_t>(cell);
    SetLightColour(light);
    CommonTail();
    return;
  }
  int channel = static_cast<int>(kChannelEdits.indexOf(name));
  if (channel < 0) {
    // The sliders edit the same channels as their value elements.
    channel = static_cast<int>(kChannelSliders.indexOf(name));
  }
  if (channel >= 0) {
    const int value = button.Kind == SkinElementKind::Spin ? button.SpinValue : button.SliderPos;
    ColourChoice light = LightColour();
    light.rgb = WithChannel(light.rgb, channel, value);
    // The working colour follows, so that the other channels' sliders keep
    // what the profile holds.
    working_.rgb = light.rgb;
    ShowWorkingColour(false, true);
    SetLightColour(light);
    CommonTail();
    return;
  }
  if (name == QLatin1String("AppendToUser")) {
    int slot = SelectedUserSlot();
    if (slot < 0) {
      slot = FirstFreeUserColour(custom_);
      if (slot >= 0) {
        skin.SetChecked(UserSlots()[slot], true);
      }
    }
    if (slot < 0) {
      skin.SetEnabled(QStringLiteral("AppendToUser"), false);
    } else {
      SetUserColour(custom_, slot, working_.rgb);
    }
    if (!SaveCustomColours(custom_, customColourFile_)) {
      qCDebug(lcLightingPage) << "could not save the user colours to"
                              << QString::fromStdString(customColourFile_.string());
    }
    ShowWorkingColour(false, false);
    ShowLightColour();
    return;
  }
  if (const int slot = static_cast<int>(UserSlots().indexOf(name)); slot >= 0) {
    skin.SetChecked(name, true);
    skin.SetEnabled(QStringLiteral("AppendToUser"), true);
    working_.rgb = UserColour(custom_, slot);
    ShowWorkingColour(false, true);
    SetLightColour(working_);
    CommonTail();
    return;
  }
  ProfileRecord& profile = context_.Edited();
  Bytes header = ProfileHeader(profile);
  if (name == QLatin1String("Light")) {
    header[kHeaderLightSwitch] = skin.IsChecked(name) ? 4 : 0;
  } else if (name == QLatin1String("Breath Speed")) {
    header[kHeaderBreathSpeed] = static_cast<std::uint8_t>(button.SliderPos);
  } else if (const int effect = static_cast<int>(kEffects.indexOf(name)); effect >= 0) {
    header[kHeaderLightEffect] = static_cast<std::uint8_t>(effect);
  }
}

void LightingPage::OnMouseColor(ColourValue colour) {
  if (working_.custom != 1) {
    return;
  }
  working_.rgb = colour & 0xFFFFFFU;
  ShowWorkingColour(false, false);
  SetLightColour(working_);
  CommonTail();
}

void LightingPage::Refresh() {
  SkinSurface* page = context_.Page(kLightingPageIndex);
  if (page == nullptr) {
    return;
  }
  const ConstBytes header = ProfileHeader(std::as_const(context_.Edited()));
  page->SetChecked(QStringLiteral("Light"), header[kHeaderLightSwitch] != 0);
  page->SetSliderValue(QStringLiteral("Breath Speed"), header[kHeaderBreathSpeed]);
  const int effect = header[kHeaderLightEffect];
  page->SetChecked(effect < kEffects.size() ? kEffects[effect] : kEffects[0], true);
  page->Present(false);
}

}  // namespace vermio
