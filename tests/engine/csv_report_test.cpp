// Labelled samples in CSV: the records and fields of a CSV text, and how a
// report's header row names the columns of the samples' hashes and labels.
#include <gtest/gtest.h>

#include "engine/reports/csv_fields.h"
#include "engine/reports/csv_reader.h"
#include "tests/engine/run_fixture.h"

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

const std::string kSha256 = "8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8";
const std::string kSha1 = "be76331b95dfc399cd776d2fc68021e0db03cc4f";
const std::string kMd5 = "2c1743a391305fbf367df8e4f069f9f9";
const std::string kOtherSha256 = "f44e64e75f3948e9f73f8dfa94721c4ce8cbb4f265c4790c702b2d41cfbf2753";

// What a CSV report gave: "LINE HASH NAME" per sample, its notes and why it
// was refused.
struct TCsvRead {
  std::vector<std::string> samples = {};
  std::vector<std::string> notes = {};
  std::optional<std::string> refusal = std::nullopt;
};

TCsvRead ReadCsv(const std::string& text, const TReportOptions& options = {}) {
  TReportLines lines;
  lines.Assign(text, FormatOf(TScannerKind::skCsv).line_ends);
  TInfectionTable table;
  TRecordingProgress progress;
  const TReportRead read = ReadRecordsOf(lines, TScannerKind::skCsv, table, progress, options);
  TCsvRead csv{.refusal = read.refusal};
  // No sample has a file: each is a missing record named by its hash.
  for (std::size_t i = 1; i <= table.Count(); ++i) {
    csv.samples.push_back(std::to_string(table.Written(i).line) + " " + std::string(table.Path(i)) +
                          " " + table.Name(i));
  }
  for (const TReportNote& note : read.notes) csv.notes.push_back(note.text);
  return csv;
}

