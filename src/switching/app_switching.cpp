/*
 * Turns reports of windows appearing and going away into profile switches on the mouse. A report
 * is matched against path snapshots taken from the profiles, changes that profile's window count,
 * and may yield a target profile, which is then requested from the session through the event loop.
 * Session events drive the rest: an arrival resets the snapshots and counts, profile changes
 * refresh them, and connection and busy state decide whether the hook is active. The hook is used
 * through a plain pointer and may be null, which leaves switching off.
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

// Paths of different lengths compare unequal, because both ends are passed to std::equal. Each
// unit is mapped on its own, so no character expands into several.
bool EqualUpperCased(std::u16string_view a, std::u16string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
    return QChar(x).toUpper().unicode() == QChar(y).toUpper().unicode();
  });
}

}  // namespace

void LaunchWatch::Clear() {
  for (auto& snapshot : paths) {
    snapshot.fill(0);
  }
  counters.fill(0);
}

void LaunchWatch::Refresh(const ProfileSet& profiles) {
  for (std::size_t p = 0; p < kProfileCount; ++p) {
    auto& snapshot = paths[p];
    snapshot[kProfileExePathBytes - 2] = 0;
    snapshot[kProfileExePathBytes - 1] = 0;
    const ConstBytes path =
        ConstBytes(profiles[p]).subspan(kProfileExePathOffset, kProfileExePathBytes);
    if (!std::equal(path.begin(), path.end(), snapshot.begin())) {
      std::copy(path.begin(), path.end(), snapshot.begin());
      snapshot[kProfileExePathBytes - 2] = 0;
      snapshot[kProfileExePathBytes - 1] = 0;
      // The old count belonged to another application's windows. Windows of the newly linked one
      // that are already open are not counted.
      counters[p] = 0;
    }
  }
}

// When two profiles link the same application, the lower index wins and takes all the counting.
int LaunchWatch::FindProfile(std::u16string_view exePath) const {
  for (int j = 0; j < kProfileCount; ++j) {
    const std::u16string entry =
        ReadUtf16Field(paths[static_cast<std::size_t>(j)], 0, kProfileExePathMaxUnits);
    if (!entry.empty() && EqualUpperCased(entry, exePath)) {
      return j;
    }
  }
  return -1;
}

// With two windows counted for one profile and none elsewhere, the first destruction leaves 1 and
// returns nothing; the second leaves 0 and returns confirmedProfile. A window still counted for
// any other profile also holds back that return.
std::optional<int> CountDesktopWindow(LaunchWatch& watch, int confirmedProfile,
                                      ShellWindowHandle ownWindow, int message,
                                      ShellWindowHandle window, std::string_view exePath) {
  if (window == ownWindow || (message != kShellWindowCreated && message != kShellWindowDestroyed)) {
    return std::nullopt;
  }
  std::u16string path = Utf8ToUtf16(exePath);
  if (path.size() > kModulePathMaxUnits) {
    path.resize(kModulePathMaxUnits);
  }
  if (path.size() < kMinModulePathUnits) {
    return std::nullopt;
  }
  const int j = watch.FindProfile(path);
  if (j < 0) {
    return std::nullopt;
  }
  int& counter = watch.counters[static_cast<std::size_t>(j)];
  if (message == kShellWindowCreated) {
    if (counter < std::numeric_limits<int>::max()) {
      ++counter;
    }
    LogDebug(Format("a window of profile %d's application appeared (%d counted)", j + 1, counter));
    return j;
  }
  // Stopping at zero matters: a count of -1 would swallow the next creation, leaving an open
  // window uncounted.
  if (counter > 0) {
    --counter;
  }
  LogDebug(Format("a window of profile %d's application went away (%d counted)", j + 1, counter));
  // A window that was open before watching began was never counted; its
  // going away still ends the switch when nothing else is counted.
  if (std::any_of(watch.counters.begin(), watch.counters.end(),
                  [](int count) { return count > 0; })) {
    return std::nullopt;
  }
  return confirmedProfile;
}

AppSwitching::AppSwitching(MouseSession& session, ShellHook* hook, ShellWindowHandle ownWindow,
                           std::function<void(const RequestOutcome&)> report, QObject* parent)
    : QObject(parent),
      session_(session),
      hook_(hook),
      ownWindow_(ownWindow),
      report_(std::move(report)) {
  session_.AddListener(this);
  if (hook_ != nullptr) {
    hook_->SetOnShellMessage(
        [this](int message, ShellWindowHandle window, const std::string& path) {
          OnShellMessage(message, window, path);
        });
  }
}

// The hook's callback captures this, so it is replaced before the object goes; the hook itself is
// not deleted here.
AppSwitching::~AppSwitching() {
  session_.RemoveListener(this);
  if (hook_ != nullptr) {
    hook_->SetOnShellMessage({});
    hook_->Deactivate();
  }
}

// The watcher runs while the mouse is connected and nothing is being
// written to it.
void AppSwitching::SetWatching(bool on) {
  // Acts only on a change of state, so callers may repeat a request. After a failed start, a later
  // call tries again as long as the hook is inactive.
  if (hook_ == nullptr || on == hook_->Active()) {
    return;
  }
  if (!on) {
    hook_->Deactivate();
  } else if (!hook_->Activate()) {
    LogDebug("the watcher of linked applications could not be started");
  }
}

void AppSwitching::OnMouseArrived(const HidDeviceInfo&, const WriteOutcome&) {
  // Refresh alone would keep the counts of unchanged paths, left from before the mouse was away.
  watch_.Clear();
  watch_.Refresh(session_.Profiles());
  SetWatching(!busy_);
}

void AppSwitching::OnMouseLeft() {
  SetWatching(false);
}

void AppSwitching::OnBusyChanged(bool busy) {
  // Remembered even without a mouse, since OnMouseArrived reads it to decide whether watching may
  // start at once.
  busy_ = busy;
  SetWatching(!busy && session_.Connected());
}

void AppSwitching::OnProfilesChanged() {
  watch_.Refresh(session_.Profiles());
}

void AppSwitching::OnProfileFileChanged(int) {
  watch_.Refresh(session_.Profiles());
}

// The switch runs after the watcher's report has been handled, from the
// event loop: the watcher is switched off during the write it starts.
void AppSwitching::OnShellMessage(int message, ShellWindowHandle window,
                                  const std::string& exePath) {
  const std::optional<int> profile =
      CountDesktopWindow(watch_, session_.ConfirmedProfile(), ownWindow_, message, window, exePath);
  if (!profile) {
    return;
  }
  // Counting is already done at this point; only the switch is deferred. With this as the context
  // object, a queued call is dropped if the object is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this, target = *profile] {
        // The answer may come when this object is gone (the program closing).
        session_.SwitchTo(target,
                          [self = QPointer<AppSwitching>(this)](const RequestOutcome& outcome) {
                            if (self && self->report_) {
                              self->report_(outcome);
                            }
                          });
      },
      Qt::QueuedConnection);
}

}  // namespace vermio
