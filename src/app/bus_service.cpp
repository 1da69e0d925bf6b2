/*
 * Puts the mouse session on the session bus: bus calls become session requests, and session events
 * become bus signals. A call first passes the caller check. Those that need the session then take
 * over their own reply and leave a callback that sends the answer when the outcome is known. In
 * the other direction the object listens to the session from construction to destruction. Property
 * changes are announced only while the object is registered, and the active profile only when it
 * differs from the one last announced.
 */
#include "app/bus_service.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <string_view>

#include "device/device_link.h"
#include "model/button_function.h"
#include "platform/bus/bus_names.h"

Q_LOGGING_CATEGORY(lcBus, "vermio.app.dbus")

namespace vermio {

// Q_CLASSINFO needs a literal, so the name exists twice; the build stops here if the constant used
// for sending signals moves away from this text.
static_assert(std::string_view(bus::kInterfaceName) == "io.github.vermio.VermioMouse",
              "the interface name of Q_CLASSINFO");

namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

QVariant VariantOf(const KeyValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    return QVariant(*b);
  }
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    // Integers travel as 32 bits where they fit, so clients see the ordinary int type: 2147483647
    // goes out as an int, 2147483648 as a 64-bit value.
    return *i >= INT32_MIN && *i <= INT32_MAX ? QVariant(static_cast<int>(*i))
                                              : QVariant(static_cast<qlonglong>(*i));
  }
  return QVariant(FromStd(std::get<std::string>(value)));
}

// A value as it came over the bus: a boolean, an integer of any width or a
// string, also inside one more variant.
std::optional<KeyValue> KeyValueOf(QVariant value) {
  // Only one layer is unwrapped; a value still inside a variant after this reaches the default
  // case and is refused.
  if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return KeyValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return KeyValue(static_cast<std::int64_t>(value.toLongLong()));
    // Handled apart from the other integers because the cast to a signed value would turn large
    // numbers negative: 9223372036854775807 is taken, 9223372036854775808 is refused.
    case QMetaType::ULongLong:
      if (value.toULongLong() <= static_cast<qulonglong>(INT64_MAX)) {
        return KeyValue(static_cast<std::int64_t>(value.toULongLong()));
      }
      return std::nullopt;
    case QMetaType::QString:
      return KeyValue(value.toString().toStdString());
    // Doubles, lists and other types are refused rather than converted, so that the caller can
    // report the key.
    default:
      return std::nullopt;
  }
}

// Should a name occur twice in values, the later one wins, since insert replaces the earlier
// entry.
QVariantMap MapOf(const KeyValues& values) {
  QVariantMap map;
  for (const auto& [name, value] : values) {
    map.insert(FromStd(name), VariantOf(value));
  }
  return map;
}

}  // namespace

// The order of the fields here is the layout of the structure on the bus. The reading operator
// below must keep the same order, and a change alters the type signature clients see.
QDBusArgument& operator<<(QDBusArgument& argument, const BusFunction& function) {
  argument.beginStructure();
  argument << function.name << function.kind << function.menu;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusFunction& function) {
  argument.beginStructure();
  argument >> function.name >> function.kind >> function.menu;
  argument.endStructure();
  return argument;
}

namespace {

// The reply to call for outcome: the values on success, else the error the
// outcome's kind calls for with its words.
QDBusMessage Answer(const QDBusMessage& call, const RequestOutcome& outcome,
                    const QVariantList& values = {}) {
  // Values are used only for Done, so callbacks may build them without looking at the outcome
  // first; with an error they are dropped.
  switch (outcome.kind) {
    case RequestOutcome::Kind::Done:
      return call.createReply(values);
    case RequestOutcome::Kind::InvalidValue:
      return call.createErrorReply(QString::fromLatin1(bus::kErrorInvalidValue),
                                   FromStd(outcome.message));
    case RequestOutcome::Kind::NotConnected:
      return call.createErrorReply(QString::fromLatin1(bus::kErrorNotConnected),
                                   FromStd(outcome.message));
    // Both kinds leave the switch for the general error below, where only the message tells them
    // apart.
    case RequestOutcome::Kind::Failed:
    case RequestOutcome::Kind::Closing:
      break;
  }
  return call.createErrorReply(QString::fromLatin1(bus::kErrorFailed), FromStd(outcome.message));
}

// Profiles are numbered 1..5 on the bus, 0..4 in the session.
int SessionProfile(int profile) {
  // The way back, adding 1, is in ActiveProfile and OnProfileFileChanged; bus profile 1 is session
  // profile 0.
  return profile - 1;
}

}  // namespace

// The session is kept by reference and must outlive this object. The types are registered before
// Register can export the object, because Qt needs them to describe and marshal the slots. The
// announced profile is set before listening starts, so that the first event is compared with a
// real value.
BusService::BusService(MouseSession& session, QDBusConnection connection)
    : session_(session), connection_(std::move(connection)) {
  qDBusRegisterMetaType<BusFunction>();
  qDBusRegisterMetaType<QList<BusFunction>>();
  qDBusRegisterMetaType<QList<int>>();
  announcedActive_ = ActiveProfile();
  session_.AddListener(this);
}

