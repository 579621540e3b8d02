// The built sortlx on samples in archives of every kind collectors get: 7z
// sealed with AES (through the 7-Zip program), tar and its compressions, and
// archives that can't be read, told once on standard error.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cli/sortlx_archive_fixture.h"

namespace sortilex::testing {
namespace {

class SortlxArchiveKindsTest : public SortlxArchiveTest {
 protected:
  // The three samples, named by their MD5 as a batch names them, in
  // dl/`archive` made by `make` from their folder.
  void Batch(const std::string& archive,
             const std::function<void(const std::filesystem::path& archive,
                                      const std::filesystem::path& folder,
                                      const std::vector<std::string>& members)>& make) {
    const std::filesystem::path staging = temp_ / "staging";
    std::vector<std::string> names;
    for (const TSample* sample : {&kAlpha, &kBeta, &kGamma}) {
      names.push_back("VirusShare_" + sample->md5);
      WriteHostFile(staging / names.back(), sample->contents);
    }
    std::filesystem::create_directories(temp_ / "dl");
    make(temp_ / "dl" / archive, staging, names);
    std::filesystem::remove_all(staging);
    Report(kAlpha.md5 + "\tfam-a\n" + kBeta.md5 + "\tfam-b\n" + kGamma.md5 + "\tfam-b\n");
  }
  const std::map<std::string, std::string> sorted_ = {
      {"f/fam-a/VirusShare_" + kAlpha.md5, kAlpha.contents},
      {"f/fam-b/VirusShare_" + kBeta.md5, kBeta.contents},
      {"f/fam-b/VirusShare_" + kGamma.md5, kGamma.contents}};
};

TEST_F(SortlxArchiveKindsTest, SealedSevenZipsAndCompressedTarsSortStraightIntoTheTree) {
  const struct {
    const char* archive;
    std::function<void(const std::filesystem::path&, const std::filesystem::path&,
                       const std::vector<std::string>&)>
        make;
  } cases[] = {
      {"names-sealed.7z",
       [](const auto& archive, const auto& folder, const auto& members) {
         SevenZip(archive, folder, members, "infected", true);
       }},
      {"contents-sealed.7z",
       [](const auto& archive, const auto& folder, const auto& members) {
         SevenZip(archive, folder, members, "infected", false);
       }},
      {"batch.tar.gz", [](const auto& archive, const auto& folder,
                          const auto& members) { Tar(archive, folder, members, "--gzip"); }},
      {"batch.tar.xz", [](const auto& archive, const auto& folder,
                          const auto& members) { Tar(archive, folder, members, "--xz"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    std::filesystem::remove_all(temp_ / "dl");
    std::filesystem::remove_all(temp_ / "out");
    Batch(c.archive, c.make);

    const TOutcome run = SortFamilies({"--json", "--password", "wrong", "--password", "infected"});

    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(Files("out"), sorted_);
    for (const nlohmann::json& record : JsonRecords(run.out)) {
      EXPECT_EQ(record["archive_host"], Host("dl/" + std::string(c.archive))) << record;
      EXPECT_EQ(record["original"], "kept") << record;
    }
  }
}

TEST_F(SortlxArchiveKindsTest, WithoutThe7ZipProgramOneLineSaysWhatToInstall) {
  Batch("batch.7z", [](const auto& archive, const auto& folder, const auto& members) {
    SevenZip(archive, folder, members, "infected", true);
  });
  environment_ = "PATH=" + Quoted(Host("no-programs-here")) + " ";

  const TOutcome run = SortFamilies({"--quiet"});

  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("sortlx: " + Host("dl/batch.7z") +
                         ": archive not read: it needs a program that is not installed (the "
                         "7-Zip program, 7z, reads it: install p7zip-full)\n"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(Files("out").empty());
}

TEST_F(SortlxArchiveKindsTest, ADamagedArchiveIsToldOnceOnStandardErrorWithItsReason) {
  Batch("batch.zip", [](const auto& archive, const auto& folder, const auto& members) {
    ZipTraditional(archive, folder, members, "infected");
  });
  // Cut short: its directory at the end is gone.
  const std::string whole = ReadHostFile(temp_ / "dl/batch.zip");
  WriteHostFile(temp_ / "dl/batch.zip", whole.substr(0, whole.size() / 2));

  const TOutcome run = SortFamilies({"--quiet"});

  EXPECT_EQ(run.exit_code, 1);
  const std::string told = "sortlx: " + Host("dl/batch.zip") + ": archive not read: it is damaged";
  const std::size_t at = run.err.find(told);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(told, at + 1), std::string::npos) << run.err;
  // Its samples are not found.
  EXPECT_NE(run.err.find("sortlx: " + kBeta.md5 + ": sample not found"), std::string::npos)
      << run.err;
}

TEST_F(SortlxArchiveKindsTest, AMemberThatCantBeReadGivesTheArchivesReasonNotTheSystems) {
  Batch("batch.zip", [](const auto& archive, const auto& folder, const auto& members) {
    // Sealed anew while the customary password passes a member's one-byte
    // check, as one wrong password in 256 does: that member would then read
    // as damaged, which is another reason.
    do {
      std::filesystem::remove(archive);
      ZipTraditional(archive, folder, members, "secret");
    } while (std::ranges::any_of(members, [&](const std::string& member) {
      return PasswordPassesTheCheck(archive, member, "infected");
    }));
  });

  const TOutcome run = SortFamilies({"--quiet", "--json"});

  EXPECT_EQ(run.exit_code, 1);
  const std::string member = Host("dl/batch.zip") + "/VirusShare_" + kBeta.md5;
  // One line for the record, with the archive's reason; no copy line that
  // gives a system's reason it never had.
  EXPECT_NE(run.err.find("sortlx: " + member +
                         ": not taken from its archive: no password given opens it"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find(": copy to "), std::string::npos) << run.err;
  for (const nlohmann::json& record : JsonRecords(run.out)) {
    EXPECT_EQ(record["placement"], "copy-error") << record;
    EXPECT_TRUE(record["error"].get<std::string>().starts_with("no password given opens it"))
        << record;
  }
}

}  // namespace
}  // namespace sortilex::testing
