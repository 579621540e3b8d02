/*
 * Settles which engine's labels a labels report is sorted by, checking the name asked for against
 * the engines the report names. The result holds either an engine and an empty message, or no
 * engine and a message for the user. That message opens according to whether a name was asked for,
 * and ends with what reading the report showed.
 */
#include "cli/engine_choice.h"

#include <algorithm>
#include <vector>

#include "engine/reports/labels_json_reader.h"
#include "engine/reports/report_folder_reader.h"

namespace sortilex {

namespace {

// Folds A to Z only, whatever the locale; other bytes must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

TEngineChoice ChooseEngine(TFileSystem& file_system, const std::string& report,
                           const std::string& asked) {
  std::string message =
      asked.empty() ? "--format " + std::string(FormatOf(TScannerKind::skLabelsJson).typed_name) +
                          " needs --engine NAME, the engine whose labels name the directories"
                    : "--engine " + asked + ": the report names no such engine";
  TReportLines lines;
  std::vector<std::string> files;
  if (!LoadReportOrFolder(file_system, report, TScannerKind::skLabelsJson, lines, files)) {
    // With nothing to check it against, the asked name is passed on as typed.
    if (!asked.empty()) return {asked, ""};
    return {std::nullopt, message + " (" + report + " can't be read to list its engines)"};
  }
  const auto engines = EnginesByDetections(lines);
  if (!asked.empty()) {
    // The report's own spelling, so the protocol writes it as the report does.
    for (const auto& [engine, detections] : engines) {
      // The first match wins, so asking for "clamav" yields "ClamAV" if the report spells it so.
      if (EqualIgnoringCase(engine, asked)) return {engine, ""};
    }
  }
  if (engines.empty()) {
    // A report of no sample at all is for the run to refuse.
    if (!asked.empty()) return {asked, ""};
    return {std::nullopt, message + " (" + report + " names no engine)"};
  }
  message += "; the report names these, with the samples each detected:";
  for (const auto& [engine, detections] : engines) {
    message += "\n  " + engine + " " + std::to_string(detections);
  }
  return {std::nullopt, message};
}

}  // namespace sortilex
