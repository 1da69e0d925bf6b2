/*
 * Brings the mice that KWin manages in line with a set of pointer values, one D-Bus property at a
 * time. ApplyToKWinPointers opens the bus through KWinBus, asks the manager object for the device
 * names, filters them, and passes each wanted value to SetWhenDifferent, which reads before it
 * writes. The calls block until a reply or a timeout. A failed call does not stop the run: a
 * failed read gives an invalid QVariant and a failed write counts as 0.
 */
#include "platform/pointer/kwin_input_devices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <cmath>

#include "base/log.h"
#include "platform/pointer/desktop_pointer_settings.h"

namespace vermio {

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kManagerPath = QStringLiteral("/org/kde/KWin/InputDevice");
const QString kManagerInterface = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDeviceInterface = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr double kLinesPerFactor = 3.0;

class KWinBus {
 public:
  // An empty address borrows Qt's shared session connection. Any other address opens a connection
  // registered under a name of its own, which the destructor looks for.
  explicit KWinBus(const std::string& address)
      : bus_(address.empty() ? QDBusConnection::sessionBus()
                             : QDBusConnection::connectToBus(QString::fromStdString(address),
                                                             QStringLiteral("vermio-kwin"))) {}
  ~KWinBus() {
    // Only the named connection is closed. The session bus connection is shared with the rest of
    // the program and has to stay open.
    if (bus_.name() == QLatin1String("vermio-kwin")) {
      QDBusConnection::disconnectFromBus(bus_.name());
    }
  }
  // A copy's destructor would disconnect the named connection while the original still uses it.
  KWinBus(const KWinBus&) = delete;
  KWinBus& operator=(const KWinBus&) = delete;

  bool Connected() const { return bus_.isConnected(); }

  // The invalid QVariant returned on failure converts to false, 0 or an empty list, so callers can
  // convert without a check where that default suits them.
  QVariant Get(const QString& path, const QString& interface, const QString& name) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus_.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      return {};
    }
    return reply.arguments().at(0).value<QDBusVariant>().variant();
  }

  bool Set(const QString& path, const QString& name, const QVariant& value) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Set"));
    // The Set method of the properties interface takes its value as a D-Bus variant. Without the
    // QDBusVariant wrapper a bare double or boolean would be sent, and the signature would not
    // match.
    call << kDeviceInterface << name << QVariant::fromValue(QDBusVariant(value));
    const QDBusMessage reply = bus_.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      LogDebug("pointer settings: KWin refused " + name.toStdString() + ": " +
               reply.errorMessage().toStdString());
      return false;
    }
    return true;
  }

 private:
  QDBusConnection bus_;
};

// Writes one property of a device when it differs; returns 1 when written.
int SetWhenDifferent(KWinBus& kwin, const QString& path, const QString& name,
                     const QVariant& wanted) {
  const QVariant current = kwin.Get(path, kDeviceInterface, name);
  // The type of the wanted value picks the comparison, so it must be a double or a bool; an int
  // would be compared as a truth value, making 3 and 5 equal. A property that could not be read
  // never counts as the same, so a write is still tried.
  const bool same =
      wanted.typeId() == QMetaType::Double
          ? current.isValid() && std::fabs(current.toDouble() - wanted.toDouble()) < 1e-6
          : current.isValid() && current.toBool() == wanted.toBool();
  if (same || !kwin.Set(path, name, wanted)) {
    return 0;
  }
  LogDebug("pointer settings: KWin " + path.toStdString() + " " + name.toStdString() + " = " +
           wanted.toString().toStdString());
  return 1;
}

}  // namespace

int ApplyToKWinPointers(const PointerValues& values, const std::string& busAddress) {
  KWinBus kwin(busAddress);
  if (!kwin.Connected()) {
    LogDebug("pointer settings: no session bus to reach KWin");
    return 0;
  }
  // A failed call yields an empty list, so the loop is skipped and the result is 0.
  const QStringList devices =
      kwin.Get(kManagerPath, kManagerInterface, QStringLiteral("devicesSysNames")).toStringList();
  int written = 0;
  for (const QString& device : devices) {
    const QString path = kManagerPath + QLatin1Char('/') + device;
    if (!kwin.Get(path, kDeviceInterface, QStringLiteral("pointer")).toBool() ||
        kwin.Get(path, kDeviceInterface, QStringLiteral("touchpad")).toBool()) {
      continue;
    }
    if (PointerSpeedInRange(values.pointerSpeed)) {
      written += SetWhenDifferent(kwin, path, QStringLiteral("pointerAcceleration"),
                                  DesktopPointerSpeed(values.pointerSpeed));
    }
    // The two profile flags are separate properties and are always given opposite values. Each
    // call reads afresh, so if setting one makes KWin switch the other, the second writes nothing.
    written += SetWhenDifferent(kwin, path, QStringLiteral("pointerAccelerationProfileAdaptive"),
                                values.enhancePointerPrecision);
    written += SetWhenDifferent(kwin, path, QStringLiteral("pointerAccelerationProfileFlat"),
                                !values.enhancePointerPrecision);
    // Six lines give a factor of 2.0, three give 1.0. Scrolling by page has no matching factor, so
    // the property is then left as it is.
    if (WheelScrollLinesInRange(values.wheelScrollLines) && !values.scrollOnePage) {
      written += SetWhenDifferent(kwin, path, QStringLiteral("scrollFactor"),
                                  values.wheelScrollLines / kLinesPerFactor);
    }
  }
  return written;
}

}  // namespace vermio
