#include "device/device_link.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "model/device_header.h"

namespace vermio {

namespace {

bool Contains(const std::vector<std::uint8_t>& ids, std::uint8_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

DeviceLinkEvents& NoEvents() {
  static DeviceLinkEvents none;
  return none;
}

}  // namespace

DeviceLink::DeviceLink(HidController& controller, Waiter& waiter, MouseIds ids,
                       DeviceLinkEvents* events)
    : controller_(controller),
      waiter_(waiter),
      ids_(ids),
      events_(events != nullptr ? events : &NoEvents()),
      transport_(controller, waiter, *this) {
  controller_.SetListener(this);
}

DeviceLink::~DeviceLink() {
  controller_.SetListener(nullptr);
  if (ConfigDevice() && ConfigDevice()->IsCheckedOut()) {
    controller_.CheckIn(ConfigDevice());
  }
}

// Discovery and claiming.

bool DeviceLink::IsOurDevice(const HidDeviceHandle& device) const {
  return device && device == ConfigDevice() && Connected();
}

std::optional<std::string> ConfigInterfaceMismatch(const HidDeviceInfo& info, MouseIds ids) {
  if (info.vendorId != ids.vid || info.productId != ids.pid) {
    return Format("it belongs to %04X:%04X, not %04X:%04X", info.vendorId, info.productId, ids.vid,
                  ids.pid);
  }
  if (info.usagePage != kConfigUsagePage || info.usage != kConfigUsage) {
    return Format("its usage is %04X:%04X, not %04X:%04X", info.usagePage, info.usage,
                  kConfigUsagePage, kConfigUsage);
  }
  if (info.inputReportLength != kConfigReportLength) {
    return Format("its input reports are %u bytes, not %zu", info.inputReportLength,
                  kConfigReportLength);
  }
  if (info.outputReportLength != kConfigReportLength) {
    return Format("its output reports are %u bytes, not %zu", info.outputReportLength,
                  kConfigReportLength);
  }
  if (!Contains(info.inputReportIds, kConfigReportId)) {
    return Format("it has no input report %u", kConfigReportId);
  }
  if (!Contains(info.outputReportIds, kConfigReportId)) {
    return Format("it has no output report %u", kConfigReportId);
  }
  return std::nullopt;
}

bool DeviceLink::IsConfigInterface(const HidDeviceHandle& device) const {
  return IsDevicePresent(device) && !ConfigInterfaceMismatch(device->Info(), ids_);
}

void DeviceLink::EnumerateDevices() {
  for (const HidDeviceHandle& device : controller_.Devices()) {
    if (Stopped() || Connected()) {
      return;
    }
    OnArrival(device);
  }
}

bool DeviceLink::ClaimConfigInterface() {
  transport_.SetDevice(nullptr);
  for (const HidDeviceHandle& device : controller_.Devices()) {
    if (IsDevicePresent(device) && !device->IsCheckedOut() && IsConfigInterface(device) &&
        controller_.CheckOut(device)) {
      transport_.SetDevice(device);
      LogDebug(Format("claimed the configuration interface %s", device->Info().path.c_str()));
      // Nothing is known of the new mouse's memory until it is read.
      memory_ = DeviceMemory{};
      dpiTableValid_ = false;
      events_->OnClaimed(device->Info());
      return true;
    }
  }
  LogDebug("no configuration interface could be claimed");
  return false;
}

// An arrival claims the mouse when it is the configured one with the
// configuration interface; what follows (reading and writing it) is the
// owner's to start.
void DeviceLink::OnArrival(const HidDeviceHandle& device) {
  if (Stopped() || Connected() || !device) {
    return;
  }
  if (device->Info().vendorId != ids_.vid || device->Info().productId != ids_.pid ||
      !IsConfigInterface(device)) {
    return;
  }
  static_cast<void>(ClaimConfigInterface());
}

void DeviceLink::OnUnplug(const HidDeviceHandle& device) {
  if (!device || device != ConfigDevice()) {
    return;
  }
  LogDebug(Format("the configuration interface %s went away", device->Info().path.c_str()));
  controller_.CheckIn(ConfigDevice());
  transport_.SetDevice(nullptr);
  dpiTableValid_ = false;
  heldStatus_.reset();
  events_->OnReleased();
}

// Reports in: the transport takes the reports of the claimed interface and
// hands their content here before it settles the pending command.

void DeviceLink::OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                               std::span<const std::uint8_t> data) {
  if (Stopped() || !IsOurDevice(device)) {
    CommandTransport::DropReport(reportId, data.size());
    return;
  }
  transport_.TakeReport(reportId, data);
}

void DeviceLink::OnReply(std::span<const std::uint8_t, kCommandSize> reply) {
  const CommandReply fields = DecodeReply(reply);
  if (fields.code == kCmdStatus) {
    const StatusReply status = DecodeStatus(reply);
    // The first status report of a connection fills the DPI table.
    if (!dpiTableValid_) {
      std::copy(status.dpiTable.begin(), status.dpiTable.end(), dpiTable_.begin());
      dpiTableValid_ = true;
      events_->OnDpiTable(dpiTable_);
    }
    if (!writing_) {
      TakeStatus(status);
    } else if (headerPending_) {
      LogDebug("a status report during the write is replaced by the header being written");
    } else {
      heldStatus_ = status;
    }
  } else if (fields.code == kCmdRead) {
    TakeReadData(fields);
  }
}

// A status report tells what the mouse runs: the two fields it reports are
// kept in the image of the mouse's header, so that they do not by themselves
// count as a difference, and the owner is told.
void DeviceLink::TakeStatus(const StatusReply& status) {
  const Bytes header(memory_.header);
  if (ReportRateOfInterval(status.interval)) {
    SetReportInterval(header, status.interval);
  }
  if (status.dpiStage < kDpiStageCount) {
    SetCurrentDpiStage(header, status.dpiStage);
  }
  events_->OnStatus(status.interval, status.dpiStage);
}

void DeviceLink::TakeReadData(const CommandReply& reply) {
  const std::uint32_t address = reply.address;
  const std::size_t count = reply.count;
  if (address >= kHeaderBlockAddress &&
      address + count <= kHeaderBlockAddress + kDeviceHeaderSize) {
    std::copy(reply.data.begin(), reply.data.end(),
              memory_.header.begin() + (address - kHeaderBlockAddress));
  } else if (address >= kButtonAreaAddress &&
             address + count <= kButtonAreaAddress + kDeviceButtonAreaSize) {
    std::copy(reply.data.begin(), reply.data.end(),
              memory_.buttons.begin() + (address - kButtonAreaAddress));
  } else {
    LogDebug(Format("read reply for %04X+%u lies outside the device memory", address,
                    static_cast<unsigned>(count)));
  }
}

// The read sequence.

bool DeviceLink::ReadDeviceMemory() {
  // A block whose reads did not all arrive holds a mix of earlier bytes and
  // the mouse's, so it no longer says what the mouse holds.
  memory_.headerKnown = ReadDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize);
  if (!memory_.headerKnown) {
    memory_.pageKnown.fill(false);
    return false;
  }
  const bool pagesRead = ReadDeviceBlock(kButtonAreaAddress, kDeviceButtonAreaSize);
  memory_.pageKnown.fill(pagesRead);
  return pagesRead;
}

