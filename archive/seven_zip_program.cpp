#include "archive/seven_zip_program.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "archive/child_process.h"

namespace sortilex {

namespace {

constexpr const char* kProgram = "7z";
// Names come out in UTF-8 whatever the locale sortlx runs in.
const std::vector<std::string> kSettings = {"LC_ALL=C.UTF-8"};
constexpr std::string_view kInstall = "the 7-Zip program, 7z, reads it: install p7zip-full";
// Where the listing's entries begin, after the archive's own properties.
constexpr std::string_view kEntriesBegin = "----------";

// A member of the listing, with what its streamed contents are checked by.
struct TListedMember {
  TArchiveMember member;
  std::optional<std::uint32_t> crc;
};

struct TListed {
  TArchiveOutcome outcome;
  std::vector<TListedMember> members;  // files only, in the order they lie
};

std::vector<std::string> ListArguments(const std::string& host_path) {
  return {"l", "-slt", "-spd", "--", host_path};
}

std::vector<std::string> ExtractArguments(const std::string& host_path) {
  return {"x", "-so", "-spd", "--", host_path};
}

// Why the program could not be started.
TArchiveOutcome NotStarted(const TChildProcess& child) {
  if (child.StartFailure() == ENOENT) {
    return {TArchiveError::ProgramMissing, result::kSuccess, std::string(kInstall)};
  }
  return {TArchiveError::Unsupported, result::kSuccess,
          std::string("7z could not be started: ") + std::strerror(child.StartFailure())};
}

// 7-Zip's own words for its failure: its first "ERROR: " line, else its
// last line that says anything.
std::string ErrorWords(std::string_view text) {
  std::string_view last;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.starts_with("ERROR: ")) return std::string(line.substr(7));
    if (!line.empty()) last = line;
  }
  return std::string(last);
}

TArchiveOutcome ProgramFailure(std::string_view said) {
  const std::string words = ErrorWords(said);
  TArchiveError error = TArchiveError::Damaged;
  if (words.find("Wrong password") != std::string::npos) {
    error = TArchiveError::NoPassword;
  } else if (words.find("Unsupported") != std::string::npos) {
    error = TArchiveError::Unsupported;
  }
  return {error, result::kSuccess, words};
}

// "2015-03-04 10:20:30.1234567", in local time as 7-Zip shows it.
std::optional<TFileTime> TimeOf(std::string_view text) {
  std::tm local{};
  int fraction_at = 0;
  if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &local.tm_year,
                  &local.tm_mon, &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec,
                  &fraction_at) != 6) {
    return std::nullopt;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  std::uint32_t nanoseconds = 0;
  std::string_view fraction = text.substr(static_cast<std::size_t>(fraction_at));
  if (fraction.starts_with('.')) {
    std::uint32_t scale = 100'000'000;
    for (const char digit : fraction.substr(1, 9)) {
      if (digit < '0' || digit > '9') break;
      nanoseconds += static_cast<std::uint32_t>(digit - '0') * scale;
      scale /= 10;
    }
  }
  return TFileTime{.seconds = seconds, .nanoseconds = nanoseconds};
}

// One entry of the listing, its properties as "Key = Value" lines.
class TEntry {
 public:
  void Set(std::string_view key, std::string_view value) {
    properties_.emplace_back(std::string(key), std::string(value));
  }
  std::optional<std::string_view> Get(std::string_view key) const {
    for (const auto& [name, value] : properties_) {
      if (name == key) return value;
    }
    return std::nullopt;
  }
  bool Empty() const { return properties_.empty(); }
  // A file, not a folder or a link: no "D" attribute, and a regular file's
  // mode where the archive gives one.
  bool IsFile() const {
    if (Get("Folder").value_or("") == "+") return false;
    const std::string_view attributes = Get("Attributes").value_or("");
    const std::string_view windows = attributes.substr(0, attributes.find(' '));
    if (windows.find('D') != std::string_view::npos) return false;
    const std::size_t mode = attributes.find(' ');
    return mode == std::string_view::npos || attributes.substr(mode + 1).starts_with('-');
  }
  std::optional<TListedMember> Member() const {
    const std::optional<std::string_view> path = Get("Path");
    const std::optional<std::string_view> size = Get("Size");
    if (!path || !size) return std::nullopt;
    TListedMember listed;
    listed.member.path = std::string(*path);
    char* end = nullptr;
    const std::string size_text(*size);
    listed.member.size = std::strtoull(size_text.c_str(), &end, 10);
    if (size_text.empty() || *end != '\0') return std::nullopt;
    listed.member.encrypted = Get("Encrypted").value_or("") == "+";
    listed.member.modified = TimeOf(Get("Modified").value_or(""));
    const std::string crc(Get("CRC").value_or(""));
    if (!crc.empty()) {
      listed.crc = static_cast<std::uint32_t>(std::strtoul(crc.c_str(), &end, 16));
      if (*end != '\0') return std::nullopt;
    }
    return listed;
  }

