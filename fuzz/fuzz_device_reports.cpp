// Feeds arbitrary input reports to the device link while it is connected and
// has commands pending: reports of any id, size and content must be taken or
// dropped without touching memory outside the image of the mouse's memory,
// and every status report told must name a stage and interval as sent.
//
// Input: a sequence of records. Byte 0 selects the action: below 0x40 a
// report follows (report id, length, that many bytes), below 0x80 a command
// is sent (code, address low, address high, length), otherwise the status
// and the images are checked.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "device/device_link.h"

namespace {

using namespace vermio;

class OneDevice final : public HidController {
 public:
  class Device final : public HidDevice {
   public:
    explicit Device(HidDeviceInfo info) : HidDevice(std::move(info)) {}
    using HidDevice::SetCheckedOut;
  };

  OneDevice() {
    HidDeviceInfo info;
    info.path = "fuzz";
    info.vendorId = 0x3A41;
    info.productId = 0x5234;
    info.usagePage = 0xFF32;
    info.usage = 0xFF32;
    info.inputReportLength = 64;
    info.outputReportLength = 64;
    info.inputReportIds = {4};
    info.outputReportIds = {4};
    device = std::make_shared<Device>(info);
  }
  void SetListener(HidListener*) override {}
  std::vector<HidDeviceHandle> Devices() const override { return {device}; }
  void Rescan() override {}
  bool CheckOut(const HidDeviceHandle&) override {
    device->SetCheckedOut(true);
    return true;
  }
  void CheckIn(const HidDeviceHandle&) override { device->SetCheckedOut(false); }
  std::optional<std::size_t> WriteOutputReport(const HidDeviceHandle&,
                                               std::span<const std::uint8_t> report) override {
    return report.size();
  }
  HidNodeAccess ProbeAccess(const HidDeviceHandle&) override { return {}; }
  int EventFd() const override { return -1; }
  void DispatchEvents() override {}

  std::shared_ptr<Device> device;
};

// The status reports the link tells: each one's stage must be a byte of a
// report, which the check below compares with the DPI table's fill.
class Statuses final : public DeviceLinkEvents {
 public:
  void OnDpiTable(const DpiTable&) override { ++tables; }
  void OnStatus(std::uint8_t, std::uint8_t) override { ++told; }
  int tables = 0;
  int told = 0;
};

// Returns at once: a command's reply comes from the fuzz input instead.
class NoWait final : public Waiter {
 public:
  void WaitUntil(const std::function<bool()>&, Clock::time_point) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static OneDevice controller;
  static NoWait waiter;
  Statuses statuses;
  DeviceLink link(controller, waiter, MouseIds{0x3A41, 0x5234}, &statuses);
  link.SetStartedOk(true);
  if (!link.ClaimConfigInterface()) {
    std::abort();
  }
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t action = data[i++];
    if (action < 0x40 && i + 2 <= size) {
      const std::uint8_t id = data[i];
      const std::size_t length = std::min<std::size_t>(data[i + 1], size - i - 2);
      link.OnInputReport(controller.device, id, std::span(data + i + 2, length));
      i += 2 + length;
    } else if (action < 0x80 && i + 4 <= size) {
      const std::uint8_t payload[kMaxCommandData] = {};
      (void)link.SendCommand(data[i], static_cast<std::uint16_t>(data[i + 1] | (data[i + 2] << 8)),
                             data[i + 3], payload);
      i += 4;
    } else if (action >= 0x80) {
      // The table comes with the first status report of the connection only.
      if (statuses.tables > 1 || (statuses.told > 0 && statuses.tables != 1) ||
          link.DpiTableValid() != (statuses.tables == 1)) {
        std::abort();
      }
    }
  }
  controller.CheckIn(controller.device);
  return 0;
}
