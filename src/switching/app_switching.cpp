/*
 * Turns reports of created and destroyed windows into profile switch requests, and carries those
 * requests out. OnDesktopWindowEvent matches the executable against LaunchPaths, keeps
 * LaunchCounters and posts a request; a poster from QueuedSwitchPoster delays its handler until
 * the receiver's event loop runs. HandleSwitchProfile then checks the request before it changes
 * EditedProfile and writes to the mouse.
 */
#include "switching/app_switching.h"

#include <QChar>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <limits>

#include "base/bytes.h"
#include "base/log.h"

namespace vermio {

namespace {

// The module path is read into a buffer of 520 units, terminator included.
constexpr std::size_t kModulePathMaxUnits = 519;
constexpr std::size_t kMinModulePathUnits = 2;

bool EqualUpperCased(std::u16string_view a, std::u16string_view b) {
  // Given both ends, std::equal is false for different lengths, so a mere prefix does not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
    return QChar(x).toUpper().unicode() == QChar(y).toUpper().unicode();
  });
}

void Post(const AppSwitchingContext& context, int profile) {
  if (context.post) {
    context.post(SwitchRequest{profile, context.senderToken});
  }
}

}  // namespace

int FindLaunchProfile(const ModelState& state, std::u16string_view exePath) {
  // When two profiles link the same executable, the lower index wins.
  for (int j = 0; j < kProfileCount; ++j) {
    const std::u16string entry =
        ReadUtf16Field(state.LaunchPaths[static_cast<std::size_t>(j)], 0, kProfileExePathMaxUnits);
    if (!entry.empty() && EqualUpperCased(entry, exePath)) {
      return j;
    }
  }
  return -1;
}

void OnDesktopWindowEvent(ModelState& state, const AppSwitchingContext& context, int message,
                          ShellWindowHandle window, std::string_view exePath) {
  if (window == context.ownWindow ||
      (message != kShellWindowCreated && message != kShellWindowDestroyed)) {
    return;
  }
  std::u16string path = Utf8ToUtf16(exePath);
  // The limit counts UTF-16 units, so it is applied after the conversion and not to the UTF-8
  // bytes.
  if (path.size() > kModulePathMaxUnits) {
    path.resize(kModulePathMaxUnits);
  }
  if (path.size() < kMinModulePathUnits) {
    return;
  }
  const int j = FindLaunchProfile(state, path);
  if (j < 0) {
    return;
  }
  int& counter = state.LaunchCounters[static_cast<std::size_t>(j)];
  if (message == kShellWindowCreated) {
    // Stops at the maximum, since signed overflow is undefined.
    if (counter < std::numeric_limits<int>::max()) {
      ++counter;
    }
    LogDebug(Format("a window of profile %d's application appeared (%d counted)", j + 1, counter));
    // Posted even when the counter was already above zero, as another application's profile may
    // have been requested since.
    Post(context, j);
    return;
  }
  if (counter > 0) {
    --counter;
  }
  LogDebug(Format("a window of profile %d's application went away (%d counted)", j + 1, counter));
  // A window that was open before watching began was never counted; its
  // going away still ends the switch when nothing else is counted.
  if (std::any_of(state.LaunchCounters.begin(), state.LaunchCounters.end(),
                  [](int count) { return count > 0; })) {
    return;
  }
  Post(context, state.BaseProfile);
}

std::optional<WriteOutcome> HandleSwitchProfile(ModelState& state, DeviceLink& link,
                                                std::uint64_t senderToken,
                                                const SwitchRequest& message,
                                                const std::function<void()>& refreshPages) {
  // The range is tested on the 64-bit value, before the cast to int could cut it down.
  if (message.profile < 0 || message.profile >= kProfileCount || message.token != senderToken) {
    return std::nullopt;
  }
  const int profile = static_cast<int>(message.profile);
  LogDebug(Format("switching the mouse to profile %d", profile + 1));
  state.EditedProfile = profile;
  if (refreshPages) {
    refreshPages();
  }
  return link.ApplyToMouse(true, false);
}

PostSwitchRequest QueuedSwitchPoster(QObject* receiver,
                                     std::function<void(const SwitchRequest&)> handler) {
  return [target = QPointer<QObject>(receiver),
          handler = std::move(handler)](const SwitchRequest& message) {
    // Covers a receiver gone before the call; Qt itself drops a queued call whose receiver is
    // destroyed later. The queued lambda holds its own copies of handler and message.
    if (target) {
      QMetaObject::invokeMethod(
          target.data(), [handler, message] { handler(message); }, Qt::QueuedConnection);
    }
  };
}

}  // namespace vermio
