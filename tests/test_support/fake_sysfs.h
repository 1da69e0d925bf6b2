// A sysfs tree shaped like the kernel's, in a temporary folder, for the
// hidraw backend: the class entry and the node's "device" link are relative
// symlinks into devices/, and the USB device two levels above the HID device
// holds bcdDevice. Also the report descriptors the tests give their nodes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace vermio::testing {

using DescriptorBytes = std::vector<std::uint8_t>;

// Vendor page 0xFF32, usage 0xFF32, report 4: 63 bytes in, 63 bytes out.
inline const DescriptorBytes kVendorDescriptor = {
    0x06, 0x32, 0xFF, 0x0A, 0x32, 0xFF, 0xA1, 0x01,  // page, usage, Collection (Application)
    0x85, 0x04, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02,        // 8 x 63 Input
    0x09, 0x01, 0x75, 0x08, 0x95, 0x3F, 0x91, 0x02,  // 8 x 63 Output
    0xC0,
};

// A mouse's pointer and its configuration collection on one node: Generic
// Desktop / Mouse with report 1 (7 bytes in), then the vendor collection of
// kVendorDescriptor with report 4.
inline const DescriptorBytes kPointerAndVendorDescriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,                    // Generic Desktop / Mouse
    0x85, 0x01, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02,        // report 1: 7 bytes in
    0xC0, 0x06, 0x32, 0xFF, 0x0A, 0x32, 0xFF, 0xA1, 0x01,  // vendor page and usage
    0x85, 0x04, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
    0x75, 0x08, 0x95, 0x3F, 0x81, 0x02,              // report 4: 63 bytes in
    0x09, 0x01, 0x75, 0x08, 0x95, 0x3F, 0x91, 0x02,  // report 4: 63 bytes out
    0xC0,
};

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class FakeSysfs {
 public:
  std::filesystem::path root() const { return tmp_.path() / "sys"; }

  void AddNode(const std::string& name, const std::string& hidId, const DescriptorBytes& descriptor,
               const std::string& bcdDevice = "") {
    namespace fs = std::filesystem;
    const fs::path usb = root() / "devices" / "usb1" / ("1-" + name);
    const fs::path hid = HidFolder(name);
    if (!bcdDevice.empty()) {
      WriteTextFile(usb / "bcdDevice", bcdDevice + "\n");
    }
    WriteTextFile(hid / "uevent", "DRIVER=hid-generic\nHID_ID=" + hidId + "\nHID_NAME=Test\n");
    WriteTextFile(hid / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    fs::create_directories(hid / "hidraw" / name);
    fs::create_directory_symlink("../..", hid / "hidraw" / name / "device");
    fs::create_directories(root() / "class" / "hidraw");
    fs::create_directory_symlink(fs::relative(hid / "hidraw" / name, root() / "class" / "hidraw"),
                                 root() / "class" / "hidraw" / name);
  }

  // The HID device folder behind a node, for tests that damage it.
  std::filesystem::path HidFolder(const std::string& name) const {
    return root() / "devices" / "usb1" / ("1-" + name) / ("1-" + name + ":1.0") / ("hid." + name);
  }

  void RemoveNode(const std::string& name) {
    std::filesystem::remove(root() / "class" / "hidraw" / name);
    std::filesystem::remove_all(root() / "devices" / "usb1" / ("1-" + name));
  }

 private:
  TempDir tmp_;
};

}  // namespace vermio::testing
