/*
 * Runs a mouse session over the simulated mouse and compares the commands it receives on
 * connection, write, failure and replug with expected sequences. A test calls Start, with numbered
 * faults if it wants them, then Connect, which runs the arrival to its end. TakeLog then returns
 * the commands so far and empties the log, so that later comparisons begin afresh. Commands are
 * counted from 1 through the arrival's 73 of the read and 84 of the write, and the faults name
 * those numbers. Beside the log, the tests look at the mouse's memory, the store's calls, what the
 * listener heard and the pointer values applied.
 */
#include <gtest/gtest.h>

#include "base/file_io.h"
#include "device/write_outcome.h"
#include "model/profile_files.h"
#include "session_fixture.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

using testing::PageCommands;
using testing::ReadCommands;

// Joins runs of commands in the order given; the logs are compared whole, so a command out of
// place fails a test just as a missing one does.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each line holds the command number, the address in hexadecimal and the byte count in decimal.
// The cutting into 59 bytes comes from ReadCommands, so the first test below checks the same
// traffic against literals as well.
const std::vector<std::string> kConnectionRead = Concat({
    {"1 0000 0", "3 BE00 59", "3 BE3B 1"},
    ReadCommands(0xC000, 4096),
});

// The write expected when every block has to go out: to an erased mouse, after a write that got no
// further than its begin, or when forced. Page b starts at 0xC000 + 512 b, so the last, page 7, is
// at 0xCE00.
std::vector<std::string> FullWrite() {
  std::vector<std::string> lines = {"2 0000 0", "5 BE00 59", "5 BE3B 1"};
  for (unsigned b = 0; b < 8; ++b) {
    const auto page = PageCommands(0xC000 + 512 * b);
    lines.insert(lines.end(), page.begin(), page.end());
  }
  lines.push_back("7 0000 0");
  return lines;
}

// Adds nothing to the fixture but the suite's name. Each test gets a new fixture object, and so
// its own temporary folder and simulated mouse.
class SyncSequenceTest : public testing::SessionTest {};

// Landmarks of the trace written out by hand: the read is the status, the
// header block in 59 + 1 bytes and the button area in 69 x 59 + 25 bytes (73
// commands); the write is begin, the header in 59 + 1 bytes, eight pages of
// erase plus 8 x 59 + 40 bytes, and end (84 commands).
TEST_F(SyncSequenceTest, AnErasedMouseIsReadInSeventyThreeCommandsAndWrittenInEightyFour) {
  Start();
  Connect();
  const std::vector<std::string> log = TakeLog();
  ASSERT_EQ(log.size(), 73u + 84u);
  // The vector stands in parentheses because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(
      std::vector<std::string>(log.begin(), log.begin() + 5),
      (std::vector<std::string>{"1 0000 0", "3 BE00 59", "3 BE3B 1", "3 C000 59", "3 C03B 59"}));
  EXPECT_EQ(log[71], "3 CFAC 59");
  EXPECT_EQ(log[72], "3 CFE7 25");
  EXPECT_EQ(std::vector<std::string>(log.begin() + 73, log.begin() + 86),
            (std::vector<std::string>{"2 0000 0", "5 BE00 59", "5 BE3B 1", "6 C000 59", "4 C000 59",
                                      "4 C03B 59", "4 C076 59", "4 C0B1 59", "4 C0EC 59",
                                      "4 C127 59", "4 C162 59", "4 C19D 59", "4 C1D8 40"}));
  // Command n stands at index n - 1. Page b is erased by command 77 + 10 b, so page 6 is found at
  // index 136, with the address 0xC000 + 6 x 512 = 0xCC00.
  EXPECT_EQ(log[136], "6 CC00 59");
  EXPECT_EQ(log[146], "6 CE00 59");
  EXPECT_EQ(log[155], "4 CFD8 40");
  EXPECT_EQ(log[156], "7 0000 0");
}

