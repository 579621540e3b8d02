#include "engine/report_reading.h"

#include <string>

#include "engine/report_folder.h"
#include "engine/sorting_run.h"
#include "filesys/in_out_error.h"
#include "filesys/read_to_end.h"

namespace sortilex {

namespace {

constexpr std::string_view kFProtHeader = "Virus scanning report";
constexpr std::string_view kAvp32Header = "   AVP32 Scan";
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr char kEndOfText = 0x1A;
// Enough of a report to hold the first lines of any scanner's report.
constexpr std::size_t kRecognitionWindow = 64 * 1024;

bool IsClamAVResult(std::string_view line) {
  return line.ends_with(": OK") || line.ends_with(" FOUND");
}

// clamscan's own output starts with the first file's result; its --log file
// with an empty line and a row of dashes.
bool IsClamAVReport(std::string_view text) {
  const auto lines = FirstReportLines(text, TLineEnds::Any, 2);
  if (!lines.empty() && IsClamAVResult(lines[0])) return true;
  return lines.size() == 2 && lines[0].empty() && !lines[1].empty() &&
         lines[1].find_first_not_of('-') == std::string_view::npos;
}

}  // namespace

std::string ReadReportText(TFileSystem& file_system, TFileHandle file) {
  std::string text;
  // What is appended to the report while it is read is not read: the
  // reading ends at the size the file had when it was opened.
  std::uint64_t size = 0;
  TResultCode code = file_system.Size(file, size);
  if (code == result::kSuccess) {
    text.reserve(size);
    // Nothing after a Ctrl+Z belongs to the report, so the reading stops
    // with the block that holds one.
    code = ReadToEnd(file_system, file, text,
                     {.block = kReadBlock,
                      .limit = static_cast<std::size_t>(size),
                      .enough = [](std::string_view read) {
                        return read.find(kEndOfText) != std::string_view::npos;
                      }});
  }
  const TResultCode close_code = file_system.Close(file);
  if (code == result::kSuccess) code = close_code;
  if (code != result::kSuccess) throw InOutError(code);
  return text;
}

std::string_view ScannerKindText(TScannerKind kind) {
  switch (kind) {
    case TScannerKind::skFProt:
      return "F-Prot";
    case TScannerKind::skAvp32:
      return "Avp 32";
    case TScannerKind::skClamAV:
      return "ClamAV";
    case TScannerKind::skLabelsJson:
      return "labels-json";
    case TScannerKind::skFamily:
      return "family";
    case TScannerKind::skTsv:
      return "TSV";
  }
  return "";
}

TLineEnds LineEndsOf(TScannerKind kind) {
  const bool old_scanner = kind == TScannerKind::skFProt || kind == TScannerKind::skAvp32;
  return old_scanner ? TLineEnds::Cr : TLineEnds::Any;
}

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
  const auto first_lines = FirstReportLines(start, TLineEnds::Cr, 1);
  const std::string_view first_line = first_lines.empty() ? "" : first_lines[0];
  if (first_line.starts_with(kFProtHeader)) {
    return {TRecognition::Recognised, TScannerKind::skFProt};
  }
  if (first_line.starts_with(kAvp32Header)) {
    return {TRecognition::Recognised, TScannerKind::skAvp32};
  }
  if (IsClamAVReport(start)) return {TRecognition::Recognised, TScannerKind::skClamAV};
  return {TRecognition::NotRecognised};
}

TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path,
                                   TScannerKind named_format) {
  const bool found = file_system.FileExists(report_path) ||
                     (named_format == TScannerKind::skLabelsJson &&
                      ReportFolderFiles(file_system, report_path).has_value());
  if (!found) return {TRecognition::NoFile};
  return {TRecognition::Recognised, named_format};
}

bool LoadReportLines(TFileSystem& file_system, const std::string& report_path, TScannerKind kind,
                     TReportLines& lines) {
  const TOpenResult opened = file_system.Open(report_path, kReadExisting);
  if (opened.code != result::kSuccess) return false;
  lines.Assign(ReadReportText(file_system, opened.handle), LineEndsOf(kind));
  return true;
}

bool TSortingRun::LoadReport() {
  Append("Sorting started - antivirus " + std::string(ScannerKindText(kind_)) + ".");
  Append("Opening log \"" + report_path_ + "\".");
  if (!LoadReportOrFolder(platform_.file_system, report_text_path_, kind_, lines_, report_files_)) {
    AbortRun("Logfile \"" + report_path_ + "\" can`t be opened.");
    return false;
  }
  BeginPhase(TRunPhase::ReadingReport, lines_.Count());
  Append("Analyzis of logfile in progress.");
  return true;
}

}  // namespace sortilex
