#include "cli/signal_stop.h"

#include <atomic>
#include <csignal>

namespace sortilex {

namespace {

// A lock-free atomic is what a signal handler may touch.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

const int kStopSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGPIPE
    // Standard output closed (`| head`): the run stops as at the others, so
    // that the protocol and --log say how far it came.
    SIGPIPE,
#endif
};

extern "C" void NoteSignal(int signal_number) {
  int none = 0;
  received.compare_exchange_strong(none, signal_number);
}

void Handle(int signal_number, void (*handler)(int)) {
#ifdef _WIN32
  std::signal(signal_number, handler);
#else
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Writes of the protocol that a signal meets go on where they were.
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
#endif
}

}  // namespace

TSignalStop::TSignalStop() {
  received = 0;
  for (int signal_number : kStopSignals) Handle(signal_number, NoteSignal);
}

TSignalStop::~TSignalStop() {
  for (int signal_number : kStopSignals) Handle(signal_number, SIG_DFL);
}

bool TSignalStop::Requested() const { return received.load(std::memory_order_relaxed) != 0; }

int TSignalStop::Signal() const { return received.load(); }

std::string TSignalStop::Message() const {
  const int signal_number = Signal();
  std::string name = "SIGTERM";
  if (signal_number == SIGINT) name = "SIGINT";
#ifdef SIGHUP
  if (signal_number == SIGHUP) name = "SIGHUP";
#endif
#ifdef SIGPIPE
  if (signal_number == SIGPIPE) name = "SIGPIPE";
#endif
  return "Program interrupted by signal " + name + ".";
}

}  // namespace sortilex
