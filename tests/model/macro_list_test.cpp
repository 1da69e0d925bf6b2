/*
 * Checks the macro list and its file format against images whose bytes and checksum are worked out
 * here by hand, so a mistake in the encoder under test cannot also hide in the expected values.
 * Plain stream helpers read and write those images, and the fixture gives each list test its own
 * temporary folder. A typical list test adds named macros, changes the working record or the list,
 * then compares slots, names, selection or the file on disk. The working record is an edit buffer
 * separate from the stored slots, which is why tests look at both.
 */
#include "model/macro_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// Two count bytes, 100 records of 295 bytes and a two-byte checksum: 2 + 29500 + 2 = 29504. The
// checksum therefore starts at offset 29502.
constexpr std::size_t kFileSize = 29504;

// A file that cannot be opened gives an empty vector, so comparing it with a full image fails
// instead of passing by accident.
ByteVector ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& path, const ByteVector& bytes) {
  // Opening a stream does not create folders, and a failed open goes unreported here, so a test
  // that writes into the config folder must make sure the folder exists.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The empty list as a file: count 0, all records 0, checksum 0x8033.
ByteVector EmptyFile() {
  ByteVector bytes(kFileSize, 0);
  bytes[29502] = 0x33;
  bytes[29503] = 0x80;
  return bytes;
}

// Stores 0x8033 plus the sum of bytes 0..29501 at 29502, low byte first.
void SealByHand(ByteVector& bytes) {
  // The sum is cut to 16 bits only when stored. An image with count 2 and zeros elsewhere gives
  // 0x8035, stored as 35 80.
  unsigned sum = 0x8033;
  for (std::size_t i = 0; i < 29502; ++i) {
    sum += bytes[i];
  }
  bytes[29502] = static_cast<std::uint8_t>(sum & 0xFF);
  bytes[29503] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
}

// Puts an ASCII name into record i of a file image.
void PutName(ByteVector& bytes, int record, const char* name) {
  // Record 1 starts at 2 + 295 = 297. A name unit takes two bytes, low byte first, so an ASCII
  // letter is followed by a zero. No terminator is written: the image must already be zero there,
  // and more than 15 letters would run into the terminator unit.
  const std::size_t base = 2 + 295 * static_cast<std::size_t>(record);
  for (std::size_t u = 0; name[u] != '\0'; ++u) {
    bytes[base + 2 * u] = static_cast<std::uint8_t>(name[u]);
    bytes[base + 2 * u + 1] = 0;
  }
}

// GoogleTest builds a new fixture for each test, so no file carries over between tests. The config
// folder is a child of the temporary folder and does not exist until a test or the list creates
// it.
class MacroListTest : public ::testing::Test {
 protected:
  std::filesystem::path ConfigFolder() const { return dir_.path() / "config"; }
  std::filesystem::path DefaultFile() const { return ConfigFolder() / "macro.qor"; }

  // Adds macros named after the given texts, each with its own marker in
  // the fixed delay so that moved records can be recognised.
  void AddNamed(MacroList& list, std::initializer_list<const char16_t*> names) {
    // A failed ASSERT returns from this helper, not from the calling test, which then goes on with
    // fewer macros than it asked for.
    for (const char16_t* name : names) {
      const int index = list.AddMacro();
      ASSERT_GE(index, 0);
      // The marker goes into the working record, so it has to be set before RenameMacro, which is
      // expected to carry that record into the slot together with the name. The second macro of a
      // new list thus holds 101.
      WriteI32(list.WorkingRecord(), kSlotFixedDelayOffset, 100 + index);
      ASSERT_TRUE(list.RenameMacro(index, name));
    }
  }

  TempDir dir_;
};

// The whole record is compared, so bytes not set below must be zero. Multi-byte fields are stored
// low byte first: the delay 20 fills offsets 34 to 37 as 14 00 00 00.
TEST(MacroRecordDefaults, NewRecordBytes) {
  const MacroRecord record = NewMacroRecord();
  MacroRecord expected{};
  expected[32] = 1;     // repeat count
  expected[33] = 0x05;  // delays recorded, new-record mark
  expected[34] = 20;    // fixed delay 20 ms
  expected[38] = 1;     // LoopTimes
  expected[41] = 0x08;  // macro template row: Category 8, caption 7, repeat 1, no words
  expected[42] = 0x07;
  expected[43] = 0x01;
  expected[45] = 0x0A;  // unplayed first word C00A
  expected[46] = 0xC0;
  EXPECT_EQ(record, expected);
}

TEST_F(MacroListTest, MissingDefaultFileBecomesTheEmptyFile) {
  MacroList list(ConfigFolder());
  // The config folder is missing too, so loading has to create both the folder and the file. False
  // means no valid file was read; the list is still usable and empty.
  EXPECT_FALSE(list.LoadMacros(true));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Names().empty());
  EXPECT_EQ(ReadAll(DefaultFile()), EmptyFile());
}

