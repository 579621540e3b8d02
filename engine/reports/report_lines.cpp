#include "engine/reports/report_lines.h"

#include <algorithm>

namespace sortilex {

namespace {

constexpr char kEndOfText = 0x1A;

// Where the line that starts at `pos` ends, or the text's size.
std::size_t LineEnd(std::string_view text, TLineEnds line_ends, std::size_t pos) {
  switch (line_ends) {
    case TLineEnds::Cr:
      return std::min(text.find('\r', pos), text.size());
    case TLineEnds::Any:
      return std::min(text.find_first_of("\r\n", pos), text.size());
    case TLineEnds::None:
      break;
  }
  return text.size();
}

// Calls `add(offset, length)` for each line of `text`, at most `limit`.
template <typename TAdd>
void SplitLines(std::string_view text, TLineEnds line_ends, std::size_t limit, TAdd add) {
  text = text.substr(0, text.find(kEndOfText));
  std::size_t pos = 0;
  for (std::size_t count = 0; pos < text.size() && count < limit; ++count) {
    const std::size_t stop = LineEnd(text, line_ends, pos);
    add(pos, stop - pos);
    pos = stop + 1;
    if (stop < text.size() && text[stop] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

}  // namespace

void TReportLines::Assign(std::string text, TLineEnds line_ends) {
  text_ = std::move(text);
  if (const std::size_t end = text_.find(kEndOfText); end != std::string::npos) {
    text_.resize(end);
  }
  // Counted first, so that the spans of millions of lines take their room
  // once, not up to twice it as they grow.
  std::size_t count = 0;
  SplitLines(text_, line_ends, text_.size(), [&](std::size_t, std::size_t) { ++count; });
  spans_.clear();
  spans_.reserve(count);
  SplitLines(text_, line_ends, text_.size(), [&](std::size_t offset, std::size_t length) {
    spans_.push_back({offset, length});
  });
}

void TReportLines::AddWhole(std::string_view text) {
  spans_.push_back({text_.size(), text.size()});
  text_ += text;
}

std::string_view FirstLineOfContent(std::string_view text) {
  std::string_view found;
  SplitLines(text, TLineEnds::Any, text.size(), [&](std::size_t offset, std::size_t length) {
    const std::string_view line = text.substr(offset, length);
    const std::size_t first = line.find_first_not_of(" \t");
    if (found.empty() && first != std::string_view::npos && line[first] != '#') found = line;
  });
  return found;
}

std::vector<std::string_view> FirstReportLines(std::string_view text, TLineEnds line_ends,
                                               std::size_t count) {
  std::vector<std::string_view> lines;
  SplitLines(text, line_ends, count, [&](std::size_t offset, std::size_t length) {
    lines.push_back(text.substr(offset, length));
  });
  return lines;
}

}  // namespace sortilex
