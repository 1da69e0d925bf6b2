#include "base/text.h"

#include <charconv>

#include "base/log.h"

namespace vermio {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0
// when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return length;
}

// Code points that join the character before them rather than show as one
// of their own.
bool JoinsThePrevious(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) ||    // combining diacritical marks
         (c >= 0x1AB0 && c <= 0x1AFF) ||    // their extension
         (c >= 0x1DC0 && c <= 0x1DFF) ||    // their supplement
         (c >= 0x20D0 && c <= 0x20FF) ||    // combining marks for symbols
         (c >= 0xFE20 && c <= 0xFE2F) ||    // combining half marks
         (c >= 0xFE00 && c <= 0xFE0F) ||    // variation selectors
         (c >= 0xE0100 && c <= 0xE01EF) ||  // their supplement
         (c >= 0x1F3FB && c <= 0x1F3FF) ||  // skin-tone modifiers
         c == 0x200D;                       // zero-width joiner
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::optional<long long> ParseDecimal(std::string_view text) {
  long long value = 0;
  if (text.empty() || text.front() == '+') {
    return std::nullopt;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so "12x" is refused by the end test.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = Utf8SequenceAt(text, i, cp);
    if (length == 0) {
      return std::nullopt;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::optional<std::u32string> DecodeUtf16(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return std::nullopt;
      }
      out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                    (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return std::nullopt;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

bool IsControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::optional<char32_t> FirstControlCharacter(std::u32string_view text) {
  for (const char32_t c : text) {
    if (IsControlCharacter(c)) {
      return c;
    }
  }
  return std::nullopt;
}

std::size_t VisibleCharacterCount(std::u32string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || !JoinsThePrevious(text[i])) {
      ++count;
    }
  }
  return count;
}

std::size_t Utf16Length(std::u32string_view text) {
  std::size_t units = 0;
  for (const char32_t c : text) {
    units += c > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::string CodePointName(char32_t c) {
  return Format("U+%04X", static_cast<unsigned>(c));
}

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = Utf8SequenceAt(text, i, cp);
    if (length == 0) {
      out += Format("\\x%02X", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (IsControlCharacter(cp)) {
      out += Format("\\u%04X", static_cast<unsigned>(cp));
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace vermio