TEST_F(MacroListTest, DamagedDefaultFilesAreReplacedByTheEmptyList) {
  ByteVector count101(kFileSize, 0);
  // With the checksum made to match, this image can be refused for its count alone. The limit is
  // 100.
  count101[0] = 0x65;      // 101 macros
  count101[29502] = 0x98;  // 0x8033 + 0x65: a correct checksum
  count101[29503] = 0x80;
  ByteVector badSum = EmptyFile();
  badSum[29502] = 0x34;
  ByteVector oneShort = EmptyFile();
  oneShort.pop_back();
  ByteVector oneLong = EmptyFile();
  oneLong.push_back(0);
  const std::pair<const char*, ByteVector> cases[] = {
      {"29503 bytes", oneShort},
      {"29505 bytes", oneLong},
      {"count 101", count101},
      {"wrong checksum", badSum},
  };
  std::filesystem::create_directories(ConfigFolder());
  for (const auto& [what, bytes] : cases) {
    MacroList list(ConfigFolder());
    // A macro held in memory makes the reset visible; without it, an empty list after loading
    // could simply be the starting state.
    AddNamed(list, {u"kept?"});
    WriteAll(DefaultFile(), bytes);
    EXPECT_FALSE(list.LoadMacros(true)) << what;
    EXPECT_EQ(list.Count(), 0) << what;
    EXPECT_TRUE(list.Names().empty()) << what;
    EXPECT_EQ(ReadAll(DefaultFile()), EmptyFile()) << what;
  }
}

TEST_F(MacroListTest, LoadsAHandWrittenFileAndClearsNameTerminators) {
  ByteVector bytes(kFileSize, 0);
  bytes[0] = 2;
  PutName(bytes, 0, "ABCDEFGHIJKLMNO");
  bytes[2 + 30] = 'Z';  // unit 15 of record 0 should be the terminator
  PutName(bytes, 1, "Jump");
  // This is offset 44 of the record: the function row starts at 41 and its word count is the
  // fourth byte. MacroEventCount must return this 3.
  bytes[2 + 295 + 41 + 3] = 3;  // record 1: WordCount 3
  SealByHand(bytes);
  std::filesystem::create_directories(ConfigFolder());
  WriteAll(DefaultFile(), bytes);

  MacroList list(ConfigFolder());
  ASSERT_TRUE(list.LoadMacros(true));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Names(), (std::vector<std::u16string>{u"ABCDEFGHIJKLMNO", u"Jump"}));
  // The stray Z was part of a correctly summed file, so the file is accepted and the terminator is
  // repaired in memory.
  EXPECT_EQ(list.Record(0)[30], 0);
  EXPECT_EQ(list.Record(0)[31], 0);
  EXPECT_EQ(list.MacroEventCount(1), 3);
  // Index 2 is the first one past the count.
  EXPECT_EQ(list.MacroEventCount(2), -1);
  EXPECT_EQ(list.Selection(), -1);
}

