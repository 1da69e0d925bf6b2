// Small helpers for names, numbers and texts that users type: comparing
// names, reading numbers, checking and counting Unicode text, and making a
// text safe to print on a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vermio {

// Equal when only the letter case of ASCII letters differs.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// A whole decimal number, optionally negative, with nothing before or after
// it (no blanks, no '+'); nothing for anything else or a number out of range.
std::optional<long long> ParseDecimal(std::string_view text);

// The code points of UTF-8 text, or nothing when the text is not UTF-8: a
// byte that starts no sequence, a sequence cut short, an overlong form (such
// as C0 80 for U+0000), a surrogate, or a value past U+10FFFF.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
// The code points of UTF-16 text, or nothing for a surrogate without its
// other half.
std::optional<std::u32string> DecodeUtf16(std::u16string_view text);

// C0 (U+0000..U+001F), DEL (U+007F) and C1 (U+0080..U+009F): characters that
// move a terminal's cursor, end a line or start an escape sequence rather
// than show anything.
bool IsControlCharacter(char32_t c);
// The first control character of the text, if any.
std::optional<char32_t> FirstControlCharacter(std::u32string_view text);

// How many characters the user sees in the text: every code point except
// those that join the one before it (combining accents, variation selectors,
// the zero-width joiner, skin-tone modifiers). An approximation of what a
// text editor counts, without the full Unicode tables.
std::size_t VisibleCharacterCount(std::u32string_view text);
// How many UTF-16 units the text takes: two for each code point past U+FFFF.
std::size_t Utf16Length(std::u32string_view text);

// "U+000A", four hexadecimal digits at least.
std::string CodePointName(char32_t c);

// The text with every control character written as \uXXXX and every byte
// that is not part of valid UTF-8 as \xXX, so that printing it cannot drive
// a terminal or forge a line; everything else is kept as it is.
std::string PrintableText(std::string_view text);

}  // namespace vermio
