// Reports of one sample per line: multi-engine labels in JSON, a family
// labeller's output, tab-separated lists; the index of samples named by
// their hashes; ClamAV's family names.
#include <gtest/gtest.h>

#include "engine/reports/clamav_family_names.h"
#include "engine/reports/family_reader.h"
#include "engine/reports/labels_json_reader.h"
#include "engine/reports/line_records.h"
#include "engine/reports/sample_index.h"
#include "engine/reports/tsv_reader.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

const std::string kSha256 = "8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8";
const std::string kSha1 = "be76331b95dfc399cd776d2fc68021e0db03cc4f";
const std::string kMd5 = "2c1743a391305fbf367df8e4f069f9f9";

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(LabelledSamples, ReadEachShapeAndTakeOnlyDetections) {
  struct TCase {
    std::string document;
    std::string shown_hash;
    // engine -> label, "-" when the engine named the sample but did not detect it
    std::vector<std::pair<std::string, std::string>> verdicts;
  };
  const TCase cases[] = {
      // The service's API v3 file object: malicious and suspicious count.
      {R"({"data": {"id": ")" + kSha256 + R"(", "type": "file", "attributes": {"md5": ")" + kMd5 +
           R"(", "last_analysis_results": {
             "A": {"category": "malicious", "engine_name": "A", "result": "Trojan.X"},
             "B": {"category": "suspicious", "engine_name": "B", "result": "Susp.Y"},
             "C": {"category": "undetected", "engine_name": "C", "result": null},
             "D": {"category": "malicious", "engine_name": "D", "result": null},
             "E": {"category": "type-unsupported", "result": "Odd"}}}}})",
       kSha256,
       {{"A", "Trojan.X"}, {"B", "Susp.Y"}, {"C", "-"}, {"D", "-"}, {"E", "-"}}},
      // API v2: "detected": true counts.
      {R"({"md5": ")" + Upper(kMd5) + R"(", "scans": {
             "A": {"detected": true, "result": "W32/X"},
             "B": {"detected": false, "result": null},
             "C": {"detected": "yes", "result": "Z"}}})",
       kMd5,
       {{"A", "W32/X"}, {"B", "-"}, {"C", "-"}}},
      // The simplified form: every pair is a detection; broken pairs pass.
      {R"({"sha1": ")" + kSha1 + R"(", "sha256": "not a hash", "av_labels":
             [["A", "Virus.Y"], ["B"], ["C", 3], ["D", "Worm.Z"]]})",
       kSha1,
       {{"A", "Virus.Y"}, {"D", "Worm.Z"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const auto sample = ParseLabelledSample(c.document);
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->hashes.Shown(), c.shown_hash);
    std::vector<std::pair<std::string, std::string>> verdicts;
    for (const auto& verdict : sample->verdicts) {
      verdicts.emplace_back(verdict.engine, verdict.label.value_or("-"));
    }
    EXPECT_EQ(verdicts, c.verdicts);
  }
}

TEST(LabelledSamples, WhatIsNoSampleIsNone) {
  const std::string documents[] = {
      "",
      "{broken",
      "[1, 2]",
      R"("just text")",
      R"({"sha256": ")" + kSha256 + R"("})",                     // no labels
      R"({"scans": {"A": {"detected": true, "result": "X"}}})",  // no hash
      R"({"md5": "123", "scans": {}})",
      R"({"data": {"id": ")" + kSha256 + R"("}})",  // no attributes
      R"({"data": {"attributes": {"sha256": ")" + kSha256 + R"("}}})",
      // A URL the service gives with its engines' results, under the URL's hash.
      R"({"data": {"id": ")" + kSha256 +
          R"(", "type": "url", "attributes": {"url": "http://a.example/",
             "last_analysis_results": {"A": {"category": "malicious", "result": "X"}}}}})",
      R"({"sha256": ")" + kSha256 + R"(", "av_labels": [["A", "X"]]} trailing)",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const auto& document : documents) {
    SCOPED_TRACE(document.substr(0, 80));
    EXPECT_FALSE(ParseLabelledSample(document).has_value());
  }
}