TEST_F(MacroListTest, FifteenCharacterNameSurvivesSaveAndLoad) {
  MacroList list(ConfigFolder());
  AddNamed(list, {u"ABCDEFGHIJKLMNOPQRST"});  // cut to 15 units
  ASSERT_TRUE(list.SaveMacros());

  ByteVector saved = ReadAll(DefaultFile());
  ASSERT_EQ(saved.size(), kFileSize);
  EXPECT_EQ(saved[0], 1);
  EXPECT_EQ(saved[1], 0);
  for (std::size_t u = 0; u < 15; ++u) {
    EXPECT_EQ(saved[2 + 2 * u], 'A' + u);
    EXPECT_EQ(saved[3 + 2 * u], 0);
  }
  // File offsets 32 and 33 are unit 15 of the first name: 2 count bytes plus 15 units of two
  // bytes.
  EXPECT_EQ(saved[32], 0);
  EXPECT_EQ(saved[33], 0);
  // Sealing a copy again leaves it unchanged only if the stored checksum was already right.
  ByteVector resealed = saved;
  SealByHand(resealed);
  EXPECT_EQ(saved, resealed);

  MacroList again(ConfigFolder());
  ASSERT_TRUE(again.LoadMacros(true));
  EXPECT_EQ(again.Names(), std::vector<std::u16string>{u"ABCDEFGHIJKLMNO"});
  EXPECT_EQ(again.FindMacro(u"ABCDEFGHIJKLMNO"), 0);
}

TEST_F(MacroListTest, NameIsCutBeforeACharacterThatWouldNotFitWhole) {
  // 14 letters and U+1F600 (D83D DE00): the pair would take units 14 and 15,
  // and unit 15 is the terminator, so the name keeps the 14 letters.
  MacroList list(ConfigFolder());
  AddNamed(list, {u"ABCDEFGHIJKLMN\U0001F600"});
  ASSERT_TRUE(list.SaveMacros());
  ByteVector saved = ReadAll(DefaultFile());
  ASSERT_EQ(saved.size(), kFileSize);
  // The name field is 16 units, or 32 bytes, and starts right after the two count bytes.
  const ByteVector name(saved.begin() + 2, saved.begin() + 34);
  const ByteVector expected = {'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0, 'G', 0, 'H', 0,
                               'I', 0, 'J', 0, 'K', 0, 'L', 0, 'M', 0, 'N', 0, 0,   0, 0,   0};
  EXPECT_EQ(name, expected);
  EXPECT_EQ(list.Names(), std::vector<std::u16string>{u"ABCDEFGHIJKLMN"});

  // One letter fewer: the pair fits in units 13 and 14.
  AddNamed(list, {u"ABCDEFGHIJKLM\U0001F600"});
  ASSERT_TRUE(list.SaveMacros());
  saved = ReadAll(DefaultFile());
  const std::size_t second = 2 + 295;
  // Units 13 and 14 lie at record offsets 26 to 29, so D83D appears as 3D D8 and DE00 as 00 DE.
  // The last two bytes are the terminator.
  EXPECT_EQ((ByteVector(saved.begin() + second + 26, saved.begin() + second + 32)),
            (ByteVector{0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}));
}

TEST_F(MacroListTest, AddMacroStopsAtOneHundred) {
  MacroList list(ConfigFolder());
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(list.AddMacro(), i);
  }
  // A full list refuses the new macro and keeps its count; the file has no room for a record 101.
  EXPECT_EQ(list.AddMacro(), -1);
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.Names().size(), 100u);
  ASSERT_TRUE(list.SaveMacros());
  MacroList again(ConfigFolder());
  EXPECT_TRUE(again.LoadMacros(true));
  EXPECT_EQ(again.Count(), 100);
}

TEST_F(MacroListTest, AddStoresTheDefaultsAndRenameNeedsAValidTarget) {
  MacroList list(ConfigFolder());
  // This unsaved edit must not leak into the new macro, which has to start from the defaults.
  WriteI32(list.WorkingRecord(), kSlotFixedDelayOffset, 999);
  ASSERT_EQ(list.AddMacro(), 0);
  const MacroRecord defaults = NewMacroRecord();
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), list.Record(0).begin()));
  EXPECT_FALSE(list.RenameMacro(0, u""));
  // With one macro in the list, index 1 equals the count, so it is the nearest invalid index
  // above; -1 is the nearest below.
  EXPECT_FALSE(list.RenameMacro(1, u"x"));
  EXPECT_FALSE(list.RenameMacro(-1, u"x"));
  EXPECT_FALSE(list.StoreMacro(1));
  EXPECT_EQ(list.MacroName(0), u"");
}

