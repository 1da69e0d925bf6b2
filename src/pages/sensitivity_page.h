// The sensitivity page: report rate, DPI stages, axis sensitivities and the
// desktop pointer settings that travel with the edited profile.
#pragma once

#include <functional>

#include "model/pointer_values.h"
#include "model/profile_editor.h"
#include "pages/click_table.h"
#include "pages/configuration_page.h"
#include "pages/page_context.h"

namespace vermio {

class SensitivityPage final : public ConfigurationPage {
 public:
  // showLightColour refreshes the lighting page's view of the light colour,
  // which shares the stage refresh.
  SensitivityPage(PageContext context, std::function<void()> showLightColour);

  QString SkinFile() const override;
  void SetUpElements(SkinSurface& skin) override;
  void OnElementClicked(SkinSurface& skin, SkinElement& button) override;

  // Loads the page from the edited profile: the mouse settings (DPI texts,
  // report rate, axes, stages), or with desktopStep the pointer settings.
  void ShowSensitivity(bool desktopStep);

 private:
  static const ClickTable<SensitivityPage>& Actions();
  static void SetUpAccess(SkinSurface& skin);

  void ChangeReportRate(int rate);
  void SetEnhancedPrecision(bool on);
  void SetScrollOnePage(bool onePage);
  // A pointer slider or its value element moved: store converts the shown
  // number into the setting, and the other element of the pair follows.
  void ChangePointerSetting(const ElementClick& click,
                            EditOutcome (*store)(ProfileEditor&, int shown));
  void SetSeparateAxes(bool separate);
  // axis 0 X, 1 Y, 2 both together.
  void SetAxis(int axis, int value);
  // Shows the axes (and the stages beside them) after a change.
  void ShowAxes();
  void ChooseStage(int k);
  void EnableStage(int k, bool enabled);
  void SetStageDpi(int k, int position);

  void ShowDpiTexts();
  void ShowRateAndAxes();
  void ShowStages();

  PageContext context_;
  std::function<void()> showLightColour_;
};

}  // namespace vermio