 private:
  std::vector<std::pair<std::string, std::string>> properties_;
};

// The files of `7z l -slt` output. A line that is no property of an entry
// (a name that holds a line break) makes the listing one not to trust.
std::optional<std::vector<TListedMember>> ParseListing(std::string_view output) {
  const std::size_t begin = output.find(std::string(kEntriesBegin) + "\n");
  if (begin == std::string_view::npos) return std::vector<TListedMember>{};
  output.remove_prefix(begin + kEntriesBegin.size() + 1);
  std::vector<TListedMember> members;
  TEntry entry;
  const auto close_entry = [&]() -> bool {
    if (entry.Empty()) return true;
    if (entry.IsFile()) {
      std::optional<TListedMember> member = entry.Member();
      if (!member) return false;
      members.push_back(std::move(*member));
    }
    entry = TEntry();
    return true;
  };
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) {
      if (!close_entry()) return std::nullopt;
      continue;
    }
    const std::size_t equals = line.find(" =");
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view value = line.substr(equals + 2);
    if (value.starts_with(' ')) value.remove_prefix(1);
    entry.Set(line.substr(0, equals), value);
  }
  if (!close_entry()) return std::nullopt;
  return members;
}

TListed List(const std::string& host_path, const std::string& password) {
  TChildProcess child(kProgram, ListArguments(host_path), kSettings);
  if (!child.Started()) return {NotStarted(child), {}};
  // 7-Zip asks for a password only where the names are sealed.
  child.Feed(password + "\n");
  std::string output;
  child.Drain([&output](std::span<const char> chunk) {
    output.append(chunk.data(), chunk.size());
    return true;
  });
  if (child.Wait() != 0) return {ProgramFailure(child.ErrorText() + "\n" + output), {}};
  std::optional<std::vector<TListedMember>> members = ParseListing(output);
  if (!members) {
    return {{TArchiveError::Unsupported, result::kSuccess, "a name in it holds a line break"}, {}};
  }
  return {{}, std::move(*members)};
}

// The passwords to try, one after the other: none given is the empty one.
std::vector<std::string> Tries(const std::vector<std::string>& passwords) {
  return passwords.empty() ? std::vector<std::string>{""} : passwords;
}

// Where one member stands across the passes.
struct TMemberState {
  TArchiveMemberSink* sink = nullptr;
  bool chosen = false;
  bool finished = false;
  bool touched = false;  // took chunks in an earlier pass
  bool active = false;   // receiving its contents in this pass
  TArchiveOutcome failure;
};

// One pass of 7-Zip's output, cut into the members by their sizes.
class TPass {
 public:
  TPass(const std::vector<TListedMember>& members, std::vector<TMemberState>& states,
        const TArchiveSinkChooser& choose, const std::function<bool()>& stop)
      : members_(members), states_(states), choose_(choose), stop_(stop) {}

