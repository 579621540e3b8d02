#pragma once

#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sortilex {

// A program run as a child process from an argument vector, never through a
// shell: no byte of an argument is read as anything but itself. It runs in a
// session of its own, so it has no terminal to ask anything on; its standard
// input, output and error are ours to write and read. What it writes on
// standard error is kept (the first few KiB), to say why it failed.
class TChildProcess {
 public:
  // Starts `program`, looked up in PATH, with `arguments` after its name and
  // the environment with `settings` ("NAME=value") in place of those of their
  // names. Started() tells whether it could be.
  TChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& settings);
  // A child still running is killed and waited for.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // The errno that kept it from starting (ENOENT: no such program).
  int StartFailure() const { return start_failure_; }

  // Writes `text` to its standard input, then closes that: the child reads
  // its end. A child that is gone by then is no failure here.
  void Feed(std::string_view text);
  // Reads its standard output to the end, handing each chunk to `take` as it
  // comes; when `take` answers false, the child is killed and reading ends.
  void Drain(const std::function<bool(std::span<const char>)>& take);
  // Waits for it to end: its exit status, or -1 when a signal ended it.
  int Wait();
  // What it wrote on standard error, as far as it was kept.
  const std::string& ErrorText() const { return error_text_; }

 private:
  void Kill();

  pid_t pid_ = -1;
  int start_failure_ = 0;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string error_text_;
  bool waited_ = false;
  int status_ = -1;
};

}  // namespace sortilex
