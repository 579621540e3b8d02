#pragma once

#include <cstddef>
#include <string_view>

namespace sortilex {

// The length of the well-formed UTF-8 character that `text` begins with (1
// for ASCII), or 0 when it begins with none: no overlong forms, no
// surrogates, nothing past U+10FFFF.
std::size_t Utf8CharacterLength(std::string_view text);

// True when the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace sortilex
