/*
 * Converts slider positions to stored pointer settings and back, clamping input beyond either
 * scale to its end.
 */
#include "model/pointer_values.h"

namespace vermio {

std::int32_t PointerSpeedOfSlider(int value) {
  if (value <= -5) {
    return 1;
  }
  if (value >= 5) {
    return 20;
  }
  return 2 * value + 10;
}

int SliderOfPointerSpeed(std::int32_t speed) {
  if (speed <= 1) {
    return -5;
  }
  if (speed >= 20) {
    return 5;
  }
  // Odd speeds between the ends drift towards 10: 13 gives 3 / 2 = 1, stored again as 12.
  return (speed - 10) / 2;  // C++ division truncates toward zero
}

std::int32_t DoubleClickTimeOfSlider(int value) {
  if (value <= 0) {
    return 200;
  }
  if (value >= 10) {
    return 900;
  }
  return 70 * value + 200;
}

int SliderOfDoubleClickTime(std::int32_t time) {
  if (time <= 200) {
    return 0;
  }
  if (time >= 900) {
    return 10;
  }
  return (time - 200) / 70;
}

}  // namespace vermio
