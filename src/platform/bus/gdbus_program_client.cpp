// The program's D-Bus interface through GLib's GDBus: one private connection
// to the session bus, synchronous calls, and a{sv} turned into profile keys
// and back.
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>

#include "base/log.h"
#include "platform/bus/bus_names.h"
#include "platform/bus/program_client.h"

namespace vermio {

namespace {

// The deleters below let unique_ptr hold GLib references. Each pointer owns one full reference,
// and unique_ptr skips the deleter for null, so the unref and free functions are not handed null
// here. A floating GVariant does not belong in a Variant, because whatever consumes it takes that
// reference over.
struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct ObjectUnref {
  void operator()(GDBusConnection* c) const { g_object_unref(c); }
};
struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;
using Connection = std::unique_ptr<GDBusConnection, ObjectUnref>;
using Error = std::unique_ptr<GError, ErrorFree>;

// For the questions put by State(), GetProfile() and NameHasOwner(). GetStatus() and ReadMemory()
// wait for bus::kCallTimeoutMs instead, twelve times as long.
constexpr int kQueryTimeoutMs = 10000;

// The session bus's address: the environment's, else the user's bus socket
// in the runtime folder. Nothing rather than starting a bus of our own.
std::optional<std::string> SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty variable counts as unset, here and for the runtime folder below.
  if (address != nullptr && *address != '\0') {
    return std::string(address);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') {
    return std::nullopt;
  }
  const std::string socket = std::string(runtime) + "/bus";
  struct stat info {};
  // stat() follows links, so a link to the socket is accepted, while a plain file or folder named
  // bus is not.
  if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
    return std::nullopt;
  }
  // In a D-Bus address a comma or a space inside the path must be written as %XX, or the address
  // would be split or rejected. With XDG_RUNTIME_DIR=/run/user/1000 the result is
  // unix:path=/run/user/1000/bus. The escaped text is GLib's allocation, so it is copied before
  // g_free().
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string result = std::string("unix:path=") + escaped;
  g_free(escaped);
  return result;
}

// Turns a failed call into an outcome: the program's InvalidValue is a
// refusal, everything else a failure with the program's message.
BusOutcome OutcomeOf(GError* error) {
  BusOutcome outcome{BusOutcome::Kind::Failed, {}};
  // Null for errors raised on this side, such as a timeout; their message is kept as it is. The
  // name has to be read before the strip below, which cuts the "GDBus.Error:name: " prefix that
  // carries it out of the message.
  gchar* remote = g_dbus_error_get_remote_error(error);
  if (remote != nullptr) {
    if (std::string_view(remote) == bus::kErrorInvalidValue) {
      outcome.kind = BusOutcome::Kind::Refused;
    }
    g_free(remote);
    g_dbus_error_strip_remote_error(error);
  }
  outcome.message = error->message != nullptr ? error->message : "the call failed";
  return outcome;
}

// Reads the value inside the dictionary's variant without taking a reference. Both integer widths
// become int64, so the width VariantOf() picks for sending does not show after reading; other
// types, a double for example, give nothing.
std::optional<KeyValue> KeyValueOf(GVariant* v) {
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN)) {
    return KeyValue(g_variant_get_boolean(v) != FALSE);
  }
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) {
    return KeyValue(std::string(g_variant_get_string(v, nullptr)));
  }
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT32)) {
    return KeyValue(std::int64_t{g_variant_get_int32(v)});
  }
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT64)) {
    return KeyValue(std::int64_t{g_variant_get_int64(v)});
  }
  return std::nullopt;
}

