// The built sortlx on samples that lie in zip archives below --samples, as
// the public sources hand them out: one encrypted zip per sample named by its
// SHA-256, or batches of VirusShare_ files in one encrypted zip.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/cli/sortlx_archive_fixture.h"

namespace sortilex::testing {
namespace {

TEST_F(SortlxArchiveTest, PerSampleAndBatchZipsOfEitherCipherSortStraightIntoTheTree) {
  for (const TCipher& cipher : kCiphers) {
    SCOPED_TRACE(cipher.name);
    std::filesystem::remove_all(temp_ / "dl");
    std::filesystem::remove_all(temp_ / "out");
    // One zip per sample named by its SHA-256, the sample inside named the same.
    Zip(kAlpha.sha256 + ".zip", {{kAlpha.sha256 + ".exe", kAlpha.contents}}, "infected",
        cipher.zip);
    // A batch, one of them in a nested folder.
    Zip("VirusShare_00000.zip",
        {{"VirusShare_" + kBeta.md5, kBeta.contents},
         {"batch/sub/VirusShare_" + kGamma.md5, kGamma.contents}},
        "infected", cipher.zip);
    // An APK is a zip too, but a plain one of files named by no hash: it is
    // a sample itself.
    Zip(kDelta.sha256 + ".apk", {{"classes.dex", "dex"}, {"AndroidManifest.xml", "<manifest/>"}},
        "");
    const auto downloads = Files("dl");
    Report(kAlpha.sha256 + "\tfam-a\n" + kBeta.md5 + "\tfam-b\n" + kGamma.md5 + "\tfam-b\n" +
           kDelta.sha256 + "\tfam-d\n");

    const TOutcome run = SortFamilies({});

    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(Files("out"),
              (std::map<std::string, std::string>{
                  {"f/fam-a/" + kAlpha.sha256 + ".exe", kAlpha.contents},
                  {"f/fam-b/VirusShare_" + kBeta.md5, kBeta.contents},
                  {"f/fam-b/VirusShare_" + kGamma.md5, kGamma.contents},
                  {"f/fam-d/" + kDelta.sha256 + ".apk", downloads.at(kDelta.sha256 + ".apk")}}));
    EXPECT_NE(run.out.find("New files: 4 = "), std::string::npos) << run.out;
    // The archives stay as they were.
    EXPECT_EQ(Files("dl"), downloads);
  }
}

TEST_F(SortlxArchiveTest, AMemberNoPasswordOpensFailsWithALineSayingSo) {
  Zip("batch.zip", {{"VirusShare_" + kBeta.md5, kBeta.contents}}, "secret", ZipAes256);
  Report(kBeta.md5 + "\tfam-b\n");
  const std::string member = OnDriveZ("dl/batch.zip") + "\\VirusShare_" + kBeta.md5;

  const TOutcome refused = SortFamilies({});

  EXPECT_EQ(refused.exit_code, 1) << refused.out;
  const auto lines = LinesFromAnalysis(refused.out);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.starts_with("Sample \"" + member +
                            "\" can't be taken from its archive: no password given opens it");
  })) << refused.out;
  EXPECT_NE(refused.err.find("sortlx: " + Host("dl/batch.zip") + "/VirusShare_" + kBeta.md5 +
                             ": not taken from its archive: no password given opens it"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(Files("out").empty());

  // The first password that fits opens it.
  const TOutcome opened = SortFamilies({"--password", "wrong", "--password", "secret"});
  EXPECT_EQ(opened.exit_code, 0) << opened.out << opened.err;
  EXPECT_EQ(Sorted("f/fam-b/VirusShare_" + kBeta.md5), kBeta.contents);
}

TEST_F(SortlxArchiveTest, AWrongPasswordPassingTheOneByteCheckGivesWayToTheRightOne) {
  const std::string member = "VirusShare_" + kBeta.md5;
  Zip("batch.zip", {{member, kBeta.contents}}, "infected");
  const std::string wrong = WrongPasswordPassingTheCheck(temp_ / "dl" / "batch.zip", member);
  Report(kBeta.md5 + "\tfam-b\n");

  const TOutcome run = SortFamilies({"--password", wrong, "--password", "infected"});

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // The sample whole, and no temporary of the first try left beside it.
  EXPECT_EQ(Files("out"),
            (std::map<std::string, std::string>{{"f/fam-b/" + member, kBeta.contents}}));
}

// The first member of a batch, whose check a wrong password passes, is read
// again after the others: into its own place, whether the last member is
// wanted or not, and never into another's.
TEST_F(SortlxArchiveTest, AMemberReadAgainAfterLaterOnesArrivesInItsOwnPlace) {
  const std::vector<const TSample*> samples = {&kAlpha, &kBeta, &kGamma};
  std::vector<std::pair<std::string, std::string>> members;
  for (const TSample* sample : samples) {
    members.push_back({"VirusShare_" + sample->md5, sample->contents});
  }
  Zip("batch.zip", members, "infected");
  const std::string wrong =
      WrongPasswordPassingTheCheck(temp_ / "dl" / "batch.zip", members.front().first);
  for (const std::size_t named : {samples.size(), samples.size() - 1}) {
    SCOPED_TRACE(named);
    std::filesystem::remove_all(temp_ / "out");
    std::string report;
    std::map<std::string, std::string> placed;
    for (std::size_t i = 0; i < named; ++i) {
      report += samples[i]->md5 + "\tfam-" + std::to_string(i) + "\n";
      placed["f/fam-" + std::to_string(i) + "/" + members[i].first] = members[i].second;
    }
    Report(report);

    const TOutcome run = SortFamilies({"--password", wrong, "--password", "infected"});

    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Each in its own place, and no temporary left.
    EXPECT_EQ(Files("out"), placed);
  }
}

// The same with the members found by their contents: the digests of the
// member read again are its own.
TEST_F(SortlxArchiveTest, AMemberHashedAgainAfterLaterOnesIsFoundByItsOwnContents) {
  Zip("batch.zip",
      {{"first.bin", kAlpha.contents},
       {"second.bin", kBeta.contents},
       {"last.bin", kGamma.contents}},
      "infected");
  const std::string wrong = WrongPasswordPassingTheCheck(temp_ / "dl" / "batch.zip", "first.bin");
  Report(kAlpha.sha256 + "\tfam-a\n" + kBeta.sha256 + "\tfam-b\n" + kGamma.sha256 + "\tfam-g\n");

  const TOutcome run =
      SortFamilies({"--hash-samples", "--password", wrong, "--password", "infected"});

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(Files("out"),
            (std::map<std::string, std::string>{{"f/fam-a/first.bin", kAlpha.contents},
                                                {"f/fam-b/second.bin", kBeta.contents},
                                                {"f/fam-g/last.bin", kGamma.contents}}));
}

TEST_F(SortlxArchiveTest, AMemberWhoseContentsDoNotHaveItsHashIsNotPlaced) {
  const std::string impostor = "not beta";
  Zip("batch.zip",
      {{"VirusShare_" + kBeta.md5, impostor}, {"VirusShare_" + kGamma.md5, kGamma.contents}},
      "infected");
  Report(kBeta.md5 + "\tfam-b\n" + kGamma.md5 + "\tfam-g\n");

  const TOutcome run = SortFamilies({"--verify-hashes"});

  EXPECT_EQ(run.exit_code, 1) << run.out;
  const std::string member = OnDriveZ("dl/batch.zip") + "\\VirusShare_" + kBeta.md5;
  EXPECT_TRUE(Has(LinesFromAnalysis(run.out), "Contents of \"" + member + "\" have MD5 " +
                                                  HexDigestOf(TDigestKind::Md5, impostor) +
                                                  ", not " + kBeta.md5 + " as the report gives."))
      << run.out;
  // Nothing of it stays behind, not even a temporary; the other arrives.
  EXPECT_EQ(
      Files("out"),
      (std::map<std::string, std::string>{{"f/fam-g/VirusShare_" + kGamma.md5, kGamma.contents}}));
}

TEST_F(SortlxArchiveTest, DamagedArchivesFailTheirSamplesAndNothingElse) {
  const std::string large = SampleBytes(20000, 7);
  const std::string large_sha256 = HexDigestOf(TDigestKind::Sha256, large);
  Zip("cut.zip", {{large_sha256 + ".exe", large}}, "infected");
  const std::string whole = ReadHostFile(temp_ / "dl/cut.zip");
  WriteHostFile(temp_ / "dl/cut.zip", whole.substr(0, whole.size() / 2));
  Zip("liar.zip", {{"VirusShare_" + kBeta.md5, large}}, "infected");
  ClaimSize(temp_ / "dl/liar.zip", 100);
  Zip("good.zip", {{"VirusShare_" + kGamma.md5, kGamma.contents}}, "infected");
  Report(large_sha256 + "\tcut\n" + kBeta.md5 + "\tliar\n" + kGamma.md5 + "\tgood\n");

  const TOutcome run = SortFamilies({});

  EXPECT_EQ(run.exit_code, 1) << run.out;
  const auto lines = LinesFromAnalysis(run.out);
  const auto begins = [&](const std::string& opening) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(opening); });
  };
  EXPECT_TRUE(begins("Archive \"" + OnDriveZ("dl/cut.zip") + "\" can't be read: it is damaged"))
      << run.out;
  EXPECT_TRUE(Has(lines, "File \"" + large_sha256 + "\" doesn`t exists on disk.")) << run.out;
  EXPECT_TRUE(begins("Sample \"" + OnDriveZ("dl/liar.zip") + "\\VirusShare_" + kBeta.md5 +
                     "\" can't be taken from its archive: its contents are not as long as its "
                     "entry says"))
      << run.out;
  EXPECT_EQ(
      Files("out"),
      (std::map<std::string, std::string>{{"g/good/VirusShare_" + kGamma.md5, kGamma.contents}}));
}

