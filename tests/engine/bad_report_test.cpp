// Reports that are not what they claim, and the two failures a run passes
// on to its caller instead of writing them into the protocol.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <fstream>

#include "engine/reports/name_limits.h"
#include "filesys/in_out_error.h"
#include "program_version.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

using Op = TFaultyFileSystem::TOperation;
using namespace std::string_literals;

class BadReportTest : public RunFixture {
 protected:
  std::vector<std::string> SummaryTail(int new_files, int bytes, int duplicates, int errors) {
    return {"New files: " + std::to_string(new_files) + " = " + std::to_string(bytes) + " B.",
            "Duplicates: " + std::to_string(duplicates) + ".",
            "Errors: " + std::to_string(errors) + "."};
  }
  std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t n) {
    return std::vector<std::string>(lines.end() - std::min(n, lines.size()), lines.end());
  }
};

std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST_F(BadReportTest, BinaryFileIsNoReport) {
  MakeFile("x.exe", Garbage(1 << 20));
  EXPECT_EQ(Run("T:\\x.exe", "T:\\d"),
            Headed({"Logfile doesn`t match any of supported antiviruses.", " ",
                    "--- Program aborted ---"}));
}

TEST_F(BadReportTest, BinaryBehindAHeaderRunsToItsSummary) {
  MakeFile("x.rep", "   AVP32 Scan\r\n" + Garbage(1 << 20));
  const auto lines = Run("T:\\x.rep", "T:\\d");
  EXPECT_EQ(Tail(lines, 3), SummaryTail(0, 0, 0, 0));
}

TEST_F(BadReportTest, HundredMegabytesWithoutCrAreOneLine) {
  const std::size_t size = 100u << 20;
  {
    // Written in pieces, so that only the run holds the report in memory.
    std::ofstream out(Host("big.rep"), std::ios::binary);
    out << "Virus scanning report";
    const std::string piece(1 << 20, 'x');
    for (std::size_t written = 0; written < size; written += piece.size()) out << piece;
  }
  const auto lines = Run("T:\\big.rep", "T:\\d");
  EXPECT_EQ(lines[5], "Analyzis of logfile in progress.");
  EXPECT_EQ(progress_.max_value, 0);  // the names phase: no records
  EXPECT_EQ(
      std::find(progress_.calls.begin(), progress_.calls.end(), "M 1") - progress_.calls.begin(),
      1);  // one line loaded
  EXPECT_EQ(Tail(lines, 3), SummaryTail(0, 0, 0, 0));
#ifndef _WIN32  // the peak is read where the system keeps it
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The report is held once, with little beside it.
  EXPECT_LT(static_cast<std::size_t>(usage.ru_maxrss) * 1024, 2 * size);
#endif
}

TEST_F(BadReportTest, NulBytesStayInLinesAndCtrlZEndsTheText) {
  MakeFile("c/a.com", "a");
  MakeFile("r.rep",
           "   AVP32 Scan\r\n"
           "\0\0\0\0\r\n"
           "T:\\c\\a.com\0junk\tinfected: V\r\n"
           "T:\\c\\a.com\tinfected: V\0x\r\n"
           "\x1A"
           "T:\\c\\a.com\tinfected: After\r\n"s);
  const auto lines = Run("T:\\r.rep", "T:\\d", {.MoveFiles = true});
  // A path with a NUL names no file, whatever stands before the NUL; the
  // protocol keeps each line's part before its NUL.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end() - 8),
            (std::vector<std::string>{"Directory \"V", "File \"T:\\c\\a.com",
                                      "Error during copying \"T:\\c\\a.com\" -> \"T:\\d\\V\\V", " ",
                                      "Deleting original files.", " ",
                                      "Error deleting file \"T:\\c\\a.com"}));
  // Nothing was stored, so nothing was deleted: the NUL did not shorten a path.
  EXPECT_EQ(ReadHostFile(Host("c/a.com")), "a");
  EXPECT_EQ(counters_.Errors, 1);
  EXPECT_EQ(counters_.NewFiles, 0);
}

// Nothing after a Ctrl+Z is read: a read that would fail past the block
// holding it never happens, so the run goes to its summary.
TEST_F(BadReportTest, NothingIsReadPastTheBlockThatHoldsCtrlZ) {
  MakeFile("c/a.com", "a");
  MakeFile("r.rep", "   AVP32 Scan\r\nT:\\c\\a.com\tinfected: V\r\n\x1A" + Garbage(100 * 1024));
  // Recognition reads the first 64 KiB, loading reads them again: the third
  // read would be the first past the block with the Ctrl+Z.
  faulty_.FailOn(Op::Read, 1117, "r.rep", 2);
  const auto lines = Run("T:\\r.rep", "T:\\d");
  EXPECT_EQ(failure_, "");
  EXPECT_EQ(Tail(lines, 3), SummaryTail(1, 1, 0, 0));
  EXPECT_EQ(ReadHostFile(Host("d/V/V/a.com")), "a");
}

