#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/reports/report_options.h"
#include "engine/run_interface.h"

namespace sortilex {

// What the command line asks for; paths as given, host or Windows form.
struct TCommandLine {
  // sortlx copies and moves as fast as the disk allows, keeps each copy's
  // modification time and stores no contents twice in one virus directory,
  // unless told otherwise; its duplicate names are numbered, so a re-run
  // names as the run before it did, and finds what a move before it moved.
  TSortSwitches switches = {.SkipIdentical = true,
                            .NumberedDuplicates = true,
                            .PreserveModificationTime = true,
                            .RecognizeMovedOriginals = true,
                            .IoProfile = TIoProfile::Fast};
  std::vector<std::string> drives = {};  // "X:=HOSTDIR" as given
  std::optional<std::string> log_file = std::nullopt;
  // The folder that relative source paths are taken from.
  std::optional<std::string> base = std::nullopt;
  // How to read the report; `samples` as given.
  TReportOptions report_options = {};
  std::optional<std::string> report_encoding = std::nullopt;  // a known code page's name
  // The passwords of the encrypted zips below --samples, in the order given.
  std::vector<std::string> passwords = {};
  // --store zip: every sample sealed in an encrypted zip of its own, with
  // the password given (the customary one when none is) and AES-256 rather
  // than the traditional cipher when asked for.
  bool store_zipped = false;
  std::optional<std::string> store_password = std::nullopt;
  bool store_aes256 = false;
  bool quiet = false;
  // A line per placed file on standard error.
  bool verbose = false;
  // A JSON object per record on standard output.
  bool json = false;
  bool help = false;
  bool version = false;
  std::string report = "";
  std::string destination = "";
};

// One line that says what is wrong with the command line.
struct TUsageError {
  std::string message;
};

std::variant<TCommandLine, TUsageError> ParseCommandLine(const std::vector<std::string>& args);

// The usage text of --help.
std::string UsageText();

}  // namespace sortilex
