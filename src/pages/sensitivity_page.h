// The sensitivity page: report rate, DPI stages, axis sensitivities and the
// desktop pointer settings that travel with the edited profile.
#pragma once

#include <cstdint>
#include <functional>

#include "model/device_header.h"
#include "model/pointer_values.h"
#include "pages/page_context.h"

namespace vermio {

struct SkinElement;

class SensitivityPage {
 public:
  // showLightColour refreshes the lighting page's view of the light colour,
  // which shares the stage refresh.
  SensitivityPage(PageContext context, std::function<void()> showLightColour);

  void Click(SkinSurface& skin, SkinElement& button);

  // Loads the page from the edited profile: the mouse settings (DPI texts,
  // report rate, axes, stages), or with desktopStep the pointer settings.
  void ShowSensitivity(bool desktopStep);

 private:
  void ShowDpiTexts();
  void ShowRateAndAxes();
  void ShowStages();

  PageContext context_;
  std::function<void()> showLightColour_;
};

}  // namespace vermio