TEST(CsvReport, TheHeaderNamesTheColumnsOfHashesAndLabels) {
  struct TCase {
    std::string text;
    std::vector<std::string> samples;
    std::string chosen;  // the note of the columns chosen
    TReportOptions options = {};
  };
  const TCase cases[] = {
      // The exchange's export: its header the last comment, fields apart by ", ".
      {"####\n# Sample exchange\n#\n"
       "# "
       "\"first_seen_utc\",\"sha256_hash\",\"md5_hash\",\"sha1_hash\",\"file_name\",\"signature\"\n"
       "\"2024-01-02 03:04:05\", \"" +
           kSha256 + "\", \"" + kMd5 + "\", \"" + kSha1 +
           "\", \"a, \"\"b\"\".exe\", \"AgentTesla\"\n"
           "\"2024-01-02 03:04:06\", \"" +
           kOtherSha256 + "\", \"" + kMd5 + "\", \"" + kSha1 + "\", \"c.exe\", \"n/a\"\n",
       {"5 " + kSha256 + " AgentTesla", "6 " + kOtherSha256 + " SINGLETON"},
       "Samples named by column \"sha256_hash\", sorted by column \"signature\"."},
      // The research set's: a blank after the hash, CR LF.
      {"File hash,Reported family,Source\r\n" + kSha256 + " ,icedid,Palo Alto Networks\r\n",
       {"2 " + kSha256 + " icedid"},
       "Samples named by column \"File hash\", sorted by column \"Reported family\"."},
      // SHA-256 before MD5 whatever their order; names in any letter case.
      {"MD5,SHA256,Family\n" + kMd5 + "," + kOtherSha256 + ",zbot\n",
       {"2 " + kOtherSha256 + " zbot"},
       "Samples named by column \"SHA256\", sorted by column \"Family\"."},
      // One column of hashes of every kind; "signature" before "label".
      {"hash,label,signature\n" + kMd5 + ",x,A\n" + kSha1 + ",x,B\n" + kSha256 + ",x,\n",
       {"2 " + kMd5 + " A", "3 " + kSha1 + " B", "4 " + kSha256 + " SINGLETON"},
       "Samples named by column \"hash\", sorted by column \"signature\"."},
      // A header that names no column of hashes: the row below it tells.
      {"first_seen,name,id,family\n2024," + kMd5 + "," + kSha256 + ",zbot\n",
       {"2 " + kSha256 + " zbot"},
       "Samples named by column \"id\", sorted by column \"family\"."},
      // The column --label-column names, in any letter case.
      {"sha1,signature,ClamAV\n" + kSha1 + ",AgentTesla,Win.Trojan.Agent-1\n",
       {"2 " + kSha1 + " Win.Trojan.Agent-1"},
       "Samples named by column \"sha1\", sorted by column \"ClamAV\".",
       {.label_column = "clamav"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TCsvRead read = ReadCsv(c.text, c.options);
    EXPECT_EQ(read.refusal, std::nullopt);
    EXPECT_EQ(read.samples, c.samples);
    EXPECT_EQ(read.notes, std::vector<std::string>{c.chosen});
  }
}

TEST(CsvReport, ARowOfNoFormIsNotedByItsFirstLine) {
  const TCsvRead read = ReadCsv("sha256,family\n" +                  // 1
                                kSha256 + ",\"two\nlines\"\n" +      // 2-3
                                "not a hash,zbot\n" +                // 4
                                kSha256 + "\n" +                     // 5: no label
                                "# a comment\n" +                    // 6
                                "\"" + kSha256 + "\"x,zbot\n" +      // 7
                                kOtherSha256 + ",N/A\n" +            // 8
                                kSha256 + ",\"open\nto the end\n");  // 9-
  EXPECT_EQ(read.refusal, std::nullopt);
  EXPECT_EQ(read.samples, (std::vector<std::string>{"2 " + kSha256 + " two\nlines",
                                                    "8 " + kOtherSha256 + " SINGLETON"}));
  EXPECT_EQ(read.notes, (std::vector<std::string>{
                            "Samples named by column \"sha256\", sorted by column \"family\".",
                            "Line 4 of the report is malformed.",
                            "Line 5 of the report is malformed.",
                            "Line 7 of the report is malformed.",
                            "Line 9 of the report is malformed.",
                        }));
  // A sample of no family left alone, as a family labeller's is.
  const TCsvRead skipping = ReadCsv("md5,label\n" + kMd5 + ",\n", {.skip_singletons = true});
  EXPECT_TRUE(skipping.samples.empty());
  EXPECT_EQ(skipping.notes.back(), "Sample " + kMd5 + " has no family.");
}

TEST(CsvReport, AHeaderWithoutTheColumnsItNeedsIsRefused) {
  struct TCase {
    std::string text;
    std::string refusal;
    TReportOptions options = {};
  };
  const TCase cases[] = {
      {"#\n\nsha256,size\n" + kSha256 + ",12\n",
       "Line 3 of the report names no column of labels (signature, family, Reported family, "
       "label): --label-column NAME names it."},
      {"sha256,family\n",
       "Line 1 of the report names no column \"tag\" as --label-column asks.",
       {.label_column = "tag"}},
      {"id,family\nx,zbot\n",
       "Line 1 of the report names no column of hashes (sha256_hash, sha256, sha1_hash, sha1, "
       "md5_hash, md5, File hash, hash), and the row below it holds no hash."},
      // Without a row below, a column of hashes can only be named.
      {"first_seen_utc,signature\n",
       "Line 1 of the report names no column of hashes (sha256_hash, sha256, sha1_hash, sha1, "
       "md5_hash, md5, File hash, hash), and the row below it holds no hash."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TCsvRead read = ReadCsv(c.text, c.options);
    EXPECT_EQ(read.refusal, c.refusal);
    EXPECT_TRUE(read.samples.empty());
  }
}

TEST(CsvReport, CommentsAloneAreNoReport) {
  TReportLines lines;
  lines.Assign("# nothing but\n# comments\n", TLineEnds::None);
  TInfectionTable table;
  TRecordingProgress progress;
  const TReportRead read = ReadRecordsOf(lines, TScannerKind::skCsv, table, progress);
  EXPECT_EQ(read.well_formed, 0u);
  EXPECT_EQ(read.refusal, std::nullopt);
}

TEST(CsvReport, AHeaderIsToldByAColumnOfHashes) {
  const std::pair<std::string, bool> cases[] = {
      {"sha256_hash,signature", true},
      {"# \"first_seen_utc\",\"sha256_hash\",\"md5_hash\"", true},
      {"  #File hash,Reported family,Source", true},
      {"MD5 , family", true},
      {"hash", false},  // one field
      {"family,label", false},
      {kSha256 + ",hash", true},
      {kSha256 + " ,icedid,Palo Alto Networks", false},
      {kSha256 + "\tzbot", false},
      {"", false},
  };
  for (const auto& [line, header] : cases) EXPECT_EQ(LooksLikeCsvHeader(line), header) << line;
}

}  // namespace
}  // namespace sortilex::testing
