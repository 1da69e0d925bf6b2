// The key source of a Qt application: an event filter on the application
// object sees each key event before the focused widget does.
//
// Qt hands one key event to several receivers: first the window, then the
// focus widget, then each parent while a widget ignores it, and all of them
// pass through the application's event filters. The filter therefore calls the
// handler at the first delivery of an event only and repeats that decision for
// the later deliveries of the same event.
//
// Shortcuts: before a key press Qt sends a ShortcutOverride event, and a key
// that matches a shortcut never arrives as a key press at all. While the hook
// is installed every ShortcutOverride is accepted and stopped, so each press
// reaches the handler and the handler alone decides whether the key is used;
// shortcuts of the application do not fire meanwhile. The handler is never
// called for ShortcutOverride events.
//
// Held keys: on X11 the server repeats a held key as release and press
// pairs, and Qt marks them as auto-repeated only when it happens to have the
// press at hand while handling the release. While installed, the hook
// therefore asks the X server for "detectable auto-repeat" (an XKB setting of
// this client alone), under which a held key repeats its press only, as on
// Windows; Remove() restores the former setting. Where Qt does mark a pair as
// auto-repeated (Wayland, and X11 when the setting is refused), its release is
// handed on as one more press.
//
// The handler may Remove() or Install() the hook but must not destroy it.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QObject>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
// xkb.h names a structure field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

#include "platform/keyboard/evdev_keys.h"
#include "platform/keyboard/keyboard_hook.h"

