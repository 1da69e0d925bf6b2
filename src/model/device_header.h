// Typed access to the 60-byte device header, wherever it lives: inside a
// profile record (ProfileHeader) or in the image of the mouse's memory
// (ModelState::DeviceHeaderImage). The layout is tabulated in
// profile_record.h; only this file and profile_record.cpp know the offsets.
//
// Also the two code tables of the header: report rate <-> report interval
// and DPI slider position <-> the DPI code the mouse stores for a stage.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "model/colours.h"

namespace vermio {

// Report rates the mouse offers and the interval in ms its header stores.
struct ReportRate {
  int hertz;
  std::uint8_t interval;
};
inline constexpr std::array<ReportRate, 4> kReportRates = {{
    {125, 8},
    {250, 4},
    {500, 2},
    {1000, 1},
}};

// The rate of an interval; nothing for an interval the mouse does not use.
std::optional<int> ReportRateOfInterval(std::uint8_t interval);
// The interval of a rate; nothing for a rate the mouse does not offer.
std::optional<std::uint8_t> IntervalOfReportRate(int hertz);

// DPI codes of the nine slider positions, in order.
inline constexpr std::array<std::uint8_t, 9> kDpiCodes = {0x60, 0x61, 0x62, 0x63, 0xCC,
                                                          0xCD, 0xE6, 0xCF, 0xF7};
// The code of a slider position; position 0's code for a position outside 0..8.
std::uint8_t DpiCodeOfPosition(int position);
// The position of a code: its place in the table, else its low three bits
// (the step the mouse takes from the code).
int PositionOfDpiCode(std::uint8_t code);

// One DPI stage as the header holds it.
struct DpiStage {
  bool enabled = false;
  std::uint8_t code = 0;
  DeviceColour colour{};  // red, green, blue
};

// Fields. k is a DPI stage 0..8; out-of-range stages are not touched and
// read as a disabled stage.
std::uint8_t ReportInterval(ConstBytes header);
void SetReportInterval(Bytes header, std::uint8_t interval);
int CurrentDpiStage(ConstBytes header);
void SetCurrentDpiStage(Bytes header, int stage);
DpiStage ReadDpiStage(ConstBytes header, int k);
void SetDpiStageEnabled(Bytes header, int k, bool enabled);
void SetDpiStageCode(Bytes header, int k, std::uint8_t code);
void SetDpiStageColour(Bytes header, int k, const DeviceColour& colour);
std::uint8_t LightSpeed(ConstBytes header);
void SetLightSpeed(Bytes header, std::uint8_t speed);
bool LightOn(ConstBytes header);
void SetLightOn(Bytes header, bool on);
std::uint8_t LightEffect(ConstBytes header);
void SetLightEffect(Bytes header, std::uint8_t effect);
DeviceColour LightColourBytes(ConstBytes header);
void SetLightColourBytes(Bytes header, const DeviceColour& colour);
std::uint8_t SensitivityX(ConstBytes header);
std::uint8_t SensitivityY(ConstBytes header);
void SetSensitivities(Bytes header, std::uint8_t x, std::uint8_t y);
// Bit b set: the layer-0 function of button b is "Shift".
void SetShiftButtonMask(Bytes header, std::uint8_t mask);
// Marks the header as rebuilt from its profile.
void SetHeaderValid(Bytes header);
// Stores the header checksum over bytes 0..57.
void StoreHeaderChecksum(Bytes header);

// What a status report says the mouse runs, taken into a profile's header: a
// report interval the mouse uses, and a DPI stage 0..8. Whichever stage is
// then current is switched on, since the mouse runs it.
void TakeReportedStatus(Bytes header, std::uint8_t interval, std::uint8_t stage);
// Copies the two fields a status report reports (report interval and current
// DPI stage) from one header to another, as they are.
void CopyReportedFields(ConstBytes from, Bytes to);

}  // namespace vermio
