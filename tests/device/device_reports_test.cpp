#include <gtest/gtest.h>

#include "model/device_header.h"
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
    DeviceMemory cleared = link->Memory();
    (c.header ? cleared.header[c.offset] : cleared.buttons[c.offset]) = 0x00;
    link->SetMemory(cleared);
    sim->SendRawReport(4, Reply(3, c.address, c.count, 0xA5));
    Pump();
    const DeviceMemory& memory = link->Memory();
    EXPECT_EQ(c.header ? memory.header[c.offset] : memory.buttons[c.offset], c.stored ? 0xA5 : 0x00)
        << std::hex << c.address;
  }
}

// Every status report is told; the first of a connection brings the DPI
// table, and the two fields it reports are kept in the image of the mouse's
// header where they are valid.
TEST_F(DeviceReportsTest, StatusReportsAreToldAndKeptInTheHeaderImage) {
  ASSERT_TRUE(link->RequestStatus());
  EXPECT_EQ(link->ReportedDpiTable()[0], 400);
  sim->SendRawReport(4, Status(3, 5));  // 3 ms is no report interval
  Pump();
  EXPECT_EQ(link->Memory().header[0], 0x00) << "an invalid interval is not taken";
  EXPECT_EQ(link->Memory().header[1], 5);
  EXPECT_EQ(link->ReportedDpiTable()[0], 400) << "later status reports keep the DPI table";

  sim->SendRawReport(4, Status(8, 9));  // stage 9 does not exist
  Pump();
  EXPECT_EQ(link->Memory().header[0], 8);
  EXPECT_EQ(link->Memory().header[1], 5);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"claimed sim:config", "dpi table",
                                                    "status 255 255", "status 3 5", "status 8 9"}))
      << "an erased mouse reports 0xFF for both";

  // After an unplug the next connection's first status fills the table anew.
  sim->Unplug();
  Pump();
  EXPECT_FALSE(link->DpiTableValid());
  sim->Firmware().SetDpiTable({0x110, 0x111, 0x112, 0x113, 0x114, 0x115, 0x116, 0x117, 0x118});
  sim->Plug();
  Pump();
  ASSERT_TRUE(link->Connected());
  ASSERT_TRUE(link->RequestStatus());
  EXPECT_EQ(link->ReportedDpiTable()[8], 0x118);
}

TEST_F(DeviceReportsTest, OnlyTheCommandsOwnCodeAcknowledgesIt) {
  sim->SendRawReport(4, Status(2, 2));
  Pump();
  EXPECT_FALSE(link->AckPending());  // nothing pending: a status report at rest is fine
  events.calls.clear();

  // Replies of another id, longer than 63 bytes, or without even their code
  // are ignored entirely.
  for (auto [id, size] : {std::pair<int, std::size_t>{4, 64}, {3, 63}, {4, 0}}) {
    std::vector<std::uint8_t> bad = Status(4, 1);
    bad.resize(size, 0);
    sim->SendRawReport(static_cast<std::uint8_t>(id), bad);
  }
  Pump();
  EXPECT_TRUE(events.calls.empty());

  // A shorter one counts as padded with zeros: code, interval, stage.
  sim->SendRawReport(4, {0x01, 0x04, 0x01});
  Pump();
  EXPECT_EQ(events.calls, std::vector<std::string>{"status 4 1"});
}

class FaultyRepliesTest : public testing::SimLinkTest {
 protected:
  // A default profile as it goes to the mouse.
  static ProfileRecord Prepared() {
    ProfileRecord record{};
    BuildDefaultProfile(record, 0);
    RebuildDerivedBytes(record);
    return record;
  }
};

// Commands of a forced write: 1 begins, 2..3 the header, 4 erases page 0 and
// 5 is its first write.
TEST_F(FaultyRepliesTest, StrayStatusDuringAWriteDoesNotAcknowledgeIt) {
  SimOptions options;
  options.faults = {{SimFaultKind::StrayStatus, 5}};
  Start(options, std::chrono::milliseconds(50));
  Connect();
  EXPECT_TRUE(link->WriteProfile(Prepared(), true).Succeeded());
  const std::vector<std::string> log = TakeLog();
  EXPECT_EQ(log.size(), 84u) << "the write went on after the stray status";
  EXPECT_EQ(log[4], "4 C000 59");
}

// A status report during a write is what the mouse runs once the write is
// over, unless it came before the header was through (commands 1..3): the
// header replaces it.
TEST_F(FaultyRepliesTest, AStatusReportDuringAWriteIsToldAfterItOrDroppedBeforeTheHeader) {
  const struct {
    int command;
    bool told;
  } kCases[] = {{1, false}, {3, false}, {4, true}, {40, true}, {84, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    SimOptions options;
    options.faults = {{SimFaultKind::StrayStatus, c.command}};
    Start(options);
    Connect();
    events.calls.clear();
    EXPECT_TRUE(link->WriteProfile(Prepared(), true).Succeeded());
    Pump();
    const std::vector<std::string> told = {"dpi table", "status 2 2"};
    const std::vector<std::string> dropped = {"dpi table"};
    EXPECT_EQ(events.calls, c.told ? told : dropped);
    EXPECT_EQ(link->Memory().header[0], 0x02) << "the header's own report interval";
  }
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
  Connect();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(link->RequestStatus()) << link->LastFailure();
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(80));
}

TEST_F(FaultyRepliesTest, WrongSizeOrIdRepliesLeaveTheCommandUnacknowledged) {
  for (SimFaultKind kind :
       {SimFaultKind::WrongSize, SimFaultKind::WrongId, SimFaultKind::ShortWrite}) {
    SimOptions options;
    options.faults = {{kind, 1}};
    Start(options, std::chrono::milliseconds(30));
    Connect();
    EXPECT_FALSE(link->RequestStatus());
    EXPECT_TRUE(link->Connected()) << "the connection stays up";
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"1 0000 0"});
    EXPECT_FALSE(link->DpiTableValid());
  }
}

TEST_F(FaultyRepliesTest, LateAcknowledgementDoesNotTurnATimeoutIntoSuccess) {
  SimOptions options;
  options.latency = std::chrono::milliseconds(60);
  Start(options, std::chrono::milliseconds(20));
  Connect();
  EXPECT_FALSE(link->RequestStatus());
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
