// The rules every editor of a profile keeps: the window's pages and the keys
// of the command-line tool and the D-Bus interface alike, so that a change
// made one way ends as the same change made the other.
#pragma once

#include <cstdint>

#include "model/profile_record.h"

namespace vermio {

// Whether some slot holds Left Click.
bool HasLeftClick(const ProfileRecord& record);
// Whether a slot other than (button, layer) holds Left Click: the slot
// holding a profile's only Left Click keeps it, or the mouse could no longer
// click.
bool HasLeftClickBesides(const ProfileRecord& record, int button, int layer);

// One axis sensitivity set as its control sets it: X or Y alone makes the
// axes separate, the common value for both makes them one.
enum class SensitivityAxis { X, Y, Both };
void SetAxisSensitivity(ProfileRecord& record, SensitivityAxis axis, std::uint8_t value);
// Turns separate axes on or off, keeping the values.
void SetSeparateAxes(ProfileRecord& record, bool separate);

}  // namespace vermio
