/*
 * Decides what text the run reads in place of the report and puts it where the run can open it.
 * ReadReportToPrepare takes the text from standard input, or from the report when an encoding is
 * given, and converts it to UTF-8 unless its start shows Unicode. TPreparedReport then holds such
 * text in a temporary file and knows its Windows path.
 */
#include "cli/report_preparation.h"

#include <cstdio>
#include <stdexcept>

#include "engine/reports/report_encoding.h"
#include "engine/reports/report_reader.h"
#include "engine/reports/unicode_text.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace sortilex {

namespace {

// Nothing after a Ctrl+Z belongs to a report, so no byte there can stop it.
constexpr char kEndOfText = 0x1A;

std::optional<std::string> ReadStandardInput() {
#ifdef _WIN32
  // In text mode Windows would turn CR LF into LF and stop at a Ctrl+Z, so the bytes would not
  // arrive as sent.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::string text;
  char block[64 * 1024];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) text.append(block, got);
  // fread returns 0 at the end of input and on an error alike; this check tells them apart, so a
  // cut-off report is not taken for a whole one.
  if (std::ferror(stdin)) return std::nullopt;
  return text;
}

// The report's text, read through the file system as the run reads it;
// empty when it can't be opened.
std::optional<std::string> ReadReportFile(TFileSystem& file_system, const std::string& path) {
  const TOpenResult opened = file_system.Open(path, kReadExisting);
  if (opened.code != result::kSuccess) return std::nullopt;
  return ReadReportText(file_system, opened.handle);
}

// High digit first: 0xA5 gives "A5".
std::string HexByte(unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

}  // namespace

std::variant<TReportToRead, TPreparationError> ReadReportToPrepare(
    const TRunRequest& request, const std::string& report_as_given, TFileSystem& file_system) {
  std::optional<std::string> text;
  if (request.report_from_stdin) {
    text = ReadStandardInput();
    if (!text) return TPreparationError{"the report can't be read from standard input"};
  } else if (request.report_encoding) {
    text = ReadReportFile(file_system, request.report);
  }
  // Covers three cases: the run reads the report itself, the report could not be opened, or
  // standard input is passed on unconverted.
  if (!text || !request.report_encoding) return TReportToRead{.text = text, .note = std::nullopt};
  // Must come before the conversion, which would treat the bytes of Unicode text as single
  // characters of the code page.
  if (UnicodeFormOf(*text)) {
    return TReportToRead{text, report_as_given + ": read as Unicode, as its start shows, not as " +
                                   *request.report_encoding};
  }
  // The encoding must be one FindCodePage knows, as value() throws on an empty result.
  const TCodePage code_page = FindCodePage(*request.report_encoding).value();
  // Without a Ctrl+Z, find gives npos and substr takes the whole text.
  const auto converted = ConvertToUtf8(text->substr(0, text->find(kEndOfText)), code_page);
  if (const auto* undefined = std::get_if<TUndefinedByte>(&converted)) {
    return TPreparationError{report_as_given + " line " + std::to_string(undefined->line) +
                             ": byte 0x" + HexByte(undefined->byte) + " is not defined in " +
                             *request.report_encoding};
  }
  return TReportToRead{.text = std::get<std::string>(converted), .note = std::nullopt};
}

// file_ is declared before path_ and is complete when the body runs, so a throw from here still
// destroys it.
TPreparedReport::TPreparedReport(const std::string& text, TFileSystem& file_system) : file_(text) {
  const std::optional<std::string> path = file_system.ToWindowsPath(file_.HostPath());
  if (!path) {
    throw std::runtime_error("the temporary file " + file_.HostPath() +
                             " lies on no drive; set TMPDIR to a folder on one");
  }
  path_ = *path;
}

}  // namespace sortilex
