#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sortilex {

class TLineRecords;

// One line of a family labeller's output.
struct TFamilyLine {
  std::string hash;    // lower-case hex
  std::string family;  // empty when the labeller found none (a singleton)
  // The tag form, but no tag has a category: the labeller's early output, of
  // which the family can't be told.
  bool tags_without_categories = false;
};

// Reads "HASH FAMILY" or the tag form "HASH N TAG|COUNT,TAG|COUNT,...", the
// fields apart by blanks or TABs and further columns passed over, where the
// family is the "FAM:" or "UNK:" tag of the highest count (the first of them
// on a tie). "SINGLETON:HASH", "-" (no labels), or tags without a family
// (none at all: "HASH 0") is a sample of no family. Empty when the line is
// of neither form.
std::optional<TFamilyLine> ParseFamilyLine(std::string_view line);

// Reads a line of a family labeller's output: its sample, sorted by its
// family, a sample of none into SINGLETON or, when the options skip
// singletons, left alone with a note.
bool ReadFamilyLine(std::string_view line, TLineRecords& records);

}  // namespace sortilex
