// Notifications through the desktop's notification service: one Notify call
// on org.freedesktop.Notifications, with a bounded wait for its reply.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "base/log.h"
#include "platform/notify/desktop_notifier.h"

namespace vermio {
namespace {

// The reply wait blocks the calling thread, so this is also the longest time a silent service can
// hold up the caller of Notify.
constexpr int kReplyTimeoutMs = 2000;
constexpr int kExpireDefault = -1;  // the service's own display time
// The notification specification types the urgency hint as a D-Bus byte. QtDBus picks the wire
// type from the C++ type, so an int here would go out as a 32-bit integer.
constexpr unsigned char kUrgencyNormal = 1;

class FreedesktopNotifier final : public DesktopNotifier {
 public:
  bool Notify(const std::string& title, const std::string& body) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      LogDebug("no session bus for desktop notifications");
      return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(kUrgencyNormal)}};
    // Order and types must match the service's Notify signature. The unsigned 0 is the id of a
    // notice to replace, meaning none, so each call opens a new one; the empty list means no
    // action buttons.
    call << QStringLiteral("vermio-mouse") << 0u << QStringLiteral("dialog-warning")
         << QString::fromStdString(title) << QString::fromStdString(body) << QStringList() << hints
         << kExpireDefault;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
    // A timeout or a missing service also arrives as an error message, so this one test covers
    // them.
    if (reply.type() != QDBusMessage::ReplyMessage) {
      LogDebug("the desktop's notification service did not take the notice: " +
               reply.errorMessage().toStdString());
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<DesktopNotifier> MakeFreedesktopNotifier() {
  return std::make_unique<FreedesktopNotifier>();
}

}  // namespace vermio
