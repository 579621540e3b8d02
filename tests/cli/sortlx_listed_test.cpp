// The built sortlx on reports of one sample per line: multi-engine labels in
// JSON, a family labeller's output, tab-separated lists and CSV tables, with
// samples named by their hashes; and ClamAV logs sorted by family.
#include <gtest/gtest.h>

#include <map>

#include "tests/cli/listed_samples.h"

namespace sortilex::testing {
namespace {

// Each test lays out samples and a report in the temporary directory, runs the binary on them and
// checks the exit code, both output streams and the tree below the destination. The exit code is 0
// when no record failed, even if lines were malformed, 1 when a record was not placed, 2 when the
// report itself is refused and 64 when the options are. The protocol goes to standard output, but
// with --json the records take that place and the protocol moves to standard error. Where a test
// runs the binary twice, the second run sees what the first did to the samples.
TEST_F(SortlxListedTest, LabelsJsonLinesSortByTheChosenEnginesLabels) {
  // The report gives the hash in lower case, while the file lies two folders down, in upper case
  // and with an extension. The search has to go into subfolders, ignore case and look past the
  // extension. Beta and gamma are named by an MD5 and a SHA-1 instead.
  Keep(kAlpha, "deep/er/" + Upper(kAlpha.sha256) + ".exe");
  Keep(kBeta, kBeta.md5);
  Keep(kGamma, kGamma.sha1 + ".bin");
  // delta has no file.
  WriteHostFile(
      temp_ / "labels.jsonl",
      // The service's API v3 file object.
      R"({"data": {"id": ")" + kAlpha.sha256 + R"(", "type": "file", "attributes": {"sha256": ")" +
          kAlpha.sha256 +
          R"(", "last_analysis_results": {"Kaspersky": {"category": "malicious", )"
          R"("engine_name": "Kaspersky", "result": "Trojan.Win32.Alpha"}, "ESET-NOD32": )"
          R"({"category": "undetected", "engine_name": "ESET-NOD32", "result": null}}}}})"
          "\r\n"
          // API v2.
          R"({"md5": ")" +
          kBeta.md5 +
          R"(", "scans": {"Kaspersky": {"detected": true, )"
          R"("result": "Worm:Win32/Beta"}, "ESET-NOD32": {"detected": true, "result": "Beta"}}})"
          "\n"
          "{\"md5\": \"broken\n"
          "\n"
          // The simplified form.
          R"({"md5": ")" +
          kGamma.md5 + R"(", "sha1": ")" + kGamma.sha1 + R"(", "sha256": ")" + kGamma.sha256 +
          R"(", "av_labels": [["ESET-NOD32", "Gamma"]]})"
          "\n" +
          R"({"sha256": ")" + kDelta.sha256 + R"(", "av_labels": [["Kaspersky", "Delta"]]})" +
          "\n");

  const TOutcome run = Sortlx({"--format", "labels-json", "--engine", "Kaspersky", "--samples",
                               "samples", "labels.jsonl", "out"});

  // Delta's file is not there: a record not placed.
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.err, "Line 3 of the report is malformed.\nsortlx: " + kDelta.sha256 +
                         ": sample not found: No such file or directory\n");
  EXPECT_NE(run.out.find("\nSorting started - antivirus labels-json.\n"), std::string::npos);
  const auto lines = LinesFromAnalysis(run.out);
  // Guards the range of three lines taken next.
  ASSERT_GE(lines.size(), 4u) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"Analyzis of logfile in progress.",
                                      "Line 3 of the report is malformed.",
                                      "Sample " + kGamma.sha256 + " not detected by Kaspersky."}));
  EXPECT_TRUE(Has(lines, "File \"" + kDelta.sha256 + "\" doesn`t exists on disk.")) << run.out;
  // Alpha's 5 bytes and beta's 4 make the 9.
  EXPECT_TRUE(Has(lines, "New files: 2 = 9 B.")) << run.out;
  EXPECT_EQ(Sorted("T/Trojan.Win32.Alpha/" + Upper(kAlpha.sha256) + ".exe"), "alpha");
  // The label is "Worm:Win32/Beta". The colon and the slash each become a hyphen, so the slash
  // makes no further directory level. The W above it is the first letter of the name.
  EXPECT_EQ(Sorted("W/Worm-Win32-Beta/" + kBeta.md5), "beta");
  // Gamma's file is there and another engine labels it, but only the chosen engine's label may
  // make a directory.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out/G"));
}

