#include "device/device_link.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "model/profile_files.h"
#include "model/settings.h"

namespace vermio {

namespace {

bool Contains(const std::vector<std::uint8_t>& ids, std::uint8_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

DeviceLink::DeviceLink(HidController& controller, ModelState& state, Waiter& waiter,
                       PointerSettings& pointer, DeviceLinkHost& host, DeviceLinkConfig config)
    : controller_(controller),
      state_(state),
      waiter_(waiter),
      pointer_(pointer),
      host_(host),
      config_(std::move(config)) {
  controller_.SetListener(this);
}

DeviceLink::~DeviceLink() {
  controller_.SetListener(nullptr);
  if (configDevice_ && configDevice_->IsCheckedOut()) {
    controller_.CheckIn(configDevice_);
  }
}

bool DeviceLink::IsDevicePresent(const HidDeviceHandle& device) {
  return device && device->IsPluggedIn();
}

bool DeviceLink::IsDeviceReady(const HidDeviceHandle& device) {
  return IsDevicePresent(device) && device->IsCheckedOut();
}

bool DeviceLink::IsOurDevice(const HidDeviceHandle& device) const {
  return device && device == configDevice_ && IsDeviceReady(configDevice_);
}

bool DeviceLink::HasReportId(const HidDeviceHandle& device, std::uint8_t reportId) {
  return device && Contains(device->Info().inputReportIds, reportId) &&
         Contains(device->Info().outputReportIds, reportId);
}

bool DeviceLink::IsConfigInterface(const HidDeviceHandle& device) const {
  if (!IsDevicePresent(device)) {
    return false;
  }
  const HidDeviceInfo& info = device->Info();
  return info.vendorId == config_.vid && info.productId == config_.pid &&
         info.usagePage == kConfigUsagePage && info.usage == kConfigUsage &&
         info.inputReportLength == kConfigReportLength &&
         info.outputReportLength == kConfigReportLength && HasReportId(device, kConfigReportId);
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
  configDevice_.reset();
  for (const HidDeviceHandle& device : controller_.Devices()) {
    if (IsDevicePresent(device) && !device->IsCheckedOut() && IsConfigInterface(device) &&
        controller_.CheckOut(device)) {
      configDevice_ = device;
      LogDebug(Format("claimed the configuration interface %s", device->Info().path.c_str()));
      ClearLaunchState(state_);
      state_.ActiveProfile = state_.BaseProfile;
      return true;
    }
  }
  LogDebug("no configuration interface could be claimed");
  return false;
}

void DeviceLink::OnDeviceArrived(const HidDeviceHandle& device) {
  if (Stopped() || Connected() || !device) {
    return;
  }
  if (device->Info().vendorId != config_.vid || device->Info().productId != config_.pid ||
      !IsConfigInterface(device)) {
    return;
  }
  if (!ClaimConfigInterface()) {
    return;
  }
  waiter_.WaitUntil([] { return false; }, Waiter::Clock::now() + waiter_.ArrivalPause());

  if (ReadDeviceConfig()) {
    ApplyDesktopPointerSettings(state_.ActiveProfile);
    if (!DeviceMatchesProfile()) {
      ApplyToMouse(false, false);
    }
  } else {
    LogDebug("reading the mouse's configuration failed; nothing is written on this connection");
  }
  if (!Connected()) {
    return;  // unplugged while the sequences ran
  }
  host_.Connected(configDevice_->Info());
  host_.SetShellHookActive(true);
}

void DeviceLink::OnDeviceUnplugged(const HidDeviceHandle& device) {
  if (Stopped() || !device || device != configDevice_) {
    return;
  }
  LogDebug(Format("the configuration interface %s went away", device->Info().path.c_str()));
  host_.SetShellHookActive(false);
  controller_.CheckIn(configDevice_);
  configDevice_.reset();
  state_.DpiTableValid = false;
  host_.Disconnected();
}

void DeviceLink::OnDeviceReport(const HidDeviceHandle& device, std::uint8_t reportId,
                                std::span<const std::uint8_t> data) {
  if (Stopped() || !IsOurDevice(device) || reportId != kConfigReportId ||
      data.size() != kCommandSize) {
    if (LogEnabled()) {
      LogTrace(Format("dropped report id %u, %zu bytes", reportId, data.size()));
    }
    return;
  }
  if (LogEnabled()) {
    LogTrace(Format("report in: %s", HexBytes(data).c_str()));
  }
  std::copy(data.begin(), data.end(), inputReport_.begin());
  HandleDeviceReport();
}

void DeviceLink::HandleDeviceReport() {
  const std::span<const std::uint8_t> r = inputReport_;
  const std::uint32_t address = ReadU16(r, kCmdAddressOffset);
  const std::uint32_t count = std::min<std::uint32_t>(r[kCmdLengthOffset], kMaxCommandData);
  const std::uint8_t code = r[kCmdCodeOffset];

  if (code == kCmdStatus) {
    if (!state_.DpiTableValid) {
      for (std::size_t k = 0; k < state_.DpiTable.size(); ++k) {
        state_.DpiTable[k] = ReadU16(r, kStatusDpiTable + 2 * k);
      }
      state_.DpiTableValid = true;
      host_.DpiTableFilled();
    }
    const int active = ProfileIndexOrFirst(state_.ActiveProfile, "active profile");
    Bytes header = ProfileHeader(state_.Profiles[static_cast<std::size_t>(active)]);
    const std::uint8_t interval = r[kStatusInterval];
    if (interval == 1 || interval == 2 || interval == 4 || interval == 8) {
      header[kHeaderPollInterval] = interval;
    }
    if (r[kStatusDpiStage] < kDpiStageCount) {
      header[kHeaderDpiStage] = r[kStatusDpiStage];
    }
    if (header[kHeaderDpiStage] < kDpiStageCount) {
      const std::size_t enabled =
          kHeaderDpiStages + kDpiStageSize * header[kHeaderDpiStage] + kStageEnabled;
      if (header[enabled] == 0) {
        header[enabled] = 1;
      }
    }
    state_.DeviceHeaderImage[kHeaderPollInterval] = header[kHeaderPollInterval];
    state_.DeviceHeaderImage[kHeaderDpiStage] = header[kHeaderDpiStage];
    if (state_.EditedProfile == state_.ActiveProfile) {
      host_.StatusRefreshed();
    }
  } else if (code == kCmdRead) {
    const auto data = r.subspan(kCmdDataOffset, count);
    if (address >= kHeaderBlockAddress &&
        address + count <= kHeaderBlockAddress + kDeviceHeaderSize) {
      std::copy(data.begin(), data.end(),
                state_.DeviceHeaderImage.begin() + (address - kHeaderBlockAddress));
    } else if (address >= kButtonAreaAddress &&
               address + count <= kButtonAreaAddress + kDeviceButtonAreaSize) {
      std::copy(data.begin(), data.end(),
                state_.DeviceButtonImage.begin() + (address - kButtonAreaAddress));
    } else {
      LogDebug(Format("read reply for %04X+%u lies outside the device memory", address, count));
    }
  }
  // The acknowledgement goes by the command code alone, after the content is
  // stored, so that a waiting read returns with its data in place.
  if (code == commandBuffer_[kCmdCodeOffset]) {
    ackPending_ = false;
  }
}

bool DeviceLink::SendCommand(std::uint8_t code, std::uint16_t address, std::uint32_t length,
                             const std::uint8_t* data) {
  if (!Connected()) {
    lastFailure_ = Format("command %u %04X %u: no mouse is connected", code, address,
                          std::min<std::uint32_t>(length, kMaxCommandData));
    return false;
  }
  commandBuffer_.fill(0);
  length = std::min<std::uint32_t>(length, kMaxCommandData);
  commandBuffer_[kCmdCodeOffset] = code;
  WriteU16(commandBuffer_, kCmdAddressOffset, address);
  commandBuffer_[kCmdLengthOffset] = static_cast<std::uint8_t>(length);
  if (data != nullptr) {
    std::copy(data, data + length, commandBuffer_.begin() + kCmdDataOffset);
  }
  std::array<std::uint8_t, kConfigReportLength> report{};
  report[0] = kConfigReportId;
  std::copy(commandBuffer_.begin(), commandBuffer_.end(), report.begin() + 1);

  ackTimerEnabled_ = true;
  ackDeadline_ = Waiter::Clock::now() + waiter_.AckTimeout();
  ackPending_ = true;

  const std::size_t declared = configDevice_->Info().outputReportLength;
  const auto out = std::span<const std::uint8_t>(report).first(std::min(declared, report.size()));
  if (LogEnabled()) {
    LogTrace(Format("command out: %s", HexBytes(out).c_str()));
  }
  const auto written = controller_.WriteOutputReport(configDevice_, out);
  const auto name = [&] { return Format("command %u %04X %u", code, address, length); };
  if (!written) {
    lastFailure_ = name() + ": the report could not be written";
    LogDebug(lastFailure_);
    return false;
  }
  if (*written != declared) {
    lastFailure_ = name() + Format(": only %zu of %zu bytes were written", *written, declared);
    LogDebug(lastFailure_);
    return false;
  }

  waiter_.WaitUntil(
      [this] {
        if (Waiter::Clock::now() >= ackDeadline_) {
          ackTimerEnabled_ = false;
        }
        return waiter_.Terminating() || !Connected() || !ackPending_ || !ackTimerEnabled_;
      },
      ackDeadline_);
  if (Waiter::Clock::now() >= ackDeadline_) {
    ackTimerEnabled_ = false;
  }
  if (ackPending_) {
    lastFailure_ = name() + (Connected() ? ": no acknowledgement" : ": the mouse went away");
    LogDebug(lastFailure_);
    return false;
  }
  return true;
}

bool DeviceLink::ReadDeviceBlock(std::uint16_t address, std::uint16_t count) {
  while (count > 0) {
    const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(count, kMaxCommandData));
    if (!SendCommand(kCmdRead, address, chunk, nullptr)) {
      return false;
    }
    address = static_cast<std::uint16_t>(address + chunk);
    count = static_cast<std::uint16_t>(count - chunk);
  }
  return true;
}

bool DeviceLink::WriteDeviceBlock(std::uint16_t address, std::uint16_t count,
                                  const std::uint8_t* data, bool header) {
  const std::uint8_t code = header ? kCmdWriteHeader : kCmdWritePage;
  while (count > 0) {
    const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(count, kMaxCommandData));
    if (!SendCommand(code, address, chunk, data)) {
      return false;
    }
    address = static_cast<std::uint16_t>(address + chunk);
    count = static_cast<std::uint16_t>(count - chunk);
    data += chunk;
  }
  return true;
}

bool DeviceLink::ReadDeviceConfig() {
  const int active = ProfileIndexOrFirst(state_.ActiveProfile, "active profile");
  LoadProfiles(state_, config_.configFolder, active);
  if (!SendCommand(kCmdStatus, 0, 0, nullptr)) {
    return false;
  }
  // A block whose reads did not all arrive holds a mix of the file's and the
  // mouse's bytes, so it no longer says what the mouse holds.
  state_.DeviceHeaderKnown = ReadDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize);
  if (!state_.DeviceHeaderKnown) {
    return false;
  }
  const bool pagesRead = ReadDeviceBlock(kButtonAreaAddress, kDeviceButtonAreaSize);
  state_.DevicePageKnown.fill(pagesRead);
  return pagesRead;
}

