// The profile record: everything one profile holds, as one 10040-byte image
// that is at once the profile file and, in two of its fields, the exact
// content of the mouse's memory.
//
// ProfileRecord (little-endian, no gaps):
//
//   offset  size  field
//        0    42  Name                     UTF-16LE, at most 20 units, unit 20 always 0
//       42  1042  ExePath                  linked application, UTF-16LE, at most 520 units;
//                                          empty = no link
//     1084  4720  Buttons                  8 buttons x 2 layers of 295-byte slots;
//                                          slot (b, l) at 1084 + 590 b + 295 l;
//                                          layer 0 normal, layer 1 shift layer
//     5804  4096  DeviceButtonPages        mouse addresses 0xC000..0xCFFF;
//                                          page b at 5804 + 512 b
//     9900    60  DeviceHeader             mouse addresses 0xBE00..0xBE3B
//     9960     4  PointerSpeed             signed, 1..20
//     9964     1  EnhancePointerPrecision  0 or 1
//     9965     4  DoubleClickTime          signed, ms; applied only when 200..900
//     9969     4  WheelScrollLines         signed; applied only when 1..11
//     9973     1  ScrollOnePage            1 = a wheel notch scrolls one page
//     9974    54  DpiColours               9 ColourChoices, one per DPI stage
//    10028     6  LightColour              ColourChoice of the lighting effect
//    10034     1  AxisX                    X sensitivity
//    10035     1  AxisY                    Y sensitivity
//    10036     1  AxisXY                   common sensitivity
//    10037     1  SeparateAxes             1 = X and Y set separately
//    10038     2  RecordChecksum           RecordSum of bytes 0..10037
//
// Button page (512 bytes): 0..253 the function row of slot (b, 0), 254..507
// that of slot (b, 1), 508..509 zero, 510..511 BlockSum of bytes 0..509.
//
// DeviceHeader (60 bytes):
//
//   offset  field
//        0  PollInterval     report interval in ms: 1, 2, 4 or 8
//        1  DpiStage         current DPI stage 0..8
//        2  reserved
//        3  BreathSpeed      speed of the lighting effect
//        4  LightSwitch      4 = on, 0 = off
//   5 + 5k  DpiStages[k]     k = 0..8: Enabled, DpiCode, Red, Green, Blue
//       50  HeaderValid      1 once rebuilt
//       51  SensitivityX
//       52  SensitivityY
//       53  ShiftButtonMask  bit b: layer-0 row of button b is "Shift"
//       54  LightEffect      0..9
//   55..57  LightRed, LightGreen, LightBlue
//   58..59  HeaderChecksum   BlockSum of bytes 0..57
//
// Bytes 50..59 and the colours of stages 0..2 are derived from the rest of the
// record by PrepareDeviceImages before every write to the mouse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "model/colours.h"
#include "model/function_row.h"
#include "model/pointer_values.h"
#include "model/slot_record.h"

