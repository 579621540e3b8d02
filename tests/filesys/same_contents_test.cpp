#include "filesys/same_contents.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex::testing {
namespace {

using Op = TFaultyFileSystem::TOperation;

TEST(SameContents, OnlyTheSameBytesOfTheSameLengthAreTheSame) {
  TTestDrive drive;
  const std::string big(200000, 'b');
  std::string big_changed_late = big;
  big_changed_late[150000] = 'c';
  struct TCase {
    const char* what;
    std::string first;
    std::string second;
    bool same;
  };
  const TCase cases[] = {
      {"the same bytes", "sample", "sample", true},
      {"two empty files", "", "", true},
      {"the same size, other bytes", "sample", "simple", false},
      {"one a prefix of the other", "sample", "sample!", false},
      {"the same beyond the first chunks", big, big, true},
      {"a difference in a later chunk", big, big_changed_late, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile(drive.Host("a"), c.first);
    WriteHostFile(drive.Host("b"), c.second);
    EXPECT_EQ(SameContents(drive.FileSystem(), {"T:\\a"}, {"T:\\b"}), c.same);
  }
}

TEST(SameContents, AFileThatCantBeReadIsNeverTheSame) {
  TTestDrive drive;
  TFaultyFileSystem faulty(drive.FileSystem());
  WriteHostFile(drive.Host("a"), "sample");
  WriteHostFile(drive.Host("b"), "sample");
  EXPECT_FALSE(SameContents(faulty, {"T:\\a"}, {"T:\\missing"}));
  EXPECT_FALSE(SameContents(faulty, {"T:\\missing"}, {"T:\\a"}));
  faulty.FailOn(Op::Read, 1117, "T:\\b");
  EXPECT_FALSE(SameContents(faulty, {"T:\\a"}, {"T:\\b"}));
  faulty.ClearFaults();
  faulty.FailOn(Op::Size, 1117, "T:\\a");
  EXPECT_FALSE(SameContents(faulty, {"T:\\a"}, {"T:\\b"}));
  faulty.ClearFaults();
  EXPECT_TRUE(SameContents(faulty, {"T:\\a"}, {"T:\\b"}));
}

}  // namespace
}  // namespace sortilex::testing
