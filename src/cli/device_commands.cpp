// The commands that talk to the mouse: list, status, read and apply.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/mousectl.h"
#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "model/button_label.h"
#include "model/captions.h"
#include "base/file_io.h"
#include "base/log.h"
#include "model/profile_files.h"
#include "sim/sim_mouse.h"

namespace vermio {

namespace {

// The controller, model and link of one run of the tool. The tool has no
// window, tray or desktop settings, so the host and pointer settings do
// nothing.
struct DeviceSession {
  std::unique_ptr<HidController> controller;
  ModelState state;
  std::unique_ptr<PointerSettings> pointer = MakeNullPointerSettings();
  DeviceLinkHost host;
  std::unique_ptr<PollWaiter> waiter;
  std::unique_ptr<DeviceLink> link;

  ~DeviceSession() {
    link.reset();  // checks the interface in before the controller goes
  }
};

// Opens the controller and loads the profiles as the program does at start.
// Prints why and returns nothing when it cannot.
std::unique_ptr<DeviceSession> OpenSession(const Context& context) {
  auto session = std::make_unique<DeviceSession>();
  const Options& options = context.options;
  if (options.sim.simulate) {
    std::string error;
    std::optional<SimOptions> sim =
        MakeSimOptions(options.sim, context.settings.vid, context.settings.pid, error);
    if (!sim) {
      std::fprintf(stderr, "vermio-mousectl: %s\n", error.c_str());
      return nullptr;
    }
    session->controller = std::make_unique<SimMouse>(std::move(*sim));
  } else {
    LinuxHidOptions hid;
    hid.watchUdev = false;
    session->controller = MakeLinuxHidController(std::move(hid));
    session->controller->Rescan();
    session->controller->DispatchEvents();
  }
  ModelState& state = session->state;
  state.ActiveProfile = state.BaseProfile = state.EditedProfile = context.settings.currentProfile;
  LoadProfiles(state, context.folders.ConfigFolder(), -1);
  session->waiter = std::make_unique<PollWaiter>(*session->controller);
  session->link = std::make_unique<DeviceLink>(
      *session->controller, state, *session->waiter, *session->pointer, session->host,
      DeviceLinkConfig{context.settings.vid, context.settings.pid, context.folders.ConfigFolder(),
                       context.folders.SettingsFile()});
  session->link->SetStartedOk(true);
  return session;
}

int NoMouse(const Context& context) {
  std::fprintf(stderr,
               "vermio-mousectl: no mouse configuration interface %04X:%04X was found or it "
               "could not be opened\n",
               context.settings.vid, context.settings.pid);
  return kExitFailure;
}

int Failed(const DeviceLink& link, const char* what) {
  std::fprintf(stderr, "vermio-mousectl: %s failed: %s\n", what, link.LastFailure().c_str());
  return kExitFailure;
}

int ReportRateHz(std::uint8_t interval) {
  return interval == 1 || interval == 2 || interval == 4 || interval == 8 ? 1000 / interval : 0;
}

void PrintStatus(const ModelState& state, std::span<const std::uint8_t> header) {
  const std::uint8_t interval = header[kHeaderPollInterval];
  std::printf("Report rate: %d Hz (interval %u ms)\n", ReportRateHz(interval), interval);
  std::printf("DPI stage: %u\n", header[kHeaderDpiStage] + 1u);
  std::printf("DPI table:");
  for (const int dpi : state.DpiTable) {
    std::printf(" %d", dpi);
  }
  std::printf("\n");
}

// A label for a row as the mouse holds it: the slot head stays on the
// computer, so a macro shows as the macro function rather than by name.
std::string RowLabel(std::span<const std::uint8_t> row) {
  SlotRecord slot{};
  std::copy(row.begin(), row.end(), SlotRow(Bytes(slot)).begin());
  std::string label = ButtonLabel(slot);
  return label.empty() ? CaptionText(row[kRowCaptionIndexOffset]) : label;
}

void PrintMemorySummary(const ModelState& state) {
  const std::span<const std::uint8_t> header = state.DeviceHeaderImage;
  PrintStatus(state, header);
  std::printf("Light: %s, effect %u, speed %u, colour %02X %02X %02X\n",
              header[kHeaderLightSwitch] != 0 ? "on" : "off", header[kHeaderLightEffect],
              header[kHeaderBreathSpeed], header[kHeaderLightRed], header[kHeaderLightGreen],
              header[kHeaderLightBlue]);
  std::printf("Sensitivity: X %u, Y %u\n", header[kHeaderSensitivityX],
              header[kHeaderSensitivityY]);
  for (int k = 0; k < kDpiStageCount; ++k) {
    const std::size_t at = kHeaderDpiStages + kDpiStageSize * static_cast<std::size_t>(k);
    const unsigned index =
        header[at + kStageDpiCode] == 0xF7 ? 8u : (header[at + kStageDpiCode] & 7u);
    std::printf("  Stage %d: %s, %d DPI, colour %02X %02X %02X\n", k + 1,
                header[at + kStageEnabled] != 0 ? "on" : "off", state.DpiTable[index],
                header[at + kStageRed], header[at + kStageGreen], header[at + kStageBlue]);
  }
  for (int b = 0; b < kButtonCount; ++b) {
    const auto page = std::span<const std::uint8_t>(state.DeviceButtonImage)
                          .subspan(kButtonPageSize * static_cast<std::size_t>(b), kFunctionRowSize);
    std::printf("  Button %d: %s\n", b + 1, RowLabel(page).c_str());
  }
}

}  // namespace

int CommandList(const Context& context) {
  const auto session = OpenSession(context);
  if (!session) {
    return kExitUsage;
  }
  int found = 0;
  for (const HidDeviceHandle& device : session->controller->Devices()) {
    if (!session->link->IsConfigInterface(device)) {
      continue;
    }
    const HidDeviceInfo& info = device->Info();
    std::printf("%s %04X:%04X firmware %s\n", info.path.c_str(), info.vendorId, info.productId,
                FirmwareVersionText(info.version).c_str());
    ++found;
  }
  if (found == 0) {
    std::printf("No mouse configuration interface %04X:%04X found.\n", context.settings.vid,
                context.settings.pid);
  }
  return kExitOk;
}

int CommandStatus(const Context& context) {
  const auto session = OpenSession(context);
  if (!session) {
    return kExitUsage;
  }
  if (!session->link->ClaimConfigInterface()) {
    return NoMouse(context);
  }
  if (!session->link->SendCommand(kCmdStatus, 0, 0, nullptr)) {
    return Failed(*session->link, "the status request");
  }
  const ModelState& state = session->state;
  PrintStatus(state, ProfileHeader(state.Profiles[static_cast<std::size_t>(state.ActiveProfile)]));
  return kExitOk;
}

int CommandRead(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  std::string rawFile;
  if (!args.empty()) {
    if (args.size() != 2 || args[0] != "--raw") {
      std::fputs("vermio-mousectl: usage: read [--raw FILE]\n", stderr);
      return kExitUsage;
    }
    rawFile = args[1];
  }
  const auto session = OpenSession(context);
  if (!session) {
    return kExitUsage;
  }
  if (!session->link->ClaimConfigInterface()) {
    return NoMouse(context);
  }
  if (!session->link->ReadDeviceConfig()) {
    return Failed(*session->link, "reading the mouse");
  }
  PrintMemorySummary(session->state);
  if (!rawFile.empty()) {
    std::vector<std::uint8_t> image(session->state.DeviceHeaderImage.begin(),
                                    session->state.DeviceHeaderImage.end());
    image.insert(image.end(), session->state.DeviceButtonImage.begin(),
                 session->state.DeviceButtonImage.end());
    if (!WriteFileAtomic(rawFile, image)) {
      std::fprintf(stderr, "vermio-mousectl: cannot write %s\n", rawFile.c_str());
      return kExitFailure;
    }
  }
  return kExitOk;
}

int CommandApply(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  const bool force = args.size() == 2 && args[1] == "--force";
  if (args.empty() || args[0].size() != 1 || args[0][0] < '1' || args[0][0] > '5' ||
      (args.size() == 2 && !force)) {
    std::fputs("vermio-mousectl: usage: apply N [--force] with N from 1 to 5\n", stderr);
    return kExitUsage;
  }
  const int profile = args[0][0] - '1';
  const auto session = OpenSession(context);
  if (!session) {
    return kExitUsage;
  }
  DeviceLink& link = *session->link;
  // The connection sequence exactly as when the mouse is plugged in.
  link.EnumerateDevices();
  if (!link.Connected()) {
    return link.LastFailure().empty() ? NoMouse(context) : Failed(link, "connecting");
  }
  if (!link.LastFailure().empty()) {
    return Failed(link, "synchronising the mouse on connection");
  }
  session->state.EditedProfile = session->state.BaseProfile = profile;
  if (!link.ApplyToMouse(true, force)) {
    return Failed(link, "writing the profile");
  }
  std::printf(
      "Profile %d (%s) written to the mouse.\n", profile + 1,
      Utf16ToUtf8(ProfileName(session->state.Profiles[static_cast<std::size_t>(profile)])).c_str());
  return kExitOk;
}

}  // namespace vermio