// The store is called at fixed points of the sequences: the profiles are
// loaded before the first read, and the profile files are saved (after a
// newly active profile is stored) before the first command of a write.
TEST_F(SyncSequenceTest, ProfilesAreLoadedBeforeTheReadAndSavedBeforeTheWrite) {
  Start();
  Connect();
  // Start has already loaded the profiles once and cleared that call, so this load is the
  // arrival's own. The count of 73 places the save between the last read and the begin of the
  // write.
  EXPECT_EQ(storeCalls, (std::vector<std::string>{"load -1 after 0", "save -1 after 73"}));

  // The store notes the length of the command log, so emptying the log makes the counts start
  // again from 0. A save "after 0" then means that no command of this write had gone out.
  TakeLog();
  storeCalls.clear();
  EXPECT_TRUE(Activate(2).Succeeded());
  EXPECT_EQ(storeCalls, (std::vector<std::string>{"active 2 after 0", "save -1 after 0"}));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "7 0000 0"}));

  storeCalls.clear();
  Unplug();
  Replug();
  ASSERT_TRUE(session->Connected());
  EXPECT_EQ(storeCalls, std::vector<std::string>{"load -1 after 0"})
      << "a mouse in step is only read";
}

TEST_F(SyncSequenceTest, ConnectingAnErasedMouseReadsThenWritesTheActiveProfile) {
  Start();
  Connect();
  EXPECT_EQ(TakeLog(), Concat({kConnectionRead, FullWrite()}));
  // The mouse now holds profile 1 as prepared for writing.
  const std::vector<std::uint8_t> expected = testing::ExpectedPreparedDefaultProfile(0);
  const SimMemory& memory = sim->Firmware().memory();
  // The mouse keeps the 60 header bytes first and the 4096 button bytes behind them. The profile
  // has them the other way round: the buttons at 5804 to 9899, the header from 9900.
  EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 60, expected.begin() + 9900));
  EXPECT_TRUE(std::equal(memory.begin() + 60, memory.end(), expected.begin() + 5804));
  EXPECT_EQ(session->Mouse().path, "sim:config");
  // The arrival is told last, after "idle". That is why Replug waits for this call as well as for
  // the session to be no longer busy.
  EXPECT_EQ(listener.calls,
            (std::vector<std::string>{"busy", "dpi table", "file 0", "file 1", "file 2", "file 3",
                                      "file 4", "idle", "arrived sim:config"}))
      << "the five files take the derived bytes";
  // The profile files were saved before the write.
  EXPECT_EQ(ReadFileBytes(ConfigFolder() / "Default1.pro", 20000).value(),
            testing::ExpectedPreparedDefaultProfile(0));
}

TEST_F(SyncSequenceTest, PointerSettingsFollowTheActiveProfileOnArrivalAndTheEditedOneOnWrite) {
  Start();
  SetProfilePointerValues(Profile(0), PointerValues{5, false, 400, 2, false});
  SetProfilePointerValues(Profile(3), PointerValues{17, true, 300, 5, false});
  // The arrival loads the profiles from the store again before it reads the mouse, so the edited
  // values have to be in the files before Connect.
  ASSERT_TRUE(session->SaveProfile(0) && session->SaveProfile(3));
  Connect();
  ASSERT_EQ(pointer->applied.size(), 2u) << "on arrival, then for the write of the erased mouse";
  EXPECT_EQ(pointer->applied[0].pointerSpeed, 5);
  EXPECT_EQ(pointer->applied[1].pointerSpeed, 5);

  Unplug();
  Replug();
  ASSERT_EQ(pointer->applied.size(), 3u) << "a mouse in step is only read";
  EXPECT_EQ(pointer->applied[2].doubleClickTime, 400);

  EXPECT_TRUE(Activate(3).Succeeded());
  ASSERT_EQ(pointer->applied.size(), 4u);
  EXPECT_EQ(pointer->applied[3].pointerSpeed, 17);
  EXPECT_EQ(pointer->applied[3].doubleClickTime, 300);

  // A profile number out of range writes nothing and applies nothing.
  const RequestOutcome refused = Await([&](const MouseSession::Done& done) {
    session->Activate(9, WriteMode::Normal, RequestOrigin::Window, done);
  });
  // Profiles count from 0 in the code and from 1 in messages, so 9 is refused as 10. The refusal
  // has to come before the pointer settings are touched: the count of applied values stays at 4.
  EXPECT_EQ(refused.kind, RequestOutcome::Kind::InvalidValue);
  EXPECT_EQ(refused.message, "10 is not a profile number from 1 to 5");
  EXPECT_EQ(pointer->applied.size(), 4u);
}

