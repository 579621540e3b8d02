#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sortilex {

// How a report in Unicode is written, as told by its first bytes.
enum class TUnicodeForm {
  Utf8WithMark,
  Utf16LittleEndianWithMark,
  Utf16BigEndianWithMark,
  // Without a mark, told by the zero bytes of its ASCII characters.
  Utf16LittleEndian,
  Utf16BigEndian,
};

// The form a text's start shows: a byte order mark, or UTF-16's zero bytes;
// nothing for a text of bytes (UTF-8 without a mark, a code page).
std::optional<TUnicodeForm> UnicodeFormOf(std::string_view text);

// Whether the text is UTF-16, with a mark or without.
bool IsUtf16(std::string_view text);

// A report's text as UTF-8 without a byte order mark: a UTF-8 mark is
// dropped, a text of UTF-16 (with a mark or told by its zero bytes) is
// converted (a lone surrogate, or an odd last byte, becomes U+FFFD), any
// other text is kept as it is.
std::string TextFromUnicode(std::string text);

}  // namespace sortilex
