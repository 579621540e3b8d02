#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reports/name_limits.h"
#include "engine/reports/sample_containers.h"
#include "filesys/file_system.h"

namespace sortilex {

// The infected files a report names, with their virus names, which the run
// later rewrites in place into directory names. Records are counted from 1,
// as the run counts them; the table grows as needed.
//
// A path read from the report points into the report's text, which must
// outlive the table, so records of one line share it; what a reader made of
// its own (a sample's path found by its hash) the table keeps. A name is a
// copy of its own, but of a name too long to name a directory only as much as
// tells that it is; records of one name share one copy, since millions of
// records name a few thousand viruses.
class TInfectionTable {
 public:
  TInfectionTable() = default;
  // A copy would point into the other table's own paths.
  TInfectionTable(const TInfectionTable&) = delete;
  TInfectionTable& operator=(const TInfectionTable&) = delete;

  std::size_t Count() const { return written_.size(); }
  void Add(std::string_view path, std::string_view name) {
    forms_.push_back(TPathForm::Windows);
    written_.push_back({path, name, 0, {}});
    const std::string_view kept = name.substr(0, kLongestName + 1);
    auto known = name_index_.find(kept);
    if (known == name_index_.end()) {
      // Keyed by the table's own copy, not by the caller's text.
      names_.emplace_back(kept);
      known = name_index_.emplace(names_.back(), names_.size() - 1).first;
    }
    name_of_record_.push_back(known->second);
  }

  // Record i as the report wrote it: its path (for a sample named by its
  // hash, the hash) and virus name, `line` the line within the report's file
  // that holds it (0 when unknown), and `file` that file when it is one of a
  // report folder's (empty for a report file).
  struct TWritten {
    std::string_view path;
    std::string_view name;
    std::size_t line;
    std::string_view file;
  };
  const TWritten& Written(std::size_t i) const { return written_[i - 1]; }
  void SetLine(std::size_t i, std::size_t line) { written_[i - 1].line = line; }
  void SetFile(std::size_t i, std::string file) { written_[i - 1].file = Keep(std::move(file)); }

  // Record i's path and name, 1 <= i <= Count().
  std::string_view Path(std::size_t i) const {
    // A path of its own is never null, since it points into a kept string.
    if (i <= own_paths_.size() && own_paths_[i - 1].data() != nullptr) return own_paths_[i - 1];
    return written_[i - 1].path;
  }
  const std::string& Name(std::size_t i) const { return names_[name_of_record_[i - 1]]; }
  // Replaces every record's name by rewrite(name), a function of the name
  // alone, which may change it in place. A name the rewrite made longer is
  // kept, like a name as written, only as far as tells that it names no
  // directory.
  template <typename TRewrite>
  void RewriteNames(TRewrite rewrite) {
    name_index_.clear();
    for (std::string& name : names_) {
      rewrite(name);
      if (NamesNoDirectory(name)) name.resize(kLongestName + 1);
    }
    for (std::size_t k = 0; k < names_.size(); ++k) name_index_.try_emplace(names_[k], k);
  }

  // How record i's path is read: in Windows form unless it was marked a host
  // path.
  TPathForm Form(std::size_t i) const { return forms_[i - 1]; }
  void MarkHostPath(std::size_t i) { forms_[i - 1] = TPathForm::Host; }

  // Gives record i a path of its own in place of the report's.
  void SetPath(std::size_t i, std::string path) {
    own_paths_.resize(Count());
    own_paths_[i - 1] = Keep(std::move(path));
  }
  // A record of a file the report names by `written` (a hash) and whose path
  // was found for it; the table keeps all three.
  void AddFound(std::string path, std::string written, std::string name) {
    const std::string_view kept_name = Keep(std::move(name));
    Add(Keep(std::move(written)), kept_name);
    SetPath(Count(), std::move(path));
  }
  // A record of a sample that no file answers to (named by a hash no file
  // has): `label` names it in the protocol, and the run only says that it is
  // missing, never looking it up as a path.
  // `why` is the protocol line that says so, when not the usual one of a
  // file that doesn't exist.
  void AddMissing(std::string label, std::string name, std::string why = "") {
    const std::string_view kept_name = Keep(std::move(name));
    Add(Keep(std::move(label)), kept_name);
    missing_.resize(Count());
    missing_.back() = true;
    missing_lines_.resize(Count());
    missing_lines_.back() = std::move(why);
  }
  // Gives back the room the table grew into beyond its records, up to half
  // of it, once all are read.
  void FitToRecords() {
    written_.shrink_to_fit();
    own_paths_.shrink_to_fit();
    name_of_record_.shrink_to_fit();
  }

  bool Missing(std::size_t i) const { return i <= missing_.size() && missing_[i - 1]; }
  // The line that tells why missing record i is; empty for the usual one.
  std::string_view MissingLine(std::size_t i) const {
    return i <= missing_lines_.size() ? std::string_view(missing_lines_[i - 1]) : "";
  }
  // The hash (lower-case hex) that record i's contents must have to be
  // placed; empty when they are not checked.
  void ExpectDigest(std::size_t i, std::string digest) {
    expected_digests_.resize(Count());
    expected_digests_[i - 1] = std::move(digest);
  }
  std::string_view ExpectedDigest(std::size_t i) const {
    return i <= expected_digests_.size() ? std::string_view(expected_digests_[i - 1]) : "";
  }
  // Record i's sample lies in a container, not in a file of its own.
  void SetContained(std::size_t i, TContainedSample sample) {
    contained_.resize(Count());
    contained_[i - 1] = std::move(sample);
  }
  const std::optional<TContainedSample>& Contained(std::size_t i) const {
    static const std::optional<TContainedSample> kNone;
    return i <= contained_.size() ? contained_[i - 1] : kNone;
  }

 private:
  std::string_view Keep(std::string text) { return kept_.emplace_back(std::move(text)); }

  std::vector<TPathForm> forms_;
  std::vector<TWritten> written_;
  // Per record up to the last one given a path of its own; null where the
  // path is the report's.
  std::vector<std::string_view> own_paths_;
  // The texts of the table's own, not the report's; a deque, so they never
  // move.
  std::deque<std::string> kept_;
  // The distinct names, which never move, by their text, and per record its
  // name's place among them.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, std::size_t> name_index_;
  std::vector<std::size_t> name_of_record_;
  // Per record up to the last one added missing.
  std::vector<bool> missing_;
  std::vector<std::string> missing_lines_;
  // Per record up to the last one given an expected digest.
  std::vector<std::string> expected_digests_;
  // Per record up to the last one held in a container.
  std::vector<std::optional<TContainedSample>> contained_;
};

}  // namespace sortilex
