// The built sortlx's JSON records for a report of every format, long enough
// (more than 2,000 records) that a record naming freed memory shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {
namespace {

constexpr int kRecords = 2'100;
// Every this many samples named by their hashes has its file.
constexpr int kKeptEvery = 500;

// What the JSON record of one sample must say.
struct TExpected {
  int line;
  std::string virus;
  std::string report_file;  // empty for a report file
};

class SortlxJsonTest : public SortlxTest {
 protected:
  // A SHA-256's shape, the same for the same i.
  static std::string HashOf(int i) {
    char hash[65];
    std::snprintf(hash, sizeof hash, "%064x", i + 0xabc000);
    return hash;
  }
  // A file named by sample i's hash below samples/, for some of them.
  void KeepSomeSamples() {
    for (int i = 0; i < kRecords; i += kKeptEvery) {
      WriteHostFile(temp_ / "samples" / HashOf(i), "sample " + std::to_string(i));
    }
  }

  // Runs sortlx --json --dry-run with `args` and checks that every record
  // gives the line, source, virus and report file of `expected` (by source).
  void ExpectRecords(std::vector<std::string> args,
                     const std::map<std::string, TExpected>& expected) {
    args.insert(args.begin(), {"--json", "--dry-run", "--quiet"});
    const TOutcome run = Sortlx(args);
    // Most records name no file.
    EXPECT_EQ(run.exit_code, 1) << run.err.substr(0, 500);
    std::istringstream lines(run.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      const nlohmann::json record = nlohmann::json::parse(line);
      const auto found = expected.find(record["source"]);
      ASSERT_NE(found, expected.end()) << line;
      ASSERT_TRUE(record["line"].is_number()) << line;
      EXPECT_EQ(record["line"], found->second.line) << line;
      EXPECT_EQ(record["virus"], found->second.virus) << line;
      EXPECT_EQ(record.value("report_file", ""), found->second.report_file) << line;
    }
    EXPECT_EQ(count, expected.size());
  }
};

TEST_F(SortlxJsonTest, EveryFormatsRecordsGiveTheirLineAndWhatTheReportWrote) {
  struct TCase {
    const char* name;
    std::vector<std::string> options;
    std::string header;
    // Record i's line, with its source and virus, after the header's lines.
    std::function<std::string(int i, const std::string& source, const std::string& virus)> line;
    // What the report writes as record i's source.
    std::function<std::string(int i)> source;
  };
  const auto host_path = [&](int i) { return Host("coll/f" + std::to_string(i) + ".com"); };
  const auto windows_path = [&](int i) { return OnDriveZ("coll/f" + std::to_string(i) + ".com"); };
  const TCase cases[] = {
      {"F-Prot",
       {},
       "Virus scanning report  -  1. May 2024\r\n",
       [](int, const std::string& s, const std::string& v) {
         return s + "  Infection: " + v + "\r\n";
       },
       windows_path},
      {"AVP32",
       {},
       "   AVP32 Scan\r\n",
       [](int, const std::string& s, const std::string& v) {
         return s + "\tinfected: " + v + "\r\n";
       },
       windows_path},
      {"ClamAV",
       {},
       "",
       [](int, const std::string& s, const std::string& v) { return s + ": " + v + " FOUND\n"; },
       host_path},
      {"labels-json",
       {"--format", "labels-json", "--engine", "A", "--samples", "samples"},
       "",
       [](int, const std::string& s, const std::string& v) {
         return R"({"sha256": ")" + s + R"(", "av_labels": [["A", ")" + v + R"("]]})" + "\n";
       },
       HashOf},
      {"family",
       {"--format", "family", "--samples", "samples"},
       "",
       [](int, const std::string& s, const std::string& v) { return s + "\t" + v + "\n"; },
       HashOf},
      {"tsv",
       {"--format", "tsv"},
       "",
       [](int, const std::string& s, const std::string& v) { return s + "\t" + v + "\n"; },
       host_path},
  };
  KeepSomeSamples();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string report = c.header;
    std::map<std::string, TExpected> expected;
    const int first_line = c.header.empty() ? 1 : 2;
    for (int i = 0; i < kRecords; ++i) {
      const std::string virus = "Virus." + std::to_string(i);
      report += c.line(i, c.source(i), virus);
      expected[c.source(i)] = {first_line + i, virus, ""};
    }
    WriteHostFile(temp_ / "report.txt", report);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"report.txt", "dest"});
    ExpectRecords(args, expected);
  }
}

TEST_F(SortlxJsonTest, AReportFoldersRecordsNameTheirFile) {
  KeepSomeSamples();
  std::map<std::string, TExpected> expected;
  for (int i = 0; i < kRecords; ++i) {
    const std::string file = "reports/" + std::to_string(10'000 + i) + ".json";
    const std::string virus = "Virus." + std::to_string(i);
    WriteHostFile(temp_ / file, "{\n  \"sha256\": \"" + HashOf(i) +
                                    "\",\n  \"av_labels\": [\n    [\"A\", \"" + virus +
                                    "\"]\n  ]\n}\n");
    expected[HashOf(i)] = {1, virus, OnDriveZ(file)};
  }
  ExpectRecords(
      {"--format", "labels-json", "--engine", "A", "--samples", "samples", "reports", "dest"},
      expected);
}

}  // namespace
}  // namespace sortilex::testing
