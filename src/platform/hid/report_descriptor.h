// What a HID report descriptor says about each of its top-level collections.
//
// The backend reads the descriptor bytes of a device node and needs, for each
// top-level collection, its usage and the lengths and ids of its reports, the
// way the device would be described to a program on the system the utility
// was built for. The parser accepts any bytes: it stops at a truncated item,
// ignores what it cannot use and never reads outside the span.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vermio {

struct HidCollectionCaps {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Largest report of each direction in bytes, plus one for the report id
  // byte; 0 when the collection has no report of that direction. Reports too
  // large to describe saturate at 0xFFFF.
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
  std::uint16_t featureReportLength = 0;
  // Ids of the reports that Input and Output items belong to, ascending; 0
  // when the descriptor uses no report ids.
  std::vector<std::uint8_t> inputReportIds;
  std::vector<std::uint8_t> outputReportIds;
};

struct ReportDescriptorInfo {
  std::vector<HidCollectionCaps> collections;
  // Set when a Report ID item appears: every report then starts with its id.
  bool usesReportIds = false;
  // Cleared by a truncated item, a collection left open, an End Collection
  // or Pop without its opening item, or a main item outside any collection.
  bool wellFormed = true;
};

ReportDescriptorInfo ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace vermio
