// The desktop notifications over D-Bus, on a private session bus: first with
// no notification service on it, then with a stand-in service that records
// each Notify call.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QThread>
#include <QVariantMap>

#include "platform/notify/desktop_notifier.h"

namespace vermio {
namespace {

// The notification service's interface, as far as the program uses it.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString app, icon, summary, body;
    uint replaces = 99;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
  };

  std::vector<Call> Calls() {
    QMutexLocker lock(&mutex_);
    return calls_;
  }

 public slots:
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int timeout) {
    QMutexLocker lock(&mutex_);
    calls_.push_back({app, icon, summary, body, replaces, actions, hints, timeout});
    return 7;
  }

 private:
  QMutex mutex_;
  std::vector<Call> calls_;
};

// The test runs under dbus-run-session with bus.conf beside this file: a
// session bus of its own, where no service can be started on demand.
TEST(FreedesktopNotifier, SendsOneNoticeToTheServiceAndFailsWithoutOne) {
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_FALSE(address.isEmpty()) << "run under dbus-run-session";

  const std::unique_ptr<DesktopNotifier> notifier = MakeFreedesktopNotifier();
  EXPECT_FALSE(notifier->Notify("Title", "Body")) << "nobody serves notifications yet";

  // The service answers from a thread of its own while the notifier waits.
  QThread serviceThread;
  serviceThread.start();
  FakeNotifications service;
  service.moveToThread(&serviceThread);
  {
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address),
                                                      QStringLiteral("notification-service"));
  ASSERT_TRUE(bus.isConnected());
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
  ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                 QDBusConnection::ExportAllSlots));

  EXPECT_TRUE(notifier->Notify("The mouse was not updated", "The mouse was unplugged."));
  const std::vector<FakeNotifications::Call> calls = service.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].app, QStringLiteral("vermio-mouse"));
  EXPECT_EQ(calls[0].replaces, 0u) << "a new notice, replacing none";
  EXPECT_EQ(calls[0].icon, QStringLiteral("dialog-warning"));
  EXPECT_EQ(calls[0].summary, QStringLiteral("The mouse was not updated"));
  EXPECT_EQ(calls[0].body, QStringLiteral("The mouse was unplugged."));
  EXPECT_TRUE(calls[0].actions.isEmpty());
  EXPECT_EQ(calls[0].hints.value(QStringLiteral("urgency")).toInt(), 1) << "normal urgency";
  EXPECT_EQ(calls[0].timeout, -1) << "the service's own display time";

  bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
  serviceThread.quit();
  serviceThread.wait();
  service.moveToThread(QThread::currentThread());
}

}  // namespace
}  // namespace vermio

#include "freedesktop_notifier_test.moc"
