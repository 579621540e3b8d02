#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/sorting_run.h"
#include "filesys/system_error_text.h"

namespace sortilex {

namespace {

// The records that want the files of one container, by the files' names.
struct TContainerWants {
  std::string container;
  std::unordered_map<std::string, std::vector<std::size_t>> records;
};

}  // namespace

void TSortingRun::StageContainedSamples() {
  std::vector<TContainerWants> containers;
  std::unordered_map<std::string, std::size_t> container_index;
  for (std::size_t i = 1; i <= records_.Count(); ++i) {
    const std::optional<TContainedSample>& contained = records_.Contained(i);
    // One with no virus directory of its own is not stored at all.
    if (!contained || records_.Name(i).empty() || NamesNoDirectory(records_.Name(i))) continue;
    const auto [at, added] = container_index.try_emplace(contained->container, containers.size());
    if (added) containers.push_back({contained->container, {}});
    containers[at->second].records[contained->name].push_back(i);
    staged_[i];
  }
  if (containers.empty() || options_.containers == nullptr) return;
  const auto stop = [this] { return StopRequested(); };
  // Each record's sample counts towards the progress once it has arrived or
  // failed, and its bytes once it is whole.
  // and is placed as soon as the records before it are.
  const auto finished = [this](const TStagedSample& staged) {
    ++staged_finished_;
    if (staged.arrived) bytes_written_ += static_cast<std::int64_t>(staged.size);
    SetCopyProgress();
    PlaceReadyRecords(false);
  };
  for (const TContainerWants& wants : containers) {
    if (StopRequested()) return;
    // A sink per file, kept until the pass is over: a file may be read
    // again after later ones.
    std::deque<TStagingSink> sinks;
    const auto choose = [&](const TContainedFile& file) -> TContainedSink* {
      const auto wanted = wants.records.find(file.name);
      if (wanted == wants.records.end()) return nullptr;
      const std::optional<TFileTime> modified =
          switches_.PreserveModificationTime ? file.modified : std::nullopt;
      // A plan keeps no contents to hash later.
      TStagingSink& sink = sinks.emplace_back(platform_.file_system, stop, finished, modified,
                                              switches_.HashContents || writer_->Plans());
      for (const std::size_t i : wanted->second) {
        TStagedSample& staged = staged_[i];
        // A file the container holds twice arrives once.
        if (staged.Finished() || !staged.temporary.empty()) continue;
        const TReceivingFile temporary = writer_->CreateTemporary(TargetDirectory(i));
        if (temporary.opened.code != result::kSuccess) {
          staged.failure = {TArchiveProblem::NotWritten, SystemErrorText(temporary.opened.code)};
          ++staged_finished_;
          continue;
        }
        staged.temporary = temporary.path;
        sink.Add(staged, temporary.opened.handle, records_.ExpectedDigest(i));
      }
      return &sink;
    };
    const TArchiveFailure failure = options_.containers->Read(wants.container, choose, stop);
    if (StopRequested()) return;
    // What the pass never reached failed with the container.
    for (const auto& [name, records] : wants.records) {
      for (const std::size_t i : records) {
        TStagedSample& staged = staged_[i];
        if (staged.Finished()) continue;
        staged.failure =
            failure.Failed() ? failure : TArchiveFailure{TArchiveProblem::NotInArchive};
        ++staged_finished_;
      }
    }
    SetCopyProgress();
    PlaceReadyRecords(false);
  }
}

const std::string& TSortingRun::StagedSha256(TStagedSample& staged) {
  if (staged.sha256.empty() && !staged.temporary.empty()) {
    TFileSystem& fs = platform_.file_system;
    const TOpenResult opened = fs.Open(staged.temporary, kReadExisting);
    if (opened.code == result::kSuccess) {
      staged.sha256 = Sha256OfOpenFile(fs, opened.handle).value_or("");
      fs.Close(opened.handle);
    }
  }
  return staged.sha256;
}

bool TSortingRun::StagedWhole(std::size_t record) const {
  const auto staged = staged_.find(record);
  return staged != staged_.end() && staged->second.arrived && !staged->second.temporary.empty();
}

void TSortingRun::DropStagedSamples() {
  for (auto& [record, staged] : staged_) {
    if (!staged.temporary.empty()) platform_.file_system.Remove(staged.temporary);
    staged.temporary.clear();
  }
}

}  // namespace sortilex
