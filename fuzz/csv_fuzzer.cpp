// Any bytes as a CSV text, taken apart into records with comments and
// without, and each line asked whether it is a header. Besides the
// sanitizers' findings, records that break what the CSV reader relies on stop
// the fuzzer: each begins on a later line than the one before and within the
// text, and its fields, quoted again, read back as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reports/csv_fields.h"
#include "engine/reports/csv_reader.h"

namespace sortilex {
namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// The record as a writer that quotes every field writes it.
std::string Quoted(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) row += ',';
    row += '"';
    for (const char c : fields[k]) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  return row;
}

void ReadAll(std::string_view text, bool comments) {
  // Every line end ends a line: LF, CR LF and CR.
  std::size_t lines = 1;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) {
      ++lines;
    }
  }
  TCsvReader reader(text, comments);
  std::size_t last_line = 0;
  while (const std::optional<TCsvRecord> record = reader.Next()) {
    Require(record->line > last_line && record->line <= lines);
    Require(!record->fields.empty());
    Require(!record->comment || (comments && record->fields.size() == 1));
    last_line = record->line;
    const std::string row = Quoted(record->fields);
    const std::optional<TCsvRecord> again = TCsvReader(row).Next();
    Require(again && again->well_formed && again->fields == record->fields);
  }
}

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadAll(text, false);
  ReadAll(text, true);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    LooksLikeCsvHeader(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
