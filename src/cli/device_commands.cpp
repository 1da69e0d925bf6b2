// The commands that talk to the mouse: list, status, read and apply.
#include <cstdio>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/log.h"
#include "cli/mousectl.h"
#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "device/write_outcome.h"
#include "model/button_label.h"
#include "model/captions.h"
#include "model/device_header.h"
#include "model/profile_store.h"
#include "platform/pointer/pointer_settings.h"
#include "sim/sim_mouse.h"

namespace vermio {

namespace {

// The controller, model and link of one run of the tool. The tool has no
// window, tray or desktop settings, so the host and pointer settings do
// nothing; the profiles live in the same files as the window's.
struct DeviceSession {
  std::unique_ptr<HidController> controller;
  ModelState state;
  std::unique_ptr<PointerSettings> pointer = MakeNullPointerSettings();
  DeviceLinkHost host;
  std::unique_ptr<ProfileFileStore> store;
  std::unique_ptr<PollWaiter> waiter;
  std::unique_ptr<DeviceLink> link;

  ~DeviceSession() {
    link.reset();  // checks the interface in before the controller goes
  }
};

// The real HID devices, or the simulated mouse the options describe; nothing
// (after saying why) when the simulation options do not make sense.
std::unique_ptr<HidController> OpenController(const Context& context) {
  const Options& options = context.options;
  if (options.sim.simulate) {
    std::string error;
    std::optional<SimOptions> sim =
        MakeSimOptions(options.sim, context.settings.vid, context.settings.pid, error);
    if (!sim) {
      std::fprintf(stderr, "vermio-mousectl: %s\n", error.c_str());
      return nullptr;
    }
    return std::make_unique<SimMouse>(std::move(*sim));
  }
  LinuxHidOptions hid;
  hid.watchUdev = false;
  std::unique_ptr<HidController> controller = MakeLinuxHidController(std::move(hid));
  controller->Rescan();
  controller->DispatchEvents();
  return controller;
}

// Opens the controller and loads the profiles as the program does at start.
// Prints why and returns nothing when it cannot.
std::unique_ptr<DeviceSession> OpenSession(const Context& context) {
  auto session = std::make_unique<DeviceSession>();
  session->controller = OpenController(context);
  if (!session->controller) {
    return nullptr;
  }
  ModelState& state = session->state;
  state.ActiveProfile = state.BaseProfile = state.EditedProfile = context.settings.currentProfile;
  session->store = std::make_unique<ProfileFileStore>(context.folders.ConfigFolder(),
                                                      context.folders.SettingsFile());
  session->store->LoadProfiles(state, -1);
  session->waiter = std::make_unique<PollWaiter>(*session->controller);
  session->link = std::make_unique<DeviceLink>(
      *session->controller, state, *session->waiter, *session->pointer, session->host,
      *session->store, MouseIds{context.settings.vid, context.settings.pid});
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

// A write that did not reach the mouse or the profile files: the plain
// message, then the failed command.
int WriteFailed(const WriteOutcome& outcome, const char* what) {
  std::fprintf(stderr, "vermio-mousectl: %s failed: %s\n", what,
               WriteOutcomeMessage(outcome).Text().c_str());
  if (!outcome.detail.empty()) {
    std::fprintf(stderr, "vermio-mousectl: %s\n", outcome.detail.c_str());
  }
  return kExitFailure;
}

void PrintStatus(const ModelState& state, ConstBytes header) {
  const std::uint8_t interval = ReportInterval(header);
  std::printf("Report rate: %d Hz (interval %u ms)\n", ReportRateOfInterval(interval).value_or(0),
              interval);
  std::printf("DPI stage: %d\n", CurrentDpiStage(header) + 1);
  std::printf("DPI table:");
  for (const int dpi : state.DpiTable) {
    std::printf(" %d", dpi);
  }
  std::printf("\n");
}

// A label for a row as the mouse holds it: the slot head stays on the
// computer, so a macro shows as the macro function rather than by name.
std::string RowLabel(ConstBytes row) {
  SlotRecord slot{};
  std::copy(row.begin(), row.end(), SlotRow(Bytes(slot)).begin());
  std::string label = ButtonLabel(slot);
  return label.empty() ? CaptionText(RowCaptionIndex(row)) : label;
}

void PrintMemorySummary(const ModelState& state) {
  const ConstBytes header = state.DeviceHeaderImage;
  PrintStatus(state, header);
  const DeviceColour light = LightColourBytes(header);
  std::printf("Light: %s, effect %u, speed %u, colour %02X %02X %02X\n",
              LightOn(header) ? "on" : "off", LightEffect(header), LightSpeed(header), light[0],
              light[1], light[2]);
  std::printf("Sensitivity: X %u, Y %u\n", SensitivityX(header), SensitivityY(header));
  for (int k = 0; k < kDpiStageCount; ++k) {
    const DpiStage stage = ReadDpiStage(header, k);
    const int dpi = state.DpiTable[static_cast<std::size_t>(PositionOfDpiCode(stage.code))];
    std::printf("  Stage %d: %s, %d DPI, colour %02X %02X %02X\n", k + 1,
                stage.enabled ? "on" : "off", dpi, stage.colour[0], stage.colour[1],
                stage.colour[2]);
  }
  for (int b = 0; b < kButtonCount; ++b) {
    const ConstBytes row = PageRow(DevicePage(state.DeviceButtonImage, b), 0);
    std::printf("  Button %d: %s\n", b + 1, RowLabel(row).c_str());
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
  PrintStatus(state, ProfileHeader(state.Profiles[static_cast<std::size_t>(
                         ProfileIndexOrFirst(state.ActiveProfile, "active profile"))]));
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
  if (!link.ArrivalOutcome().Succeeded()) {
    return WriteFailed(link.ArrivalOutcome(), "synchronising the mouse on connection");
  }
  session->state.EditedProfile = session->state.BaseProfile = profile;
  if (const WriteOutcome outcome = link.ApplyToMouse(true, force); !outcome.Succeeded()) {
    return WriteFailed(outcome, "writing the profile");
  }
  std::printf(
      "Profile %d (%s) written to the mouse.\n", profile + 1,
      Utf16ToUtf8(ProfileName(session->state.Profiles[static_cast<std::size_t>(profile)])).c_str());
  return kExitOk;
}

}  // namespace vermio
