#include "filesys/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace sortilex {
namespace {

TEST(Utf8TextTest, TakesOnlyWellFormedCharacters) {
  struct TCase {
    const char* what;
    std::string text;
    std::size_t length;
  };
  const TCase cases[] = {
      {"empty", "", 0},
      {"ASCII", "ab", 1},
      {"two bytes", "\xC3\xA9x", 2},
      {"three bytes", "\xE2\x82\xAC", 3},
      {"four bytes", "\xF0\x9F\x98\x80", 4},
      {"highest code point", "\xF4\x8F\xBF\xBF", 4},
      {"overlong two bytes", "\xC0\x80", 0},
      {"overlong three bytes", "\xE0\x80\x80", 0},
      {"overlong four bytes", "\xF0\x80\x80\x80", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"lead that no character has", "\xF5\x80\x80\x80", 0},
      {"follower alone", "\x80", 0},
      {"cut short", "\xE2\x82", 0},
      {"follower missing", "\xE2\x82x", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8CharacterLength(c.text), c.length);
    // Every text here that begins well goes on well.
    EXPECT_EQ(IsUtf8(c.text), c.length > 0 || c.text.empty());
  }
  EXPECT_TRUE(IsUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
  EXPECT_FALSE(IsUtf8("caf\xC3\xA9 \xE9"));
}

}  // namespace
}  // namespace sortilex
