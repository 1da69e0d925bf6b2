/*
 * Pins down the byte layout of a profile record, its checksums, and what PrepareDeviceImages
 * derives from the editable fields. The preparation tests take a fresh DefaultState, write choices
 * into one record through accessors or raw offsets, call PrepareDeviceImages, and read the header
 * and button pages back. Edits must come before that call, because the derived bytes do not follow
 * them on their own. Expected values are spelled out as bytes and offsets, so a moved field fails
 * here even if its getter and setter still agree with each other.
 */
#include "model/profile_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "model/catalogue.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

using testing::ExpectedDefaultProfile;
using testing::ExpectedPreparedDefaultProfile;

// Compares byte images and names the first differing offset.
::testing::AssertionResult SameBytes(ConstBytes actual, const std::vector<std::uint8_t>& expected) {
  // Sizes must match first. The success check below only asks whether actual ran out, so a short
  // actual that is a prefix of expected would pass, and a short expected would leave e at its end
  // when the message dereferences it.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << " != " << expected.size();
  }
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
  if (a == actual.end()) {
    return ::testing::AssertionSuccess();
  }
  // The offset is streamed before std::hex and so prints in decimal; the int casts keep the bytes
  // from printing as characters.
  return ::testing::AssertionFailure()
         << "first difference at offset " << (a - actual.begin()) << ": got 0x" << std::hex
         << int(*a) << ", expected 0x" << int(*e);
}

std::unique_ptr<ProfileSet> DefaultState() {
  auto state = std::make_unique<ProfileSet>();
  ResetProfileToDefaults(*state, -1);
  return state;
}

TEST(Checksums, StartValuesAndWrapAround) {
  const std::vector<std::uint8_t> zeros(58, 0);
  EXPECT_EQ(BlockSum(zeros), 0x8032);
  const std::vector<std::uint8_t> ff(600, 0xFF);
  // The running total is 185818 and passes 65536 twice: 185818 - 131072 = 54746, which is 0xD5DA.
  EXPECT_EQ(BlockSum(ff), 0xD5DA) << "0x8032 + 600 * 255, modulo 65536";

  ProfileRecord record{};
  EXPECT_EQ(RecordSum(record), 0x8033);
  record[10038] = 0xFF;  // the checksum field itself is not summed
  record[10039] = 0xFF;
  EXPECT_EQ(RecordSum(record), 0x8033);
  // Offset 10037 is the last byte before the checksum field. Together with offset 0 it shows that
  // both ends are summed: 0x8033 + 1 + 2 = 0x8036.
  record[10037] = 1;
  record[0] = 2;
  EXPECT_EQ(RecordSum(record), 0x8036);
}

TEST(DefaultProfile, EveryProfileMatchesTheHandWrittenRecord) {
  const auto state = DefaultState();
  for (int p = 0; p < 5; ++p) {
    EXPECT_TRUE(SameBytes((*state)[static_cast<std::size_t>(p)], ExpectedDefaultProfile(p)))
        << "profile " << p;
  }
  const ProfileRecord& fourth = (*state)[3];
  EXPECT_EQ(ProfileName(fourth), u"Default4");
  EXPECT_TRUE(RecordChecksumMatches(fourth));
  EXPECT_EQ(ProfilePointerValues(fourth).doubleClickTime, 550);
  EXPECT_EQ(ResolveColour(ProfileLightColour(fourth)), 0x0096FFu);
}

TEST(DefaultProfile, IndexSelectsOneAllOrNone) {
  ProfileSet state;
  // Refilling before each reset wipes the names the previous one left, so a default name can only
  // come from the call being checked.
  const auto fillAll = [&] {
    for (auto& r : state) r.fill(0xAA);
  };
  const auto isDefault = [&](int p) {
    return ProfileName(state[static_cast<std::size_t>(p)]) ==
           Utf8ToUtf16("Default" + std::to_string(p + 1));
  };

  fillAll();
  ResetProfileToDefaults(state, 2);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(isDefault(p), p == 2) << p;

  // 5 is one past the last index: no record gets a default name, and the call does not fall back
  // to resetting the whole set.
  fillAll();
  ResetProfileToDefaults(state, 5);
  for (int p = 0; p < 5; ++p) EXPECT_FALSE(isDefault(p)) << p;

  // -3 acts like the -1 that DefaultState passes.
  fillAll();
  ResetProfileToDefaults(state, -3);
  for (int p = 0; p < 5; ++p) EXPECT_TRUE(isDefault(p)) << p;
}

