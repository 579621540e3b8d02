#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace sortilex {

// The lines a run writes on standard output and standard error. Standard
// output's go at once, each line written whole. Standard error's do too on a
// terminal; elsewhere (a file, a pipe) they gather and go in blocks, since a
// write per line cost a fifth of a long run of missing files. A gathered line
// goes before anything is written on standard output, so that the two streams
// keep their order where they lead to one place; when 64 KiB have gathered;
// at the first line or tick a tenth of a second after it was written; and at
// Flush.
class TConsoleLines {
 public:
  using TNow = std::function<std::chrono::steady_clock::time_point()>;

  TConsoleLines(std::ostream& output, std::ostream& error, bool error_gathers,
                TNow now = std::chrono::steady_clock::now);
  TConsoleLines(const TConsoleLines&) = delete;
  TConsoleLines& operator=(const TConsoleLines&) = delete;
  ~TConsoleLines() { Flush(); }

  // `line` and a line break.
  void Output(std::string_view line);
  void Error(std::string_view line);
  // Lines that waited a tenth of a second go now.
  void Tick();
  void Flush();

 private:
  std::ostream& output_;
  std::ostream& error_;
  const bool error_gathers_;
  TNow now_;
  std::string gathered_;
  std::chrono::steady_clock::time_point first_gathered_{};
};

}  // namespace sortilex
