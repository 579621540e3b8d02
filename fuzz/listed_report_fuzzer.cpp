// Any bytes as a report of each format taken only when named (labels-json,
// family, TSV, CSV: every such row of the table), read as a run reads it:
// its lines, their records and notes, the samples found below T:\samples.
// Besides the sanitizers' findings, an outcome that breaks what the run
// relies on stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/reports/labels_json_reader.h"
#include "engine/reports/name_limits.h"
#include "engine/reports/record_reader.h"
#include "engine/reports/unicode_text.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

constexpr const char* kReport = "T:\\r.txt";
// The one sample on the drive, named by the hash "alpha" has.
constexpr const char* kSampleName =
    "samples/8ED3F6AD685B959EAD7022518E1AF76CD816F8E8EC7CCDDA1ED4018E8F2223F8.exe";

void Require(bool holds) {
  if (!holds) std::abort();
}

void ReadAs(const TReportFormat& format, const std::string& text, TFileSystem& file_system) {
  TReportLines lines;
  lines.Assign(format.byte_order_marks ? TextFromUnicode(text) : text, format.line_ends);
  const TReportOptions options{.format = format.kind,
                               .engine = "A",
                               .skip_singletons = text.size() % 2 == 1,
                               .samples = "T:\\samples",
                               .hash_samples = text.size() % 3 == 1,
                               .label_column = text.size() % 5 == 1 ? "label" : ""};
  TInfectionTable table;
  const std::vector<std::string> no_documents;
  const TLineProgress no_progress = [](std::size_t) {};
  const TReportRead read = ReadReport(
      format, {lines, no_documents, options, file_system, kReport, std::nullopt, no_progress},
      table);
  // A record comes from a line of the format, of which there are no more
  // than lines; a text of JSON documents may hold many in one.
  if (format.line_ends != TLineEnds::None) Require(table.Count() <= read.well_formed);
  Require(read.well_formed <= lines.Count());
  for (std::size_t i = 1; i <= table.Count(); ++i) {
    Require(table.Name(i).size() <= kLongestName + 1);
    const std::size_t last_line =
        format.line_ends == TLineEnds::None ? text.size() + 1 : lines.Count();
    Require(table.Written(i).line >= 1 && table.Written(i).line <= last_line);
    // A missing sample is named by its hash: never a path that could be looked up.
    if (table.Missing(i)) Require(table.Path(i).find_first_of("\\/:.") == std::string_view::npos);
  }
  if (format.reads_folders) EnginesByDetections(lines);
}

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  static testing::TTestDrive drive;
  static const bool sample_written = [] {
    testing::WriteHostFile(drive.Host(kSampleName), "alpha");
    return true;
  }();
  Require(sample_written);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const TReportFormat& format : ReportFormats()) {
    if (format.recognises == nullptr) ReadAs(format, text, drive.FileSystem());
  }
  return 0;
}
