// A report's text converted to UTF-8 from the code page it was written in.
#include "engine/reports/report_encoding.h"

#include <gtest/gtest.h>

namespace sortilex {
namespace {

// A name that is not found makes value() throw, so a misspelt case ends its test at once instead
// of converting with some other page.
TCodePage Page(std::string_view name) { return FindCodePage(name).value(); }

TEST(ConvertToUtf8, TurnsEachCodePagesLettersIntoUtf8) {
  struct TCase {
    std::string_view code_page;
    std::string bytes;
    std::string utf8;
  };
  // The left bytes are the report's, the right text is UTF-8. One letter has a different byte in
  // each family of pages, so a mix-up shows: Ž is 0x8E in cp1250 but 0xA6 in cp852. latin1 turns
  // 0x81 into U+0081, while the next test has cp1252 refuse that byte.
  const TCase cases[] = {
      {"cp1250", "C:\\\x8ELU\x8DOU\xC8K\xDD\\A.COM\r\n", "C:\\ŽLUŤOUČKÝ\\A.COM\r\n"},
      {"cp852", "\xA6LU\x9BOU\xACK\xED", "ŽLUŤOUČKÝ"},
      {"cp437", "caf\x82", "café"},
      {"cp850", "caf\x82", "café"},
      {"cp1251", "\xC6", "Ж"},
      {"cp1252", "caf\xE9", "café"},
      {"latin1", "caf\xE9 \x81", "café \u0081"},
      {"utf-8", "café\r\nŽ", "café\r\nŽ"},
      {"cp1250", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + ": " + c.bytes);
    const auto converted = ConvertToUtf8(c.bytes, Page(c.code_page));
    // The variant has to be checked first, because std::get throws when it holds the other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<std::string>(converted));
    EXPECT_EQ(std::get<std::string>(converted), c.utf8);
  }
}

TEST(ConvertToUtf8, NamesTheLineAndTheFirstByteTheCodePageDoesNotDefine) {
  struct TCase {
    std::string_view code_page;
    std::string bytes;
    std::size_t line;
    unsigned char byte;
  };
  const TCase cases[] = {
      {"utf-8", "ok\r\nstill ok\r\nbad \xC3( here\r\n\xFF", 3, 0xC3},
#ifndef _WIN32
      // Windows' own tables give these bytes the control character of their
      // value; the C library's leave them undefined.
      {"cp1252", "a\r\nb\r\nc\x81", 3, 0x81},
      {"cp1250", "\x98", 1, 0x98},
      {"cp1251", "x\n\n\n\x98", 4, 0x98},
#endif
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + ": " + c.bytes);
    const auto converted = ConvertToUtf8(c.bytes, Page(c.code_page));
    ASSERT_TRUE(std::holds_alternative<TUndefinedByte>(converted));
    EXPECT_EQ(std::get<TUndefinedByte>(converted).line, c.line);
    EXPECT_EQ(std::get<TUndefinedByte>(converted).byte, c.byte);
  }
}

TEST(ConvertToUtf8, TakesOnlyWellFormedUtf8AsUtf8) {
  struct TUndefined {
    std::size_t line;
    unsigned char byte;
  };
  struct TCase {
    std::string bytes;
    std::optional<TUndefined> undefined;  // none: the text stays as it is
  };
  // The byte named is the one that starts the bad sequence, not the one that breaks it: in F4 90
  // it is F4, though 90 is what leads past U+10FFFF.
  const TCase cases[] = {
      {"a \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", std::nullopt},  // 1 to 4 bytes
      {"\xF4\x8F\xBF\xBF", std::nullopt},                          // U+10FFFF
      {"\xEF\xBB\xBF\xED\x9F\xBF\xEE\x80\x80", std::nullopt},      // about the surrogates
      {"ok\n\xF4\x90\x80\x80", TUndefined{2, 0xF4}},               // U+110000
      {"\xF8\x88\x80\x80\x80", TUndefined{1, 0xF8}},               // five bytes
      {"\xFC\x84\x80\x80\x80\x80", TUndefined{1, 0xFC}},           // six bytes
      {"a\n\xC0\xAF", TUndefined{2, 0xC0}},                        // an overlong '/'
      {"\xE0\x80\xAF", TUndefined{1, 0xE0}},
      {"a\n\nb\xED\xA0\x80", TUndefined{3, 0xED}},  // a surrogate
      {"\xC3\xA9\x80", TUndefined{1, 0x80}},        // a stray continuation
      {"ends inside \xE2\x82", TUndefined{1, 0xE2}},
      {"\xE2\x82 \xAC", TUndefined{1, 0xE2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto converted = ConvertToUtf8(c.bytes, Page("utf-8"));
    // Accepted text must come back byte for byte, which includes the byte order mark EF BB BF at
    // the start of the third case.
    if (!c.undefined) {
      ASSERT_TRUE(std::holds_alternative<std::string>(converted));
      EXPECT_EQ(std::get<std::string>(converted), c.bytes);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<TUndefinedByte>(converted));
    EXPECT_EQ(std::get<TUndefinedByte>(converted).line, c.undefined->line);
    EXPECT_EQ(std::get<TUndefinedByte>(converted).byte, c.undefined->byte);
  }
}

TEST(FindCodePage, KnowsEachListedNameInAnyCase) {
  for (const TCodePage& page : KnownCodePages()) EXPECT_TRUE(FindCodePage(page.name));
  EXPECT_EQ(Page("CP1250").windows_number, 1250u);
  EXPECT_EQ(Page("Latin1").iconv_name, "ISO-8859-1");
  // "cp12" begins several listed names, so a lookup by prefix would wrongly find one.
  EXPECT_FALSE(FindCodePage("cp12"));
  EXPECT_FALSE(FindCodePage(""));
}

}  // namespace
}  // namespace sortilex
