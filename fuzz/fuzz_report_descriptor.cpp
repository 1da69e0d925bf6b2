// Report descriptors come from whatever device is plugged in: any bytes must
// parse without a crash or a read outside the input, and the lengths must be
// consistent with the ids found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vermio::ReportDescriptorInfo info =
      vermio::ParseReportDescriptor(std::span<const std::uint8_t>(data, size));
  for (const vermio::HidCollectionCaps& caps : info.collections) {
    if ((caps.inputReportLength == 0) != caps.inputReportIds.empty() ||
        (caps.outputReportLength == 0) != caps.outputReportIds.empty()) {
      std::abort();
    }
    if (!info.usesReportIds &&
        (caps.inputReportIds.size() > 1 || caps.outputReportIds.size() > 1)) {
      std::abort();
    }
  }
  return 0;
}
