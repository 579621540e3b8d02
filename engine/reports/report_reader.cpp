#include "engine/reports/report_reader.h"

#include <optional>
#include <string>

#include "engine/reports/unicode_text.h"
#include "filesys/in_out_error.h"
#include "filesys/read_to_end.h"

namespace sortilex {

namespace {

constexpr std::size_t kReadBlock = std::size_t{64} * 1024;
constexpr char kEndOfText = 0x1A;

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
    // with the block that holds one; in UTF-16 that byte is half of some
    // character, so such a text is read whole.
    std::optional<bool> utf16;
    code = ReadToEnd(file_system, file, text,
                     {.block = kReadBlock,
                      .limit = static_cast<std::size_t>(size),
                      .enough = [&utf16](std::string_view read) {
                        if (!utf16) utf16 = IsUtf16(read);
                        return !*utf16 && read.find(kEndOfText) != std::string_view::npos;
                      }});
  }
  const TResultCode close_code = file_system.Close(file);
  if (code == result::kSuccess) code = close_code;
  if (code != result::kSuccess) throw InOutError(code);
  return text;
}

bool LoadReportLines(TFileSystem& file_system, const std::string& report_path, TScannerKind kind,
                     TReportLines& lines, bool unicode_every_format) {
  const TOpenResult opened = file_system.Open(report_path, kReadExisting);
  if (opened.code != result::kSuccess) return false;
  std::string text = ReadReportText(file_system, opened.handle);
  const TReportFormat& format = FormatOf(kind);
  if (format.byte_order_marks || unicode_every_format) text = TextFromUnicode(std::move(text));
  lines.Assign(std::move(text), format.line_ends);
  return true;
}

}  // namespace sortilex
