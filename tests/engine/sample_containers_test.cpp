// The samples' index with containers of samples (archives) below the
// folder, known to it only through the containers' interface.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/reports/sample_index.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

// The hashes of "alpha".
const std::string kSha256 = "8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8";
const std::string kSha1 = "be76331b95dfc399cd776d2fc68021e0db03cc4f";
const std::string kMd5 = "2c1743a391305fbf367df8e4f069f9f9";

// Containers by their Windows paths, each with what it lists and holds;
// counts the passes over each.
class TFakeContainers : public TSampleContainers {
 public:
  // The listing says which files there are and in what order; `contents` and `failures` are looked
  // up by the names in it. A file with an entry in `failures` is never given any bytes.
  struct TContainer {
    TContainerListing listing;
    std::map<std::string, std::string> contents;
    // The files that can't be given, and why.
    std::map<std::string, TArchiveFailure> failures = {};
  };
  std::optional<TContainerListing> List(const std::string& path) override {
    const auto found = containers.find(path);
    // No listing means that the path is not a container, which is how an ordinary file such as
    // loose.bin is answered.
    if (found == containers.end()) return std::nullopt;
    return found->second.listing;
  }
  // Offers the files in listing order. A null sink skips a file; a chosen one gets its chunks and
  // then exactly one Finish, also when it fails. A stop is heeded between files, before the next
  // one is offered, so a file already begun still gets its Finish.
  TArchiveFailure Read(const std::string& path, const TContainedSinkChooser& choose,
                       const std::function<bool()>& stop) override {
    // Counted on entry, so a pass that is stopped early counts as a whole one.
    ++passes[path];
    TContainer& container = containers.at(path);
    for (const TContainedFile& file : container.listing.files) {
      if (stop && stop()) break;
      if (before_file) before_file(file.name);
      TContainedSink* sink = choose(file);
      if (sink == nullptr) continue;
      if (container.failures.contains(file.name)) {
        sink->Finish(container.failures.at(file.name));
        continue;
      }
      // In two chunks, the first one byte long.
      const std::string& contents = container.contents[file.name];
      // Starts as true so that a file without contents, for which the loop never runs, finishes
      // without a failure.
      bool taken = true;
      // For "alpha" `at` goes 0, 1, 5: a chunk of one byte, then one of four. Contents of a single
      // byte make one chunk. A sink that refuses a chunk gets no more, and its Finish says
      // NotWritten.
      for (std::size_t at = 0; taken && at < contents.size(); at = at == 0 ? 1 : contents.size()) {
        ++chunks;
        taken = sink->Take({contents.data() + at, at == 0 ? 1 : contents.size() - at});
      }
      sink->Finish(taken ? TArchiveFailure{} : TArchiveFailure{TArchiveProblem::NotWritten});
    }
    return {};
  }

  std::map<std::string, TContainer> containers;
  std::map<std::string, int> passes;
  int chunks = 0;
  // Told of each file before it is offered.
  std::function<void(const std::string& name)> before_file;
};

class TStopAfterChunks : public TStopRequest {
 public:
  TStopAfterChunks(const TFakeContainers& containers, int chunks)
      : containers_(containers), chunks_(chunks) {}
  // Reads the fake's live count, so the request appears in the middle of a run, as soon as that
  // chunk is counted and before the sink receives it. Zero means that no stop is ever requested.
  bool Requested() const override { return chunks_ > 0 && containers_.chunks >= chunks_; }
  std::string Message() const override { return "Program interrupted by signal SIGTERM."; }

 private:
  const TFakeContainers& containers_;
  int chunks_;
};

// Puts the fake's containers on the drive as real files, so that the index meets them while going
// through the folder and then asks the fake about each path.
class SampleContainersTest : public RunFixture {
 protected:
  // A file below samples/ that the fake takes for a container.
  void Container(const std::string& name, TFakeContainers::TContainer container) {
    MakeFile("samples/" + name, "the container's own bytes");
    // The key has to be the Windows path under which the index asks for the file; under any other
    // spelling the fake would answer that it is no container.
    containers_.containers["T:\\samples\\" + name] = std::move(container);
  }
  TFakeContainers containers_;
};

