#include "model/profile_record.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "model/catalogue.h"
#include "model/device_header.h"

namespace vermio {

namespace {

// Header bytes 0..57 of a new profile: 500 Hz, stage 2 current, breath speed
// 4, light on; stages 0..2 enabled (green, blue, red), 3..8 disabled;
// sensitivity 10 on both axes, no shift buttons, heart-beat effect in red.
// clang-format off
constexpr std::array<std::uint8_t, kHeaderChecksum> kDefaultHeader = {
    0x02, 0x02, 0x00, 0x04, 0x04,
    0x01, 0x61, 0x00, 0xFF, 0x00,
    0x01, 0x62, 0x00, 0x00, 0xFF,
    0x01, 0x63, 0xFF, 0x00, 0x00,
    0x00, 0x60, 0xFF, 0x00, 0x00,
    0x00, 0xCC, 0xFF, 0x00, 0xFF,
    0x00, 0xCD, 0xFF, 0xFF, 0xFF,
    0x00, 0xE6, 0x00, 0xFF, 0x00,
    0x00, 0xCF, 0x00, 0x00, 0xFF,
    0x00, 0xF7, 0xFF, 0x00, 0x00,
    0x01, 0x0A, 0x0A, 0x00, 0x02, 0xFF, 0x00, 0x00,
};
// clang-format on

// Default DPI indicator colours (all custom) and the lighting colour, which
// names palette entry 4.
constexpr std::array<ColourChoice, kDpiStageCount> kDefaultDpiColours = {{
    {1, 0x0000FF00, 1},
    {1, 0x00FF0000, 2},
    {1, 0x000000FF, 0},
    {1, 0x0000FF00, 1},
    {1, 0x00FF00FF, 3},
    {1, 0x00FFFFFF, 7},
    {1, 0x0000FF00, 1},
    {1, 0x00FF0000, 2},
    {1, 0x000000FF, 0},
}};
constexpr ColourChoice kDefaultLightColour = {0, 0x00FF00FF, 4};
constexpr std::uint8_t kDefaultSensitivity = 10;

// Both layers of a button lie side by side: button 3, layer 1 is slot 7, at 1084 + 295 * 7 = 3149.
// Neither argument is checked: layer 2 of button 3 would land in layer 0 of button 4.
std::size_t SlotOffset(int b, int l) {
  return kProfileButtonsOffset + kSlotRecordSize * static_cast<std::size_t>(kLayerCount * b + l);
}

std::size_t PageOffset(int b) {
  return kProfilePagesOffset + kButtonPageSize * static_cast<std::size_t>(b);
}

std::size_t DpiColourOffset(int stage) {
  return kProfileDpiColoursOffset + kColourChoiceSize * static_cast<std::size_t>(stage);
}

std::uint16_t Sum(std::uint16_t start, ConstBytes bytes) {
  std::uint32_t sum = start;
  for (std::uint8_t b : bytes) {
    sum += b;
  }
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// The sum takes in the reserved bytes 508 and 509 as well, and both rows must be in place before
// it is taken.
void StorePageChecksum(Bytes page) {
  WriteU16(page, kPageChecksumOffset, BlockSum(page.first(kPageChecksumOffset)));
}

void CopyRow(ConstBytes row, Bytes to) {
  std::copy(row.begin(), row.end(), to.begin());
}

// Sets one bit for each button whose normal-layer row is the Shift row: with Shift on buttons 0
// and 3 the mask is 1 + 8 = 9. A Shift row on layer 1 is ignored.
std::uint8_t ShiftButtonMask(const ProfileRecord& record) {
  std::uint8_t mask = 0;
  for (int b = 0; b < kButtonCount; ++b) {
    if (RowCaptionIndex(SlotRow(ProfileSlot(record, b, 0))) == kCaptionShift) {
      mask = static_cast<std::uint8_t>(mask | (1u << b));
    }
  }
  return mask;
}

}  // namespace

std::uint16_t BlockSum(ConstBytes bytes) {
  return Sum(0x8032, bytes);
}

// The checksum's own two bytes stay outside the sum, otherwise storing it would change it.
std::uint16_t RecordSum(const ProfileRecord& record) {
  return Sum(0x8033, ConstBytes(record).first(kProfileChecksumOffset));
}

// This view and those below point into the record and own nothing: writing through one changes the
// record at once, but renews no checksum.
Bytes ProfileSlot(ProfileRecord& record, int b, int l) {
  return Bytes(record).subspan(SlotOffset(b, l), kSlotRecordSize);
}
ConstBytes ProfileSlot(const ProfileRecord& record, int b, int l) {
  return ConstBytes(record).subspan(SlotOffset(b, l), kSlotRecordSize);
}
Bytes ProfilePage(ProfileRecord& record, int b) {
  return Bytes(record).subspan(PageOffset(b), kButtonPageSize);
}
ConstBytes ProfilePage(const ProfileRecord& record, int b) {
  return ConstBytes(record).subspan(PageOffset(b), kButtonPageSize);
}
Bytes ProfileButtonPages(ProfileRecord& record) {
  return Bytes(record).subspan(kProfilePagesOffset, kDeviceButtonAreaSize);
}
ConstBytes ProfileButtonPages(const ProfileRecord& record) {
  return ConstBytes(record).subspan(kProfilePagesOffset, kDeviceButtonAreaSize);
}
Bytes ProfileHeader(ProfileRecord& record) {
  return Bytes(record).subspan(kProfileHeaderOffset, kDeviceHeaderSize);
}
ConstBytes ProfileHeader(const ProfileRecord& record) {
  return ConstBytes(record).subspan(kProfileHeaderOffset, kDeviceHeaderSize);
}

// The device image starts with page 0, so the offsets lack the 5804 of a record's page: page 2 is
// at 1024 here and at 6828 in a record.
Bytes DevicePage(DeviceButtonArea& area, int b) {
  return Bytes(area).subspan(kButtonPageSize * static_cast<std::size_t>(b), kButtonPageSize);
}
ConstBytes DevicePage(const DeviceButtonArea& area, int b) {
  return ConstBytes(area).subspan(kButtonPageSize * static_cast<std::size_t>(b), kButtonPageSize);
}
Bytes PageRow(Bytes page, int l) {
  return page.subspan(kPageLayerRowOffset * static_cast<std::size_t>(l), kFunctionRowSize);
}
ConstBytes PageRow(ConstBytes page, int l) {
  return page.subspan(kPageLayerRowOffset * static_cast<std::size_t>(l), kFunctionRowSize);
}

std::u16string ProfileName(const ProfileRecord& record) {
  return ReadUtf16Field(record, kProfileNameOffset, kProfileNameMaxUnits);
}
void SetProfileName(ProfileRecord& record, std::u16string_view name) {
  WriteUtf16Field(record, kProfileNameOffset, kProfileNameMaxUnits, name);
}
std::u16string ProfileExePath(const ProfileRecord& record) {
  return ReadUtf16Field(record, kProfileExePathOffset, kProfileExePathMaxUnits);
}
void SetProfileExePath(ProfileRecord& record, std::u16string_view path) {
  WriteUtf16Field(record, kProfileExePathOffset, kProfileExePathMaxUnits, path);
}

ColourChoice ProfileDpiColour(const ProfileRecord& record, int stage) {
  return ReadColourChoice(record, DpiColourOffset(stage));
}
void SetProfileDpiColour(ProfileRecord& record, int stage, const ColourChoice& choice) {
  WriteColourChoice(record, DpiColourOffset(stage), choice);
}
ColourChoice ProfileLightColour(const ProfileRecord& record) {
  return ReadColourChoice(record, kProfileLightColourOffset);
}
void SetProfileLightColour(ProfileRecord& record, const ColourChoice& choice) {
  WriteColourChoice(record, kProfileLightColourOffset, choice);
}

// A flag byte other than 0 reads as true, while SetProfilePointerValues writes 0 or 1, so a read
// followed by a write turns a 7 into 1. Ranges are not checked here.
PointerValues ProfilePointerValues(const ProfileRecord& record) {
  PointerValues values;
  values.pointerSpeed = ReadI32(record, kProfilePointerSpeedOffset);
  values.enhancePointerPrecision = record[kProfileEnhancePrecisionOffset] != 0;
  values.doubleClickTime = ReadI32(record, kProfileDoubleClickTimeOffset);
  values.wheelScrollLines = ReadI32(record, kProfileWheelScrollLinesOffset);
  values.scrollOnePage = record[kProfileScrollOnePageOffset] != 0;
  return values;
}

void SetProfilePointerValues(ProfileRecord& record, const PointerValues& values) {
  WriteI32(record, kProfilePointerSpeedOffset, values.pointerSpeed);
  record[kProfileEnhancePrecisionOffset] = values.enhancePointerPrecision ? 1 : 0;
  WriteI32(record, kProfileDoubleClickTimeOffset, values.doubleClickTime);
  WriteI32(record, kProfileWheelScrollLinesOffset, values.wheelScrollLines);
  record[kProfileScrollOnePageOffset] = values.scrollOnePage ? 1 : 0;
}

AxisSensitivity ProfileAxes(const ProfileRecord& record) {
  return {record[kProfileAxisXOffset], record[kProfileAxisYOffset], record[kProfileAxisXYOffset],
          record[kProfileSeparateAxesOffset] != 0};
}

void SetProfileAxes(ProfileRecord& record, const AxisSensitivity& axes) {
  record[kProfileAxisXOffset] = axes.x;
  record[kProfileAxisYOffset] = axes.y;
  record[kProfileAxisXYOffset] = axes.xy;
  record[kProfileSeparateAxesOffset] = axes.separate ? 1 : 0;
}

void TerminateProfileTexts(ProfileRecord& record) {
  WriteU16(record, kProfileNameOffset + 2 * kProfileNameMaxUnits, 0);
  WriteU16(record, kProfileExePathOffset + 2 * kProfileExePathMaxUnits, 0);
}

void StoreRecordChecksum(ProfileRecord& record) {
  WriteU16(record, kProfileChecksumOffset, RecordSum(record));
}

bool RecordChecksumMatches(const ProfileRecord& record) {
  return ReadU16(record, kProfileChecksumOffset) == RecordSum(record);
}

void BuildDefaultProfile(ProfileRecord& record, int p) {
  // Zeroing first leaves the slot bytes outside the function row, the reserved page bytes and the
  // unused text units at a known 0, whatever the record held before.
  record.fill(0);

  Bytes header = ProfileHeader(record);
  std::copy(kDefaultHeader.begin(), kDefaultHeader.end(), header.begin());
  StoreHeaderChecksum(header);

  for (int b = 0; b < kButtonCount; ++b) {
    // Both layers start with the same function, and page and slot get the same row, so a new
    // profile already has the pages RebuildDerivedBytes would give it.
    const FunctionRow& row = CatalogueRow(DefaultButtonFunctions[static_cast<std::size_t>(b)]);
    Bytes page = ProfilePage(record, b);
    for (int l = 0; l < kLayerCount; ++l) {
      CopyRow(row, PageRow(page, l));
      CopyRow(row, SlotRow(ProfileSlot(record, b, l)));
    }
    StorePageChecksum(page);
  }

  SetProfileName(record, Utf8ToUtf16(Format("Default%d", p + 1)));

  SetProfilePointerValues(record, PointerValues{10, false, 550, 3, false});
  for (int k = 0; k < kDpiStageCount; ++k) {
    SetProfileDpiColour(record, k, kDefaultDpiColours[static_cast<std::size_t>(k)]);
  }
  SetProfileLightColour(record, kDefaultLightColour);
  SetProfileAxes(record, {kDefaultSensitivity, kDefaultSensitivity, kDefaultSensitivity, false});

  StoreRecordChecksum(record);
}

// Order matters: the header and page checksums need their finished contents, and the record
// checksum covers all of them. The slots are only read, and header settings such as the poll
// interval and the stage switches stay as stored.
void RebuildDerivedBytes(ProfileRecord& record) {
  Bytes header = ProfileHeader(record);
  for (int k = 0; k < kDerivedColourStages; ++k) {
    SetDpiStageColour(header, k, ColourToDeviceBytes(ResolveColour(ProfileDpiColour(record, k))));
  }
  SetLightColourBytes(header, ColourToDeviceBytes(ResolveColour(ProfileLightColour(record))));
  // Taken from the slots, not from the pages, which may still be old at this point.
  SetShiftButtonMask(header, ShiftButtonMask(record));
  SetHeaderValid(header);
  const AxisSensitivity axes = ProfileAxes(record);
  // With x 4, y 7 and xy 10 the mouse gets 4 and 7 when the axes are separate, else 10 and 10.
  SetSensitivities(header, axes.separate ? axes.x : axes.xy, axes.separate ? axes.y : axes.xy);
  StoreHeaderChecksum(header);

  for (int b = 0; b < kButtonCount; ++b) {
    Bytes page = ProfilePage(record, b);
    for (int l = 0; l < kLayerCount; ++l) {
      CopyRow(SlotRow(ProfileSlot(std::as_const(record), b, l)), PageRow(page, l));
    }
    StorePageChecksum(page);
  }

  StoreRecordChecksum(record);
}

int ProfileIndexOrFirst(int index, std::string_view what) {
  if (index >= 0 && index < kProfileCount) {
    return index;
  }
  LogDebug(Format("%.*s %d is not a profile index; using profile 0", static_cast<int>(what.size()),
                  what.data(), index));
  return 0;
}

void ResetProfileToDefaults(ProfileSet& profiles, int index) {
  if (index >= kProfileCount) {
    return;
  }
  for (int p = 0; p < kProfileCount; ++p) {
    if (index < 0 || index == p) {
      BuildDefaultProfile(profiles[static_cast<std::size_t>(p)], p);
    }
  }
}

bool DeviceMemory::AllKnown() const {
  return headerKnown && std::all_of(pageKnown.begin(), pageKnown.end(), [](bool k) { return k; });
}

void DeviceMemory::TakeProfile(const ProfileRecord& record) {
  const ConstBytes h = ProfileHeader(record);
  std::copy(h.begin(), h.end(), header.begin());
  const ConstBytes pages = ProfileButtonPages(record);
  std::copy(pages.begin(), pages.end(), buttons.begin());
  headerKnown = true;
  pageKnown.fill(true);
}

bool DeviceMemory::Holds(const ProfileRecord& record) const {
  const ConstBytes h = ProfileHeader(record);
  const ConstBytes pages = ProfileButtonPages(record);
  return AllKnown() && std::equal(h.begin(), h.end(), header.begin()) &&
         std::equal(pages.begin(), pages.end(), buttons.begin());
}

void PrepareDeviceImages(ProfileSet& profiles) {
  for (ProfileRecord& record : profiles) {
    RebuildDerivedBytes(record);
  }
}

}  // namespace vermio
