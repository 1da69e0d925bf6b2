/*
 * Passes debug and trace messages to one sink shared by the whole process, and builds the text for
 * them. SetLogSink stores the sink and the trace switch, which later log calls consult; without a
 * sink they do nothing.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace vermio {

namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
bool g_traceWanted = true;
}  // namespace

void SetLogSink(LogSink sink, bool traceWanted) {
  Sink() = std::move(sink);
  g_traceWanted = traceWanted;
}

bool LogEnabled(LogLevel level) {
  return static_cast<bool>(Sink()) && (level != LogLevel::Trace || g_traceWanted);
}

void LogDebug(std::string_view message) {
  if (Sink()) {
    Sink()(LogLevel::Debug, message);
  }
}

void LogTrace(std::string_view message) {
  if (LogEnabled(LogLevel::Trace)) {
    Sink()(LogLevel::Trace, message);
  }
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const std::uint8_t b : bytes) {
    if (!text.empty()) {
      text += ' ';
    }
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A va_list is used up by one pass, so the measuring call gets a copy and the writing call the
  // original.
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    // One byte more for the terminating zero that vsnprintf writes; the second resize drops it
    // again.
    out.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(size));
  }
  va_end(args);
  return out;
}

}  // namespace vermio
