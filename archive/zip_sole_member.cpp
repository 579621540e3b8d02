/*
 * Streams a zip's only member to an observer and yields its size once the whole archive has been
 * read. One sink both chooses and receives: it takes the first member, passes over later ones
 * while still counting them, and notes how the first ended. Its verdict is asked for after
 * extraction returns, since a second member can turn up when the observer has already seen the
 * first.
 */
#include "archive/zip_sole_member.h"

#include "archive/archive_reading.h"

namespace sortilex {

namespace {

// Hands the first member's contents on and counts every member.
class TSoleMemberSink : public TArchiveMemberSink {
 public:
  explicit TSoleMemberSink(const std::function<void(std::span<const char>)>& observer)
      : observer_(observer) {}

  TArchiveMemberSink* Choose(const TArchiveMember& member) {
    if (++members_ > 1) return nullptr;
    size_ = member.size;
    return this;
  }
  bool Take(std::span<const char> chunk) override {
    observer_(chunk);
    return true;
  }
  // The observer can't take back what it saw: contents that began again
  // count as no such zip's.
  void Restart() override { restarted_ = true; }
  void Finish(const TArchiveOutcome& outcome) override { whole_ = outcome.Succeeded(); }

  std::optional<std::uint64_t> Size() const {
    // An empty archive leaves members_ at 0 and one of two members leaves it at 2; neither has a
    // size to give.
    if (members_ != 1 || !whole_ || restarted_) return std::nullopt;
    return size_;
  }

 private:
  const std::function<void(std::span<const char>)>& observer_;
  int members_ = 0;
  std::uint64_t size_ = 0;
  bool whole_ = false;
  bool restarted_ = false;
};

}  // namespace

std::optional<std::uint64_t> ReadSoleMember(
    TFileSystem& file_system, const std::string& path, const std::vector<std::string>& passwords,
    const std::function<void(std::span<const char> chunk)>& observer) {
  if (ArchiveKindOf(file_system, path) != TArchiveKind::Zip) return std::nullopt;
  TSoleMemberSink sink(observer);
  const TArchiveOutcome outcome =
      ExtractArchiveMembers(file_system, path, passwords,
                            [&](const TArchiveMember& member) { return sink.Choose(member); });
  if (!outcome.Succeeded()) return std::nullopt;
  return sink.Size();
}

}  // namespace sortilex
