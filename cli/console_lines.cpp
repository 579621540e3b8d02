/*
 * Error text goes straight to its stream or collects in gathered_ until a size or age limit is
 * met. No timer runs here, so a waiting line depends on a later call to leave.
 */
#include "cli/console_lines.h"

namespace sortilex {

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;
constexpr std::chrono::milliseconds kLongestWait(100);

}  // namespace

TConsoleLines::TConsoleLines(std::ostream& output, std::ostream& error, bool error_gathers,
                             TNow now)
    : output_(output), error_(error), error_gathers_(error_gathers), now_(std::move(now)) {}

void TConsoleLines::Output(std::string_view line) {
  Flush();
  // One string, one write: a line never reaches a pipe in pieces.
  output_ << (std::string(line) += '\n') << std::flush;
}

void TConsoleLines::Error(std::string_view line) {
  if (!error_gathers_) {
    error_ << (std::string(line) += '\n') << std::flush;
    return;
  }
  const auto now = now_();
  // The age counts from the oldest gathered line, so steady errors can't postpone the write: lines
  // at 0, 60 and 120 ms leave together at the third.
  if (gathered_.empty()) first_gathered_ = now;
  gathered_ += line;
  gathered_ += '\n';
  if (gathered_.size() >= kBlock || now - first_gathered_ >= kLongestWait) Flush();
}

void TConsoleLines::Tick() {
  if (!gathered_.empty() && now_() - first_gathered_ >= kLongestWait) Flush();
}

void TConsoleLines::Flush() {
  if (gathered_.empty()) return;
  error_ << gathered_ << std::flush;
  gathered_.clear();
}

}  // namespace sortilex