// Given a folder, the run takes each file as one document, so line breaks inside a document do not
// split it as they would in a report of one document a line.
TEST_F(SortlxListedTest, AFolderOfPrettyPrintedReportsIsOneSampleAFile) {
  Keep(kAlpha, kAlpha.sha256);
  Keep(kBeta, kBeta.sha256);
  // One line ends in CR LF and the others in LF, and the category is "suspicious" where the test
  // above has "malicious". Neither may keep the label from being used.
  WriteHostFile(temp_ / ("reports/" + kAlpha.sha256 + ".json"),
                "{\n"
                "  \"data\": {\n"
                "    \"id\": \"" +
                    kAlpha.sha256 +
                    "\",\r\n"
                    "    \"attributes\": {\n"
                    "      \"last_analysis_results\": {\n"
                    "        \"Kaspersky\": {\n"
                    "          \"category\": \"suspicious\",\n"
                    "          \"result\": \"HEUR:Alpha\"\n"
                    "        }\n"
                    "      }\n"
                    "    }\n"
                    "  }\n"
                    "}\n");
  WriteHostFile(temp_ / "reports/b.json",
                "{\n  \"sha256\": \"" + kBeta.sha256 +
                    "\",\n  \"scans\": {\n    \"Kaspersky\": {\"detected\": true,\n"
                    "      \"result\": \"Beta\"}\n  }\n}\n");
  // Ends in the middle of the object. In a folder the message names the file, as there is no
  // useful line number to give.
  WriteHostFile(temp_ / "reports/c.json", "{\n  \"truncated\": \n");
  // Its text is no JSON, yet standard error is expected to hold only the message about c.json, so
  // files whose names begin with a dot are left out.
  WriteHostFile(temp_ / "reports/.hidden", "not a report");

  const TOutcome run = Sortlx({"--format", "labels-json", "--engine", "Kaspersky", "--samples",
                               "samples", "--flat", "reports", "out"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string malformed =
      "File \"" + OnDriveZ("reports/c.json") + "\" of the report is malformed.";
  EXPECT_EQ(run.err, malformed + "\n");
  EXPECT_TRUE(Has(LinesFromAnalysis(run.out), malformed)) << run.out;
  // With --flat there is no letter directory above the name, and the colon of the label becomes a
  // hyphen.
  EXPECT_EQ(Sorted("HEUR-Alpha/" + kAlpha.sha256), "alpha");
  EXPECT_EQ(Sorted("Beta/" + kBeta.sha256), "beta");
}

TEST_F(SortlxListedTest, WithoutAnEngineTheEnginesAreListedMostDetectionsFirst) {
  // The folder has to exist, or the run would be refused for --samples and not for the engine it
  // lacks.
  std::filesystem::create_directories(temp_ / "samples");
  // Zeta labels both samples and Beta one, which gives the counts 2 and 1. Quiet detected nothing
  // but still appears with 0, so that a user can see its name.
  WriteHostFile(temp_ / "labels.jsonl",
                R"({"md5": ")" + kAlpha.md5 +
                    R"(", "av_labels": [["Zeta", "A"], ["Beta", "B"]]})"
                    "\n"
                    R"({"md5": ")" +
                    kBeta.md5 +
                    R"(", "scans": {"Zeta": {"detected": true, )"
                    R"("result": "A"}, "Quiet": {"detected": false, "result": null}}})"
                    "\n");

  const TOutcome run =
      Sortlx({"--format", "labels-json", "--samples", "samples", "labels.jsonl", "out"});

  EXPECT_EQ(run.exit_code, 64);
  EXPECT_TRUE(run.err.starts_with("sortlx: --format labels-json needs --engine NAME")) << run.err;
  EXPECT_TRUE(run.err.ends_with(":\n  Zeta 2\n  Beta 1\n  Quiet 0\n")) << run.err;
  // The refusal comes before the protocol begins, and the engine list goes to standard error with
  // the message.
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out"));
}

