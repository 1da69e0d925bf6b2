// The sensitivity page: report rate, DPI stages, axis sensitivities and the
// desktop pointer settings that travel with the edited profile.
#pragma once

#include <cstdint>
#include <functional>

#include "pages/page_context.h"

namespace vermio {

struct SkinElement;

// DPI slider position 0..8 <-> the code the mouse stores for the stage.
std::uint8_t DpiCodeOfPosition(int position);
int PositionOfDpiCode(std::uint8_t code);

// Pointer speed slider -5..5 <-> stored speed 1..20.
std::int32_t PointerSpeedOfSlider(int value);
int SliderOfPointerSpeed(std::int32_t speed);
// Double-click slider 0..10 <-> stored time 200..900 ms.
std::int32_t DoubleClickTimeOfSlider(int value);
int SliderOfDoubleClickTime(std::int32_t time);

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
