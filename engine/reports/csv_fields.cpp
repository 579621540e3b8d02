/*
 * Walks through a CSV text once from front to back, with `at_` as the place reached and `line_` as
 * the line it is on. Next reads fields until one ends at something other than a comma; Field
 * leaves that separator unread so that Next can tell the two apart. Records own their text, but
 * the reader only views its input, which must outlive it.
 */
#include "engine/reports/csv_fields.h"

#include <algorithm>

namespace sortilex {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnds = "\r\n";

}  // namespace

std::optional<TCsvRecord> TCsvReader::Next() {
  do {
    Blanks();
  } while (LineEnd());
  if (at_ >= text_.size()) return std::nullopt;
  // Taken before the fields are read, since a quoted field may move `line_` on.
  TCsvRecord record{.line = line_};
  if (comments_ && text_[at_] == '#') {
    const std::size_t end = std::min(text_.find_first_of(kLineEnds, at_), text_.size());
    record.fields.emplace_back(text_.substr(at_ + 1, end - at_ - 1));
    record.comment = true;
    at_ = end;
    LineEnd();
    return record;
  }
  for (;;) {
    record.fields.push_back(Field(record));
    if (at_ < text_.size() && text_[at_] == ',') {
      // A field follows every comma, so "a,b," has three, the last one empty.
      ++at_;
      continue;
    }
    LineEnd();
    return record;
  }
}

std::string TCsvReader::Field(TCsvRecord& record) {
  Blanks();
  std::string field;
  if (at_ < text_.size() && text_[at_] == '"') {
    ++at_;
    for (;;) {
      const std::size_t stop = text_.find_first_of("\"\r\n", at_);
      if (stop == std::string_view::npos) {
        // Not closed by the end of the text.
        field.append(text_.substr(at_));
        at_ = text_.size();
        record.well_formed = false;
        return field;
      }
      field.append(text_.substr(at_, stop - at_));
      at_ = stop;
      if (text_[at_] != '"') {
        // A line end within the quotes belongs to the field as written.
        LineEnd();
        field.append(text_.substr(stop, at_ - stop));
      } else if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        field += '"';
        at_ += 2;
      } else {
        ++at_;
        break;
      }
    }
    Blanks();
    if (at_ == text_.size() || text_.find_first_of(",\r\n", at_) == at_) return field;
    // Text after the closing quote: kept with the field, up to the separator.
    record.well_formed = false;
  }
  // Reached by unquoted fields and by text after a closing quote, where "ab" cd becomes abcd.
  const std::size_t end = std::min(text_.find_first_of(",\r\n", at_), text_.size());
  field.append(text_.substr(at_, end - at_));
  at_ = end;
  const std::size_t last = field.find_last_not_of(kBlanks);
  // A field of blanks alone becomes empty. Blanks within well-formed quotes are kept, as such a
  // field has returned above.
  field.erase(last == std::string::npos ? 0 : last + 1);
  return field;
}

bool TCsvReader::LineEnd() {
  if (at_ >= text_.size() || kLineEnds.find(text_[at_]) == std::string_view::npos) return false;
  // CR LF is one line end.
  at_ += text_.compare(at_, 2, "\r\n") == 0 ? 2 : 1;
  ++line_;
  return true;
}

// Held at the text's size when only blanks remain, as substr throws for a start beyond it.
void TCsvReader::Blanks() { at_ = std::min(text_.find_first_not_of(kBlanks, at_), text_.size()); }

}  // namespace sortilex
