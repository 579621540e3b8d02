#include "engine/reports/clamav_reader.h"

#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"

namespace sortilex {

namespace {

constexpr std::string_view kFound = " FOUND";
constexpr std::string_view kSummaryTitle = "----------- SCAN SUMMARY -----------";

bool IsClamAVResult(std::string_view line) {
  return line.ends_with(": OK") || line.ends_with(kFound);
}

}  // namespace

// clamscan's own output starts with the first file's result, or, when it
// names only infected files (-i) and found none, with an empty line and its
// summary's title; its --log file with an empty line and a row of dashes.
bool IsClamAVReport(std::string_view start) {
  const auto lines = FirstReportLines(start, TLineEnds::Any, 2);
  if (!lines.empty() && IsClamAVResult(lines[0])) return true;
  if (lines.size() < 2 || !lines[0].empty()) return false;
  return lines[1] == kSummaryTitle ||
         (!lines[1].empty() && lines[1].find_first_not_of('-') == std::string_view::npos);
}

// "{path}: {name} FOUND"; the name is what stands between the last ": " and
// " FOUND", since a path may hold ": " itself.
bool ReadClamAVLine(std::string_view line, TLineRecords& records) {
  if (!line.ends_with(kFound)) return true;
  const std::string_view result = line.substr(0, line.size() - kFound.size());
  const std::size_t separator = result.rfind(": ");
  if (separator == std::string_view::npos) return true;
  records.Add(result.substr(0, separator), result.substr(separator + 2));
  return true;
}

}  // namespace sortilex
