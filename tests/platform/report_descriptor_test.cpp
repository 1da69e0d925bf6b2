#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vermio {
namespace {

using Ids = std::vector<std::uint8_t>;

// The boot-protocol mouse: three buttons, five bits padding, X and Y.
const std::vector<std::uint8_t> kBootMouse = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x02,  // Usage (Mouse)
    0xA1, 0x01,  // Collection (Application)
    0x09, 0x01,  //   Usage (Pointer)
    0xA1, 0x00,  //   Collection (Physical)
    0x05, 0x09,  //     Usage Page (Button)
    0x19, 0x01,  //     Usage Minimum (1)
    0x29, 0x03,  //     Usage Maximum (3)
    0x15, 0x00,  //     Logical Minimum (0)
    0x25, 0x01,  //     Logical Maximum (1)
    0x95, 0x03,  //     Report Count (3)
    0x75, 0x01,  //     Report Size (1)
    0x81, 0x02,  //     Input (Data, Variable, Absolute)
    0x95, 0x01,  //     Report Count (1)
    0x75, 0x05,  //     Report Size (5)
    0x81, 0x01,  //     Input (Constant)
    0x05, 0x01,  //     Usage Page (Generic Desktop)
    0x09, 0x30,  //     Usage (X)
    0x09, 0x31,  //     Usage (Y)
    0x15, 0x81,  //     Logical Minimum (-127)
    0x25, 0x7F,  //     Logical Maximum (127)
    0x75, 0x08,  //     Report Size (8)
    0x95, 0x02,  //     Report Count (2)
    0x81, 0x06,  //     Input (Data, Variable, Relative)
    0xC0,        //   End Collection
    0xC0,        // End Collection
};

// A keyboard (report 1: 8 input bytes, 5 LED bits + 3 padding out) and a
// consumer control (report 2: one 16-bit usage) in one descriptor.
const std::vector<std::uint8_t> kKeyboardAndConsumer = {
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x06,        // Usage (Keyboard)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x01,        //   Report ID (1)
    0x05, 0x07,        //   Usage Page (Keyboard)
    0x19, 0xE0,        //   Usage Minimum (Left Control)
    0x29, 0xE7,        //   Usage Maximum (Right GUI)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x08,        //   Report Count (8)
    0x81, 0x02,        //   Input (Data, Variable, Absolute): modifiers
    0x95, 0x01,        //   Report Count (1)
    0x75, 0x08,        //   Report Size (8)
    0x81, 0x01,        //   Input (Constant): reserved byte
    0x95, 0x05,        //   Report Count (5)
    0x75, 0x01,        //   Report Size (1)
    0x05, 0x08,        //   Usage Page (LEDs)
    0x19, 0x01,        //   Usage Minimum (Num Lock)
    0x29, 0x05,        //   Usage Maximum (Kana)
    0x91, 0x02,        //   Output (Data, Variable, Absolute): LEDs
    0x95, 0x01,        //   Report Count (1)
    0x75, 0x03,        //   Report Size (3)
    0x91, 0x01,        //   Output (Constant): padding
    0x95, 0x06,        //   Report Count (6)
    0x75, 0x08,        //   Report Size (8)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x65,        //   Logical Maximum (101)
    0x05, 0x07,        //   Usage Page (Keyboard)
    0x19, 0x00,        //   Usage Minimum (0)
    0x29, 0x65,        //   Usage Maximum (101)
    0x81, 0x00,        //   Input (Data, Array): six keys
    0xC0,              // End Collection
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x02,        //   Report ID (2)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x03,  //   Logical Maximum (1023)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x03,  //   Usage Maximum (1023)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x00,        //   Input (Data, Array)
    0xC0,              // End Collection
};

