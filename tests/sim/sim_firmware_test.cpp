/*
 * Sends command reports to a simulated firmware and compares its memory and replies with the
 * expected bytes. The device addresses used here land in one flat array: 0xBE00 is index 0 and
 * 0xC000 is index 60, which is why the checks write 60 + offset. Tests that touch memory build
 * their own SimFirmware, so no state passes between them.
 */
#include "sim/sim_firmware.h"

#include <gtest/gtest.h>

#include <vector>

namespace vermio {
namespace {

// Lays out id 4, the code, the address low byte first, the length, then the data from byte 5. The
// report is 64 bytes long, so data may hold at most 59 bytes.
std::vector<std::uint8_t> Command(std::uint8_t code, std::uint16_t address, std::uint8_t length,
                                  std::vector<std::uint8_t> data = {}) {
  std::vector<std::uint8_t> report(64, 0);
  report[0] = 4;
  report[1] = code;
  report[2] = static_cast<std::uint8_t>(address & 0xFF);
  report[3] = static_cast<std::uint8_t>(address >> 8);
  report[4] = length;
  std::copy(data.begin(), data.end(), report.begin() + 5);
  return report;
}

TEST(SimFirmware, ButtonAreaBehavesLikeFlash) {
  SimFirmware fw;
  // Write without erase over erased memory: AND with 0xFF keeps the data.
  fw.HandleReport(Command(4, 0xC600, 3, {0x12, 0x34, 0xF0}));
  EXPECT_EQ(fw.memory()[60 + 0x600], 0x12);
  // A second write can only clear bits.
  fw.HandleReport(Command(4, 0xC600, 3, {0xFF, 0x0F, 0x0F}));
  // Each byte becomes old AND new: 0x12 & 0xFF = 0x12, 0x34 & 0x0F = 0x04, 0xF0 & 0x0F = 0x00.
  EXPECT_EQ(fw.memory()[60 + 0x600], 0x12);
  EXPECT_EQ(fw.memory()[60 + 0x601], 0x04);
  EXPECT_EQ(fw.memory()[60 + 0x602], 0x00);
  // Erase restores the whole page containing the address, and only it.
  fw.memory()[60 + 0x5FF] = 0;
  fw.memory()[60 + 0x800] = 0;
  fw.HandleReport(Command(6, 0xC600, 59));
  for (std::size_t i = 0x600; i < 0x800; ++i) ASSERT_EQ(fw.memory()[60 + i], 0xFF) << i;
  EXPECT_EQ(fw.memory()[60 + 0x5FF], 0);
  EXPECT_EQ(fw.memory()[60 + 0x800], 0);
  // The header block is plain memory; a write past its end is dropped.
  fw.HandleReport(Command(5, 0xBE3A, 3, {0x00, 0x11, 0x22}));
  // 0xBE3A is index 58, so two of the three bytes fit before index 60.
  EXPECT_EQ(fw.memory()[58], 0x00);
  EXPECT_EQ(fw.memory()[59], 0x11);
  EXPECT_EQ(fw.memory()[60], 0xFF);
}

TEST(SimFirmware, RepliesEchoTheCommandAndCarryData) {
  SimFirmware fw;
  fw.memory()[59] = 0xAB;
  fw.memory()[60 + 0xFC5] = 0xCD;
  std::vector<std::uint8_t> reply = fw.HandleReport(Command(3, 0xBE3B, 1));
  ASSERT_EQ(reply.size(), 64u);
  EXPECT_EQ((std::vector<std::uint8_t>(reply.begin(), reply.begin() + 6)),
            (std::vector<std::uint8_t>{0x04, 0x03, 0x3B, 0xBE, 0x01, 0xAB}));
  reply = fw.HandleReport(Command(3, 0xCFC5, 59));
  EXPECT_EQ(reply[5], 0xCD);
  // Five header bytes and 59 data bytes fill the reply, so the last data byte is byte 63.
  EXPECT_EQ(reply[5 + 58], 0xFF);
  reply = fw.HandleReport(Command(7, 0, 0));
  EXPECT_EQ((std::vector<std::uint8_t>(reply.begin(), reply.begin() + 5)),
            (std::vector<std::uint8_t>{0x04, 0x07, 0x00, 0x00, 0x00}));
  // Taking the flag clears it, so the second call reports nothing.
  EXPECT_TRUE(fw.TakeEndOfWrite());
  EXPECT_FALSE(fw.TakeEndOfWrite());
  EXPECT_TRUE(fw.HandleReport(std::vector<std::uint8_t>{3, 1, 0, 0, 0}).empty()) << "other id";
}

TEST(SimFirmware, StatusCarriesIntervalStageAndDpiTable) {
  SimFirmware fw;
  fw.memory()[0] = 2;
  fw.memory()[1] = 5;
  fw.SetDpiTable({100, 200, 300, 400, 500, 600, 700, 800, 0x1234});
  const std::vector<std::uint8_t> reply = fw.HandleReport(Command(1, 0, 0));
  ASSERT_EQ(reply.size(), 64u);
  EXPECT_EQ(reply[1], 1);
  EXPECT_EQ(reply[2], 2);
  EXPECT_EQ(reply[3], 5);
  EXPECT_EQ(reply[1 + 19], 100);
  EXPECT_EQ(reply[1 + 20], 0);
  // Entries take two bytes, low byte first, so the ninth starts at 19 + 8 * 2 = 35.
  EXPECT_EQ(reply[1 + 35], 0x34);
  EXPECT_EQ(reply[1 + 36], 0x12);
}

TEST(SimFirmware, CommandLogLine) {
  EXPECT_EQ(SimFirmware::CommandLogLine(Command(6, 0xC600, 59)), "6 C600 59");
  EXPECT_EQ(SimFirmware::CommandLogLine(Command(1, 0, 0)), "1 0000 0");
}

}  // namespace
}  // namespace vermio
