// Labelled samples in CSV: the records and fields of a CSV text.
#include <gtest/gtest.h>

#include "engine/reports/csv_fields.h"

namespace sortilex::testing {
namespace {

// A record as the test writes it: its line, its fields, and "!" for one not
// well formed or "#" for a comment.
struct TExpectedRecord {
  std::size_t line;
  std::vector<std::string> fields;
  std::string mark = "";

  bool operator==(const TExpectedRecord&) const = default;
};

std::vector<TExpectedRecord> RecordsOf(std::string_view text, bool comments) {
  std::vector<TExpectedRecord> records;
  TCsvReader reader(text, comments);
  while (std::optional<TCsvRecord> record = reader.Next()) {
    records.push_back(
        {record->line, record->fields, record->comment ? "#" : (record->well_formed ? "" : "!")});
  }
  return records;
}

void PrintTo(const TExpectedRecord& record, std::ostream* out) {
  *out << record.line << record.mark << ::testing::PrintToString(record.fields);
}

TEST(CsvFields, RecordsAsPeopleWriteThem) {
  struct TCase {
    std::string text;
    std::vector<TExpectedRecord> records;
    bool comments = false;
  };
  const TCase cases[] = {
      {"a,b,c\n1,2,3\n", {{1, {"a", "b", "c"}}, {2, {"1", "2", "3"}}}},
      // No line end after the last record; CR LF and a lone CR end records too.
      {"a,b\r\nc,d\re,f", {{1, {"a", "b"}}, {2, {"c", "d"}}, {3, {"e", "f"}}}},
      // Quotes: around a field, doubled within it, holding commas and line ends.
      {R"("a","say ""hi""","x,y")", {{1, {"a", R"(say "hi")", "x,y"}}}},
      {"\"two\r\nlines\",b\nnext,row\n", {{1, {"two\r\nlines", "b"}}, {3, {"next", "row"}}}},
      // Blanks around fields, inside the quotes kept; a blank before a comma.
      {R"( "a" ,  b  ,"  c  ", d e )", {{1, {"a", "b", "  c  ", "d e"}}}},
      {"ABC ,icedid,Palo Alto Networks", {{1, {"ABC", "icedid", "Palo Alto Networks"}}}},
      // Empty fields, a quoted empty one, a record of one empty field.
      {",,\"\",\n\"\"\n", {{1, {"", "", "", ""}}, {2, {""}}}},
      // Blank lines are no records, but count.
      {"\n  \n\ta,b\n\r\n\nc\n", {{3, {"a", "b"}}, {6, {"c"}}}},
      // A quote within an unquoted field is a character like any other.
      {"5\" disk,b", {{1, {"5\" disk", "b"}}}},
      // Text after a closing quote, or a quote never closed: not well formed.
      {"\"a\"x,b\nc,d", {{1, {"ax", "b"}, "!"}, {2, {"c", "d"}}}},
      {"a,\"open\nb,c\n", {{1, {"a", "open\nb,c\n"}, "!"}}},
      // Comments, when asked for, begin where a record would.
      {"# one, two\n a,\"#b\n#c\"\n  #x\n",
       {{1, {" one, two"}, "#"}, {2, {"a", "#b\n#c"}}, {4, {"x"}, "#"}},
       true},
      {"#a,b\n", {{1, {"#a", "b"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RecordsOf(c.text, c.comments), c.records);
  }
}

}  // namespace
}  // namespace sortilex::testing
