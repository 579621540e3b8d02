#include "engine/report_lines.h"

#include <cstring>

namespace sortilex {

namespace {
constexpr char kEndOfText = 0x1A;
}

void TReportLines::Assign(std::string text) {
  text_ = std::move(text);
  if (const std::size_t end = text_.find(kEndOfText); end != std::string::npos) {
    text_.resize(end);
  }
  spans_.clear();
  const char* const begin = text_.data();
  const std::size_t size = text_.size();
  std::size_t pos = 0;
  while (pos < size) {
    const void* cr = std::memchr(begin + pos, '\r', size - pos);
    const std::size_t stop = cr ? static_cast<const char*>(cr) - begin : size;
    spans_.push_back({pos, stop - pos});
    pos = stop + 1;
    if (pos < size && begin[pos] == '\n') ++pos;
  }
}

void TReportLines::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  spans_.clear();
  spans_.shrink_to_fit();
}

std::string_view FirstReportLine(std::string_view text) {
  return text.substr(0, text.find_first_of(std::string_view("\r\x1A", 2)));
}

}  // namespace sortilex