// Runs the same report twice, first copying everything it can and then moving without the
// singletons. The first run must leave the originals alone, as the second depends on them.
TEST_F(SortlxListedTest, FamilyLabelsSortIntoFamiliesAndSingletons) {
  Keep(kAlpha, "a/" + kAlpha.md5 + ".exe");
  Keep(kBeta, kBeta.sha256);
  Keep(kGamma, "x/" + kGamma.sha1);
  // Two files of different contents answer: no guess.
  WriteHostFile(temp_ / "samples/y" / (Upper(kGamma.sha1) + ".copy"), "not gamma");
  // The five lines are a hash and family parted by a tab, a singleton parted by two blanks, a line
  // with no hash, and two with a count and tags. Gamma's tags give upatre 5 and zbot 3, and the
  // larger count, not the first tag, names its family.
  WriteHostFile(temp_ / "families.txt",
                kAlpha.md5 + "\tzeroaccess\n" + kBeta.sha256 + "  SINGLETON:" + kBeta.sha256 +
                    "\n" + "no hash here\n" + kGamma.sha1 + "\t7\tFAM:zbot|3,FAM:upatre|5\n" +
                    kDelta.sha256 + "\t2\tFILE:os:windows|2,FAM:zbot|1\n");

  const TOutcome run =
      Sortlx({"--format", "family", "--samples", "samples", "--flat", "families.txt", "out"});

  // Gamma's hash answers to two files and Delta's to none.
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // Both candidates are named, in the Windows form of their paths, so that the user can settle
  // which is right.
  const std::string two_files = "Sample " + kGamma.sha1 + " answers to files of different " +
                                "contents: \"" + OnDriveZ("samples/x/" + kGamma.sha1) + "\", \"" +
                                OnDriveZ("samples/y/" + Upper(kGamma.sha1) + ".copy") + "\".";
  // The malformed line is told without the program's name in front, the failures of records with
  // it.
  EXPECT_EQ(run.err, "Line 3 of the report is malformed.\nsortlx: " + two_files + "\nsortlx: " +
                         kDelta.sha256 + ": sample not found: No such file or directory\n");
  const auto lines = LinesFromAnalysis(run.out);
  EXPECT_NE(run.out.find("\nSorting started - antivirus family.\n"), std::string::npos);
  EXPECT_TRUE(Has(lines, two_files)) << run.out;
  EXPECT_TRUE(Has(lines, "File \"" + kDelta.sha256 + "\" doesn`t exists on disk.")) << run.out;
  EXPECT_EQ(Sorted("zeroaccess/" + kAlpha.md5 + ".exe"), "alpha");
  // The label is "SINGLETON:" and the hash, but the directory is the plain word, so samples
  // without a family share one directory.
  EXPECT_EQ(Sorted("SINGLETON/" + kBeta.sha256), "beta");
  // Its directory is made, as for every record, but no file is guessed into
  // it, and the run takes away what it left empty.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out/upatre"));

  // A fresh destination keeps the first run's files from counting as duplicates.
  const TOutcome skipping = Sortlx({"--format", "family", "--samples", "samples", "--flat",
                                    "--skip-singletons", "--move", "families.txt", "out2"});
  // Skipping beta is no failure. The code is 1 because gamma is still ambiguous and delta still
  // has no file.
  EXPECT_EQ(skipping.exit_code, 1) << skipping.err;
  const auto skipped = LinesFromAnalysis(skipping.out);
  EXPECT_TRUE(Has(skipped, "Sample " + kBeta.sha256 + " has no family.")) << skipping.out;
  // A sample no file answers to has no original to delete, and none is looked for.
  EXPECT_TRUE(Has(skipped, "Error deleting file \"" + kDelta.sha256 + "\".")) << skipping.out;
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out2/SINGLETON"));
  // A skipped sample keeps its original even under --move.
  EXPECT_EQ(ReadHostFile(temp_ / "samples" / kBeta.sha256), "beta");
  EXPECT_EQ(ReadHostFile(temp_ / ("out2/zeroaccess/" + kAlpha.md5 + ".exe")), "alpha");
  // Alpha is the one sample placed, so it is the only original that goes.
  EXPECT_FALSE(std::filesystem::exists(temp_ / ("samples/a/" + kAlpha.md5 + ".exe")));
  // An ambiguous sample was not placed, so --move must not delete either candidate.
  EXPECT_EQ(ReadHostFile(temp_ / ("samples/x/" + kGamma.sha1)), "gamma");
}

