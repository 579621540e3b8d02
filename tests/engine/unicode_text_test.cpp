// A report's text in UTF-8, from the Unicode form its start shows.
#include "engine/reports/unicode_text.h"

#include <gtest/gtest.h>

namespace sortilex {
namespace {

// `text` in UTF-16 of either byte order, without a mark.
std::string Utf16(std::u16string_view text, bool little_endian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

TEST(TextFromUnicode, EachFormIsToldByItsStartAndConverted) {
  const std::u16string_view line = u"C:\\Sb\u00EDrka\\K\u016F\u0148.com: Win.Horse FOUND\r\n";
  const std::string utf8 = "C:\\Sbírka\\Kůň.com: Win.Horse FOUND\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::optional<TUnicodeForm> form;
    std::string text;
  } cases[] = {
      {"UTF-8 behind its mark", "\xEF\xBB\xBF" + utf8, TUnicodeForm::Utf8WithMark, utf8},
      {"UTF-16LE behind its mark", "\xFF\xFE" + Utf16(line, true),
       TUnicodeForm::Utf16LittleEndianWithMark, utf8},
      {"UTF-16BE behind its mark", "\xFE\xFF" + Utf16(line, false),
       TUnicodeForm::Utf16BigEndianWithMark, utf8},
      {"UTF-16LE told by its zero bytes", Utf16(line, true), TUnicodeForm::Utf16LittleEndian, utf8},
      {"UTF-16BE told by its zero bytes", Utf16(line, false), TUnicodeForm::Utf16BigEndian, utf8},
      {"UTF-8 without a mark", utf8, std::nullopt, utf8},
      {"a code page's bytes", "caf\xE9\r\n", std::nullopt, "caf\xE9\r\n"},
      {"one character of UTF-16 is too little to tell", Utf16(u"a", true), std::nullopt,
       std::string("a\0", 2)},
      {"zero bytes on both sides are no UTF-16", std::string("a\0\0b\0\0c\0\0d\0", 11),
       std::nullopt, std::string("a\0\0b\0\0c\0\0d\0", 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UnicodeFormOf(c.bytes), c.form);
    EXPECT_EQ(TextFromUnicode(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace sortilex