bool DeviceLink::DeviceMatchesProfile() {
  ProfileRecord& active = state_.Profiles[static_cast<std::size_t>(
      ProfileIndexOrFirst(state_.ActiveProfile, "active profile"))];
  Bytes header = ProfileHeader(active);
  WriteU16(header, kHeaderChecksum, BlockSum(header.first(kHeaderChecksum)));
  const bool allKnown = state_.DeviceHeaderKnown &&
                        std::all_of(state_.DevicePageKnown.begin(), state_.DevicePageKnown.end(),
                                    [](bool known) { return known; });
  const ConstBytes pages = ProfileButtonPages(active);
  return allKnown && std::equal(header.begin(), header.end(), state_.DeviceHeaderImage.begin()) &&
         std::equal(pages.begin(), pages.end(), state_.DeviceButtonImage.begin());
}

void DeviceLink::ApplyDesktopPointerSettings(int profile) {
  const ProfileRecord& record =
      state_.Profiles[static_cast<std::size_t>(ProfileIndexOrFirst(profile, "pointer profile"))];
  pointer_.Apply(ProfilePointerValues(record));
}

bool DeviceLink::WriteHeaderBlock(const ProfileRecord& p, bool force) {
  const ConstBytes header = ProfileHeader(p);
  if (!force && state_.DeviceHeaderKnown &&
      std::equal(header.begin(), header.end(), state_.DeviceHeaderImage.begin())) {
    return true;
  }
  if (!WriteDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize, header.data(), true)) {
    state_.DeviceHeaderKnown = false;
    return false;
  }
  std::copy(header.begin(), header.end(), state_.DeviceHeaderImage.begin());
  state_.DeviceHeaderKnown = true;
  return true;
}

