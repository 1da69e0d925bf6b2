/*
 * Imitates a mouse on the HID controller interface by turning output reports into timed input
 * events. A command written to the configuration interface is logged, passed to the firmware, and
 * its reply queued with a due time; the timer descriptor then becomes readable, and DispatchEvents
 * hands whatever is due to the listener. Plugging and unplugging travel through the same queue, so
 * they keep their order relative to replies. One recursive mutex guards the queue, devices, log
 * and firmware calls, because locked methods call one another.
 */
#include "sim/sim_mouse.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/file_io.h"
#include "base/log.h"

namespace vermio {

namespace {

struct FaultName {
  std::string_view name;
  SimFaultKind kind;
};
constexpr FaultName kFaultNames[] = {
    {"noack", SimFaultKind::NoAck},        {"unplug", SimFaultKind::Unplug},
    {"short", SimFaultKind::ShortWrite},   {"stray-status", SimFaultKind::StrayStatus},
    {"bad-size", SimFaultKind::WrongSize}, {"bad-id", SimFaultKind::WrongId},
    {"stall", SimFaultKind::Stall},
};

}  // namespace

// An empty text gives an empty list, not a failure. "noack:3,stall:10" yields two faults, for
// commands 3 and 10; one malformed item rejects the whole text.
std::optional<std::vector<SimFault>> ParseSimFaults(std::string_view spec) {
  std::vector<SimFault> faults;
  while (!spec.empty()) {
    const auto comma = spec.find(',');
    const std::string_view item = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    const auto colon = item.find(':');
    // An item needs a colon with something after it, so "noack" and "noack:" are both refused, as
    // is the empty item in front of a leading comma.
    if (colon == std::string_view::npos || colon + 1 == item.size()) {
      return std::nullopt;
    }
    const std::string_view name = item.substr(0, colon);
    const auto known = std::find_if(std::begin(kFaultNames), std::end(kFaultNames),
                                    [&](const FaultName& f) { return f.name == name; });
    if (known == std::end(kFaultNames)) {
      return std::nullopt;
    }
    int command = 0;
    for (const char c : item.substr(colon + 1)) {
      // The bound is tested before the multiplication, so the int cannot overflow: the largest
      // value let through, 100000000, grows to at most 1000000009.
      if (c < '0' || c > '9' || command > 100000000) {
        return std::nullopt;
      }
      command = command * 10 + (c - '0');
    }
    // Commands are counted from 1, so a fault for command 0 could never match.
    if (command < 1) {
      return std::nullopt;
    }
    faults.push_back({known->kind, command});
  }
  return faults;
}

// The using lines make the base's two state setters public here, so SimMouse can change the state
// of the devices it created. The type also lets CheckOut and CheckIn tell these devices from
// foreign handles by dynamic_cast.
class SimMouse::Device final : public HidDevice {
 public:
  explicit Device(HidDeviceInfo info) : HidDevice(std::move(info)) {}
  using HidDevice::SetCheckedOut;
  using HidDevice::SetPluggedIn;
};

SimMouse::SimMouse(SimOptions options) : options_(std::move(options)) {
  timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (timerFd_ < 0) {
    LogDebug(Format("the simulated mouse has no event descriptor: %s", std::strerror(errno)));
  }
  if (!options_.memoryFile.empty()) {
    const auto bytes = ReadFileBytes(options_.memoryFile, kSimMemorySize);
    // Only an image of exactly 4156 bytes is copied. Otherwise the firmware keeps the memory it
    // was constructed with; a file that could not be read at all is passed over without a log
    // line.
    if (bytes && bytes->size() == kSimMemorySize) {
      std::copy(bytes->begin(), bytes->end(), firmware_.memory().begin());
    } else if (bytes) {
      LogDebug(Format("%s is not a %zu-byte memory image; starting erased",
                      options_.memoryFile.c_str(), kSimMemorySize));
    }
  }
  if (!options_.commandLogFile.empty()) {
    logFile_.open(options_.commandLogFile, std::ios::out | std::ios::trunc);
    if (!logFile_) {
      LogDebug(Format("cannot write the command log %s", options_.commandLogFile.c_str()));
    }
  }
  CreateDevices();
  // The devices exist but are marked absent without an event, so Devices() is empty from the
  // start. Plug() later replaces them with new ones.
  if (options_.startUnplugged) {
    for (const auto& device : devices_) {
      device->SetPluggedIn(false);
    }
  }
}

SimMouse::~SimMouse() {
  if (!SaveMemory()) {
    LogDebug("saving the simulated mouse's memory failed");
  }
  if (timerFd_ >= 0) {
    ::close(timerFd_);
  }
}

void SimMouse::CreateDevices() {
  HidDeviceInfo mouse;
  mouse.path = "sim:mouse";
  mouse.vendorId = options_.vid;
  mouse.productId = options_.pid;
  mouse.version = options_.version;
  mouse.usagePage = 0x01;
  mouse.usage = 0x02;
  mouse.inputReportLength = 4;
  mouse.inputReportIds = {0};

  HidDeviceInfo keyboard = mouse;
  keyboard.path = "sim:keyboard";
  keyboard.usage = 0x06;
  keyboard.inputReportLength = 9;
  keyboard.outputReportLength = 2;
  keyboard.inputReportIds = {1, 2};
  keyboard.outputReportIds = {1};

  HidDeviceInfo config = mouse;
  config.path = "sim:config";
  config.usagePage = 0xFF32;
  config.usage = 0xFF32;
  config.inputReportLength = kSimReportSize;
  config.outputReportLength = kSimReportSize;
  config.inputReportIds = {kSimConfigReportId};
  config.outputReportIds = {kSimConfigReportId};

  devices_.clear();
  // The configuration interface must stay last: the rest of the class reaches it as
  // devices_.back(), both to recognise commands and to address replies.
  for (HidDeviceInfo* info : {&mouse, &keyboard, &config}) {
    devices_.push_back(std::make_shared<Device>(*info));
  }
}

std::vector<HidDeviceHandle> SimMouse::Devices() const {
  const std::lock_guard lock(mutex_);
  std::vector<HidDeviceHandle> present;
  for (const auto& device : devices_) {
    if (device->IsPluggedIn()) {
      present.push_back(device);
    }
  }
  return present;
}

// Claims are exclusive: a second CheckOut of the same device fails until CheckIn. A null or
// foreign handle fails the cast and is refused too.
bool SimMouse::CheckOut(const HidDeviceHandle& device) {
  const std::lock_guard lock(mutex_);
  auto* own = dynamic_cast<Device*>(device.get());
  if (own == nullptr || !own->IsPluggedIn() || own->IsCheckedOut()) {
    return false;
  }
  own->SetCheckedOut(true);
  return true;
}

void SimMouse::CheckIn(const HidDeviceHandle& device) {
  const std::lock_guard lock(mutex_);
  // Presence is not checked, so a claim on a device that was pulled out can still be given back.
  if (auto* own = dynamic_cast<Device*>(device.get())) {
    own->SetCheckedOut(false);
  }
}

HidNodeAccess SimMouse::ProbeAccess(const HidDeviceHandle& device) {
  const std::lock_guard lock(mutex_);
  HidNodeAccess access;
  if (!device || !device->IsPluggedIn()) {
    access.openError = ENODEV;
  }
  access.claimed = device && device->IsCheckedOut();
  return access;
}

// The first match in list order wins: with "noack:3,stall:3", command 3 is only left unanswered.
const SimFault* SimMouse::FaultAt(int command) const {
  for (const SimFault& fault : options_.faults) {
    if (fault.command == command) {
      return &fault;
    }
  }
  return nullptr;
}

std::optional<std::size_t> SimMouse::WriteOutputReport(const HidDeviceHandle& device,
                                                       std::span<const std::uint8_t> report) {
  std::unique_lock lock(mutex_);
  if (!device || !device->IsPluggedIn() || !device->IsCheckedOut() || report.empty() ||
      report.size() > device->Info().outputReportLength) {
    return std::nullopt;
  }
  const std::size_t length = device->Info().outputReportLength;
  if (device != devices_.back()) {
    return length;  // the keyboard's LED report: nothing to simulate
  }
  // Short reports are filled with zeros to the full 64 bytes, so the log and the firmware see a
  // fixed size.
  std::vector<std::uint8_t> padded(report.begin(), report.end());
  padded.resize(length, 0);

  // Counting and logging come before the fault is looked up, so a command hit by a short write
  // still takes a number and a log line. Clearing the log does not restart the count.
  ++commandCount_;
  const std::string line = SimFirmware::CommandLogLine(padded);
  commandLog_.push_back(line);
  if (logFile_) {
    logFile_ << line << '\n' << std::flush;
  }
  const SimFault* fault = FaultAt(commandCount_);
  if (fault != nullptr && fault->kind == SimFaultKind::ShortWrite) {
    return length - 1;
  }
  if (fault != nullptr && fault->kind == SimFaultKind::Stall) {
    // Other threads may look at the mouse meanwhile, as at a real one.
    lock.unlock();
    std::this_thread::sleep_for(options_.stallTime);
    lock.lock();
  }
  // From here the command is carried out whatever the fault; the remaining kinds only alter what
  // comes back.
  std::vector<std::uint8_t> reply = firmware_.HandleReport(padded);
  if (firmware_.TakeEndOfWrite() && !SaveMemory()) {
    LogDebug("saving the simulated mouse's memory failed");
  }
  if (fault == nullptr) {
    QueueReply(std::move(reply));
    return length;
  }
  switch (fault->kind) {
    case SimFaultKind::NoAck:
      break;
    case SimFaultKind::Unplug:
      // The write still reports success. The removal arrives as events after the latency, and the
      // reply is dropped.
      for (const auto& d : devices_) {
        Queue({Event::Kind::Unplug, d, 0, {}, {}});
      }
      break;
    case SimFaultKind::StrayStatus:
      QueueReply(firmware_.StatusReport());
      QueueReply(std::move(reply));
      break;
    case SimFaultKind::WrongSize:
      // The reply grows from 64 to 65 bytes; QueueReply takes off the id, which leaves 64 data
      // bytes.
      reply.push_back(0);
      QueueReply(std::move(reply));
      break;
    case SimFaultKind::WrongId:
      reply[0] = 3;
      QueueReply(std::move(reply));
      break;
    case SimFaultKind::ShortWrite:
      break;
    case SimFaultKind::Stall:
      QueueReply(std::move(reply));
      break;
  }
  return length;
}

// Splits the id from the data, as the listener receives them separately: 64 bytes become an id and
// 63 data bytes. An empty reply, the firmware's answer to something that is no command, queues
// nothing.
void SimMouse::QueueReply(std::vector<std::uint8_t> reply) {
  if (reply.empty()) {
    return;
  }
  const std::uint8_t id = reply[0];
  reply.erase(reply.begin());
  Queue({Event::Kind::Report, devices_.back(), id, std::move(reply), {}});
}

void SimMouse::Queue(Event event) {
  event.due = std::chrono::steady_clock::now() + options_.latency;
  // upper_bound puts an event behind those with the same due time, so a stray status queued before
  // its answer is also delivered before it.
  const auto at = std::upper_bound(events_.begin(), events_.end(), event.due,
                                   [](auto due, const Event& e) { return due < e.due; });
  events_.insert(at, std::move(event));
  ArmTimer();
}

void SimMouse::ArmTimer() {
  if (timerFd_ < 0) {
    return;
  }
  // A zero it_value disarms the timer, which is right for an empty queue but would lose an event
  // already due. The wait is therefore at least 1 ns. For example, 1500000000 ns becomes 1 s and
  // 500000000 ns.
  itimerspec spec{};
  if (!events_.empty()) {
    const auto wait = std::max(events_.front().due - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration(1));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(std::max<long long>(ns % 1000000000, 1));
  }
  ::timerfd_settime(timerFd_, 0, &spec, nullptr);
}

void SimMouse::DispatchEvents() {
  std::unique_lock lock(mutex_);
  std::uint64_t expirations = 0;
  // Reading resets the descriptor, which would otherwise stay readable. It is non-blocking, so a
  // call before the timer has expired just gets EAGAIN.
  if (timerFd_ >= 0 && ::read(timerFd_, &expirations, sizeof expirations) < 0 && errno != EAGAIN) {
    LogDebug(Format("reading the simulated mouse's timer failed: %s", std::strerror(errno)));
  }
  const auto now = std::chrono::steady_clock::now();
  std::vector<Event> due;
  while (!events_.empty() && events_.front().due <= now) {
    due.push_back(std::move(events_.front()));
    events_.pop_front();
  }
  // Re-arms for the first event not yet due, or disarms when none is left.
  ArmTimer();
  // The listener is called without the lock: it calls back into the mouse,
  // and other threads may plug it or look at it meanwhile.
  lock.unlock();
  for (Event& event : due) {
    auto* device = static_cast<Device*>(event.device.get());
    switch (event.kind) {
      case Event::Kind::Arrival:
        if (listener_ != nullptr) listener_->OnArrival(event.device);
        break;
      case Event::Kind::Unplug:
        // Two queued unplugs of one device are announced once. The event holds its own handle, so
        // the device outlives its replacement by Plug().
        if (!device->IsPluggedIn()) break;
        device->SetPluggedIn(false);
        if (listener_ != nullptr) listener_->OnUnplug(event.device);
        break;
      case Event::Kind::Report:
        // Presence and claim are judged at delivery, not when the report was queued, so a reply
        // overtaken by an unplug or a CheckIn is dropped.
        if (device->IsPluggedIn() && device->IsCheckedOut() && listener_ != nullptr) {
          listener_->OnInputReport(event.device, event.reportId, event.data);
        }
        break;
    }
  }
}

void SimMouse::Unplug() {
  const std::lock_guard lock(mutex_);
  for (const auto& device : devices_) {
    Queue({Event::Kind::Unplug, device, 0, {}, {}});
  }
}

void SimMouse::Plug() {
  const std::lock_guard lock(mutex_);
  // The old devices are marked absent before being replaced, since callers may still hold handles
  // to them; those handles then fail CheckOut and writes.
  for (const auto& device : devices_) {
    device->SetPluggedIn(false);
  }
  CreateDevices();
  for (const auto& device : devices_) {
    Queue({Event::Kind::Arrival, device, 0, {}, {}});
  }
}

bool SimMouse::PluggedIn() const {
  const std::lock_guard lock(mutex_);
  return !devices_.empty() && devices_.back()->IsPluggedIn();
}

void SimMouse::SendStatusReport() {
  const std::lock_guard lock(mutex_);
  QueueReply(firmware_.StatusReport());
}

void SimMouse::SendRawReport(std::uint8_t reportId, std::vector<std::uint8_t> data) {
  const std::lock_guard lock(mutex_);
  // The id goes in front because QueueReply takes it off again; this also lets a report without
  // data through.
  data.insert(data.begin(), reportId);
  QueueReply(std::move(data));
}

bool SimMouse::SaveMemory() const {
  const std::lock_guard lock(mutex_);
  if (options_.memoryFile.empty()) {
    return true;
  }
  return WriteFileAtomic(options_.memoryFile, firmware_.memory());
}

}  // namespace vermio
