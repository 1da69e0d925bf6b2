// The names of the running program's D-Bus interface, shared by the program
// that serves it and the command-line tool that calls it.
//
// Session bus, well-known name and interface io.github.vermio.VermioMouse,
// object /io/github/vermio/VermioMouse. Profiles are numbered 1..5 on the bus,
// as in the tool. docs/dbus.md describes every member; the introspection
// data is packaging/dbus/io.github.vermio.VermioMouse.xml.
#pragma once

namespace vermio::bus {

inline constexpr const char* kServiceName = "io.github.vermio.VermioMouse";
inline constexpr const char* kObjectPath = "/io/github/vermio/VermioMouse";
inline constexpr const char* kInterfaceName = "io.github.vermio.VermioMouse";

// Errors the methods answer with. InvalidValue: a key, value or profile
// number was refused and nothing changed. NotConnected: the mouse is not
// connected, so nothing was sent to it. Failed: a command to the mouse or the
// write of a file failed; the message says which. AccessDenied: the caller
// runs as another user.
inline constexpr const char* kErrorInvalidValue = "io.github.vermio.VermioMouse.Error.InvalidValue";
inline constexpr const char* kErrorNotConnected = "io.github.vermio.VermioMouse.Error.NotConnected";
inline constexpr const char* kErrorFailed = "io.github.vermio.VermioMouse.Error.Failed";
inline constexpr const char* kErrorAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";

// Members of the a{sv} that GetStatus answers with.
inline constexpr const char* kStatusReportRate = "report-rate";
inline constexpr const char* kStatusDpiStage = "dpi.current";
inline constexpr const char* kStatusDpiTable = "dpi-table";

// The properties.
inline constexpr const char* kPropertyActiveProfile = "ActiveProfile";
inline constexpr const char* kPropertyConnected = "Connected";
inline constexpr const char* kPropertyFirmwareVersion = "FirmwareVersion";
inline constexpr const char* kPropertyDevicePath = "DevicePath";
inline constexpr const char* kPropertyConfigFolder = "ConfigFolder";

// How long the tool waits for an answer: a write whose every command waits
// out its acknowledgement time still ends well within it.
inline constexpr int kCallTimeoutMs = 120000;

}  // namespace vermio::bus
