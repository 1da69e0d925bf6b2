// The program's D-Bus interface on the session bus (names in
// platform/bus/bus_names.h, members in docs/dbus.md): scripts and the
// command-line tool read and change profiles, make one active and talk to
// the mouse through the program that owns it.
//
// Every method checks that the caller runs as the program's user. Requests
// that touch the mouse or the profiles are answered later when they arrive
// while the device link waits for the mouse (inside a write, a read or the
// connection sequence) or while a dialog of the program is open: they queue
// and run one after another, in the order they came, once nothing holds them.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <deque>
#include <functional>

#include "app/remote_requests.h"

namespace vermio {

class MainWindow;

// One entry of ListFunctions: a function a button can be given by name.
struct BusFunction {
  QString name;
  QString kind;
  bool menu = false;  // the window's button menu offers it
};

QDBusArgument& operator<<(QDBusArgument& argument, const BusFunction& function);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusFunction& function);

class BusService final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.vermio.VermioMouse")
  Q_PROPERTY(int ActiveProfile READ ActiveProfile)
  Q_PROPERTY(bool Connected READ Connected)
  Q_PROPERTY(QString FirmwareVersion READ FirmwareVersion)
  Q_PROPERTY(QString DevicePath READ DevicePath)
  Q_PROPERTY(QString ConfigFolder READ ConfigFolder)

 public:
  BusService(MainWindow& window, QDBusConnection connection);
  ~BusService() override;

  // Publishes the object and takes the well-known name; false (and a log
  // line) when the bus refuses either.
  bool Register();

  // Requests wait their turn (for tests and the log).
  bool HasQueuedRequests() const { return !queue_.empty(); }

  int ActiveProfile() const;
  bool Connected() const;
  QString FirmwareVersion() const;
  QString DevicePath() const;
  QString ConfigFolder() const;

 public slots:
  QVariantMap GetProfile(int profile);
  void SetProfileValues(int profile, const QVariantMap& values);
  void Activate(int profile);
  void Rewrite(int profile);
  QList<vermio::BusFunction> ListFunctions();
  QVariantMap GetStatus();
  QByteArray ReadMemory();

 signals:
  void ProfileChanged(int profile);
  void MouseConnected(const QString& firmwareVersion);
  void MouseDisconnected();

 private:
  using Work = std::function<QDBusMessage(const QDBusMessage& call)>;

  bool CallerIsOwner();
  // Runs work for the current call now, or queues it while the link waits.
  void Serve(Work work);
  void Drain();
  void AnnounceProperties(const QStringList& names);
  void AnnounceActiveProfileIfChanged();
  QDBusMessage Answer(const QDBusMessage& call, const RequestOutcome& outcome,
                      const QVariantList& values = {}) const;

  MainWindow& window_;
  QDBusConnection connection_;
  RemoteRequests requests_;
  bool registered_ = false;
  bool draining_ = false;
  bool retryPending_ = false;
  int announcedActive_ = -1;
  std::deque<std::pair<QDBusMessage, Work>> queue_;
};

}  // namespace vermio

Q_DECLARE_METATYPE(vermio::BusFunction)
