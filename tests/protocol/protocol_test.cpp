#include "protocol/protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filesys/in_out_error.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/half_writes_file_system.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

using testing::MakeReadOnly;
using testing::ReadHostFile;
using testing::TFaultyFileSystem;
using testing::THalfWrites;
using testing::TTestDrive;
using testing::WriteHostFile;
using Op = TFaultyFileSystem::TOperation;

class ProtocolTest : public ::testing::Test {
 protected:
  std::string FailureOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EFailure& failure) {
      return failure.what();
    }
    return "no failure";
  }

  TTestDrive drive_;
  TFileSystem& file_system_ = drive_.FileSystem();
  TProtocol protocol_{file_system_};
};

TEST_F(ProtocolTest, AppendKeepsOnlyThePartBeforeNul) {
  protocol_.Append(std::string("ab\0cd", 5));
  protocol_.Append(std::string("\0x", 2));
  EXPECT_EQ(protocol_.Text(), "ab\r\n\r\n");
}

// Lines of every length come back as they went in: empty ones, many short
// ones filling block after block, and ones longer than a block.
TEST_F(ProtocolTest, LinesOfEveryLengthComeBackWhole) {
  std::vector<std::string> lines = {"", std::string(70000, 'L'), "after the long one"};
  for (int n = 0; n < 5000; ++n)
    lines.push_back("line " + std::to_string(n) + std::string(n % 97, '.'));
  lines.push_back(std::string(200000, 'x'));
  lines.push_back("");
  std::string text;
  for (const std::string& line : lines) {
    protocol_.Append(line);
    text += line + "\r\n";
  }
  ASSERT_EQ(protocol_.Count(), lines.size());
  EXPECT_EQ(protocol_.Lines(), lines);
  EXPECT_EQ(protocol_.Line(1), lines[1]);
  EXPECT_EQ(protocol_.Text(), text);
}