// Listening ends first, so no event reaches an object being taken down. The name and path are
// given up only if Register succeeded in taking both.
BusService::~BusService() {
  session_.RemoveListener(this);
  if (registered_) {
    connection_.unregisterService(QString::fromLatin1(bus::kServiceName));
    connection_.unregisterObject(QString::fromLatin1(bus::kObjectPath));
  }
}

bool BusService::Register() {
  if (!connection_.isConnected()) {
    qCWarning(lcBus) << "no session bus: the D-Bus interface is not offered";
    return false;
  }
  // The object comes before the name: clients may call as soon as the name is owned, and must then
  // find the object. If the name is taken, the object is withdrawn again, so a failed Register
  // leaves nothing exported.
  if (!connection_.registerObject(QString::fromLatin1(bus::kObjectPath), this,
                                  QDBusConnection::ExportAllSlots |
                                      QDBusConnection::ExportAllSignals |
                                      QDBusConnection::ExportAllProperties)) {
    qCWarning(lcBus) << "the D-Bus object could not be registered";
    return false;
  }
  if (!connection_.registerService(QString::fromLatin1(bus::kServiceName))) {
    qCWarning(lcBus) << "the D-Bus name" << bus::kServiceName
                     << "is taken:" << connection_.lastError().message();
    connection_.unregisterObject(QString::fromLatin1(bus::kObjectPath));
    return false;
  }
  registered_ = true;
  return true;
}

int BusService::ActiveProfile() const {
  return session_.ActiveProfile() + 1;
}

bool BusService::Connected() const {
  return session_.Connected();
}

QString BusService::FirmwareVersion() const {
  // Without a mouse the text is empty, so the session's device details are read only while it is
  // connected.
  return session_.Connected() ? FromStd(FirmwareVersionText(session_.Mouse().version)) : QString();
}

QString BusService::DevicePath() const {
  return session_.Connected() ? FromStd(session_.Mouse().path) : QString();
}

QString BusService::ConfigFolder() const {
  return FromStd(session_.ConfigFolder().string());
}

void BusService::OnMouseArrived(const HidDeviceInfo& info, const WriteOutcome&) {
  emit MouseConnected(FromStd(FirmwareVersionText(info.version)));
  AnnounceProperties({QString::fromLatin1(bus::kPropertyConnected),
                      QString::fromLatin1(bus::kPropertyFirmwareVersion),
                      QString::fromLatin1(bus::kPropertyDevicePath)});
  // A connection makes the confirmed profile the active one.
  AnnounceActiveProfileIfChanged();
}

void BusService::OnMouseLeft() {
  emit MouseDisconnected();
  AnnounceProperties({QString::fromLatin1(bus::kPropertyConnected),
                      QString::fromLatin1(bus::kPropertyFirmwareVersion),
                      QString::fromLatin1(bus::kPropertyDevicePath)});
}

void BusService::OnProfileFileChanged(int profile) {
  emit ProfileChanged(profile + 1);
}

// The profile passed in is ignored; the session's own active profile is compared instead.
void BusService::OnActiveProfileStored(int) {
  AnnounceActiveProfileIfChanged();
}

// The session bus already keeps other users out; the program still checks
// the caller's user id, as its local socket does.
bool BusService::CallerIsOwner() {
  // The bus daemon is asked for the user id behind the sender's connection. If it gives no valid
  // answer, the call is refused too.
  const QDBusReply<uint> uid = connection_.interface()->serviceUid(message().service());
  if (uid.isValid() && uid.value() == static_cast<uint>(::geteuid())) {
    return true;
  }
  qCWarning(lcBus) << "refused a call from" << message().service() << "of another user";
  // This sends the reply and suppresses the automatic one, so whatever the refused slot then
  // returns does not reach the caller.
  sendErrorReply(QString::fromLatin1(bus::kErrorAccessDenied),
                 QStringLiteral("only the user running the program may call it"));
  return false;
}

// Stops Qt from replying when the slot returns and hands out a copy of the call, since message()
// is valid only while the slot runs. From here on the callback must send the answer, or the client
// waits until its timeout. The lambdas call this in their capture, before the session request
// starts, so a callback run at once would work as well.
QDBusMessage BusService::TakeCall() {
  setDelayedReply(true);
  return message();
}

