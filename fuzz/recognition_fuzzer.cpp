// Any bytes as the start of a report: converted from the Unicode form it
// shows, asked of every format whether it is one (named or not) or looks like
// one, and each of its lines taken apart as ClamAV's. Besides the sanitizers'
// findings, an answer that breaks what the run relies on stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/reports/clamav_lines.h"
#include "engine/reports/report_formats.h"
#include "engine/reports/report_lines.h"
#include "engine/reports/unicode_text.h"

namespace sortilex {
namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// Whether `part` lies within `whole`.
bool Within(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void CheckClamAVLine(std::string_view line) {
  const TClamAVLine classified = ClassifyClamAVLine(line);
  Require(Within(classified.path, line) && Within(classified.name, line));
  switch (classified.kind) {
    case TClamAVLineKind::Found:
      Require(!classified.name.empty());
      [[fallthrough]];
    case TClamAVLineKind::Clean:
      Require(!classified.path.empty());
      break;
    default:
      Require(classified.path.empty() && classified.name.empty());
  }
}

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = TextFromUnicode(bytes);
  // A text of UTF-16 (two bytes a unit) takes at most three bytes of UTF-8 a
  // unit, and a replacement for an odd last byte.
  Require(text.size() <= bytes.size() * 3 / 2 + 3);
  for (const TReportFormat& format : ReportFormats()) {
    if (format.recognises != nullptr) {
      // What is told without --format is taken with it too.
      Require(!format.recognises(text, false) || format.recognises(text, true));
    }
    if (format.looks_like != nullptr) format.looks_like(text);
  }
  for (const std::string_view line : FirstReportLines(text, TLineEnds::Any, text.size())) {
    CheckClamAVLine(line);
  }
  return 0;
}