  // False once the pass is to end: a stop was asked for.
  bool Take(std::span<const char> chunk) {
    while (!chunk.empty()) {
      if (!Enter()) return false;
      if (next_ >= members_.size()) return true;  // more than the listing says: ignored
      const std::uint64_t left = members_[next_].member.size - delivered_;
      const std::span<const char> part =
          chunk.first(static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size())));
      Deliver(part);
      chunk = chunk.subspan(part.size());
      if (delivered_ == members_[next_].member.size) Leave();
    }
    return true;
  }

  // The output ended: the members it did not reach whole failed as 7-Zip
  // says, unless a stop ended it.
  void End(const TArchiveOutcome& said) {
    // Members of no contents at the very end come out as nothing at all;
    // the first one with contents the output did not reach failed.
    if (!stopped_) Enter();
    if (next_ >= members_.size()) return;
    TMemberState& state = states_[next_];
    if (!state.active) return;
    state.active = false;
    if (stopped_) {
      Finish(next_, {TArchiveError::Refused, result::kSuccess, ""});
    } else {
      state.failure = said;
    }
  }
  bool Stopped() const { return stopped_; }
  // Whether the output reached every member.
  bool ReachedEnd() const { return next_ >= members_.size(); }

 private:
  // Opens the member at `next_` when it is not open yet; false at a stop.
  bool Enter() {
    while (!open_ && next_ < members_.size()) {
      if (stop_ && stop_()) {
        stopped_ = true;
        return false;
      }
      TMemberState& state = states_[next_];
      if (!state.chosen) {
        state.sink = choose_(members_[next_].member);
        state.chosen = true;
      }
      state.active = state.sink != nullptr && !state.finished;
      if (state.active && state.touched) state.sink->Restart();
      state.failure = {};
      open_ = true;
      delivered_ = 0;
      crc_ = crc32(0L, Z_NULL, 0);
      if (members_[next_].member.size == 0) Leave();
    }
    return true;
  }

  void Deliver(std::span<const char> part) {
    delivered_ += part.size();
    TMemberState& state = states_[next_];
    if (!state.active) return;
    state.touched = true;
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size()));
    if (!state.sink->Take(part)) {
      Finish(next_, {TArchiveError::Refused, result::kSuccess, ""});
      state.active = false;
    }
  }

  void Leave() {
    TMemberState& state = states_[next_];
    if (state.active) {
      const std::optional<std::uint32_t>& crc = members_[next_].crc;
      if (!crc || *crc == crc_) {
        Finish(next_, {});
      } else {
        state.failure = {TArchiveError::Damaged, result::kSuccess, "CRC Failed"};
      }
      state.active = false;
    }
    open_ = false;
    ++next_;
  }

  void Finish(std::size_t i, const TArchiveOutcome& outcome) {
    states_[i].finished = true;
    states_[i].sink->Finish(outcome);
  }

  const std::vector<TListedMember>& members_;
  std::vector<TMemberState>& states_;
  const TArchiveSinkChooser& choose_;
  const std::function<bool()>& stop_;
  std::size_t next_ = 0;
  bool open_ = false;
  std::uint64_t delivered_ = 0;
  uLong crc_ = 0;
  bool stopped_ = false;
};

}  // namespace

TArchiveListing ListWithSevenZip(const std::string& host_path,
                                 const std::vector<std::string>& passwords) {
  TListed listed;
  for (const std::string& password : Tries(passwords)) {
    listed = List(host_path, password);
    if (listed.outcome.error != TArchiveError::NoPassword) break;
  }
  TArchiveListing listing{listed.outcome, {}};
  for (TListedMember& member : listed.members) listing.members.push_back(std::move(member.member));
  return listing;
}

TArchiveOutcome ExtractWithSevenZip(const std::string& host_path,
                                    const std::vector<std::string>& passwords,
                                    const TArchiveSinkChooser& choose,
                                    const std::function<bool()>& stop) {
  std::vector<TListedMember> members;
  std::vector<TMemberState> states;
  TArchiveOutcome outcome;
  for (const std::string& password : Tries(passwords)) {
    TListed listed = List(host_path, password);
    if (!listed.outcome.Succeeded()) {
      // Sealed names that this password does not open may open with the next.
      outcome = listed.outcome;
      if (outcome.error == TArchiveError::NoPassword) continue;
      break;
    }
    if (states.empty()) {
      members = std::move(listed.members);
      states.resize(members.size());
    }
    TChildProcess child(kProgram, ExtractArguments(host_path), kSettings);
    if (!child.Started()) {
      outcome = NotStarted(child);
      break;
    }
    child.Feed(password + "\n");
    TPass pass(members, states, choose, stop);
    child.Drain([&pass](std::span<const char> chunk) { return pass.Take(chunk); });
    const int status = child.Wait();
    const TArchiveOutcome said =
        status == 0
            ? TArchiveOutcome{TArchiveError::Damaged, result::kSuccess, "its contents end early"}
            : ProgramFailure(child.ErrorText());
    pass.End(said);
    if (pass.Stopped()) break;
    // The members the output never reached fail as the archive does; where
    // that is for the password, the next one may reach them.
    outcome = pass.ReachedEnd() ? TArchiveOutcome{} : said;
    bool retry = outcome.error == TArchiveError::NoPassword;
    // Only the sealed members that failed are worth another password.
    for (std::size_t i = 0; i < members.size(); ++i) {
      TMemberState& state = states[i];
      if (!state.chosen || state.sink == nullptr || state.finished || state.failure.Succeeded()) {
        continue;
      }
      if (members[i].member.encrypted) {
        retry = true;
      } else {
        state.finished = true;
        state.sink->Finish(state.failure);
      }
    }
    if (!retry || (stop && stop())) break;
  }
  for (TMemberState& state : states) {
    if (!state.chosen || state.sink == nullptr || state.finished) continue;
    state.finished = true;
    state.sink->Finish(state.failure.Succeeded() ? outcome : state.failure);
  }
  return outcome;
}

}  // namespace sortilex
