#include "cli/terminal_size.h"

#include <atomic>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace sortilex {

namespace {

constexpr int kDefaultColumns = 80;

}  // namespace

#ifdef _WIN32

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return kDefaultColumns;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// A console's width is read anew at every redraw instead.
bool TerminalResized() { return false; }

#else

namespace {

std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteResize(int /*signal_number*/) { resized = true; }

}  // namespace

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultColumns;
  return size.ws_col;
}

bool TerminalResized() {
  static const bool watching = [] {
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGWINCH, &action, nullptr) == 0;
  }();
  return watching && resized.exchange(false);
}

#endif

}  // namespace sortilex