TEST_F(SampleContainersTest, AContainerOfSealedOrHashNamedFilesIsNeverASampleItself) {
  // Named by the hash, as a per-sample zip is: only what it holds answers.
  Container(kSha256 + ".zip", {{{{kSha256 + ".exe", true}}, {}}, {}});
  // A batch, its files named by hashes in a folder, nothing sealed.
  Container("batch.zip", {{{{"sub/VirusShare_" + kMd5, false}}, {}}, {}});
  // Sealed, but it holds no such name; an APK holds neither: a sample itself.
  Container("sealed.zip", {{{{"readme.txt", true}}, {}}, {}});
  // Its own name is a hash and nothing inside is sealed or named by one, so the archive itself
  // answers for the sample.
  Container(kSha1 + ".apk", {{{{"classes.dex", false}}, {}}, {}});
  Container("cut.zip", {{{}, {TArchiveProblem::Damaged}}, {}});
  // The `false` leaves the hashing of contents off: samples are found by names alone, which is why
  // no container may have been read by the end of the test.
  const TSampleIndex index(real_, "T:\\samples", false, nullptr, &containers_);

  const TSampleLookup per_sample = index.Find({.sha256 = kSha256});
  EXPECT_EQ(per_sample.file, "T:\\samples\\" + kSha256 + ".zip\\" + kSha256 + ".exe");
  ASSERT_TRUE(per_sample.contained.has_value());
  EXPECT_EQ(per_sample.contained->container, "T:\\samples\\" + kSha256 + ".zip");
  EXPECT_EQ(per_sample.contained->name, kSha256 + ".exe");

  const TSampleLookup in_batch = index.Find({.md5 = kMd5});
  // The path shown to the user has the entry's "/" turned into a backslash, while the contained
  // name further down keeps it, since that is the name the container lists.
  EXPECT_EQ(in_batch.file, "T:\\samples\\batch.zip\\sub\\VirusShare_" + kMd5);
  ASSERT_TRUE(in_batch.contained.has_value());
  EXPECT_EQ(in_batch.contained->name, "sub/VirusShare_" + kMd5);

  const TSampleLookup apk = index.Find({.sha1 = kSha1});
  // A loose file is named by its host path.
  EXPECT_EQ(apk.file, Host("samples/" + kSha1 + ".apk").make_preferred().string());
  EXPECT_FALSE(apk.contained.has_value());

  // The damaged container lists no files, yet it must not vanish silently: it is the only one
  // reported as unreadable.
  ASSERT_EQ(index.Unreadable().size(), 1u);
  EXPECT_EQ(index.Unreadable()[0].path, "T:\\samples\\cut.zip");
  EXPECT_EQ(index.Unreadable()[0].failure.problem, TArchiveProblem::Damaged);
  // Nothing was read but the listings.
  EXPECT_TRUE(containers_.passes.empty());
}

TEST_F(SampleContainersTest, HashedContentsAreReadInOnePassPerContainer) {
  Container("box.zip", {{{{"a/payload.bin", true}, {"other.bin", true}, {"third.bin", true}}, {}},
                        {{"a/payload.bin", "alpha"}, {"other.bin", "beta"}, {"third.bin", "c"}}});
  MakeFile("samples/loose.bin", "loose");
  // With `true` the contents are hashed. No name here carries a hash, so the payload can be found
  // only by reading it.
  const TSampleIndex index(real_, "T:\\samples", true, nullptr, &containers_);

  const TSampleLookup found = index.Find({.sha1 = kSha1});
  ASSERT_TRUE(found.contained.has_value());
  EXPECT_EQ(found.contained->name, "a/payload.bin");
  // Three files were hashed and a lookup made, still in a single pass; opening the container anew
  // for each file would show 3 here.
  EXPECT_EQ(containers_.passes, (std::map<std::string, int>{{"T:\\samples\\box.zip", 1}}));
}

TEST_F(SampleContainersTest, ALooseFileAndAContainedOneOfTheSameContentsAreOneSample) {
  Container("box.zip", {{{{"VirusShare_" + kMd5, true}}, {}}, {{"VirusShare_" + kMd5, "alpha"}}});
  MakeFile("samples/z/" + kMd5, "alpha");
  // Its name claims the same hash as the two others, but its contents differ from theirs.
  Container("other.zip", {{{{kMd5 + ".exe", true}}, {}}, {{kMd5 + ".exe", "not alpha"}}});
  const TSampleIndex same(real_, "T:\\samples", false, nullptr, &containers_);
  // The contents differ from other.zip's: nothing is guessed.
  EXPECT_EQ(same.Find({.md5 = kMd5}).conflicting.size(), 3u);

  // It has to go from the fake and from the drive: if only the fake forgot it, the file would
  // still be there as an ordinary one.
  containers_.containers.erase("T:\\samples\\other.zip");
  std::filesystem::remove(Host("samples/other.zip"));
  // A new index is built because the first one was made while other.zip was still there.
  const TSampleIndex one(real_, "T:\\samples", false, nullptr, &containers_);
  const TSampleLookup lookup = one.Find({.md5 = kMd5});
  EXPECT_EQ(lookup.file, "T:\\samples\\box.zip\\VirusShare_" + kMd5);
  EXPECT_TRUE(lookup.conflicting.empty());
}

