#include "engine/reports/report_recognition.h"

#include "engine/reports/report_folder_reader.h"
#include "engine/reports/report_reader.h"
#include "filesys/read_to_end.h"

namespace sortilex {

namespace {

// Enough of a report to hold the first lines of any scanner's report.
constexpr std::size_t kRecognitionWindow = 64 * 1024;

}  // namespace

TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path) {
  if (!file_system.FileExists(report_path)) return {TRecognition::NoFile};
  // The first lines decide, so a little of the file is enough. A file that
  // can't be opened or read has an empty first line.
  std::string start;
  const TOpenResult opened = file_system.Open(report_path, kReadExisting);
  if (opened.code == result::kSuccess) {
    ReadToEnd(file_system, opened.handle, start,
              {.block = kRecognitionWindow, .limit = kRecognitionWindow});
    file_system.Close(opened.handle);
  }
  for (const TReportFormat& format : ReportFormats()) {
    if (format.recognises != nullptr && format.recognises(start)) {
      return {TRecognition::Recognised, format.kind};
    }
  }
  return {TRecognition::NotRecognised};
}

TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path,
                                   TScannerKind named_format) {
  const bool found = file_system.FileExists(report_path) ||
                     (FormatOf(named_format).reads_folders &&
                      ReportFolderFiles(file_system, report_path).has_value());
  if (!found) return {TRecognition::NoFile};
  return {TRecognition::Recognised, named_format};
}

}  // namespace sortilex
