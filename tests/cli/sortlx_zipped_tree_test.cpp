// The built sortlx keeping its tree zipped (--store zip): every sample in an
// encrypted zip of its own, which unzip -P or 7z opens, and runs that tell
// identical contents and duplicates by the sample inside.
#include <gtest/gtest.h>

#include "tests/cli/sortlx_archive_fixture.h"

namespace sortilex::testing {
namespace {

class SortlxZippedTreeTest : public SortlxArchiveTest {
 protected:
  // Samples of three families: alpha loose below dl/ (named by its
  // SHA-256), beta in an encrypted batch zip, and a large one of many blocks.
  void Collect() {
    WriteHostFile(temp_ / "dl" / kAlpha.sha256, kAlpha.contents);
    Zip("VirusShare_00000.zip", {{"VirusShare_" + kBeta.md5, kBeta.contents}}, "infected",
        ZipAes256);
    WriteHostFile(temp_ / "dl" / large_sha256_, large_);
    Report(kAlpha.sha256 + "\tfam-a\n" + kBeta.md5 + "\tfam-b\n" + large_sha256_ + "\tlarge\n");
  }
  // The zips the collection is stored as, and the sample each holds.
  std::map<std::string, std::pair<std::string, std::string>> StoredCollection() const {
    return {
        {"f/fam-a/" + kAlpha.sha256 + ".zip", {kAlpha.sha256, kAlpha.contents}},
        {"f/fam-b/VirusShare_" + kBeta.md5 + ".zip", {"VirusShare_" + kBeta.md5, kBeta.contents}},
        {"l/large/" + large_sha256_ + ".zip", {large_sha256_, large_}}};
  }
  // What out/`zip` holds, unpacked by Debian's unzip or by 7z.
  std::map<std::string, std::string> Unpacked(const std::string& zip, const std::string& password,
                                              bool seven_zip) {
    const std::filesystem::path folder = io_ / "unpacked";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path archive = temp_ / "out" / zip;
    Shell(seven_zip ? "7z x -y -p" + Quoted(password) + " -o" + Quoted(folder) + " " +
                          Quoted(archive) + " >/dev/null"
                    : "unzip -q -P " + Quoted(password) + " -d " + Quoted(folder) + " " +
                          Quoted(archive));
    std::map<std::string, std::string> members;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) {
        members[std::filesystem::relative(entry.path(), folder).string()] =
            ReadHostFile(entry.path());
      }
    }
    return members;
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  const std::string large_ = SampleBytes(300000, 5);
  const std::string large_sha256_ = HexDigestOf(TDigestKind::Sha256, large_);
};

TEST_F(SortlxZippedTreeTest, EachSampleIsAZipOfItsOwnThatUnzipOr7zOpensByteForByte) {
  struct TCase {
    std::vector<std::string> options;
    std::string password;
    bool seven_zip;
  };
  const TCase cases[] = {
      // Traditional encryption, the customary password: what unzip -P opens.
      {{}, "infected", false},
      {{"--store-password", "s3cr3t-pw"}, "s3cr3t-pw", false},
      // AES-256, which unzip can't open but 7z can.
      {{"--store-cipher", "aes256", "--store-password", "s3cr3t-pw"}, "s3cr3t-pw", true},
  };
  Collect();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.password + (test.seven_zip ? " aes256" : " traditional"));
    std::filesystem::remove_all(temp_ / "out");
    std::vector<std::string> options = {"--store", "zip", "--log", "run.log", "--json"};
    options.insert(options.end(), test.options.begin(), test.options.end());

    const TOutcome run = SortFamilies(options);

    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const auto stored = StoredCollection();
    std::map<std::string, std::string> tree = Files("out");
    ASSERT_EQ(tree.size(), stored.size());
    for (const auto& [zip, sample] : stored) {
      ASSERT_TRUE(tree.contains(zip)) << zip;
      EXPECT_EQ(Unpacked(zip, test.password, test.seven_zip),
                (std::map<std::string, std::string>{sample}));
    }
    // The records name the zips.
    for (const nlohmann::json& record : JsonRecords(run.out)) {
      EXPECT_TRUE(record["target"].get<std::string>().ends_with(".zip")) << record;
    }
    // The password is never told.
    const std::string log = ReadHostFile(temp_ / "run.log");
    for (const std::string* said : {&run.out, &run.err, &log}) {
      EXPECT_EQ(said->find("s3cr3t"), std::string::npos) << *said;
    }
    // The originals stay as they were.
    EXPECT_EQ(ReadHostFile(temp_ / "dl" / kAlpha.sha256), kAlpha.contents);
  }
}

