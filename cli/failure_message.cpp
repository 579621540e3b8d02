#include "cli/failure_message.h"

#include <cerrno>
#include <cstring>

namespace sortilex {

namespace {

// How a protocol line of a failure begins and what its path (between the
// quotes that follow) failed at; the text of the line after the path's
// closing quote, when the line names a second path there, gives that path.
struct TFailureForm {
  std::string_view opening;
  std::string_view what;
  // The sample was not there: the reason is always that.
  bool missing = false;
  // The failed call may have had no errno (a name Windows forbids, a file
  // where a directory should be): no reason rather than an older one.
  bool reason_told = true;
};

constexpr TFailureForm kForms[] = {
    {.opening = "File \"", .what = "sample not found", .missing = true},
    {.opening = "Error during copying \"", .what = "copy failed"},
    {.opening = "Error deleting file \"", .what = "original not deleted"},
    {.opening = "Error occurs while moving to directory \"",
     .what = "directory not entered",
     .reason_told = false},
    {.opening = "Logfile \"", .what = "report not opened"},
};

constexpr std::string_view kDirectoryOpening = "Directory \"";

// A path from a drive's root in host form; any other (a sample named by its
// hash, a path the run could not resolve) as the line has it.
std::string HostForm(TFileSystem& file_system, std::string_view path) {
  const bool from_root = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
  if (!from_root) return std::string(path);
  return file_system.ToHostPath(std::string(path)).value_or(std::string(path));
}

// The text between the quote at `from` and the quote that ends the line's
// first quoted part: a path may hold quotes, the line's end does not.
std::string_view Quoted(std::string_view line, std::size_t from, std::string_view closing) {
  const std::size_t end = line.rfind(closing);
  if (end == std::string_view::npos || end < from) return line.substr(from);
  return line.substr(from, end - from);
}

TFailureMessage Told(std::string said, std::string_view path, std::string reason) {
  if (!reason.empty()) said += ": " + reason;
  return {.text = std::move(said), .path = std::string(path), .reason = std::move(reason)};
}

}  // namespace

std::optional<TFailureMessage> FailureMessage(std::string_view line, TFileSystem& file_system,
                                              std::string_view destination) {
  if (line == " " || line == "--- Program aborted ---") return std::nullopt;
  for (const TFailureForm& form : kForms) {
    if (!line.starts_with(form.opening)) continue;
    const std::size_t from = form.opening.size();
    // Asked before anything else may touch the system's latest failure; a
    // missing sample's reason is always the same.
    const std::string reason = form.missing ? "" : file_system.LastFailureReason();
    if (form.opening == "Error during copying \"") {
      // "SOURCE" -> "TARGET".
      const std::size_t arrow = line.rfind("\" -> \"");
      if (arrow == std::string_view::npos || arrow < from) break;
      const std::string_view source = line.substr(from, arrow - from);
      const std::string_view target = Quoted(line, arrow + 6, "\".");
      return Told("sortlx: " + HostForm(file_system, source) + ": copy to " +
                      HostForm(file_system, target) + " failed",
                  source, reason);
    }
    const std::string_view path = Quoted(line, from, "\"");
    const std::string said =
        "sortlx: " + HostForm(file_system, path) + ": " + std::string(form.what);
    if (form.missing) return Told(said, path, std::strerror(ENOENT));
    return Told(said, path, form.reason_told ? reason : "");
  }
  if (line.starts_with(kDirectoryOpening)) {
    const std::string_view name = Quoted(line, kDirectoryOpening.size(), "\"");
    return Told("sortlx: " + HostForm(file_system, destination) + ": directory \"" +
                    std::string(name) + "\" not created",
                destination, "");
  }
  return TFailureMessage{.text = "sortlx: " + std::string(line)};
}

}  // namespace sortilex