void BusService::AnnounceProperties(const QStringList& names) {
  if (!registered_) {
    return;
  }
  QVariantMap changed;
  for (const QString& name : names) {
    // The value comes from the property's own getter, so the signal carries what a client would
    // read at this moment. The names must therefore match the declared properties.
    changed.insert(name, property(name.toLatin1().constData()));
  }
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromLatin1(bus::kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  // The last, empty list would name properties announced without a value; here the new values are
  // always sent along.
  signal << QString::fromLatin1(bus::kInterfaceName) << changed << QStringList();
  connection_.send(signal);
}

void BusService::AnnounceActiveProfileIfChanged() {
  if (ActiveProfile() != announcedActive_) {
    // Remembered before sending, so that a later event with the same profile stays silent: after
    // announcing 3, another store of session profile 2 sends nothing.
    announcedActive_ = ActiveProfile();
    AnnounceProperties({QString::fromLatin1(bus::kPropertyActiveProfile)});
  }
}

// Queued like every request that touches the profiles, so that it answers
// with what the changes queued before it made.
QVariantMap BusService::GetProfile(int profile) {
  if (CallerIsOwner()) {
    session_.GetProfile(SessionProfile(profile), RequestOrigin::Outside,
                        [conn = connection_, call = TakeCall()](const RequestOutcome& outcome,
                                                                const KeyValues& values) {
                          conn.send(Answer(call, outcome, {MapOf(values)}));
                        });
  }
  // A placeholder for the slot's signature; the real answer comes from the callback, or was the
  // refusal.
  return {};
}

void BusService::SetProfileValues(int profile, const QVariantMap& values) {
  if (!CallerIsOwner()) {
    return;
  }
  KeyValues keys;
  // Everything is converted before the session is asked, so one unusable value refuses the whole
  // call and none of the others is set. The error is sent before TakeCall, which keeps it to one
  // reply per call.
  for (auto it = values.begin(); it != values.end(); ++it) {
    std::optional<KeyValue> value = KeyValueOf(it.value());
    if (!value) {
      sendErrorReply(QString::fromLatin1(bus::kErrorInvalidValue),
                     it.key() + QStringLiteral(": a boolean, an integer or a string was expected"));
      return;
    }
    keys.emplace_back(it.key().toStdString(), std::move(*value));
  }
  session_.SetValues(SessionProfile(profile), std::move(keys), RequestOrigin::Outside,
                     [conn = connection_, call = TakeCall()](const RequestOutcome& outcome) {
                       conn.send(Answer(call, outcome));
                     });
}

void BusService::Activate(int profile) {
  if (CallerIsOwner()) {
    session_.Activate(SessionProfile(profile), WriteMode::Normal, RequestOrigin::Outside,
                      [conn = connection_, call = TakeCall()](const RequestOutcome& outcome) {
                        conn.send(Answer(call, outcome));
                      });
  }
}

// Differs from Activate only in the write mode handed to the session.
void BusService::Rewrite(int profile) {
  if (CallerIsOwner()) {
    session_.Activate(SessionProfile(profile), WriteMode::Force, RequestOrigin::Outside,
                      [conn = connection_, call = TakeCall()](const RequestOutcome& outcome) {
                        conn.send(Answer(call, outcome));
                      });
  }
}

// The one call answered by its return value, as the list needs nothing from the session.
QList<BusFunction> BusService::ListFunctions() {
  QList<BusFunction> list;
  if (!CallerIsOwner()) {
    return list;
  }
  for (const AssignableFunction& f : AssignableFunctions()) {
    list.push_back({FromStd(f.caption), FromStd(std::string(f.kind)), f.inMenu});
  }
  return list;
}

QVariantMap BusService::GetStatus() {
  if (CallerIsOwner()) {
    session_.GetStatus(
        RequestOrigin::Outside, [conn = connection_, call = TakeCall()](
                                    const RequestOutcome& outcome, const MouseStatus& status) {
          // Copied into the list type registered in the constructor, which Qt can marshal inside
          // the map.
          const QList<int> table(status.dpiTable.begin(), status.dpiTable.end());
          const QVariantMap map = {
              {QString::fromLatin1(bus::kStatusReportRate), status.reportRate},
              {QString::fromLatin1(bus::kStatusDpiStage), status.dpiStage},
              {QString::fromLatin1(bus::kStatusDpiTable), QVariant::fromValue(table)}};
          conn.send(Answer(call, outcome, {map}));
        });
  }
  return {};
}

QByteArray BusService::ReadMemory() {
  if (CallerIsOwner()) {
    session_.ReadMemory(RequestOrigin::Outside,
                        [conn = connection_, call = TakeCall()](const RequestOutcome& outcome,
                                                                const DeviceMemory& memory) {
                          // The answer is one run of bytes, the header first and the buttons
                          // straight after it, so the buttons start at the header's size. The
                          // bytes are copied, and the reply does not depend on memory afterwards.
                          QByteArray bytes(reinterpret_cast<const char*>(memory.header.data()),
                                           static_cast<qsizetype>(memory.header.size()));
                          bytes.append(reinterpret_cast<const char*>(memory.buttons.data()),
                                       static_cast<qsizetype>(memory.buttons.size()));
                          conn.send(Answer(call, outcome, {outcome.Ok() ? bytes : QByteArray()}));
                        });
  }
  return {};
}

}  // namespace vermio
