// The built sortlx on labels as scanning services and a family labeller
// publish them: every shape of their documents and lines, byte order marks
// and UTF-16, each sample's record as --json tells it.
#include <gtest/gtest.h>

#include <map>

#include "tests/cli/listed_samples.h"

namespace sortilex::testing {
namespace {

// What --json told of each record: its virus and placement by its source.
std::map<std::string, std::pair<std::string, std::string>> Placed(const std::string& out) {
  std::map<std::string, std::pair<std::string, std::string>> placed;
  // A later record of the same source replaces an earlier one, so comparing these maps shows what
  // became of each source, but not the order of the records or how often one came.
  for (const nlohmann::json& record : JsonRecords(out)) {
    placed[record["source"]] = {record["virus"], record["placement"]};
  }
  return placed;
}

using TPlaced = std::map<std::string, std::pair<std::string, std::string>>;

TEST_F(SortlxListedTest, EveryPublishedShapeOfLabelsIsRead) {
  // Each under a hash every report of it gives.
  Keep(kAlpha, kAlpha.md5);
  Keep(kBeta, kBeta.sha256);
  // kDelta is not kept: the reports below that mention it say only that they don't know it.
  Keep(kGamma, kGamma.sha1);
  struct TCase {
    std::string fixture;
    std::string format;
    TPlaced placed;
    std::vector<std::string> notes;
  };
  // The source is the hash the report gives, not the file's name. kAlpha lies on disk under its
  // MD5, yet the JSON reports list it by its SHA-256, so the lookup has to try the other hashes of
  // a record too.
  const TCase cases[] = {
      // The file feed's objects, without the "data" around each.
      {"labels-json-v3-feed.jsonl",
       "labels-json",
       {{kAlpha.sha256, {"Trojan.Win32.Alpha", "copied"}}, {kBeta.sha256, {"HEUR:Beta", "copied"}}},
       {}},
      // The API v2 answer for several hashes: a pretty-printed array, one
      // hash not found.
      {"labels-json-v2-batch.json",
       "labels-json",
       {{kGamma.sha256, {"Worm.Gamma", "copied"}}},
       {"Sample " + kDelta.md5 + " is not known to the report."}},
      // The API v3 answer for a hash it has no file of.
      {"labels-json-v3-not-found.json",
       "labels-json",
       {},
       {"Sample " + kDelta.sha256 + " is not known to the report."}},
      {"labels-json-utf16.jsonl",
       "labels-json",
       {{kAlpha.sha256, {"Trojan.Win32.Alpha", "copied"}}},
       {}},
      // A byte order mark before the first sample.
      {"family-bom.txt",
       "family",
       {{kAlpha.md5, {"zeroaccess", "copied"}}, {kBeta.sha256, {"SINGLETON", "copied"}}},
       {}},
      // The labeller's line of a sample without labels, its further columns,
      // and a family only an UNK: tag names.
      {"family-labeller.txt",
       "family",
       {{kBeta.sha256, {"SINGLETON", "copied"}},
        {kAlpha.md5, {"zbot", "copied"}},
        {kGamma.sha1, {"loader", "copied"}}},
       {}},
  };
  int run_number = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each fixture replaces the last under the same plain name, so the name gives no hint of the
    // format.
    Fixture(c.fixture, "report");
    // A folder of its own for each run, out1 onwards, keeps files of an earlier case from changing
    // a placement.
    const std::string out = "out" + std::to_string(++run_number);
    std::vector<std::string> args = {"--format", c.format, "--samples", "samples",
                                     "--json",   "--flat", "report",    out};
    // JSON reports carry the labels of several engines and need one chosen; a family line already
    // holds its one answer.
    if (c.format == "labels-json") args.insert(args.begin(), {"--engine", "Kaspersky"});
    const TOutcome run = Sortlx(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The whole map is compared, so a record too many fails as well. For the hash not found it is
    // empty, and the exit code is still 0.
    EXPECT_EQ(Placed(run.out), c.placed) << run.out;
    const auto lines = LinesFromAnalysis(run.err);
    for (const std::string& note : c.notes) EXPECT_TRUE(Has(lines, note)) << run.err;
    EXPECT_EQ(run.err.find("malformed"), std::string::npos) << run.err;
  }
}

TEST_F(SortlxListedTest, AFolderOfReportsHoldsDocumentsAndJsonLines) {
  // kDelta gets its label from broken.jsonl alone, while batch.json reports its MD5 as not found.
  // One report's ignorance must not cancel another's label.
  for (const TSample* sample : {&kAlpha, &kBeta, &kGamma, &kDelta}) Keep(*sample, sample->sha256);
  Fixture("labels-json-v3-feed.jsonl", "reports/feed.jsonl");
  Fixture("labels-json-v2-batch.json", "reports/batch.json");
  WriteHostFile(temp_ / "reports/broken.jsonl", R"({"sha256": ")" + kDelta.sha256 +
                                                    R"(", "av_labels": [["Kaspersky", "D"]]})"
                                                    "\n{\"sha256\": \n");

  const TOutcome run = Sortlx({"--format", "labels-json", "--engine", "Kaspersky", "--samples",
                               "samples", "--json", "--flat", "reports", "out"});

  // A malformed line and an unknown hash are notes in the protocol, not failures, as long as every
  // labelled sample is placed.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const TPlaced placed = {{kAlpha.sha256, {"Trojan.Win32.Alpha", "copied"}},
                          {kBeta.sha256, {"HEUR:Beta", "copied"}},
                          {kGamma.sha256, {"Worm.Gamma", "copied"}},
                          {kDelta.sha256, {"D", "copied"}}};
  EXPECT_EQ(Placed(run.out), placed) << run.out;
  const auto lines = LinesFromAnalysis(run.err);
  EXPECT_TRUE(
      Has(lines, "Line 2 of file \"" + OnDriveZ("reports/broken.jsonl") + "\" is malformed."))
      << run.err;
  EXPECT_TRUE(Has(lines, "Sample " + kDelta.md5 + " is not known to the report.")) << run.err;
}

