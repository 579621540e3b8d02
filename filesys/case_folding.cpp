#include "filesys/case_folding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "filesys/ascii_case.h"
#include "filesys/utf8_text.h"

namespace sortilex {

namespace {

struct TFolding {
  char32_t from;
  char32_t to;
};

// Generated from Unicode's CaseFolding.txt, in code point order.
constexpr TFolding kFoldings[] = {
#include "case_folding_table.inc"
};

char32_t Fold(char32_t letter) {
  const auto* found = std::lower_bound(
      std::begin(kFoldings), std::end(kFoldings), letter,
      [](const TFolding& folding, char32_t value) { return folding.from < value; });
  return found != std::end(kFoldings) && found->from == letter ? found->to : letter;
}

std::string FoldAscii(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
  return folded;
}

// The code points of well-formed UTF-8; empty for anything else.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  // The bits a lead byte keeps, by the character's length.
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::vector<char32_t> letters;
  while (!text.empty()) {
    const std::size_t length = Utf8CharacterLength(text);
    if (length == 0) return std::nullopt;
    char32_t letter = static_cast<unsigned char>(text[0]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) {
      letter = (letter << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    }
    letters.push_back(letter);
    text.remove_prefix(length);
  }
  return letters;
}

void AppendUtf8(std::string& text, char32_t letter) {
  if (letter < 0x80) {
    text += static_cast<char>(letter);
  } else if (letter < 0x800) {
    text += static_cast<char>(0xC0 | (letter >> 6));
    text += static_cast<char>(0x80 | (letter & 0x3F));
  } else if (letter < 0x10000) {
    text += static_cast<char>(0xE0 | (letter >> 12));
    text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (letter & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (letter >> 18));
    text += static_cast<char>(0x80 | ((letter >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (letter & 0x3F));
  }
}

}  // namespace

std::string FoldCase(std::string_view name) {
  // ASCII folds alike either way, without decoding: most names are ASCII.
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; })) {
    return FoldAscii(name);
  }
  const std::optional<std::vector<char32_t>> letters = DecodeUtf8(name);
  if (!letters) return FoldAscii(name);
  std::string folded;
  folded.reserve(name.size());
  for (const char32_t letter : *letters) AppendUtf8(folded, Fold(letter));
  return folded;
}

}  // namespace sortilex
