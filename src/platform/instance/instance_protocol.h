// What two instances of the program say to each other.
//
// One instance per user serves the mouse. A second start does not serve: it
// sends the serving instance one request, to show its window or to close, and
// ends. A request is a fixed 10-byte record carrying the message identifier
// and the two instance markers; the serving instance acts only on a record
// that carries both markers exactly and comes from a process of its own user.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vermio {

// The name the instance lock and the request socket are made from.
inline constexpr char InstanceSemaphoreName[] = "Teskarn-ZR40KT2 USB Gaming Mouse Semaphore";

// Message identifiers of the two requests.
inline constexpr std::uint32_t kCloseRequestCode = 0x46F;
inline constexpr std::uint32_t kShowRequestCode = 0x471;

// The two instance markers, the same in sender and receiver.
inline constexpr std::uint16_t InstanceMarker16 = 0x5A3C;
inline constexpr std::uint32_t InstanceMarker32 = 0x7E1D4B92;

enum class InstanceRequest { Close, Show };

// Request record, little-endian:
//
// | offset | size | field                                          |
// |--------|------|------------------------------------------------|
// | 0      | 4    | message: kCloseRequestCode or kShowRequestCode |
// | 4      | 2    | InstanceMarker16                               |
// | 6      | 4    | InstanceMarker32                               |
constexpr std::size_t kRequestMessageOffset = 0;
constexpr std::size_t kRequestMarker16Offset = 4;
constexpr std::size_t kRequestMarker32Offset = 6;
constexpr std::size_t kInstanceRequestSize = 10;

using InstanceRequestRecord = std::array<std::uint8_t, kInstanceRequestSize>;

InstanceRequestRecord EncodeInstanceRequest(InstanceRequest request);

// The request in bytes, or nothing when it must be ignored: a record of the
// wrong size, another message, a marker that differs, or a peer whose user id
// is not ownUid.
std::optional<InstanceRequest> ParseInstanceRequest(std::span<const std::uint8_t> bytes,
                                                    uid_t peerUid, uid_t ownUid);

// name with every character other than ASCII letters, digits, '-' and '.'
// replaced by '_', so that it can be one component of a path.
std::string InstanceFileStem(std::string_view name);

}  // namespace vermio