// The configuration interface: vendor page 0xFF32, usage 0xFF32, report 4
// with 63 bytes each way. outputCount replaces the output Report Count.
std::vector<std::uint8_t> VendorInterface(std::uint8_t outputCount = 0x3F) {
  return {
      0x06, 0x32,        0xFF,  // Usage Page (0xFF32)
      0x0A, 0x32,        0xFF,  // Usage (0xFF32)
      0xA1, 0x01,               // Collection (Application)
      0x85, 0x04,               //   Report ID (4)
      0x09, 0x01,               //   Usage (1)
      0x15, 0x00,               //   Logical Minimum (0)
      0x26, 0xFF,        0x00,  //   Logical Maximum (255)
      0x75, 0x08,               //   Report Size (8)
      0x95, 0x3F,               //   Report Count (63)
      0x81, 0x02,               //   Input (Data, Variable, Absolute)
      0x09, 0x01,               //   Usage (1)
      0x75, 0x08,               //   Report Size (8)
      0x95, outputCount,        //   Report Count
      0x91, 0x02,               //   Output (Data, Variable, Absolute)
      0xC0,                     // End Collection
  };
}

TEST(ReportDescriptorTest, BootMouseHasOneCollectionWithoutReportIds) {
  const ReportDescriptorInfo info = ParseReportDescriptor(kBootMouse);
  EXPECT_TRUE(info.wellFormed);
  EXPECT_FALSE(info.usesReportIds);
  ASSERT_EQ(info.collections.size(), 1u);  // the nested physical collection is not top-level
  const HidCollectionCaps& c = info.collections[0];
  EXPECT_EQ(c.usagePage, 0x01);
  EXPECT_EQ(c.usage, 0x02);
  EXPECT_EQ(c.inputReportLength, 4);  // 3 bytes + the id byte that is not sent
  EXPECT_EQ(c.outputReportLength, 0);
  EXPECT_EQ(c.featureReportLength, 0);
  EXPECT_EQ(c.inputReportIds, Ids{0});
  EXPECT_EQ(c.outputReportIds, Ids{});
}

TEST(ReportDescriptorTest, KeyboardAndConsumerAreTwoCollectionsWithTheirOwnIds) {
  const ReportDescriptorInfo info = ParseReportDescriptor(kKeyboardAndConsumer);
  EXPECT_TRUE(info.wellFormed);
  EXPECT_TRUE(info.usesReportIds);
  ASSERT_EQ(info.collections.size(), 2u);
  const HidCollectionCaps& keyboard = info.collections[0];
  EXPECT_EQ(keyboard.usagePage, 0x01);
  EXPECT_EQ(keyboard.usage, 0x06);
  EXPECT_EQ(keyboard.inputReportLength, 9);   // 8 + 8 + 48 bits
  EXPECT_EQ(keyboard.outputReportLength, 2);  // 5 + 3 bits
  EXPECT_EQ(keyboard.inputReportIds, Ids{1});
  EXPECT_EQ(keyboard.outputReportIds, Ids{1});
  const HidCollectionCaps& consumer = info.collections[1];
  EXPECT_EQ(consumer.usagePage, 0x0C);
  EXPECT_EQ(consumer.usage, 0x01);
  EXPECT_EQ(consumer.inputReportLength, 3);
  EXPECT_EQ(consumer.outputReportLength, 0);
  EXPECT_EQ(consumer.inputReportIds, Ids{2});
  EXPECT_EQ(consumer.outputReportIds, Ids{});
}

TEST(ReportDescriptorTest, VendorInterfaceLengthsCountTheIdByte) {
  struct Case {
    std::uint8_t outputCount;
    std::uint16_t outputLength;
  };
  for (const Case& c : {Case{0x3F, 64}, Case{0x40, 65}, Case{0x01, 2}}) {
    SCOPED_TRACE(c.outputCount);
    const ReportDescriptorInfo info = ParseReportDescriptor(VendorInterface(c.outputCount));
    EXPECT_TRUE(info.wellFormed);
    EXPECT_TRUE(info.usesReportIds);
    ASSERT_EQ(info.collections.size(), 1u);
    const HidCollectionCaps& caps = info.collections[0];
    EXPECT_EQ(caps.usagePage, 0xFF32);
    EXPECT_EQ(caps.usage, 0xFF32);
    EXPECT_EQ(caps.inputReportLength, 64);
    EXPECT_EQ(caps.outputReportLength, c.outputLength);
    EXPECT_EQ(caps.inputReportIds, Ids{4});
    EXPECT_EQ(caps.outputReportIds, Ids{4});
  }
}

