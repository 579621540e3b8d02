#include "engine/reports/unicode_text.h"

#include <cstdint>

namespace sortilex {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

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
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < units.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
  }
  if (i < units.size()) AppendUtf8(out, kReplacement);
  return out;
}

}  // namespace

bool StartsWithUtf16Mark(std::string_view text) {
  return text.starts_with(kUtf16LittleEndianMark) || text.starts_with(kUtf16BigEndianMark);
}

std::string TextWithoutByteOrderMark(std::string text) {
  if (text.starts_with(kUtf8Mark)) return text.substr(kUtf8Mark.size());
  if (!StartsWithUtf16Mark(text)) return text;
  const bool little_endian = text.starts_with(kUtf16LittleEndianMark);
  return Utf16ToUtf8(std::string_view(text).substr(2), little_endian);
}

}  // namespace sortilex
