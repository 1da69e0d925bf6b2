/*
 * Logs the values it is given and changes nothing, so a caller can hold a PointerSettings and call
 * Apply without first asking whether this desktop's pointer can be set.
 */
#include "base/log.h"
#include "platform/pointer/pointer_settings.h"

namespace vermio {

namespace {

class NullPointerSettings final : public PointerSettings {
 public:
  void Apply(const PointerValues& values) override {
    LogDebug(
        Format("pointer settings not applied here: speed %d, precision %d, double-click %d ms, "
               "wheel %d lines, page %d",
               values.pointerSpeed, values.enhancePointerPrecision ? 1 : 0, values.doubleClickTime,
               values.wheelScrollLines, values.scrollOnePage ? 1 : 0));
  }
};

}  // namespace

std::unique_ptr<PointerSettings> MakeNullPointerSettings() {
  return std::make_unique<NullPointerSettings>();
}

}  // namespace vermio
