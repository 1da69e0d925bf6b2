/*
 * Writes and reads the request record through one shared set of offsets, so both ends agree on the
 * layout, and derives the file-name stem under which they meet.
 */
#include "platform/instance/instance_protocol.h"

#include "base/bytes.h"

namespace vermio {

InstanceRequestRecord EncodeInstanceRequest(InstanceRequest request) {
  InstanceRequestRecord record{};
  WriteU32(record, kRequestMessageOffset,
           request == InstanceRequest::Close ? kCloseRequestCode : kShowRequestCode);
  WriteU16(record, kRequestMarker16Offset, InstanceMarker16);
  WriteU32(record, kRequestMarker32Offset, InstanceMarker32);
  return record;
}

std::optional<InstanceRequest> ParseInstanceRequest(std::span<const std::uint8_t> bytes,
                                                    uid_t peerUid, uid_t ownUid) {
  // The size test stands before the marker reads because || stops at the first true operand: a
  // short span is refused before anything is read from it.
  if (peerUid != ownUid || bytes.size() != kInstanceRequestSize ||
      ReadU16(bytes, kRequestMarker16Offset) != InstanceMarker16 ||
      ReadU32(bytes, kRequestMarker32Offset) != InstanceMarker32) {
    return std::nullopt;
  }
  switch (ReadU32(bytes, kRequestMessageOffset)) {
    case kCloseRequestCode:
      return InstanceRequest::Close;
    case kShowRequestCode:
      return InstanceRequest::Show;
    default:
      return std::nullopt;
  }
}

std::string InstanceFileStem(std::string_view name) {
  std::string stem(name);
  // Replaces byte by byte, so the length stays the same and distinct names can share a stem: "a b"
  // and "a_b" both give "a_b".
  for (char& c : stem) {
    const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.';
    if (!safe) {
      c = '_';
    }
  }
  return stem;
}

}  // namespace vermio