TEST(LabelledSamples, EnginesAreListedMostDetectionsFirst) {
  TReportLines lines;
  lines.Assign(R"({"md5": ")" + kMd5 +
                   R"(", "av_labels": [["Zeta", "X"], ["Beta", "Y"]]})"
                   "\n"
                   "{broken\n"
                   R"({"md5": ")" +
                   kMd5 +
                   R"(", "scans": {"Zeta": {"detected": true, "result": "X"}, )"
                   R"("Alpha": {"detected": true, "result": "X"}, "Quiet": {"detected": false}}})"
                   "\n",
               TLineEnds::Any);
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"Zeta", 2}, {"Alpha", 1}, {"Beta", 1}, {"Quiet", 0}};
  EXPECT_EQ(EnginesByDetections(lines), expected);
}

class LabelledListTest : public RunFixture {};

TEST_F(LabelledListTest, TheServicesListAnswerIsASamplePerFileObject) {
  const std::string detected = R"({"id": ")" + kSha256 + R"(", "type": "file", "attributes": {
      "last_analysis_results": {"K": {"category": "malicious", "result": "Trojan.A"},
                                "E": {"category": "undetected", "result": null}}}})";
  const std::string undetected = R"({"type": "file", "attributes": {"md5": ")" + kMd5 + R"(",
      "last_analysis_results": {"K": {"category": "undetected", "result": null}}}})";
  // What else a list may hold: a URL even with its engines' results, an
  // analysis, an object without attributes.
  const std::string url = R"({"id": ")" + std::string(64, 'c') + R"(", "type": "url",
      "attributes": {"url": "http://a.example/",
      "last_analysis_results": {"K": {"category": "malicious", "result": "malware"}}}})";
  const std::string analysis = R"({"id": "u-1-2", "type": "analysis",
      "attributes": {"results": {"K": {"category": "malicious", "result": "X"}}}})";
  const std::string bare = R"({"id": ")" + kSha1 + R"(", "type": "file"})";
  // One page of the answer, all on one line.
  const auto page = [](const std::vector<std::string>& objects) {
    std::string data;
    for (const std::string& object : objects) data += (data.empty() ? "" : ", ") + object;
    std::string text = R"({"data": [)" + data + R"(], "meta": {"count": )" +
                       std::to_string(objects.size()) +
                       R"(, "cursor": "Y3Vyc29y"}, "links": {"self": "https://s.example/api/v3/)"
                       R"(search", "next": "https://s.example/api/v3/search?cursor=Y3Vyc29y"}})";
    std::erase(text, '\n');
    return text;
  };
  struct TRead {
    std::string hash;
    std::string name;
    std::size_t line;

    bool operator==(const TRead&) const = default;
  };
  struct TCase {
    std::string text;
    bool read;
    std::vector<TRead> samples;
    std::vector<std::string> notes;
    std::vector<std::pair<std::string, std::size_t>> engines;
  };
  const std::string not_detected = "Sample " + kMd5 + " not detected by K.";
  const TCase cases[] = {
      // Pretty-printed, the answer is one document.
      {"{\n  \"data\": [\n    " + detected + ",\n    " + url + ",\n    " + undetected + ",\n    " +
           analysis + ",\n    " + bare + "\n  ],\n  \"meta\": {\"cursor\": \"Y3Vyc29y\"}\n}\n",
       true,
       {{kSha256, "Trojan.A", 1}},
       {"Line 1 of the report is malformed.", not_detected, "Line 1 of the report is malformed.",
        "Line 1 of the report is malformed."},
       {{"K", 1}, {"E", 0}}},
      // Its pages one a line, as a collector appends them.
      {page({detected}) + "\n" + page({url, undetected}) + "\n",
       true,
       {{kSha256, "Trojan.A", 1}},
       {"Line 2 of the report is malformed.", not_detected},
       {{"K", 1}, {"E", 0}}},
      // An answer of no sample is no answer of this form.
      {page({}), false, {}, {}, {}},
      {page({url, analysis, bare}), false, {}, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TInfectionTable table;
    const TReportOptions options{.engine = "K", .samples = "T:\\samples"};
    // The records keep the list of a folder's files: it outlives them.
    const std::vector<std::string> no_documents;
    TLineRecords records(options, no_documents, table);
    records.BeginLine(1);
    EXPECT_EQ(ReadLabelledSamples(c.text, records), c.read);
    records.AddHashedSamples(real_, {});
    std::vector<TRead> samples;
    for (std::size_t i = 1; i <= table.Count(); ++i) {
      samples.push_back({std::string(table.Written(i).path), table.Name(i), table.Written(i).line});
    }
    EXPECT_EQ(samples, c.samples);
    std::vector<std::string> notes;
    for (const TReportNote& note : records.TakeNotes()) notes.push_back(note.text);
    EXPECT_EQ(notes, c.notes);
    TReportLines lines;
    lines.Assign(c.text, TLineEnds::None);
    EXPECT_EQ(EnginesByDetections(lines), c.engines);
  }
}

