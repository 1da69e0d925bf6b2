#include <gtest/gtest.h>

#include "model/profile_keys.h"
#include "sim_link_fixture.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

// A reply of the configuration interface: 63 bytes after the report id.
std::vector<std::uint8_t> Reply(std::uint8_t code, std::uint16_t address, std::uint8_t count,
                                std::uint8_t fill = 0) {
  std::vector<std::uint8_t> data(63, 0);
  data[0] = code;
  data[1] = static_cast<std::uint8_t>(address & 0xFF);
  data[2] = static_cast<std::uint8_t>(address >> 8);
  data[3] = count;
  for (std::size_t i = 4; i < 63; ++i) data[i] = fill;
  return data;
}

std::vector<std::uint8_t> Status(std::uint8_t interval, std::uint8_t stage) {
  std::vector<std::uint8_t> data = Reply(1, 0, 0);
  data[1] = interval;
  data[2] = stage;
  for (std::size_t k = 0; k < 9; ++k) {
    data[19 + 2 * k] = static_cast<std::uint8_t>(0x10 + k);
    data[20 + 2 * k] = 0x01;
  }
  return data;
}

class DeviceReportsTest : public testing::SimLinkTest {
 protected:
  void SetUp() override {
    Start();
    Connect();
    TakeLog();
  }
  Bytes ActiveHeader() { return ProfileHeader(state.Profiles[0]); }
};

TEST_F(DeviceReportsTest, ReadRepliesLandOnlyInsideTheWindows) {
  struct Case {
    std::uint16_t address;
    std::uint8_t count;
    bool header;  // which image the byte would land in
    std::size_t offset;
    bool stored;
  };
  const Case cases[] = {
      {0xBE3B, 1, true, 59, true},      // last byte of the header block
      {0xBE3C, 1, true, 59, false},     // just past it
      {0xCFC5, 59, false, 4095, true},  // ends exactly at 0xD000
      {0xCFC6, 59, false, 4095, false},
      {0xBE00, 200, true, 58, true},  // counts above 59 count as 59
  };
  for (const Case& c : cases) {
    auto& image = c.header ? state.DeviceHeaderImage[c.offset] : state.DeviceButtonImage[c.offset];
    image = 0x00;
    sim->SendRawReport(4, Reply(3, c.address, c.count, 0xA5));
    Pump();
    EXPECT_EQ(image, c.stored ? 0xA5 : 0x00) << std::hex << c.address;
  }
}

TEST_F(DeviceReportsTest, StatusUpdatesTheActiveProfileAndTheHeaderImage) {
  EXPECT_EQ(state.DpiTable[0], 400) << "filled by the connection's status request";
  sim->SendRawReport(4, Status(3, 5));  // 3 ms is no report interval
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 2);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 5);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStages + 5 * 5 + kStageEnabled], 1) << "stage 5 enabled";
  EXPECT_EQ(state.DeviceHeaderImage[1], 5);
  EXPECT_EQ(state.DpiTable[0], 400) << "later status reports keep the DPI table";

  sim->SendRawReport(4, Status(8, 9));  // stage 9 does not exist
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 8);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 5);
  EXPECT_EQ(state.DeviceHeaderImage[0], 8);

  // After an unplug the next connection's first status fills the table anew.
  sim->Unplug();
  Pump();
  EXPECT_FALSE(state.DpiTableValid);
  sim->Firmware().SetDpiTable({0x110, 0x111, 0x112, 0x113, 0x114, 0x115, 0x116, 0x117, 0x118});
  sim->Plug();
  Pump();
  ASSERT_TRUE(link->Connected());
  EXPECT_EQ(state.DpiTable[8], 0x118);
}

TEST_F(DeviceReportsTest, OnlyTheCommandsOwnCodeAcknowledgesIt) {
  // A stray status report during a page write does not end its wait; the
  // write's own reply does.
  EXPECT_TRUE(link->ApplyToMouse(false, true).Succeeded());
  TakeLog();

  sim->SendRawReport(4, Status(2, 2));
  Pump();
  EXPECT_FALSE(link->AckPending());  // nothing pending: a status report at rest is fine

  // Replies of another id, longer than 63 bytes, or without even their code
  // are ignored entirely.
  for (auto [id, size] : {std::pair<int, std::size_t>{4, 64}, {3, 63}, {4, 0}}) {
    std::vector<std::uint8_t> bad = Status(4, 1);
    bad.resize(size, 0);
    sim->SendRawReport(static_cast<std::uint8_t>(id), bad);
  }
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 2);

  // A shorter one counts as padded with zeros: code, interval, stage.
  sim->SendRawReport(4, {0x01, 0x04, 0x01});
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 4);
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 1);
}

class FaultyRepliesTest : public testing::SimLinkTest {
 protected:
  Bytes ActiveHeader() { return ProfileHeader(state.Profiles[0]); }
};

TEST_F(FaultyRepliesTest, StrayStatusDuringAWriteDoesNotAcknowledgeIt) {
  SimOptions options;
  options.faults = {{SimFaultKind::StrayStatus, 78}};  // the first page write of page 0
  Start(options, std::chrono::milliseconds(50));
  Connect();
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(log.size(), 157u) << "the write went on after the stray status";
  EXPECT_EQ(log[77], "4 C000 59");
}

