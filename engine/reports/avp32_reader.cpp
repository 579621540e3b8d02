#include "engine/reports/avp32_reader.h"

#include <algorithm>

#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"

namespace sortilex {

namespace {

constexpr std::string_view kHeader = "   AVP32 Scan";
// A TAB and "infected:" or "detected:".
constexpr std::size_t kMarkerLength = 10;
// The marker is followed by one character (a blank, as a rule) that belongs
// to neither the path nor the name.
constexpr std::size_t kNameOffset = kMarkerLength + 1;

}  // namespace

bool IsAvp32Report(std::string_view start, bool /*named*/) {
  const auto first_lines = FirstReportLines(start, TLineEnds::Cr, 1);
  return !first_lines.empty() && first_lines[0].starts_with(kHeader);
}

// "{path}{TAB}infected: {name}" or "{TAB}detected: ", the path cut before an
// archive member's "/". Every record of a line shares the line's text, and
// each marker costs the same whatever the line's length: what cuts a path is
// looked for once per line.
bool ReadAvp32Line(std::string_view line, TLineRecords& records) {
  const std::size_t member = line.find('/');
  for (std::size_t at = line.find('\t'); at != std::string_view::npos;
       at = line.find('\t', at + 1)) {
    const std::string_view marker = line.substr(at + 1, kMarkerLength - 1);
    if (marker.size() < kMarkerLength - 1) break;
    if (marker != "infected:" && marker != "detected:") continue;
    records.Add(line.substr(0, std::min(at, member)),
                line.substr(std::min(at + kNameOffset, line.size())));
  }
  return true;
}

}  // namespace sortilex
