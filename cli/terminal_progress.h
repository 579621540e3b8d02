#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "engine/run_interface.h"

namespace sortilex {

// A progress line on a terminal, as rsync's --info=progress2 draws it: the
// phase the run told last, a bar, the count and the percentage, and while
// files are copied the bytes so far, the rate and the time left. The line
// fits the terminal's width at every redraw; it is drawn at most ten times a
// second, at once when a phase sets its MaxValue or the terminal's size
// changed.
class TTerminalProgress : public TProgressSink {
 public:
  using TNow = std::function<std::chrono::steady_clock::time_point()>;
  // The terminal's columns now.
  using TColumns = std::function<int()>;
  // True once after the terminal's size changed.
  using TResized = std::function<bool()>;

  explicit TTerminalProgress(std::ostream& out, TNow now = std::chrono::steady_clock::now,
                             TColumns columns = nullptr, TResized resized = nullptr);

  // A phase the run tells but does no work in, such as the removal of the
  // originals in a run that copies: the bar leaves it out.
  void LeaveOut(TRunPhase phase) { left_out_.insert(phase); }
  // Where the bytes copied so far are read.
  void CountBytesWith(std::function<std::int64_t()> bytes) { bytes_ = std::move(bytes); }

  void BeginPhase(TRunPhase phase) override;
  void SetProgress(std::int32_t value) override;
  void SetMaxValue(std::int32_t value) override;
  // Takes the bar off its line, so that other text can stand there.
  void Clear();

 private:
  void Draw(bool at_once);
  // The line at `columns`, never wider than that less one, so that the
  // cursor never waits at the right margin.
  std::string Line(int columns) const;

  std::ostream& out_;
  TNow now_;
  TColumns columns_;
  TResized resized_;
  std::function<std::int64_t()> bytes_;
  std::set<TRunPhase> left_out_;
  std::int32_t progress_ = 0;
  std::int32_t max_value_ = 0;
  // Empty until the run tells the first phase, and while one left out runs.
  std::optional<TRunPhase> phase_;
  std::chrono::steady_clock::time_point phase_start_{};
  // The length of the line on screen, 0 when none stands there.
  std::size_t shown_ = 0;
  int shown_columns_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace sortilex