TEST(FamilyLines, ReadBothFormsOfTheLabellersOutput) {
  struct TCase {
    std::string line;
    std::optional<std::pair<std::string, std::string>> read;  // hash, family
  };
  const TCase cases[] = {
      {kMd5 + "\tzeroaccess", {{kMd5, "zeroaccess"}}},
      {Upper(kSha256) + "   winwebsec  ", {{kSha256, "winwebsec"}}},
      {kMd5 + " SINGLETON:" + kMd5, {{kMd5, ""}}},
      {kSha1 + "\t33\tFILE:os:windows|15,FAM:zbot|12,FAM:upatre|14,CLASS:grayware|3",
       {{kSha1, "upatre"}}},
      {kSha1 + "\t2\tFAM:first|5,FAM:second|5", {{kSha1, "first"}}},
      {kSha1 + " 1 CLASS:virus|9", {{kSha1, ""}}},  // tags without a family
      {kSha1 + "\t0\t", {{kSha1, ""}}},             // no tags at all
      // Further columns, such as the labeller's flag and tags, don't change the family.
      {kSha1 + "\tzbot\textra", {{kSha1, "zbot"}}},
      {kSha1 + "\tzbot\t0\tFAM:zbot|9,CLASS:grayware|3", {{kSha1, "zbot"}}},
      {kSha1 + "\t-\t[]", {{kSha1, ""}}},  // a sample without labels
      // The labeller's family is its highest tag of a known or an unknown family.
      {kSha1 + "\t9\tUNK:loader|7,FAM:zbot|2", {{kSha1, "loader"}}},
      {kSha1 + "\t9\tCLASS:virus|7,UNK:loader|2", {{kSha1, "loader"}}},
      {kSha1 + "\t3\tFAM:zbot", std::nullopt},  // a tag without its count
      {kSha1 + "\t3\tFAM:zbot|x", std::nullopt},
      {kSha1 + "\t3\tFAM:zbot|1,,FAM:a|2", std::nullopt},
      {kSha1, std::nullopt},
      {"notahash zbot", std::nullopt},
      {kMd5 + "0 zbot", std::nullopt},  // 33 digits
      // CSV rows: a separator after the hash other than blanks.
      {kSha1 + " ,icedid,Palo Alto Networks", std::nullopt},
      {kSha1 + "\t;icedid", std::nullopt},
      {kSha1 + ",icedid", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto read = ParseFamilyLine(c.line);
    ASSERT_EQ(read.has_value(), c.read.has_value());
    if (read) {
      EXPECT_EQ(read->hash, c.read->first);
      EXPECT_EQ(read->family, c.read->second);
    }
  }
  // The labeller's early tags had no categories: their family can't be told.
  EXPECT_TRUE(ParseFamilyLine(kSha1 + "\t9\tzbot|7,upatre|2")->tags_without_categories);
  EXPECT_FALSE(ParseFamilyLine(kSha1 + "\t9\tCLASS:virus|7")->tags_without_categories);
}

TEST(ListedFiles, APathAndANameApartByTheFirstTab) {
  const auto read = ParseListedFile("/srv/a b.exe\tW32/Foo\tBar");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->path, "/srv/a b.exe");
  EXPECT_EQ(read->name, "W32/Foo\tBar");
  for (const std::string line : {"/srv/a.exe W32.Foo", "\tW32.Foo", "/srv/a.exe\t", ""}) {
    EXPECT_FALSE(ParseListedFile(line).has_value()) << line;
  }
}

