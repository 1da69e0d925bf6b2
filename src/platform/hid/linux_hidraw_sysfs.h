// The hidraw nodes the kernel lists in sysfs.
//
// <sysfs>/class/hidraw/hidrawN/device is the HID device behind node N: its
// uevent names bus, vendor and product (HID_ID=BBBB:VVVVVVVV:PPPPPPPP, hex),
// report_descriptor holds the descriptor bytes, and the first folder above it
// with a bcdDevice file is the USB device whose release number is the
// device's version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vermio {

struct HidrawNode {
  std::string name;  // "hidraw3"
  std::uint16_t bus = 0;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t version = 0;
  std::vector<std::uint8_t> descriptor;

  bool operator==(const HidrawNode&) const = default;
};

// Reads one node; nothing when its uevent has no usable HID_ID or its
// descriptor cannot be read.
std::optional<HidrawNode> ReadHidrawNode(const std::filesystem::path& sysfsRoot,
                                         const std::string& name);

// Every readable node, ordered by node number.
std::vector<HidrawNode> ScanHidrawNodes(const std::filesystem::path& sysfsRoot);

// Orders "hidraw2" before "hidraw10".
bool HidrawNameLess(const std::string& a, const std::string& b);

}  // namespace vermio
