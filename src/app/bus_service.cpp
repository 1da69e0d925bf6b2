/*
 * Carries bus calls to the main window's request layer and sends window changes back out as bus
 * signals. A slot first checks the caller; if the request touches profiles or the mouse, Serve
 * stores the message with a closure in a queue. Drain runs the closures one by one while nothing
 * holds them, and Answer turns each outcome into the reply that is sent. In the other direction
 * the constructor connects window signals to bus signals and property announcements. The latter
 * are sent only once Register has succeeded.
 */
#include "app/bus_service.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QTimer>
#include <string_view>

#include "app/main_window.h"
#include "model/button_function.h"
#include "platform/bus/bus_names.h"

Q_LOGGING_CATEGORY(lcBus, "vermio.app.dbus")

namespace vermio {

// Q_CLASSINFO needs a literal, so the name exists twice. Exported members use the literal and
// PropertiesChanged uses the constant; if they differed, clients would get changes for an
// interface the object does not have.
static_assert(std::string_view(bus::kInterfaceName) == "io.github.vermio.VermioMouse",
              "the interface name of Q_CLASSINFO");

namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// Integers go out as 32-bit when they fit, which is what most callers expect to unpack, and as
// 64-bit otherwise: 2147483647 is sent as an int, 2147483648 as a long long.
QVariant VariantOf(const KeyValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    return QVariant(*b);
  }
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    return *i >= INT32_MIN && *i <= INT32_MAX ? QVariant(static_cast<int>(*i))
                                              : QVariant(static_cast<qlonglong>(*i));
  }
  return QVariant(FromStd(std::get<std::string>(value)));
}

// A value as it came over the bus: a boolean, an integer of any width or a
// string, also inside one more variant.
std::optional<KeyValue> KeyValueOf(QVariant value) {
  // Only one layer is unwrapped. A variant nested deeper keeps its variant type, reaches the
  // default case and is refused.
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
    // Values above INT64_MAX would turn negative in the cast, so they are refused instead of
    // stored as another number.
    case QMetaType::ULongLong:
      if (value.toULongLong() <= static_cast<qulonglong>(INT64_MAX)) {
        return KeyValue(static_cast<std::int64_t>(value.toULongLong()));
      }
      return std::nullopt;
    case QMetaType::QString:
      return KeyValue(value.toString().toStdString());
    default:
      return std::nullopt;
  }
}

QVariantMap MapOf(const KeyValues& values) {
  QVariantMap map;
  for (const auto& [name, value] : values) {
    map.insert(FromStd(name), VariantOf(value));
  }
  return map;
}

}  // namespace

// The field order here must match the extraction below and is the wire layout of the structure:
// two strings, then a boolean.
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

BusService::BusService(MainWindow& window, QDBusConnection connection)
    : window_(window), connection_(std::move(connection)), requests_(window) {
  // Qt can marshal these types only after registration, so this comes before Register exports the
  // object. The list of int is needed for the DPI table inside the status map.
  qDBusRegisterMetaType<BusFunction>();
  qDBusRegisterMetaType<QList<BusFunction>>();
  qDBusRegisterMetaType<QList<int>>();
  // Starting from the present value means the first announcement needs a real change.
  announcedActive_ = ActiveProfile();
  // The window counts profiles from 0 and the bus from 1: index 0 is announced as profile 1.
  connect(&window_, &MainWindow::ProfileChanged, this,
          [this](int index) { emit ProfileChanged(index + 1); });
  connect(&window_, &MainWindow::ActiveProfileStored, this,
          [this](int) { AnnounceActiveProfileIfChanged(); });
  // These three change together when the mouse comes or goes. The list is a local, so both
  // handlers below keep their own copy.
  const QStringList connectionProperties = {QString::fromLatin1(bus::kPropertyConnected),
                                            QString::fromLatin1(bus::kPropertyFirmwareVersion),
                                            QString::fromLatin1(bus::kPropertyDevicePath)};
  connect(&window_, &MainWindow::MouseConnected, this,
          [this, connectionProperties](const QString& v) {
            emit MouseConnected(v);
            AnnounceProperties(connectionProperties);
            // A connection makes the confirmed profile the active one.
            AnnounceActiveProfileIfChanged();
          });
  connect(&window_, &MainWindow::MouseDisconnected, this, [this, connectionProperties] {
    emit MouseDisconnected();
    AnnounceProperties(connectionProperties);
  });
  // The zero timer lets the code that was waiting return first; queued requests then start from
  // the event loop and not from inside the signal.
  connect(&window_.Waiter(), &QtWaiter::Idle, this, [this] {
    if (!queue_.empty()) {
      QTimer::singleShot(0, this, &BusService::Drain);
    }
  });
}

