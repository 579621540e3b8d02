#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sortilex {

// A report's lines as loaded: the text is kept once and the lines point
// into it, so a report needs little more memory than its own size.
class TReportLines {
 public:
  // Splits a report's text: a CR ends a line and takes a directly following
  // LF with it; any other LF belongs to its line; a Ctrl+Z ends the text; a
  // line end at the very end adds no empty line.
  void Assign(std::string text);
  void Clear();

  std::size_t Count() const { return spans_.size(); }
  // Line n, counted from 1.
  std::string_view Line(std::size_t n) const {
    const TSpan& span = spans_[n - 1];
    return std::string_view(text_).substr(span.offset, span.length);
  }

 private:
  struct TSpan {
    std::size_t offset;
    std::size_t length;
  };
  std::string text_;
  std::vector<TSpan> spans_;
};

// The first line of a report's text, by the same rules.
std::string_view FirstReportLine(std::string_view text);

}  // namespace sortilex
