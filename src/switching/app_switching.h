// Switching profiles by application: while a linked application has windows
// open, the mouse runs that application's profile; when the last of them has
// gone, it returns to the profile the user confirmed (BaseProfile).
//
// The desktop watcher (ShellHook) reports windows created and destroyed to
// OnDesktopWindowEvent, which counts the windows of each linked application
// in LaunchCounters and posts a switch request to the main window. The switch
// itself runs later from the event loop, in HandleSwitchProfile, as a full
// write to the mouse.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "device/device_link.h"
#include "device/write_outcome.h"
#include "model/profile_record.h"
#include "platform/shell/shell_hook.h"

namespace vermio {

// A request to run another profile on the mouse.
struct SwitchRequest {
  std::int64_t profile = 0;  // profile index 0..4
  std::uint64_t token = 0;   // the sender's token, which the receiver checks
};

// Hands a request to the main window, to be handled after the current event.
using PostSwitchRequest = std::function<void(const SwitchRequest&)>;

// What the shell-message handler needs besides the model.
struct AppSwitchingContext {
  // The application's own window, as the watcher would report it: events
  // about it are ignored.
  ShellWindowHandle ownWindow = 0;
  // Signs each request; the main window acts only on its own token.
  std::uint64_t senderToken = 0;
  PostSwitchRequest post;
};

// The first profile whose LaunchPaths entry equals exePath, comparing each
// UTF-16 unit upper-cased; -1 when none does. An empty entry never matches.
int FindLaunchProfile(const ModelState& state, std::u16string_view exePath);

// Counts a window of a linked application created (message 1) or destroyed
// (message 2) and posts the switch it calls for: to the application's profile
// on every creation, to BaseProfile when a destruction leaves no linked
// window counted. exePath is the owning executable in UTF-8; paths shorter
// than two characters (not found out) are ignored.
void OnDesktopWindowEvent(ModelState& state, const AppSwitchingContext& context, int message,
                          ShellWindowHandle window, std::string_view exePath);

// The reaction to a switch request: for a request signed with senderToken and
// naming a profile 0..4, makes that profile the edited one, lets the window
// refresh its pages (refreshPages may be empty), and writes it to the mouse as
// the active profile. BaseProfile stays. The write's outcome, or nothing when
// the request was not acted on.
[[nodiscard]] std::optional<WriteOutcome> HandleSwitchProfile(
    ModelState& state, DeviceLink& link, std::uint64_t senderToken, const SwitchRequest& message,
    const std::function<void()>& refreshPages);

// A poster that queues handler(message) to run from receiver's event loop
// after the current event, in the order posted; nothing runs once receiver is
// gone.
PostSwitchRequest QueuedSwitchPoster(QObject* receiver,
                                     std::function<void(const SwitchRequest&)> handler);

}  // namespace vermio
