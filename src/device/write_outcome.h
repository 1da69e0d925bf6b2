// How a write to the mouse ended, and how the user is told.
//
// Every write sequence (OK, Apply, Reset, a switch by application, the write
// on arrival, the tool's commands) returns a WriteOutcome. The window and the
// tools show WriteOutcomeMessage(); the logs take the detail.
#pragma once

#include <cstdint>
#include <string>

#include "model/user_message.h"

namespace vermio {

// Why one command to the mouse failed.
enum class CommandFailure : std::uint8_t {
  None,
  NotConnected,  // no mouse was connected when the command was to be sent
  NotWritten,    // the system did not take the whole report
  NoAnswer,      // the mouse did not acknowledge in time
  WentAway,      // the mouse was unplugged while the command waited
  Stopped,       // the program was ending: the blocks after the one in flight were not sent
};

// What the write sequence was doing when it stopped.
enum class WriteStage : std::uint8_t {
  Read,    // reading the mouse on arrival, to learn what it holds
  Begin,   // opening the write
  Header,  // the header block: DPI stages, report rate, lighting, sensitivity
  Page,    // one button's page
  End,     // closing the write
};

struct [[nodiscard]] WriteOutcome {
  CommandFailure failure = CommandFailure::None;
  WriteStage stage = WriteStage::Begin;
  int button = -1;            // 0..7 for WriteStage::Page
  bool profilesSaved = true;  // the five profile files were saved before the write
  std::string detail;         // the failed command for the logs: "command 4 C600 59: ..."

  // Every block the write meant to send reached the mouse.
  bool MouseWritten() const { return failure == CommandFailure::None; }
  // The mouse and the profile files both hold the profile.
  bool Succeeded() const { return MouseWritten() && profilesSaved; }
};

// How the user writes the changes again: with OK or Apply of the window in
// front of them, by opening the hidden window and pressing Apply (after a
// write the user did not start there, such as a switch by application), or
// by running the same command of the command-line tool.
enum class WriteAgain : std::uint8_t { InWindow, OpenWindow, ByCommand };

// What happened and what to do, in plain words; for a success, a short
// confirmation with no advice.
UserMessage WriteOutcomeMessage(const WriteOutcome& outcome,
                                WriteAgain again = WriteAgain::InWindow);

}  // namespace vermio
