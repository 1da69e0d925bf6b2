// The text shown for a button: the caption of its function, or for functions
// built in the macro manager (fire click, hot key, fire key, macro) the label
// made from the slot itself.
#pragma once

#include <string>

#include "base/bytes.h"

namespace vermio {

// slot is a 295-byte button slot.
std::string ButtonLabel(ConstBytes slot);

}  // namespace vermio
