/*
 * Builds the session a command uses when it works without the running program. A controller, real
 * or simulated, is opened first and handed to the session, which reports replaced files to the
 * ToolNotices of the context. StartAndSettle and Await then let the calling thread wait, turning
 * the session's callbacks into plain return values. NoMouse and RequestFailed turn failures into a
 * message and an exit status.
 */
#include "cli/own_session.h"

#include <cstdio>
#include <cstdlib>

#include "base/log.h"
#include "platform/hid/linux_hidraw_controller.h"
#include "sim/sim_mouse.h"

namespace vermio {

void ToolNotices::OnFilesReplaced(const std::vector<ReplacedFile>& files) {
  for (const ReplacedFile& file : files) {
    std::fprintf(stderr, "vermio-mousectl: %s\n", ReplacedFileMessage(file).Text().c_str());
    // A rejected file with an empty keptAs is told but does not fail the command. One that was
    // kept under another name without defaults written in its place does, and so does an unwritten
    // file that had no rejection.
    if (!file.defaultsWritten &&
        (file.check.rejection == FileRejection::None || !file.keptAs.empty())) {
      unwritten_ = true;
    }
  }
}

std::unique_ptr<HidController> OpenController(const Context& context) {
  const Options& options = context.options;
  // Decided first, so a simulated run does not get as far as the environment variables or the real
  // devices.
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
  hid.watchNodes = false;
  // sysfs and the device nodes where the system mounts them elsewhere (and a
  // tree of a test's); udev's database does not describe such a tree.
  if (const char* sysfs = std::getenv("VERMIO_SYSFS_ROOT"); sysfs != nullptr && *sysfs != '\0') {
    hid.sysfsRoot = sysfs;
    hid.udevControl.clear();
  }
  // Set but empty counts as not set, as for the variable above.
  if (const char* dev = std::getenv("VERMIO_DEV_ROOT"); dev != nullptr && *dev != '\0') {
    hid.devRoot = dev;
  }
  std::unique_ptr<HidController> controller = MakeLinuxHidController(std::move(hid));
  controller->Rescan();
  controller->DispatchEvents();
  return controller;
}

namespace {

std::unique_ptr<MouseSession> OpenSession(const Context& context,
                                          std::unique_ptr<HidController> controller,
                                          bool synchronise) {
  SessionSetup setup;
  setup.configFolder = context.folders.ConfigFolder();
  setup.settingsFile = context.folders.SettingsFile();
  setup.settings = context.settings;
  setup.controller = std::move(controller);
  setup.synchroniseOnArrival = synchronise;
  // A command that only reads, or fails, changes no file: a damaged one
  // goes aside only when a change is saved over it.
  setup.damagedFiles = DamagedFiles::Leave;
  auto session = std::make_unique<MouseSession>(std::move(setup));
  // Added before LoadProfiles, or files reported during loading would go untold.
  if (context.notices) {
    session->AddListener(context.notices.get());
  }
  session->LoadProfiles();
  return session;
}

}  // namespace

std::unique_ptr<MouseSession> OpenOwnSession(const Context& context, bool synchronise) {
  std::unique_ptr<HidController> controller = OpenController(context);
  // Must stop here: OpenSession would take a null controller for a session of the files alone, as
  // OpenFileSession asks for.
  if (!controller) {
    return nullptr;
  }
  return OpenSession(context, std::move(controller), synchronise);
}

std::unique_ptr<MouseSession> OpenFileSession(const Context& context) {
  return OpenSession(context, nullptr, false);
}

void StartAndSettle(MouseSession& session) {
  session.Start();
  // Running out of time is only logged, so a caller has to find out for itself whether a mouse is
  // there.
  if (!session.WaitIdle()) {
    LogDebug("the mouse did not settle in time");
  }
}

RequestOutcome Await(MouseSession& session,
                     const std::function<void(const MouseSession::Done&)>& start) {
  std::optional<RequestOutcome> answer;
  start([&answer](const RequestOutcome& outcome) { answer = outcome; });
  // An answer given while start is still running is already stored when the wait begins. Running
  // out of time becomes Kind::Failed, which RequestFailed turns into exit status 1.
  if (!session.WaitUntil([&answer] { return answer.has_value(); })) {
    return {RequestOutcome::Kind::Failed, "no answer came in time", std::nullopt};
  }
  return *answer;
}

int NoMouse(const Context& context) {
  return Complain(kExitFailure,
                  Format("no mouse configuration interface %04X:%04X was found or it could not "
                         "be opened",
                         context.settings.vid, context.settings.pid));
}

int RequestFailed(const RequestOutcome& outcome) {
  return Complain(outcome.kind == RequestOutcome::Kind::InvalidValue ? kExitUsage : kExitFailure,
                  outcome.message);
}

}  // namespace vermio
