#include "base/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "base/log.h"
#include "base/text.h"

namespace vermio {

namespace {

// Bounds the recursion, and with it the stack use. The outermost value has depth 0, so a value at
// depth 64 is still read and one at depth 65 is refused.
constexpr int kMaxDepth = 64;

// The member names of one object, so that a name given twice is found in
// constant time and an object of n members reads in time linear in n. Small
// objects are searched through; from kTableFrom members on, an
// open-addressing table answers without allocating a node per name. Each
// slot holds a member's index and the upper half of its name's hash, so that
// a probe compares names only when the hashes agree.
class MemberNames {
 public:
  // Whether name, which is to become member number members.size(), is new;
  // records it when it is.
  bool Add(const JsonObject& members, const std::string& name) {
    const std::uint64_t hash = std::hash<std::string>{}(name);
    const std::size_t count = members.size();
    if (count < kTableFrom) {
      for (const JsonMember& member : members) {
        if (member.first == name) {
          return false;
        }
      }
      hashes_.push_back(hash);
      return true;
    }
    if (2 * (count + 1) > slots_.size()) {
      Grow(count);
    }
    const std::uint64_t tag = hash >> 32;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = Slot(tag, count);
        hashes_.push_back(hash);
        return true;
      }
      if ((slot >> 32) == tag && members[(slot & 0xFFFFFFFF) - 1].first == name) {
        return false;
      }
    }
  }

 private:
  static constexpr std::size_t kTableFrom = 8;

  static std::uint64_t Slot(std::uint64_t tag, std::size_t index) {
    return (tag << 32) | (static_cast<std::uint64_t>(index) + 1);
  }

