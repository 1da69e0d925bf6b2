// KWin, KDE Plasma's Wayland compositor, keeps each input device's libinput
// settings itself and offers them on D-Bus: the service org.kde.KWin lists
// its devices in the property "devicesSysNames" of /org/kde/KWin/InputDevice
// (interface org.kde.KWin.InputDeviceManager), and each device is
// /org/kde/KWin/InputDevice/<name> (interface org.kde.KWin.InputDevice) with
// the properties "pointer", "touchpad", "pointerAcceleration" (-1..1),
// "pointerAccelerationProfileFlat", "pointerAccelerationProfileAdaptive" and
// "scrollFactor". KWin stores what is set there in its own configuration.
#pragma once

#include <string>

#include "model/pointer_values.h"

namespace vermio {

// Sets the acceleration, its profile and the scroll factor (wheel lines
// against the usual three a notch) of every pointer that is not a touchpad,
// on the bus at busAddress (empty: the session bus). Writes only the
// properties that differ; returns how many it wrote.
int ApplyToKWinPointers(const PointerValues& values, const std::string& busAddress);

}  // namespace vermio
