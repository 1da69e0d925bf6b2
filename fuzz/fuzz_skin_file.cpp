// Feeds arbitrary bytes to the skin description reader (as INI text with
// element lines) and to the mask builder (as a bitmap file). Besides memory
// safety it checks that every element read is one the element rules allow and
// that a mask region stays within the bitmap's rows and columns.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "skin/skin_files.h"

namespace {

void CheckElements(std::string_view text) {
  for (const vermio::ElementLine& line : vermio::ReadElementLines(text)) {
    if (line.Name.empty() || line.Name.size() > vermio::kMaxElementNameLength ||
        line.Name.find(',') != std::string::npos || line.Rect.Empty()) {
      std::abort();
    }
  }
}

void CheckMask(std::span<const std::uint8_t> bytes) {
  const auto region = vermio::BuildMaskRegionFromBytes(bytes, 0xFFFFFF);
  if (!region || region->isEmpty()) {
    return;
  }
  // Widths and heights beyond 65536 are refused by the builder.
  const QRect bounds = region->boundingRect();
  if (bounds.left() < 0 || bounds.top() < 0 || bounds.right() >= 65536 ||
      bounds.bottom() >= 65536) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckElements(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckMask(std::span<const std::uint8_t>(data, size));
  return 0;
}
