/*
 * Checks the text file of sixteen user colours, from parsing to saving. Loading fills two views:
 * CustomColourList with the lines, and UserColours with one number per slot, where 0xFFFFFFFF
 * marks an empty slot. SetUserColour changes a slot, and SaveCustomColours writes the lines back,
 * including extra ones past the sixteenth. The fixture tests go through a real file in a temporary
 * folder, while the others hand text straight to ParseCustomColours.
 */
#include "model/custom_colours.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/file_io.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

// The text of a file holding sixteen empty slots.
std::string EmptySlotsText() {
  std::string text;
  for (char c = 'A'; c <= 'P'; ++c) {
    text += std::string("Color") + c + "=FFFFFFFF\r\n";
  }
  return text;
}

class CustomColourFile : public ::testing::Test {
 protected:
  // Binary mode keeps "\r\n" as written on every platform. The temporary stream closes at the end
  // of the statement, so the file is complete before it is loaded.
  void WriteText(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string ReadText() { return ReadFileText(path_).value_or("<missing>"); }

  // Must stay declared before path_, whose initialiser calls dir_.path().
  TempDir dir_;
  std::filesystem::path path_ = dir_.path() / kCustomColourFileName;
};

TEST_F(CustomColourFile, MissingFileGivesSixteenEmptySlotsAndWritesNothing) {
  CustomColours colours;
  LoadCustomColours(colours, path_);
  EXPECT_FALSE(std::filesystem::exists(path_));
  ASSERT_EQ(colours.CustomColourList.size(), 16u);
  EXPECT_EQ(colours.CustomColourList[0], "ColorA=FFFFFFFF");
  EXPECT_EQ(colours.CustomColourList[15], "ColorP=FFFFFFFF");
  for (int slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(colours.UserColours[static_cast<std::size_t>(slot)], 0xFFFFFFFFu);
    // UserColour hides the empty marker, so black and an empty slot look the same through it; the
    // raw value in UserColours tells them apart.
    EXPECT_EQ(UserColour(colours, slot), 0u) << "an empty slot reads as 0";
  }
  EXPECT_EQ(FirstFreeUserColour(colours), 0);
}

TEST_F(CustomColourFile, SlotsAreZeroAndNoneFreeBeforeTheFirstLoad) {
  const CustomColours colours;
  EXPECT_EQ(UserColour(colours, 0), 0u);
  // Before a load the slots hold 0, not the empty marker, so they count as taken by black: none is
  // free, and a search for 0 finds slot 0.
  EXPECT_EQ(FirstFreeUserColour(colours), -1);
  EXPECT_EQ(FindUserColour(colours, 0), 0);
}

TEST_F(CustomColourFile, LineForAnotherSlotIsReplacedByTheNormalisedLine) {
  // A line counts only at its own position. ColorB on the first line is neither read into slot 0
  // nor moved to slot 1.
  WriteText("ColorB=00FF00\r\n");
  CustomColours colours;
  LoadCustomColours(colours, path_);
  EXPECT_EQ(UserColour(colours, 0), 0u);
  EXPECT_EQ(colours.UserColours[0], 0xFFFFFFFFu);
  EXPECT_EQ(colours.UserColours[1], 0xFFFFFFFFu) << "slot 1 has no line of its own";
  ASSERT_TRUE(SaveCustomColours(colours, path_));
  EXPECT_EQ(ReadText(), EmptySlotsText());
}

TEST_F(CustomColourFile, StoringGreenInSlotTwoWritesTheThirdLine) {
  CustomColours colours;
  LoadCustomColours(colours, path_);
  SetUserColour(colours, 2, 0x00FF00);
  ASSERT_TRUE(SaveCustomColours(colours, path_));
  std::string expected = EmptySlotsText();
  // An empty line has 15 characters, with eight digits; a stored colour is written with six.
  expected.replace(expected.find("ColorC=FFFFFFFF"), 15, "ColorC=00FF00");
  EXPECT_EQ(ReadText(), expected);
  EXPECT_EQ(UserColour(colours, 2), 0x00FF00u);
  EXPECT_EQ(FindUserColour(colours, 0x00FF00), 2);
}

TEST_F(CustomColourFile, LinesPastTheSixteenthAreWrittenBackUnchanged) {
  std::string text = EmptySlotsText() + "ColorQ=123456\r\nnot a colour line\r\n";
  WriteText(text);
  CustomColours colours;
  LoadCustomColours(colours, path_);
  ASSERT_EQ(colours.CustomColourList.size(), 18u);
  SetUserColour(colours, 0, 0x0000FF);
  ASSERT_TRUE(SaveCustomColours(colours, path_));
  text.replace(0, 15, "ColorA=0000FF");
  EXPECT_EQ(ReadText(), text);
}

TEST_F(CustomColourFile, ShortFileIsCompletedInSlotOrder) {
  // The last line has no line end and must still be read; the fourteen missing lines are then
  // added as empty slots.
  WriteText("ColorA=0000FF\r\nColorB=00FF00");
  CustomColours colours;
  LoadCustomColours(colours, path_);
  EXPECT_EQ(UserColour(colours, 0), 0x0000FFu);
  EXPECT_EQ(UserColour(colours, 1), 0x00FF00u);
  ASSERT_EQ(colours.CustomColourList.size(), 16u);
  EXPECT_EQ(colours.CustomColourList[2], "ColorC=FFFFFFFF");
  EXPECT_EQ(FirstFreeUserColour(colours), 2);
}

TEST_F(CustomColourFile, SaveIntoAMissingFolderFails) {
  CustomColours colours;
  LoadCustomColours(colours, path_);
  EXPECT_FALSE(SaveCustomColours(colours, dir_.path() / "no-such-folder" / kCustomColourFileName));
}

TEST(CustomColourParse, FirstLineReadsAsSlotZero) {
  struct Case {
    const char* line;
    ColourValue expected;
  };
  const Case cases[] = {
      {"ColorA=ff", 0x0000FF},  // hex digits in either case
      {"ColorA=0000FF", 0x0000FF},
      {"ColorA=0x1f", 0x00001F},        // prefix accepted
      {"ColorA= 123456", 0x123456},     // leading blanks skipped
      {"ColorA=12=34", 0x12},           // reading stops at the first non-digit
      {"ColorA=FFFFFFFF", 0xFFFFFFFF},  // explicit empty slot
      {"colorA=ff", 0xFFFFFFFF},        // the name is case-sensitive
      {"ColorA =ff", 0xFFFFFFFF},       // and exact
      {"ColorB=ff", 0xFFFFFFFF},        // another slot's name
      {"ColorA=", 0xFFFFFFFF},          // no number
      {"ColorA=zz", 0xFFFFFFFF},        // unreadable number
      {"ColorA", 0xFFFFFFFF},           // no '='
      {"=ff", 0xFFFFFFFF},              // no name
      {"", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    CustomColours colours;
    ParseCustomColours(colours, std::string(c.line) + "\r\n");
    EXPECT_EQ(colours.UserColours[0], c.expected) << '"' << c.line << '"';
  }
}

TEST(CustomColourParse, AcceptsLfAndCrLineEnds) {
  CustomColours colours;
  // "\r\n" must count as one break. Taken as two, it would put an empty line at slot 3 and push
  // ColorD out of its place.
  ParseCustomColours(colours, "ColorA=1\nColorB=2\rColorC=3\r\nColorD=4");
  EXPECT_EQ(colours.UserColours[0], 1u);
  EXPECT_EQ(colours.UserColours[1], 2u);
  EXPECT_EQ(colours.UserColours[2], 3u);
  EXPECT_EQ(colours.UserColours[3], 4u);
  EXPECT_EQ(colours.CustomColourList[0], "ColorA=000001");
}

TEST(CustomColourSlots, OnlyTheFirstNineSlotsAreSearched) {
  CustomColours colours;
  ParseCustomColours(colours, "");
  SetUserColour(colours, 9, 0x00ABCD);
  EXPECT_EQ(UserColour(colours, 9), 0x00ABCDu);
  EXPECT_EQ(FindUserColour(colours, 0x00ABCD), -1);
  // Slot 8 is set before slot 4, yet the search returns 4: the lowest matching slot wins, whatever
  // the order of storing.
  SetUserColour(colours, 8, 0x00ABCD);
  SetUserColour(colours, 4, 0x00ABCD);
  EXPECT_EQ(FindUserColour(colours, 0x00ABCD), 4);

  // Slot 8 is already taken from above, so this fills the last of the nine slots on offer, while
  // 10 to 15 are still empty.
  for (int slot = 0; slot < 8; ++slot) {
    SetUserColour(colours, slot, 0x10);
  }
  EXPECT_EQ(FirstFreeUserColour(colours), -1) << "slots 9..15 are not offered";
}

TEST(CustomColourSlots, SlotsOutsideTheFileAreIgnored) {
  CustomColours colours;
  ParseCustomColours(colours, "");
  const auto lines = colours.CustomColourList;
  // 16 and -1 lie just outside the valid slots 0 to 15, and a write there must leave the lines as
  // they were.
  SetUserColour(colours, 16, 0x123456);
  SetUserColour(colours, -1, 0x123456);
  EXPECT_EQ(colours.CustomColourList, lines);
  EXPECT_EQ(UserColour(colours, 16), 0u);
  EXPECT_EQ(UserColour(colours, -1), 0u);
}

}  // namespace
}  // namespace vermio