// Returns a floating reference, which the builder in SetProfileValues() takes over. Integers go
// out as int32 when they fit and as int64 otherwise: 1600 is sent as "i", 3000000000 as "x". Text
// must already be valid UTF-8, since g_variant_new_string() requires it.
GVariant* VariantOf(const KeyValue& value) {
  if (const bool* b = std::get_if<bool>(&value)) {
    return g_variant_new_boolean(*b ? TRUE : FALSE);
  }
  if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
    if (*i >= std::numeric_limits<std::int32_t>::min() &&
        *i <= std::numeric_limits<std::int32_t>::max()) {
      return g_variant_new_int32(static_cast<std::int32_t>(*i));
    }
    return g_variant_new_int64(*i);
  }
  return g_variant_new_string(std::get<std::string>(value).c_str());
}

// Holds the connection and nothing else: no answer is cached, so each call is a blocking round
// trip that shows the program's state at that moment.
class GdbusProgramClient final : public ProgramClient {
 public:
  explicit GdbusProgramClient(Connection connection) : connection_(std::move(connection)) {}

  ProgramState State() override;
  BusOutcome GetProfile(int profile, KeyValues& values) override;
  BusOutcome SetProfileValues(int profile, const KeyValues& values) override;
  BusOutcome Activate(int profile) override { return CallProfile("Activate", profile); }
  BusOutcome Rewrite(int profile) override { return CallProfile("Rewrite", profile); }
  BusOutcome GetStatus(MouseStatus& status) override;
  BusOutcome ReadMemory(std::vector<std::uint8_t>& memory) override;

 private:
  // Calls a method of the program (parameters are consumed when floating).
  BusOutcome Call(const char* method, GVariant* parameters, const GVariantType* replyType,
                  int timeoutMs, Variant& reply);
  // Activate and Rewrite need only success or failure. The null reply type accepts a reply of
  // whatever shape, and the reply is released on return.
  BusOutcome CallProfile(const char* method, int profile) {
    Variant reply;
    return Call(method, g_variant_new("(i)", profile), nullptr, bus::kCallTimeoutMs, reply);
  }

  Connection connection_;
};

// The common path of the interface's own methods. On success reply owns the answer tuple; on
// failure it is left as it was and the outcome carries the reason. A reply whose type differs from
// replyType is turned into an error by GDBus, so callers may unpack the tuple without checking its
// shape.
BusOutcome GdbusProgramClient::Call(const char* method, GVariant* parameters,
                                    const GVariantType* replyType, int timeoutMs, Variant& reply) {
  GError* raw = nullptr;
  LogDebug(Format("asking the running program: %s", method));
  // NO_AUTO_START keeps the bus from launching the program when it has quit since
  // ConnectToProgram() looked; the call then fails instead.
  GVariant* result = g_dbus_connection_call_sync(
      connection_.get(), bus::kServiceName, bus::kObjectPath, bus::kInterfaceName, method,
      parameters, replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &raw);
  if (result == nullptr) {
    const Error error(raw);
    return OutcomeOf(error.get());
  }
  reply.reset(result);
  return {};
}

