// The session's one queue: requests from the window, scripts and switches by
// application run one after another in the order they came, each call
// returns at once however long the mouse takes, and every caller hears how
// its request ended.
#include <gtest/gtest.h>

#include <thread>

#include "model/device_header.h"
#include "model/profile_files.h"
#include "session_fixture.h"

namespace vermio {
namespace {

using Clock = std::chrono::steady_clock;

class RequestQueueTest : public testing::SessionTest {
 protected:
  // Each request notes its label when its answer comes.
  std::vector<std::string> answered;
  MouseSession::Done Note(std::string label) {
    return [this, label](const RequestOutcome& outcome) {
      answered.push_back(label + (outcome.Ok() ? "" : ": " + outcome.message));
    };
  }
  bool AllAnswered(std::size_t count) {
    return session->WaitUntil([&] { return answered.size() >= count; }, std::chrono::seconds(20));
  }
  std::int64_t FileValue(int profile, const std::string& key) {
    ProfileSet files{};
    LoadProfiles(files, ConfigFolder(), profile);
    return std::get<std::int64_t>(
        ReadProfileKey(files[static_cast<std::size_t>(profile)], key).value());
  }
};

// Two scripts and the window, while a forced write waits for a mouse that
// answers after 1 ms a report: nothing is lost, a read answers with what the
// changes queued before it made, and the answers come in order.
TEST_F(RequestQueueTest, RequestsDuringAWriteRunInTheOrderTheyCame) {
  SimOptions options;
  options.latency = std::chrono::milliseconds(1);
  Start(options);
  Connect();
  TakeLog();
  session->Activate(0, WriteMode::Force, RequestOrigin::Window, Note("window: rewrite"));
  session->SetValues(0, {{"report-rate", std::int64_t{1000}}}, RequestOrigin::Outside,
                     Note("script A: report rate"));
  session->SetValues(0, {{"light.speed", std::int64_t{4}}}, RequestOrigin::Outside,
                     Note("script B: light speed"));
  KeyValues seen;
  session->GetProfile(0, RequestOrigin::Outside,
                      [this, &seen](const RequestOutcome& outcome, const KeyValues& values) {
                        seen = values;
                        Note("script A: get")(outcome);
                      });
  session->SetValues(0, {{"dpi.current", std::int64_t{2}}}, RequestOrigin::Outside,
                     Note("script B: stage"));
  EXPECT_TRUE(session->Busy());
  EXPECT_LT(sim->CommandLog().size(), 84u) << "every call returned before the write ended";

  ASSERT_TRUE(AllAnswered(5));
  EXPECT_EQ(answered, (std::vector<std::string>{"window: rewrite", "script A: report rate",
                                                "script B: light speed", "script A: get",
                                                "script B: stage"}));
  const auto value = [&seen](const std::string& key) {
    for (const auto& [name, v] : seen) {
      if (name == key) {
        return std::get<std::int64_t>(v);
      }
    }
    return std::int64_t{-1};
  };
  EXPECT_EQ(value("report-rate"), 1000);
  EXPECT_EQ(value("light.speed"), 4);
  EXPECT_EQ(value("dpi.current"), 3) << "the stage was changed after the read";
  EXPECT_EQ(FileValue(0, "report-rate"), 1000);
  EXPECT_EQ(FileValue(0, "light.speed"), 4);
  EXPECT_EQ(FileValue(0, "dpi.current"), 2);
  const SimMemory& mouse = sim->Firmware().memory();
  EXPECT_EQ(mouse[kHeaderPollInterval], 1);
  EXPECT_EQ(mouse[kHeaderDpiStage], 1);
  EXPECT_EQ(mouse[kHeaderBreathSpeed], 4);
}

// A write the kernel does not hand to the mouse blocks the device thread,
// never the session's: the call returns at once, the session's thread goes on
// handling its events, and what was queued behind runs once the mouse takes
// the report.
TEST_F(RequestQueueTest, AStalledWriteHoldsTheQueueButNeverTheCaller) {
  SimOptions options;
  options.faults = {{SimFaultKind::Stall, 157 + 1}};  // the begin of the first write
  options.stallTime = std::chrono::milliseconds(600);
  Start(options, std::chrono::seconds(2));
  Connect();
  const auto before = Clock::now();
  session->Activate(0, WriteMode::Force, RequestOrigin::Window, Note("rewrite"));
  session->SetValues(1, {{"name", std::string("Later")}}, RequestOrigin::Outside, Note("name"));
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(50));
  const auto pumped = Clock::now();
  Pump(std::chrono::milliseconds(100));
  EXPECT_LT(Clock::now() - pumped, std::chrono::milliseconds(300));
  EXPECT_TRUE(answered.empty()) << "the stalled write is still on its way";
  ASSERT_TRUE(AllAnswered(2));
  EXPECT_EQ(answered, (std::vector<std::string>{"rewrite", "name"}));
  EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(600));
}

