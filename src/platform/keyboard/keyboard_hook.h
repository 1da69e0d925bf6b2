// The program's source of key strokes for recording macros and capturing
// single keys.
//
// While installed, the hook sees every key press and release that reaches the
// application (any of its windows) before the focused widget does, as the
// virtual-key code of the US 104-key layout, the extended and release flags
// and a millisecond time stamp. A held key repeats its press; its release
// comes once, when the key goes up. When the handler returns true the key is
// consumed and no widget sees it. Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vermio {

constexpr std::uint32_t kKeyFlagExtended = 0x01;
constexpr std::uint32_t kKeyFlagRelease = 0x80;

struct HookKeyEvent {
  std::uint32_t virtualKey = 0;
  std::uint32_t flags = 0;  // kKeyFlagExtended | kKeyFlagRelease
  std::uint32_t time = 0;   // milliseconds
};

// Returns true to consume the key.
using HookKeyHandler = std::function<bool(const HookKeyEvent&)>;

class KeyboardHook {
 public:
  virtual ~KeyboardHook() = default;
  // Starts delivering keys to the handler; true when the hook is (now) in
  // place. Installing twice keeps one hook.
  virtual bool Install() = 0;
  virtual void Remove() = 0;
  virtual bool Installed() const = 0;
};

// The hook of a Qt application: an application-wide event filter. Needs a
// QGuiApplication.
std::unique_ptr<KeyboardHook> MakeKeyboardHook(HookKeyHandler handler);

}  // namespace vermio
