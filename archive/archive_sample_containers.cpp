#include "archive/archive_sample_containers.h"

#include <deque>

#include "archive/archive_reading.h"

namespace sortilex {

namespace {

// The archive layer's outcome as the run's value.
TArchiveFailure FailureOf(const TArchiveOutcome& outcome) {
  static constexpr struct {
    TArchiveError error;
    TArchiveProblem problem;
  } kProblems[] = {
      {TArchiveError::None, TArchiveProblem::None},
      {TArchiveError::NotArchive, TArchiveProblem::Damaged},
      {TArchiveError::Damaged, TArchiveProblem::Damaged},
      {TArchiveError::NoPassword, TArchiveProblem::NoPassword},
      {TArchiveError::SizeMismatch, TArchiveProblem::SizeMismatch},
      {TArchiveError::Unsupported, TArchiveProblem::Unsupported},
      {TArchiveError::ReadFailed, TArchiveProblem::ReadFailed},
      {TArchiveError::Refused, TArchiveProblem::NotWritten},
      {TArchiveError::ProgramMissing, TArchiveProblem::ProgramMissing},
  };
  for (const auto& row : kProblems) {
    if (row.error == outcome.error) return {row.problem, outcome.detail};
  }
  return {TArchiveProblem::Damaged, outcome.detail};
}

TContainedFile FileOf(const TArchiveMember& member) {
  return {member.path, member.encrypted, member.modified};
}

// Passes one member's contents on to the run's sink for it.
class TMemberBridge : public TArchiveMemberSink {
 public:
  explicit TMemberBridge(TContainedSink& sink) : sink_(sink) {}
  bool Take(std::span<const char> chunk) override { return sink_.Take(chunk); }
  void Restart() override { sink_.Restart(); }
  void Finish(const TArchiveOutcome& outcome) override { sink_.Finish(FailureOf(outcome)); }

 private:
  TContainedSink& sink_;
};

}  // namespace

std::optional<TContainerListing> TArchiveSampleContainers::List(const std::string& path) {
  if (ArchiveKindOf(file_system_, path) == TArchiveKind::None) return std::nullopt;
  const TArchiveListing listing = ListArchiveMembers(file_system_, path, passwords_);
  // Compressed contents that hold no tar archive are a file like any other.
  if (listing.outcome.error == TArchiveError::NotArchive) return std::nullopt;
  TContainerListing contained;
  for (const TArchiveMember& member : listing.members) contained.files.push_back(FileOf(member));
  contained.failure = FailureOf(listing.outcome);
  return contained;
}

TArchiveFailure TArchiveSampleContainers::Read(const std::string& path,
                                               const TContainedSinkChooser& choose,
                                               const std::function<bool()>& stop) {
  // One bridge per member, kept until the pass is over: a member is read
  // again after later ones when a wrong password passed its check.
  std::deque<TMemberBridge> bridges;
  const TArchiveOutcome outcome = ExtractArchiveMembers(
      file_system_, path, passwords_,
      [&](const TArchiveMember& member) -> TArchiveMemberSink* {
        TContainedSink* sink = choose(FileOf(member));
        if (sink == nullptr) return nullptr;
        return &bridges.emplace_back(*sink);
      },
      stop);
  return FailureOf(outcome);
}

}  // namespace sortilex