TEST_F(MacroListTest, FindMacroIsExactAndCaseSensitive) {
  MacroList list(ConfigFolder());
  // Two macros may share a name. The lookup then returns the lower index, here 0 and not 2.
  AddNamed(list, {u"Jump", u"jump", u"Jump"});
  EXPECT_EQ(list.FindMacro(u"Jump"), 0);
  EXPECT_EQ(list.FindMacro(u"jump"), 1);
  EXPECT_EQ(list.FindMacro(u"Jum"), -1);
  EXPECT_EQ(list.FindMacro(u"JUMP"), -1);
}

TEST_F(MacroListTest, SelectMacroKeepsTheBindingsRepeatCountAndLoopMode) {
  MacroList list(ConfigFolder());
  AddNamed(list, {u"A", u"B"});
  list.SelectMacro(0);
  MacroRecord& working = list.WorkingRecord();
  // Offset 32 is the repeat count and 38 to 40 hold the loop mode. These four bytes belong to the
  // binding being edited, so selecting another macro must leave them alone.
  working[32] = 7;
  working[38] = 0;
  working[39] = 1;
  working[40] = 0;

  list.SelectMacro(1);
  EXPECT_EQ(list.Selection(), 1);
  MacroRecord expected;
  std::copy(list.Record(1).begin(), list.Record(1).end(), expected.begin());
  expected[32] = 7;
  expected[38] = 0;
  expected[39] = 1;
  expected[40] = 0;
  EXPECT_EQ(list.WorkingRecord(), expected);
  EXPECT_EQ(ReadI32(list.WorkingRecord(), 34), 101);

  // The four kept bytes are dropped as well in this case, since the result must equal a new record
  // exactly.
  list.SelectMacro(2);  // past the end: nothing selected, record reset
  EXPECT_EQ(list.Selection(), -1);
  EXPECT_EQ(list.WorkingRecord(), NewMacroRecord());
}

TEST_F(MacroListTest, RemoveMacroSelectionRules) {
  // The selection is an index, not a link to a macro: after a removal it becomes the smaller of
  // the old index and the new count minus 1. Selecting 2 of three and removing 0 gives min(2, 1) =
  // 1.
  struct Case {
    int selected;
    int removed;
    std::vector<std::u16string> names;
    int selection;
  };
  const Case cases[] = {
      {0, 1, {u"A", u"C"}, 0},
      {2, 2, {u"A", u"B"}, 1},  // past the end: lowered to the last macro
      {2, 0, {u"B", u"C"}, 1},  // the remembered index, lowered
      {1, 0, {u"B", u"C"}, 1},  // the remembered index, now another macro
      {-1, 1, {u"A", u"C"}, -1},
      {1, 3, {u"A", u"B", u"C"}, 1},  // no such macro: nothing happens
      {1, -1, {u"A", u"B", u"C"}, 1},
  };
  for (const Case& c : cases) {
    MacroList list(ConfigFolder());
    AddNamed(list, {u"A", u"B", u"C"});
    list.SelectMacro(c.selected);
    list.RemoveMacro(c.removed);
    EXPECT_EQ(list.Names(), c.names) << c.selected << " " << c.removed;
    EXPECT_EQ(list.Count(), static_cast<int>(c.names.size()));
    EXPECT_EQ(list.Selection(), c.selection) << c.selected << " " << c.removed;
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.MacroName(i), c.names[static_cast<std::size_t>(i)]);
    }
    // The working record must be reloaded after a removal. With 1 selected and 0 removed, the
    // index stays 1 but now means C, so the record has to hold C and no longer B.
    if (c.selection >= 0) {
      EXPECT_EQ(list.MacroName(c.selection), ReadUtf16Field(list.WorkingRecord(), 0, 15));
    }
  }
}

TEST_F(MacroListTest, RemoveMovesRecordsDownAndLeavesTheLastSlot) {
  MacroList list(ConfigFolder());
  AddNamed(list, {u"A", u"B", u"C"});
  // The markers 100, 101, 102 become 101, 102, 102: the records above the gap move down one place
  // and the last slot is not cleared.
  list.RemoveMacro(0);
  EXPECT_EQ(ReadI32(list.Record(0), 34), 101);
  EXPECT_EQ(ReadI32(list.Record(1), 34), 102);
  // Slot 2 is past the count but still holds C's bytes.
  EXPECT_EQ(ReadI32(list.Record(2), 34), 102);
  EXPECT_EQ(ReadUtf16Field(list.Record(2), 0, 15), u"C");

  list.RemoveMacro(0);
  list.RemoveMacro(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Selection(), -1);
  EXPECT_EQ(list.WorkingRecord(), NewMacroRecord());
}

