/*
 * Keeps running totals of record outcomes and words them as the closing line of a run. Count is to
 * be called once per record; Line changes nothing and reads the totals as they stand. When nothing
 * was found, the share of missing paths that start at a drive's root decides which option the hint
 * names.
 */
#include "cli/run_summary.h"

#include "cli/duration_text.h"

namespace sortilex {

namespace {

// Accepts either slash, so "C:/a" counts as "C:\a" does. A host path never counts, even if it
// looks the same.
bool FromADrivesRoot(const TRecordOutcome& outcome) {
  const std::string& path = outcome.source_path;
  return outcome.form == TPathForm::Windows && path.size() >= 3 && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

}  // namespace

void TRunSummary::Count(const TRecordOutcome& outcome) {
  switch (outcome.placement) {
    case TPlacement::Copied:
    case TPlacement::KeptDuplicate:
      ++placed_;
      break;
    case TPlacement::DroppedDuplicate:
      ++identical_;
      break;
    case TPlacement::Missing:
      ++missing_;
      if (FromADrivesRoot(outcome)) ++missing_on_drives_;
      break;
    case TPlacement::CopyError:
      ++failed_;
      break;
    case TPlacement::AlreadyMoved:
      ++moved_before_;
      break;
  }
  // A placed file whose original stayed against a move failed as well.
  const bool placed = outcome.placement != TPlacement::Missing &&
                      outcome.placement != TPlacement::CopyError &&
                      outcome.placement != TPlacement::AlreadyMoved;
  // Such a record is counted twice, as placed or identical and as failed, so the totals may add up
  // to more than the records.
  if (placed && outcome.original == TOriginalFate::DeleteError) ++failed_;
}

std::string TRunSummary::Line(std::chrono::seconds elapsed) const {
  std::string line = "sortlx: " + std::to_string(placed_) + " placed, " +
                     std::to_string(identical_) + " identical, ";
  if (moved_before_ > 0) line += std::to_string(moved_before_) + " moved before, ";
  line += std::to_string(missing_) + " missing, " + std::to_string(failed_) + " failed in " +
          DurationText(elapsed);
  // A failed record rules the hint out as well.
  if (missing_ > 0 && placed_ + identical_ + failed_ == 0) {
    // A report written on Windows names its drives, which --drive maps.
    const bool on_drives = 2 * missing_on_drives_ > missing_;
    line += on_drives ? " (no file of the report was found: is --drive right?)"
                      : " (no file of the report was found: is --base right?)";
  }
  return line;
}

}  // namespace sortilex