TEST(ProfileName, KeepsTwentyUnitsAndAlwaysEndsInZero) {
  ProfileRecord record;
  // The filler makes untouched bytes visible: the terminator has to be written over it, while
  // offset 42 has to keep it.
  record.fill(0xEE);
  const std::u16string twenty = u"ABCDEFGHIJKLMNOPQRST";
  SetProfileName(record, twenty);
  EXPECT_EQ(ProfileName(record), twenty);
  // Units take two bytes from offset 0, so the twentieth starts at 19 * 2 = 38 and the terminator
  // fills 40 and 41.
  EXPECT_EQ(record[38], 'T');
  EXPECT_EQ(record[40], 0);
  EXPECT_EQ(record[41], 0);
  EXPECT_EQ(record[42], 0xEE) << "the linked path starts after the name";

  SetProfileName(record, twenty + u"UV");
  EXPECT_EQ(ProfileName(record), twenty);
  EXPECT_EQ(record[40], 0);

  // A short name over a long one: the fourth unit, until now 'D', must become zero or the old
  // letters would show through. Units are stored low byte first, so U+00C9 becomes C9 00.
  SetProfileName(record, u"\u00c9t\u00e9");
  EXPECT_EQ((std::vector<std::uint8_t>(record.begin(), record.begin() + 8)),
            (std::vector<std::uint8_t>{0xC9, 0x00, 0x74, 0x00, 0xE9, 0x00, 0x00, 0x00}));
}

TEST(ProfileRecord, SlotsPagesAndHeaderSitAtTheirOffsets) {
  ProfileRecord record{};
  ProfileSlot(record, 7, 1)[0] = 1;
  ProfilePage(record, 7)[511] = 2;
  ProfileHeader(record)[59] = 3;
  // A button has two layers of 295 bytes, 590 in all. Eight buttons from 1084 end at 5804, where
  // the pages begin; eight pages of 512 end at 9900, where the header begins.
  EXPECT_EQ(record[1084 + 590 * 7 + 295], 1);
  EXPECT_EQ(record[5804 + 512 * 7 + 511], 2);
  EXPECT_EQ(record[9959], 3);
  EXPECT_EQ(ProfileSlot(record, 7, 1).size(), 295u);
  EXPECT_EQ(ProfileButtonPages(record).data(), record.data() + 5804);
}