TEST_F(SortlxZippedTreeTest, ARerunStoresNothingTwiceForTheSameContentsInside) {
  Collect();
  for (const char* option : {"--skip-identical", "--drop-duplicates"}) {
    SCOPED_TRACE(option);
    std::filesystem::remove_all(temp_ / "out");
    ASSERT_EQ(SortFamilies({"--store", "zip"}).exit_code, 0);
    const auto tree = Files("out");

    const TOutcome again = SortFamilies({"--store", "zip", option});

    EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
    EXPECT_EQ(Count(again.out, "already exist - deleting duplicate."), 3u) << again.out;
    EXPECT_NE(again.out.find("New files: 0 = 0 B."), std::string::npos) << again.out;
    EXPECT_EQ(Files("out"), tree);
  }
}

// NAME and NAME.zip holding the same contents are one sample: a tree sorted
// into with one store and then the other holds each sample once.
TEST_F(SortlxZippedTreeTest, ATreeSwitchedBetweenStoresStoresNothingTwice) {
  Collect();
  for (const std::string first : {"plain", "zip"}) {
    const std::string second = first == "plain" ? "zip" : "plain";
    SCOPED_TRACE(first + " then " + second);
    std::filesystem::remove_all(temp_ / "out");
    ASSERT_EQ(SortFamilies({"--store", first}).exit_code, 0);
    const auto tree = Files("out");

    const TOutcome switched = SortFamilies({"--store", second});

    EXPECT_EQ(switched.exit_code, 0) << switched.out << switched.err;
    EXPECT_EQ(Count(switched.out, "already exist - deleting duplicate."), 3u) << switched.out;
    EXPECT_NE(switched.out.find("New files: 0 = 0 B."), std::string::npos) << switched.out;
    EXPECT_EQ(Files("out"), tree);
  }
}

TEST_F(SortlxZippedTreeTest, AZipThePasswordDoesNotOpenHoldsOtherContents) {
  Collect();
  ASSERT_EQ(SortFamilies({"--store", "zip", "--store-password", "other"}).exit_code, 0);

  const TOutcome run = SortFamilies({"--store", "zip", "--skip-identical", "--drop-duplicates"});

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(Count(run.out, "already exists -> duplicate name is"), 3u) << run.out;
  // A line for each zip it does not open.
  EXPECT_EQ(Count(run.out,
                  "\" can't be read with the store's password: what it holds counts as "
                  "other contents."),
            3u)
      << run.out;
  const auto tree = Files("out");
  EXPECT_EQ(tree.size(), 6u);
  // Each kept beside the one it can't open, under a drawn name of its own
  // that it holds the sample as.
  for (const auto& [zip, sample] : StoredCollection()) {
    const std::string folder = zip.substr(0, zip.rfind('/') + 1);
    // A copy, since clang 14 cannot capture a structured binding.
    const auto duplicate = std::find_if(tree.begin(), tree.end(), [&, zip = zip](const auto& file) {
      return file.first.starts_with(folder) && file.first != zip;
    });
    ASSERT_NE(duplicate, tree.end()) << zip;
    const std::string name = duplicate->first.substr(folder.size());
    ASSERT_TRUE(name.ends_with("-" + sample.first + ".zip")) << name;
    EXPECT_EQ(
        Unpacked(duplicate->first, "infected", false),
        (std::map<std::string, std::string>{{name.substr(0, name.size() - 4), sample.second}}));
  }
}

TEST_F(SortlxZippedTreeTest, ADryRunPlansTheNamesTheRunGives) {
  Collect();
  // The targets of each record, in record order.
  const auto targets = [](const TOutcome& outcome) {
    std::vector<std::string> named;
    for (const nlohmann::json& record : JsonRecords(outcome.out)) {
      named.push_back(record["target"].get<std::string>());
    }
    return named;
  };
  // Into an empty tree, then into the tree it made, where all stands already.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto before = Files("out");
    const TOutcome planned =
        SortFamilies({"--store", "zip", "--skip-identical", "--json", "--dry-run"});
    ASSERT_EQ(planned.exit_code, 0) << planned.err;
    EXPECT_EQ(Files("out"), before);
    EXPECT_EQ(std::filesystem::exists(temp_ / "out"), round > 0);

    const TOutcome run = SortFamilies({"--store", "zip", "--skip-identical", "--json"});

    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(targets(planned), targets(run));
    EXPECT_EQ(targets(run).size(), 3u);
  }
}

