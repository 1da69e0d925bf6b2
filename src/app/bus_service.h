// The program's D-Bus interface on the session bus (names in
// platform/bus/bus_names.h, members in docs/dbus.md): scripts and the
// command-line tool read and change profiles, make one active and talk to
// the mouse through the program that owns it.
//
// Every method checks that the caller runs as the program's user and hands
// the request to the mouse session, whose one queue runs it in turn with the
// window's own requests and the switches by application; the answer goes out
// when the session has run it. Requests from outside wait while a dialog of
// the window is open.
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

#include "session/mouse_session.h"
#include "session/session_listener.h"

namespace vermio {

// One entry of ListFunctions: a function a button can be given by name.
struct BusFunction {
  QString name;
  QString kind;
  bool menu = false;  // the window's button menu offers it
};

QDBusArgument& operator<<(QDBusArgument& argument, const BusFunction& function);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusFunction& function);

class BusService final : public QObject, protected QDBusContext, private SessionListener {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.vermio.VermioMouse")
  Q_PROPERTY(int ActiveProfile READ ActiveProfile)
  Q_PROPERTY(bool Connected READ Connected)
  Q_PROPERTY(QString FirmwareVersion READ FirmwareVersion)
  Q_PROPERTY(QString DevicePath READ DevicePath)
  Q_PROPERTY(QString ConfigFolder READ ConfigFolder)

 public:
  BusService(MouseSession& session, QDBusConnection connection);
  ~BusService() override;

  // Publishes the object and takes the well-known name; false (and a log
  // line) when the bus refuses either.
  bool Register();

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
  // SessionListener
  void OnMouseArrived(const HidDeviceInfo& info, const WriteOutcome& sync) override;
  void OnMouseLeft() override;
  void OnProfileFileChanged(int profile) override;
  void OnActiveProfileStored(int profile) override;

  bool CallerIsOwner();
  // The call being handled, answered later; the answer goes out on the
  // connection even if this object is gone by then.
  QDBusMessage TakeCall();
  void AnnounceProperties(const QStringList& names);
  void AnnounceActiveProfileIfChanged();

  MouseSession& session_;
  QDBusConnection connection_;
  bool registered_ = false;
  int announcedActive_ = -1;
};

}  // namespace vermio

Q_DECLARE_METATYPE(vermio::BusFunction)
