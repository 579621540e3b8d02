/*
 * Checks the text for a result code: seven known codes have wordings of their own, 32 and 1117
 * fall back to "I/O error" with the number, and InOutError carries the same text.
 */
#include "filesys/in_out_error.h"

#include <gtest/gtest.h>

#include <string>

namespace sortilex {
namespace {

TEST(InOutErrorTest, NamesTheKnownFailuresAndNumbersTheRest) {
  std::string shown;
  for (const TResultCode code : {2, 3, 4, 5, 100, 101, 106, 32, 1117}) {
    shown += InOutErrorMessage(code) + "\n";
  }
  EXPECT_EQ(shown,
            "File not found\nInvalid filename\nToo many open files\nFile access denied\n"
            "Read beyond end of file\nDisk full\nInvalid numeric input\nI/O error 32\n"
            "I/O error 1117\n");
  EXPECT_STREQ(InOutError(5).what(), "File access denied");
}

}  // namespace
}  // namespace sortilex