// Fetches all properties in one GetAll call, so they come from a single answer. A failed call
// returns the defaults: not connected, profile 1 and empty texts. ConnectToProgram() relies on the
// empty config folder to turn such a program down.
ProgramState GdbusProgramClient::State() {
  ProgramState state;
  GError* raw = nullptr;
  const Variant reply(g_dbus_connection_call_sync(
      connection_.get(), bus::kServiceName, bus::kObjectPath, "org.freedesktop.DBus.Properties",
      "GetAll", g_variant_new("(s)", bus::kInterfaceName), G_VARIANT_TYPE("(a{sv})"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kQueryTimeoutMs, nullptr, &raw));
  if (!reply) {
    const Error error(raw);
    LogDebug(Format("the program's properties could not be read: %s", error->message));
    return state;
  }
  GVariantIter* iter = nullptr;
  g_variant_get(reply.get(), "(a{sv})", &iter);
  const gchar* name = nullptr;
  GVariant* value = nullptr;
  // g_variant_iter_loop() releases the previous value on each round and the last one at the end,
  // so leaving this loop early would leak value. name points into the reply and is valid only
  // while the reply lives.
  while (g_variant_iter_loop(iter, "{&sv}", &name, &value)) {
    const std::string_view n = name;
    // A property of an unexpected type is passed over and its field keeps the default, as
    // g_variant_get_boolean() and its siblings may only be used on their own type.
    if (n == bus::kPropertyConnected && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
      state.connected = g_variant_get_boolean(value) != FALSE;
    } else if (n == bus::kPropertyActiveProfile &&
               g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
      state.activeProfile = g_variant_get_int32(value);
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
      const std::string text = g_variant_get_string(value, nullptr);
      if (n == bus::kPropertyFirmwareVersion) {
        state.firmwareVersion = text;
      } else if (n == bus::kPropertyDevicePath) {
        state.devicePath = text;
      } else if (n == bus::kPropertyConfigFolder) {
        state.configFolder = text;
      }
    }
  }
  g_variant_iter_free(iter);
  return state;
}

// values is replaced only after the call succeeded; on failure the caller keeps what it had.
BusOutcome GdbusProgramClient::GetProfile(int profile, KeyValues& values) {
  Variant reply;
  BusOutcome outcome = Call("GetProfile", g_variant_new("(i)", profile), G_VARIANT_TYPE("(a{sv})"),
                            kQueryTimeoutMs, reply);
  if (!outcome.Ok()) {
    return outcome;
  }
  values.clear();
  GVariantIter* iter = nullptr;
  g_variant_get(reply.get(), "(a{sv})", &iter);
  const gchar* name = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_loop(iter, "{&sv}", &name, &value)) {
    if (std::optional<KeyValue> v = KeyValueOf(value)) {
      // A value of an unknown type costs only its own key; the remaining keys are still returned.
      values.emplace_back(name, std::move(*v));
    } else {
      LogDebug(Format("the program's value of %s has a type the tool does not know", name));
    }
  }
  g_variant_iter_free(iter);
  return outcome;
}

// Builds the whole dictionary before anything is sent, so one unusable key or value refuses the
// complete set and the program sees none of it.
BusOutcome GdbusProgramClient::SetProfileValues(int profile, const KeyValues& values) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : values) {
    const std::string* text = std::get_if<std::string>(&value);
    // GVariant strings must be UTF-8. text is null for booleans and integers, which need no check
    // beyond the one of their key.
    if (!g_utf8_validate(name.c_str(), -1, nullptr) ||
        (text != nullptr && !g_utf8_validate(text->c_str(), -1, nullptr))) {
      // The builder has not been consumed yet, so the entries added so far must be released here.
      // On the normal path g_variant_new() below consumes it and no clear may follow.
      g_variant_builder_clear(&builder);
      return {BusOutcome::Kind::Refused, name + ": keys and values must be UTF-8 text"};
    }
    g_variant_builder_add(&builder, "{sv}", name.c_str(), VariantOf(value));
  }
  Variant reply;
  return Call("SetProfileValues", g_variant_new("(ia{sv})", profile, &builder), nullptr,
              bus::kCallTimeoutMs, reply);
}