// Pulled out in the middle of a write: that write says so, and each request
// queued behind it answers for itself: a change is saved to its file, what
// needs the mouse says it is not there.
TEST_F(RequestQueueTest, AnUnplugDuringAWriteFailsItAndTheRequestsBehindItAnswerForThemselves) {
  SimOptions options;
  options.latency = std::chrono::milliseconds(1);
  options.faults = {{SimFaultKind::Unplug, 157 + 30}};
  Start(options, std::chrono::seconds(5));
  Connect();
  std::optional<WriteOutcome> written;
  session->Activate(0, WriteMode::Force, RequestOrigin::Window, [&](const RequestOutcome& outcome) {
    written = outcome.write;
    Note("rewrite")(outcome);
  });
  session->SetValues(0, {{"light.speed", std::int64_t{1}}}, RequestOrigin::Outside, Note("set"));
  session->Activate(2, WriteMode::Normal, RequestOrigin::Outside, Note("activate"));
  session->GetStatus(
      RequestOrigin::Outside,
      [this](const RequestOutcome& outcome, const MouseStatus&) { Note("status")(outcome); });
  ASSERT_TRUE(AllAnswered(4));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->failure, CommandFailure::WentAway);
  EXPECT_EQ(answered[1], "set");
  EXPECT_EQ(answered[2], "activate: the mouse is not connected");
  EXPECT_EQ(answered[3], "status: the mouse is not connected");
  EXPECT_EQ(FileValue(0, "light.speed"), 1);
  EXPECT_EQ(session->ActiveProfile(), 0) << "a refused activation changes nothing";
}

// While a dialog of the window holds them, requests from outside wait; the
// window's own request (the dialog's answer) runs first, and the ones from
// outside follow in their order once the hold ends.
TEST_F(RequestQueueTest, HeldRequestsFromOutsideWaitAndTheWindowsRunFirst) {
  Start();
  Connect();
  bool dialogOpen = true;
  session->SetHoldOutside([&dialogOpen] { return dialogOpen; });
  session->Activate(2, WriteMode::Normal, RequestOrigin::Outside, Note("script: activate 3"));
  session->SetValues(1, {{"name", std::string("B")}}, RequestOrigin::Outside, Note("script: name"));
  Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(answered.empty());
  EXPECT_TRUE(session->HasHeldRequests());
  session->Reset(0, Note("window: reset 1"));
  ASSERT_TRUE(AllAnswered(1));
  dialogOpen = false;
  session->RetryHeld();
  ASSERT_TRUE(AllAnswered(3));
  EXPECT_EQ(answered,
            (std::vector<std::string>{"window: reset 1", "script: activate 3", "script: name"}));
  EXPECT_EQ(session->ActiveProfile(), 2);
  EXPECT_EQ(session->ConfirmedProfile(), 2);
}

// Ending the session answers the request on its way and those still queued.
TEST_F(RequestQueueTest, ShutdownAnswersEveryRequestStillWaiting) {
  SimOptions options;
  options.faults = {{SimFaultKind::Stall, 157 + 1}};
  options.stallTime = std::chrono::milliseconds(300);
  Start(options);
  Connect();
  session->Activate(0, WriteMode::Force, RequestOrigin::Window, Note("rewrite"));
  session->GetStatus(
      RequestOrigin::Outside,
      [this](const RequestOutcome& outcome, const MouseStatus&) { Note("status")(outcome); });
  session->Shutdown();
  EXPECT_EQ(answered, (std::vector<std::string>{"rewrite: the program is closing",
                                                "status: the program is closing"}));
  session->Activate(0, WriteMode::Force, RequestOrigin::Window, Note("after"));
  EXPECT_EQ(answered.back(), "after: the program is closing");
}

}  // namespace
}  // namespace vermio

namespace vermio {
namespace {

// The program ending while a forced write is on its way (84 commands, a
// reply after 1 ms each): the page on its way is finished and the write
// closed, within the bound, so that every page the mouse holds is whole with
// its checksum; the caller hears that the program is closing.
TEST_F(RequestQueueTest, EndingDuringAWriteFinishesTheBlockOnItsWay) {
  const struct {
    const char* name;
    std::size_t commandsBeforeTheEnd;
  } kCases[] = {{"in the header", 2}, {"in page 1", 8}, {"in page 5", 47}, {"at the end", 83}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    answered.clear();
    SimOptions options;
    options.latency = std::chrono::milliseconds(1);
    Start(options);
    Connect();
    TakeLog();
    session->Activate(0, WriteMode::Force, RequestOrigin::Outside, Note("rewrite"));
    // The device thread posts nothing while it writes: the test looks.
    for (int waited = 0; waited < 5000 && sim->CommandLog().size() < c.commandsBeforeTheEnd;
         ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto before = Clock::now();
    session->Shutdown();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1250));
    EXPECT_EQ(answered, std::vector<std::string>{"rewrite: the program is closing"});

    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "7 0000 0") << "the write is closed";
    // Whole pages only: each page on the mouse is erased (all 0xFF) or
    // written in full, its checksum over bytes 0..509 in 510..511.
    const SimMemory& memory = sim->Firmware().memory();
    for (std::size_t b = 0; b < 8; ++b) {
      const std::uint8_t* page = memory.data() + 60 + 512 * b;
      if (std::all_of(page, page + 512, [](std::uint8_t v) { return v == 0xFF; })) {
        continue;
      }
      unsigned sum = 0x8032;
      for (std::size_t i = 0; i < 510; ++i) {
        sum += page[i];
      }
      EXPECT_EQ(page[510], sum & 0xFF) << "page " << b + 1;
      EXPECT_EQ(page[511], (sum >> 8) & 0xFF) << "page " << b + 1;
    }
    session.reset();
  }
}

}  // namespace
}  // namespace vermio