namespace vermio {

namespace {

Q_LOGGING_CATEGORY(lcKeyboardHook, "vermio.platform.keyboard")

// The NumLock bit of the XKB modifier state (Mod2 on the usual keymaps), as
// Qt passes it on from X11 and from Wayland compositors.
constexpr quint32 kXkbNumLockMask = 0x10;

struct QtKeyRow {
  int key;
  std::uint8_t virtualKey;
  bool extended;
};

// Qt keys of the main block, the navigation cluster and the media keys, for
// platforms that give no native key code. Letters and digits are Qt keys with
// the virtual-key values themselves; F1..F24 form a range.
// clang-format off
constexpr QtKeyRow kQtKeyRows[] = {
    {Qt::Key_Escape, 0x1B, false}, {Qt::Key_Tab, 0x09, false}, {Qt::Key_Backtab, 0x09, false},
    {Qt::Key_Backspace, 0x08, false}, {Qt::Key_Return, 0x0D, false},
    {Qt::Key_Enter, 0x0D, true}, {Qt::Key_Space, 0x20, false},
    {Qt::Key_Insert, 0x2D, true}, {Qt::Key_Delete, 0x2E, true},
    {Qt::Key_Home, 0x24, true}, {Qt::Key_End, 0x23, true},
    {Qt::Key_PageUp, 0x21, true}, {Qt::Key_PageDown, 0x22, true},
    {Qt::Key_Left, 0x25, true}, {Qt::Key_Up, 0x26, true},
    {Qt::Key_Right, 0x27, true}, {Qt::Key_Down, 0x28, true},
    {Qt::Key_Print, 0x2C, true}, {Qt::Key_Pause, 0x13, false},
    {Qt::Key_CapsLock, 0x14, false}, {Qt::Key_NumLock, 0x90, true},
    {Qt::Key_ScrollLock, 0x91, false},
    {Qt::Key_Shift, 0xA0, false}, {Qt::Key_Control, 0xA2, false},
    {Qt::Key_Alt, 0xA4, false}, {Qt::Key_AltGr, 0xA5, true},
    {Qt::Key_Meta, 0x5B, true}, {Qt::Key_Menu, 0x5D, true},
    {Qt::Key_Semicolon, 0xBA, false}, {Qt::Key_Equal, 0xBB, false},
    {Qt::Key_Comma, 0xBC, false}, {Qt::Key_Minus, 0xBD, false},
    {Qt::Key_Period, 0xBE, false}, {Qt::Key_Slash, 0xBF, false},
    {Qt::Key_QuoteLeft, 0xC0, false}, {Qt::Key_BracketLeft, 0xDB, false},
    {Qt::Key_Backslash, 0xDC, false}, {Qt::Key_BracketRight, 0xDD, false},
    {Qt::Key_Apostrophe, 0xDE, false},
    {Qt::Key_Back, 0xA6, true}, {Qt::Key_Forward, 0xA7, true},
    {Qt::Key_Refresh, 0xA8, true}, {Qt::Key_Stop, 0xA9, true},
    {Qt::Key_Search, 0xAA, true}, {Qt::Key_Favorites, 0xAB, true},
    {Qt::Key_HomePage, 0xAC, true}, {Qt::Key_VolumeMute, 0xAD, true},
    {Qt::Key_VolumeDown, 0xAE, true}, {Qt::Key_VolumeUp, 0xAF, true},
    {Qt::Key_MediaNext, 0xB0, true}, {Qt::Key_MediaPrevious, 0xB1, true},
    {Qt::Key_MediaStop, 0xB2, true}, {Qt::Key_MediaTogglePlayPause, 0xB3, true},
    {Qt::Key_MediaPlay, 0xB3, true}, {Qt::Key_LaunchMail, 0xB4, true},
    {Qt::Key_LaunchMedia, 0xB5, true}, {Qt::Key_Launch0, 0xB6, true},
    {Qt::Key_Calculator, 0xB7, true},
};

// Qt keys that carry the keypad modifier: the digits and the decimal point
// that NumLock on gives, the navigation keys that NumLock off gives, and the
// keys that NumLock leaves alone.
constexpr QtKeyRow kQtKeypadDigitRows[] = {
    {Qt::Key_0, 0x60, false}, {Qt::Key_1, 0x61, false}, {Qt::Key_2, 0x62, false},
    {Qt::Key_3, 0x63, false}, {Qt::Key_4, 0x64, false}, {Qt::Key_5, 0x65, false},
    {Qt::Key_6, 0x66, false}, {Qt::Key_7, 0x67, false}, {Qt::Key_8, 0x68, false},
    {Qt::Key_9, 0x69, false}, {Qt::Key_Period, 0x6E, false}, {Qt::Key_Comma, 0x6E, false},
};
constexpr QtKeyRow kQtKeypadNavigationRows[] = {
    {Qt::Key_Insert, 0x2D, false}, {Qt::Key_End, 0x23, false}, {Qt::Key_Down, 0x28, false},
    {Qt::Key_PageDown, 0x22, false}, {Qt::Key_Left, 0x25, false}, {Qt::Key_Clear, 0x0C, false},
    {Qt::Key_Right, 0x27, false}, {Qt::Key_Home, 0x24, false}, {Qt::Key_Up, 0x26, false},
    {Qt::Key_PageUp, 0x21, false}, {Qt::Key_Delete, 0x2E, false},
};
constexpr QtKeyRow kQtKeypadOtherRows[] = {
    {Qt::Key_Asterisk, 0x6A, false}, {Qt::Key_Plus, 0x6B, false},
    {Qt::Key_Minus, 0x6D, false}, {Qt::Key_Slash, 0x6F, true}, {Qt::Key_Enter, 0x0D, true},
};
// clang-format on

template <std::size_t N>
VirtualKeyOfEvdev FindQtKey(const QtKeyRow (&rows)[N], int key) {
  for (const QtKeyRow& row : rows) {
    if (row.key == key) {
      return {row.virtualKey, row.extended};
    }
  }
  return {};
}

VirtualKeyOfEvdev VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    VirtualKeyOfEvdev found = FindQtKey(kQtKeypadDigitRows, key);
    if (found.virtualKey == 0) {
      found = FindQtKey(kQtKeypadNavigationRows, key);
    }
    if (found.virtualKey == 0) {
      found = FindQtKey(kQtKeypadOtherRows, key);
    }
    return found;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return {static_cast<std::uint32_t>(key), false};
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return {static_cast<std::uint32_t>(0x70 + (key - Qt::Key_F1)), false};
  }
  return FindQtKey(kQtKeyRows, key);
}

