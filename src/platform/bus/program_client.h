// The running program as the command-line tool reaches it over the session
// bus. While the program runs it owns the mouse: the tool hands it every
// change and every request that talks to the mouse instead of opening the
// mouse itself. The interface keeps the tool free of Qt and of GLib's
// headers; gdbus_program_client.cpp implements it with GLib's GDBus.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/mouse_status.h"
#include "model/profile_keys.h"

namespace vermio {

// How a call ended. Refused: the program refused a key, value or profile
// number and changed nothing. Failed: anything else that went wrong, with the
// program's message (a failed write names the command).
struct BusOutcome {
  enum class Kind { Done, Refused, Failed };
  Kind kind = Kind::Done;
  std::string message;

  bool Ok() const { return kind == Kind::Done; }
};

// What the program's properties say.
struct ProgramState {
  bool connected = false;
  int activeProfile = 1;  // 1..5
  std::string firmwareVersion;
  std::string devicePath;
  std::string configFolder;
};

class ProgramClient {
 public:
  virtual ~ProgramClient() = default;

  virtual ProgramState State() = 0;
  // Profiles are numbered 1..5.
  virtual BusOutcome GetProfile(int profile, KeyValues& values) = 0;
  virtual BusOutcome SetProfileValues(int profile, const KeyValues& values) = 0;
  // Makes the profile active and writes it, like the window's OK; Rewrite
  // also sends the blocks the mouse already holds.
  virtual BusOutcome Activate(int profile) = 0;
  virtual BusOutcome Rewrite(int profile) = 0;
  virtual BusOutcome GetStatus(MouseStatus& status) = 0;
  // The 60-byte header block followed by the 4096-byte button area.
  virtual BusOutcome ReadMemory(std::vector<std::uint8_t>& memory) = 0;
};

// The program that keeps its files in configFolder, when one runs on this
// user's session bus; nothing when there is no session bus, no program, or a
// program that keeps its files elsewhere (another --home).
std::unique_ptr<ProgramClient> ConnectToProgram(const std::filesystem::path& configFolder);

}  // namespace vermio
