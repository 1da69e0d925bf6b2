/*
 * Reads and writes the fields of a device header in place, in whatever buffer the caller passes.
 * The stage functions check their stage number first, while the plain byte setters store what they
 * are given. TakeReportedStatus combines these accessors to bring a header in line with the
 * running mouse. No field setter touches the checksum, so StoreHeaderChecksum belongs after the
 * last change.
 */
#include "model/device_header.h"

#include <algorithm>

#include "model/profile_record.h"

namespace vermio {

namespace {

bool ValidStage(int k) {
  return k >= 0 && k < kDpiStageCount;
}

std::size_t StageField(int k, std::size_t field) {
  // The stages lie one after another, so stage 2 starts two stage sizes after the first; field is
  // the offset within one stage.
  return kHeaderDpiStages + kDpiStageSize * static_cast<std::size_t>(k) + field;
}

DeviceColour ReadColour(ConstBytes header, std::size_t offset) {
  return {header[offset], header[offset + 1], header[offset + 2]};
}

void WriteColour(Bytes header, std::size_t offset, const DeviceColour& colour) {
  std::copy(colour.begin(), colour.end(), header.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

std::optional<int> ReportRateOfInterval(std::uint8_t interval) {
  for (const ReportRate& rate : kReportRates) {
    if (rate.interval == interval) {
      return rate.hertz;
    }
  }
  return std::nullopt;
}

std::optional<std::uint8_t> IntervalOfReportRate(int hertz) {
  for (const ReportRate& rate : kReportRates) {
    if (rate.hertz == hertz) {
      return rate.interval;
    }
  }
  return std::nullopt;
}

std::uint8_t DpiCodeOfPosition(int position) {
  return position >= 0 && position < static_cast<int>(kDpiCodes.size())
             ? kDpiCodes[static_cast<std::size_t>(position)]
             : kDpiCodes[0];
}

int PositionOfDpiCode(std::uint8_t code) {
  const auto found = std::find(kDpiCodes.begin(), kDpiCodes.end(), code);
  // The table has to be searched first: 0xF7 sits at position 8, but its low bits give 7. An
  // unlisted code such as 0x45 gives 5, and this fallback stays within 0..7, so the result is a
  // valid slider position.
  return found != kDpiCodes.end() ? static_cast<int>(found - kDpiCodes.begin()) : (code & 0x07);
}

std::uint8_t ReportInterval(ConstBytes header) {
  return header[kHeaderPollInterval];
}
void SetReportInterval(Bytes header, std::uint8_t interval) {
  header[kHeaderPollInterval] = interval;
}

int CurrentDpiStage(ConstBytes header) {
  // This is the raw byte, which may lie outside 0..8 in a damaged header; ReadDpiStage copes with
  // such a number.
  return header[kHeaderDpiStage];
}
void SetCurrentDpiStage(Bytes header, int stage) {
  // The check precedes the narrowing cast, which would turn 256 into stage 0.
  if (ValidStage(stage)) {
    header[kHeaderDpiStage] = static_cast<std::uint8_t>(stage);
  }
}

DpiStage ReadDpiStage(ConstBytes header, int k) {
  if (!ValidStage(k)) {
    return {};
  }
  return {header[StageField(k, kStageEnabled)] != 0, header[StageField(k, kStageDpiCode)],
          ReadColour(header, StageField(k, kStageRed))};
}

void SetDpiStageEnabled(Bytes header, int k, bool enabled) {
  if (ValidStage(k)) {
    header[StageField(k, kStageEnabled)] = enabled ? 1 : 0;
  }
}

void SetDpiStageCode(Bytes header, int k, std::uint8_t code) {
  if (ValidStage(k)) {
    header[StageField(k, kStageDpiCode)] = code;
  }
}

void SetDpiStageColour(Bytes header, int k, const DeviceColour& colour) {
  if (ValidStage(k)) {
    WriteColour(header, StageField(k, kStageRed), colour);
  }
}

std::uint8_t LightSpeed(ConstBytes header) {
  return header[kHeaderBreathSpeed];
}
void SetLightSpeed(Bytes header, std::uint8_t speed) {
  header[kHeaderBreathSpeed] = speed;
}

// The mouse reads 4 as on and 0 as off.
bool LightOn(ConstBytes header) {
  return header[kHeaderLightSwitch] != 0;
}
void SetLightOn(Bytes header, bool on) {
  header[kHeaderLightSwitch] = on ? 4 : 0;
}

std::uint8_t LightEffect(ConstBytes header) {
  return header[kHeaderLightEffect];
}
void SetLightEffect(Bytes header, std::uint8_t effect) {
  header[kHeaderLightEffect] = effect;
}

DeviceColour LightColourBytes(ConstBytes header) {
  return ReadColour(header, kHeaderLightRed);
}
void SetLightColourBytes(Bytes header, const DeviceColour& colour) {
  WriteColour(header, kHeaderLightRed, colour);
}

std::uint8_t SensitivityX(ConstBytes header) {
  return header[kHeaderSensitivityX];
}
std::uint8_t SensitivityY(ConstBytes header) {
  return header[kHeaderSensitivityY];
}

void SetSensitivities(Bytes header, std::uint8_t x, std::uint8_t y) {
  header[kHeaderSensitivityX] = x;
  header[kHeaderSensitivityY] = y;
}

void SetShiftButtonMask(Bytes header, std::uint8_t mask) {
  header[kHeaderShiftButtonMask] = mask;
}

void SetHeaderValid(Bytes header) {
  header[kHeaderValid] = 1;
}

void TakeReportedStatus(Bytes header, std::uint8_t interval, std::uint8_t stage) {
  // An interval missing from the table, such as 3, leaves the stored one in place.
  if (ReportRateOfInterval(interval)) {
    SetReportInterval(header, interval);
  }
  SetCurrentDpiStage(header, stage);
  // The stage is read back because the setter ignores one out of range. If 12 is reported while
  // stage 3 is stored, stage 3 stays current and is the one switched on.
  const int current = CurrentDpiStage(header);
  if (!ReadDpiStage(header, current).enabled) {
    SetDpiStageEnabled(header, current, true);
  }
}

void CopyReportedFields(ConstBytes from, Bytes to) {
  to[kHeaderPollInterval] = from[kHeaderPollInterval];
  to[kHeaderDpiStage] = from[kHeaderDpiStage];
}

void StoreHeaderChecksum(Bytes header) {
  // The sum ends just before the checksum field, so storing the result does not alter the bytes it
  // covers and a repeated call gives the same value.
  WriteU16(header, kHeaderChecksum, BlockSum(header.first(kHeaderChecksum)));
}

}  // namespace vermio
