#include "engine/reports/csv_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/reports/csv_fields.h"
#include "engine/reports/family_reader.h"
#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"
#include "engine/reports/sample_hashes.h"
#include "filesys/ascii_case.h"

namespace sortilex {

namespace {

// A name of a column of hashes, with the strength of its hashes: 3 for
// SHA-256, 2 for SHA-1, 1 for MD5 and 0 for hashes of any kind.
struct THashColumnName {
  std::string_view name;
  int strength;
};

constexpr std::array kHashColumnNames = {
    THashColumnName{"sha256_hash", 3}, THashColumnName{"sha256", 3},
    THashColumnName{"sha-256", 3},     THashColumnName{"sha1_hash", 2},
    THashColumnName{"sha1", 2},        THashColumnName{"sha-1", 2},
    THashColumnName{"md5_hash", 1},    THashColumnName{"md5", 1},
    THashColumnName{"file hash", 0},   THashColumnName{"file_hash", 0},
    THashColumnName{"hash", 0},
};
// The names of the columns of labels, the first present taken.
constexpr std::array<std::string_view, 4> kLabelColumnNames = {"signature", "family",
                                                               "reported family", "label"};
// The label of a sample of no family, besides an empty one.
constexpr std::string_view kNoLabel = "n/a";

std::optional<int> HashColumnStrength(std::string_view name) {
  for (const THashColumnName& known : kHashColumnNames) {
    if (SameIgnoringCase(name, known.name)) return known.strength;
  }
  return std::nullopt;
}

// The fields of a header row, also one made a comment by a leading "#".
std::vector<std::string> HeaderFields(std::string_view line) {
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  if (line.starts_with('#')) line.remove_prefix(1);
  std::optional<TCsvRecord> record = TCsvReader(line).Next();
  return record ? std::move(record->fields) : std::vector<std::string>{};
}

// The column of the strongest hashes the header names, the first of them.
std::optional<std::size_t> NamedHashColumn(const std::vector<std::string>& names) {
  std::optional<std::size_t> column;
  int strongest = -1;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::optional<int> strength = HashColumnStrength(names[k]);
    if (strength && *strength > strongest) {
      column = k;
      strongest = *strength;
    }
  }
  return column;
}

// The column of the strongest hash a row holds among the first `columns`,
// the first of them.
std::optional<std::size_t> HashColumnOfValues(const std::vector<std::string>& fields,
                                              std::size_t columns) {
  std::optional<std::size_t> column;
  std::size_t longest = 0;
  for (std::size_t k = 0; k < std::min(fields.size(), columns); ++k) {
    if (HashHex(fields[k]) && fields[k].size() > longest) {
      column = k;
      longest = fields[k].size();
    }
  }
  return column;
}

// The column named `chosen`, or when that is empty the first of the known
// columns of labels.
std::optional<std::size_t> LabelColumn(const std::vector<std::string>& names,
                                       const std::string& chosen) {
  const auto named = [&](std::string_view name) -> std::optional<std::size_t> {
    const auto found = std::ranges::find_if(
        names, [&](const std::string& column) { return SameIgnoringCase(column, name); });
    if (found == names.end()) return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
  };
  if (!chosen.empty()) return named(chosen);
  for (const std::string_view name : kLabelColumnNames) {
    if (const auto column = named(name)) return column;
  }
  return std::nullopt;
}

// Adds the sample of a row; false when the row is of no form.
bool ReadRow(const TCsvRecord& row, std::size_t hash_column, std::size_t label_column,
             TLineRecords& records) {
  if (!row.well_formed || row.fields.size() <= std::max(hash_column, label_column)) return false;
  TSampleHashes hashes;
  if (!AddHash(hashes, row.fields[hash_column])) return false;
  std::string label = row.fields[label_column];
  if (SameIgnoringCase(label, kNoLabel)) label.clear();
  AddFamilySample(std::move(hashes), std::move(label), records);
  return true;
}

}  // namespace

bool LooksLikeCsvHeader(std::string_view line) {
  const std::vector<std::string> fields = HeaderFields(line);
  return fields.size() >= 2 && std::ranges::any_of(fields, [](const std::string& field) {
           return HashColumnStrength(field).has_value();
         });
}

bool ReadCsvSamples(std::string_view text, TLineRecords& records) {
  TCsvReader reader(text, /*comments=*/true);
  std::optional<TCsvRecord> row = reader.Next();
  std::optional<TCsvRecord> last_comment;
  for (; row && row->comment; row = reader.Next()) last_comment = std::move(row);
  std::size_t header_line = 0;
  std::vector<std::string> header;
  if (last_comment && LooksLikeCsvHeader(last_comment->fields.front())) {
    header_line = last_comment->line;
    header = HeaderFields(last_comment->fields.front());
  } else if (row) {
    header_line = row->line;
    header = std::move(row->fields);
    row = reader.Next();
  } else {
    return false;
  }
  records.AtLine(header_line);
  const std::string& chosen = records.Options().label_column;
  const std::optional<std::size_t> label_column = LabelColumn(header, chosen);
  if (!label_column) {
    records.Refuse(chosen.empty() ? "names no column of labels (signature, family, Reported "
                                    "family, label): --label-column NAME names it."
                                  : "names no column \"" + chosen + "\" as --label-column asks.");
    return true;
  }
  std::optional<std::size_t> hash_column = NamedHashColumn(header);
  bool noted = false;
  for (; row; row = reader.Next()) {
    if (row->comment) continue;
    // The values tell the column of hashes where the header names none.
    if (!hash_column && !(hash_column = HashColumnOfValues(row->fields, header.size()))) break;
    if (!noted) {
      records.Note(TReportNote::TKind::ColumnChosen,
                   "Samples named by column \"" + header[*hash_column] + "\", sorted by column \"" +
                       header[*label_column] + "\".");
      noted = true;
    }
    records.AtLine(row->line);
    if (!ReadRow(*row, *hash_column, *label_column, records)) records.NoteMalformed();
  }
  if (!hash_column) {
    records.AtLine(header_line);
    records.Refuse(
        "names no column of hashes (sha256_hash, sha256, sha1_hash, sha1, md5_hash, md5, File "
        "hash, hash), and the row below it holds no hash.");
  }
  return true;
}

bool LooksLikeCsvReport(std::string_view start) {
  // A comment block stands above the header of a sample exchange's export.
  constexpr std::size_t kLinesLookedAt = 20;
  return std::ranges::any_of(FirstReportLines(start, TLineEnds::Any, kLinesLookedAt),
                             LooksLikeCsvHeader);
}

}  // namespace sortilex
