#include "cli/engine_choice.h"

#include <vector>

#include "engine/reports/labels_json_reader.h"
#include "engine/reports/report_folder_reader.h"

namespace sortilex {

std::string EngineChoiceMessage(TFileSystem& file_system, const std::string& report) {
  std::string message = "--format " + std::string(FormatOf(TScannerKind::skLabelsJson).typed_name) +
                        " needs --engine NAME, the engine whose labels name";
  message += " the directories";
  TReportLines lines;
  std::vector<std::string> files;
  if (!LoadReportOrFolder(file_system, report, TScannerKind::skLabelsJson, lines, files)) {
    return message + " (" + report + " can't be read to list its engines)";
  }
  const auto engines = EnginesByDetections(lines);
  if (engines.empty()) return message + " (" + report + " names no engine)";
  message += "; the report names these, with the samples each detected:";
  for (const auto& [engine, detections] : engines) {
    message += "\n  " + engine + " " + std::to_string(detections);
  }
  return message;
}

}  // namespace sortilex
