// Only regular files are samples or reports: FIFOs and devices named in a
// report are missing files and never deleted, a link to a file is a sample
// whose link alone a move deletes, and a report is read as it was opened.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/reports/report_reader.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

class OddFilesTest : public RunFixture {};

TEST_F(OddFilesTest, FifosAndDevicesAreMissingSamplesThatAMoveNeverDeletes) {
  fs::create_directories(Host("c"));
  ASSERT_EQ(mkfifo(Host("c/fifo").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", Host("c/zero"));
  // Only root may make a device node; without one, /dev/null stands behind a link.
  if (geteuid() == 0) {
    ASSERT_EQ(mknod(Host("c/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  } else {
    fs::create_symlink("/dev/null", Host("c/null"));
  }
  MakeFile("r.rep",
           "   AVP32 Scan\r\n"
           "T:\\c\\fifo\tinfected: Fifo\r\n"
           "T:\\c\\zero\tinfected: Zero\r\n"
           "T:\\c\\null\tinfected: Null\r\n");

  EXPECT_EQ(Body(Run("T:\\r.rep", "T:\\d", {.MoveFiles = true})),
            (std::vector<std::string>{
                "File \"T:\\c\\fifo\" doesn`t exists on disk.",
                "File \"T:\\c\\zero\" doesn`t exists on disk.",
                "File \"T:\\c\\null\" doesn`t exists on disk.", " ", "Deleting original files.",
                " ", "Error deleting file \"T:\\c\\fifo\".", "Error deleting file \"T:\\c\\zero\".",
                "Error deleting file \"T:\\c\\null\"."}));
  EXPECT_TRUE(fs::is_fifo(Host("c/fifo")));
  EXPECT_TRUE(fs::is_symlink(Host("c/zero")));
  EXPECT_TRUE(fs::exists(fs::symlink_status(Host("c/null"))));
  EXPECT_EQ(counters_.NewFiles, 0);
  EXPECT_FALSE(fs::exists(Host("d/F/Fifo/fifo")));
  EXPECT_FALSE(fs::exists(Host("d/Z/Zero/zero")));
}

TEST_F(OddFilesTest, ALinkToAFileIsCopiedAndAMoveDeletesOnlyTheLink) {
  // The fast profile too copies the target rather than renaming the link
  // into the tree, and a host path's link is taken so as well.
  const std::string reports[] = {"   AVP32 Scan\r\nT:\\c\\link.com\tinfected: Link\r\n",
                                 Host("c/link.com").string() + ": Link FOUND\n"};
  for (const std::string& report : reports) {
    for (const TIoProfile profile : {TIoProfile::Exact, TIoProfile::Fast}) {
      SCOPED_TRACE(report + (profile == TIoProfile::Fast ? " fast" : " exact"));
      fs::remove_all(Host("d"));
      MakeFile("keep/target.com", "sample");
      fs::create_directories(Host("c"));
      fs::create_symlink(Host("keep/target.com"), Host("c/link.com"));
      const fs::perms permissions = fs::status(Host("keep/target.com")).permissions();
      MakeFile("r.rep", report);

      const auto lines = Run("T:\\r.rep", "T:\\d", {.MoveFiles = true, .IoProfile = profile});

      EXPECT_EQ(Body(lines), (std::vector<std::string>{" ", "Deleting original files.", " "}));
      EXPECT_FALSE(fs::is_symlink(Host("d/L/Link/link.com")));
      EXPECT_EQ(ReadHostFile(Host("d/L/Link/link.com")), "sample");
      EXPECT_FALSE(fs::exists(fs::symlink_status(Host("c/link.com"))));
      EXPECT_EQ(ReadHostFile(Host("keep/target.com")), "sample");
      EXPECT_EQ(fs::status(Host("keep/target.com")).permissions(), permissions);
      EXPECT_EQ(counters_.NewFiles, 1);
    }
  }
}

TEST_F(OddFilesTest, AFifoReportCantBeOpenedAndDoesNotHang) {
  ASSERT_EQ(mkfifo(Host("r.rep").c_str(), 0666), 0);
  EXPECT_EQ(Run("T:\\r.rep", "T:\\d"),
            Headed({"Logfile \"T:\\r.rep\" can`t be opened.", " ", "--- Program aborted ---"}));
}

// Grows the report by one record while its first block is read, the way a
// scanner still writing it would.
class TGrowingReport : public TFaultyFileSystem {
 public:
  TGrowingReport(TFileSystem& inner, fs::path report) : TFaultyFileSystem(inner), report_(report) {}
  TResultCode Read(TFileHandle file, void* buffer, std::size_t count, std::size_t& moved) override {
    if (!grown_) {
      std::ofstream(report_, std::ios::binary | std::ios::app)
          << "T:\\c\\late.com\tinfected: L\r\n";
      grown_ = true;
    }
    return TFaultyFileSystem::Read(file, buffer, count, moved);
  }

 private:
  fs::path report_;
  bool grown_ = false;
};

TEST_F(OddFilesTest, AReportIsReadOnlyAsFarAsItReachedWhenOpened) {
  const std::string written = "   AVP32 Scan\r\nT:\\c\\a.com\tinfected: A\r\n";
  MakeFile("r.rep", written);
  TGrowingReport growing(real_, Host("r.rep"));
  TReportLines lines;
  ASSERT_TRUE(LoadReportLines(growing, "T:\\r.rep", TScannerKind::skAvp32, lines));
  ASSERT_EQ(lines.Count(), 2u);
  EXPECT_EQ(lines.Line(2), "T:\\c\\a.com\tinfected: A");
  EXPECT_GT(fs::file_size(Host("r.rep")), written.size());
}

}  // namespace
}  // namespace sortilex::testing
