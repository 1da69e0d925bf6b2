/*
 * Walks the descriptor once, item by item, and turns each outermost collection into one
 * HidCollectionCaps. Global items set state that lasts until changed or popped, local items gather
 * until the next main item, and main items open and close collections or add the size of their
 * fields to the open one's tally. Bits are summed per direction and report id while a collection
 * is open; lengths and id lists are worked out from the sums only when it closes. Run hands its
 * result out by move, so a Parser serves one descriptor.
 */
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>

namespace vermio {

namespace {

// Item prefix: bits 0..1 data size (3 means 4 bytes), bits 2..3 type, bits 4..7 tag.
constexpr std::uint8_t kLongItemPrefix = 0xFE;

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };

// Main item tags.
constexpr std::uint8_t kInput = 0x8;
constexpr std::uint8_t kOutput = 0x9;
constexpr std::uint8_t kCollection = 0xA;
constexpr std::uint8_t kFeature = 0xB;
constexpr std::uint8_t kEndCollection = 0xC;

// Global item tags.
constexpr std::uint8_t kUsagePage = 0x0;
constexpr std::uint8_t kReportSize = 0x7;
constexpr std::uint8_t kReportId = 0x8;
constexpr std::uint8_t kReportCount = 0x9;
constexpr std::uint8_t kPush = 0xA;
constexpr std::uint8_t kPop = 0xB;

// Local item tags.
constexpr std::uint8_t kUsage = 0x0;

// Deeper Push nesting than this is ignored (and so is the matching Pop), so
// that a hostile descriptor cannot grow the stack without bound.
constexpr std::size_t kMaxPushDepth = 64;

// A report longer than this many bits reports the saturated length 0xFFFF.
constexpr std::uint64_t kMaxReportBits = 8ULL * (0xFFFF - 1);

// State that Push saves and Pop restores as a whole, the report id included.
struct GlobalState {
  std::uint32_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

struct LocalState {
  // The first Usage item; a 4-byte one carries its own usage page.
  std::optional<std::uint32_t> usage;
  bool usageHasPage = false;
};

enum Direction : std::size_t { kIn = 0, kOut = 1, kFeat = 2 };

// Bits per report id, for each Direction. Fields of one report may be spread over several main
// items and nested collections, so no length is known before the collection ends.
struct CollectionTally {
  HidCollectionCaps caps;
  std::array<std::map<std::uint8_t, std::uint64_t>, 3> bitsById;
};

// Little-endian: 34 12 gives 0x1234, and an item without data gives 0. At most four bytes may come
// in, or the shift would reach the width of the value.
std::uint32_t ReadUnsigned(std::span<const std::uint8_t> data) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  }
  return value;
}

std::uint16_t LengthOf(const std::map<std::uint8_t, std::uint64_t>& bitsById) {
  std::uint64_t largest = 0;
  for (const auto& [id, bits] : bitsById) {
    largest = std::max(largest, bits);
  }
  if (largest == 0) {
    return 0;
  }
  if (largest > kMaxReportBits) {
    return 0xFFFF;
  }
  // Rounds up to whole bytes and adds the id byte: 12 bits give 2 + 1 = 3. At kMaxReportBits the
  // result is 65534 + 1 = 0xFFFF, the most that fits.
  return static_cast<std::uint16_t>((largest + 7) / 8 + 1);
}

std::vector<std::uint8_t> IdsOf(const std::map<std::uint8_t, std::uint64_t>& bitsById) {
  std::vector<std::uint8_t> ids;
  for (const auto& [id, bits] : bitsById) {
    // Count makes an entry even for a field of no bits; such a report is left out here.
    if (bits > 0) {
      ids.push_back(id);
    }
  }
  return ids;
}

