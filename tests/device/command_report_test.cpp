// The command report and its replies against bytes written out by hand from
// the report layout: code at 0, address at 1..2 (little-endian), length at 3,
// data from 4, all counted after the report id 4; status replies carry the
// report interval at 1, the DPI stage at 2 and nine DPI values from 19.
#include "device/command_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace vermio {
namespace {

TEST(CommandReport, EncodesTheFieldsAndCutsTheDataToFiftyNineBytes) {
  std::vector<std::uint8_t> data(70);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0x80 + i);
  const CommandBytes write = EncodeCommand(5, 0xBE3B, 70, data.data());
  EXPECT_EQ(write[0], 0x05);
  EXPECT_EQ(write[1], 0x3B);
  EXPECT_EQ(write[2], 0xBE);
  EXPECT_EQ(write[3], 59);
  EXPECT_EQ(write[4], 0x80);
  EXPECT_EQ(write[62], 0x80 + 58);

  const CommandReport report = FrameCommand(EncodeCommand(6, 0xC600, 512, nullptr));
  std::vector<std::uint8_t> expected(64, 0);
  expected[0] = 0x04;
  expected[1] = 0x06;
  expected[2] = 0x00;
  expected[3] = 0xC6;
  expected[4] = 59;
  EXPECT_EQ(std::vector<std::uint8_t>(report.begin(), report.end()), expected)
      << "no data: zeros after the length";
  EXPECT_EQ(CommandName(6, 0xC600, 512), "command 6 C600 59");
}

TEST(CommandReport, DecodesReadAndStatusReplies) {
  std::array<std::uint8_t, 63> read{};
  read[0] = 0x03;
  read[1] = 0xE7;
  read[2] = 0xCF;
  read[3] = 200;  // more than a report holds: 59
  read[4] = 0xAA;
  read[62] = 0xBB;
  const CommandReply reply = DecodeReply(read);
  EXPECT_EQ(reply.code, 3);
  EXPECT_EQ(reply.address, 0xCFE7);
  EXPECT_EQ(reply.count, 59u);
  ASSERT_EQ(reply.data.size(), 59u);
  EXPECT_EQ(reply.data.front(), 0xAA);
  EXPECT_EQ(reply.data.back(), 0xBB);

  std::array<std::uint8_t, 63> status{};
  status[0] = 0x01;
  status[1] = 8;
  status[2] = 4;
  status[19] = 0x90;  // 400
  status[20] = 0x01;
  status[35] = 0x88;  // 5000
  status[36] = 0x13;
  const StatusReply decoded = DecodeStatus(status);
  EXPECT_EQ(decoded.interval, 8);
  EXPECT_EQ(decoded.dpiStage, 4);
  EXPECT_EQ(decoded.dpiTable[0], 400);
  EXPECT_EQ(decoded.dpiTable[1], 0);
  EXPECT_EQ(decoded.dpiTable[8], 5000);
}

}  // namespace
}  // namespace vermio
