// A run whose tree holds its samples sealed by a store: every sample is
// written through it, never renamed into the tree, and identical contents and
// duplicates are told by what a sealed file holds.
#include <gtest/gtest.h>

#include "filesys/content_digest.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

constexpr std::string_view kSeal = "sealed:";

// Seals a sample as "sealed:" and its bytes, in `NAME.sealed`.
class TPrefixStore : public TSampleStore {
 public:
  explicit TPrefixStore(TFileSystem& file_system) : file_system_(file_system) {}

  bool KeepsFilesAsTheyAre() const override { return false; }
  std::string StoredName(const std::string& name) const override { return name + ".sealed"; }
  TCopyOutcome Write(TFileHandle source, TFileHandle target, const std::string& stored_name,
                     const TCopyControl& control, bool /*keep_time*/) override {
    names.push_back(stored_name);
    std::size_t moved = 0;
    TCopyOutcome outcome;
    outcome.code = file_system_.Write(target, kSeal.data(), kSeal.size(), moved);
    if (outcome.code != result::kSuccess) return outcome;
    TCopyControl through_buffer = control;
    through_buffer.kernel_copy = false;
    return file_system_.CopyContents(source, target, through_buffer);
  }
  // A file "locked:{sample}" is sealed too, but its sample can't be read, as
  // a zip of another password's: its size is told, its contents are not.
  std::optional<std::uint64_t> SizeOf(const std::string& path) override {
    const auto sealed = Unsealed(path);
    if (!sealed) return std::nullopt;
    return sealed->size();
  }
  std::optional<std::string> Sha256Of(const std::string& path) override {
    const auto sealed = Unsealed(path);
    if (!sealed || locked_) return std::nullopt;
    TContentDigest digest(TDigestKind::Sha256);
    digest.Update(sealed->data(), sealed->size());
    return digest.HexDigest();
  }

  // The names Write was given.
  std::vector<std::string> names;

 private:
  // The sample a sealed file holds.
  std::optional<std::string> Unsealed(const std::string& path) {
    const TOpenResult opened = file_system_.Open(path, kReadExisting);
    if (opened.code != result::kSuccess) return std::nullopt;
    std::string bytes;
    char chunk[256];
    std::size_t got = 0;
    while (file_system_.Read(opened.handle, chunk, sizeof chunk, got) == result::kSuccess &&
           got > 0) {
      bytes.append(chunk, got);
    }
    file_system_.Close(opened.handle);
    locked_ = bytes.starts_with(kLocked);
    if (locked_) return bytes.substr(kLocked.size());
    if (!bytes.starts_with(kSeal)) return std::nullopt;
    return bytes.substr(kSeal.size());
  }

  static constexpr std::string_view kLocked = "locked:";
  TFileSystem& file_system_;
  bool locked_ = false;
};

// AVP32 lines naming T:\x\{name} as infected by Vir.
std::string Report(const std::vector<std::string>& names) {
  std::string text = "   AVP32 Scan\r\n";
  for (const std::string& name : names) text += "T:\\x\\" + name + "\tinfected: Vir\r\n";
  return text;
}

class SampleStoreTest : public RunFixture {
 protected:
  SampleStoreTest() { store_ = &sealing_; }
  TPrefixStore sealing_{real_};
};

TEST_F(SampleStoreTest, AMoveWritesEverySampleSealedAndNeverRenamesIt) {
  for (const TIoProfile profile : {TIoProfile::Exact, TIoProfile::Fast}) {
    SCOPED_TRACE(static_cast<int>(profile));
    // A destination of its own per run: Windows can't remove the folder the
    // run left as the current one.
    const std::string d = profile == TIoProfile::Exact ? "exact" : "fast";
    MakeFile("x/a.com", "a");
    MakeFile("x/b.com", "bb");
    MakeFile("r.rep", Report({"a.com", "b.com"}));

    Run("T:\\r.rep", "T:\\" + d, {.MoveFiles = true, .IoProfile = profile});

    EXPECT_EQ(ReadHostFile(Host(d + "/V/Vir/a.com.sealed")), "sealed:a");
    EXPECT_EQ(ReadHostFile(Host(d + "/V/Vir/b.com.sealed")), "sealed:bb");
    EXPECT_FALSE(std::filesystem::exists(Host("x/a.com")));
    EXPECT_FALSE(std::filesystem::exists(Host("x/b.com")));
    EXPECT_EQ(counters_.NewFiles, 2);
    EXPECT_EQ(counters_.BytesCopied, 3);
  }
  EXPECT_EQ(sealing_.names, (std::vector<std::string>{"a.com.sealed", "b.com.sealed",
                                                      "a.com.sealed", "b.com.sealed"}));
}

