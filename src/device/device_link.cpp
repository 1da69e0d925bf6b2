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

ProfileRecord& ProfileAt(ModelState& state, int index, std::string_view what) {
  return state.Profiles[static_cast<std::size_t>(ProfileIndexOrFirst(index, what))];
}

}  // namespace

DeviceLink::DeviceLink(HidController& controller, ModelState& state, Waiter& waiter,
                       PointerSettings& pointer, DeviceLinkHost& host, ProfileStore& store,
                       MouseIds ids)
    : controller_(controller),
      state_(state),
      waiter_(waiter),
      pointer_(pointer),
      host_(host),
      store_(store),
      ids_(ids),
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
    if (!OfferDevice(device)) {
      break;
    }
  }
}

bool DeviceLink::OfferDevice(const HidDeviceHandle& device) {
  if (Stopped()) {
    return false;
  }
  if (IsConfigInterface(device)) {
    OnDeviceArrived(device);
    if (Connected()) {
      return false;
    }
  }
  return true;
}

bool DeviceLink::ClaimConfigInterface() {
  transport_.SetDevice(nullptr);
  for (const HidDeviceHandle& device : controller_.Devices()) {
    if (IsDevicePresent(device) && !device->IsCheckedOut() && IsConfigInterface(device) &&
        controller_.CheckOut(device)) {
      transport_.SetDevice(device);
      LogDebug(Format("claimed the configuration interface %s", device->Info().path.c_str()));
      ClearLaunchState(state_);
      state_.ActiveProfile = state_.BaseProfile;
      return true;
    }
  }
  LogDebug("no configuration interface could be claimed");
  return false;
}

// Arrival: claim, settle, read, compare, write when the mouse differs, then
// tell the window.
void DeviceLink::OnDeviceArrived(const HidDeviceHandle& device) {
  if (Stopped() || Connected() || !device) {
    return;
  }
  if (device->Info().vendorId != ids_.vid || device->Info().productId != ids_.pid ||
      !IsConfigInterface(device)) {
    return;
  }
  if (!ClaimConfigInterface()) {
    return;
  }
  arrivedAt_ = Waiter::Clock::now();
  waiter_.WaitUntil([] { return false; }, Waiter::Clock::now() + waiter_.ArrivalPause());

  arrivalOutcome_ = SynchroniseOnArrival();
  if (!Connected()) {
    return;  // unplugged while the sequences ran
  }
  host_.Connected(ConfigDevice()->Info());
  host_.SetShellHookActive(true);
}

// Read, compare, and write when the mouse differs from the active profile.
WriteOutcome DeviceLink::SynchroniseOnArrival() {
  if (!ReadDeviceConfig()) {
    LogDebug("reading the mouse's configuration failed; nothing is written on this connection");
    return FailedAt(WriteStage::Read);
  }
  ApplyDesktopPointerSettings(state_.ActiveProfile);
  if (DeviceMatchesProfile()) {
    return {};
  }
  return ApplyToMouse(false, false);
}

void DeviceLink::OnDeviceUnplugged(const HidDeviceHandle& device) {
  if (Stopped() || !device || device != ConfigDevice()) {
    return;
  }
  LogDebug(Format("the configuration interface %s went away", device->Info().path.c_str()));
  host_.SetShellHookActive(false);
  controller_.CheckIn(ConfigDevice());
  transport_.SetDevice(nullptr);
  state_.DpiTableValid = false;
  host_.Disconnected();
}

// Reports in: the transport takes the reports of the claimed interface and
// hands their content here before it settles the pending command.

void DeviceLink::OnDeviceReport(const HidDeviceHandle& device, std::uint8_t reportId,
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
    TakeDpiTable(status);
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

// The first status report of a connection fills the DPI table.
void DeviceLink::TakeDpiTable(const StatusReply& status) {
  if (!state_.DpiTableValid) {
    std::copy(status.dpiTable.begin(), status.dpiTable.end(), state_.DpiTable.begin());
    state_.DpiTableValid = true;
    host_.DpiTableFilled();
  }
}

// A status report tells what the mouse runs: every one updates the active
// profile's report interval and DPI stage and the image of the mouse's
// header.
void DeviceLink::TakeStatus(const StatusReply& status) {
  const Bytes header = ProfileHeader(ProfileAt(state_, state_.ActiveProfile, "active profile"));
  TakeReportedStatus(header, status.interval, status.dpiStage);
  CopyReportedFields(header, state_.DeviceHeaderImage);
  if (state_.EditedProfile == state_.ActiveProfile) {
    host_.StatusRefreshed();
  }
}

void DeviceLink::TakeReadData(const CommandReply& reply) {
  const std::uint32_t address = reply.address;
  const std::size_t count = reply.count;
  if (address >= kHeaderBlockAddress &&
      address + count <= kHeaderBlockAddress + kDeviceHeaderSize) {
    std::copy(reply.data.begin(), reply.data.end(),
              state_.DeviceHeaderImage.begin() + (address - kHeaderBlockAddress));
  } else if (address >= kButtonAreaAddress &&
             address + count <= kButtonAreaAddress + kDeviceButtonAreaSize) {
    std::copy(reply.data.begin(), reply.data.end(),
              state_.DeviceButtonImage.begin() + (address - kButtonAreaAddress));
  } else {
    LogDebug(Format("read reply for %04X+%u lies outside the device memory", address,
                    static_cast<unsigned>(count)));
  }
}

// The read and compare sequences.

bool DeviceLink::ReadDeviceConfig() {
  store_.LoadProfiles(state_, ProfileIndexOrFirst(state_.ActiveProfile, "active profile"));
  if (!SendCommand(kCmdStatus, 0, 0, nullptr)) {
    return false;
  }
  return ReadDeviceMemory();
}

bool DeviceLink::ReadDeviceMemory() {
  // A block whose reads did not all arrive holds a mix of earlier bytes and
  // the mouse's, so it no longer says what the mouse holds.
  state_.DeviceHeaderKnown = ReadDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize);
  if (!state_.DeviceHeaderKnown) {
    return false;
  }
  const bool pagesRead = ReadDeviceBlock(kButtonAreaAddress, kDeviceButtonAreaSize);
  state_.DevicePageKnown.fill(pagesRead);
  return pagesRead;
}