TEST_F(SyncSequenceTest, AMouseHoldingTheActiveProfileIsOnlyRead) {
  Start();
  Connect();
  Unplug();
  // Drops the 157 commands of the first arrival, so that the comparison sees the second one alone.
  TakeLog();
  Replug();
  EXPECT_EQ(TakeLog(), kConnectionRead);
}

TEST_F(SyncSequenceTest, UnchangedApplySendsTwoCommandsAndForceSendsAll) {
  Start();
  Connect();
  TakeLog();
  // Begin and end go out even when no block differs from what the mouse is known to hold; Force
  // sends the blocks regardless of that.
  EXPECT_TRUE(Activate(0).Succeeded());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "7 0000 0"}));
  EXPECT_TRUE(Activate(0, WriteMode::Force).Succeeded());
  EXPECT_EQ(TakeLog(), FullWrite());
}

TEST_F(SyncSequenceTest, ChangingOneButtonRewritesOnlyItsPage) {
  Start();
  Connect();
  TakeLog();
  const FunctionRow& copy = CatalogueRow(23);
  // Changes the session's own profile in place; the mouse hears of it with the next Activate.
  // Button 3, counted from 0, has its page at 0xC000 + 3 x 512 = 0xC600, which is offset 60 +
  // 0x600 in the simulated memory.
  std::copy(copy.begin(), copy.end(), SlotRow(ProfileSlot(Profile(0), 3, 0)).begin());
  EXPECT_TRUE(Activate(0).Succeeded());
  EXPECT_EQ(TakeLog(), Concat({{"2 0000 0"}, PageCommands(0xC600), {"7 0000 0"}}));
  EXPECT_EQ(sim->Firmware().memory()[60 + 0x600 + 1], 36) << "Copy's caption index in page 3";

  // Shift changes the header's shift-button mask as well.
  const FunctionRow& shift = CatalogueRow(55);
  std::copy(shift.begin(), shift.end(), SlotRow(ProfileSlot(Profile(0), 3, 0)).begin());
  EXPECT_TRUE(Activate(0).Succeeded());
  EXPECT_EQ(TakeLog(),
            Concat({{"2 0000 0", "5 BE00 59", "5 BE3B 1"}, PageCommands(0xC600), {"7 0000 0"}}));
  // 0x08 is bit 3, for button 3 counted from 0. The header goes out as one block, so a change to
  // this one byte costs both header commands; the second carries byte 59, the last of the
  // checksum.
  EXPECT_EQ(sim->Firmware().memory()[53], 0x08);
}

TEST_F(SyncSequenceTest, MakingAProfileActiveWritesItAndStoresCurrentProfile) {
  Start();
  Connect();
  TakeLog();
  SetProfileName(Profile(2), u"Shooter");
  EXPECT_TRUE(Activate(2).Succeeded());
  EXPECT_EQ(session->ActiveProfile(), 2);
  EXPECT_EQ(session->ConfirmedProfile(), 2);
  // The file holds the number counted from 0, so 2 is the third profile. A file that cannot be
  // read becomes an empty text and fails the comparison instead of throwing.
  EXPECT_EQ(ReadFileText(tmp.path() / "config.ini").value_or(""),
            "[Setting]\r\nCurrentProfile=2\r\n");
  // Default profiles differ only in name, which stays on the computer.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "7 0000 0"}));
}