TEST_F(SortlxListedTest, VerifiedHashesKeepACorruptCopyOutOfTheTree) {
  Keep(kAlpha, kAlpha.sha256 + ".exe");
  WriteHostFile(temp_ / "samples" / kBeta.md5, "not beta");  // named beta, holding other bytes
  WriteHostFile(temp_ / "families.txt", kAlpha.sha256 + "\tzbot\n" + kBeta.md5 + "\tupatre\n");

  // Combines the check with --move, where a mismatch matters twice: the wrong file must not reach
  // the tree, and its original must not be deleted.
  const TOutcome verified = Sortlx({"--format", "family", "--samples", "samples", "--flat",
                                    "--verify-hashes", "--move", "families.txt", "out"});

  EXPECT_EQ(verified.exit_code, 1) << verified.err;
  // A sample found below --samples is named by its host path.
  const std::string original = Host("samples/" + kBeta.md5);
  // The original appears by its host path and the target in Windows form, so the two halves of
  // this message are built differently.
  EXPECT_TRUE(Has(LinesFromAnalysis(verified.out), "Error during copying \"" + original +
                                                       "\" -> \"" + OnDriveZ("out") + "\\upatre\\" +
                                                       kBeta.md5 + "\"."))
      << verified.out;
  // The first hash is the MD5 of the text written to that file above. Changing the text means
  // changing this literal too.
  EXPECT_TRUE(Has(LinesFromAnalysis(verified.out), "Contents of \"" + original + "\" have MD5 " +
                                                       "6291367c935f13caf62eebaf66e88894" +
                                                       ", not " + kBeta.md5 +
                                                       " as the report gives."))
      << verified.out;
  EXPECT_EQ(Sorted("zbot/" + kAlpha.sha256 + ".exe"), "alpha");
  // The mismatch leaves no empty virus directory behind.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out/upatre"));
  // The file was refused, so it stays where it was. The second run below needs it there.
  EXPECT_EQ(ReadHostFile(temp_ / "samples" / kBeta.md5), "not beta");

  const TOutcome unverified =
      Sortlx({"--format", "family", "--samples", "samples", "--flat", "families.txt", "out2"});
  // Alpha was moved by the first run: its record is missing now.
  EXPECT_EQ(unverified.exit_code, 1) << unverified.err;
  // Without the option the file is taken by its name alone, and other bytes land in the tree under
  // beta's hash.
  EXPECT_EQ(ReadHostFile(temp_ / "out2/upatre" / kBeta.md5), "not beta");
}

// What --json told of each record: its virus and placement by its source.
std::map<std::string, std::pair<std::string, std::string>> PlacedByJson(const std::string& out) {
  // Keyed by source, so two records of one source would leave only the later. The tests that use
  // this name each sample once.
  std::map<std::string, std::pair<std::string, std::string>> placed;
  for (const nlohmann::json& record : JsonRecords(out)) {
    // The record is const, and reading an absent key of a const JSON object is undefined in this
    // library. Each record must therefore have all three members.
    placed[record["source"]] = {record["virus"], record["placement"]};
  }
  return placed;
}

