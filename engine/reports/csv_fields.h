#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sortilex {

// One record of a CSV text.
struct TCsvRecord {
  // The line it begins on, from 1.
  std::size_t line = 0;
  std::vector<std::string> fields = {};
  // A comment line: its one field is the line's text after the mark.
  bool comment = false;
  // Every quoted field closed and followed by nothing but blanks before its
  // separator; a record that is not has its fields as far as they could be
  // read.
  bool well_formed = true;
};

// Takes a CSV text apart into its records, as RFC 4180 has them and people
// write them: fields apart by commas, records by LF, CR LF or CR, a field in
// double quotes holding commas, line ends and doubled quotes ("" for "),
// blanks (spaces, TABs) around a field passed over. Blank lines are no
// records. With `comments`, a line whose first character but blanks is "#"
// where a record would begin is a comment.
class TCsvReader {
 public:
  explicit TCsvReader(std::string_view text, bool comments = false)
      : text_(text), comments_(comments) {}

  // The next record; nothing at the end of the text.
  std::optional<TCsvRecord> Next();

 private:
  // Reads one field from `at_` up to its separator, which is left unread.
  std::string Field(TCsvRecord& record);
  // Passes over a line end at `at_`, counting it; false where there is none.
  bool LineEnd();
  // Passes over blanks at `at_`.
  void Blanks();

  std::string_view text_;
  bool comments_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

}  // namespace sortilex