TEST_F(SyncSequenceTest, AFailedEraseIsNotRecordedAndTheNextWriteResumes) {
  // Commands 1..73 read, 74 begins, 75..76 header, 77..96 pages 0 and 1, 97
  // erases page 2.
  SimOptions options;
  options.faults = {{SimFaultKind::NoAck, 97}};
  Start(options, std::chrono::milliseconds(50));
  Connect();
  std::vector<std::string> log = TakeLog();
  // The read, the begin, two header commands, twenty for pages 0 and 1, the failed erase and the
  // end make 98. Pages 3 to 7 are not tried after the failure.
  ASSERT_EQ(log.size(), 73u + 1 + 2 + 20 + 1 + 1);
  EXPECT_EQ(log[96], "6 C400 59");
  EXPECT_EQ(log.back(), "7 0000 0") << "the write is closed after the failure";

  EXPECT_TRUE(WriteActive().Succeeded());
  // The header and pages 0 and 1 were acknowledged and count as held by the mouse. Page 2 is sent
  // again from its erase, and the pages behind it follow: 62 commands with begin and end.
  std::vector<std::string> expected = {"2 0000 0"};
  for (unsigned b = 2; b < 8; ++b) {
    const auto page = PageCommands(0xC000 + 512 * b);
    expected.insert(expected.end(), page.begin(), page.end());
  }
  expected.push_back("7 0000 0");
  EXPECT_EQ(TakeLog(), expected);
  const std::vector<std::uint8_t> prepared = testing::ExpectedPreparedDefaultProfile(0);
  const SimMemory& memory = sim->Firmware().memory();
  EXPECT_TRUE(std::equal(memory.begin() + 60, memory.end(), prepared.begin() + 5804));
}

TEST_F(SyncSequenceTest, AFailedBeginWriteSendsNothingElse) {
  SimOptions options;
  options.faults = {{SimFaultKind::NoAck, 74}};
  Start(options, std::chrono::milliseconds(50));
  Connect();
  // No end follows an unacknowledged begin, unlike the failed erase above, where the write was
  // already open and had to be closed.
  const std::vector<std::string> log = TakeLog();
  ASSERT_EQ(log.size(), 74u);
  EXPECT_EQ(log.back(), "2 0000 0");
  EXPECT_EQ(listener.calls.back(), "arrived sim:config") << "the connection stays up";
  // Nothing was recorded, so the next apply writes everything.
  EXPECT_TRUE(WriteActive().Succeeded());
  EXPECT_EQ(TakeLog(), FullWrite());
}

TEST_F(SyncSequenceTest, UnplugDuringAWaitEndsTheSequenceAndReplugRecovers) {
  SimOptions options;
  options.faults = {{SimFaultKind::Unplug, 5}};
  Start(options, std::chrono::seconds(5));
  // Connect asserts that the mouse is connected at the end, which cannot hold here, so the device
  // thread is started by hand and the test waits for idle alone.
  session->Start();
  ASSERT_TRUE(session->WaitIdle(std::chrono::seconds(10)));
  EXPECT_FALSE(session->Connected());
  // The command at which the mouse goes is itself logged, so the count is 5 and not 4.
  EXPECT_EQ(TakeLog().size(), 5u);
  EXPECT_FALSE(session->DpiTableValid());
  EXPECT_TRUE(listener.Said("left"));
  EXPECT_FALSE(listener.Said("arrived sim:config")) << "a mouse gone before the end never arrived";

  Replug();
  // The interrupted read is not taken up where it stopped: the new arrival starts over with the
  // status command and reads everything.
  EXPECT_EQ(TakeLog(), Concat({kConnectionRead, FullWrite()}));
}

TEST_F(SyncSequenceTest, AnUnchangedMouseIsLeftAloneAcrossRuns) {
  const std::filesystem::path memory = tmp.path() / "mouse.bin";
  SimOptions options;
  options.memoryFile = memory;
  Start(options);
  Connect();
  // The session owns the simulated mouse, so this ends the first run of both. The fixture's sim
  // pointer must not be used again until the next Start has set it.
  session.reset();
  ASSERT_EQ(ReadFileBytes(memory, 5000).value().size(), 4156u);
  Start(options);
  Connect();
  EXPECT_EQ(TakeLog(), kConnectionRead);
}

