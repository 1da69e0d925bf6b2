/*
 * Shows the edited profile's DPI stages, report rate, axis sensitivity and pointer settings on the
 * skin, and writes clicks back to it. A click goes through one static table to a small method that
 * stores the value with a ProfileEditor; many of these then redraw from the profile, so that
 * dependent elements follow and a refused value does not stay on show. Stage numbers in skin names
 * count from 1, while the model and the click indexes count from 0. The page keeps no copy of the
 * settings, so the profile record is the one source for each redraw.
 */
#include "pages/sensitivity_page.h"

#include <QLoggingCategory>
#include <QStringList>
#include <array>
#include <optional>

#include "model/device_header.h"
#include "model/pointer_values.h"
#include "model/profile_editor.h"
#include "model/setting_ranges.h"
#include "pages/click_table.h"
#include "skin/names/sensitivity_names.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcSensitivityPage, "vermio.pages.sensitivity")

namespace vermio {

namespace {

// DPI stages the page shows with a slider, and stages a skin may offer as
// choices (the default skin offers the three with a slider).
constexpr int kShownStages = kDpiStagesWithSlider;
constexpr int kOfferedStages = kDpiStagesOffered;
// The model and the skin names each have their own count of stages with a slider. Were they to
// differ, the loops here would ask for sliders that have no name, or miss some.
static_assert(kShownStages == names::sensitivity::kStagesWithSlider);

namespace elements = names::sensitivity;

// The stage elements of stages 1 .. kOfferedStages; those past the stages
// with a slider are optional.
QStringList ModeNames() {
  // The list index is the model's stage: index 0 holds the name ending in 1. ShowStages and the
  // click handlers rely on this shift.
  return NumberedNames(QLatin1String(elements::kModePrefix), 1, kOfferedStages);
}
QStringList DpiCheckNames() {
  return NumberedNames(QLatin1String(elements::kDpiCheckPrefix), 1, kOfferedStages);
}
// Here k counts from 1, so a loop over the model's stages passes k + 1.
QString DpiSlider(int k) {
  return QString::fromStdString(elements::DpiSlider(k));
}
QString DpiLabel(int k) {
  return QString::fromStdString(elements::DpiLabel(k));
}

struct RateElement {
  const char* name;
  int hertz;
};
// RateNames keeps this order, and a click's index in that list leads back to the same row here. A
// row can be added or moved without touching the handlers.
constexpr std::array<RateElement, 4> kRateElements = {{
    {elements::k125Hz, 125},
    {elements::k250Hz, 250},
    {elements::k500Hz, 500},
    {elements::k1000Hz, 1000},
}};

QStringList RateNames() {
  QStringList names;
  for (const RateElement& rate : kRateElements) {
    names << QString::fromLatin1(rate.name);
  }
  return names;
}

// Each pointer slider and the value element beside it show the same number.
struct ValuePair {
  const char* slider;
  const char* spin;
};
// The two elements of a pair must get the same range in SetUpElements, because a number is copied
// from one to the other unconverted.
constexpr std::array<ValuePair, 3> kValuePairs = {{
    {elements::kSliderPointerSpeed, elements::kSpinPointerSpeed},
    {elements::kDoubleClickTester, elements::kSpinDoubleClickSpeed},
    {elements::kScrollSpeed, elements::kSpinScrollSpeed},
}};

// Works in both directions and returns an empty text for a name in no pair. ChangePointerSetting
// is bound only to the six names in the table, so it finds a partner each time.
QString PartnerOf(const QString& name) {
  for (const ValuePair& pair : kValuePairs) {
    if (name == QLatin1String(pair.slider)) {
      return QString::fromLatin1(pair.spin);
    }
    if (name == QLatin1String(pair.spin)) {
      return QString::fromLatin1(pair.slider);
    }
  }
  return {};
}

// Shows v on a slider or a spin, whichever the element is.
void ShowValue(SkinSurface& page, const QString& name, int v) {
  const SkinElement* b = page.FindButton(name);
  if (b == nullptr) {
    return;
  }
  // The element's kind decides, not its name: the axis elements are called spins but SetUpElements
  // makes them sliders.
  if (b->Kind == SkinElementKind::Spin) {
    page.SetSpinValue(name, v, QString());
  } else {
    page.SetSliderValue(name, v);
  }
}

// The axis spins in the order X, Y, common; the common one sets both axes
// together, the others set them separately.
QStringList AxisSpins() {
  // This order is shared with kAxisFields and with kAxes in SetAxis. Index 2, for example, is the
  // common spin, the xy field and SensitivityAxis::Both; a change to one list must be made in all
  // three.
  return {QLatin1String(elements::kSpinXAxis), QLatin1String(elements::kSpinYAxis),
          QLatin1String(elements::kSpinXYAxis)};
}
// Pointers to members let ShowRateAndAxes pick the field that belongs to each spin by its index.
constexpr std::array<std::uint8_t AxisSensitivity::*, 3> kAxisFields = {
    &AxisSensitivity::x, &AxisSensitivity::y, &AxisSensitivity::xy};

// A refusal here means a control offered a value outside the model's range.
void Keep(const EditOutcome& outcome, const char* what) {
  // A refusal is only logged, as the user has no text to correct. Callers that redraw afterwards
  // put the control back to the stored value.
  if (!outcome.Ok()) {
    qCWarning(lcSensitivityPage) << what
                                 << "not changed:" << QString::fromStdString(*outcome.refusal);
  }
}

// What the page's elements are, for assistive technology; the stages' are
// numbered (SetUpAccess).
constexpr SkinAccessWords kPageWords[] = {
    {elements::k125Hz, SkinRole::RadioButton, "Report rate 125 Hz"},
    {elements::k250Hz, SkinRole::RadioButton, "Report rate 250 Hz"},
    {elements::k500Hz, SkinRole::RadioButton, "Report rate 500 Hz"},
    {elements::k1000Hz, SkinRole::RadioButton, "Report rate 1000 Hz"},
    {elements::kCheckAxisControl, SkinRole::CheckBox, "Separate X and Y sensitivity"},
    {elements::kSpinXAxis, SkinRole::Slider, "X axis sensitivity"},
    {elements::kSpinYAxis, SkinRole::Slider, "Y axis sensitivity"},
    {elements::kSpinXYAxis, SkinRole::Slider, "Sensitivity of both axes"},
    {elements::kEnhancePointerPrecision, SkinRole::CheckBox, "Enhance pointer precision"},
    {elements::kSliderPointerSpeed, SkinRole::Slider, "Pointer speed", "Slow to fast"},
    {elements::kSpinPointerSpeed, SkinRole::SpinBox, "Pointer speed value"},
    {elements::kDoubleClickTester, SkinRole::Slider, "Double-click speed",
     "Slow on the left, fast on the right"},
    {elements::kSpinDoubleClickSpeed, SkinRole::SpinBox, "Double-click speed value"},
    {elements::kRadioOnePage, SkinRole::RadioButton, "Wheel scrolls one screen"},
    {elements::kRadioScrollLines, SkinRole::RadioButton, "Wheel scrolls lines"},
    {elements::kScrollSpeed, SkinRole::Slider, "Wheel lines per notch"},
    {elements::kSpinScrollSpeed, SkinRole::SpinBox, "Wheel lines value"},
};

}  // namespace

SensitivityPage::SensitivityPage(PageContext context, std::function<void()> showLightColour)
    : context_(std::move(context)), showLightColour_(std::move(showLightColour)) {}

QString SensitivityPage::SkinFile() const {
  return QString::fromLatin1(elements::kFile);
}

// Gives the elements their behaviour and starting values; the profile's own values arrive later
// through ShowSensitivity. Stage elements go through PresentButtons because a skin may leave some
// out, whereas the rates are named directly. The stage, rate and scroll choices get the numbers 0,
// 1 and 2, one per set, while checks that switch on their own get -1.
void SensitivityPage::SetUpElements(SkinSurface& s) {
  s.MakeChecks(s.PresentButtons(DpiCheckNames()), -1);
  s.MakeChecks(s.PresentButtons(ModeNames()), 0);
  for (int i = 1; i <= kShownStages; ++i) {
    // A DPI slider holds a position in the mouse's list of DPI values, not a DPI. ShowDpiTexts
    // turns the position into the caption beside it.
    s.MakeSlider(DpiSlider(i), kDpiSliderRange.min, kDpiSliderRange.max, kDpiSliderRange.min, false,
                 true, false);
    s.SetEnabled(DpiLabel(i), true);
  }
  s.MakeChecks(RateNames(), 1);
  s.MakeCheck(QLatin1String(elements::kEnhancePointerPrecision), -1);
  const IntRange speed = kPointerSpeedSliderRange;
  const IntRange dbl = kDoubleClickSliderRange;
  const IntRange lines = kWheelLinesRange;
  s.MakeSlider(QLatin1String(elements::kSliderPointerSpeed), speed.min, speed.max, 0, false, true,
               false);
  s.MakeSlider(QLatin1String(elements::kDoubleClickTester), dbl.min, dbl.max, dbl.min, true, true,
               false);
  s.MakeSlider(QLatin1String(elements::kScrollSpeed), lines.min, lines.max, lines.min, false, true,
               false);
  // The two scroll choices behave as one pair of radios.
  s.MakeChecks({QLatin1String(elements::kRadioOnePage), QLatin1String(elements::kRadioScrollLines)},
               2);
  // Each spin repeats the limits of its slider above, which lets the pair mirror each other.
  s.MakeSpin(QLatin1String(elements::kSpinPointerSpeed), speed.min, speed.max, 0, true, QString());
  s.MakeSpin(QLatin1String(elements::kSpinDoubleClickSpeed), dbl.min, dbl.max, dbl.min, true,
             QString());
  s.MakeSpin(QLatin1String(elements::kSpinScrollSpeed), lines.min, lines.max, lines.min, true,
             QString());
  s.MakeCheck(QLatin1String(elements::kCheckAxisControl), -1);
  for (const QString& spin : AxisSpins()) {
    s.MakeSlider(spin, kAxisRange.min, kAxisRange.max, kAxisRange.min, false, true, false);
  }
  SetUpAccess(s);
}

// Fixed names come from kPageWords; the numbered stage elements are added here because their count
// depends on the skin.
void SensitivityPage::SetUpAccess(SkinSurface& s) {
  s.SetSpokenName(QStringLiteral("Sensitivity"));
  s.SetAccessWords(kPageWords);
  s.SetAccessList(s.PresentButtons(ModeNames()),
                  {SkinRole::RadioButton, QStringLiteral("Active DPI stage %1"), {}, {}, false});
  s.SetAccessList(s.PresentButtons(DpiCheckNames()),
                  {SkinRole::CheckBox, QStringLiteral("DPI stage %1 on"), {}, {}, false});
  for (int k = 1; k <= kShownStages; ++k) {
    // The slider says the DPI its position stands for, which its label shows.
    s.SetAccess(DpiSlider(k),
                {SkinRole::Slider, QStringLiteral("DPI stage %1").arg(k), DpiLabel(k),
                 QStringLiteral("The stage's DPI, from the mouse's nine values"), false});
    s.SetAccess(DpiLabel(k),
                {SkinRole::StaticText, QStringLiteral("Stage %1 DPI").arg(k), {}, {}, false});
  }
}

// Handlers capture nothing and receive the page as an argument, so one table serves every
// instance. It is built on first use. For a list registered with OnEach, the index a handler gets
// is the element's place in that list.
const ClickTable<SensitivityPage>& SensitivityPage::Actions() {
  using Page = SensitivityPage;
  using Click = const ElementClick&;
  static const ClickTable<Page> kActions = [] {
    ClickTable<Page> t;
    t.OnEach(RateNames(), [](Page& p, Click c) { p.ChangeReportRate(c.index); });
    t.On(QLatin1String(elements::kEnhancePointerPrecision),
         [](Page& p, Click c) { p.SetEnhancedPrecision(c.Checked()); });
    t.On({elements::kSliderPointerSpeed, elements::kSpinPointerSpeed}, [](Page& p, Click c) {
      // The conversion from slider units sits in this small function, which must stay without
      // captures: ChangePointerSetting takes a plain function pointer.
      p.ChangePointerSetting(c, [](ProfileEditor& e, int shown) {
        return e.SetPointerSpeed(PointerSpeedOfSlider(shown));
      });
    });
    t.On({elements::kRadioOnePage, elements::kRadioScrollLines}, [](Page& p, Click c) {
      // Both radios ask the same question, whether the one-page radio is checked. A click on the
      // lines radio therefore gives false without a handler of its own.
      p.SetScrollOnePage(c.skin.IsChecked(QLatin1String(elements::kRadioOnePage)));
    });
    t.On({elements::kScrollSpeed, elements::kSpinScrollSpeed}, [](Page& p, Click c) {
      p.ChangePointerSetting(c, [](ProfileEditor& e, int shown) { return e.SetWheelLines(shown); });
    });
    t.On({elements::kSpinDoubleClickSpeed, elements::kDoubleClickTester}, [](Page& p, Click c) {
      p.ChangePointerSetting(c, [](ProfileEditor& e, int shown) {
        return e.SetDoubleClickTime(DoubleClickTimeOfSlider(shown));
      });
    });
    t.On(QLatin1String(elements::kCheckAxisControl),
         [](Page& p, Click c) { p.SetSeparateAxes(c.Checked()); });
    t.OnEach(AxisSpins(), [](Page& p, Click c) { p.SetAxis(c.index, c.Value()); });
    t.OnEach(ModeNames(), [](Page& p, Click c) { p.ChooseStage(c.index); });
    t.OnEach(DpiCheckNames(), [](Page& p, Click c) { p.EnableStage(c.index, c.Checked()); });
    // The list starts at name number 1, so the first slider reports index 0, the model's first
    // stage.
    t.OnEach(NumberedNames(QLatin1String(elements::kDpiSliderPrefix), 1, kShownStages),
             [](Page& p, Click c) { p.SetStageDpi(c.index, c.element.SliderPos); });
    return t;
  }();
  return kActions;
}

void SensitivityPage::OnElementClicked(SkinSurface& skin, SkinElement& button) {
  Actions().Dispatch(*this, skin, button);
}

// The argument is a row of kRateElements, not a rate: row 2 stores 500 Hz.
void SensitivityPage::ChangeReportRate(int rate) {
  Keep(ProfileEditor(context_.Edited())
           .SetReportRate(kRateElements[static_cast<std::size_t>(rate)].hertz),
       "report rate");
}

void SensitivityPage::SetEnhancedPrecision(bool on) {
  ProfileEditor(context_.Edited()).SetPointerAcceleration(on);
}

void SensitivityPage::SetScrollOnePage(bool onePage) {
  ProfileEditor(context_.Edited()).SetWheelPage(onePage);
}

// The number is stored in whatever unit the store function converts it to, but the partner gets
// the number as shown. Moving the wheel slider to 5 stores 5 lines and puts 5 on the spin.
void SensitivityPage::ChangePointerSetting(const ElementClick& click,
                                           EditOutcome (*store)(ProfileEditor&, int shown)) {
  const int shown = click.Value();
  ProfileEditor editor(context_.Edited());
  Keep(store(editor, shown), "pointer setting");
  ShowValue(click.skin, PartnerOf(click.Name()), shown);
}

// The redraw shows the axis values as the profile now holds them, along with the check.
void SensitivityPage::SetSeparateAxes(bool separate) {
  ProfileEditor(context_.Edited()).SetSeparateAxes(separate);
  ShowAxes();
}

// The axis is an index into AxisSpins, so 0 to 2. A change of the common value sets both axes
// together, which is why all three spins are redrawn and not just the one moved.
void SensitivityPage::SetAxis(int axis, int value) {
  static constexpr std::array<SensitivityAxis, 3> kAxes = {SensitivityAxis::X, SensitivityAxis::Y,
                                                           SensitivityAxis::Both};
  Keep(ProfileEditor(context_.Edited()).SetAxis(kAxes[static_cast<std::size_t>(axis)], value),
       "axis sensitivity");
  ShowAxes();
}

void SensitivityPage::ShowAxes() {
  ShowRateAndAxes();
  ShowStages();
}

// The redraw is needed beyond the new mark: the current stage can be picked even when it is off,
// so changing it may alter which stage elements are enabled.
void SensitivityPage::ChooseStage(int k) {
  Keep(ProfileEditor(context_.Edited()).SetCurrentStage(k), "current DPI stage");
  ShowStages();
}

// Redrawing from the profile also sets the check back if the editor refused the change.
void SensitivityPage::EnableStage(int k, bool enabled) {
  Keep(ProfileEditor(context_.Edited()).SetStageEnabled(k, enabled), "DPI stage");
  ShowStages();
}

// Only sliders and captions depend on the step, so the marks and checks of the stages are left
// alone.
void SensitivityPage::SetStageDpi(int k, int position) {
  Keep(ProfileEditor(context_.Edited()).SetStageStep(k, position), "DPI step");
  ShowDpiTexts();
}

void SensitivityPage::ShowDpiTexts() {
  SkinSurface* page = context_.Page(kPageSensitivity);
  if (page == nullptr) {
    return;
  }
  const MouseSession& session = *context_.session;
  // The const view picks the read-only header, since drawing must not change the profile.
  const ConstBytes header = ProfileHeader(std::as_const(context_.Edited()));
  for (int k = 0; k < kShownStages; ++k) {
    // The profile stores a code for each stage. Its position serves twice: as the slider's place
    // and as the index into the DPI table the session reports.
    const int p = PositionOfDpiCode(ReadDpiStage(header, k).code);
    page->SetSliderValue(DpiSlider(k + 1), p);
    const int dpi = session.ReportedDpiTable()[static_cast<std::size_t>(p)];
    // A number appears only when the session's table is valid and the entry is at least 1. If the
    // entry at position 3 is 1600 the caption reads "1600"; if it is 0, or the table is not valid,
    // it reads "---".
    page->SetCaption(DpiLabel(k + 1), session.DpiTableValid() && dpi >= 1 ? QString::number(dpi)
                                                                          : QStringLiteral("---"));
  }
}

void SensitivityPage::ShowRateAndAxes() {
  SkinSurface* page = context_.Page(kPageSensitivity);
  if (page == nullptr) {
    return;
  }
  const ProfileRecord& profile = context_.Edited();
  // The header holds an interval rather than a rate. One that matches no known rate is shown as
  // the fallback, and the profile keeps its own value.
  const int hertz = ReportRateOfInterval(ReportInterval(ProfileHeader(profile)))
                        .value_or(kShownRateOfUnknownInterval);
  for (const RateElement& rate : kRateElements) {
    if (rate.hertz == hertz) {
      page->SetChecked(QString::fromLatin1(rate.name), true);
    }
  }
  const AxisSensitivity axes = ProfileAxes(profile);
  page->SetChecked(QLatin1String(elements::kCheckAxisControl), axes.separate);
  const QStringList spins = AxisSpins();
  for (int axis = 0; axis < spins.size(); ++axis) {
    ShowValue(*page, spins[axis], axes.*kAxisFields[static_cast<std::size_t>(axis)]);
  }
}

// Redraws the choice of stage and the on/off checks, then passes on to the light colour. Stages
// past those with a slider may be absent from the skin, so each is looked up as optional first.
void SensitivityPage::ShowStages() {
  SkinSurface* page = context_.Page(kPageSensitivity);
  if (page != nullptr) {
    const ConstBytes header = ProfileHeader(std::as_const(context_.Edited()));
    const int current = CurrentDpiStage(header);
    // Every stage a skin offers shows the edited profile, also those without
    // a DPI slider.
    const QStringList modes = ModeNames();
    const QStringList checks = DpiCheckNames();
    for (int k = 0; k < kOfferedStages; ++k) {
      const bool enabled = ReadDpiStage(header, k).enabled;
      if (page->FindOptionalButton(modes[k]) != nullptr) {
        // The current stage stays enabled even when it is switched off. With stage 1 current and
        // off, and stage 2 off as well, the first can still be clicked and the second cannot.
        page->SetEnabled(modes[k], k == current || enabled);
      }
      if (page->FindOptionalButton(checks[k]) != nullptr) {
        page->SetChecked(checks[k], enabled);
      }
    }
    // The range test must come first, because a profile may name a stage past the end of the list
    // and modes[current] would then read outside it.
    if (current < kOfferedStages && page->FindOptionalButton(modes[current]) != nullptr) {
      page->SetChecked(modes[current], true);
    } else {
      // A stage this skin does not offer: no stage is shown as current.
      page->ClearChecks(page->PresentButtons(modes));
    }
  }
  // Stands outside the page test, so the light colour is refreshed even when this page has no
  // skin. ShowAxes, ChooseStage and EnableStage reach it through this method too.
  if (showLightColour_) {
    showLightColour_();
  }
}

// Shows the page in two separate steps. With desktopStep false it draws the DPI stages, the rate
// and the axes; with true it draws the pointer, double-click and wheel settings, and the rate and
// axes again. A full display therefore takes both calls.
void SensitivityPage::ShowSensitivity(bool desktopStep) {
  SkinSurface* page = context_.Page(kPageSensitivity);
  if (!desktopStep) {
    ShowDpiTexts();
    ShowRateAndAxes();
    ShowStages();
    return;
  }
  if (page == nullptr) {
    return;
  }
  const PointerValues values = ProfilePointerValues(context_.Edited());
  page->SetChecked(QLatin1String(elements::kEnhancePointerPrecision),
                   values.enhancePointerPrecision);
  // The reverse of the conversion used when a click is stored. Slider and spin both get the
  // converted number, so they start out equal; the double-click time below is treated the same
  // way.
  const int speed = SliderOfPointerSpeed(values.pointerSpeed);
  ShowValue(*page, QLatin1String(elements::kSliderPointerSpeed), speed);
  ShowValue(*page, QLatin1String(elements::kSpinPointerSpeed), speed);
  const int dbl = SliderOfDoubleClickTime(values.doubleClickTime);
  ShowValue(*page, QLatin1String(elements::kDoubleClickTester), dbl);
  ShowValue(*page, QLatin1String(elements::kSpinDoubleClickSpeed), dbl);
  page->SetChecked(
      QLatin1String(values.scrollOnePage ? elements::kRadioOnePage : elements::kRadioScrollLines),
      true);
  // Wheel lines need no conversion: the stored number is the one shown.
  ShowValue(*page, QLatin1String(elements::kScrollSpeed), values.wheelScrollLines);
  ShowValue(*page, QLatin1String(elements::kSpinScrollSpeed), values.wheelScrollLines);
  ShowRateAndAxes();
  // Comes last, after the elements of this step hold their new values.
  page->Present(false);
}

}  // namespace vermio
