#include "engine/letter_directory.h"

#include <algorithm>
#include <cstddef>

#include "filesys/utf8_text.h"

namespace sortilex {

std::string_view LetterOf(std::string_view name, bool names_are_utf8) {
  const std::size_t length = names_are_utf8 ? Utf8CharacterLength(name) : 0;
  return name.substr(0, std::max<std::size_t>(length, 1));
}

}  // namespace sortilex