bool DeviceLink::WritePages(const ProfileRecord& p, bool force) {
  for (int b = 0; b < kButtonCount; ++b) {
    const ConstBytes page = ProfilePage(p, b);
    const auto image =
        state_.DeviceButtonImage.begin() + static_cast<std::ptrdiff_t>(kButtonPageSize * b);
    bool& known = state_.DevicePageKnown[static_cast<std::size_t>(b)];
    if (!force && known && std::equal(page.begin(), page.end(), image)) {
      continue;
    }
    const auto address = static_cast<std::uint16_t>(kButtonAreaAddress + kButtonPageSize * b);
    if (!SendCommand(kCmdErasePage, address, kButtonPageSize, nullptr) ||
        !WriteDeviceBlock(address, kButtonPageSize, page.data(), false)) {
      known = false;
      return false;
    }
    std::copy(page.begin(), page.end(), image);
    known = true;
  }
  return true;
}

bool DeviceLink::ApplyToMouse(bool makeActive, bool force) {
  const bool hookWasActive = host_.ShellHookActive();
  host_.SetShellHookActive(false);
  host_.SetUiEnabled(false);
  if (makeActive) {
    SetActiveProfile(-1);
  }
  PrepareDeviceImages(state_);
  ApplyDesktopPointerSettings(state_.EditedProfile);
  if (!SaveProfiles(state_, config_.configFolder, -1)) {
    LogDebug("saving the profile files before writing the mouse failed");
  }
  const ProfileRecord& p = state_.Profiles[static_cast<std::size_t>(
      ProfileIndexOrFirst(state_.EditedProfile, "edited profile"))];
  bool ok = SendCommand(kCmdBeginWrite, 0, 0, nullptr);
  if (ok) {
    // Only blocks whose commands all went through are recorded as the mouse's
    // content; a block that failed part-way is sent again by the next write.
    ok = WriteHeaderBlock(p, force) && WritePages(p, force);
    if (!ok) {
      LogDebug("the write stopped early; the blocks not written stay marked for the next write");
    }
    const std::string failure = lastFailure_;
    if (!SendCommand(kCmdEndWrite, 0, 0, nullptr)) {
      LogDebug("the end of the write sequence was not acknowledged");
      ok = false;
    } else if (!ok) {
      lastFailure_ = failure;
    }
  } else {
    LogDebug("the mouse did not accept the start of a write");
  }
  host_.SetUiEnabled(true);
  if (hookWasActive) {
    host_.SetShellHookActive(true);
  }
  return ok;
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

void DeviceLink::SetActiveProfile(int index) {
  if (index < 0) {
    index = state_.EditedProfile;
  }
  if (index < 0 || index >= kProfileCount) {
    return;
  }
  state_.ActiveProfile = index;
  if (!WriteCurrentProfileSetting(config_.settingsFile, index)) {
    LogDebug("storing CurrentProfile failed");
  }
}

}  // namespace vermio
