#include "cli/terminal_progress.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/duration_text.h"
#include "cli/terminal_size.h"
#include "engine/progress_value.h"

namespace sortilex {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr int kLongestBar = 30;
// A bar narrower than this says nothing and is left out.
constexpr int kShortestBar = 5;
constexpr std::string_view kEraseLine = "\r\x1b[K";

std::string_view PhaseText(TRunPhase phase) {
  switch (phase) {
    case TRunPhase::ReadingReport:
      return "Reading report";
    case TRunPhase::HashingSamples:
      return "Hashing samples";
    case TRunPhase::NamingDirectories:
      return "Naming directories";
    case TRunPhase::CreatingDirectories:
      return "Creating directories";
    case TRunPhase::CopyingFiles:
      return "Copying files";
    case TRunPhase::RemovingOriginals:
      return "Removing originals";
  }
  return "";
}

// 1023 B, 1.5 KiB, 12.0 MiB ...
std::string ByteText(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
  std::size_t unit = 0;
  while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  if (unit == 0) {
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
  }
  return text;
}

}  // namespace

TTerminalProgress::TTerminalProgress(std::ostream& out, TNow now, TColumns columns,
                                     TResized resized)
    : out_(out),
      now_(std::move(now)),
      columns_(columns ? std::move(columns) : TColumns(TerminalColumns)),
      resized_(resized ? std::move(resized) : TResized(TerminalResized)) {}

void TTerminalProgress::BeginPhase(TRunPhase phase) {
  if (left_out_.contains(phase)) {
    Clear();
    phase_.reset();
    return;
  }
  phase_ = phase;
  phase_start_ = now_();
}

void TTerminalProgress::SetProgress(std::int32_t value) {
  progress_ = std::clamp(value, 0, max_value_);
  Draw(false);
}

void TTerminalProgress::SetMaxValue(std::int32_t value) {
  max_value_ = std::max(value, 0);
  progress_ = std::min(progress_, max_value_);
  Draw(true);
}

void TTerminalProgress::Clear() {
  if (shown_ == 0) return;
  out_ << kEraseLine << std::flush;
  shown_ = 0;
}

void TTerminalProgress::Draw(bool at_once) {
  if (!phase_) return;
  const bool resized = resized_();
  const int columns = std::max(columns_(), 2);
  const bool narrower = shown_ > 0 && columns != shown_columns_;
  const auto now = now_();
  if (!at_once && !resized && !narrower && shown_ > 0 && now - last_draw_ < kRedrawInterval) {
    return;
  }
  last_draw_ = now;
  std::string erase(kEraseLine);
  // A terminal that rewraps its lines when it narrows has spread the line
  // on screen over more rows, the cursor on the last: the rows above go too.
  if (shown_ > static_cast<std::size_t>(columns)) {
    erase = "\r\x1b[" + std::to_string((shown_ - 1) / columns) + "A\x1b[J";
  }
  const std::string line = Line(columns);
  out_ << erase << line << std::flush;
  shown_ = std::max<std::size_t>(line.size(), 1);
  shown_columns_ = columns;
}

std::string TTerminalProgress::Line(int columns) const {
  const std::size_t room = static_cast<std::size_t>(columns - 1);
  const int percent = ProgressPercent(progress_, max_value_);
  // What follows the bar, most telling first: a narrow terminal shows what
  // fits of it, each part whole.
  std::vector<std::string> parts = {std::to_string(progress_) + "/" + std::to_string(max_value_) +
                                    " " + std::to_string(percent) + "%"};
  if (*phase_ == TRunPhase::CopyingFiles && bytes_) {
    const auto elapsed = now_() - phase_start_;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const auto bytes = static_cast<double>(bytes_());
    parts.push_back(ByteText(bytes));
    if (seconds > 0) parts.push_back(ByteText(bytes / seconds) + "/s");
    if (progress_ > 0 && progress_ < max_value_) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(
          elapsed * (max_value_ - progress_) / progress_);
      parts.push_back(DurationText(left) + " left");
    }
  }
  std::string line(PhaseText(*phase_));
  std::string tail;
  for (const std::string& part : parts) {
    if (line.size() + tail.size() + 1 + part.size() > room) break;
    tail += " " + part;
  }
  const int bar_room = static_cast<int>(room) - static_cast<int>(line.size() + tail.size()) - 3;
  const int bar_width = std::min(bar_room, kLongestBar);
  if (bar_width >= kShortestBar) {
    const int filled = percent * bar_width / 100;
    line += " [" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "]";
  }
  line += tail;
  // ASCII only, so a byte is a column.
  if (line.size() > room) line.resize(room);
  return line;
}

}  // namespace sortilex
