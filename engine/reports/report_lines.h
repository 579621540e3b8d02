#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sortilex {

// Where a report's lines end. AVP32 and F-Prot: at a CR (with a directly
// following LF), while any other LF belongs to its line. ClamAV writes LF,
// so there LF, CR LF and CR each end a line. A report of JSON documents is
// one line, its reader taking the documents apart.
enum class TLineEnds { Cr, Any, None };

// A report's lines as loaded: the text is kept once and the lines point
// into it, so a report needs little more memory than its own size.
class TReportLines {
 public:
  // Splits a report's text by its line ends; a Ctrl+Z ends the text, and a
  // line end at the very end adds no empty line.
  void Assign(std::string text, TLineEnds line_ends = TLineEnds::Cr);
  // Adds `text` as one more line, whatever line ends it holds.
  void AddWhole(std::string_view text);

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

// The first line of a report's text that is neither blank nor a "#" comment,
// its lines ending at LF, CR LF or CR; empty when there is none.
std::string_view FirstLineOfContent(std::string_view text);

// The first `count` lines of a report's text (fewer when it has fewer), by
// the same rules.
std::vector<std::string_view> FirstReportLines(std::string_view text, TLineEnds line_ends,
                                               std::size_t count);

}  // namespace sortilex
