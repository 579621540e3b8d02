#pragma once

#include <string_view>

namespace sortilex {

// Letter case of the letters A to Z alone, whatever the locale: every other
// byte stays as it is.
char AsciiUpper(char c);
char AsciiLower(char c);

// Whether the two are the same, letters A to Z taken without regard to case.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// Whether `text` begins with `start`, letters A to Z taken without regard to
// case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view start);

}  // namespace sortilex