bool DeviceLink::DeviceMatchesProfile() {
  ProfileRecord& active = ProfileAt(state_, state_.ActiveProfile, "active profile");
  const Bytes header = ProfileHeader(active);
  StoreHeaderChecksum(header);
  const bool allKnown = state_.DeviceHeaderKnown &&
                        std::all_of(state_.DevicePageKnown.begin(), state_.DevicePageKnown.end(),
                                    [](bool known) { return known; });
  const ConstBytes pages = ProfileButtonPages(active);
  return allKnown && std::equal(header.begin(), header.end(), state_.DeviceHeaderImage.begin()) &&
         std::equal(pages.begin(), pages.end(), state_.DeviceButtonImage.begin());
}

// The write sequence.

void DeviceLink::ApplyDesktopPointerSettings(int profile) {
  pointer_.Apply(ProfilePointerValues(ProfileAt(state_, profile, "pointer profile")));
}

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

bool DeviceLink::HeaderNeedsWrite(const ProfileRecord& p, bool force) const {
  const ConstBytes header = ProfileHeader(p);
  return force || !state_.DeviceHeaderKnown ||
         !std::equal(header.begin(), header.end(), state_.DeviceHeaderImage.begin());
}

WriteOutcome DeviceLink::WriteHeaderBlock(const ProfileRecord& p, bool force) {
  if (!HeaderNeedsWrite(p, force)) {
    return {};
  }
  const ConstBytes header = ProfileHeader(p);
  const bool written =
      WriteDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize, header.data(), true);
  // From here on a status report tells what the mouse runs with this header.
  headerPending_ = false;
  if (!written) {
    state_.DeviceHeaderKnown = false;
    return FailedAt(WriteStage::Header);
  }
  std::copy(header.begin(), header.end(), state_.DeviceHeaderImage.begin());
  state_.DeviceHeaderKnown = true;
  return {};
}

WriteOutcome DeviceLink::WritePages(const ProfileRecord& p, bool force) {
  for (int b = 0; b < kButtonCount; ++b) {
    const ConstBytes page = ProfilePage(p, b);
    const Bytes image = DevicePage(state_.DeviceButtonImage, b);
    bool& known = state_.DevicePageKnown[static_cast<std::size_t>(b)];
    if (!force && known && std::equal(page.begin(), page.end(), image.begin())) {
      continue;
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
WriteOutcome DeviceLink::WriteBlocks(const ProfileRecord& p, bool force) {
  headerPending_ = HeaderNeedsWrite(p, force);
  if (!SendCommand(kCmdBeginWrite, 0, 0, nullptr)) {
    LogDebug("the mouse did not accept the start of a write");
    return FailedAt(WriteStage::Begin);
  }
  WriteOutcome outcome = WriteHeaderBlock(p, force);
  if (outcome.MouseWritten()) {
    outcome = WritePages(p, force);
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

// The order of effects: watcher and window off; the profile made active and
// stored as such; derived bytes rebuilt; the desktop's pointer settings; all
// profile files saved; then the commands; window and watcher back on.
WriteOutcome DeviceLink::ApplyToMouse(bool makeActive, bool force) {
  const bool hookWasActive = host_.ShellHookActive();
  host_.SetShellHookActive(false);
  host_.SetUiEnabled(false);
  if (makeActive) {
    SetActiveProfile(-1);
  }
  PrepareDeviceImages(state_);
  ApplyDesktopPointerSettings(state_.EditedProfile);
  const bool saved = store_.SaveAllProfiles(state_);
  if (!saved) {
    LogDebug("saving the profile files before writing the mouse failed");
  }
  // The bytes sent are fixed here, checksums included: whatever runs while
  // the write waits for the mouse cannot change them on the way.
  const ProfileRecord sent = ProfileAt(state_, state_.EditedProfile, "edited profile");
  writing_ = true;
  WriteOutcome outcome = WriteBlocks(sent, force);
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
  outcome.profilesSaved = saved;
  host_.SetUiEnabled(true);
  if (hookWasActive) {
    host_.SetShellHookActive(true);
  }
  return outcome;
}

void DeviceLink::SetActiveProfile(int index) {
  if (index < 0) {
    index = state_.EditedProfile;
  }
  if (index < 0 || index >= kProfileCount) {
    return;
  }
  state_.ActiveProfile = index;
  if (!store_.StoreActiveProfile(index)) {
    LogDebug("storing CurrentProfile failed");
  }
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