TEST_F(SortlxArchiveTest, MovingLeavesTheArchiveAndJsonNamesArchiveAndMember) {
  Zip(kAlpha.sha256 + ".zip", {{"inner/" + kAlpha.sha256 + ".exe", kAlpha.contents}}, "infected");
  Report(kAlpha.sha256 + "\tfam-a\n");

  const TOutcome run = SortFamilies({"--move", "--json"});

  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(temp_ / "dl" / (kAlpha.sha256 + ".zip")));
  EXPECT_EQ(Sorted("f/fam-a/" + kAlpha.sha256 + ".exe"), kAlpha.contents);
  const std::string archive = OnDriveZ("dl/" + kAlpha.sha256 + ".zip");
  EXPECT_NE(
      run.err.find("File \"" + archive + "\\inner\\" + kAlpha.sha256 +
                   ".exe\" was copied, not moved: archive \"" + archive + "\" stays as it is.\n"),
      std::string::npos)
      << run.err;
  const auto records = JsonRecords(run.out);
  ASSERT_EQ(records.size(), 1u) << run.out;
  EXPECT_EQ(records[0]["placement"], "copied");
  EXPECT_EQ(records[0]["original"], "kept");
  EXPECT_EQ(records[0]["archive"], archive);
  EXPECT_EQ(records[0]["archive_host"], Host("dl/" + kAlpha.sha256 + ".zip"));
  EXPECT_EQ(records[0]["member"], "inner/" + kAlpha.sha256 + ".exe");

  // Dropped as identical the second time: nothing was copied, so nothing is
  // said to be copied rather than moved.
  const TOutcome again = SortFamilies({"--move", "--skip-identical"});
  ASSERT_EQ(again.exit_code, 0) << again.out;
  EXPECT_EQ(again.out.find("was copied, not moved"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("already exist - deleting duplicate."), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(temp_ / "dl" / (kAlpha.sha256 + ".zip")));
}

