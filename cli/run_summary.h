#pragma once

#include <chrono>
#include <string>

#include "engine/run_interface.h"

namespace sortilex {

// The one line that ends a run on a terminal: how many records were placed,
// found identical, missing and failed, and how long the run took.
class TRunSummary {
 public:
  void Count(const TRecordOutcome& outcome);
  // "sortlx: 12 placed, 3 identical, 1 missing, 0 failed in 0:00:04", with a
  // hint when the report named files but none of them was found: at --drive
  // when most of them lie on a drive of a report written on Windows, else at
  // --base.
  std::string Line(std::chrono::seconds elapsed) const;

 private:
  int placed_ = 0;
  int identical_ = 0;
  int missing_ = 0;
  // Of the missing, those a report written on Windows named from a drive's
  // root ("C:\...").
  int missing_on_drives_ = 0;
  int failed_ = 0;
  // Moved by an earlier run, found in the tree.
  int moved_before_ = 0;
};

}  // namespace sortilex