// Fills status only when all three members are present with the expected types; otherwise the
// caller's status is unchanged.
BusOutcome GdbusProgramClient::GetStatus(MouseStatus& status) {
  Variant reply;
  BusOutcome outcome =
      Call("GetStatus", nullptr, G_VARIANT_TYPE("(a{sv})"), bus::kCallTimeoutMs, reply);
  if (!outcome.Ok()) {
    return outcome;
  }
  Variant dict(g_variant_get_child_value(reply.get(), 0));
  // The lookup returns a new reference, or null both for an absent key and for a value of another
  // type, so the test below covers the two cases together.
  Variant rate(g_variant_lookup_value(dict.get(), bus::kStatusReportRate, G_VARIANT_TYPE_INT32));
  Variant stage(g_variant_lookup_value(dict.get(), bus::kStatusDpiStage, G_VARIANT_TYPE_INT32));
  Variant table(g_variant_lookup_value(dict.get(), bus::kStatusDpiTable, G_VARIANT_TYPE("ai")));
  if (!rate || !stage || !table) {
    return {BusOutcome::Kind::Failed, "the program's status answer is incomplete"};
  }
  status.reportRate = g_variant_get_int32(rate.get());
  status.dpiStage = g_variant_get_int32(stage.get());
  gsize count = 0;
  const auto* entries =
      static_cast<const std::int32_t*>(g_variant_get_fixed_array(table.get(), &count, 4));
  // Copies as many entries as both sides have: of twelve the first nine are kept, and with five
  // the slots 5 to 8 keep what the caller had in them. entries points into table, which must
  // outlive the loop.
  for (gsize i = 0; i < count && i < status.dpiTable.size(); ++i) {
    status.dpiTable[i] = entries[i];
  }
  return outcome;
}

// Replaces memory with the bytes as received, whatever their number; a caller that relies on the
// header and button area being complete has to check the size. data belongs to bytes, hence the
// copy.
BusOutcome GdbusProgramClient::ReadMemory(std::vector<std::uint8_t>& memory) {
  Variant reply;
  BusOutcome outcome =
      Call("ReadMemory", nullptr, G_VARIANT_TYPE("(ay)"), bus::kCallTimeoutMs, reply);
  if (!outcome.Ok()) {
    return outcome;
  }
  Variant bytes(g_variant_get_child_value(reply.get(), 0));
  gsize size = 0;
  const auto* data =
      static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes.get(), &size, 1));
  memory.assign(data, data + size);
  return outcome;
}

// Asks the bus daemon itself, not the program, whether somebody holds the well-known name. A bus
// that does not answer counts as nobody.
bool NameHasOwner(GDBusConnection* connection) {
  GError* raw = nullptr;
  const Variant reply(g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", bus::kServiceName), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, kQueryTimeoutMs, nullptr, &raw));
  if (!reply) {
    const Error error(raw);
    LogDebug(Format("the session bus did not answer: %s", error->message));
    return false;
  }
  // The "(b)" format writes a gboolean, which is an int; a C++ bool would be too small to receive
  // it.
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  return owned != FALSE;
}

// Compares the folders after resolving links and dot parts, also when the last parts do not exist
// yet: /a/../b and /b are the same where /a is a plain folder. An empty path matches nothing, not
// even another empty one.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
  return !a.empty() && !b.empty() && ca == cb;
}

}  // namespace

// Goes through address, connection, name owner and config folder in that order, each step needing
// the one before. The first that fails returns nothing, which tells the tool to do the work
// itself.
std::unique_ptr<ProgramClient> ConnectToProgram(const std::filesystem::path& configFolder) {
  const std::optional<std::string> address = SessionBusAddress();
  if (!address) {
    LogDebug("no session bus: the tool works on its own");
    return nullptr;
  }
  GError* raw = nullptr;
  // MESSAGE_BUS_CONNECTION makes GDBus say Hello to the bus; without that the bus accepts no calls
  // to other names.
  Connection connection(g_dbus_connection_new_for_address_sync(
      address->c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  if (!connection) {
    const Error error(raw);
    LogDebug(Format("the session bus cannot be reached: %s", error->message));
    return nullptr;
  }
  // Losing the bus must show up as a failed call, not end the tool's process.
  g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
  if (!NameHasOwner(connection.get())) {
    LogDebug("the program is not running: the tool works on its own");
    return nullptr;
  }
  auto client = std::make_unique<GdbusProgramClient>(std::move(connection));
  const std::string folder = client->State().configFolder;
  if (!SameFolder(folder, configFolder)) {
    LogDebug(
        Format("the running program keeps its files in '%s', not here: the tool works on "
               "its own",
               folder.c_str()));
    return nullptr;
  }
  return client;
}

}  // namespace vermio