TEST(ClamAVFamilyNames, DropTheSignaturesIdRevisionAndMark) {
  const std::pair<std::string, std::string> cases[] = {
      {"Win.Trojan.Agent-123456-0.UNOFFICIAL", "Win.Trojan.Agent"},
      {"Win.Trojan.Agent-123456-0", "Win.Trojan.Agent"},
      {"Win.Malware.Emotet-9780463-0", "Win.Malware.Emotet"},
      {"Win.Test.EICAR_HDB-1", "Win.Test.EICAR_HDB"},
      {"Win.Trojan.Agent-0", "Win.Trojan.Agent"},
      {"Sortilex.Alpha.UNOFFICIAL", "Sortilex.Alpha"},
      {"Eicar-Test-Signature", "Eicar-Test-Signature"},
      {"Heuristics.Encrypted.PDF", "Heuristics.Encrypted.PDF"},
      {"Win.Trojan.Agent-1-2-3", "Win.Trojan.Agent-1"},                  // two groups at most
      {"Win.Trojan.Agent-12345678901", "Win.Trojan.Agent-12345678901"},  // no id is that long
      {"Win.Trojan.Agent--0", "Win.Trojan.Agent--0"},
      {"Win.Trojan.-1", "Win.Trojan.-1"},
      {"-1", "-1"},
      {"123-4", "123"},
      {"Agent-x1", "Agent-x1"},
      {"Agent-", "Agent-"},
      {".UNOFFICIAL", ".UNOFFICIAL"},
      {"Win.Trojan.Agent.unofficial", "Win.Trojan.Agent.unofficial"},
      {"Win.Trojan.Agent-1.UNOFFICIAL.UNOFFICIAL", "Win.Trojan.Agent-1.UNOFFICIAL"},
      {"", ""},
  };
  for (const auto& [name, family] : cases) {
    EXPECT_EQ(ClamAVFamilyName(name), family) << name;
  }
}

TEST(ClamAVFamilyNames, ANameCutForItsLengthStaysTooLong) {
  TInfectionTable table;
  const std::string long_name = std::string(300, 'A') + "-1-0";
  table.Add("T:\\a", long_name);
  table.Add("T:\\b", "Win.Trojan.Agent-1-0.UNOFFICIAL");
  UseClamAVFamilyNames(table);
  EXPECT_TRUE(NamesNoDirectory(table.Name(1)));
  EXPECT_EQ(table.Name(2), "Win.Trojan.Agent");
}

class SampleIndexTest : public RunFixture {};

TEST_F(SampleIndexTest, FindsOneFileByAnyOfTheSamplesHashes) {
  MakeFile("samples/deep/er/" + Upper(kSha256) + ".exe.vir", "alpha");
  MakeFile("samples/" + kMd5 + "x", "not a hash name");
  MakeFile("samples/notes.txt", "no hash at all");
  const TSampleIndex index(real_, "T:\\samples");

  const auto found = index.Find({.sha256 = kSha256}).file;
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(ReadHostFile(*found), "alpha");
  EXPECT_EQ(index.Find({.sha256 = kSha256, .sha1 = kSha1}).file, found);
  EXPECT_FALSE(index.Find({.md5 = kMd5}).file.has_value());
  EXPECT_FALSE(index.Find({}).file.has_value());
}

TEST_F(SampleIndexTest, FindsANameAfterAKnownPrefix) {
  MakeFile("samples/VirusShare_" + kMd5, "alpha");
  MakeFile("samples/Other_" + kSha1, "unknown prefix");
  const TSampleIndex index(real_, "T:\\samples");
  EXPECT_TRUE(index.Find({.md5 = kMd5}).file.has_value());
  EXPECT_FALSE(index.Find({.sha1 = kSha1}).file.has_value());
}

TEST_F(SampleIndexTest, NeverGuessesBetweenTwoFiles) {
  MakeFile("samples/a/" + kMd5, "one");
  MakeFile("samples/b/" + kMd5 + ".bin", "two");
  MakeFile("samples/" + kSha256, "alpha");
  MakeFile("samples/" + kSha1, "another");
  const TSampleIndex index(real_, "T:\\samples");
  // Two files answer to one hash, or the sample's hashes name two files.
  const TSampleLookup one_hash = index.Find({.md5 = kMd5});
  EXPECT_FALSE(one_hash.file.has_value());
  EXPECT_EQ(one_hash.conflicting, (std::vector<std::string>{"T:\\samples\\a\\" + kMd5,
                                                            "T:\\samples\\b\\" + kMd5 + ".bin"}));
  EXPECT_EQ(index.Find({.sha256 = kSha256, .sha1 = kSha1}).conflicting.size(), 2u);
  EXPECT_TRUE(index.Find({.sha256 = kSha256}).file.has_value());
}

