// The ranges the window's pages and editors allow for a profile's settings.
// The pages build their sliders and spins from them, and the profile keys of
// the command-line tool and the D-Bus interface check values against them, so
// a value the tool accepts is one the window could have set.
#pragma once

#include <array>
#include <string_view>

namespace vermio {

struct IntRange {
  int min;
  int max;
  constexpr bool Contains(long long v) const { return v >= min && v <= max; }
};

// The report rate the page shows for an interval the mouse does not use.
inline constexpr int kShownRateOfUnknownInterval = 500;

// DPI stages: the first three have a DPI slider (and a colour the program
// keeps in the profile); the first six can be switched on and chosen.
inline constexpr int kDpiStagesWithSlider = 3;
inline constexpr int kDpiStagesOffered = 6;
// Slider position = step of the mouse's DPI table.
inline constexpr IntRange kDpiSliderRange{0, 8};

// X, Y and common sensitivity.
inline constexpr IntRange kAxisRange{1, 10};

// Desktop pointer settings: the values a profile stores and the slider
// positions the page shows for them.
inline constexpr IntRange kPointerSpeedRange{1, 20};
inline constexpr IntRange kPointerSpeedSliderRange{-5, 5};
inline constexpr IntRange kDoubleClickTimeRange{200, 900};
inline constexpr IntRange kDoubleClickSliderRange{0, 10};
inline constexpr IntRange kWheelLinesRange{1, 10};

// Lighting: effect speed, and the effects in the order of their stored value.
inline constexpr IntRange kLightSpeedRange{0, 4};
inline constexpr int kLightEffectCount = 10;
// The effects in the project's own words, for the tool and the D-Bus interface
// (the lighting page's skin names them "EffectOff" .. "EffectBreath").
inline constexpr std::array<std::string_view, kLightEffectCount> kLightEffectNames = {
    "off", "steady", "heartbeat", "fluid", "marquee", "blink", "react", "dpi", "ripple", "breath"};
// One channel of a custom colour.
inline constexpr IntRange kColourChannelRange{0, 255};

// Fire click and fire key: milliseconds between presses and play count.
inline constexpr IntRange kFireSpeedRange{2, 255};
inline constexpr IntRange kFireTimesRange{0, 255};

}  // namespace vermio