BusService::~BusService() {
  if (registered_) {
    connection_.unregisterService(QString::fromLatin1(bus::kServiceName));
    connection_.unregisterObject(QString::fromLatin1(bus::kObjectPath));
  }
  // Calls still waiting get an answer rather than a timeout.
  for (const auto& [call, work] : queue_) {
    connection_.send(
        call.createErrorReply(QDBusError::Failed, QStringLiteral("the program is quitting")));
  }
}

bool BusService::Register() {
  if (!connection_.isConnected()) {
    qCInfo(lcBus) << "no session bus: the D-Bus interface is not offered";
    return false;
  }
  // The object is exported before the name is taken, so a client that sees the name finds the
  // object there. If the name is refused, the object is withdrawn again and registered_ stays
  // false, which also keeps property announcements off.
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
  return ProfileIndexOrFirst(window_.State().ActiveProfile, "active profile") + 1;
}

bool BusService::Connected() const {
  return window_.Link().Connected();
}

QString BusService::FirmwareVersion() const {
  return window_.FirmwareText();
}

QString BusService::DevicePath() const {
  return window_.DevicePath();
}

QString BusService::ConfigFolder() const {
  return QString::fromStdString(window_.Folders().ConfigFolder().string());
}

// The session bus already keeps other users out; the program still checks
// the caller's user id, as its local socket does.
bool BusService::CallerIsOwner() {
  const QDBusReply<uint> uid = connection_.interface()->serviceUid(message().service());
  if (uid.isValid() && uid.value() == static_cast<uint>(::geteuid())) {
    return true;
  }
  qCWarning(lcBus) << "refused a call from" << message().service() << "of another user";
  sendErrorReply(QString::fromLatin1(bus::kErrorAccessDenied),
                 QStringLiteral("only the user running the program may call it"));
  return false;
}

void BusService::Serve(Work work) {
  // Stops Qt from answering with the slot's return value; the reply is whatever the work returns.
  // The message is copied into the queue because it may be needed long after the slot has ended.
  setDelayedReply(true);
  queue_.emplace_back(message(), std::move(work));
  Drain();
}

// Runs the queued requests in order while nothing holds them: a wait of the
// device link (its end drains again) or a dialog of the program (looked at
// again shortly).
void BusService::Drain() {
  // Work that waits for the mouse can let new calls in, which reach Drain again through Serve.
  // They stay queued here and the outer loop takes them afterwards, so requests neither nest nor
  // overtake each other.
  if (draining_) {
    return;
  }
  draining_ = true;
  while (!queue_.empty() && !window_.Waiter().Waiting() && !window_.HoldsOutsideRequests()) {
    // The entry leaves the queue before its work runs, so calls added meanwhile cannot disturb it.
    auto [call, work] = std::move(queue_.front());
    queue_.pop_front();
    connection_.send(work(call));
  }
  draining_ = false;
  // One pending timer is enough however many requests wait. Without the flag, each call arriving
  // during a dialog would start its own chain of retries.
  if (!queue_.empty() && window_.HoldsOutsideRequests() && !retryPending_) {
    retryPending_ = true;
    QTimer::singleShot(kOutsideRequestRetry, this, [this] {
      retryPending_ = false;
      Drain();
    });
  }
}

