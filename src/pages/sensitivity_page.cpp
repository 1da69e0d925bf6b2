#include "pages/sensitivity_page.h"

#include <QStringList>
#include <array>

#include "base/bytes.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

constexpr int kShownStages = 3;
constexpr int kStageElements = 6;

const QStringList kRates = {QStringLiteral("125Hz"), QStringLiteral("250Hz"),
                            QStringLiteral("500Hz"), QStringLiteral("1000Hz")};
constexpr std::array<std::uint8_t, 4> kRateIntervals = {8, 4, 2, 1};

int IndexIn(const QString& name, const QString& prefix, int count) {
  for (int i = 1; i <= count; ++i) {
    if (name == prefix + QString::number(i)) {
      return i - 1;
    }
  }
  return -1;
}

// The value of the element the user changed: a spin's value, else the
// slider's position.
int ValueOf(const SkinElement& button) {
  return button.Kind == SkinElementKind::Spin ? button.SpinValue : button.SliderPos;
}

// Shows v on a slider or a spin, whichever the element is.
void ShowValue(SkinSurface& page, const QString& name, int v) {
  const SkinElement* b = page.FindButton(name);
  if (b == nullptr) {
    return;
  }
  if (b->Kind == SkinElementKind::Spin) {
    page.SetSpinValue(name, v, QString());
  } else {
    page.SetSliderValue(name, v);
  }
}

std::size_t StageOffset(int k, std::size_t field) {
  return kHeaderDpiStages + kDpiStageSize * static_cast<std::size_t>(k) + field;
}

}  // namespace

SensitivityPage::SensitivityPage(PageContext context, std::function<void()> showLightColour)
    : context_(std::move(context)), showLightColour_(std::move(showLightColour)) {}

void SensitivityPage::Click(SkinSurface& skin, SkinElement& button) {
  const QString& name = button.Name;
  ProfileRecord& profile = context_.Edited();
  Bytes header = ProfileHeader(profile);

  if (const int rate = static_cast<int>(kRates.indexOf(name)); rate >= 0) {
    header[kHeaderPollInterval] = kRateIntervals[static_cast<std::size_t>(rate)];
    return;
  }
  if (name == QLatin1String("Enhance pointer precision")) {
    profile[kProfileEnhancePrecisionOffset] = skin.IsChecked(name) ? 1 : 0;
    return;
  }
  if (name == QLatin1String("Slider Pointer Speed") ||
      name == QLatin1String("Spin Pointer Speed")) {
    const int v = ValueOf(button);
    WriteI32(profile, kProfilePointerSpeedOffset, PointerSpeedOfSlider(v));
    ShowValue(skin,
              name == QLatin1String("Slider Pointer Speed")
                  ? QStringLiteral("Spin Pointer Speed")
                  : QStringLiteral("Slider Pointer Speed"),
              v);
    return;
  }
  if (name == QLatin1String("Radio one page") ||
      name == QLatin1String("Radio scrollspeed_ON_OFF")) {
    const bool onePage = skin.IsChecked(QStringLiteral("Radio one page"));
    profile[kProfileScrollOnePageOffset] = onePage ? 1 : 0;
    return;
  }
  if (name == QLatin1String("Scroll speed") || name == QLatin1String("Spin scroll speed")) {
    const int v = ValueOf(button);
    WriteI32(profile, kProfileWheelScrollLinesOffset, v);
    ShowValue(skin,
              name == QLatin1String("Scroll speed") ? QStringLiteral("Spin scroll speed")
                                                    : QStringLiteral("Scroll speed"),
              v);
    return;
  }
  if (name == QLatin1String("Spin Double Click Speed") ||
      name == QLatin1String("Double Click Tester")) {
    const int v = ValueOf(button);
    WriteI32(profile, kProfileDoubleClickTimeOffset, DoubleClickTimeOfSlider(v));
    ShowValue(skin,
              name == QLatin1String("Double Click Tester")
                  ? QStringLiteral("Spin Double Click Speed")
                  : QStringLiteral("Double Click Tester"),
              v);
    return;
  }
  bool axes = true;
  if (name == QLatin1String("Check Axis Control")) {
    profile[kProfileSeparateAxesOffset] = skin.IsChecked(name) ? 1 : 0;
  } else if (name == QLatin1String("Spin X Axis")) {
    profile[kProfileAxisXOffset] = static_cast<std::uint8_t>(ValueOf(button));
    profile[kProfileSeparateAxesOffset] = 1;
  } else if (name == QLatin1String("Spin Y Axis")) {
    profile[kProfileAxisYOffset] = static_cast<std::uint8_t>(ValueOf(button));
    profile[kProfileSeparateAxesOffset] = 1;
  } else if (name == QLatin1String("Spin XY Axis")) {
    profile[kProfileAxisXYOffset] = static_cast<std::uint8_t>(ValueOf(button));
    profile[kProfileSeparateAxesOffset] = 0;
  } else {
    axes = false;
  }
  if (axes) {
    ShowRateAndAxes();
    ShowStages();
    return;
  }
  if (const int k = IndexIn(name, QStringLiteral("Mode"), kStageElements); k >= 0) {
    header[kHeaderDpiStage] = static_cast<std::uint8_t>(k);
    ShowStages();
    return;
  }
  if (const int k = IndexIn(name, QStringLiteral("DPICheck"), kStageElements); k >= 0) {
    header[StageOffset(k, kStageEnabled)] = skin.IsChecked(name) ? 1 : 0;
    ShowStages();
    return;
  }
  if (const int k = IndexIn(name, QStringLiteral("DPI"), kShownStages); k >= 0) {
    header[StageOffset(k, kStageDpiCode)] = DpiCodeOfPosition(button.SliderPos);
    ShowDpiTexts();
  }
}