// The write sequence.

WriteOutcome DeviceLink::FailedAt(WriteStage stage, int button) const {
  WriteOutcome outcome;
  outcome.failure = transport_.LastFailureKind();
  if (outcome.failure == CommandFailure::None) {
    outcome.failure = CommandFailure::NoAnswer;
  }
  outcome.stage = stage;
  outcome.button = button;
  outcome.detail = LastFailure();
  return outcome;
}

bool DeviceLink::HeaderNeedsWrite(const ProfileRecord& record, bool force) const {
  const ConstBytes header = ProfileHeader(record);
  return force || !memory_.headerKnown ||
         !std::equal(header.begin(), header.end(), memory_.header.begin());
}

WriteOutcome DeviceLink::WriteHeaderBlock(const ProfileRecord& record, bool force) {
  if (!HeaderNeedsWrite(record, force)) {
    return {};
  }
  const ConstBytes header = ProfileHeader(record);
  const bool written =
      WriteDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize, header.data(), true);
  // From here on a status report tells what the mouse runs with this header.
  headerPending_ = false;
  if (!written) {
    memory_.headerKnown = false;
    return FailedAt(WriteStage::Header);
  }
  std::copy(header.begin(), header.end(), memory_.header.begin());
  memory_.headerKnown = true;
  return {};
}

