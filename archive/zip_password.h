#pragma once

#include <string_view>

namespace sortilex {

// The password that the public sources of samples zip them with, and that a
// zipped tree is sealed with unless another is asked for.
inline constexpr std::string_view kCustomaryZipPassword = "infected";

}  // namespace sortilex
