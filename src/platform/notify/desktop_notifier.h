// Desktop notifications: a short notice shown by the desktop itself, outside
// the program's windows, for failures that happen while the window is hidden.
#pragma once

#include <memory>
#include <string>

namespace vermio {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Shows title and body (UTF-8) as a warning; false when the desktop has
  // no notification service or it did not take the notice.
  [[nodiscard]] virtual bool Notify(const std::string& title, const std::string& body) = 0;
};

// The desktop's notification service, org.freedesktop.Notifications on the
// session bus.
std::unique_ptr<DesktopNotifier> MakeFreedesktopNotifier();

}  // namespace vermio