namespace vermio {

constexpr std::size_t kProfileRecordSize = 10040;

constexpr std::size_t kProfileNameOffset = 0;
constexpr std::size_t kProfileNameMaxUnits = 20;
constexpr std::size_t kProfileNameBytes = 42;
constexpr std::size_t kProfileExePathOffset = 42;
constexpr std::size_t kProfileExePathMaxUnits = 520;
constexpr std::size_t kProfileExePathBytes = 1042;
constexpr std::size_t kProfileButtonsOffset = 1084;
constexpr std::size_t kProfileButtonsBytes = 4720;
constexpr std::size_t kProfilePagesOffset = 5804;
constexpr std::size_t kProfileHeaderOffset = 9900;
constexpr std::size_t kProfilePointerSpeedOffset = 9960;
constexpr std::size_t kProfileEnhancePrecisionOffset = 9964;
constexpr std::size_t kProfileDoubleClickTimeOffset = 9965;
constexpr std::size_t kProfileWheelScrollLinesOffset = 9969;
constexpr std::size_t kProfileScrollOnePageOffset = 9973;
constexpr std::size_t kProfileDpiColoursOffset = 9974;
constexpr std::size_t kProfileLightColourOffset = 10028;
constexpr std::size_t kProfileAxisXOffset = 10034;
constexpr std::size_t kProfileAxisYOffset = 10035;
constexpr std::size_t kProfileAxisXYOffset = 10036;
constexpr std::size_t kProfileSeparateAxesOffset = 10037;
constexpr std::size_t kProfileChecksumOffset = 10038;

constexpr int kProfileCount = 5;
constexpr int kButtonCount = 8;
constexpr int kLayerCount = 2;
constexpr int kDpiStageCount = 9;

constexpr std::size_t kButtonPageSize = 512;
constexpr std::size_t kDeviceButtonAreaSize = kButtonPageSize * kButtonCount;
constexpr std::size_t kDeviceHeaderSize = 60;
// Page layout.
constexpr std::size_t kPageLayerRowOffset = kFunctionRowSize;  // times the layer
constexpr std::size_t kPageReservedOffset = 508;
constexpr std::size_t kPageChecksumOffset = 510;

// Header layout.
constexpr std::size_t kHeaderPollInterval = 0;
constexpr std::size_t kHeaderDpiStage = 1;
constexpr std::size_t kHeaderReserved = 2;
constexpr std::size_t kHeaderBreathSpeed = 3;
constexpr std::size_t kHeaderLightSwitch = 4;
constexpr std::size_t kHeaderDpiStages = 5;
constexpr std::size_t kDpiStageSize = 5;
constexpr std::size_t kStageEnabled = 0;
constexpr std::size_t kStageDpiCode = 1;
constexpr std::size_t kStageRed = 2;
constexpr std::size_t kStageGreen = 3;
constexpr std::size_t kStageBlue = 4;
constexpr std::size_t kHeaderValid = 50;
constexpr std::size_t kHeaderSensitivityX = 51;
constexpr std::size_t kHeaderSensitivityY = 52;
constexpr std::size_t kHeaderShiftButtonMask = 53;
constexpr std::size_t kHeaderLightEffect = 54;
constexpr std::size_t kHeaderLightRed = 55;
constexpr std::size_t kHeaderLightGreen = 56;
constexpr std::size_t kHeaderLightBlue = 57;
constexpr std::size_t kHeaderChecksum = 58;
// DPI stages whose indicator colour is rebuilt from DpiColours.
constexpr int kDerivedColourStages = 3;

static_assert(kProfileNameOffset + kProfileNameBytes == kProfileExePathOffset);
static_assert(kProfileNameBytes == 2 * (kProfileNameMaxUnits + 1));
static_assert(kProfileExePathBytes == 2 * (kProfileExePathMaxUnits + 1));
static_assert(kProfileExePathOffset + kProfileExePathBytes == kProfileButtonsOffset);
static_assert(kProfileButtonsBytes == kSlotRecordSize * kButtonCount * kLayerCount);
static_assert(kProfileButtonsOffset + kProfileButtonsBytes == kProfilePagesOffset);
static_assert(kProfilePagesOffset + kDeviceButtonAreaSize == kProfileHeaderOffset);
static_assert(kProfileHeaderOffset + kDeviceHeaderSize == kProfilePointerSpeedOffset);
static_assert(kProfileDpiColoursOffset + kColourChoiceSize * kDpiStageCount ==
              kProfileLightColourOffset);
static_assert(kProfileLightColourOffset + kColourChoiceSize == kProfileAxisXOffset);
static_assert(kProfileChecksumOffset + 2 == kProfileRecordSize);
static_assert(kDeviceButtonAreaSize == 4096);
static_assert(2 * kFunctionRowSize == kPageReservedOffset);
static_assert(kPageChecksumOffset + 2 == kButtonPageSize);
static_assert(kHeaderDpiStages + kDpiStageSize * kDpiStageCount == kHeaderValid);
static_assert(kHeaderChecksum + 2 == kDeviceHeaderSize);

// The 78 bytes from PointerSpeed to SeparateAxes.
constexpr std::size_t kProfileSoftwareSettingsOffset = kProfilePointerSpeedOffset;
constexpr std::size_t kProfileSoftwareSettingsSize =
    kProfileChecksumOffset - kProfilePointerSpeedOffset;
static_assert(kProfileSoftwareSettingsSize == 78);

using ProfileRecord = std::array<std::uint8_t, kProfileRecordSize>;
using DeviceHeaderBytes = std::array<std::uint8_t, kDeviceHeaderSize>;
using DeviceButtonArea = std::array<std::uint8_t, kDeviceButtonAreaSize>;

// 0x8032 plus the sum of the bytes, modulo 65536: the checksum of the header
// (over its bytes 0..57) and of each button page (over bytes 0..509).
std::uint16_t BlockSum(ConstBytes bytes);
// 0x8033 plus the sum of the first 10038 bytes of the record, modulo 65536.
std::uint16_t RecordSum(const ProfileRecord& record);

// Views of the record's parts. b is 0..7, l is 0..1.
Bytes ProfileSlot(ProfileRecord& record, int b, int l);
ConstBytes ProfileSlot(const ProfileRecord& record, int b, int l);
Bytes ProfilePage(ProfileRecord& record, int b);
ConstBytes ProfilePage(const ProfileRecord& record, int b);
Bytes ProfileButtonPages(ProfileRecord& record);
ConstBytes ProfileButtonPages(const ProfileRecord& record);
Bytes ProfileHeader(ProfileRecord& record);
ConstBytes ProfileHeader(const ProfileRecord& record);

// Page b (0..7) of the image of the mouse's button area.
Bytes DevicePage(DeviceButtonArea& area, int b);
ConstBytes DevicePage(const DeviceButtonArea& area, int b);
// The function row of layer l (0..1) inside a button page.
Bytes PageRow(Bytes page, int l);
ConstBytes PageRow(ConstBytes page, int l);

std::u16string ProfileName(const ProfileRecord& record);
// Keeps at most 20 units; the terminator unit is always written.
void SetProfileName(ProfileRecord& record, std::u16string_view name);
std::u16string ProfileExePath(const ProfileRecord& record);
void SetProfileExePath(ProfileRecord& record, std::u16string_view path);

ColourChoice ProfileDpiColour(const ProfileRecord& record, int stage);
void SetProfileDpiColour(ProfileRecord& record, int stage, const ColourChoice& choice);
ColourChoice ProfileLightColour(const ProfileRecord& record);
void SetProfileLightColour(ProfileRecord& record, const ColourChoice& choice);

// The desktop pointer settings stored in the record, and storing them back.
PointerValues ProfilePointerValues(const ProfileRecord& record);
void SetProfilePointerValues(ProfileRecord& record, const PointerValues& values);

// The axis sensitivities: X and Y when set separately, else one for both.
struct AxisSensitivity {
  std::uint8_t x = 10;
  std::uint8_t y = 10;
  std::uint8_t xy = 10;
  bool separate = false;
};
AxisSensitivity ProfileAxes(const ProfileRecord& record);
void SetProfileAxes(ProfileRecord& record, const AxisSensitivity& axes);

// Writes the terminator unit at the end of the name and the path fields,
// whatever a loaded file held there.
void TerminateProfileTexts(ProfileRecord& record);

// Sets RecordChecksum from RecordSum.
void StoreRecordChecksum(ProfileRecord& record);
bool RecordChecksumMatches(const ProfileRecord& record);

// Fills the record with default profile p (0..4), named "Default<p+1>".
void BuildDefaultProfile(ProfileRecord& record, int p);

// Rebuilds the derived bytes of one record: stage colours 0..2, light colour,
// shift mask, valid flag, sensitivities, header checksum, the eight button
// pages with their checksums, and the record checksum.
void RebuildDerivedBytes(ProfileRecord& record);

// The five profiles a user keeps, in memory as in their files.
using ProfileSet = std::array<ProfileRecord, kProfileCount>;

// What the program knows of the mouse's memory: the content last read from
// it or written into it, block by block, and whether each block is known to
// be that. A block whose read or write stopped part-way is not known, and the
// next write sends it whatever the image says.
struct DeviceMemory {
  DeviceHeaderBytes header{};
  DeviceButtonArea buttons{};
  bool headerKnown = false;
  std::array<bool, kButtonCount> pageKnown{};

  bool AllKnown() const;
  // The image holds record's header and pages, every block known.
  void TakeProfile(const ProfileRecord& record);
  // Every block is known and equals the record's.
  bool Holds(const ProfileRecord& record) const;
};

// index, or 0 (with a log line naming what) when index is outside 0..4.
int ProfileIndexOrFirst(int index, std::string_view what);

// 0..4 rebuilds that profile, a negative index all five, above 4 nothing.
void ResetProfileToDefaults(ProfileSet& profiles, int index);

// Rebuilds the derived bytes of all five profiles.
void PrepareDeviceImages(ProfileSet& profiles);

}  // namespace vermio
