#include "cli/zip_sample_containers.h"

#include <deque>

#include "archive/zip_reading.h"

namespace sortilex {

namespace {

// What went wrong, in words for the protocol.
std::string FailureText(const TZipOutcome& outcome) {
  std::string text;
  switch (outcome.error) {
    case TZipError::None:
      return "";
    case TZipError::NotZip:
      text = "it is no zip archive";
      break;
    case TZipError::Damaged:
      text = "it is damaged";
      break;
    case TZipError::NoPassword:
      text = "no password given opens it";
      break;
    case TZipError::SizeMismatch:
      text = "its contents are not as long as its entry says";
      break;
    case TZipError::Unsupported:
      text = "it is packed or sealed in a way that can't be undone";
      break;
    case TZipError::ReadFailed:
      text = "the archive could not be read (error " + std::to_string(outcome.code) + ")";
      break;
    case TZipError::Refused:
      return "it could not be written in the destination";
  }
  if (!outcome.detail.empty()) text += " (" + outcome.detail + ")";
  return text;
}

// Passes one member's contents on to the run's sink for it.
class TMemberBridge : public TZipMemberSink {
 public:
  explicit TMemberBridge(TContainedSink& sink) : sink_(sink) {}
  bool Take(std::span<const char> chunk) override { return sink_.Take(chunk); }
  void Restart() override { sink_.Restart(); }
  void Finish(const TZipOutcome& outcome) override { sink_.Finish(FailureText(outcome)); }

 private:
  TContainedSink& sink_;
};

}  // namespace

std::optional<TContainerListing> TZipSampleContainers::List(const std::string& path) {
  if (!IsZipFile(file_system_, path)) return std::nullopt;
  const TZipListing listing = ListZipMembers(file_system_, path);
  TContainerListing contained;
  for (const TZipMember& member : listing.members) {
    contained.files.push_back({member.path, member.encrypted});
  }
  contained.failure = FailureText(listing.outcome);
  return contained;
}

std::string TZipSampleContainers::Read(const std::string& path,
                                       const TContainedSinkChooser& choose) {
  // One bridge per member, kept until the pass is over: a member is read
  // again after later ones when a wrong password passed its check.
  std::deque<TMemberBridge> bridges;
  const TZipOutcome outcome = ExtractZipMembers(file_system_, path, passwords_,
                                                [&](const TZipMember& member) -> TZipMemberSink* {
                                                  TContainedSink* sink = choose(member.path);
                                                  if (sink == nullptr) return nullptr;
                                                  return &bridges.emplace_back(*sink);
                                                });
  return FailureText(outcome);
}

}  // namespace sortilex