  // At least twice as many slots as members; every member placed again from
  // its stored hash.
  void Grow(std::size_t count) {
    std::size_t size = slots_.empty() ? 4 * kTableFrom : 2 * slots_.size();
    while (size < 2 * (count + 1)) {
      size *= 2;
    }
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = hashes_[i] & mask;
      while (slots_[at] != 0) {
        at = (at + 1) & mask;
      }
      slots_[at] = Slot(hashes_[i] >> 32, i);
    }
  }

  std::vector<std::uint64_t> slots_;   // 0 empty, else hash tag and member index + 1
  std::vector<std::uint64_t> hashes_;  // one per member, in order
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonParseResult Run() {
    JsonParseResult result;
    SkipSpace();
    std::optional<JsonValue> value = ReadValue(0);
    if (value) {
      SkipSpace();
      // One text holds one value: "1 2" is refused here although its first value was read.
      if (pos_ != text_.size()) {
        Fail("unexpected text after the value");
        value.reset();
      }
    }
    if (value) {
      result.value = std::move(value);
    } else {
      result.error = error_;
    }
    return result;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches no character the grammar looks for, so callers can compare without
  // testing AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
      ++pos_;
    }
  }

  // Records the first failure with where it happened.
  void Fail(std::string_view message) {
    // The first message is the most exact one and must stay. ReadUnicodeEscape, for one, can call
    // this again after ReadHex4 has already reported.
    if (!error_.empty()) {
      return;
    }
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error_ = Format("line %d, column %d: %.*s", line, column, static_cast<int>(message.size()),
                    message.data());
  }

  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
      Fail("unknown word");
      return false;
    }
    pos_ += word.size();
    return true;
  }

  std::optional<JsonValue> ReadValue(int depth) {
    if (depth > kMaxDepth) {
      Fail("nested too deeply");
      return std::nullopt;
    }
    switch (Peek()) {
      case '{':
        return ReadObject(depth);
      case '[':
        return ReadArray(depth);
      case '"': {
        std::optional<std::string> s = ReadString();
        return s ? std::optional<JsonValue>(std::move(*s)) : std::nullopt;
      }
      case 't':
        return Literal("true") ? std::optional<JsonValue>(true) : std::nullopt;
      case 'f':
        return Literal("false") ? std::optional<JsonValue>(false) : std::nullopt;
      case 'n':
        return Literal("null") ? std::optional<JsonValue>(nullptr) : std::nullopt;
      default:
        break;
    }
    if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
      return ReadNumber();
    }
    // Peek gives '\0' both at the end and for a zero byte in the text; AtEnd tells the two apart.
    Fail(AtEnd() ? "a value is missing" : "unexpected character");
    return std::nullopt;
  }

  std::optional<JsonValue> ReadObject(int depth) {
    ++pos_;  // '{'
    JsonObject members;
    MemberNames names;
    SkipSpace();
    if (Peek() == '}') {
      ++pos_;
      return JsonValue(std::move(members));
    }
    while (true) {
      SkipSpace();
      if (Peek() != '"') {
        Fail("a member name in double quotes was expected");
        return std::nullopt;
      }
      const std::size_t nameAt = pos_;
      std::optional<std::string> name = ReadString();
      if (!name) {
        return std::nullopt;
      }
      if (!names.Add(members, *name)) {
        pos_ = nameAt;
        Fail("the member \"" + PrintableText(*name) + "\" appears twice");
        return std::nullopt;
      }
      SkipSpace();
      if (Peek() != ':') {
        Fail("':' was expected after the member name");
        return std::nullopt;
      }
      ++pos_;
      SkipSpace();
      std::optional<JsonValue> value = ReadValue(depth + 1);
      if (!value) {
        return std::nullopt;
      }
      members.emplace_back(std::move(*name), std::move(*value));
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == '}') {
        ++pos_;
        return JsonValue(std::move(members));
      }
      Fail("',' or '}' was expected");
      return std::nullopt;
    }
  }

  std::optional<JsonValue> ReadArray(int depth) {
    ++pos_;  // '['
    JsonArray items;
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      return JsonValue(std::move(items));
    }
    while (true) {
      SkipSpace();
      // After a comma a value is required, so "[1,]" fails in ReadValue at the bracket.
      std::optional<JsonValue> value = ReadValue(depth + 1);
      if (!value) {
        return std::nullopt;
      }
      items.push_back(std::move(*value));
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == ']') {
        ++pos_;
        return JsonValue(std::move(items));
      }
      Fail("',' or ']' was expected");
      return std::nullopt;
    }
  }

  // Digits as the grammar allows them: an integer part without leading
  // zeros, then an optional fraction and exponent.
  bool ScanDigits() {
    const std::size_t start = pos_;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
      ++pos_;
    }
    return pos_ > start;
  }

  std::optional<JsonValue> ReadNumber() {
    const std::size_t start = pos_;
    if (Peek() == '-') {
      ++pos_;
    }
    if (Peek() == '0') {
      ++pos_;
    } else if (!ScanDigits()) {
      Fail("a digit was expected");
      return std::nullopt;
    }
    bool integral = true;
    if (Peek() == '.') {
      ++pos_;
      integral = false;
      if (!ScanDigits()) {
        Fail("a digit was expected after '.'");
        return std::nullopt;
      }
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      integral = false;
      if (Peek() == '+' || Peek() == '-') {
        ++pos_;
      }
      if (!ScanDigits()) {
        Fail("a digit was expected in the exponent");
        return std::nullopt;
      }
    }
    // ScanDigits takes every digit it can, so a digit can remain here only after a leading zero,
    // as in "01".
    if (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
      Fail("a number may not start with 0");
      return std::nullopt;
    }
    const std::string_view digits = text_.substr(start, pos_ - start);
    if (integral) {
      std::int64_t i = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
      // The grammar is already checked, so this fails only when the number is out of range.
      // 9223372036854775808, one above the largest 64-bit integer, goes on to become a Real.
      if (ec == std::errc() && end == digits.data() + digits.size()) {
        return JsonValue(i);
      }
    }
    // strtod needs a terminated copy; the grammar above already checked it.
    const std::string copy(digits);
    return JsonValue(std::strtod(copy.c_str(), nullptr));
  }

  std::optional<std::uint32_t> ReadHex4() {
    if (pos_ + 4 > text_.size()) {
      Fail("four hexadecimal digits were expected after \\u");
      return std::nullopt;
    }
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, v, 16);
    // from_chars stops at the first character that is not a hexadecimal digit, so "12G4" ends
    // after two and is caught by the end test.
    if (ec != std::errc() || end != text_.data() + pos_ + 4) {
      Fail("four hexadecimal digits were expected after \\u");
      return std::nullopt;
    }
    pos_ += 4;
    return v;
  }

  // The lead byte carries the length and the top bits, each further byte six bits: U+20AC becomes
  // E2 82 AC. Surrogates must be joined or refused beforehand, as ReadUnicodeEscape does.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // A \u escape, with the second half of a surrogate pair when it needs one.
  bool ReadUnicodeEscape(std::string& out) {
    std::optional<std::uint32_t> cp = ReadHex4();
    if (!cp) {
      return false;
    }
    if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
      Fail("a low surrogate without a high one");
      return false;
    }
    if (*cp >= 0xD800 && *cp <= 0xDBFF) {
      if (text_.substr(pos_, 2) != "\\u") {
        Fail("a high surrogate without a low one");
        return false;
      }
      pos_ += 2;
      // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const std::optional<std::uint32_t> low = ReadHex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) {
        Fail("a high surrogate without a low one");
        return false;
      }
      *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
    }
    AppendUtf8(out, *cp);
    return true;
  }

  bool ReadEscape(std::string& out) {
    const std::size_t start = pos_;
    ++pos_;  // '\'
    const char c = Peek();
    // After a backslash that ends the text this steps one past the end. Peek has given '\0' by
    // then, so the default case puts the cursor back before Fail counts the position.
    ++pos_;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return ReadUnicodeEscape(out);
      default:
        pos_ = start;
        Fail("unknown escape");
        return false;
    }
  }

  // One UTF-8 sequence, checked: no overlong forms, no surrogates, nothing
  // above U+10FFFF.
  bool CopyUtf8(std::string& out) {
    // Reads 0 past the end, which is no continuation byte, so a sequence cut off by the end fails
    // in the loop below.
    const auto byte = [this](std::size_t i) {
      return static_cast<unsigned char>(i < text_.size() ? text_[i] : 0);
    };
    const unsigned char lead = byte(pos_);
    int extra = 0;
    std::uint32_t cp = 0;
    // C0 and C1 could only begin overlong two-byte forms, and leads from F5 up would exceed
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      Fail("invalid UTF-8");
      return false;
    }
    for (int i = 1; i <= extra; ++i) {
      const unsigned char b = byte(pos_ + static_cast<std::size_t>(i));
      if ((b & 0xC0) != 0x80) {
        Fail("invalid UTF-8");
        return false;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by extra: the smallest code point that needs that many further bytes. E0 9F BF
    // decodes to 0x7FF, below 0x800, and is refused as overlong.
    const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      Fail("invalid UTF-8");
      return false;
    }
    out.append(text_.substr(pos_, static_cast<std::size_t>(extra) + 1));
    pos_ += static_cast<std::size_t>(extra) + 1;
    return true;
  }

  std::optional<std::string> ReadString() {
    ++pos_;  // '"'
    std::string out;
    while (true) {
      if (AtEnd()) {
        Fail("the string does not end");
        return std::nullopt;
      }
      // Unsigned, because where char is signed, bytes from 0x80 up would be negative and fall
      // under the control character test.
      const auto c = static_cast<unsigned char>(Peek());
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) {
        Fail("a control character inside a string");
        return std::nullopt;
      }
      if (c == '\\') {
        if (!ReadEscape(out)) {
          return std::nullopt;
        }
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++pos_;
      } else if (!CopyUtf8(out)) {
        return std::nullopt;
      }
    }
  }

  // Not owned: the text must outlive the Reader, while the values it returns hold their own
  // copies.
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