// Whether a keypad key counts as typed with NumLock on. The Qt key of a keypad
// key already shows what the desktop's keymap made of it (a digit, or a
// navigation key when NumLock is off or Shift inverts it), which is also what
// decides the virtual key on Windows; so it comes first on every platform.
// Only when it says nothing does the XKB modifier state that X11 and Wayland
// hand over decide, and elsewhere NumLock counts as on.
bool KeypadNumLockOn(const QKeyEvent& event, bool xkbModifiers) {
  if (event.modifiers() & Qt::KeypadModifier) {
    if (FindQtKey(kQtKeypadDigitRows, event.key()).virtualKey != 0) {
      return true;
    }
    if (FindQtKey(kQtKeypadNavigationRows, event.key()).virtualKey != 0) {
      return false;
    }
  }
  if (xkbModifiers) {
    return (event.nativeModifiers() & kXkbNumLockMask) != 0;
  }
  return true;
}

std::uint32_t MonotonicMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// X11 and Wayland hand over the same native key: the XKB keycode (the evdev
// code plus 8) and the XKB modifier state.
HookKeyEvent HookKeyEventOf(const QKeyEvent& event, bool xkbModifiers) {
  VirtualKeyOfEvdev key;
  const quint32 nativeCode = event.nativeScanCode();
  if (nativeCode != 0) {
    const std::uint32_t evdevCode =
        nativeCode >= kXkbKeycodeOffset ? nativeCode - kXkbKeycodeOffset : 0;
    key = VirtualKeyOfEvdevCode(evdevCode, KeypadNumLockOn(event, xkbModifiers));
  } else {
    key = VirtualKeyOfQtKey(event.key(), event.modifiers());
  }
  if (key.virtualKey == 0) {
    qCDebug(lcKeyboardHook) << "no virtual key for native code" << nativeCode << "Qt key" << Qt::hex
                            << event.key() << "modifiers" << event.modifiers();
  }
  // A held key auto-repeats as release and press pairs on X11 and Wayland,
  // while the key stays down. The handler expects the key source of Windows,
  // where a held key repeats its press alone, so the release of such a pair
  // is handed on as one more press.
  const bool released = event.type() == QEvent::KeyRelease && !event.isAutoRepeat();
  HookKeyEvent hookEvent;
  hookEvent.virtualKey = key.virtualKey;
  hookEvent.flags = (key.extended ? kKeyFlagExtended : 0) | (released ? kKeyFlagRelease : 0);
  // Windows key times are 32-bit milliseconds that wrap; so are these.
  hookEvent.time = event.timestamp() != 0 ? static_cast<std::uint32_t>(event.timestamp())
                                          : MonotonicMilliseconds();
  return hookEvent;
}

#if QT_CONFIG(xcb)
xcb_connection_t* X11Connection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Sets detectable auto-repeat when `set` has a value, else only reads it;
// returns the setting now in effect, or nothing when the server refused.
[[nodiscard]] std::optional<bool> XkbDetectableAutoRepeat(xcb_connection_t* connection,
                                                          std::optional<bool> set) {
  constexpr std::uint32_t kDetectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const std::uint32_t change = set.has_value() ? kDetectable : 0;
  const std::uint32_t value = set.value_or(false) ? kDetectable : 0;
  xcb_generic_error_t* error = nullptr;
  xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
      connection,
      xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, change, value, 0, 0, 0),
      &error);
  std::optional<bool> result;
  if (reply != nullptr && (reply->supported & kDetectable) != 0) {
    result = (reply->value & kDetectable) != 0;
  }
  if (!result.has_value()) {
    qCDebug(lcKeyboardHook) << "the X server refused detectable auto-repeat; error"
                            << (error != nullptr ? error->error_code : 0);
  }
  std::free(reply);
  std::free(error);
  return result;
}
#endif

