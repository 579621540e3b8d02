#include "engine/reports/family_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "engine/reports/csv_reader.h"
#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"
#include "engine/reports/sample_hashes.h"

namespace sortilex {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kSingleton = "SINGLETON:";
// The categories of the tags a family is chosen from: the families the
// labeller knows and the names it found but does not know.
constexpr std::array<std::string_view, 2> kFamilyCategories = {"FAM:", "UNK:"};
constexpr std::string_view kNoLabels = "-";
// The directory of a sample for which a family labeller found no family.
constexpr std::string_view kSingletons = "SINGLETON";
// A family never begins with a separator of CSV fields: such a field is the
// rest of a CSV row with a blank after its hash ("HASH ,icedid,...").
constexpr std::string_view kCsvSeparators = ",;";

// How far a report has been read: a CSV header is looked for up to its first
// line that is no comment.
struct TFamilyReport {
  bool begun = false;
};

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = line.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(kBlanks, end);
  }
  return fields;
}

std::optional<std::uint64_t> Number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The family of "TAG|COUNT,TAG|COUNT,...", chosen as the labeller chooses
// it: the "FAM:" or "UNK:" tag of the highest count (the first of them on a
// tie, as the labeller ranks its tags by count), or empty when there is none;
// nothing when the list is broken. `categorised` tells whether any tag has a
// category ("CAT:name").
std::optional<std::string> FamilyOfTags(std::string_view tags, bool& categorised) {
  std::string family;
  std::uint64_t highest = 0;
  categorised = false;
  for (std::size_t start = 0; start <= tags.size();) {
    const std::size_t end = std::min(tags.find(',', start), tags.size());
    const std::string_view tag = tags.substr(start, end - start);
    const std::size_t bar = tag.rfind('|');
    if (bar == std::string_view::npos || bar == 0) return std::nullopt;
    const auto count = Number(tag.substr(bar + 1));
    if (!count) return std::nullopt;
    const std::string_view name = tag.substr(0, bar);
    categorised = categorised || name.find(':') != std::string_view::npos;
    for (const std::string_view category : kFamilyCategories) {
      if (name.starts_with(category) && name.size() > category.size() &&
          (family.empty() || *count > highest)) {
        family = name.substr(category.size());
        highest = *count;
      }
    }
    start = end + 1;
  }
  return family;
}

// A family field that names none: the labeller's "SINGLETON:HASH", or "-" for
// a sample without labels.
bool NamesNoFamily(std::string_view family) {
  return family.starts_with(kSingleton) || family == kNoLabels;
}

}  // namespace

std::optional<TFamilyLine> ParseFamilyLine(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() < 2) return std::nullopt;
  std::optional<std::string> hash = HashHex(fields[0]);
  if (!hash) return std::nullopt;
  if (Number(fields[1])) {
    // The tag form; "HASH 0" is that of a sample without tags.
    if (fields.size() == 2) return TFamilyLine{std::move(*hash), ""};
    bool categorised = false;
    std::optional<std::string> family = FamilyOfTags(fields[2], categorised);
    if (!family) return std::nullopt;
    return TFamilyLine{std::move(*hash), std::move(*family), !categorised};
  }
  // Columns after the family (a flag, the tags) don't change it.
  const std::string_view family = fields[1];
  if (kCsvSeparators.find(family.front()) != std::string_view::npos) return std::nullopt;
  if (NamesNoFamily(family)) return TFamilyLine{std::move(*hash), ""};
  return TFamilyLine{std::move(*hash), std::string(family)};
}

void AddFamilySample(TSampleHashes hashes, std::string family, TLineRecords& records) {
  if (family.empty() && records.Options().skip_singletons) {
    records.Note(TReportNote::TKind::NoFamily, "Sample " + hashes.Shown() + " has no family.");
    return;
  }
  records.AddHashed(std::move(hashes),
                    family.empty() ? std::string(kSingletons) : std::move(family));
}

bool ReadFamilyLine(std::string_view line, TLineRecords& records) {
  bool& begun = records.ReaderState<TFamilyReport>().begun;
  if (!begun) {
    if (LooksLikeCsvHeader(line)) {
      records.Refuse("is a CSV header: use --format csv.");
      return true;
    }
    begun = !line.substr(std::min(line.find_first_not_of(kBlanks), line.size())).starts_with('#');
  }
  std::optional<TFamilyLine> family = ParseFamilyLine(line);
  if (!family) return false;
  if (family->tags_without_categories) {
    records.Refuse("gives tags without their categories (FAM:, UNK:), so no family can be chosen.");
    return true;
  }
  TSampleHashes hashes;
  AddHash(hashes, family->hash);
  AddFamilySample(std::move(hashes), std::move(family->family), records);
  return true;
}

bool LooksLikeFamilyLines(std::string_view start) {
  return ParseFamilyLine(FirstLineOfContent(start)).has_value();
}

}  // namespace sortilex