// Each way a write can stop, on an erased mouse whose arrival writes every
// block: commands 1..73 read, 74 begins, 75..76 the header, 77..156 the pages
// (page b erased at 77 + 10 b), 157 ends. The outcome names the failure and
// the block, and its message says so in plain words.
TEST_F(SyncSequenceTest, EachFailureOfTheArrivalsSequenceHasItsOutcomeAndMessage) {
  // The button is counted from 0 in the outcome and from 1 in the message. Command 150, for
  // example, is the third write after page 7's erase at 147, so its address is 0xCE00 + 0x76 =
  // 0xCE76, and the message speaks of button 8.
  const struct {
    SimFault fault;
    CommandFailure failure;
    WriteStage stage;
    int button;
    std::string what;
    std::string detail;
  } kCases[] = {
      {{SimFaultKind::NoAck, 3},
       CommandFailure::NoAnswer,
       WriteStage::Read,
       -1,
       "The mouse stopped answering while its settings were being read.",
       "command 3 BE3B 1: no acknowledgement"},
      {{SimFaultKind::NoAck, 74},
       CommandFailure::NoAnswer,
       WriteStage::Begin,
       -1,
       "The mouse stopped answering while its settings were being written.",
       "command 2 0000 0: no acknowledgement"},
      {{SimFaultKind::ShortWrite, 76},
       CommandFailure::NotWritten,
       WriteStage::Header,
       -1,
       "The mouse refused its DPI, report rate and lighting settings.",
       "command 5 BE3B 1: only 63 of 64 bytes were written"},
      {{SimFaultKind::NoAck, 97},
       CommandFailure::NoAnswer,
       WriteStage::Page,
       2,
       "The mouse stopped answering while the settings of button 3 were being written.",
       "command 6 C400 59: no acknowledgement"},
      {{SimFaultKind::ShortWrite, 150},
       CommandFailure::NotWritten,
       WriteStage::Page,
       7,
       "The mouse refused the settings of button 8.",
       "command 4 CE76 59: only 63 of 64 bytes were written"},
      {{SimFaultKind::NoAck, 157},
       CommandFailure::NoAnswer,
       WriteStage::End,
       -1,
       "The mouse stopped answering while its settings were being written.",
       "command 7 0000 0: no acknowledgement"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.detail);
    SimOptions options;
    options.faults = {c.fault};
    // Start drops the last round's session and makes a new, erased mouse, so the command numbers
    // hold in each round. The profile files stay in the temporary folder from one round to the
    // next.
    Start(options, std::chrono::milliseconds(30));
    Connect();
    const WriteOutcome outcome = session->ArrivalOutcome();
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.stage, c.stage);
    EXPECT_EQ(outcome.button, c.button);
    EXPECT_EQ(outcome.detail, c.detail);
    EXPECT_TRUE(outcome.profilesSaved);
    EXPECT_EQ(WriteOutcomeMessage(outcome).what, c.what);
    EXPECT_FALSE(WriteOutcomeMessage(outcome).advice.empty());
    // The command-line tool's user retries with the command, and the user
    // of a hidden window by opening it; neither has OK or Apply in front.
    const std::string byCommand = WriteOutcomeMessage(outcome, WriteAgain::ByCommand).advice;
    const std::string openWindow = WriteOutcomeMessage(outcome, WriteAgain::OpenWindow).advice;
    EXPECT_EQ(byCommand.find("OK or Apply"), std::string::npos) << byCommand;
    EXPECT_EQ(openWindow.find("OK or Apply"), std::string::npos) << openWindow;
    if (c.stage != WriteStage::Read) {
      EXPECT_NE(byCommand.find("Write them again (run the command again)"), std::string::npos)
          << byCommand;
      EXPECT_NE(openWindow.find("Open the window and press Apply to write them again"),
                std::string::npos)
          << openWindow;
    }
    // The next write completes, and says so.
    const WriteOutcome next = WriteActive();
    EXPECT_TRUE(next.Succeeded());
    EXPECT_EQ(WriteOutcomeMessage(next).what, "The mouse holds your settings.");
  }
}

