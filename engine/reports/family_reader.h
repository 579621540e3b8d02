#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/reports/sample_hashes.h"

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
// of neither form, such as a CSV row ("HASH,family" or "HASH ,family": a
// family never begins with a comma or a semicolon).
std::optional<TFamilyLine> ParseFamilyLine(std::string_view line);

// Adds a sample sorted by its family; a sample of none (an empty family) goes
// into SINGLETON or, when the options skip singletons, is left alone with a
// note.
void AddFamilySample(TSampleHashes hashes, std::string family, TLineRecords& records);

// Reads a line of a family labeller's output: its sample, as AddFamilySample
// adds it. A report that begins with a CSV header is refused: its lines
// would be read as families with commas in them.
bool ReadFamilyLine(std::string_view line, TLineRecords& records);

// Whether a report's first line of content is a family labeller's line.
bool LooksLikeFamilyLines(std::string_view start);

}  // namespace sortilex
