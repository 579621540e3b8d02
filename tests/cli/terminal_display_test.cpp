// sortlx's progress line read back through a real terminal: tmux, resized
// while the run goes on.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 3000;

class TerminalDisplayTest : public SortlxTest {
 protected:
  TerminalDisplayTest() : socket_("sortilex-" + std::to_string(getpid())) {
    std::string report = "   AVP32 Scan\r\n";
    for (int i = 0; i < kSamples; ++i) {
      const std::string name = "coll/" + std::to_string(i) + ".com";
      WriteHostFile(temp_ / name, "sample " + std::to_string(i));
      report += OnDriveZ(name) + "\tinfected: Foo\r\n";
    }
    WriteHostFile(temp_ / "r.rep", report);
    WriteHostFile(temp_ / "tmux.conf", "set -g remain-on-exit on\nset -g status off\n");
  }
  ~TerminalDisplayTest() override { Tmux("kill-server"); }

  // tmux's output for a command to our own server.
  std::string Tmux(const std::string& command) {
    const std::string out = (io_ / "tmux").string();
    // What went wrong shows in the output; killing the server may find none.
    [[maybe_unused]] const int status =
        std::system(("tmux -L " + socket_ + " -f " + Quoted((temp_ / "tmux.conf").string()) + " " +
                     command + " >" + Quoted(out) + " 2>&1")
                        .c_str());
    return ReadHostFile(out);
  }
  // The pane's rows that are not blank, those scrolled away included, each
  // as wide as the pane at most: a line wider than the pane stands on
  // several rows.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    std::istringstream lines(Tmux("capture-pane -p -S - -t run"));
    for (std::string row; std::getline(lines, row);) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (!row.empty()) rows.push_back(row);
    }
    return rows;
  }
  // How much of what sortlx writes to the pipe WaitFor reads between two
  // looks at the pane: nothing (the run waits), a little (the run goes on
  // slowly, so a look finds it still under way on a loaded machine), or all.
  enum class TDrain { None, Trickle, All };
  // Waits until the pane's rows pass `test`, reading the pipe meanwhile as
  // `drain` says; false after ten seconds without.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& test, int pipe,
               TDrain drain) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      if (test(Rows())) return true;
      char buffer[1 << 16];
      if (drain == TDrain::Trickle) {
        // Some 200 KB a second: the records take seconds to pass.
        [[maybe_unused]] const ssize_t got = read(pipe, buffer, 4096);
      }
      while (drain == TDrain::All && read(pipe, buffer, sizeof buffer) > 0) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  const std::string socket_;
};

TEST_F(TerminalDisplayTest, TheProgressLineFitsThePaneAndLeavesNoRowBehindAResize) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is not installed";
  struct TCase {
    int columns;
    int resized;
  };
  for (const TCase c : {TCase{120, 40}, TCase{40, 120}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " then " + std::to_string(c.resized) + " columns");
    const fs::path fifo = temp_ / "records.fifo";
    fs::remove(fifo);
    fs::remove_all(temp_ / "d");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open before sortlx, so its records wait in the pipe until read: the
    // run pauses where the test wants it.
    const int pipe = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    // Lines above the progress line, which a resize must leave alone.
    const std::string run = "cd " + Quoted(temp_.path().string()) +
                            " && printf 'one\\ntwo\\nthree\\n' && " + SORTLX_PATH +
                            " --json -q r.rep d >records.fifo";
    Tmux("new-session -d -s run -x " + std::to_string(c.columns) + " -y 20 " + Quoted(run));

    const std::vector<std::string> above = {"one", "two", "three"};
    // The lines above, and the progress line on one row of its own that
    // leaves the last column free.
    const auto copying = [&](const std::vector<std::string>& rows, int columns) {
      return rows.size() == 4 && std::equal(above.begin(), above.end(), rows.begin()) &&
             rows[3].starts_with("Copying files") &&
             rows[3].size() <= static_cast<std::size_t>(columns - 1);
    };
    ASSERT_TRUE(
        WaitFor([&](const auto& rows) { return copying(rows, c.columns); }, pipe, TDrain::None))
        << ::testing::PrintToString(Rows());
    const std::string before = Rows()[3];

    Tmux("resize-window -t run -x " + std::to_string(c.resized) + " -y 20");
    // Drawn anew at the new width, one row, nothing of the old line left.
    const auto redrawn = [&](const std::vector<std::string>& rows) {
      return copying(rows, c.resized) && rows[3] != before;
    };
    EXPECT_TRUE(WaitFor(redrawn, pipe, TDrain::Trickle)) << ::testing::PrintToString(Rows());

    // The run ends with its summary alone where the progress line stood.
    const auto ended = [&](const std::vector<std::string>&) {
      return Tmux("display-message -p -t run '#{pane_dead}'").starts_with("1");
    };
    EXPECT_TRUE(WaitFor(ended, pipe, TDrain::All)) << ::testing::PrintToString(Rows());
    std::vector<std::string> rows;
    for (const std::string& row : Rows()) {
      if (!row.starts_with("Pane is dead")) rows.push_back(row);
    }
    ASSERT_GE(rows.size(), 4u) << ::testing::PrintToString(rows);
    EXPECT_TRUE(std::equal(above.begin(), above.end(), rows.begin()))
        << ::testing::PrintToString(rows);
    std::string summary;
    for (std::size_t i = 3; i < rows.size(); ++i) summary += rows[i];
    EXPECT_TRUE(summary.starts_with("sortlx: " + std::to_string(kSamples) +
                                    " placed, 0 identical, 0 missing, 0 failed in "))
        << ::testing::PrintToString(rows);
    // Wrapped at the pane's width, but nothing else.
    EXPECT_EQ(rows.size(), 3 + (summary.size() - 1) / c.resized + 1)
        << ::testing::PrintToString(rows);
    close(pipe);
    Tmux("kill-session -t run");
  }
}

}  // namespace
}  // namespace sortilex::testing