TEST_F(SyncSequenceTest, AnUnplugInsideAWriteAndAWriteWithoutMouseAreReportedAsSuch) {
  SimOptions options;
  options.faults = {{SimFaultKind::Unplug, 98}};  // the first write of page 2
  Start(options, std::chrono::seconds(5));
  session->Start();
  ASSERT_TRUE(session->WaitIdle(std::chrono::seconds(10)));
  EXPECT_FALSE(session->Connected());
  EXPECT_TRUE(listener.Said("left"));
  // The arrival's outcome can still be asked for after the mouse has left.
  const WriteOutcome outcome = session->ArrivalOutcome();
  EXPECT_EQ(outcome.failure, CommandFailure::WentAway);
  EXPECT_EQ(outcome.stage, WriteStage::Page);
  EXPECT_EQ(outcome.button, 2);
  EXPECT_EQ(WriteOutcomeMessage(outcome).what,
            "The mouse was unplugged while the settings of button 3 were being written.");
  EXPECT_EQ(WriteOutcomeMessage(outcome).advice,
            "Your changes are saved. They are written to the mouse when you plug it back in; its "
            "report rate and DPI stage then stay as the mouse runs them.");

  // For an answer that carries no write outcome, the fixture makes one marked NotConnected, with
  // the answer's message as its detail.
  const WriteOutcome none = Activate(0);
  EXPECT_EQ(none.failure, CommandFailure::NotConnected);
  EXPECT_EQ(none.stage, WriteStage::Begin);
  EXPECT_EQ(WriteOutcomeMessage(none).what,
            "The mouse is not connected, so the settings were not written to it.");
}

TEST_F(SyncSequenceTest, ProfileFilesThatCannotBeSavedAreReportedWithOrWithoutAWrittenMouse) {
  SimOptions options;
  options.faults = {{SimFaultKind::NoAck, 73 + 84 + 1}};  // the begin of the first write below
  Start(options, std::chrono::milliseconds(30));
  Connect();
  // Set after Connect, so that the arrival's own save counts as done. The real store still runs;
  // its report alone is turned into a failure.
  store->failSave = true;

  const WriteOutcome failed = Activate(0);
  EXPECT_FALSE(failed.MouseWritten());
  EXPECT_FALSE(failed.profilesSaved);
  EXPECT_EQ(WriteOutcomeMessage(failed).advice,
            "Your changes could not be saved to the profile files either: check that the "
            "configuration folder can be written to, keep the window open and write them again "
            "(OK or Apply).");
  EXPECT_EQ(WriteOutcomeMessage(failed, WriteAgain::ByCommand).advice,
            "Your changes could not be saved to the profile files either: check that the "
            "configuration folder can be written to, then run the command again.");
  EXPECT_EQ(WriteOutcomeMessage(failed, WriteAgain::OpenWindow).advice,
            "Your changes could not be saved to the profile files either: check that the "
            "configuration folder can be written to, then open the window and press Apply.");

  // The fault took the begin of the write before, so this one reaches the mouse while the save
  // still reports failure. MouseWritten looks at the mouse alone; Succeeded needs the saved files
  // as well.
  const WriteOutcome written = Activate(0);
  EXPECT_TRUE(written.MouseWritten());
  EXPECT_FALSE(written.profilesSaved);
  EXPECT_FALSE(written.Succeeded());
  EXPECT_EQ(WriteOutcomeMessage(written).what,
            "The mouse holds your settings, but the profile files could not be saved.");
  EXPECT_EQ(WriteOutcomeMessage(written, WriteAgain::OpenWindow).advice,
            "Check that the configuration folder can be written to, then open the window and "
            "press Apply; until then they are lost when the program ends.");
}

}  // namespace
}  // namespace vermio