// Runs two tables in three ways: with the label column found by itself, with one named by an
// option, and with samples found by their contents.
TEST_F(SortlxListedTest, CsvTablesSortTheirSamplesByTheColumnOfLabels) {
  // Files are named by SHA-256 only. The research table gives gamma by its MD5, so no file name
  // answers to it and --hash-samples has to read the contents.
  for (const TSample* sample : {&kAlpha, &kBeta, &kGamma, &kDelta}) Keep(*sample, sample->sha256);
  Fixture("csv-exchange.csv", "exchange.csv");
  Fixture("csv-research.csv", "research.csv");
  const std::string exchange_columns =
      "Samples named by column \"sha256_hash\", sorted by column \"signature\".";
  struct TCase {
    std::vector<std::string> args;
    std::map<std::string, std::pair<std::string, std::string>> placed;
    std::vector<std::string> notes;
  };
  // In the second case the option says "ClamAV" and the note "clamav", so the column is matched
  // without regard to case. That column has no family for beta and gamma, which --skip-singletons
  // then drops from the records.
  const TCase cases[] = {
      {{"exchange.csv"},
       {{kAlpha.sha256, {"AgentTesla", "copied"}},
        {kBeta.sha256, {"SINGLETON", "copied"}},
        {kGamma.sha256, {"Formbook", "copied"}}},
       {exchange_columns}},
      {{"--label-column", "ClamAV", "--skip-singletons", "exchange.csv"},
       {{kAlpha.sha256, {"Win.Trojan.Agent-1", "copied"}}},
       {"Samples named by column \"sha256_hash\", sorted by column \"clamav\".",
        "Sample " + kBeta.sha256 + " has no family.",
        "Sample " + kGamma.sha256 + " has no family."}},
      // A column of SHA-256 and MD5 values; the samples found by their contents.
      {{"--hash-samples", "research.csv"},
       {{kDelta.sha256, {"icedid", "copied"}}, {kGamma.md5, {"qakbot", "copied"}}},
       {"Samples named by column \"File hash\", sorted by column \"Reported family\"."}},
  };
  // Each case gets its own destination, as a shared one would already hold files when the next
  // case expects "copied".
  int run_number = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = {"--format", "csv", "--samples", "samples", "--json", "--flat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("out" + std::to_string(++run_number));
    const TOutcome run = Sortlx(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(PlacedByJson(run.out), c.placed) << run.out;
    // With --json the protocol is on standard error, so its lines are looked for there.
    const auto lines = LinesFromAnalysis(run.err);
    EXPECT_NE(run.err.find("\nSorting started - antivirus CSV.\n"), std::string::npos) << run.err;
    // The notes follow the analysis in the order of the rows.
    ASSERT_GE(lines.size(), c.notes.size() + 1) << run.err;
    // Starts one past the beginning because the first line announces the analysis itself. The size
    // check above keeps both ends within the list.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + c.notes.size()),
              c.notes);
    EXPECT_EQ(run.err.find("malformed"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadHostFile(temp_ / "out1/AgentTesla" / kAlpha.sha256), "alpha");
}

TEST_F(SortlxListedTest, CsvRowsOfNoFormAreNotedAndAHeaderWithoutLabelsAborts) {
  Keep(kAlpha, kAlpha.sha256);
  Keep(kBeta, kBeta.md5);
  WriteHostFile(temp_ / "labels.csv", "sha256,md5,family\r\n" + kAlpha.sha256 + ",," +
                                          "\"Trojan,\r\n\"\"Alpha\"\"\"\r\n" + "x,y,z\r\n" + "," +
                                          kBeta.md5 + ",Beta\r\n");
  const TOutcome run =
      Sortlx({"--format", "csv", "--samples", "samples", "--json", "--flat", "labels.csv", "out"});
  // Two rows are malformed, but the one valid record was placed, so the run succeeds.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The row of line 4 begins after a field of two lines; beta's has no
  // SHA-256 where the column of SHA-256 was chosen.
  EXPECT_TRUE(Has(LinesFromAnalysis(run.err), "Line 4 of the report is malformed.")) << run.err;
  EXPECT_TRUE(Has(LinesFromAnalysis(run.err), "Line 5 of the report is malformed.")) << run.err;
  const auto records = JsonRecords(run.out);
  ASSERT_EQ(records.size(), 1u) << run.out;
  // A row that spans lines is numbered by the line where it starts.
  EXPECT_EQ(records[0]["line"], 2);
  // The record keeps the label as the table wrote it: the outer quotes are gone, the doubled ones
  // are single and the line break stays.
  EXPECT_EQ(records[0]["virus"], "Trojan,\r\n\"Alpha\"");

  // Neither column name is one that the message below lists as a label column.
  WriteHostFile(temp_ / "unlabelled.csv", "sha256,size\n" + kAlpha.sha256 + ",5\n");
  const TOutcome refused =
      Sortlx({"--format", "csv", "--samples", "samples", "unlabelled.csv", "out2"});
  EXPECT_EQ(refused.exit_code, 2) << refused.err;
  EXPECT_EQ(refused.err,
            "sortlx: Line 1 of the report names no column of labels (signature, family, Reported "
            "family, label): --label-column NAME names it.\n");
  // The header is judged before the destination is made.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out2"));
}

TEST_F(SortlxListedTest, FamilyTakesNoCsv) {
  // Alpha's file is there on purpose: if one of the two CSV rows were accepted, alpha would be
  // placed and the comparison of records below would fail.
  Keep(kAlpha, kAlpha.sha256);
  Keep(kBeta, kBeta.md5);
  Fixture("csv-exchange.csv", "exchange.csv");
  Fixture("csv-research.csv", "research.csv");
  // A CSV row with a blank after its hash, then a line of the labeller's.
  WriteHostFile(temp_ / "families.txt", kAlpha.sha256 + " ,icedid,Palo Alto Networks\n" +
                                            kAlpha.sha256 + ",icedid\n" + kBeta.md5 + "\tzbot\n");
  const TOutcome run = Sortlx(
      {"--format", "family", "--samples", "samples", "--json", "--flat", "families.txt", "out"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Has(LinesFromAnalysis(run.err), "Line 1 of the report is malformed.")) << run.err;
  EXPECT_TRUE(Has(LinesFromAnalysis(run.err), "Line 2 of the report is malformed.")) << run.err;
  // Compares the whole map, so a record for alpha would fail the test as much as a lost one for
  // beta.
  EXPECT_EQ(PlacedByJson(run.out), (std::map<std::string, std::pair<std::string, std::string>>{
                                       {kBeta.md5, {"zbot", "copied"}}}));

  // A table's header, also one made a comment, says what the report is.
  const std::pair<std::string, std::string> tables[] = {{"research.csv", "1"},
                                                        {"exchange.csv", "8"}};
  // Unlike single CSV rows, which are only noted, a header stops the run. The number is the
  // header's own line, 1 in one table and 8 in the other, and the table's name in the destination
  // keeps the two runs apart.
  for (const auto& [table, line] : tables) {
    const TOutcome refused =
        Sortlx({"--format", "family", "--samples", "samples", table, "out-" + table});
    EXPECT_EQ(refused.exit_code, 2) << refused.err;
    EXPECT_EQ(refused.err,
              "sortlx: Line " + line + " of the report is a CSV header: use --format csv.\n");
  }
}

TEST_F(SortlxListedTest, TabSeparatedListsNameFilesAsTheHostOrWindowsWrites) {
  WriteHostFile(temp_ / "coll/a.exe", "a");
  // Lies below lists/, the report's folder, while the run starts one level higher. The list says
  // "rel/b.exe", so a relative path counts from the report and not from the working directory.
  WriteHostFile(temp_ / "lists/rel/b.exe", "b");
  WriteHostFile(temp_ / "coll/c.exe", "c");
  // Four lines for four cases: an absolute host path, a relative path with a CR LF ending, a line
  // without a tab, and a Windows path on drive Z.
  WriteHostFile(temp_ / "lists/list.tsv", Host("coll/a.exe") + "\tW32/Alpha\n" +
                                              "rel/b.exe\tBeta\r\n" + "no tab at all\n" +
                                              OnDriveZ("coll/c.exe") + "\tGamma\n");

  const TOutcome run = Sortlx({"--format", "tsv", "--flat", "lists/list.tsv", "out"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "Line 3 of the report is malformed.\n");
  EXPECT_NE(run.out.find("\nSorting started - antivirus TSV.\n"), std::string::npos);
  // The slash in "W32/Alpha" becomes a hyphen. Left as it is, it would make a directory within a
  // directory.
  EXPECT_EQ(Sorted("W32-Alpha/a.exe"), "a");
  // The carriage return at the end of the line is not part of the name.
  EXPECT_EQ(Sorted("Beta/b.exe"), "b");
  EXPECT_EQ(Sorted("Gamma/c.exe"), "c");
}

// Gives the same four records as a list and as a ClamAV log, because the two kinds of report treat
// empty directories differently.
TEST_F(SortlxListedTest, DirectoriesTheRunMadeAndLeftEmptyAreRemoved) {
  WriteHostFile(temp_ / "coll/a.exe", "a");
  // Made before either run, so that a directory the run finds can be told from one it makes.
  std::filesystem::create_directories(temp_ / "out/E/Existing");
  std::filesystem::create_directories(temp_ / "clam-out/E/Existing");
  // Alpha gets its file; Alpha2 (beside it in A), Beta and Existing name
  // files that are missing.
  const std::string records[][2] = {{"coll/a.exe", "Alpha"},
                                    {"coll/gone.exe", "Alpha2"},
                                    {"coll/gone.exe", "Beta"},
                                    {"coll/gone.exe", "Existing"}};
  std::string list;
  std::string clam_log;
  // Both reports come from one table, so a difference between the two trees can only come from the
  // format.
  for (const auto& [path, name] : records) {
    list += path + "\t" + name + "\n";
    clam_log += path + ": " + name + " FOUND\n";
  }
  WriteHostFile(temp_ / "list.tsv", list);
  WriteHostFile(temp_ / "clam.log", clam_log);

  const TOutcome run = Sortlx({"--format", "tsv", "list.tsv", "out"});

  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(Sorted("A/Alpha/a.exe"), "a");
  // Alpha2 goes while its neighbour Alpha keeps the shared letter directory A alive.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out/A/Alpha2"));
  // Beta was the only name under B, so the letter directory goes with it.
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out/B"));
  // What stood before the run stays, empty as it was.
  EXPECT_TRUE(std::filesystem::is_directory(temp_ / "out/E/Existing"));

  // A scanner's log keeps the directories it makes first.
  const TOutcome clam = Sortlx({"clam.log", "clam-out"});
  EXPECT_EQ(clam.exit_code, 1) << clam.err;
  // is_empty throws for a path that does not exist, so this also proves that the directory is
  // there.
  EXPECT_TRUE(std::filesystem::is_empty(temp_ / "clam-out/A/Alpha2"));
  EXPECT_TRUE(std::filesystem::is_empty(temp_ / "clam-out/B/Beta"));
}

// A named format that fits no line is refused with a description of what such a report holds. This
// is unlike a report with some malformed lines, which still runs.
TEST_F(SortlxListedTest, AReportWithNoLineOfTheNamedFormatAborts) {
  std::filesystem::create_directories(temp_ / "samples");
  WriteHostFile(temp_ / "clam.log", "/srv/a.exe: Eicar-Signature FOUND\n");
  WriteHostFile(temp_ / "tsv.txt", "/srv/a.exe\tEicar\n");
  struct TCase {
    std::vector<std::string> args;
    // What sortlx says a report of the format holds.
    std::string expected;
    // Where the run gave up: after reading the lines, or, for a scanner's
    // log, at its first line, before the run began.
    std::string before_abort = "Analyzis of logfile in progress.\n";
  };
  // Entries that leave out the third value take the default, the line that announces the analysis.
  // The ClamAV entry gives only the end of a line, since its run stops before that announcement.
  const TCase cases[] = {
      {{"--format", "family", "--samples", "samples", "clam.log", "d1"},
       "clam.log: not a family report: expected lines \"HASH FAMILY\" or \"HASH N "
       "TAG|COUNT,...\""},
      {{"--format", "tsv", "clam.log", "d2"},
       "clam.log: not a tsv report: expected lines \"PATH<TAB>NAME\""},
      {{"--format", "labels-json", "--engine", "X", "--samples", "samples", "clam.log", "d3"},
       "clam.log: not a labels-json report: expected JSON documents of samples, each with its "
       "hashes and its engines' labels"},
      // A scanner's log named by --format still begins as its scanner writes it.
      {{"--format", "clamav", "tsv.txt", "d4"},
       "tsv.txt: not a clamav report: expected result lines \"PATH: NAME FOUND\" or \"PATH: "
       "OK\", above them only what ClamAV's programs write",
       ".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const TOutcome run = Sortlx(c.args);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    // Two lines: the general one, which the protocol repeats, and one with the program's name that
    // says what was expected.
    EXPECT_EQ(run.err, "sortlx: Logfile doesn`t match any of supported antiviruses.\nsortlx: " +
                           c.expected + "\n");
    // Only the end is compared, as the protocol's opening lines are not the point here.
    EXPECT_TRUE(run.out.ends_with(c.before_abort +
                                  "Logfile doesn`t match any of supported antiviruses.\n \n"
                                  "--- Program aborted ---\n"))
        << run.out;
  }
}

TEST_F(SortlxListedTest, AReportOfAFormatTakenOnlyWhenNamedIsPointedToItsFormat) {
  // Has the length and digits of a SHA-256, which is enough for the format to be recognised. No
  // sample needs to exist, since the report is refused.
  const std::string hash(64, 'a');
  // The CSV text has its header inside a comment and a blank after a comma, and still has to be
  // recognised. The last entry resembles no format and so gets no hint.
  const struct {
    const char* file;
    std::string text;
    std::string hint;
  } cases[] = {
      {"export.csv", "# comment\n# \"sha256_hash\",\"signature\"\n\"" + hash + "\", \"Foo\"\n",
       "export.csv: looks like CSV: use --format csv"},
      {"r.json", "{\"data\": []}", "r.json: looks like labels-json: use --format labels-json"},
      {"families.txt", hash + " zbot\n", "families.txt: looks like family: use --format family"},
      {"list.tsv", "/srv/a.exe\tFoo\n", "list.tsv: looks like TSV: use --format tsv"},
      {"notes.txt", "nothing of any format\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteHostFile(temp_ / c.file, c.text);
    const TOutcome run = Sortlx({c.file, "d"});
    EXPECT_EQ(run.exit_code, 2) << run.err;
    // The parentheses are needed: + binds tighter than ?:, so without them the whole sum would
    // become the condition.
    EXPECT_EQ(run.err, "sortlx: Logfile doesn`t match any of supported antiviruses.\n" +
                           (c.hint.empty() ? "" : "sortlx: " + c.hint + "\n"));
    // The protocol keeps its own line.
    EXPECT_TRUE(
        run.out.ends_with("Logfile doesn`t match any of supported antiviruses.\n \n"
                          "--- Program aborted ---\n"));
    // The refused run makes no destination, which also lets the entries share one name.
    EXPECT_FALSE(std::filesystem::exists(temp_ / "d"));
  }
}

// Having no lines at all differs from having only lines of another format: the first is a finished
// run with zero counts, the second aborts with code 2.
TEST_F(SortlxListedTest, AnEmptyReportOfANamedFormatIsARunWithNothingToDo) {
  std::filesystem::create_directories(temp_ / "samples");
  WriteHostFile(temp_ / "empty.txt", "");
  // Lines that are empty or hold only blanks count as nothing, not as malformed lines.
  WriteHostFile(temp_ / "blank.txt", "\n  \n");
  const std::vector<std::string> formats[] = {
      {"--format", "tsv"},
      {"--format", "family", "--samples", "samples"},
      {"--format", "csv", "--samples", "samples"},
      {"--format", "labels-json", "--engine", "X", "--samples", "samples"},
      {"--format", "clamav"},
      {"--format", "fprot"},
      {"--format", "avp32"}};
  int n = 0;
  for (const auto& format : formats) {
    for (const char* report : {"empty.txt", "blank.txt"}) {
      std::vector<std::string> args = format;
      // Seven formats with two reports each give 14 runs, into d1 to d14.
      args.insert(args.end(), {report, "d" + std::to_string(++n)});
      SCOPED_TRACE(::testing::PrintToString(args));
      const TOutcome run = Sortlx(args);
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(run.err, "");
      // The closing counts show that the run went to its end and was not aborted.
      EXPECT_TRUE(run.out.ends_with("New files: 0 = 0 B.\nDuplicates: 0.\nErrors: 0.\n"))
          << run.out;
    }
  }
}

TEST_F(SortlxListedTest, ClamAVFamilyNamesMakeOneDirectoryPerFamily) {
  WriteHostFile(temp_ / "coll/a.exe", "a");
  WriteHostFile(temp_ / "coll/b.exe", "b");
  // The two signatures differ in their numbers, and one also has the suffix .UNOFFICIAL. What they
  // share is "Win.Trojan.Agent".
  WriteHostFile(temp_ / "clam.log",
                "coll/a.exe: Win.Trojan.Agent-123456-0.UNOFFICIAL FOUND\n"
                "coll/b.exe: Win.Trojan.Agent-654321-1 FOUND\n");

  const TOutcome by_family = Sortlx({"--family-names", "--flat", "clam.log", "out"});
  EXPECT_EQ(by_family.exit_code, 0) << by_family.err;
  // The numbers and the suffix are cut away, so both files meet in one directory.
  EXPECT_EQ(Sorted("Win.Trojan.Agent/a.exe"), "a");
  EXPECT_EQ(Sorted("Win.Trojan.Agent/b.exe"), "b");

  // The same log without the option: the directory has the full signature, suffix included.
  const TOutcome by_signature = Sortlx({"--flat", "clam.log", "out2"});
  EXPECT_EQ(by_signature.exit_code, 0) << by_signature.err;
  EXPECT_EQ(ReadHostFile(temp_ / "out2/Win.Trojan.Agent-123456-0.UNOFFICIAL/a.exe"), "a");
}

// Checks that an option is refused when the format has no use for it, when one the format requires
// is absent, and when its value is empty, unknown or not given.
TEST_F(SortlxListedTest, OptionsThatDoNotFitTheFormatAreRefused) {
  WriteHostFile(temp_ / "r.txt", "x\ty\n");
  // Exists so that the entries naming it fail for the reason under test. The entry for "none"
  // covers a folder that is not there.
  std::filesystem::create_directories(temp_ / "samples");
  struct TCase {
    std::vector<std::string> args;
    std::string err_start;
  };
  // The last entry ends with --format after both paths, so options are also read behind the paths
  // and a value is still demanded there.
  const TCase cases[] = {
      {{"--format", "xml", "r.txt", "d"}, "sortlx: unknown --format xml"},
      {{"--format", "csv", "r.txt", "d"}, "sortlx: --format csv needs --samples DIR"},
      {{"--format", "family", "--samples", "samples", "--label-column", "x", "r.txt", "d"},
       "sortlx: --label-column is for --format csv"},
      {{"--format", "csv", "--samples", "samples", "--label-column", "", "r.txt", "d"},
       "sortlx: --label-column needs a value"},
      {{"--format", "tsv", "--engine", "X", "r.txt", "d"}, "sortlx: --engine is for"},
      {{"--format", "tsv", "--samples", "samples", "r.txt", "d"}, "sortlx: --samples is for"},
      {{"--skip-singletons", "r.txt", "d"}, "sortlx: --skip-singletons is for"},
      {{"--format", "family", "r.txt", "d"}, "sortlx: --format family needs --samples DIR"},
      {{"--format", "labels-json", "--engine", "X", "r.txt", "d"},
       "sortlx: --format labels-json needs --samples DIR"},
      {{"--format", "family", "--samples", "none", "r.txt", "d"},
       "sortlx: --samples none: no such directory"},
      {{"--format", "tsv", "--family-names", "r.txt", "d"}, "sortlx: --family-names is for"},
      {{"--verify-hashes", "r.txt", "d"}, "sortlx: --verify-hashes is for"},
      {{"r.txt", "d", "--format"}, "sortlx: --format needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const TOutcome run = Sortlx(c.args);
    EXPECT_EQ(run.exit_code, 64) << run.err;
    // Only the start is compared, as some messages go on to name the formats an option is for or
    // to give further help.
    EXPECT_TRUE(run.err.starts_with(c.err_start)) << run.err;
    // Options are judged before anything is created, so the entries can share the destination d.
    EXPECT_FALSE(std::filesystem::exists(temp_ / "d"));
  }
}

}  // namespace
}  // namespace sortilex::testing
