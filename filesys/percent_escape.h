#pragma once

#include <string>

namespace sortilex {

// A byte a name can't hold as itself, written "%XX": its value in upper-case
// hex.
std::string PercentEscaped(char byte);

}  // namespace sortilex
