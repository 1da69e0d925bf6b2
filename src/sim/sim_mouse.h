// A simulated mouse behind the HID controller interface: the same three
// interfaces a real gaming mouse shows (a boot mouse, a keyboard with report
// ids, and the configuration interface), with the firmware of sim_firmware.h
// answering the configuration interface's commands.
//
// It stands in for the hardware in tests, benchmarks and demonstrations. The
// replies arrive on the controller's event descriptor after the configured
// latency; faults can be injected by command number. Unlike a hidraw
// controller, it may be used from several threads: the device thread talks
// to it while a test or a signal handler plugs it in, pulls it out or looks
// at its memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/hid_controller.h"
#include "sim/sim_firmware.h"

namespace vermio {

enum class SimFaultKind {
  NoAck,        // the command is carried out but not answered
  Unplug,       // the mouse goes away after the command was written, before its answer
  ShortWrite,   // the system reports one byte less written; the mouse gets nothing
  StrayStatus,  // an unasked status report arrives before the answer
  WrongSize,    // the answer carries 64 data bytes instead of 63
  WrongId,      // the answer comes with report id 3 instead of 4
  Stall,        // the write takes the stall time before the mouse takes the report,
                // as a write the system cannot hand to the mouse blocks in the kernel
};

struct SimFault {
  SimFaultKind kind;
  int command;  // 1-based number of the command on the configuration interface
};

// Parses "KIND:N[,KIND:N...]" with the kinds noack, unplug, short,
// stray-status, bad-size, bad-id and stall. Nothing for a malformed text.
std::optional<std::vector<SimFault>> ParseSimFaults(std::string_view spec);

struct SimOptions {
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  std::uint16_t version = 0x0105;
  // The memory file (4156 bytes: header block, then button area). Missing
  // means an erased part; it is saved after every end of a write and when
  // the simulation ends. Empty: memory only.
  std::filesystem::path memoryFile;
  // One line per command received on the configuration interface. Empty: none.
  std::filesystem::path commandLogFile;
  std::chrono::microseconds latency{0};
  std::vector<SimFault> faults;
  // How long a stalled write blocks (the kernel's time-out for a report the
  // device does not take).
  std::chrono::milliseconds stallTime{5000};
  // Start with the mouse pulled out; Plug() brings it in.
  bool startUnplugged = false;
};

class SimMouse final : public HidController {
 public:
  explicit SimMouse(SimOptions options);
  ~SimMouse() override;

  // HidController
  void SetListener(HidListener* listener) override { listener_ = listener; }
  std::vector<HidDeviceHandle> Devices() const override;
  void Rescan() override {}
  [[nodiscard]] bool CheckOut(const HidDeviceHandle& device) override;
  void CheckIn(const HidDeviceHandle& device) override;
  [[nodiscard]] std::optional<std::size_t> WriteOutputReport(
      const HidDeviceHandle& device, std::span<const std::uint8_t> report) override;
  // Every present interface opens; nothing else holds it.
  HidNodeAccess ProbeAccess(const HidDeviceHandle& device) override;
  int EventFd() const override { return timerFd_; }
  void DispatchEvents() override;

  // The firmware and its memory; look at it while no command is on its way.
  SimFirmware& Firmware() { return firmware_; }
  // The commands received so far, as log lines ("6 C600 59").
  std::vector<std::string> CommandLog() const {
    const std::lock_guard lock(mutex_);
    return commandLog_;
  }
  void ClearCommandLog() {
    const std::lock_guard lock(mutex_);
    commandLog_.clear();
  }

  // Pulls the mouse out: every interface goes away. Plugging it in again
  // makes new interfaces and announces them.
  void Unplug();
  void Plug();
  // Whether the interfaces are present (or about to go, when an unplug is
  // still queued).
  bool PluggedIn() const;
  // Sends an unasked status report on the configuration interface.
  void SendStatusReport();
  // Queues an input report of any id and content on the configuration
  // interface (data without the id).
  void SendRawReport(std::uint8_t reportId, std::vector<std::uint8_t> data);

  [[nodiscard]] bool SaveMemory() const;

 private:
  class Device;
  struct Event {
    enum class Kind { Arrival, Unplug, Report } kind;
    HidDeviceHandle device;
    std::uint8_t reportId = 0;
    std::vector<std::uint8_t> data;
    std::chrono::steady_clock::time_point due;
  };

  void CreateDevices();
  void Queue(Event event);
  void ArmTimer();
  const SimFault* FaultAt(int command) const;
  void QueueReply(std::vector<std::uint8_t> reply);

  mutable std::recursive_mutex mutex_;
  SimOptions options_;
  SimFirmware firmware_;
  HidListener* listener_ = nullptr;
  std::vector<std::shared_ptr<Device>> devices_;
  std::deque<Event> events_;  // ordered by due time
  int timerFd_ = -1;
  int commandCount_ = 0;
  std::vector<std::string> commandLog_;
  std::ofstream logFile_;
};

}  // namespace vermio