TEST_F(SampleIndexTest, FilesOfTheSameContentsServeByTheFirstPath) {
  MakeFile("samples/b/" + kMd5, "alpha");
  MakeFile("samples/a/" + kSha256 + ".exe", "alpha");
  const TSampleIndex index(real_, "T:\\samples");
  const TSampleLookup lookup = index.Find({.sha256 = kSha256, .md5 = kMd5});
  EXPECT_EQ(lookup.file, Host("samples/a/" + kSha256 + ".exe").make_preferred().string());
  EXPECT_TRUE(lookup.conflicting.empty());
}

TEST_F(SampleIndexTest, HashedContentsFindFilesOfAnyName) {
  MakeFile("samples/x/renamed.bin", "alpha");
  const std::string other_sha1(40, 'a');
  MakeFile("samples/" + other_sha1, "not what its name says");
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const THashingProgress hashing = [&](std::size_t done, std::size_t total) {
    progress.emplace_back(done, total);
  };
  const TSampleIndex index(real_, "T:\\samples", /*hash_contents=*/true, hashing);
  EXPECT_EQ(index.Find({.md5 = kMd5}).file,
            Host("samples/x/renamed.bin").make_preferred().string());
  EXPECT_EQ(index.Find({.sha256 = kSha256}).file,
            Host("samples/x/renamed.bin").make_preferred().string());
  // The name still answers, and so do the contents it holds.
  EXPECT_EQ(index.Find({.sha1 = other_sha1}).file,
            Host("samples/" + other_sha1).make_preferred().string());
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {1, 2}, {2, 2}}));
}

#ifndef _WIN32
TEST_F(SampleIndexTest, ALinkToTheSameFileIsNoSecondFile) {
  MakeFile("samples/" + kSha256, "alpha");
  std::filesystem::create_symlink(Host("samples/" + kSha256), Host("samples/" + kMd5));
  std::filesystem::create_directories(Host("elsewhere"));
  MakeFile("elsewhere/" + kSha1, "beyond a linked folder");
  std::filesystem::create_directory_symlink(Host("elsewhere"), Host("samples/linked"));
  const TSampleIndex index(real_, "T:\\samples");
  EXPECT_TRUE(index.Find({.sha256 = kSha256, .md5 = kMd5}).file.has_value());
  EXPECT_FALSE(index.Find({.sha1 = kSha1}).file.has_value());
}
#endif

}  // namespace
}  // namespace sortilex::testing

namespace sortilex::testing {
namespace {

class EmptyDirectoriesTest : public RunFixture {
 protected:
  // Sorts the list T:\list.tsv into `destination`; true when the run finished.
  bool SortList(const std::string& destination) {
    TSortingRun run(kProgramCaption, "T:\\list.tsv", destination, {}, protocol_, progress_, host_,
                    TRunPlatform{faulty_, clock_, TRegionalSettings{}, random_});
    run.SetReportOptions({.format = TScannerKind::skTsv});
    run.Execute();
    return !run.Aborted();
  }
};

TEST_F(EmptyDirectoriesTest, ADirectoryThatCantBeRemovedStaysAndFailsNothing) {
  MakeFile("list.tsv", "T:\\gone.exe\tBeta\n");
  faulty_.FailOn(TFaultyFileSystem::TOperation::RemoveEmptyDirectory, result::kAccessDenied,
                 "Beta");

  ASSERT_TRUE(SortList("T:\\d"));

  EXPECT_TRUE(std::filesystem::is_directory(Host("d/B/Beta")));
  // The protocol tells of the missing file alone.
  EXPECT_EQ(Body(protocol_.Lines()),
            (std::vector<std::string>{"File \"T:\\gone.exe\" doesn`t exists on disk."}));

  faulty_.ClearFaults();
  ASSERT_TRUE(SortList("T:\\e"));
  EXPECT_FALSE(std::filesystem::exists(Host("e/B")));
  EXPECT_TRUE(std::filesystem::is_directory(Host("e")));
}

}  // namespace
}  // namespace sortilex::testing