// The mouse reports its status unasked whenever its own DPI or report-rate
// button is pressed, so one may come at any command of a write. The header
// that reaches the mouse still fits its checksum, and the user's report rate
// and DPI stage survive in the profile, its file and the next write.
TEST_F(FaultyRepliesTest, AStatusReportAtAnyCommandOfAWriteKeepsTheUsersHeader) {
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
    ASSERT_FALSE(ApplyProfileKeys(state.Profiles[0], edit, nullptr).error);
    state.EditedProfile = 0;
    ASSERT_TRUE(link->ApplyToMouse(true, true).Succeeded());
    Pump();

    const SimMemory& mouse = sim->Firmware().memory();
    EXPECT_EQ(mouse[0], 0x01) << "1 ms: 1000 Hz";
    EXPECT_EQ(mouse[1], 0x01) << "stage 2";
    const std::array<std::uint8_t, 2> checksum = testing::HeaderChecksumOf(mouse.data());
    EXPECT_EQ(mouse[58], checksum[0]);
    EXPECT_EQ(mouse[59], checksum[1]);

    EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 0x01);
    EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 0x01);
    ASSERT_TRUE(link->ApplyToMouse(true, false).Succeeded());
    ModelState saved;
    LoadProfiles(saved, ConfigFolder(), 0);
    const ConstBytes file = ProfileHeader(saved.Profiles[0]);
    EXPECT_EQ(file[kHeaderPollInterval], 0x01);
    EXPECT_EQ(file[kHeaderDpiStage], 0x01);
  }
}

// A status report that comes after the header was written, or during a write
// that has no header to send, is what the mouse runs: it is taken, once the
// write is over.
TEST_F(FaultyRepliesTest, AStatusReportAfterTheHeaderIsTakenOnceTheWriteIsOver) {
  Start();
  Connect();
  ASSERT_TRUE(link->ApplyToMouse(true, false).Succeeded());
  TakeLog();
  // Button 4's page changes, the header does not; the mouse's own button
  // has just moved it to stage 4.
  const KeyValues edit = {{"button.4", std::string("Middle Button")}};
  ASSERT_TRUE(ApplyProfileKeys(state.Profiles[0], edit, nullptr).changed);
  sim->Firmware().memory()[1] = 0x03;
  sim->SendStatusReport();
  ASSERT_TRUE(link->ApplyToMouse(true, false).Succeeded());
  EXPECT_EQ(TakeLog().size(), 12u) << "begin, page 4, end";
  EXPECT_EQ(ActiveHeader()[kHeaderDpiStage], 0x03);
  EXPECT_EQ(state.DeviceHeaderImage[1], 0x03);
}

// A write the system cannot hand to the mouse blocks in the kernel; the
// simulated one blocks for its stall time, then goes on as usual.
TEST_F(FaultyRepliesTest, AStalledWriteBlocksAndIsThenAnswered) {
  const auto parsed = ParseSimFaults("stall:1,noack:9");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[0].kind, SimFaultKind::Stall);
  EXPECT_EQ((*parsed)[0].command, 1);

  SimOptions options;
  options.faults = {{SimFaultKind::Stall, 1}};
  options.stallTime = std::chrono::milliseconds(80);
  Start(options);
  const auto before = std::chrono::steady_clock::now();
  Connect();
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(80));
  EXPECT_TRUE(link->ArrivalOutcome().Succeeded()) << link->ArrivalOutcome().detail;
  EXPECT_EQ(TakeLog().size(), 73u + 84u);
}

TEST_F(FaultyRepliesTest, WrongSizeOrIdRepliesLeaveTheCommandUnacknowledged) {
  for (SimFaultKind kind :
       {SimFaultKind::WrongSize, SimFaultKind::WrongId, SimFaultKind::ShortWrite}) {
    state = ModelState{};
    SimOptions options;
    options.faults = {{kind, 1}};
    Start(options, std::chrono::milliseconds(30));
    link->EnumerateDevices();
    EXPECT_TRUE(link->Connected()) << "the connection stays up";
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"1 0000 0"}) << "the read stops at once";
    EXPECT_FALSE(state.DpiTableValid);
  }
}

TEST_F(FaultyRepliesTest, LateAcknowledgementDoesNotTurnATimeoutIntoSuccess) {
  SimOptions options;
  options.latency = std::chrono::milliseconds(60);
  Start(options, std::chrono::milliseconds(20));
  link->EnumerateDevices();  // the status request times out; nothing else is sent
  ASSERT_TRUE(link->Connected());
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1 0000 0"});
  EXPECT_TRUE(link->AckPending());
  Pump(std::chrono::milliseconds(100));
  EXPECT_FALSE(link->AckPending()) << "the late reply only clears the flag";
}

TEST_F(FaultyRepliesTest, LengthsAreCappedAndEmptyReadsSendNothing) {
  Start();
  Connect();
  TakeLog();
  std::vector<std::uint8_t> data(100, 0x11);
  EXPECT_TRUE(link->SendCommand(kCmdWriteHeader, 0xBE00, 60, data.data()));
  EXPECT_EQ(link->CommandBuffer()[3], 59);
  EXPECT_EQ(link->CommandBuffer()[62], 0x11);
  EXPECT_TRUE(link->ReadDeviceBlock(0xBE00, 0));
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"5 BE00 59"});
}

}  // namespace
}  // namespace vermio
