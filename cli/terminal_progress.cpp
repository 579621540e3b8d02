#include "cli/terminal_progress.h"

#include <algorithm>
#include <string_view>

#include "engine/progress_value.h"

namespace sortilex {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr int kBarWidth = 30;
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

}  // namespace

TTerminalProgress::TTerminalProgress(std::ostream& out, TNow now)
    : out_(out), now_(std::move(now)) {}

void TTerminalProgress::BeginPhase(TRunPhase phase) { phase_ = phase; }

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
  if (!shown_) return;
  out_ << kEraseLine << std::flush;
  shown_ = false;
}

void TTerminalProgress::Draw(bool at_once) {
  if (!phase_) return;
  const auto now = now_();
  if (!at_once && shown_ && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  const int percent = ProgressPercent(progress_, max_value_);
  const int filled = percent * kBarWidth / 100;
  out_ << kEraseLine << PhaseText(*phase_) << " [" << std::string(filled, '#')
       << std::string(kBarWidth - filled, '.') << "] " << progress_ << "/" << max_value_ << " "
       << percent << "%" << std::flush;
  shown_ = true;
}

}  // namespace sortilex
