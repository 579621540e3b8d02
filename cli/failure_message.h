#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filesys/file_system.h"

namespace sortilex {

// A protocol line that tells of a failure, told on standard error as a shell
// user reads it: "sortlx: PATH: what failed: the system's reason", the path
// in host form and the reason the file system gives for its latest failed
// operation. An abort without a path reads "sortlx: " and the line; the blank
// line and the closing line of an abort say nothing more: they give none.
struct TFailureMessage {
  std::string text = "";
  // The path the line names first, as the line has it (Windows form); the
  // system's reason, empty when there is none.
  std::string path = "";
  std::string reason = "";
};
std::optional<TFailureMessage> FailureMessage(std::string_view line, TFileSystem& file_system,
                                              std::string_view destination);

}  // namespace sortilex
