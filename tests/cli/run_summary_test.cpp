// The line that ends a run on a terminal.
#include "cli/run_summary.h"

#include <gtest/gtest.h>

namespace sortilex {
namespace {

using namespace std::chrono_literals;

TEST(RunSummary, CountsEachRecordOnceAndHintsWhenNoFileWasFound) {
  const auto outcome = [](TPlacement placement, TOriginalFate original = TOriginalFate::Kept,
                          std::string path = "a\\b.com") {
    TRecordOutcome settled;
    settled.placement = placement;
    settled.original = original;
    settled.source_path = std::move(path);
    return settled;
  };
  const auto on_drive_c = [&](std::string path) {
    return outcome(TPlacement::Missing, TOriginalFate::Kept, std::move(path));
  };
  struct TCase {
    std::vector<TRecordOutcome> outcomes;
    std::string line;
  };
  const TCase cases[] = {
      {{}, "sortlx: 0 placed, 0 identical, 0 missing, 0 failed in 0:01:05"},
      {{outcome(TPlacement::Copied), outcome(TPlacement::KeptDuplicate),
        outcome(TPlacement::DroppedDuplicate), outcome(TPlacement::Missing),
        outcome(TPlacement::CopyError), outcome(TPlacement::Copied, TOriginalFate::DeleteError)},
       "sortlx: 3 placed, 1 identical, 1 missing, 2 failed in 0:01:05"},
      {{outcome(TPlacement::Missing), outcome(TPlacement::Missing)},
       "sortlx: 0 placed, 0 identical, 2 missing, 0 failed in 0:01:05 (no file of the report "
       "was found: is --base right?)"},
      // A report written on Windows: its drives are for --drive to map.
      {{on_drive_c("C:\\VIRUSES\\a.com"), on_drive_c("C:/VIRUSES/b.com"),
        outcome(TPlacement::Missing)},
       "sortlx: 0 placed, 0 identical, 3 missing, 0 failed in 0:01:05 (no file of the report "
       "was found: is --drive right?)"},
  };
  for (const TCase& c : cases) {
    TRunSummary summary;
    for (const TRecordOutcome& record : c.outcomes) summary.Count(record);
    EXPECT_EQ(summary.Line(65s), c.line);
  }
}

}  // namespace
}  // namespace sortilex