void WriteString(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += Format("\\u%04X", c);
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void WriteValue(std::string& out, const JsonValue& value, int depth);

void Indent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(2 * depth), ' ');
}

// The depth is that of the object itself: members are indented one level more, and the closing
// brace lines up with the line that opened it. The opening brace gets no indentation, since it
// continues a line already begun.
void WriteObject(std::string& out, const JsonObject& object, int depth) {
  if (object.empty()) {
    out += "{}";
    return;
  }
  out += "{\n";
  for (std::size_t i = 0; i < object.size(); ++i) {
    Indent(out, depth + 1);
    WriteString(out, object[i].first);
    out += ": ";
    WriteValue(out, object[i].second, depth + 1);
    out += i + 1 < object.size() ? ",\n" : "\n";
  }
  Indent(out, depth);
  out += '}';
}

void WriteArray(std::string& out, const JsonArray& array, int depth) {
  if (array.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < array.size(); ++i) {
    Indent(out, depth + 1);
    WriteValue(out, array[i], depth + 1);
    out += i + 1 < array.size() ? ",\n" : "\n";
  }
  Indent(out, depth);
  out += ']';
}

void WriteValue(std::string& out, const JsonValue& value, int depth) {
  // The kind is the index of the variant's alternative, so the pointers dereferenced below cannot
  // be null. The order of Kind must stay that of the alternatives.
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      out += "null";
      break;
    case JsonValue::Kind::Boolean:
      out += *value.AsBoolean() ? "true" : "false";
      break;
    case JsonValue::Kind::Integer:
      out += std::to_string(*value.AsInteger());
      break;
    case JsonValue::Kind::Real: {
      const double d = *value.AsReal();
      // JSON has no spelling for infinity or NaN. 17 significant digits identify any finite double
      // exactly, so 0.1 comes out as 0.10000000000000001.
      out += std::isfinite(d) ? Format("%.17g", d) : std::string("null");
      break;
    }
    case JsonValue::Kind::String:
      WriteString(out, *value.AsString());
      break;
    case JsonValue::Kind::Array:
      WriteArray(out, *value.AsArray(), depth);
      break;
    case JsonValue::Kind::Object:
      WriteObject(out, *value.AsObject(), depth);
      break;
  }
}

}  // namespace

// Searches in order and returns a pointer into this value, valid only until the object is changed
// or destroyed.
const JsonValue* JsonValue::Find(std::string_view name) const {
  const JsonObject* object = AsObject();
  if (object == nullptr) {
    return nullptr;
  }
  for (const JsonMember& member : *object) {
    if (member.first == name) {
      return &member.second;
    }
  }
  return nullptr;
}

std::string_view JsonKindName(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Boolean:
      return "a boolean";
    case JsonValue::Kind::Integer:
      return "an integer";
    case JsonValue::Kind::Real:
      return "a number with a fraction";
    case JsonValue::Kind::String:
      return "a string";
    case JsonValue::Kind::Array:
      return "an array";
    case JsonValue::Kind::Object:
      return "an object";
  }
  return "a value";
}

JsonParseResult ParseJson(std::string_view text) {
  return Reader(text).Run();
}

std::string WriteJson(const JsonValue& value) {
  std::string out;
  WriteValue(out, value, 0);
  out += '\n';
  return out;
}

}  // namespace vermio