TEST(ReportDescriptorTest, LengthIsTheLargestReportAndIdsAreListedInOrder) {
  const std::vector<std::uint8_t> descriptor = {
      0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
      0x09, 0x01,        // Usage (1)
      0xA1, 0x01,        // Collection (Application)
      0x75, 0x08,        //   Report Size (8)
      0x85, 0x07,        //   Report ID (7)
      0x95, 0x02,        //   Report Count (2)
      0x81, 0x02,        //   Input: report 7, 2 bytes
      0x85, 0x03,        //   Report ID (3)
      0x95, 0x05,        //   Report Count (5)
      0x81, 0x02,        //   Input: report 3, 5 bytes
      0x85, 0x07,        //   Report ID (7)
      0x95, 0x04,        //   Report Count (4)
      0x81, 0x02,        //   Input: report 7 grows to 6 bytes
      0x85, 0x09,        //   Report ID (9)
      0x75, 0x01,        //   Report Size (1)
      0x95, 0x0C,        //   Report Count (12)
      0xB1, 0x02,        //   Feature: report 9, 12 bits
      0xC0,              // End Collection
  };
  const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_EQ(info.collections[0].inputReportLength, 7);  // report 7: 6 bytes + id
  EXPECT_EQ(info.collections[0].inputReportIds, (Ids{3, 7}));
  EXPECT_EQ(info.collections[0].featureReportLength, 3);  // 12 bits round up to 2 bytes
  EXPECT_EQ(info.collections[0].outputReportLength, 0);
}

TEST(ReportDescriptorTest, PushAndPopRestoreGlobalState) {
  const std::vector<std::uint8_t> descriptor = {
      0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
      0x85, 0x05,        // Report ID (5)
      0x75, 0x08,        // Report Size (8)
      0x95, 0x04,        // Report Count (4)
      0xA4,              // Push
      0x05, 0x01,        //   Usage Page (Generic Desktop)
      0x85, 0x06,        //   Report ID (6)
      0x95, 0x0A,        //   Report Count (10)
      0xB4,              // Pop: page 0xFF00, id 5, count 4
      0x09, 0x20,        // Usage (0x20)
      0xA1, 0x01,        // Collection (Application)
      0x81, 0x02,        //   Input: report 5, 4 bytes
      0xA4,              //   Push
      0x95, 0x0A,        //     Report Count (10)
      0x91, 0x02,        //     Output: report 5, 10 bytes
      0xB4,              //   Pop
      0xB1, 0x02,        //   Feature: report 5, 4 bytes
      0xC0,              // End Collection
  };
  const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
  EXPECT_TRUE(info.wellFormed);
  ASSERT_EQ(info.collections.size(), 1u);
  const HidCollectionCaps& c = info.collections[0];
  EXPECT_EQ(c.usagePage, 0xFF00);
  EXPECT_EQ(c.usage, 0x20);
  EXPECT_EQ(c.inputReportLength, 5);
  EXPECT_EQ(c.outputReportLength, 11);
  EXPECT_EQ(c.featureReportLength, 5);
  EXPECT_EQ(c.inputReportIds, Ids{5});
}

TEST(ReportDescriptorTest, PopWithoutPushKeepsStateAndMarksTheDescriptor) {
  const std::vector<std::uint8_t> descriptor = {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop / Mouse, Collection
      0x75, 0x08, 0x95, 0x03,              //   8 x 3
      0xB4,                                //   Pop with nothing pushed
      0x81, 0x02,                          //   Input: 3 bytes
      0xC0,
  };
  const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
  EXPECT_FALSE(info.wellFormed);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_EQ(info.collections[0].inputReportLength, 4);
}

TEST(ReportDescriptorTest, TruncatedDescriptorsKeepWhatWasComplete) {
  const std::vector<std::uint8_t> full = VendorInterface();
  // Cut inside the output Report Count item (its data byte is missing): the
  // input report was complete, the output never happened.
  const std::vector<std::uint8_t> cut(full.begin(), full.begin() + 28);
  ASSERT_EQ(cut.back(), 0x95);
  const ReportDescriptorInfo info = ParseReportDescriptor(cut);
  EXPECT_FALSE(info.wellFormed);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_EQ(info.collections[0].inputReportLength, 64);
  EXPECT_EQ(info.collections[0].outputReportLength, 0);

  // Every prefix parses without reading past its end (the sanitizer build
  // watches the exact-size copies); once the collection is open, every cut
  // leaves the descriptor marked.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    const std::vector<std::uint8_t> prefix(full.begin(), full.begin() + n);
    const ReportDescriptorInfo partial = ParseReportDescriptor(prefix);
    if (n >= 8 && n < full.size()) {
      EXPECT_FALSE(partial.wellFormed) << n;
      EXPECT_EQ(partial.collections.size(), 1u) << n;
    }
  }
}

