// What a request to the mouse session ends with, and the words in which the
// window, the D-Bus interface and the command-line tool give it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "device/device_link.h"
#include "device/write_outcome.h"
#include "model/mouse_status.h"

namespace vermio {

// Whether a write sends only the blocks the mouse does not hold already, or
// every block.
enum class WriteMode : std::uint8_t { Normal, Force };

// Who asked. Requests from outside the window (scripts over D-Bus, switches
// by application) wait while a dialog of the window is open, so that the
// profile the dialog was opened for does not change under it; the window's
// own requests do not.
enum class RequestOrigin : std::uint8_t { Window, Outside };

struct RequestOutcome {
  enum class Kind {
    Done,
    InvalidValue,  // a profile number, key or value was refused; nothing changed
    NotConnected,  // the request needs the mouse and none is connected
    Failed,        // a command to the mouse or a file write failed
    Closing,       // the program ended before the request could run or finish
  };
  Kind kind = Kind::Done;
  // What happened, in plain words, for a request that did not succeed.
  std::string message;
  // How the write ended, for a request that wrote the mouse.
  std::optional<WriteOutcome> write;

  bool Ok() const { return kind == Kind::Done; }
};

}  // namespace vermio