TEST_F(MacroListTest, RejectedImportChangesNeitherTheListNorTheDefaultFile) {
  MacroList list(ConfigFolder());
  AddNamed(list, {u"A", u"B"});
  ASSERT_TRUE(list.SaveMacros());
  const ByteVector defaultBefore = ReadAll(DefaultFile());
  // This is a copy, so later changes to the list cannot alter it.
  const MacroFileImage imageBefore = list.Image();
  list.SelectMacro(1);

  ByteVector bad = EmptyFile();
  bad.push_back(0);
  const std::filesystem::path badFile = dir_.path() / "bad.qor";
  WriteAll(badFile, bad);
  for (const std::filesystem::path& import : {badFile, dir_.path() / "missing.qor"}) {
    EXPECT_FALSE(list.LoadMacros(true, import));
    EXPECT_EQ(list.Image(), imageBefore);
    EXPECT_EQ(list.Names(), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(list.Selection(), 1);
    EXPECT_EQ(ReadAll(DefaultFile()), defaultBefore);
  }
  // A refused import file stays as it was, unlike a damaged default file, which is replaced by the
  // empty list.
  EXPECT_EQ(ReadAll(badFile), bad);
}

TEST_F(MacroListTest, ImportAndExportLeaveTheDefaultFileAlone) {
  MacroList list(ConfigFolder());
  AddNamed(list, {u"Default"});
  ASSERT_TRUE(list.SaveMacros());
  const ByteVector defaultBefore = ReadAll(DefaultFile());

  ByteVector other(kFileSize, 0);
  other[0] = 1;
  PutName(other, 0, "Imported");
  SealByHand(other);
  const std::filesystem::path importFile = dir_.path() / "other.qor";
  WriteAll(importFile, other);

  ASSERT_TRUE(list.LoadMacros(true, importFile));
  EXPECT_EQ(list.Names(), std::vector<std::u16string>{u"Imported"});
  const std::filesystem::path exportFile = dir_.path() / "export.qor";
  ASSERT_TRUE(list.SaveMacros(exportFile));
  // Apart from its name, the imported record is all zeros. Equal bytes show that loading and
  // saving fill in no defaults.
  EXPECT_EQ(ReadAll(exportFile), other);
  EXPECT_EQ(ReadAll(DefaultFile()), defaultBefore);
  // An export does not create the missing parent folder; it fails.
  EXPECT_FALSE(list.SaveMacros(dir_.path() / "no-such-folder" / "x.qor"));
}

TEST_F(MacroListTest, SaveThatFailsPartWayKeepsTheOldFile) {
  MacroList list(ConfigFolder());
  AddNamed(list, {u"Old"});
  ASSERT_TRUE(list.SaveMacros());
  const ByteVector before = ReadAll(DefaultFile());
  AddNamed(list, {u"New"});

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error that SaveMacros can report.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit lowered = saved;
  // 10000 bytes is about a third of the image, so the write starts and then stops. The soft limit
  // may not exceed the hard one, hence the minimum.
  lowered.rlim_cur = std::min<rlim_t>(10000, saved.rlim_max);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
  // The result is kept and checked later, because the limit holds for the whole process, including
  // files the test runner may write.
  const bool saveResult = list.SaveMacros();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saveResult);
  EXPECT_EQ(ReadAll(DefaultFile()), before);
  // A single entry in the folder shows that the failed save left no partial or temporary file
  // behind.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ConfigFolder())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"macro.qor"});
}

TEST(MacroFileParsing, AcceptsOnlyExactSealedImages) {
  ByteVector bytes(kFileSize, 0);
  bytes[0] = 100;
  bytes[29502] = 0x97;  // 0x8033 + 100
  bytes[29503] = 0x80;
  const auto image = ParseMacroFile(bytes);
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image->begin()));
  // One changed byte raises the sum by 1 while the stored checksum stays 0x8097, so the same image
  // is now refused.
  bytes[5] = 1;
  EXPECT_FALSE(ParseMacroFile(bytes).has_value());
  EXPECT_FALSE(ParseMacroFile(ConstBytes()).has_value());
}

}  // namespace
}  // namespace vermio
