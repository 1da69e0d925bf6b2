/*
 * Builds HidrawNode records from the sysfs tree. ScanHidrawNodes lists the class folder, sorts the
 * names by number and hands them one by one to ReadHidrawNode, which also serves a single known
 * name. A node without usable ids or a report descriptor is left out, while a missing version only
 * leaves 0. No state is kept between calls.
 */
#include "platform/hid/linux_hidraw_sysfs.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

#include "base/log.h"

namespace vermio {

namespace fs = std::filesystem;

namespace {

// sysfs attributes are small; a larger file is not one of them.
constexpr std::size_t kMaxAttributeSize = 64 * 1024;

std::optional<std::string> ReadSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  // The last, short block makes read fail but still counts. A file of 5000 bytes gives 4096, then
  // 904, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxAttributeSize) {
      // A file over the limit gives nothing at all, not a shortened text that could pass for
      // complete.
      return std::nullopt;
    }
  }
  if (in.bad()) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::uint32_t> ParseHex(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be hex digits that fit 32 bits: "00003A41" gives 0x3A41, while "0x12", "12
  // " and an empty text are refused.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::string_view Trim(std::string_view text) {
  // sysfs text usually ends in a newline, which ParseHex would refuse.
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  return text;
}

// HID_ID=0003:00003A41:00005234 -> bus, vendor, product.
bool ParseHidId(const std::string& uevent, HidrawNode& node) {
  std::istringstream lines(uevent);
  std::string line;
  constexpr std::string_view kKey = "HID_ID=";
  while (std::getline(lines, line)) {
    if (!line.starts_with(kKey)) {
      continue;
    }
    const std::string_view value = Trim(std::string_view(line).substr(kKey.size()));
    const std::size_t first = value.find(':');
    // A missing first colon carries npos into second, so one test covers both. In
    // "0003:00003A41:00005234" the colons are at 4 and 13, and the vendor is the 8 characters from
    // 5.
    const std::size_t second = first == std::string_view::npos ? first : value.find(':', first + 1);
    if (second == std::string_view::npos) {
      return false;
    }
    const auto bus = ParseHex(value.substr(0, first));
    const auto vendor = ParseHex(value.substr(first + 1, second - first - 1));
    const auto product = ParseHex(value.substr(second + 1));
    if (!bus || !vendor || !product) {
      return false;
    }
    // The node is written only once all three fields have parsed. The casts keep the low 16 bits.
    node.bus = static_cast<std::uint16_t>(*bus);
    node.vendorId = static_cast<std::uint16_t>(*vendor);
    node.productId = static_cast<std::uint16_t>(*product);
    return true;
  }
  return false;
}

// The first folder from the HID device upwards, inside sysfs, with a bcdDevice.
std::uint16_t ReadVersion(const fs::path& sysfsRoot, const fs::path& hidDevice) {
  std::error_code ec;
  const fs::path root = fs::canonical(sysfsRoot, ec);
  if (ec) {
    return 0;
  }
  // The device entry is normally a symbolic link; resolving it lets parent_path climb the real
  // device tree instead of the class folder.
  fs::path folder = fs::canonical(hidDevice, ec);
  if (ec) {
    return 0;
  }
  while (folder != root && folder.has_relative_path()) {
    // Compared by whole path components, so "/sys2" does not count as inside "/sys".
    const auto [rootEnd, folderEnd] =
        std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
    if (rootEnd != root.end()) {
      return 0;  // left the sysfs tree
    }
    if (const auto text = ReadSmallFile(folder / "bcdDevice")) {
      // The nearest bcdDevice decides, even when it does not parse and gives 0. The digits are
      // read as hex: "0110" becomes 0x0110.
      return static_cast<std::uint16_t>(ParseHex(Trim(*text)).value_or(0));
    }
    folder = folder.parent_path();
  }
  return 0;
}

std::optional<unsigned> NodeNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "hidraw";
  if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) {
    return std::nullopt;
  }
  unsigned number = 0;
  const char* begin = name.data() + kPrefix.size();
  const char* end = name.data() + name.size();
  const auto [stop, ec] = std::from_chars(begin, end, number);
  // Trailing characters and numbers too large for unsigned are both refused.
  if (ec != std::errc() || stop != end) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

bool HidrawNameLess(const std::string& a, const std::string& b) {
  const auto na = NodeNumber(a);
  const auto nb = NodeNumber(b);
  if (na && nb) {
    // By number, hidraw2 comes before hidraw10; as text it would come after.
    return *na < *nb;
  }
  return a < b;
}

std::optional<HidrawNode> ReadHidrawNode(const fs::path& sysfsRoot, const std::string& name) {
  const fs::path device = sysfsRoot / "class" / "hidraw" / name / "device";
  HidrawNode node;
  node.name = name;
  const auto uevent = ReadSmallFile(device / "uevent");
  if (!uevent || !ParseHidId(*uevent, node)) {
    LogDebug(Format("hid: %s has no usable HID_ID, skipped", name.c_str()));
    return std::nullopt;
  }
  const auto descriptor = ReadSmallFile(device / "report_descriptor");
  if (!descriptor) {
    LogDebug(Format("hid: %s has no readable report descriptor, skipped", name.c_str()));
    return std::nullopt;
  }
  // The descriptor is binary, so its bytes are copied untrimmed.
  node.descriptor.assign(descriptor->begin(), descriptor->end());
  node.version = ReadVersion(sysfsRoot, device);
  return node;
}

std::vector<HidrawNode> ScanHidrawNodes(const fs::path& sysfsRoot) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets ec and gives an empty list instead of an exception.
  for (fs::directory_iterator it(sysfsRoot / "class" / "hidraw", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (NodeNumber(name)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end(), HidrawNameLess);
  std::vector<HidrawNode> nodes;
  for (const std::string& name : names) {
    // A node can vanish between the listing and this read; it is then skipped and the others are
    // kept.
    if (auto node = ReadHidrawNode(sysfsRoot, name)) {
      nodes.push_back(std::move(*node));
    }
  }
  return nodes;
}

}  // namespace vermio