TEST_F(SortlxListedTest, TheServicesListAnswerIsReadFromAFileStandardInputAndAFolder) {
  // kGamma is on disk, so its absence from the placed records comes from Kaspersky's verdict and
  // not from a missing file.
  for (const TSample* sample : {&kAlpha, &kBeta, &kGamma}) Keep(*sample, sample->sha256);
  Fixture("labels-json-v3-list.json", "list.json");
  Fixture("labels-json-v3-list.json", "reports/list.json");
  struct TCase {
    std::string report;  // "-": list.json on standard input
    std::string malformed;
  };
  // A single report is called "the report", whether it is a file or standard input. In a folder
  // the message has to name the file.
  const TCase cases[] = {
      {"list.json", "Line 1 of the report is malformed."},
      {"-", "Line 1 of the report is malformed."},
      {"reports", "Line 1 of file \"" + OnDriveZ("reports/list.json") + "\" is malformed."},
  };
  // The URL in the list, though Kaspersky and Sophos found it malicious, is
  // no sample: neither its hash nor Sophos is named.
  const TPlaced placed = {{kAlpha.sha256, {"Trojan.Win32.Alpha", "copied"}},
                          {kBeta.sha256, {"HEUR:Beta", "copied"}}};
  // The counts are of samples, not of entries in the list: Kaspersky's 2 are kAlpha and kBeta, and
  // the URL adds nothing. Equal counts stand in order of name.
  const std::string listed =
      "; the report names these, with the samples each detected:\n"
      "  ESET-NOD32 2\n  Kaspersky 2\n  Microsoft 1\n";
  int run_number = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.report);
    // Set anew in each round because the fixture keeps it. With /dev/null a run that read standard
    // input by mistake would find nothing there.
    input_ = c.report == "-" ? temp_ / "list.json" : std::filesystem::path("/dev/null");
    const std::string out = "out" + std::to_string(++run_number);

    // Without --engine the run ends in the list of engines, before any sorting, so the next run
    // can use the same destination.
    const TOutcome listing = Sortlx({"--format", "labels-json", c.report, out});
    EXPECT_EQ(listing.exit_code, 64) << listing.err;
    EXPECT_TRUE(listing.err.ends_with(listed)) << listing.err;

    const TOutcome run = Sortlx({"--format", "labels-json", "--engine", "kaspersky", "--samples",
                                 "samples", "--json", "--flat", c.report, out});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Placed(run.out), placed) << run.out;
    const auto lines = LinesFromAnalysis(run.err);
    EXPECT_TRUE(Has(lines, "Sample " + kGamma.sha256 + " not detected by Kaspersky.")) << run.err;
    EXPECT_TRUE(Has(lines, c.malformed)) << run.err;
    // With --flat the virus's folder lies directly under the destination, without a folder for its
    // initial above it.
    EXPECT_EQ(ReadHostFile(temp_ / out / "Trojan.Win32.Alpha" / kAlpha.sha256), "alpha");
  }
}

