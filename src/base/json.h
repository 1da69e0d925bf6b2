// A small, strict JSON reader and writer for the tool's machine-readable
// output and the files it reads back.
//
// The reader accepts exactly the grammar of RFC 8259 over UTF-8 text: no
// comments, no trailing commas, no single quotes, no leading zeros, no bare
// control characters in strings, no invalid UTF-8 or lone surrogates, and no
// object that names a member twice. Objects keep their members in the order
// they came in, so what the writer prints is stable and reads back the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vermio {

class JsonValue;

using JsonArray = std::vector<JsonValue>;
using JsonMember = std::pair<std::string, JsonValue>;
using JsonObject = std::vector<JsonMember>;

class JsonValue {
 public:
  enum class Kind { Null, Boolean, Integer, Real, String, Array, Object };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : value_(b) {}
  JsonValue(int i) : value_(static_cast<std::int64_t>(i)) {}
  JsonValue(std::int64_t i) : value_(i) {}
  JsonValue(double d) : value_(d) {}
  JsonValue(const char* s) : value_(std::string(s)) {}
  JsonValue(std::string s) : value_(std::move(s)) {}
  JsonValue(std::string_view s) : value_(std::string(s)) {}
  JsonValue(JsonArray a) : value_(std::move(a)) {}
  JsonValue(JsonObject o) : value_(std::move(o)) {}

  Kind GetKind() const { return static_cast<Kind>(value_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }

  // The value when it is of that kind, else nothing.
  const bool* AsBoolean() const { return std::get_if<bool>(&value_); }
  const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&value_); }
  const double* AsReal() const { return std::get_if<double>(&value_); }
  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const JsonArray* AsArray() const { return std::get_if<JsonArray>(&value_); }
  const JsonObject* AsObject() const { return std::get_if<JsonObject>(&value_); }
  JsonArray* AsArray() { return std::get_if<JsonArray>(&value_); }
  JsonObject* AsObject() { return std::get_if<JsonObject>(&value_); }

  // The member of an object with that name; nothing for a missing member or
  // a value that is not an object.
  const JsonValue* Find(std::string_view name) const;

  bool operator==(const JsonValue&) const = default;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, JsonArray, JsonObject>
      value_;
};

// The name of a kind as messages say it: "null", "a boolean", "an integer"...
std::string_view JsonKindName(JsonValue::Kind kind);

struct JsonParseResult {
  std::optional<JsonValue> value;
  std::string error;  // "line 3, column 7: ..." when value is empty
};

// Parses one JSON text (surrounding white space allowed). A number without a
// fraction or exponent that fits 64 bits is an Integer, any other a Real.
// Nesting deeper than 64 levels is refused.
JsonParseResult ParseJson(std::string_view text);

// Writes the value as indented JSON (two blanks a level, members one a line,
// empty arrays and objects as [] and {}), ending with a newline. Strings are
// written as UTF-8 with the escapes JSON requires; reals that are not finite
// are written as null.
std::string WriteJson(const JsonValue& value);

}  // namespace vermio
