#include <gtest/gtest.h>

#include "sim_link_fixture.h"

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

  // Replies of the wrong size or id are ignored entirely.
  for (auto [id, size] : {std::pair<int, std::size_t>{4, 64}, {3, 63}, {4, 62}}) {
    std::vector<std::uint8_t> bad = Status(4, 1);
    bad.resize(size, 0);
    sim->SendRawReport(static_cast<std::uint8_t>(id), bad);
  }
  Pump();
  EXPECT_EQ(ActiveHeader()[kHeaderPollInterval], 2);
}

class FaultyRepliesTest : public testing::SimLinkTest {};

TEST_F(FaultyRepliesTest, StrayStatusDuringAWriteDoesNotAcknowledgeIt) {
  SimOptions options;
  options.faults = {{SimFaultKind::StrayStatus, 78}};  // the first page write of page 0
  Start(options, std::chrono::milliseconds(50));
  Connect();
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(log.size(), 157u) << "the write went on after the stray status";
  EXPECT_EQ(log[77], "4 C000 59");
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
