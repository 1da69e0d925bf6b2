// Debug logging for the standard-library layers.
//
// The model and device code never show failures to the user; they still say
// what happened here. The command-line tool sends these lines to stderr with
// -v, the window routes them into its own logging categories.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vermio {

enum class LogLevel { Debug, Trace };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink; an empty sink drops every line (the default). Without
// traceWanted, trace lines are dropped before they reach the sink.
void SetLogSink(LogSink sink, bool traceWanted = true);

// Whether anybody listens at that level; lets callers skip building costly
// lines (a hex dump of every report costs more than the report's handling).
bool LogEnabled(LogLevel level = LogLevel::Debug);

void LogDebug(std::string_view message);
void LogTrace(std::string_view message);

// Bytes as upper-case hex pairs separated by blanks, for trace lines.
std::string HexBytes(std::span<const std::uint8_t> bytes);

// printf-style formatting for log lines and console text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vermio
