/*
 * Checks that valid UTF-8 comes through Utf8Escaped unchanged, while every byte of an invalid
 * sequence becomes a percent sign and two capital hex digits.
 */
#include "archive/utf8_names.h"

#include <gtest/gtest.h>

namespace sortilex {
namespace {

TEST(Utf8EscapedTest, KeepsUtf8AndEscapesEachByteOfAnythingElse) {
  const struct {
    const char* name;
    std::string raw;
    std::string escaped;
  } cases[] = {
      {"ascii", "VirusShare_00ff.exe", "VirusShare_00ff.exe"},
      {"utf-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"lone continuation byte", "b\x82.exe", "b%82.exe"},
      {"cp1252", "caf\xe9.com", "caf%E9.com"},
      {"truncated sequence", "a\xe2\x82", "a%E2%82"},
      {"truncated before ascii", "\xe2\x82x", "%E2%82x"},
      {"overlong", "\xc0\xaf", "%C0%AF"},
      {"surrogate", "\xed\xa0\x80", "%ED%A0%80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "%F4%90%80%80"},
      {"a percent sign stays", "b%82.exe", "b%82.exe"},
      {"empty", "", ""},
  };
  // The escaping cannot be undone with certainty: the byte 0x82 and the literal text %82 both end
  // up as "b%82.exe".
  for (const auto& test : cases) {
    EXPECT_EQ(Utf8Escaped(test.raw), test.escaped) << test.name;
  }
}

}  // namespace
}  // namespace sortilex
