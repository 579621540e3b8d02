#include "engine/reports/fprot_reader.h"

#include <algorithm>

#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"

namespace sortilex {

namespace {

constexpr std::string_view kHeader = "Virus scanning report";
constexpr std::string_view kMarker = "Infection:";
// The marker is followed by one character (a blank, as a rule) that belongs
// to neither the path nor the name.
constexpr std::size_t kNameOffset = kMarker.size() + 1;
constexpr std::string_view kMember = "->(";

}  // namespace

bool IsFProtReport(std::string_view start, bool /*named*/) {
  const auto first_lines = FirstReportLines(start, TLineEnds::Cr, 1);
  return !first_lines.empty() && first_lines[0].starts_with(kHeader);
}

// "{path}  Infection: {name}", the path cut before an archive member's
// "->(". Every record of a line shares the line's text, and each marker costs
// the same whatever the line's length: what cuts a path is looked for once
// per line.
bool ReadFProtLine(std::string_view line, TLineRecords& records) {
  const std::size_t member = line.find(kMember);
  for (std::size_t at = line.find(kMarker); at != std::string_view::npos;
       at = line.find(kMarker, at + 1)) {
    const std::size_t path_end = at >= 2 ? at - 2 : 0;
    const bool in_member = member != std::string_view::npos && member + kMember.size() <= path_end;
    records.Add(line.substr(0, in_member ? member : path_end),
                line.substr(std::min(at + kNameOffset, line.size())));
  }
  return true;
}

}  // namespace sortilex