// What tells a later delivery of the same key event from a new event that Qt
// happens to build at the same address. Two events that agree in all of this
// would need the same key stroke twice within one millisecond (or a sender
// that leaves the time at 0 and repeats a press without its release).
struct DeliveredKey {
  const QEvent* event = nullptr;
  QEvent::Type type = QEvent::None;
  int key = 0;
  quint32 nativeScanCode = 0;
  quint64 timestamp = 0;
  bool autoRepeat = false;
  bool consumed = false;

  bool Matches(const QKeyEvent& other) const {
    return event == &other && type == other.type() && key == other.key() &&
           nativeScanCode == other.nativeScanCode() && timestamp == other.timestamp() &&
           autoRepeat == other.isAutoRepeat();
  }
};

class KeyEventFilter final : public QObject {
 public:
  explicit KeyEventFilter(HookKeyHandler handler) : handler_(std::move(handler)) {}

  void Start(bool xkbModifiers) {
    xkbModifiers_ = xkbModifiers;
    last_ = {};
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        event->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return FilterKey(*static_cast<QKeyEvent*>(event));
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  bool FilterKey(QKeyEvent& event) {
    if (last_.Matches(event)) {
      if (last_.consumed) {
        event.accept();
      }
      return last_.consumed;
    }
    const DeliveredKey delivered{&event,
                                 event.type(),
                                 event.key(),
                                 event.nativeScanCode(),
                                 event.timestamp(),
                                 event.isAutoRepeat(),
                                 false};
    last_ = delivered;
    const bool consumed = handler_ && handler_(HookKeyEventOf(event, xkbModifiers_));
    last_.consumed = consumed;
    if (consumed) {
      event.accept();  // stops Qt from passing the event on to the parents
    }
    return consumed;
  }

  HookKeyHandler handler_;
  bool xkbModifiers_ = false;
  DeliveredKey last_;
};

class QtKeyboardHook final : public KeyboardHook {
 public:
  explicit QtKeyboardHook(HookKeyHandler handler) : filter_(std::move(handler)) {}
  ~QtKeyboardHook() override { Remove(); }

  bool Install() override {
    if (installed_) {
      return true;
    }
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
      qCDebug(lcKeyboardHook) << "no GUI application: the keyboard hook is not installed";
      return false;
    }
    const QString platform = QGuiApplication::platformName();
    const bool x11 = platform == QLatin1String("xcb");
    filter_.Start(x11 || platform.startsWith(QLatin1String("wayland")));
    app->installEventFilter(&filter_);
    installed_ = true;
    if (x11) {
      RepeatPressesOnly();
    }
    return true;
  }

  void Remove() override {
    if (!installed_) {
      return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
      app->removeEventFilter(&filter_);
    }
    installed_ = false;
    RestoreRepeat();
  }

  bool Installed() const override { return installed_; }

 private:
#if QT_CONFIG(xcb)
  void RepeatPressesOnly() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
      qCDebug(lcKeyboardHook) << "no X11 connection: held keys repeat as Qt reports them";
      return;
    }
    formerDetectableRepeat_ = XkbDetectableAutoRepeat(connection, std::nullopt);
    if (formerDetectableRepeat_.has_value() && !*formerDetectableRepeat_ &&
        !XkbDetectableAutoRepeat(connection, true).value_or(false)) {
      formerDetectableRepeat_.reset();
    }
  }

  void RestoreRepeat() {
    if (formerDetectableRepeat_.has_value() && !*formerDetectableRepeat_) {
      if (xcb_connection_t* connection = X11Connection()) {
        // A refusal is logged inside; the hook is gone either way.
        (void)XkbDetectableAutoRepeat(connection, false);
      }
    }
    formerDetectableRepeat_.reset();
  }

  // The setting found at Install(), to put back at Remove(); nothing when it
  // could not be read or set.
  std::optional<bool> formerDetectableRepeat_;
#else
  void RepeatPressesOnly() {}
  void RestoreRepeat() {}
#endif

  KeyEventFilter filter_;
  bool installed_ = false;
};

}  // namespace

std::unique_ptr<KeyboardHook> MakeKeyboardHook(HookKeyHandler handler) {
  return std::make_unique<QtKeyboardHook>(std::move(handler));
}

}  // namespace vermio