void SensitivityPage::ShowDpiTexts() {
  SkinSurface* page = context_.Page(kSensitivityPageIndex);
  if (page == nullptr) {
    return;
  }
  const ModelState& state = *context_.state;
  const ConstBytes header = ProfileHeader(std::as_const(context_.Edited()));
  for (int k = 0; k < kShownStages; ++k) {
    const int p = PositionOfDpiCode(header[StageOffset(k, kStageDpiCode)]);
    page->SetSliderValue(QStringLiteral("DPI%1").arg(k + 1), p);
    const int dpi = state.DpiTable[static_cast<std::size_t>(p)];
    page->SetCaption(QStringLiteral("DPI%1 Label").arg(k + 1), state.DpiTableValid && dpi >= 1
                                                                   ? QString::number(dpi)
                                                                   : QStringLiteral("---"));
  }
}

void SensitivityPage::ShowRateAndAxes() {
  SkinSurface* page = context_.Page(kSensitivityPageIndex);
  if (page == nullptr) {
    return;
  }
  const ProfileRecord& profile = context_.Edited();
  const ConstBytes header = ProfileHeader(profile);
  QString rate = QStringLiteral("500Hz");
  switch (header[kHeaderPollInterval]) {
    case 1:
      rate = QStringLiteral("1000Hz");
      break;
    case 4:
      rate = QStringLiteral("250Hz");
      break;
    case 8:
      rate = QStringLiteral("125Hz");
      break;
    default:
      break;
  }
  page->SetChecked(rate, true);
  page->SetChecked(QStringLiteral("Check Axis Control"), profile[kProfileSeparateAxesOffset] != 0);
  ShowValue(*page, QStringLiteral("Spin X Axis"), profile[kProfileAxisXOffset]);
  ShowValue(*page, QStringLiteral("Spin Y Axis"), profile[kProfileAxisYOffset]);
  ShowValue(*page, QStringLiteral("Spin XY Axis"), profile[kProfileAxisXYOffset]);
}

void SensitivityPage::ShowStages() {
  SkinSurface* page = context_.Page(kSensitivityPageIndex);
  if (page != nullptr) {
    const ConstBytes header = ProfileHeader(std::as_const(context_.Edited()));
    const int current = header[kHeaderDpiStage];
    for (int k = 0; k < kShownStages; ++k) {
      const QString mode = QStringLiteral("Mode%1").arg(k + 1);
      page->SetEnabled(mode, k == current || header[StageOffset(k, kStageEnabled)] != 0);
      page->SetChecked(QStringLiteral("DPICheck%1").arg(k + 1),
                       header[StageOffset(k, kStageEnabled)] != 0);
    }
    if (current < kStageElements) {
      page->SetChecked(QStringLiteral("Mode%1").arg(current + 1), true);
    }
  }
  if (showLightColour_) {
    showLightColour_();
  }
}

void SensitivityPage::ShowSensitivity(bool desktopStep) {
  SkinSurface* page = context_.Page(kSensitivityPageIndex);
  if (!desktopStep) {
    ShowDpiTexts();
    ShowRateAndAxes();
    ShowStages();
    return;
  }
  if (page == nullptr) {
    return;
  }
  const ProfileRecord& profile = context_.Edited();
  const PointerValues values = ProfilePointerValues(profile);
  page->SetChecked(QStringLiteral("Enhance pointer precision"), values.enhancePointerPrecision);
  const int speed = SliderOfPointerSpeed(values.pointerSpeed);
  ShowValue(*page, QStringLiteral("Slider Pointer Speed"), speed);
  ShowValue(*page, QStringLiteral("Spin Pointer Speed"), speed);
  const int dbl = SliderOfDoubleClickTime(values.doubleClickTime);
  ShowValue(*page, QStringLiteral("Double Click Tester"), dbl);
  ShowValue(*page, QStringLiteral("Spin Double Click Speed"), dbl);
  page->SetChecked(values.scrollOnePage ? QStringLiteral("Radio one page")
                                        : QStringLiteral("Radio scrollspeed_ON_OFF"),
                   true);
  ShowValue(*page, QStringLiteral("Scroll speed"), values.wheelScrollLines);
  ShowValue(*page, QStringLiteral("Spin scroll speed"), values.wheelScrollLines);
  ShowRateAndAxes();
  page->Present(false);
}

}  // namespace vermio
