#pragma once

#include <string>
#include <string_view>

namespace sortilex {

// Whether the text begins with the byte order mark of UTF-16, either byte
// order.
bool StartsWithUtf16Mark(std::string_view text);

// A report's text as UTF-8 without a byte order mark: a UTF-8 mark is
// dropped, a text that begins with a UTF-16 mark is converted (a lone
// surrogate, or an odd last byte, becomes U+FFFD), any other text is kept as
// it is.
std::string TextWithoutByteOrderMark(std::string text);

}  // namespace sortilex