WriteOutcome DeviceLink::WritePages(const ProfileRecord& record, bool force) {
  for (int b = 0; b < kButtonCount; ++b) {
    const ConstBytes page = ProfilePage(record, b);
    const Bytes image = DevicePage(memory_.buttons, b);
    bool& known = memory_.pageKnown[static_cast<std::size_t>(b)];
    if (!force && known && std::equal(page.begin(), page.end(), image.begin())) {
      continue;
    }
    // A program that is ending lets the block on its way finish and starts
    // no other: every page the mouse holds is whole, with its checksum.
    if (waiter_.Finishing()) {
      transport_.SetLastFailure(CommandFailure::Stopped,
                                Format("page %d not written: the program is ending", b + 1));
      return FailedAt(WriteStage::Page, b);
    }
    const auto address = static_cast<std::uint16_t>(kButtonAreaAddress + kButtonPageSize * b);
    if (!SendCommand(kCmdErasePage, address, kButtonPageSize, nullptr) ||
        !WriteDeviceBlock(address, kButtonPageSize, page.data(), false)) {
      known = false;
      return FailedAt(WriteStage::Page, b);
    }
    std::copy(page.begin(), page.end(), image.begin());
    known = true;
  }
  return {};
}

// Only blocks whose commands all went through are recorded as the mouse's
// content; a block that failed part-way is sent again by the next write. The
// end of the write is sent whatever happened in between, and the failure
// reported is the first one.
WriteOutcome DeviceLink::WriteBlocks(const ProfileRecord& record, bool force) {
  if (!SendCommand(kCmdBeginWrite, 0, 0, nullptr)) {
    LogDebug("the mouse did not accept the start of a write");
    return FailedAt(WriteStage::Begin);
  }
  WriteOutcome outcome = WriteHeaderBlock(record, force);
  if (outcome.MouseWritten()) {
    outcome = WritePages(record, force);
  }
  if (!outcome.MouseWritten()) {
    LogDebug("the write stopped early; the blocks not written stay marked for the next write");
  }
  if (!SendCommand(kCmdEndWrite, 0, 0, nullptr)) {
    LogDebug("the end of the write sequence was not acknowledged");
    if (outcome.MouseWritten()) {
      outcome = FailedAt(WriteStage::End);
    }
  }
  if (!outcome.MouseWritten()) {
    transport_.SetLastFailure(outcome.failure, outcome.detail);
  }
  return outcome;
}

WriteOutcome DeviceLink::WriteProfile(const ProfileRecord& record, bool force) {
  headerPending_ = HeaderNeedsWrite(record, force);
  writing_ = true;
  WriteOutcome outcome = WriteBlocks(record, force);
  writing_ = false;
  headerPending_ = false;
  if (heldStatus_) {
    // Sent after the header was written, or when none was due: the mouse
    // runs what it says, as with any status report.
    const StatusReply status = *heldStatus_;
    heldStatus_.reset();
    if (Connected()) {
      TakeStatus(status);
    }
  }
  return outcome;
}

std::string FirmwareVersionText(std::uint16_t version) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (version >= 0x1000) {
    text += kDigits[(version >> 12) & 0xF];
  }
  text += kDigits[(version >> 8) & 0xF];
  text += '.';
  text += kDigits[(version >> 4) & 0xF];
  text += kDigits[version & 0xF];
  return text;
}

}  // namespace vermio
