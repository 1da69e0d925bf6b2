// What the program does for a request from outside the window, such as the
// command-line tool over D-Bus: it works on the window's own model, files and
// device link, so a change from a script ends the way a click and Apply end.
//
// While the window is hidden, the profiles are first reloaded from their
// files (as showing the window would), so that edits a closed window dropped
// are not saved; while it is open, a change joins what the window shows.
// Profiles are numbered 1..5.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/write_outcome.h"
#include "model/profile_keys.h"

namespace vermio {

class MainWindow;

struct RequestOutcome {
  enum class Kind { Done, InvalidValue, NotConnected, Failed };
  Kind kind = Kind::Done;
  std::string message;

  bool Ok() const { return kind == Kind::Done; }
};

// The mouse's status report: the rate and stage it runs, its DPI table.
struct StatusAnswer {
  int reportRate = 0;
  int dpiStage = 1;  // 1..9
  std::array<int, 9> dpiTable{};
};

class RemoteRequests {
 public:
  explicit RemoteRequests(MainWindow& window) : window_(window) {}

  // The profile as its file holds it.
  RequestOutcome GetProfile(int profile, KeyValues& values);
  // Sets keys of a profile (all or none), saves its file, and writes the
  // mouse when the profile is the active one and the mouse is connected.
  RequestOutcome SetProfileValues(int profile, const KeyValues& values);
  // Makes the profile the confirmed and active one and writes it, like OK;
  // force also sends the blocks the mouse already holds.
  RequestOutcome Activate(int profile, bool force);
  RequestOutcome GetStatus(StatusAnswer& status);
  // Reads the mouse's header block and button area (60 + 4096 bytes).
  RequestOutcome ReadMemory(std::vector<std::uint8_t>& memory);

 private:
  RequestOutcome CheckProfile(int profile) const;
  RequestOutcome CommandFailure(const char* what) const;
  // A write that did not complete: the tray learns that the mouse is out of
  // step, and the caller gets the plain words with the failed command.
  RequestOutcome WriteResult(const char* what, const WriteOutcome& outcome);
  void TakeFilesWhenHidden();

  MainWindow& window_;
};

}  // namespace vermio