class Parser {
 public:
  ReportDescriptorInfo Run(std::span<const std::uint8_t> bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const std::uint8_t prefix = bytes[pos];
      if (prefix == kLongItemPrefix) {
        // Long items carry no information used here: skip prefix, size, tag and data.
        if (bytes.size() - pos < 3 || bytes.size() - pos - 3 < bytes[pos + 1]) {
          info_.wellFormed = false;
          break;
        }
        pos += 3 + static_cast<std::size_t>(bytes[pos + 1]);
        continue;
      }
      // For example, 0x75 means one byte of data, type 1, tag 7: a Report Size.
      const std::size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
      if (bytes.size() - pos - 1 < size) {
        info_.wellFormed = false;
        break;
      }
      Item(static_cast<std::uint8_t>((prefix >> 2) & 0x3), static_cast<std::uint8_t>(prefix >> 4),
           bytes.subspan(pos + 1, size));
      pos += 1 + size;
    }
    // Reached with an open collection also after a truncated item; what was counted up to there is
    // still reported.
    if (depth_ != 0) {
      info_.wellFormed = false;
      Close();
    }
    return std::move(info_);
  }

 private:
  void Item(std::uint8_t type, std::uint8_t tag, std::span<const std::uint8_t> data) {
    const std::uint32_t value = ReadUnsigned(data);
    switch (type) {
      case kMain:
        Main(tag);
        // Cleared after Main, since Open still reads the usage, and after every main item, so that
        // a usage does not carry over to a later collection.
        local_ = {};
        break;
      case kGlobal:
        Global(tag, value);
        break;
      case kLocal:
        if (tag == kUsage && !local_.usage) {
          local_.usage = value;
          local_.usageHasPage = data.size() == 4;
        }
        break;
      default:
        break;
    }
  }

  void Main(std::uint8_t tag) {
    switch (tag) {
      case kCollection:
        // Only the outermost collection opens a tally; fields in nested ones count towards it. One
        // collection inside another takes depth_ through 1, 2, 1, 0 and closes once.
        if (depth_ == 0) {
          Open();
        }
        ++depth_;
        break;
      case kEndCollection:
        if (depth_ == 0) {
          info_.wellFormed = false;
        } else if (--depth_ == 0) {
          Close();
        }
        break;
      case kInput:
        Count(kIn);
        break;
      case kOutput:
        Count(kOut);
        break;
      case kFeature:
        Count(kFeat);
        break;
      default:
        break;
    }
  }

  void Global(std::uint8_t tag, std::uint32_t value) {
    switch (tag) {
      case kUsagePage:
        global_.usagePage = value;
        break;
      case kReportSize:
        global_.reportSize = value;
        break;
      case kReportCount:
        global_.reportCount = value;
        break;
      case kReportId:
        global_.reportId = static_cast<std::uint8_t>(value);
        info_.usesReportIds = true;
        break;
      case kPush:
        if (stack_.size() < kMaxPushDepth) {
          stack_.push_back(global_);
        } else {
          // With 64 states saved, the 65th Push is only counted, and the next Pop takes that count
          // back without touching global_ or the stack.
          ++ignoredPushes_;
        }
        break;
      case kPop:
        if (ignoredPushes_ > 0) {
          --ignoredPushes_;
        } else if (stack_.empty()) {
          info_.wellFormed = false;
        } else {
          global_ = stack_.back();
          stack_.pop_back();
        }
        break;
      default:
        break;
    }
  }

  void Open() {
    current_ = CollectionTally{};
    if (local_.usage) {
      const std::uint32_t usage = *local_.usage;
      // A 4-byte usage 0x00010006 is page 1, usage 6. A shorter one takes the page in force when
      // the collection opens, not when the Usage item was read.
      current_->caps.usagePage =
          static_cast<std::uint16_t>(local_.usageHasPage ? usage >> 16 : global_.usagePage);
      current_->caps.usage = static_cast<std::uint16_t>(usage);
    }
  }

  void Close() {
    if (!current_) {
      return;
    }
    HidCollectionCaps caps = std::move(current_->caps);
    caps.inputReportLength = LengthOf(current_->bitsById[kIn]);
    caps.outputReportLength = LengthOf(current_->bitsById[kOut]);
    caps.featureReportLength = LengthOf(current_->bitsById[kFeat]);
    caps.inputReportIds = IdsOf(current_->bitsById[kIn]);
    caps.outputReportIds = IdsOf(current_->bitsById[kOut]);
    info_.collections.push_back(std::move(caps));
    current_.reset();
    depth_ = 0;
  }

  // The data of the main item is not looked at, so constant padding adds to the length like any
  // other field.
  void Count(Direction direction) {
    if (!current_) {
      info_.wellFormed = false;
      return;
    }
    // Both factors are below 2^32, so the product fits; the sum saturates.
    const std::uint64_t bits = static_cast<std::uint64_t>(global_.reportSize) * global_.reportCount;
    std::uint64_t& total = current_->bitsById[direction][global_.reportId];
    // The product is at least 2^33 - 1 below 2^64, so adding it to the capped total cannot wrap.
    // The cap is one above the limit, which LengthOf turns into 0xFFFF.
    total = std::min(total + bits, kMaxReportBits + 1);
  }

  ReportDescriptorInfo info_;
  GlobalState global_;
  LocalState local_;
  std::vector<GlobalState> stack_;
  std::size_t ignoredPushes_ = 0;
  std::size_t depth_ = 0;
  std::optional<CollectionTally> current_;
};

}  // namespace

ReportDescriptorInfo ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  return Parser().Run(descriptor);
}

}  // namespace vermio
