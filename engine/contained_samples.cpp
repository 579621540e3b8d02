#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/sorting_run.h"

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
  for (const TContainerWants& wants : containers) {
    if (StopSeen()) return;
    // A sink per file, kept until the pass is over: a file may be read
    // again after later ones.
    std::deque<TStagingSink> sinks;
    const std::string failure =
        options_.containers->Read(wants.container, [&](const std::string& name) -> TContainedSink* {
          const auto wanted = wants.records.find(name);
          if (wanted == wants.records.end() || StopSeen()) return nullptr;
          TStagingSink& sink =
              sinks.emplace_back(platform_.file_system, [this] { return StopSeen(); });
          for (const std::size_t i : wanted->second) {
            TStagedSample& staged = staged_[i];
            // A file the container holds twice arrives once.
            if (staged.arrived || !staged.temporary.empty() || !staged.failure.empty() ||
                !staged.mismatched_digest.empty()) {
              continue;
            }
            const TReceivingFile temporary = writer_->CreateTemporary(TargetDirectory(i));
            if (temporary.opened.code != result::kSuccess) {
              staged.failure = "it could not be written in the destination";
              continue;
            }
            staged.temporary = temporary.path;
            sink.Add(staged, temporary.opened.handle, records_.ExpectedDigest(i));
          }
          return &sink;
        });
    // What the pass never reached failed with the container.
    for (const auto& [name, records] : wants.records) {
      for (const std::size_t i : records) {
        TStagedSample& staged = staged_[i];
        if (staged.arrived || !staged.failure.empty() || !staged.mismatched_digest.empty()) {
          continue;
        }
        staged.failure = failure.empty() ? "it is not in the archive" : failure;
      }
    }
  }
}

void TSortingRun::DropStagedSamples() {
  for (auto& [record, staged] : staged_) {
    if (!staged.temporary.empty()) platform_.file_system.Remove(staged.temporary);
    staged.temporary.clear();
  }
}

}  // namespace sortilex