TEST(ProfileRecord, PointerValuesAreTheSoftwareSettingsBytes) {
  ProfileRecord record{};
  // The fields are packed without padding as 4 + 1 + 4 + 4 + 1 = 14 bytes, integers low byte
  // first. This puts doubleClickTime at the odd position 5, and -1 fills four bytes with FF.
  SetProfilePointerValues(record, PointerValues{17, true, 0x12345, -1, true});
  const std::vector<std::uint8_t> expected = {0x11, 0x00, 0x00, 0x00, 0x01, 0x45, 0x23,
                                              0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  EXPECT_TRUE(SameBytes(ConstBytes(record).subspan(9960, 14), expected));
  const PointerValues back = ProfilePointerValues(record);
  EXPECT_EQ(back.pointerSpeed, 17);
  EXPECT_TRUE(back.enhancePointerPrecision);
  EXPECT_EQ(back.doubleClickTime, 0x12345);
  EXPECT_EQ(back.wheelScrollLines, -1);
  EXPECT_TRUE(back.scrollOnePage);
}

TEST(PrepareDeviceImages, DefaultProfilesCarryThePaletteLightColour) {
  auto state = DefaultState();
  PrepareDeviceImages(*state);
  for (int p = 0; p < 5; ++p) {
    EXPECT_TRUE(SameBytes((*state)[static_cast<std::size_t>(p)], ExpectedPreparedDefaultProfile(p)))
        << "profile " << p;
  }
  // Light colour 0x0096FF lands in the header low byte first, as FF 96 00.
  const ConstBytes header = ProfileHeader((*state)[0]);
  EXPECT_EQ(header[55], 0xFF);
  EXPECT_EQ(header[56], 0x96);
  EXPECT_EQ(header[57], 0x00);
}

TEST(PrepareDeviceImages, ShiftMaskCountsOnlyLayerZeroShiftRows) {
  auto state = DefaultState();
  ProfileRecord& record = (*state)[1];
  const FunctionRow& shift = CatalogueRow(55);
  // Buttons 2 and 5 on layer 0 set bits 2 and 5, 0x04 + 0x20 = 0x24. Button 6 has the row on layer
  // 1 only, so bit 6 stays clear.
  for (auto [b, l] : {std::pair{2, 0}, std::pair{5, 0}, std::pair{6, 1}}) {
    std::copy(shift.begin(), shift.end(), SlotRow(ProfileSlot(record, b, l)).begin());
  }
  PrepareDeviceImages(*state);
  EXPECT_EQ(ProfileHeader(record)[53], 0x24);
  EXPECT_EQ(ReadU16(ProfileHeader(record), 58), 0x93D0) << "prepared default 0x93AC + 0x24";
  EXPECT_EQ(ProfileHeader((*state)[0])[53], 0x00);
}

TEST(PrepareDeviceImages, SensitivitiesFollowTheSeparateAxesFlag) {
  struct Case {
    std::uint8_t separate, x, y, xy;
    std::uint8_t expectX, expectY;
  };
  const Case cases[] = {
      {0, 3, 7, 12, 12, 12},
      {1, 3, 7, 12, 3, 7},
      {2, 3, 7, 12, 3, 7},  // any non-zero flag separates
  };
  for (const Case& c : cases) {
    auto state = DefaultState();
    ProfileRecord& record = (*state)[0];
    // The four bytes ahead of the record checksum hold x, y, the joint value and the flag. With
    // the flag at 0 both header bytes take the joint 12, and 3 and 7 are ignored.
    record[10034] = c.x;
    record[10035] = c.y;
    record[10036] = c.xy;
    record[10037] = c.separate;
    PrepareDeviceImages(*state);
    EXPECT_EQ(ProfileHeader(record)[51], c.expectX) << "separate " << int(c.separate);
    EXPECT_EQ(ProfileHeader(record)[52], c.expectY) << "separate " << int(c.separate);
  }
}

TEST(PrepareDeviceImages, OnlyTheFirstThreeStageColoursAreDerived) {
  auto state = DefaultState();
  ProfileRecord& record = (*state)[0];
  // A first field of 0 selects the palette entry, so index 11 wins over the stored 0xFF; 1 selects
  // the stored colour. Stage index 3 would read 56 34 12 if it were derived, but keeps FF 00 00.
  SetProfileDpiColour(record, 0, ColourChoice{0, 0x000000FF, 11});  // palette green
  SetProfileDpiColour(record, 2, ColourChoice{1, 0x00123456, 11});  // custom
  SetProfileDpiColour(record, 3, ColourChoice{1, 0x00123456, 0});   // not derived
  PrepareDeviceImages(*state);
  const ConstBytes header = ProfileHeader(record);
  EXPECT_EQ((std::vector<std::uint8_t>(header.begin() + 5, header.begin() + 25)),
            (std::vector<std::uint8_t>{0x01, 0x61, 0x00, 0xFF, 0x00,  //
                                       0x01, 0x62, 0x00, 0x00, 0xFF,  //
                                       0x01, 0x63, 0x56, 0x34, 0x12,  //
                                       0x00, 0x60, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(header[50], 1);
}

TEST(PrepareDeviceImages, PagesAreRebuiltFromBothLayers) {
  auto state = DefaultState();
  ProfileRecord& record = (*state)[0];
  const FunctionRow& copy = CatalogueRow(23);
  std::copy(copy.begin(), copy.end(), SlotRow(ProfileSlot(record, 1, 1)).begin());
  ProfilePage(record, 1)[508] = 0x11;  // reserved bytes keep their value
  ProfilePage(record, 1)[509] = 0x22;
  ProfileHeader(record)[50] = 0;
  PrepareDeviceImages(*state);

  std::vector<std::uint8_t> page(512, 0);
  const std::vector<std::uint8_t> rightClick = {0x00, 0x0E, 0x00, 0x01, 0x02, 0x20};
  const std::vector<std::uint8_t> copyRow = {0x06, 0x24, 0x00, 0x02, 0x00, 0x01, 0x06, 0x00};
  std::copy(rightClick.begin(), rightClick.end(), page.begin());
  // The page's first 508 bytes are two halves of 254, one for each layer, so layer 1 starts at
  // 254.
  std::copy(copyRow.begin(), copyRow.end(), page.begin() + 254);
  page[508] = 0x11;
  page[509] = 0x22;
  // The page checksum covers the reserved bytes too: 0x8032 + 0x31 (right click) + 0x33 (copy) +
  // 0x33 (reserved) = 0x80C9, stored low byte first.
  page[510] = 0xC9;
  page[511] = 0x80;
  EXPECT_TRUE(SameBytes(ProfilePage(record, 1), page));
  EXPECT_TRUE(SameBytes(ProfilePage(record, 0), testing::ExpectedDefaultPage(0)));
  EXPECT_TRUE(RecordChecksumMatches(record));
}

// What the program knows of the mouse: a profile taken in is held, block
// for block, until a block is unknown or differs.
TEST(DeviceMemory, HoldsAProfileOnlyWhileEveryBlockIsKnownAndEqual) {
  auto state = DefaultState();
  ProfileHeader((*state)[2])[0] = 8;
  ProfilePage((*state)[2], 7)[100] = 0x77;
  DeviceMemory memory;
  EXPECT_FALSE(memory.AllKnown()) << "nothing is known before a read or write";
  memory.TakeProfile((*state)[2]);
  EXPECT_EQ(memory.header[0], 8);
  EXPECT_EQ(memory.buttons[512 * 7 + 100], 0x77);
  EXPECT_TRUE(memory.Holds((*state)[2]));
  EXPECT_FALSE(memory.Holds((*state)[1]));
  // The bytes still agree here; clearing the flag alone must defeat the match.
  memory.pageKnown[3] = false;
  EXPECT_FALSE(memory.Holds((*state)[2])) << "an unknown page is no match";
  memory.pageKnown[3] = true;
  // Offset 4095 is the last byte of the last page, so one flipped bit there shows that the
  // comparison runs to the end.
  memory.buttons[4095] ^= 1;
  EXPECT_FALSE(memory.Holds((*state)[2]));
}

}  // namespace
}  // namespace vermio