// Whatever the file held before, it holds the lines and nothing else.
TEST_F(ProtocolTest, SaveWritesEveryLineWithCrLf) {
  struct TCase {
    const char* what;
    std::optional<std::string> before;
    std::vector<std::string> lines;
    std::string path;
    std::string saved;
  };
  const TCase cases[] = {
      {"lines, an empty one and a blank one",
       std::nullopt,
       {"a", "", " "},
       "T:\\out.log",
       "a\r\n\r\n \r\n"},
      // Relative to the current directory.
      {"an empty protocol empties the file", "old content", {}, "out.log", ""},
      {"over a longer file", std::string(5000, 'z'), {"short"}, "T:\\out.log", "short\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(drive_.Host("out.log"));
    if (c.before) WriteHostFile(drive_.Host("out.log"), *c.before);
    TProtocol protocol(file_system_);
    for (const std::string& line : c.lines) protocol.Append(line);
    protocol.Save(c.path);
    EXPECT_EQ(ReadHostFile(drive_.Host("out.log")), c.saved);
  }
}

// A file that can't be made is named in the failure; one that can't be
// written whole is a stream write error, also where the write said it
// succeeded but stored only part of the text.
TEST_F(ProtocolTest, SaveThatFailsSaysWhy) {
  WriteHostFile(drive_.Host("READONLY.LOG"), "keep me");
  MakeReadOnly(drive_.Host("READONLY.LOG"));
  struct TCase {
    const char* what;
    std::function<std::unique_ptr<TFaultyFileSystem>()> file_system;
    std::string path;
    std::string failure;
  };
  const TCase cases[] = {
      {"a read-only file", [&] { return std::make_unique<TFaultyFileSystem>(file_system_); },
       "READONLY.LOG", "Cannot create file READONLY.LOG"},
      {"a failing write",
       [&] {
         auto faulty = std::make_unique<TFaultyFileSystem>(file_system_);
         faulty->FailOn(Op::Write, 112);
         return faulty;
       },
       "T:\\full.log", "Stream write error"},
      {"a write that stores less than asked",
       [&] { return std::make_unique<THalfWrites>(file_system_); }, "T:\\full.log",
       "Stream write error"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<TFaultyFileSystem> file_system = c.file_system();
    TProtocol protocol(*file_system);
    protocol.Append("a line of the protocol");
    EXPECT_EQ(FailureOf([&] { protocol.Save(c.path); }), c.failure);
    EXPECT_EQ(ReadHostFile(drive_.Host("READONLY.LOG")), "keep me");
  }
}

TEST_F(ProtocolTest, LoadSplitsAtCrLfCrLfAndStopsAtNul) {
  struct TCase {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const TCase cases[] = {
      {"x\r\ny", {"x", "y"}},
      {"x\ny\n", {"x", "y"}},
      {"x\r\r\ny", {"x", "", "y"}},
      {"x\n\ry", {"x", "", "y"}},
      {"\r\n", {""}},
      {std::string("x\0y", 3), {"x"}},
      {"", {}},
      {"a\rb\r\n", {"a", "b"}},
      {"  trailing  \r\n\r\n", {"  trailing  ", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    WriteHostFile(drive_.Host("in.txt"), c.bytes);
    protocol_.Append("run line");
    protocol_.Load("T:\\in.txt");
    EXPECT_EQ(protocol_.Lines(), c.lines);
  }
}

TEST_F(ProtocolTest, LoadOfAMissingFileKeepsTheLines) {
  protocol_.Append("run line");
  EXPECT_EQ(FailureOf([&] { protocol_.Load("T:\\\\manual.txt"); }),
            "Cannot open file T:\\\\manual.txt");
  EXPECT_EQ(protocol_.Lines(), std::vector<std::string>{"run line"});
}

TEST_F(ProtocolTest, LoadThatFailsWhileReadingKeepsTheLines) {
  WriteHostFile(drive_.Host("manual.txt"), std::string(200000, 'h'));
  TFaultyFileSystem faulty(file_system_);
  faulty.FailOn(Op::Read, 1117, "manual", 1);  // the second block fails
  TProtocol protocol(faulty);
  protocol.Append("run line");
  EXPECT_EQ(FailureOf([&] { protocol.Load("T:\\manual.txt"); }), "I/O error 1117");
  EXPECT_EQ(protocol.Lines(), std::vector<std::string>{"run line"});
}

TEST_F(ProtocolTest, LoadThenSaveWritesTheLoadedLinesWithCrLf) {
  WriteHostFile(drive_.Host("manual.txt"), "Help\nline two\rend");
  protocol_.Load("T:\\manual.txt");
  protocol_.Save("T:\\SORTLX.LOG");
  EXPECT_EQ(ReadHostFile(drive_.Host("SORTLX.LOG")), "Help\r\nline two\r\nend\r\n");
}

TEST_F(ProtocolTest, AppendBeyondTheCapacityFailsAndKeepsEarlierLines) {
  TProtocol small(file_system_, 2);
  small.Append("1");
  small.Append("2");
  EXPECT_EQ(FailureOf([&] { small.Append("3"); }), "Unable to insert a line");
  EXPECT_EQ(small.Lines(), (std::vector<std::string>{"1", "2"}));
}

// Records what a view of the protocol is told, with the line count it sees.
class TRecordingListener : public TProtocolListener {
 public:
  explicit TRecordingListener(const TProtocol& protocol) : protocol_(protocol) {}
  void LineAboutToBeAppended(std::size_t index) override { Note("append", index); }
  void LineAppended(std::size_t index) override { Note("appended", index); }
  void LinesAboutToBeReplaced() override { Note("replace", 0); }
  void LinesReplaced() override { Note("replaced", 0); }
  std::vector<std::string> calls;

 private:
  void Note(const std::string& what, std::size_t index) {
    calls.push_back(what + " " + std::to_string(index) + " of " +
                    std::to_string(protocol_.Lines().size()));
  }
  const TProtocol& protocol_;
};

TEST_F(ProtocolTest, ListenersAreToldBeforeAndAfterEveryChange) {
  WriteHostFile(drive_.Host("manual.txt"), "h1\r\nh2\r\n");
  TRecordingListener listener(protocol_);
  protocol_.AddListener(listener);
  protocol_.Append("a");
  protocol_.Append("b");
  protocol_.Load("T:\\manual.txt");
  EXPECT_THROW(protocol_.Load("T:\\missing.txt"), EFailure);
  protocol_.Clear();
  protocol_.RemoveListener(listener);
  protocol_.Append("unseen");
  EXPECT_EQ(listener.calls,
            (std::vector<std::string>{"append 0 of 0", "appended 0 of 1", "append 1 of 1",
                                      "appended 1 of 2", "replace 0 of 2", "replaced 0 of 2",
                                      "replace 0 of 2", "replaced 0 of 0"}));
}

}  // namespace
}  // namespace sortilex