TEST(ReportDescriptorTest, LongItemsAreSkippedAndATruncatedOneStops) {
  std::vector<std::uint8_t> descriptor = {0xFE, 0x03, 0x10,
                                          0xA1, 0xC0, 0x95};  // long item, 3 data bytes
  const std::vector<std::uint8_t> mouse = kBootMouse;
  descriptor.insert(descriptor.end(), mouse.begin(), mouse.end());
  const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
  EXPECT_TRUE(info.wellFormed);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_EQ(info.collections[0].inputReportLength, 4);

  const std::vector<std::uint8_t> truncatedLong = {0xFE, 0x10, 0x00, 0x01, 0x02};
  const ReportDescriptorInfo bad = ParseReportDescriptor(truncatedLong);
  EXPECT_FALSE(bad.wellFormed);
  EXPECT_TRUE(bad.collections.empty());
}

TEST(ReportDescriptorTest, ExtendedUsageCarriesItsOwnPage) {
  const std::vector<std::uint8_t> descriptor = {
      0x05, 0x01,                    // Usage Page (Generic Desktop)
      0x0B, 0x01, 0x00, 0x0C, 0x00,  // Usage (Consumer 0x0001), 4-byte form
      0xA1, 0x01, 0xC0,              // Collection (Application), End Collection
  };
  const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_EQ(info.collections[0].usagePage, 0x0C);
  EXPECT_EQ(info.collections[0].usage, 0x01);
  EXPECT_EQ(info.collections[0].inputReportLength, 0);
}

TEST(ReportDescriptorTest, AbsurdCountsSaturateAndDeepNestingIsHarmless) {
  const std::vector<std::uint8_t> huge = {
      0x09, 0x01, 0xA1, 0x01,        // Usage (1), Collection (Application)
      0x77, 0xFF, 0xFF, 0xFF, 0xFF,  //   Report Size (0xFFFFFFFF)
      0x97, 0xFF, 0xFF, 0xFF, 0xFF,  //   Report Count (0xFFFFFFFF)
      0x81, 0x02, 0x81, 0x02,        //   Input twice: would overflow 64 bits
      0x75, 0x08, 0x95, 0x01,        //   8 x 1
      0x91, 0x02,                    //   Output: 1 byte
      0xC0,
  };
  const ReportDescriptorInfo info = ParseReportDescriptor(huge);
  ASSERT_EQ(info.collections.size(), 1u);
  EXPECT_EQ(info.collections[0].inputReportLength, 0xFFFF);
  EXPECT_EQ(info.collections[0].outputReportLength, 2);

  std::vector<std::uint8_t> deep = {0x09, 0x01};
  for (int i = 0; i < 100000; ++i) {
    deep.insert(deep.end(), {0xA1, 0x00, 0xA4});  // Collection, Push
  }
  deep.insert(deep.end(), {0x75, 0x08, 0x95, 0x02, 0x81, 0x02});
  const ReportDescriptorInfo nested = ParseReportDescriptor(deep);
  EXPECT_FALSE(nested.wellFormed);  // never closed
  ASSERT_EQ(nested.collections.size(), 1u);
  EXPECT_EQ(nested.collections[0].inputReportLength, 3);
}

TEST(ReportDescriptorTest, ItemsOutsideAnyCollectionAreIgnored) {
  const std::vector<std::uint8_t> descriptor = {
      0x75, 0x08, 0x95, 0x10, 0x81, 0x02,  // Input before any collection
      0xC0,                                // End Collection without a collection
  };
  const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
  EXPECT_FALSE(info.wellFormed);
  EXPECT_TRUE(info.collections.empty());
  EXPECT_TRUE(ParseReportDescriptor({}).collections.empty());
}

}  // namespace
}  // namespace vermio
