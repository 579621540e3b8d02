/*
 * Turns a report's bytes into UTF-8. The form is told first, from a byte order mark or else from
 * where zero bytes fall in the byte pairs; the conversion then follows that answer, dropping the
 * mark and decoding UTF-16 unit by unit. Text of no recognized form passes through unchanged.
 */
#include "engine/reports/unicode_text.h"

#include <algorithm>
#include <cstdint>

namespace sortilex {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// The caller must pass no surrogate, since none is caught here. The lead byte tells the length and
// each later byte carries six bits: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  const auto byte = [&](std::uint32_t value) { out += static_cast<char>(value); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// The UTF-16 units after the mark, as UTF-8.
std::string Utf16ToUtf8(std::string_view units, bool little_endian) {
  std::string out;
  out.reserve(units.size());
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(units[i]);
    const auto second = static_cast<unsigned char>(units[i + 1]);
    return little_endian ? first | (second << 8) : (first << 8) | second;
  };
  std::size_t i = 0;
  for (; i + 1 < units.size(); i += 2) {
    const char32_t code = unit(i);
    // A pair needs four bytes, so i + 3 must still be inside the text before the second unit is
    // read.
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < units.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
        // step of 2 skips the low half.
        AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Only the lone surrogate is replaced; the unit after it is read on its own in the next round.
    AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
  }
  if (i < units.size()) AppendUtf8(out, kReplacement);
  return out;
}

}  // namespace

std::optional<TUnicodeForm> UnicodeFormOf(std::string_view text) {
  if (text.starts_with(kUtf8Mark)) return TUnicodeForm::Utf8WithMark;
  if (text.starts_with(kUtf16LittleEndianMark)) return TUnicodeForm::Utf16LittleEndianWithMark;
  if (text.starts_with(kUtf16BigEndianMark)) return TUnicodeForm::Utf16BigEndianWithMark;
  // Without a mark, UTF-16 shows in its zero bytes: most characters of a
  // report are ASCII, whose other byte is zero, while a text of bytes holds
  // none. The first units are enough to tell.
  constexpr std::size_t kLookedAt = 4096;
  // Rounded down to an even length, so that only whole units are counted.
  const std::string_view start = text.substr(0, std::min(text.size(), kLookedAt) & ~std::size_t{1});
  const std::size_t units = start.size() / 2;
  std::size_t zero_low = 0;
  std::size_t zero_high = 0;
  for (std::size_t i = 0; i + 1 < start.size(); i += 2) {
    zero_low += start[i] == '\0' ? 1 : 0;
    zero_high += start[i + 1] == '\0' ? 1 : 0;
  }
  if (units < 2) return std::nullopt;
  // At least half the units need a zero second byte, with zero first bytes under a quarter as
  // many, so a block of zeros fits neither order. "AB" as 41 00 42 00 counts 2 and 0: little
  // endian.
  if (zero_high * 2 >= units && zero_low * 4 < zero_high) return TUnicodeForm::Utf16LittleEndian;
  if (zero_low * 2 >= units && zero_high * 4 < zero_low) return TUnicodeForm::Utf16BigEndian;
  return std::nullopt;
}

bool IsUtf16(std::string_view text) {
  const std::optional<TUnicodeForm> form = UnicodeFormOf(text);
  return form && *form != TUnicodeForm::Utf8WithMark;
}

std::string TextFromUnicode(std::string text) {
  const std::optional<TUnicodeForm> form = UnicodeFormOf(text);
  if (!form) return text;
  switch (*form) {
    case TUnicodeForm::Utf8WithMark:
      return text.substr(kUtf8Mark.size());
    case TUnicodeForm::Utf16LittleEndianWithMark:
      return Utf16ToUtf8(std::string_view(text).substr(2), true);
    case TUnicodeForm::Utf16BigEndianWithMark:
      return Utf16ToUtf8(std::string_view(text).substr(2), false);
    case TUnicodeForm::Utf16LittleEndian:
      return Utf16ToUtf8(text, true);
    case TUnicodeForm::Utf16BigEndian:
      return Utf16ToUtf8(text, false);
  }
  return text;
}

}  // namespace sortilex