TEST_F(SortlxArchiveTest, HashedSamplesAreFoundInsideArchivesAndADryRunWritesNothing) {
  Zip("anything.zip", {{"payload.bin", kGamma.contents}, {"other.bin", "other"}}, "infected",
      ZipAes256);
  Report(kGamma.sha256 + "\tfam-g\n");

  const TOutcome planned = SortFamilies({"--hash-samples", "--dry-run", "--verify-hashes"});
  EXPECT_EQ(planned.exit_code, 0) << planned.out << planned.err;
  EXPECT_FALSE(std::filesystem::exists(temp_ / "out"));

  const TOutcome run = SortFamilies({"--hash-samples", "--verify-hashes", "--skip-identical"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(Files("out"),
            (std::map<std::string, std::string>{{"f/fam-g/payload.bin", kGamma.contents}}));
  // Its contents stand in the tree already: the second run stores nothing.
  const TOutcome again = SortFamilies({"--hash-samples", "--skip-identical"});
  EXPECT_EQ(again.exit_code, 0) << again.out;
  EXPECT_NE(again.out.find("already exist - deleting duplicate."), std::string::npos) << again.out;
  EXPECT_EQ(Files("out").size(), 1u);
}

// A member takes the name a loose file of its name takes: one Windows can't
// hold is escaped, and a Windows zipper's "\" is read between folders.
TEST_F(SortlxArchiveTest, MembersAreStoredUnderTheNamesLooseFilesOfTheirNamesGet) {
  struct TCase {
    std::string member;
    std::string loose;  // the loose file that is stored the same way
    std::string stored;
    std::string contents;
  };
  const std::vector<TCase> cases = {{"a?b.exe", "a?b.exe", "a%3Fb.exe", "question mark"},
                                    {"c:d.exe", "c:d.exe", "c%3Ad.exe", "colon"},
                                    {"e*f.exe", "e*f.exe", "e%2Af.exe", "asterisk"},
                                    {"g\x01h.exe", "g\x01h.exe", "g%01h.exe", "control byte"},
                                    {"CON", "CON", "CO%4E", "device"},
                                    {"nul.txt", "nul.txt", "nu%6C.txt", "device and extension"},
                                    {"dir\\a.exe", "dir/a.exe", "a.exe", "windows folder"},
                                    {"empty.bin", "empty.bin", "empty.bin", ""}};
  std::vector<std::pair<std::string, std::string>> members;
  std::string report;
  for (const TCase& c : cases) {
    members.emplace_back(c.member, c.contents);
    WriteHostFile(temp_ / "loose" / c.loose, c.contents);
    report += HexDigestOf(TDigestKind::Sha256, c.contents) + "\tfam\n";
  }
  Zip("batch.zip", members, "infected");
  Report(report);

  for (const std::string store : {"plain", "zip"}) {
    SCOPED_TRACE(store);
    std::map<std::string, std::string> stored;
    for (const TCase& c : cases) {
      stored["f/fam/" + c.stored + (store == "zip" ? ".zip" : "")] = c.contents;
    }
    std::map<std::string, std::string> trees[2];
    for (const std::string samples : {"dl", "loose"}) {
      const std::string out = "out-" + samples + "-" + store;
      const TOutcome run = Sortlx({"--format", "family", "--hash-samples", "--samples", samples,
                                   "--store", store, "families.txt", out});
      EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
      trees[samples == "loose"] = Files(out);
    }
    if (store == "plain") {
      EXPECT_EQ(trees[0], stored);
      EXPECT_EQ(trees[1], stored);
    }
    // Sealed, each zip differs from the other run's; their names don't.
    const auto names = [](const std::map<std::string, std::string>& files) {
      std::vector<std::string> keys;
      for (const auto& [name, contents] : files) keys.push_back(name);
      return keys;
    };
    EXPECT_EQ(names(trees[0]), names(stored));
    EXPECT_EQ(names(trees[0]), names(trees[1]));
  }
}

TEST_F(SortlxArchiveTest, PasswordsNeedSamples) {
  Report(kAlpha.sha256 + "\tfam-a\n");
  const TOutcome run = Sortlx({"--password", "x", "families.txt", "out"});
  EXPECT_EQ(run.exit_code, 64);
  EXPECT_NE(run.err.find("--password is for --samples"), std::string::npos) << run.err;
}

TEST_F(SortlxArchiveTest, ATracedRunWritesNothingOutsideTheDestination) {
  Zip(kAlpha.sha256 + ".zip", {{kAlpha.sha256 + ".exe", kAlpha.contents}}, "infected");
  Zip("batch.zip", {{"VirusShare_" + kBeta.md5, kBeta.contents}}, "infected", ZipAes256);
  Report(kAlpha.sha256 + "\tfam-a\n" + kBeta.md5 + "\tfam-b\n");
  // Sorted into a tree of the samples as they are, and into a zipped one.
  for (const std::string store : {"plain", "zip"}) {
    SCOPED_TRACE(store);
    std::filesystem::remove_all(temp_ / "out");
    const std::string trace = (io_ / "trace").string();
    // -y gives each directory descriptor's path: the run names its files
    // relative to the directories it holds open.
    const std::string command = "cd " + Quoted(temp_.path().string()) + " && strace -f -qq -y -o " +
                                Quoted(trace) + " -e trace=%file,chdir,fchdir " + SORTLX_PATH +
                                " --format family --samples dl --skip-identical --store " + store +
                                " families.txt out" + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(Files("out").size(), 2u);

    const std::filesystem::path start = std::filesystem::weakly_canonical(temp_.path());
    const std::string destination = (start / "out").string() + "/";
    // A call that changes the file system and did not fail.
    const std::regex changing(
        R"(^\d+ +(open|openat|creat|mkdir|mkdirat|rename|renameat2?|unlink|unlinkat|rmdir|link|linkat|symlink|symlinkat|chmod|fchmodat|truncate|utimensat)\((.*)\) += [^-])");
    // Each path it names: a directory descriptor's and a name in it, or a name alone.
    const std::regex named(R"((?:\d+<([^>]*)>, )?\"([^\"]*)\")");
    std::ifstream lines(trace);
    int changes = 0;
    for (std::string line; std::getline(lines, line);) {
      // The working directory stays where it was: a name alone is below it.
      EXPECT_EQ(line.find("chdir("), std::string::npos) << line;
      std::smatch call;
      if (!std::regex_search(line, call, changing)) continue;
      const std::string arguments = call[2];
      const bool opens = call[1].str().starts_with("open");
      if (opens && arguments.find("O_WRONLY") == std::string::npos &&
          arguments.find("O_RDWR") == std::string::npos &&
          arguments.find("O_CREAT") == std::string::npos) {
        continue;
      }
      ++changes;
      for (std::sregex_iterator path(arguments.begin(), arguments.end(), named), end; path != end;
           ++path) {
        const std::filesystem::path folder =
            (*path)[1].matched ? std::filesystem::path((*path)[1].str()) : start;
        const std::string touched = (folder / (*path)[2].str()).lexically_normal().string();
        EXPECT_TRUE((touched + "/").starts_with(destination)) << line;
      }
    }
    // The directories, the temporaries and their renames were all seen.
    EXPECT_GE(changes, 8);
  }
}

}  // namespace
}  // namespace sortilex::testing
