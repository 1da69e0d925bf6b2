// Feeds arbitrary text to the custom colour parser, stores a colour chosen by
// the input, and checks that the saved text reads back to the same lines and
// the same colours.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/custom_colours.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vermio;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CustomColours colours;
  ParseCustomColours(colours, text);
  Check(colours.CustomColourList.size() >= kUserColourSlots);

  if (size >= 5) {
    const int slot = static_cast<std::int8_t>(data[0]) % 20;
    const ColourValue value =
        static_cast<ColourValue>(data[1]) | (static_cast<ColourValue>(data[2]) << 8) |
        (static_cast<ColourValue>(data[3]) << 16) | (static_cast<ColourValue>(data[4]) << 24);
    SetUserColour(colours, slot, value);
    if (slot >= 0 && slot < kUserColourSlots) {
      Check(colours.UserColours[static_cast<std::size_t>(slot)] == value);
    }
  }

  CustomColours reread;
  ParseCustomColours(reread, SerializeCustomColours(colours));
  Check(reread.CustomColourList == colours.CustomColourList);
  Check(reread.UserColours == colours.UserColours);
  (void)FindUserColour(reread, 0x00FF00);
  (void)FirstFreeUserColour(reread);
  return 0;
}
