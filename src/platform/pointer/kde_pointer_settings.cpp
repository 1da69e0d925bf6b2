// KDE Plasma keeps the double-click interval and wheel lines in kdeglobals,
// section [KDE], and the libinput acceleration of X11 sessions in kcminputrc,
// section [Mouse]: XLbInptPointerAcceleration (-1..1) and
// XLbInptAccelProfileFlat (true when the pointer is not accelerated); those
// two are written only outside a Wayland session. Running
// programs reread them when org.kde.KGlobalSettings.notifyChange(3, 0)
// arrives: 3 is "settings changed", 0 the mouse category. In a Wayland session
// the compositor, KWin, holds the acceleration and the scroll factor of each
// pointer and takes them over D-Bus (kwin_input_devices.h).
#include <QDBusConnection>
#include <QDBusMessage>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "base/ini_file.h"
#include "base/log.h"
#include "platform/pointer/desktop_pointer_settings.h"
#include "platform/pointer/kwin_input_devices.h"

namespace vermio {

namespace {

constexpr std::string_view kGlobalsFile = "kdeglobals";
constexpr std::string_view kGlobalsSection = "KDE";
constexpr std::string_view kDoubleClickKey = "DoubleClickInterval";
constexpr std::string_view kWheelLinesKey = "WheelScrollLines";
constexpr std::string_view kInputFile = "kcminputrc";
constexpr std::string_view kMouseSection = "Mouse";
constexpr std::string_view kAccelerationKey = "XLbInptPointerAcceleration";
constexpr std::string_view kFlatProfileKey = "XLbInptAccelProfileFlat";

constexpr int kSettingsChanged = 3;
constexpr int kMouseCategory = 0;

// The whole text has to be one number. std::from_chars skips no leading space and stops at the
// first character it cannot use, so "400" gives 400, while "400ms", " 400" and an empty text give
// nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Without a precision, std::to_chars writes the shortest text that reads back as the same double,
// so 0.2 becomes "0.2" whatever the locale. That takes at most 24 characters, so the buffer is
// large enough. No zero is appended, which is why the string ends at result.ptr.
std::string DoubleText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// One configuration file; counts the keys written.
class KdeConfigFile {
 public:
  KdeConfigFile(const std::string& configHome, std::string_view name)
      : path_(configHome + "/" + std::string(name)), file_(path_) {}

  std::string Read(std::string_view section, std::string_view key) const {
    return file_.ReadString(section, key, "");
  }

  // The old text serves only the log line. A key counts as written only when WriteString reports
  // success, so Written() tells what was stored and not what was tried.
  void Write(std::string_view section, std::string_view key, const std::string& old,
             const std::string& value) {
    // A string_view need not end in a zero, so section and key are printed with an explicit
    // length, which printf wants as an int.
    LogDebug(Format("pointer settings: %s [%.*s] %.*s '%s' -> '%s'", path_.c_str(),
                    static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()),
                    key.data(), old.c_str(), value.c_str()));
    if (file_.WriteString(section, key, value)) {
      ++written_;
    }
  }

  // Compares numbers and not texts: a stored "0400" is left alone when 400 is wanted. Text that is
  // no int parses to an empty optional, which equals no value, so it is overwritten.
  void SetInt(std::string_view section, std::string_view key, int value) {
    const std::string current = Read(section, key);
    if (ParseNumber<int>(current) != value) {
      Write(section, key, current, std::to_string(value));
    }
  }

  void SetDouble(std::string_view section, std::string_view key, double value) {
    const std::string current = Read(section, key);
    const std::optional<double> parsed = ParseNumber<double>(current);
    // The tolerance keeps a value that differs only by rounding, such as 0.30000000000000004
    // against 0.3, from being rewritten and announced as a change.
    if (!parsed || std::fabs(*parsed - value) > 1e-9) {
      Write(section, key, current, DoubleText(value));
    }
  }

  // Only "true" and "false", in either case, match. Another spelling such as "1" is replaced even
  // when it means the same.
  void SetBool(std::string_view section, std::string_view key, bool value) {
    const std::string current = Read(section, key);
    const std::string_view wanted = value ? "true" : "false";
    if (!EqualsIgnoreCase(current, wanted)) {
      Write(section, key, current, std::string(wanted));
    }
  }

  int Written() const { return written_; }

 private:
  std::string path_;
  IniFileOnDisk file_;
  int written_ = 0;
};

class KdePointerSettings final : public DesktopPointerSettings {
 public:
  KdePointerSettings(std::string configHome, std::optional<std::string> kwinBus)
      : configHome_(std::move(configHome)), kwinBus_(std::move(kwinBus)) {}

  int ApplyCounted(const PointerValues& values) override {
    std::error_code ec;
    std::filesystem::create_directories(configHome_, ec);

    KdeConfigFile globals(configHome_, kGlobalsFile);
    if (DoubleClickTimeInRange(values.doubleClickTime)) {
      globals.SetInt(kGlobalsSection, kDoubleClickKey, values.doubleClickTime);
    }
    if (WheelScrollLinesInRange(values.wheelScrollLines)) {
      if (values.scrollOnePage) {
        LogDebug(
            "pointer settings: KDE cannot scroll a page per wheel step; wheel lines left alone");
      } else {
        globals.SetInt(kGlobalsSection, kWheelLinesKey, values.wheelScrollLines);
      }
    }

    // The X11 keys of kcminputrc are read only by an X11 session; KWin's
    // Wayland session keeps each pointer's acceleration itself, so there
    // they go to its input devices and the file is left as it is.
    int inputWritten = 0;
    if (!kwinBus_) {
      KdeConfigFile input(configHome_, kInputFile);
      if (PointerSpeedInRange(values.pointerSpeed)) {
        input.SetDouble(kMouseSection, kAccelerationKey, DesktopPointerSpeed(values.pointerSpeed));
      }
      input.SetBool(kMouseSection, kFlatProfileKey, !values.enhancePointerPrecision);
      inputWritten = input.Written();
    }

    const int changed = globals.Written() + inputWritten;
    if (changed > 0) {
      NotifyChange();
    }
    return changed + (kwinBus_ ? ApplyToKWinPointers(values, *kwinBus_) : 0);
  }

 private:
  std::string configHome_;
  // Absent means KWin is not contacted. Present but empty is different: ApplyToKWinPointers then
  // uses the session bus.
  std::optional<std::string> kwinBus_;

  // The files are already written at this point, so a failure here is only logged and does not
  // change the count that ApplyCounted returns.
  static void NotifyChange() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      LogDebug("pointer settings: no session bus; KDE programs see the change when they restart");
      return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/KGlobalSettings"),
                                                     QStringLiteral("org.kde.KGlobalSettings"),
                                                     QStringLiteral("notifyChange"));
    // Both are sent as D-Bus 32-bit integers, and receivers tell them apart by position: the kind
    // of change comes first, then the category.
    signal << kSettingsChanged << kMouseCategory;
    if (!bus.send(signal)) {
      LogDebug("pointer settings: cannot send the KDE settings change notice");
    }
  }
};

}  // namespace

std::unique_ptr<DesktopPointerSettings> MakeKdePointerSettings(std::string configHome,
                                                               std::optional<std::string> kwinBus) {
  return std::make_unique<KdePointerSettings>(std::move(configHome), std::move(kwinBus));
}

}  // namespace vermio
