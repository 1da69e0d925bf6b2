/*
 * Picks the watcher behind profile switching and returns it not yet activated; the caller still
 * sets the callback and calls Activate.
 */
#include <QGuiApplication>

#include "platform/shell/proc_process_watcher.h"
#include "platform/shell/shell_hook.h"
#include "platform/shell/shell_log.h"
#include "platform/shell/x11_window_watcher.h"

namespace vermio {

Q_LOGGING_CATEGORY(lcShell, "vermio.shell")

std::unique_ptr<ShellHook> CreateShellHook(const ShellHookOptions& options) {
  std::unique_ptr<ShellHook> hook;
  // The platform test short-circuits: on "wayland" with DISPLAY ":0", no X display is probed and
  // processes are watched.
  if (options.platformName == "xcb" && X11WindowWatcher::DisplayListsClients(options.displayName)) {
    hook = std::make_unique<X11WindowWatcher>(options.displayName, options.procRoot);
  } else {
    hook = std::make_unique<ProcProcessWatcher>(options.procRoot);
  }
  // A string_view need not end in a null, which %s requires, hence the std::string copy.
  qCDebug(lcShell, "switching profiles by application watches %s (platform %s)",
          std::string(hook->Kind()).c_str(), options.platformName.c_str());
  return hook;
}

std::unique_ptr<ShellHook> CreateShellHook() {
  ShellHookOptions options;
  // The platform name is known only once the QGuiApplication has been constructed.
  options.platformName = QGuiApplication::platformName().toStdString();
  options.displayName = qEnvironmentVariable("DISPLAY").toStdString();
  return CreateShellHook(options);
}

}  // namespace vermio
