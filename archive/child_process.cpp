/*
 * Runs a program as a child process and exchanges bytes with it over one socket and two pipes. The
 * constructor makes the descriptors, spawns the child and keeps only the parent's ends. A caller
 * then feeds the input, drains the output and waits for the exit status, in that order. A
 * descriptor of -1 means closed, and the methods test for that instead of keeping separate flags.
 * The destructor ends and reaps a child that was not waited for.
 */
#include "archive/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace sortilex {

namespace {

// What is kept of the child's standard error.
constexpr std::size_t kErrorTextKept = 4096;
constexpr std::size_t kChunk = std::size_t{64} * 1024;

// Takes the descriptor by reference and leaves -1 in it, so a second call does nothing and the
// loops in Feed and Drain see that it is closed.
void CloseIfOpen(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

// The environment with each setting in place of the variable of its name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    // Without a '=', find gives npos and the whole text counts as the name. "LC_ALL=C" yields
    // "LC_ALL", which a setting "LC_ALL=C.UTF-8" replaces.
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& setting : settings) {
      replaced = replaced || std::string_view(setting).substr(0, setting.find('=')) == name;
    }
    if (!replaced) environment.emplace_back(text);
  }
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until the spawn. The
// closing null marks the end of the array for exec.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& settings) {
  // Standard input is a socket, so that writing to a child that is gone
  // raises no SIGPIPE (which would stop the run); output and error are pipes.
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  int error[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 ||
      pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0) {
    // Saved before the closes below, which may change errno. Pairs that were never made still hold
    // -1 and are skipped.
    start_failure_ = errno;
    for (int* pair : {input, output, error}) {
      CloseIfOpen(pair[0]);
      CloseIfOpen(pair[1]);
    }
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
  // Nothing else of ours is open in the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stops, signal);
  // Blocked and ignored signals are inherited through exec, so the child gets an empty mask and
  // default handling for these.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &stops);
  // A session of its own: no terminal to prompt on, and a Ctrl+C at ours
  // reaches only us, who end the child.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> argument_texts{program};
  argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = EnvironmentWith(settings);
  const std::vector<char*> argv = Pointers(argument_texts);
  const std::vector<char*> envp = Pointers(environment);
  // posix_spawnp returns the error number itself and does not report through errno.
  start_failure_ =
      posix_spawnp(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  if (start_failure_ != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While we held a copy of the child's write ends, Drain would never see end of file.
  close(input[1]);
  close(output[1]);
  close(error[1]);
  input_ = input[0];
  output_ = output[0];
  error_ = error[0];
  if (!Started()) {
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    CloseIfOpen(error_);
  }
}

TChildProcess::~TChildProcess() {
  if (Started() && !waited_) {
    Kill();
    Wait();
  }
  CloseIfOpen(input_);
  CloseIfOpen(output_);
  CloseIfOpen(error_);
}

void TChildProcess::Feed(std::string_view text) {
  while (input_ >= 0 && !text.empty()) {
    const ssize_t sent = send(input_, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  CloseIfOpen(input_);
}

void TChildProcess::Drain(const std::function<bool(std::span<const char>)>& take) {
  std::array<char, kChunk> chunk{};
  while (output_ >= 0 || error_ >= 0) {
    // Both are watched at once, so the child can't stall on a full error pipe while we wait for
    // output. poll skips negative descriptors.
    std::array<pollfd, 2> watched{pollfd{output_, POLLIN, 0}, pollfd{error_, POLLIN, 0}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      int& descriptor = i == 0 ? output_ : error_;
      const ssize_t got = read(descriptor, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        CloseIfOpen(descriptor);
        continue;
      }
      const std::span<const char> read_now(chunk.data(), static_cast<std::size_t>(got));
      if (i == 1) {
        // With 4000 bytes held and 200 read, room is 96 and the rest is dropped. Reading goes on
        // past the limit so that the pipe keeps emptying.
        const std::size_t room = kErrorTextKept - std::min(kErrorTextKept, error_text_.size());
        error_text_.append(read_now.data(), std::min(room, read_now.size()));
      } else if (!take(read_now)) {
        Kill();
        CloseIfOpen(output_);
        CloseIfOpen(error_);
        return;
      }
    }
  }
}

// The first successful wait reaps the child, and later calls return the stored status. It also
// gives -1 when nothing was started or waitpid fails.
int TChildProcess::Wait() {
  if (!Started()) return -1;
  if (waited_) return status_;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  waited_ = true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return status_;
}

void TChildProcess::Kill() {
  // Once reaped, the process id may belong to another process, so no signal is sent after a wait.
  if (Started() && !waited_) kill(pid_, SIGKILL);
}

}  // namespace sortilex
