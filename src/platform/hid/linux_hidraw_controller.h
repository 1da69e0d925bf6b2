// The hidraw backend of the HID controller: devices from sysfs, reports
// through /dev/hidrawN, nodes coming, going and changing from udev (or from
// /dev where no udev runs).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/hid/hid_controller.h"
#include "platform/hid/hidraw_watcher.h"

namespace vermio {

struct LinuxHidOptions {
  std::filesystem::path sysfsRoot = "/sys";
  std::filesystem::path devRoot = "/dev";
  // Exists while udev runs.
  std::filesystem::path udevControl = "/run/udev/control";
  // Opens a device node read-write and returns its descriptor, or -1 with
  // errno set. Empty: open(path, O_RDWR | O_CLOEXEC).
  std::function<int(const std::string& devnode)> openNode;
  // Writes one report to an open node and returns the bytes written, or -1
  // with errno set. Empty: write(2).
  std::function<ssize_t(int fd, std::span<const std::uint8_t> report)> writeNode;
  // Follow nodes coming, going and changing, and open only nodes that the
  // system has finished setting up. Off for a run that looks once.
  bool watchNodes = true;
  // The watcher to use. Empty: udev when it runs, else devRoot watched.
  HidrawWatcherFactory makeWatcher;
};

std::unique_ptr<HidController> MakeLinuxHidController(LinuxHidOptions options = {});

}  // namespace vermio
