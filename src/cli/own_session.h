// The tool's own mouse session, for commands run while no program owns the
// files: the same session the tray program runs, with the tool's thread
// waiting for each answer (it has nothing else to do meanwhile).
#pragma once

#include <functional>
#include <memory>

#include "cli/mousectl.h"
#include "platform/hid/hid_controller.h"
#include "session/mouse_session.h"

namespace vermio {

// Tells on stderr of the files a session replaced, and remembers whether
// one could not be written, which fails the command (exit 1) even when it
// did what it was asked.
class ToolNotices final : public SessionListener {
 public:
  void OnFilesReplaced(const std::vector<ReplacedFile>& files) override;
  bool Unwritten() const { return unwritten_; }

 private:
  bool unwritten_ = false;
};

// The real HID devices (or the sysfs and /dev of VERMIO_SYSFS_ROOT and
// VERMIO_DEV_ROOT), or the simulated mouse the options describe; nothing
// (after saying why) when the simulation options do not make sense.
std::unique_ptr<HidController> OpenController(const Context& context);

// A session over the files of context with its profiles loaded, not yet
// started. synchronise: a mouse that arrives is brought in step with the
// active profile, as on plugging it in; otherwise it is only claimed.
// Nothing (after saying why) when the controller cannot be opened.
std::unique_ptr<MouseSession> OpenOwnSession(const Context& context, bool synchronise);

// A session of the files alone, with its profiles loaded: it never talks to
// the mouse.
std::unique_ptr<MouseSession> OpenFileSession(const Context& context);

// Starts the session and waits until the mouse has been looked for (and,
// when one was found, claimed and synchronised).
void StartAndSettle(MouseSession& session);

// Runs a request and waits for its answer.
RequestOutcome Await(MouseSession& session,
                     const std::function<void(const MouseSession::Done&)>& start);

// "no mouse configuration interface 3A41:5234 was found ..." on stderr, exit 1.
int NoMouse(const Context& context);

// A request that failed: its message on stderr, and the exit status that fits
// (2 for a refused value, 1 otherwise).
int RequestFailed(const RequestOutcome& outcome);

}  // namespace vermio
