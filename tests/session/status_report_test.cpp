// Status reports of the mouse against the session's profiles: the mouse wins
// at rest, and a report that arrives while a write is on its way never puts
// the mouse's older values over the user's.
#include <gtest/gtest.h>

#include "model/device_header.h"
#include "model/profile_files.h"
#include "model/profile_keys.h"
#include "session_fixture.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

// A status report of the configuration interface: 63 bytes after the id.
std::vector<std::uint8_t> Status(std::uint8_t interval, std::uint8_t stage) {
  std::vector<std::uint8_t> data(63, 0);
  data[0] = 1;
  data[1] = interval;
  data[2] = stage;
  return data;
}

class StatusReportTest : public testing::SessionTest {
 protected:
  Bytes ActiveHeader() { return ProfileHeader(Profile(session->ActiveProfile())); }
};

// At rest a status report goes into the active profile: a valid interval
// and a stage below 9, and the stage it names is switched on.
TEST_F(StatusReportTest, AtRestTheMouseWinsWhereItsReportIsValid) {
  Start();
  Connect();
  EXPECT_EQ(session->ReportedDpiTable()[0], 400) << "filled by the connection's status request";
  sim->SendRawReport(4, Status(3, 5));  // 3 ms is no report interval
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 2);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 5);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStages + 5 * 5 + kStageEnabled], 1) << "stage 5 enabled";

  sim->SendRawReport(4, Status(8, 9));  // stage 9 does not exist
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 8);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 5);
  EXPECT_EQ(session->Memory().header[0], 8) << "the mouse's header as known";
  EXPECT_TRUE(std::equal(Profile(1).begin(), Profile(1).end(),
                         testing::ExpectedPreparedDefaultProfile(1).begin()))
      << "other profiles are not touched";
}

// The mouse reports its status unasked whenever its own DPI or report-rate
// button is pressed, so one may come at any command of a write. The header
// that reaches the mouse still fits its checksum, and the user's report rate
// and DPI stage survive in the profile, its file and the next write.
TEST_F(StatusReportTest, AStatusReportAtAnyCommandOfAWriteKeepsTheUsersHeader) {
  constexpr int kArrival = 73 + 84;  // an erased mouse is read, then written in full
  constexpr int kForcedWrite = 84;
  for (int command = 1; command <= kForcedWrite; ++command) {
    SCOPED_TRACE(command);
    SimOptions options;
    options.faults = {{SimFaultKind::StrayStatus, kArrival + command}};
    Start(options);
    Connect();
    // The user's edit of profile 1 (by default 500 Hz and stage 3: 0x02 0x02).
    const KeyValues edit = {{"report-rate", std::int64_t{1000}}, {"dpi.current", std::int64_t{2}}};
    ASSERT_FALSE(ApplyProfileKeys(Profile(0), edit, nullptr).error);
    ASSERT_TRUE(Activate(0, WriteMode::Force).Succeeded());
    Pump();

    const SimMemory& mouse = sim->Firmware().memory();
    EXPECT_EQ(mouse[0], 0x01) << "1 ms: 1000 Hz";
    EXPECT_EQ(mouse[1], 0x01) << "stage 2";
    const std::array<std::uint8_t, 2> checksum = testing::HeaderChecksumOf(mouse.data());
    EXPECT_EQ(mouse[58], checksum[0]);
    EXPECT_EQ(mouse[59], checksum[1]);

    EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 0x01);
    EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 0x01);
    ASSERT_TRUE(Activate(0).Succeeded());
    ProfileSet saved{};
    LoadProfiles(saved, ConfigFolder(), 0);
    const ConstBytes file = ProfileHeader(saved[0]);
    EXPECT_EQ(file[kHeaderPollInterval], 0x01);
    EXPECT_EQ(file[kHeaderDpiStage], 0x01);
  }
}

// A status report that comes during a write that has no header to send is
// what the mouse runs: it is taken, once the write is over. One that came
// before the write began is taken at once, and the write then leaves the
// header alone.
TEST_F(StatusReportTest, AStatusReportWithoutAHeaderToWriteIsTakenOnceTheWriteIsOver) {
  // Commands: the arrival's 157, the first write's begin and end (158..159),
  // then the second write's begin (160), erase of page 3 (161) and its nine
  // writes (162..170).
  SimOptions options;
  options.faults = {{SimFaultKind::StrayStatus, 165}};
  Start(options);
  Connect();
  ASSERT_TRUE(Activate(0).Succeeded());
  TakeLog();
  // Button 4's page changes, the header does not; the mouse's own button
  // has just moved it to stage 4, which it reports during the write.
  const KeyValues edit = {{"button.4", std::string("Middle Button")}};
  ASSERT_TRUE(ApplyProfileKeys(Profile(0), edit, nullptr).changed);
  sim->Firmware().memory()[1] = 0x03;
  ASSERT_TRUE(Activate(0).Succeeded());
  EXPECT_EQ(TakeLog().size(), 12u) << "begin, page 4, end";
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 0x03);
  EXPECT_EQ(session->Memory().header[1], 0x03);

  // Stage 2 on the mouse, reported before the next OK: the mouse wins, and
  // the header goes back with its checksum rebuilt around the mouse's stage.
  sim->Firmware().memory()[1] = 0x01;
  sim->SendStatusReport();
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 0x01);
  ASSERT_TRUE(Activate(0).Succeeded());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"}));
  const SimMemory& mouse = sim->Firmware().memory();
  EXPECT_EQ(mouse[1], 0x01);
  const std::array<std::uint8_t, 2> checksum = testing::HeaderChecksumOf(mouse.data());
  EXPECT_EQ(mouse[58], checksum[0]);
  EXPECT_EQ(mouse[59], checksum[1]);
}

}  // namespace
}  // namespace vermio