TEST_F(SortlxZippedTreeTest, AMoveDeletesAnOriginalOnlyOnceItsZipStandsWhole) {
  Report(kAlpha.sha256 + "\tfam-a\n" + kBeta.sha256 + "\tfam-b\n");
  // The beta zip's name is taken by a folder: it can't be stored.
  std::filesystem::create_directories(temp_ / "out/f/fam-b" / (kBeta.sha256 + ".zip"));
  // The desktop program's calls, and the fast profile that renames where it can.
  for (const std::vector<std::string>& profile :
       {std::vector<std::string>{"--exact-io"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(profile.size());
    std::filesystem::remove_all(temp_ / "out/f/fam-a");
    WriteHostFile(temp_ / "dl" / kAlpha.sha256, kAlpha.contents);
    WriteHostFile(temp_ / "dl" / kBeta.sha256, kBeta.contents);
    std::vector<std::string> options = {"--store", "zip", "--move"};
    options.insert(options.end(), profile.begin(), profile.end());

    const TOutcome run = SortFamilies(options);

    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(temp_ / "dl" / kAlpha.sha256));
    EXPECT_EQ(Files("out/f/fam-a").size(), 1u);
    EXPECT_EQ(Unpacked("f/fam-a/" + kAlpha.sha256 + ".zip", "infected", false),
              (std::map<std::string, std::string>{{kAlpha.sha256, kAlpha.contents}}));
    // Its zip was never made: the original stays, and nothing of it is in
    // the tree, not even a temporary.
    EXPECT_EQ(ReadHostFile(temp_ / "dl" / kBeta.sha256), kBeta.contents);
    EXPECT_TRUE(Files("out/f/fam-b").empty());
  }
}

// A name that is not UTF-8 (a ClamAV log's, in the character set of the
// system that scanned) is stored escaped, the zip named as its member; a
// real name of the same letters is another sample of that name.
TEST_F(SortlxZippedTreeTest, ANameThatIsNotUtf8IsStoredEscaped) {
  const std::string raw = "b\x82.exe";
  const std::string stored = "W/Win.Trojan.Foo/b%82.exe.zip";
  WriteHostFile(temp_ / "coll" / raw, kAlpha.contents);
  WriteHostFile(temp_ / "clam.log", Host("coll/" + raw) + ": Win.Trojan.Foo FOUND\n");

  const TOutcome run = Sortlx({"--json", "--store", "zip", "clam.log", "out"});

  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  ASSERT_EQ(Files("out").size(), 1u);
  EXPECT_EQ(Unpacked(stored, "infected", false),
            (std::map<std::string, std::string>{{"b%82.exe", kAlpha.contents}}));
  const auto records = JsonRecords(run.out);
  ASSERT_EQ(records.size(), 1u) << run.out;
  EXPECT_EQ(records[0]["source_hex"], LowerHex(Host("coll/" + raw)));
  EXPECT_EQ(records[0]["target_host"], Host("out/" + stored));

  // Found again: nothing stored twice.
  const auto tree = Files("out");
  const TOutcome again = Sortlx({"--store", "zip", "--skip-identical", "clam.log", "out"});
  EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_EQ(Files("out"), tree);

  // A zip of that name holding other contents: an ordinary duplicate.
  std::filesystem::remove_all(temp_ / "out");
  WriteHostFile(temp_ / "coll/b%82.exe", kBeta.contents);
  WriteHostFile(temp_ / "real.log", Host("coll/b%82.exe") + ": Win.Trojan.Foo FOUND\n");
  ASSERT_EQ(Sortlx({"--store", "zip", "real.log", "out"}).exit_code, 0);
  const TOutcome beside = Sortlx({"--store", "zip", "--skip-identical", "clam.log", "out"});
  EXPECT_EQ(beside.exit_code, 0) << beside.out << beside.err;
  EXPECT_EQ(Unpacked(stored, "infected", false),
            (std::map<std::string, std::string>{{"b%82.exe", kBeta.contents}}));
  const auto both = Files("out");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(Count(beside.out, "Duplicates: 1"), 1u) << beside.out;
}

}  // namespace
}  // namespace sortilex::testing