TEST_F(SampleStoreTest, IdenticalContentsAndDuplicatesAreToldByWhatASealedFileHolds) {
  MakeFile("x/a.com", "a");
  MakeFile("x/b.com", "b");
  MakeFile("r.rep", Report({"a.com", "b.com"}));
  // a.com already stands sealed under another name; b.com's name holds a file
  // that is no seal of it, nor b.com itself.
  MakeFile("d/V/Vir/old.sealed", "sealed:a");
  MakeFile("d/V/Vir/b.com.sealed", "not b");
  const TSortSwitches switches{
      .KeepDuplicates = false, .HashContents = true, .SkipIdentical = true};

  for (const bool dry_run : {true, false}) {
    SCOPED_TRACE(dry_run);
    TSortSwitches run_switches = switches;
    run_switches.DryRun = dry_run;
    EXPECT_EQ(Body(Run("T:\\r.rep", "T:\\d", run_switches)),
              (std::vector<std::string>{
                  "File \"T:\\d\\V\\Vir\\old.sealed\" already exist - deleting duplicate.",
                  "File \"T:\\d\\V\\Vir\\b.com.sealed\" already exists -> duplicate name is "
                  "\"4711-b.com.sealed\".",
              }));
  }
  EXPECT_EQ(ReadHostFile(Host("d/V/Vir/4711-b.com.sealed")), "sealed:b");
  EXPECT_EQ(ReadHostFile(Host("d/V/Vir/b.com.sealed")), "not b");
  // A rerun finds both inside the tree.
  EXPECT_EQ(Body(Run("T:\\r.rep", "T:\\d", switches)),
            (std::vector<std::string>{
                "File \"T:\\d\\V\\Vir\\old.sealed\" already exist - deleting duplicate.",
                "File \"T:\\d\\V\\Vir\\4711-b.com.sealed\" already exist - deleting duplicate.",
            }));
}

// A tree sorted into with either store holds samples in both forms: a
// sample stands once, sealed or as it is, whichever store the run writes with.
TEST_F(SampleStoreTest, ASampleStandingInTheOtherFormIsNotStoredAgain) {
  MakeFile("x/a.com", "a");
  MakeFile("x/b.com", "b");
  MakeFile("r.rep", Report({"a.com", "b.com"}));
  MakeFile("d/V/Vir/a.com", "a");
  MakeFile("d/V/Vir/b.com.sealed", "sealed:b");
  const std::vector<std::string> both_stand = {
      "File \"T:\\d\\V\\Vir\\a.com\" already exist - deleting duplicate.",
      "File \"T:\\d\\V\\Vir\\b.com.sealed\" already exist - deleting duplicate."};

  // Sealing: a.com stands as it is.
  EXPECT_EQ(Body(Run("T:\\r.rep", "T:\\d", {.SkipIdentical = true})), both_stand);

  // As they are: b.com stands sealed, read back through the sealing store.
  store_ = nullptr;
  TSortingRun plain(kProgramCaption, "T:\\r.rep", "T:\\d", {.SkipIdentical = true}, protocol_,
                    progress_, host_, TRunPlatform{faulty_, clock_, TRegionalSettings{}, random_});
  plain.ReadSealedSamplesWith(sealing_);
  plain.Execute();
  EXPECT_EQ(Body(protocol_.Lines()), both_stand);
  EXPECT_EQ(plain.Counters().NewFiles, 0);
}

// A sealed file whose sample can't be read holds other contents, and the
// protocol says so once.
TEST_F(SampleStoreTest, ASealedFileThatCantBeReadIsNotedOnceAndHoldsOtherContents) {
  MakeFile("x/a.com", "a");
  MakeFile("x/b.com", "b");
  MakeFile("r.rep", Report({"a.com", "b.com"}));
  MakeFile("d/V/Vir/old.sealed", "locked:a");

  EXPECT_EQ(
      Body(Run("T:\\r.rep", "T:\\d", {.SkipIdentical = true})),
      (std::vector<std::string>{"Zip \"T:\\d\\V\\Vir\\old.sealed\" can't be read with the "
                                "store's password: what it holds counts as other contents."}));
  EXPECT_EQ(ReadHostFile(Host("d/V/Vir/a.com.sealed")), "sealed:a");
  EXPECT_EQ(ReadHostFile(Host("d/V/Vir/b.com.sealed")), "sealed:b");
}

}  // namespace
}  // namespace sortilex::testing
