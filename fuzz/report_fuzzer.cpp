// Any bytes as a report on the temporary drive T:, read as a run reads it:
// recognised, loaded, its records extracted and their names made directory
// names. Besides the sanitizers' findings, a record that breaks what the
// later phases rely on stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/directory_names.h"
#include "engine/letter_directory.h"
#include "engine/reports/name_limits.h"
#include "engine/reports/record_reader.h"
#include "engine/reports/report_reader.h"
#include "engine/reports/report_recognition.h"
#include "engine/silent_sinks.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

constexpr const char* kReport = "T:\\r.rep";

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckRecords(const TInfectionTable& table, TScannerKind kind, std::size_t report_size) {
  for (std::size_t i = 1; i <= table.Count(); ++i) {
    const std::string_view path = table.Path(i);
    const std::string& name = table.Name(i);
    // ClamAV's relative paths are taken from the report's folder; the others are the report's
    // own text.
    if (kind != TScannerKind::skClamAV) Require(path.size() <= report_size);
    // No name is kept past what tells that it names no directory.
    Require(name.size() <= kLongestName + 1);
    // A directory name never leads out of the directory it is made in.
    Require(name.find_first_of("/?:<>,\"*\\") == std::string::npos);
    Require(name.empty() || name.find_first_not_of('.') != std::string::npos);
    Require(ShownName(name).size() <= kLongestName + 3);
    Require(ShownPath(path).size() <= kLongestPath);
    const std::string_view letter = LetterOf(name, true);
    Require(letter.size() <= 4 && name.starts_with(letter));
  }
}

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  // One drive for the whole campaign; each input replaces the report on it.
  static testing::TTestDrive drive;
  TFileSystem& file_system = drive.FileSystem();
  testing::WriteHostFile(drive.Host("r.rep"),
                         std::string(reinterpret_cast<const char*>(data), size));

  const TReportRecognition recognition = RecognizeReport(file_system, kReport);
  if (recognition.outcome != TRecognition::Recognised) return 0;
  TReportLines lines;
  Require(LoadReportLines(file_system, kReport, recognition.kind, lines));
  TInfectionTable table;
  const std::vector<std::string> no_documents;
  const TLineProgress no_progress = [](std::size_t) {};
  ReadReport(FormatOf(recognition.kind),
             {lines, no_documents, {}, file_system, kReport, std::nullopt, no_progress}, table);
  TSilentProgress progress;
  MakeDirectoryNames(table, recognition.kind, progress);
  CheckRecords(table, recognition.kind, size);
  return 0;
}
