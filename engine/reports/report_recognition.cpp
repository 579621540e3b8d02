#include "engine/reports/report_recognition.h"

#include "engine/reports/report_folder_reader.h"
#include "engine/reports/report_reader.h"
#include "engine/reports/unicode_text.h"
#include "filesys/read_to_end.h"

namespace sortilex {

namespace {

// Enough of a report to hold the first lines of any scanner's report.
constexpr std::size_t kRecognitionWindow = std::size_t{64} * 1024;

// Up to kRecognitionWindow bytes of the report's start; empty for a file that
// can't be opened or read.
std::string StartOf(TFileSystem& file_system, const std::string& report_path) {
  std::string start;
  const TOpenResult opened = file_system.Open(report_path, kReadExisting);
  if (opened.code == result::kSuccess) {
    ReadToEnd(file_system, opened.handle, start,
              {.block = kRecognitionWindow, .limit = kRecognitionWindow});
    file_system.Close(opened.handle);
  }
  return start;
}

// The start as a report of `format` is read.
std::string StartOf(TFileSystem& file_system, const std::string& report_path,
                    const TReportFormat& format, const TReportOptions& options) {
  std::string start = StartOf(file_system, report_path);
  return ReadsUnicode(format, options) ? TextFromUnicode(std::move(start)) : start;
}

// A whole report of blanks and line ends alone, such as clamscan's output
// when it names only infected files and found none.
bool NothingButBlanks(std::string_view start) {
  return start.size() < kRecognitionWindow &&
         start.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path,
                                   const TReportOptions& options) {
  if (options.format) {
    const TReportFormat& format = FormatOf(*options.format);
    const bool found =
        file_system.FileExists(report_path) ||
        (format.reads_folders && ReportFolderFiles(file_system, report_path).has_value());
    if (!found) return {TRecognition::NoFile, {}, result::kFileNotFound};
    // A scanner's log still begins as one, unless it holds nothing at all.
    if (format.recognises != nullptr) {
      const std::string start = StartOf(file_system, report_path, format, options);
      if (!format.recognises(start, true) && !NothingButBlanks(start)) {
        return {TRecognition::NotRecognised};
      }
    }
    return {TRecognition::Recognised, format.kind};
  }
  if (!file_system.FileExists(report_path)) {
    return {TRecognition::NoFile, {}, result::kFileNotFound};
  }
  // The first lines decide, so a little of the file is enough. A file that
  // can't be opened or read has an empty first line.
  const std::string start = StartOf(file_system, report_path);
  for (const TReportFormat& format : ReportFormats()) {
    if (format.recognises == nullptr) continue;
    const bool unicode = ReadsUnicode(format, options);
    if (format.recognises(unicode ? TextFromUnicode(start) : start, false)) {
      return {TRecognition::Recognised, format.kind};
    }
  }
  return {TRecognition::NotRecognised};
}

const TReportFormat* FormatItLooksLike(TFileSystem& file_system, const std::string& report_path) {
  const std::string start = TextFromUnicode(StartOf(file_system, report_path));
  for (const TReportFormat& format : ReportFormats()) {
    if (format.looks_like != nullptr && format.looks_like(start)) return &format;
  }
  return nullptr;
}

}  // namespace sortilex