void BusService::AnnounceProperties(const QStringList& names) {
  if (!registered_) {
    return;
  }
  QVariantMap changed;
  for (const QString& name : names) {
    // Values are read by name through the Qt property system, so the bus constants must equal the
    // Q_PROPERTY names. Qt does not send PropertiesChanged by itself, hence the hand-built signal;
    // its last argument, the list of invalidated names, stays empty.
    changed.insert(name, property(name.toLatin1().constData()));
  }
  QDBusMessage signal = QDBusMessage::createSignal(
      QString::fromLatin1(bus::kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(bus::kInterfaceName) << changed << QStringList();
  connection_.send(signal);
}

// Both a stored profile and a new connection lead here. Remembering the last announced number
// keeps one change from being sent twice.
void BusService::AnnounceActiveProfileIfChanged() {
  if (ActiveProfile() != announcedActive_) {
    announcedActive_ = ActiveProfile();
    AnnounceProperties({QString::fromLatin1(bus::kPropertyActiveProfile)});
  }
}

// The values go out only with Done; other outcomes send an error and drop them. Callers may
// therefore build their values without looking at the outcome first.
QDBusMessage BusService::Answer(const QDBusMessage& call, const RequestOutcome& outcome,
                                const QVariantList& values) const {
  switch (outcome.kind) {
    case RequestOutcome::Kind::Done:
      return call.createReply(values);
    case RequestOutcome::Kind::InvalidValue:
      return call.createErrorReply(QString::fromLatin1(bus::kErrorInvalidValue),
                                   FromStd(outcome.message));
    case RequestOutcome::Kind::NotConnected:
      return call.createErrorReply(QString::fromLatin1(bus::kErrorNotConnected),
                                   FromStd(outcome.message));
    case RequestOutcome::Kind::Failed:
      break;
  }
  return call.createErrorReply(QString::fromLatin1(bus::kErrorFailed), FromStd(outcome.message));
}

// Queued like every request that touches the profiles, so that it answers
// with what the changes queued before it made.
QVariantMap BusService::GetProfile(int profile) {
  if (CallerIsOwner()) {
    Serve([this, profile](const QDBusMessage& call) {
      KeyValues values;
      const RequestOutcome outcome = requests_.GetProfile(profile, values);
      return Answer(call, outcome, {MapOf(values)});
    });
  }
  // This empty map never reaches the caller: either Serve or the refusal has taken over the reply.
  // The other queued slots return the same way.
  return {};
}

void BusService::SetProfileValues(int profile, const QVariantMap& values) {
  if (!CallerIsOwner()) {
    return;
  }
  KeyValues keys;
  // All values are converted before anything is queued, so one unusable value refuses the whole
  // call and no profile is touched.
  for (auto it = values.begin(); it != values.end(); ++it) {
    std::optional<KeyValue> value = KeyValueOf(it.value());
    if (!value) {
      sendErrorReply(QString::fromLatin1(bus::kErrorInvalidValue),
                     it.key() + QStringLiteral(": a boolean, an integer or a string was expected"));
      return;
    }
    keys.emplace_back(it.key().toStdString(), std::move(*value));
  }
  // The keys are captured by value, as the work may run after the slot's arguments are gone.
  Serve([this, profile, keys](const QDBusMessage& call) {
    return Answer(call, requests_.SetProfileValues(profile, keys));
  });
}

void BusService::Activate(int profile) {
  if (CallerIsOwner()) {
    Serve([this, profile](const QDBusMessage& call) {
      return Answer(call, requests_.Activate(profile, false));
    });
  }
}

// Differs from Activate only in the flag handed to the request layer.
void BusService::Rewrite(int profile) {
  if (CallerIsOwner()) {
    Serve([this, profile](const QDBusMessage& call) {
      return Answer(call, requests_.Activate(profile, true));
    });
  }
}

// Answers at once through the normal return value, since it reads only the function list and needs
// neither the mouse nor a profile.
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
    Serve([this](const QDBusMessage& call) {
      StatusAnswer status;
      const RequestOutcome outcome = requests_.GetStatus(status);
      // Copied into the registered list type so that the table travels as an array of integers.
      const QList<int> table(status.dpiTable.begin(), status.dpiTable.end());
      const QVariantMap map = {
          {QString::fromLatin1(bus::kStatusReportRate), status.reportRate},
          {QString::fromLatin1(bus::kStatusDpiStage), status.dpiStage},
          {QString::fromLatin1(bus::kStatusDpiTable), QVariant::fromValue(table)}};
      return Answer(call, outcome, {map});
    });
  }
  return {};
}

QByteArray BusService::ReadMemory() {
  if (CallerIsOwner()) {
    Serve([this](const QDBusMessage& call) {
      std::vector<std::uint8_t> memory;
      const RequestOutcome outcome = requests_.ReadMemory(memory);
      // Copies the bytes, so the reply does not depend on the local vector.
      const QByteArray bytes(reinterpret_cast<const char*>(memory.data()),
                             static_cast<qsizetype>(memory.size()));
      return Answer(call, outcome, {bytes});
    });
  }
  return {};
}

}  // namespace vermio
