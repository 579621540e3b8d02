#include "filesys/ascii_case.h"

#include <gtest/gtest.h>

namespace sortilex {
namespace {

TEST(AsciiCaseTest, OnlyTheLettersAToZHaveACase) {
  EXPECT_EQ(AsciiUpper('a'), 'A');
  EXPECT_EQ(AsciiUpper('z'), 'Z');
  EXPECT_EQ(AsciiLower('A'), 'a');
  EXPECT_EQ(AsciiLower('Z'), 'z');
  for (const char other : {'@', '[', '`', '{', '1', '\xC4', '\xE4'}) {
    EXPECT_EQ(AsciiUpper(other), other);
    EXPECT_EQ(AsciiLower(other), other);
  }
}

TEST(AsciiCaseTest, ComparesWithoutRegardToTheCaseOfAToZ) {
  struct TCase {
    const char* a;
    const char* b;
    bool same;
    bool starts;
  };
  const TCase cases[] = {
      {"Cp1252", "CP1252", true, true},
      {"", "", true, true},
      {"C:\\Viruses\\x", "c:\\VIRUSES", false, true},
      {"c:\\VIR", "C:\\Viruses", false, false},
      // Bytes past ASCII compare as they are, whatever the locale.
      {"\xC4", "\xE4", false, false},
      {"@", "`", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same);
    EXPECT_EQ(StartsWithIgnoringCase(c.a, c.b), c.starts);
  }
}

}  // namespace
}  // namespace sortilex