TEST_F(SortlxListedTest, AListAnswerOfNoSampleIsOfNoForm) {
  // The folder exists but is empty, so the second run stops because of the report and not for want
  // of a samples folder.
  std::filesystem::create_directories(temp_ / "samples");
  // The document is valid JSON with a data array like a list of files, but its one entry is an
  // analysis. The 32 hex digits in its id are as long as an MD5 and still must not count as a
  // sample.
  WriteHostFile(temp_ / "list.json",
                R"({"data": [{"id": "u-2c1743a391305fbf367df8e4f069f9f9-1700000000",)"
                R"( "type": "analysis", "attributes": {"status": "queued"}}],)"
                R"( "meta": {"count": 1}, "links": {"self": "https://scanner.example/api/v3/)"
                R"(analyses"}})");

  const TOutcome listing = Sortlx({"--format", "labels-json", "list.json", "out"});
  EXPECT_EQ(listing.exit_code, 64) << listing.err;
  EXPECT_TRUE(listing.err.ends_with("(" + OnDriveZ("list.json") + " names no engine)\n"))
      << listing.err;

  // The same file ends differently once an engine is named: the run gets as far as recognising the
  // format and aborts with 2, where the listing was a usage error, 64.
  const TOutcome run = Sortlx({"--format", "labels-json", "--engine", "Kaspersky", "--samples",
                               "samples", "list.json", "out"});
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_TRUE(
      run.err.starts_with("sortlx: Logfile doesn`t match any of supported antiviruses.\nsortlx: "
                          "list.json: not a labels-json report: expected JSON documents"))
      << run.err;
}

TEST_F(SortlxListedTest, TagsWithoutCategoriesAbortRatherThanGuess) {
  // The sample is there to be copied, so only the refusal to choose a family keeps it from being
  // placed.
  Keep(kAlpha, kAlpha.md5);
  Fixture("family-uncategorised.txt", "families.txt");

  const TOutcome run =
      Sortlx({"--format", "family", "--samples", "samples", "families.txt", "out"});

  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_TRUE(
      run.err.starts_with("sortlx: Line 1 of the report gives tags without their categories "
                          "(FAM:, UNK:), so no family can be chosen.\n"))
      << run.err;
  // Without --flat folders are grouped by initial, so a guessed family with this initial would
  // have left out/S behind.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out/S"));
  EXPECT_EQ(ReadHostFile(temp_ / "samples" / kAlpha.md5), "alpha");
}

TEST_F(SortlxListedTest, EnginesAreNamedInAnyCaseAndOnlyAsTheReportNamesThem) {
  Keep(kGamma, kGamma.sha256);
  Fixture("labels-json-v2-batch.json", "batch.json");
  struct TCase {
    std::vector<std::string> args;
    int exit_code;
    // For exit code 64 this is the start of all of standard error; for 0 it is one line of the
    // protocol with its newline, or empty when no line is asked for.
    std::string err_start;
  };
  // An engine that examined the sample and found nothing is listed with 0, so it counts as named
  // by the report and --engine accepts it.
  const std::string listed = ", with the samples each detected:\n  Kaspersky 1\n  ESET-NOD32 0\n";
  // Kasperksy has two letters swapped on purpose: case is forgiven, spelling is not.
  const TCase cases[] = {
      {{"--engine", "kaspersky", "--samples", "samples"}, 0, ""},
      // The protocol spells the engine as the report does.
      {{"--engine", "eset-nod32", "--samples", "samples"},
       0,
       "Sample " + kGamma.sha256 + " not detected by ESET-NOD32.\n"},
      {{"--engine", "Kasperksy", "--samples", "samples"},
       64,
       "sortlx: --engine Kasperksy: the report names no such engine; the report names these" +
           listed},
      // Listing the engines needs no samples.
      {{}, 64, "sortlx: --format labels-json needs --engine NAME"},
  };
  int run_number = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const std::string out = "out" + std::to_string(++run_number);
    std::vector<std::string> args = {"--format", "labels-json", "--json", "--flat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"batch.json", out});
    const TOutcome run = Sortlx(args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.exit_code == 64) {
      EXPECT_TRUE(run.err.starts_with(c.err_start)) << run.err;
      EXPECT_TRUE(run.err.ends_with(listed)) << run.err;
      EXPECT_FALSE(std::filesystem::exists(temp_ / out));
    } else {
      // The newline is cut off because the lines are compared without one. For an empty err_start,
      // size() - 1 wraps round to the largest value, which substr clamps to an empty string, and
      // the last operand then accepts the case.
      EXPECT_TRUE(Has(LinesFromAnalysis(run.err), c.err_start.substr(0, c.err_start.size() - 1)) ||
                  c.err_start.empty())
          << run.err;
    }
  }
  // out1 belongs to the first case, the one that spelt the engine in lower case.
  EXPECT_EQ(ReadHostFile(temp_ / "out1/Worm.Gamma" / kGamma.sha256), "gamma");
}