TEST_F(SampleContainersTest, ARunStreamsEachContainerOnceAndAStopKeepsOnlyWhatWasWhole) {
  const std::string beta_md5 = "987bcab01b929eb2c07877b224215c92";
  // Each line of this report is a hash, a tab and the family, so the samples have to be found
  // through the index.
  MakeFile("families.txt", kMd5 + "\tfam\n" + beta_md5 + "\tfam\n");
  struct TCase {
    const char* what;
    int stop_after_chunks;  // 0: never
    std::vector<std::string> placed;
  };
  // "alpha" takes chunks 1 and 2, and chunk 3 is the first byte of "beta". A stop after 3 chunks
  // therefore comes when the first sample is whole and the second has only begun.
  const TCase cases[] = {
      {"a whole run", 0, {"VirusShare_" + kMd5, "VirusShare_" + beta_md5}},
      // The first file is named in the tree; no temporary stays.
      {"stopped in the middle of the second file", 3, {"VirusShare_" + kMd5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A run leaves its destination as the current folder, and Windows can't remove a folder in
    // that state, so the root is made current first.
    real_.ChangeDirectory("T:\\");
    std::filesystem::remove_all(Host("d"));
    // Clears the counters too. The whole run leaves 4 chunks counted, which would make the second
    // case stop before its first file.
    containers_ = {};
    Container("batch.zip", {{{{"VirusShare_" + kMd5, true}, {"VirusShare_" + beta_md5, true}}, {}},
                            {{"VirusShare_" + kMd5, "alpha"}, {"VirusShare_" + beta_md5, "beta"}}});
    TSortingRun run(kProgramCaption, "T:\\families.txt", "T:\\d", {}, protocol_, progress_, host_,
                    TRunPlatform{faulty_, clock_, TRegionalSettings{}, random_});
    // Options and stop request have to be in place before Execute; the fixture's own Run offers
    // neither, hence a run built by hand.
    run.SetReportOptions(
        {.format = TScannerKind::skFamily, .samples = "T:\\samples", .containers = &containers_});
    const TStopAfterChunks stop(containers_, c.stop_after_chunks);
    run.AllowStop(stop);
    run.Execute();

    EXPECT_EQ(run.Stopped(), c.stop_after_chunks > 0);
    EXPECT_EQ(containers_.passes, (std::map<std::string, int>{{"T:\\samples\\batch.zip", 1}}));
    // Every file below the tree, temporaries included.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Host("d"))) {
      if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order; sorted, the name with 2c17... comes before the
    // one with 987b..., as in the cases.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.placed);
  }
  // Taking samples out of a container must leave the container itself as it was.
  EXPECT_EQ(ReadHostFile(Host("samples/batch.zip")), "the container's own bytes");
}

// Keeps every record's outcome and every failure told.
class TKeptOutcomes : public TRunObserver {
 public:
  // Both methods store copies, so a test can look at them after the run that told them is gone.
  void Failed(const TRunFailure& failure) override { failures.push_back(failure); }
  void RecordSettled(const TRecordOutcome& outcome) override { outcomes.push_back(outcome); }
  std::vector<TRunFailure> failures;
  std::vector<TRecordOutcome> outcomes;
};

class ContainedRunTest : public SampleContainersTest {
 protected:
  // Three samples in one batch, in the report's order.
  ContainedRunTest() {
    MakeFile("families.txt", kMd5 + "\tfam\n" + kBetaMd5 + "\tfam\n" + kGammaMd5 + "\tfam\n");
    // The hashes are members declared further down, but their initialisers run before this body,
    // so they can be used here. Each entry carries the same time, which the last test looks for on
    // the placed file.
    Container("batch.zip", {{{{"VirusShare_" + kMd5, true, TFileTime{kFirstSeen, 0}},
                              {"VirusShare_" + kBetaMd5, true, TFileTime{kFirstSeen, 0}},
                              {"VirusShare_" + kGammaMd5, true, TFileTime{kFirstSeen, 0}}},
                             {}},
                            {{"VirusShare_" + kMd5, "alpha"},
                             {"VirusShare_" + kBetaMd5, "beta"},
                             {"VirusShare_" + kGammaMd5, "gamma"}}});
  }
  // Into T:\{destination}.
  void Execute(TSortSwitches switches = {}, const std::string& destination = "d") {
    TSortingRun run(kProgramCaption, "T:\\families.txt", "T:\\" + destination, switches, protocol_,
                    progress_, host_, TRunPlatform{faulty_, clock_, TRegionalSettings{}, random_});
    run.SetReportOptions(
        {.format = TScannerKind::skFamily, .samples = "T:\\samples", .containers = &containers_});
    run.ObserveWith(kept_);
    // Lets a hook called from inside Execute ask the run for its numbers. The run is local to this
    // method, so the pointer is null again on return.
    run_ = &run;
    run.Execute();
    run_ = nullptr;
  }
  std::filesystem::path Placed(const std::string& md5, const std::string& destination = "d") const {
    // The "f" level belongs to the default switches; with SortIntoSubdirs off the family's folder
    // would stand directly in the destination.
    return Host(destination + "/f/fam/VirusShare_" + md5);
  }

  // Seconds since the Unix epoch, the unit in which the last test compares.
  static constexpr std::int64_t kFirstSeen = 1425464430;
  const std::string kBetaMd5 = "987bcab01b929eb2c07877b224215c92";
  const std::string kGammaMd5 = "05b048d7242cb7b8b57cfa3b1d65ecea";
  TKeptOutcomes kept_;
  TSortingRun* run_ = nullptr;
};

TEST_F(ContainedRunTest, EachSampleIsPlacedAsSoonAsItArrivesAndTheProgressMovesWithIt) {
  std::vector<std::string> seen;
  // The hook runs before a file is offered, so it sees the state left by the files before it. If
  // samples were placed only after the whole container was read, each state would show three
  // dashes.
  containers_.before_file = [&](const std::string& name) {
    // Before each file is read: those before it stand in the tree already,
    // counted and their bytes told.
    std::string state = name + ":";
    for (const std::string& md5 : {kMd5, kBetaMd5, kGammaMd5}) {
      state += std::filesystem::exists(Placed(md5)) ? " placed" : " -";
    }
    state += " " + std::to_string(progress_.progress) + " " + std::to_string(run_->BytesWritten());
    seen.push_back(state);
  };
  Execute();
  // The bytes add up from the contents: 5 after "alpha", 5 + 4 = 9 after "beta". No hook follows
  // the third file, so its placement is checked separately below.
  EXPECT_EQ(seen, (std::vector<std::string>{"VirusShare_" + kMd5 + ": - - - 0 0",
                                            "VirusShare_" + kBetaMd5 + ": placed - - 1 5",
                                            "VirusShare_" + kGammaMd5 + ": placed placed - 2 9"}));
  EXPECT_EQ(ReadHostFile(Placed(kGammaMd5)), "gamma");
}

TEST_F(ContainedRunTest, ASampleItsContainerCantGiveFailsWithTheReasonAsAValue) {
  // Set on the container made by the constructor, for the second of its three files, so that a
  // sample before it and one after it can show whether they are affected.
  containers_.containers["T:\\samples\\batch.zip"].failures["VirusShare_" + kBetaMd5] = {
      TArchiveProblem::NoPassword, "Incorrect passphrase"};
  Execute();

  const std::string member = "T:\\samples\\batch.zip\\VirusShare_" + kBetaMd5;
  const std::vector<std::string> lines = Body(protocol_.Lines());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Sample \"" + member +
                          "\" can't be taken from its archive: no password given opens it "
                          "(Incorrect passphrase)."),
            lines.end());
  // The front ends are told it once, as a value: the record's sample, not
  // taken from its archive, and the archive's reason.
  ASSERT_EQ(kept_.failures.size(), 1u);
  EXPECT_EQ(kept_.failures[0].kind, TFailureKind::NotTakenFromArchive);
  // Records count from 1 and the vector of outcomes from 0, so record 2 is outcomes[1].
  EXPECT_EQ(kept_.failures[0].record, 2u);
  EXPECT_EQ(kept_.failures[0].path, member);
  EXPECT_EQ(kept_.failures[0].archive.problem, TArchiveProblem::NoPassword);
  EXPECT_EQ(kept_.failures[0].archive.detail, "Incorrect passphrase");
  // Three outcomes show that the failure did not end the run: the third sample was settled as
  // well.
  ASSERT_EQ(kept_.outcomes.size(), 3u);
  EXPECT_EQ(kept_.outcomes[1].placement, TPlacement::CopyError);
  ASSERT_TRUE(kept_.outcomes[1].failure.has_value());
  EXPECT_EQ(kept_.outcomes[1].failure->kind, TFailureKind::NotTakenFromArchive);
  EXPECT_FALSE(kept_.outcomes[0].failure.has_value());
}

TEST_F(ContainedRunTest, ASampleKeepsTheTimeItsEntryGivesUnlessTheRunSaysOtherwise) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // A destination of its own per run: Windows can't remove the folder the
    // run left as the current one.
    const std::string destination = keep ? "kept" : "made-now";
    Execute({.PreserveModificationTime = keep}, destination);
    const auto written = std::filesystem::last_write_time(Placed(kMd5, destination));
    // The file clock's epoch is up to the implementation, so the time is converted to the system
    // clock first; whole seconds suffice for the comparison.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    // One check covers both runs: with `keep` the times must be equal, and without it they must
    // differ, because the file then has a time other than its entry's.
    EXPECT_EQ(seconds.count() == kFirstSeen, keep);
  }
}

}  // namespace
}  // namespace sortilex::testing