TEST_F(BadReportTest, PathsAndNamesTooLongToNameAnythingAreShownByTheirStart) {
  MakeFile("a.com", "a");
  const std::string longest_path = "T:\\" + std::string(kLongestPath - 3, 'p');
  const std::string too_long_path = longest_path + "q";
  const std::string too_long_name(kLongestName + 1, 'M');
  MakeFile("r.rep", "   AVP32 Scan\r\n" + longest_path + "\tinfected: V\r\n" + too_long_path +
                        "\tinfected: V\r\nT:\\a.com\tinfected: " + too_long_name + "\r\n");
  const auto lines = Run("T:\\r.rep", "T:\\d", {.MoveFiles = true});
  const std::string shown_path = too_long_path.substr(0, 512) + "...";
  const std::string shown_name = too_long_name.substr(0, 255) + "...";
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 9, lines.end() - 8),
      (std::vector<std::string>{
          "Directory \"" + shown_name + "\" can`t be created.",
          "File \"" + longest_path + "\" doesn`t exists on disk.",
          "File \"" + shown_path + "\" doesn`t exists on disk.",
          "Error during copying \"T:\\a.com\" -> \"T:\\d\\M\\" + shown_name + "\\a.com\".", " ",
          "Deleting original files.", " ", "Error deleting file \"" + longest_path + "\".",
          "Error deleting file \"" + shown_path + "\"."}));
  EXPECT_FALSE(std::filesystem::exists(Host("d/M/" + too_long_name.substr(0, 255))));
  EXPECT_EQ(ReadHostFile(Host("a.com")), "a");  // its copy failed
  EXPECT_EQ(counters_.Errors, 1);
}

#ifndef _WIN32  // Windows' own path limit stops short of the longest name
TEST_F(BadReportTest, TheLongestNameStillNamesADirectory) {
  MakeFile("a.com", "a");
  const std::string longest_name(kLongestName, 'N');
  MakeFile("r.rep", "   AVP32 Scan\r\nT:\\a.com\tinfected: " + longest_name + "\r\n");
  const auto lines = Run("T:\\r.rep", "T:\\d");
  EXPECT_EQ(Tail(lines, 3), SummaryTail(1, 1, 0, 0));
  EXPECT_EQ(ReadHostFile(Host("d/N/" + longest_name + "/a.com")), "a");
}
#endif

TEST_F(BadReportTest, ReadFailureWhileLoadingIsPassedOnAfterTheRunEnds) {
  const std::pair<TResultCode, const char*> cases[] = {{1117, "I/O error 1117"},
                                                       {5, "File access denied"}};
  for (const auto& [code, message] : cases) {
    SCOPED_TRACE(message);
    MakeFile("r.rep", "Virus scanning report\r\nT:\\a  Infection: X\r\n");
    faulty_.ClearFaults();
    faulty_.FailOn(Op::Read, code, "r.rep", 1);  // recognition reads first
    host_.calls.clear();
    EXPECT_EQ(Run("T:\\r.rep", "T:\\d"),
              Headed({"Sorting started - antivirus F-Prot.", "Opening log \"T:\\r.rep\"."}));
    EXPECT_EQ(failure_, message);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"start off", "start on", "show protocol"}));
    EXPECT_EQ(progress_.calls.back(), "P 0");
    EXPECT_FALSE(std::filesystem::exists(Host("d")));
  }
}

TEST_F(BadReportTest, ProtocolThatTakesNoMoreLinesEndsTheRun) {
  MakeFile("r.rep", "Virus scanning report\r\n");
  TProtocol small(real_, 4);
  TSortingRun run(kProgramCaption, "T:\\r.rep", "T:\\d", {}, small, progress_, host_,
                  TRunPlatform{real_, clock_, TRegionalSettings{}, random_});
  try {
    run.Execute();
    ADD_FAILURE() << "the full protocol was not reported";
  } catch (const EFailure& failure) {
    EXPECT_STREQ(failure.what(), "Unable to insert a line");
  }
  EXPECT_EQ(small.Lines(), Headed({"Sorting started - antivirus F-Prot."}));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"start off", "start on", "show protocol"}));
}

}  // namespace
}  // namespace sortilex::testing