TEST_F(SortlxListedTest, SamplesAreFoundHoweverTheyAreNamed) {
  // The hash is only a part of this name, after a prefix, and has to be found there.
  Keep(kAlpha, "VirusShare_" + kAlpha.md5);
  // Two files of the same contents: the first by path serves.
  Keep(kBeta, "a/" + kBeta.md5);
  Keep(kBeta, "b/" + kBeta.md5 + ".bin");
  // Two of different contents: neither is guessed.
  Keep(kGamma, "a/" + kGamma.md5);
  // The name claims kGamma's MD5 but the contents differ. Going by names alone, nothing tells
  // which of the two files is the right one.
  WriteHostFile(temp_ / "samples/b" / kGamma.md5, "not gamma");
  // Downloaded under its SHA-256, while the labeller names it by its MD5.
  Keep(kDelta, "downloads/" + kDelta.sha256);
  WriteHostFile(temp_ / "families.txt", kAlpha.md5 + "\tzbot\n" + kBeta.md5 + "\tupatre\n" +
                                            kGamma.md5 + "\tsality\n" + kDelta.md5 + "\tvirut\n");

  const TOutcome by_name = Sortlx(
      {"--format", "family", "--samples", "samples", "--json", "--flat", "families.txt", "out"});

  EXPECT_EQ(by_name.exit_code, 1) << by_name.err;
  // kGamma and kDelta are both missing, for different reasons: the first has two candidates, the
  // second none under its MD5. Only the messages checked below tell them apart.
  const TPlaced placed = {{kAlpha.md5, {"zbot", "copied"}},
                          {kBeta.md5, {"upatre", "copied"}},
                          {kGamma.md5, {"sality", "missing"}},
                          {kDelta.md5, {"virut", "missing"}}};
  EXPECT_EQ(Placed(by_name.out), placed) << by_name.out;
  const auto lines = LinesFromAnalysis(by_name.err);
  EXPECT_TRUE(Has(lines, "Sample " + kGamma.md5 + " answers to files of different contents: \"" +
                             OnDriveZ("samples/a/" + kGamma.md5) + "\", \"" +
                             OnDriveZ("samples/b/" + kGamma.md5) + "\"."))
      << by_name.err;
  EXPECT_TRUE(Has(lines, "File \"" + kDelta.md5 + "\" doesn`t exists on disk.")) << by_name.err;
  // The clash has been reported already, so the sample must not also be called absent from the
  // disk.
  EXPECT_EQ(by_name.err.find("File \"" + kGamma.md5 + "\" doesn`t"), std::string::npos);
  // The name without .bin shows that the file under a/ was the one taken.
  EXPECT_EQ(Sorted("upatre/" + kBeta.md5), "beta");
  EXPECT_EQ(Sorted("zbot/VirusShare_" + kAlpha.md5), "alpha");

  // --hash-samples goes by the files' contents, so kDelta's MD5 now leads to the file named by its
  // SHA-256.
  const TOutcome by_contents = Sortlx({"--format", "family", "--samples", "samples", "--json",
                                       "--flat", "--hash-samples", "families.txt", "out2"});
  EXPECT_EQ(by_contents.exit_code, 1) << by_contents.err;
  // If the record were absent, operator[] would add an empty pair and the comparison would fail.
  // The parentheses around the expected pair keep its commas from splitting the macro's arguments.
  EXPECT_EQ(Placed(by_contents.out)[kDelta.md5],
            (std::pair<std::string, std::string>{"virut", "copied"}));
  // The copy keeps the name of the file on disk, not the hash the report used.
  EXPECT_EQ(ReadHostFile(temp_ / "out2/virut" / kDelta.sha256), "delta");
}

}  // namespace
}  // namespace sortilex::testing
