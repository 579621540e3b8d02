#include <string>

#include "engine/sorting_run.h"
#include "filesys/in_out_error.h"

namespace sortilex {

namespace {

constexpr std::string_view kFProtHeader = "Virus scanning report";
constexpr std::string_view kAvp32Header = "   AVP32 Scan";
constexpr std::size_t kReadBlock = 64 * 1024;
constexpr TOpenMode kReportMode{TAccess::Read, TDisposition::OpenExisting, TShare::ReadWrite};

}  // namespace

std::string ReadReportText(TFileSystem& file_system, TFileHandle file) {
  std::string text;
  std::uint64_t size = 0;
  if (file_system.Size(file, size) == result::kSuccess) text.reserve(size + kReadBlock);
  TResultCode code = result::kSuccess;
  for (;;) {
    const std::size_t old_size = text.size();
    text.resize(old_size + kReadBlock);
    std::size_t moved = 0;
    code = file_system.Read(file, text.data() + old_size, kReadBlock, moved);
    text.resize(old_size + moved);
    if (code != result::kSuccess || moved == 0) break;
    if (text.find('\x1A', old_size) != std::string::npos) break;
  }
  const TResultCode close_code = file_system.Close(file);
  if (code == result::kSuccess) code = close_code;
  if (code != result::kSuccess) throw InOutError(code);
  return text;
}

std::string_view ScannerKindText(TScannerKind kind) {
  return kind == TScannerKind::skFProt ? "F-Prot" : "Avp 32";
}

TReportRecognition RecognizeReport(TFileSystem& file_system, const std::string& report_path) {
  if (!file_system.FileExists(report_path)) return {TRecognition::NoFile};
  // Only the first line's first characters decide, so a little of the file
  // is enough. A file that can't be opened or read has an empty first line.
  std::string start(kFProtHeader.size(), '\0');
  std::size_t got = 0;
  const TOpenResult opened = file_system.Open(report_path, kReportMode);
  if (opened.code == result::kSuccess) {
    std::size_t moved = 0;
    while (got < start.size() &&
           file_system.Read(opened.handle, start.data() + got, start.size() - got, moved) ==
               result::kSuccess &&
           moved > 0) {
      got += moved;
    }
    file_system.Close(opened.handle);
  }
  start.resize(got);
  const std::string_view first_line = FirstReportLine(start);
  if (first_line.starts_with(kFProtHeader)) {
    return {TRecognition::Recognised, TScannerKind::skFProt};
  }
  if (first_line.starts_with(kAvp32Header)) {
    return {TRecognition::Recognised, TScannerKind::skAvp32};
  }
  return {TRecognition::NotRecognised};
}

bool TSortingRun::LoadReport() {
  Append("Sorting started - antivirus " + std::string(ScannerKindText(kind_)) + ".");
  Append("Opening log \"" + report_path_ + "\".");
  const TOpenResult opened = platform_.file_system.Open(report_path_, kReportMode);
  if (opened.code != result::kSuccess) {
    AbortRun("Logfile \"" + report_path_ + "\" can`t be opened.");
    return false;
  }
  lines_.Assign(ReadReportText(platform_.file_system, opened.handle));
  ResetProgress(lines_.Count());
  Append("Analyzis of logfile in progress.");
  return true;
}

}  // namespace sortilex
