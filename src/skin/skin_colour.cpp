/*
 * Stops the build unless a colour value occupies four bytes.
 */
#include "skin/skin_colour.h"

namespace vermio {

static_assert(sizeof(SkinColour) == 4);

}  // namespace vermio
