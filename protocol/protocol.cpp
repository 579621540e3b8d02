#include "protocol/protocol.h"

#include <algorithm>
#include <new>

#include "filesys/in_out_error.h"
#include "filesys/read_to_end.h"

namespace sortilex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kLoadBlock = 64 * 1024;

TProtocolLines SplitText(std::string_view bytes) {
  TProtocolLines lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != '\0') {
    const std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), pos);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    const std::string_view line = bytes.substr(pos, stop - pos);
    lines.Prepare(line.size());
    lines.Add(line);
    pos = stop;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace

TProtocol::TProtocol(TFileSystem& file_system, std::size_t capacity)
    : file_system_(file_system), capacity_(capacity) {}

void TProtocol::Clear() { ReplaceLines({}); }

void TProtocol::Append(std::string_view line) {
  if (lines_.Count() >= capacity_) throw EFailure("Unable to insert a line");
  const std::size_t index = lines_.Count();
  const std::string_view added = line.substr(0, line.find('\0'));
  // Everything that can fail comes before the listeners hear of the line.
  try {
    lines_.Prepare(added.size());
  } catch (const std::bad_alloc&) {
    throw EFailure("Unable to insert a line");
  }
  for (TProtocolListener* listener : listeners_) listener->LineAboutToBeAppended(index);
  lines_.Add(added);
  for (TProtocolListener* listener : listeners_) listener->LineAppended(index);
}

void TProtocol::AddListener(TProtocolListener& listener) { listeners_.push_back(&listener); }

void TProtocol::RemoveListener(TProtocolListener& listener) { std::erase(listeners_, &listener); }

std::vector<std::string> TProtocol::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.Count());
  for (std::size_t n = 0; n < lines_.Count(); ++n) lines.emplace_back(lines_[n]);
  return lines;
}

void TProtocol::ReplaceLines(TProtocolLines lines) {
  for (TProtocolListener* listener : listeners_) listener->LinesAboutToBeReplaced();
  lines_ = std::move(lines);
  for (TProtocolListener* listener : listeners_) listener->LinesReplaced();
}

std::string TProtocol::Text() const {
  std::size_t size = 0;
  for (std::size_t n = 0; n < lines_.Count(); ++n) size += lines_[n].size() + kLineEnd.size();
  std::string text;
  text.reserve(size);
  for (std::size_t n = 0; n < lines_.Count(); ++n) {
    text += lines_[n];
    text += kLineEnd;
  }
  return text;
}

void TProtocol::Save(const std::string& file_name) {
  const TOpenResult opened =
      file_system_.Open(file_name, {TAccess::Write, TDisposition::CreateAlways, TShare::None});
  if (opened.code != result::kSuccess) {
    throw EFailure("Cannot create file " + file_name, opened.code);
  }
  const std::string text = Text();
  std::size_t written = 0;
  const TResultCode write_code =
      file_system_.Write(opened.handle, text.data(), text.size(), written);
  const TResultCode close_code = file_system_.Close(opened.handle);
  // A close that fails may have lost what the write handed over.
  if (write_code != result::kSuccess || written != text.size() || close_code != result::kSuccess) {
    // A write that stores less than it was given found the disk full.
    const TResultCode code = write_code != result::kSuccess ? write_code
                             : written != text.size()       ? result::kDiskFull
                                                            : close_code;
    throw EFailure("Stream write error", code);
  }
}

void TProtocol::Load(const std::string& file_name) {
  const TOpenResult opened =
      file_system_.Open(file_name, {TAccess::Read, TDisposition::OpenExisting, TShare::Read});
  if (opened.code != result::kSuccess) {
    throw EFailure("Cannot open file " + file_name);
  }
  std::string bytes;
  TResultCode code = ReadToEnd(file_system_, opened.handle, bytes, {.block = kLoadBlock});
  const TResultCode close_code = file_system_.Close(opened.handle);
  if (code == result::kSuccess) code = close_code;
  // Nothing that was not read whole reaches the lines.
  if (code != result::kSuccess) throw InOutError(code);
  ReplaceLines(SplitText(bytes));
}

}  // namespace sortilex
