#include "cli/command_line.h"

namespace sortilex {

namespace {

// "X:=HOSTDIR" with a letter and a directory that is not empty.
std::optional<TDriveMapping> ParseDrive(const std::string& value) {
  if (value.size() < 4 || value.compare(1, 2, ":=") != 0) return std::nullopt;
  const char letter = value[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
    return std::nullopt;
  }
  return TDriveMapping{letter, value.substr(3)};
}

}  // namespace

std::string UsageText() {
  return "Usage: sortlx [options] REPORT DEST\n"
         "\n"
         "Sorts the files that an antivirus report names as infected into DEST, one\n"
         "directory per virus name. Reports of F-Prot 3.08c, AVP32 3.5 and ClamAV\n"
         "(clamscan's output saved to a file, or its --log file) are understood; the\n"
         "relative paths of a ClamAV report are taken from the report's folder.\n"
         "REPORT, DEST and the --log file may be host paths (/srv/coll) or Windows\n"
         "paths (Z:\\srv\\coll); Z: stands for the whole file system.\n"
         "\n"
         "Options:\n"
         "  --move               delete the originals once they are copied\n"
         "  --drop-duplicates    drop a file whose name is taken in its directory\n"
         "                       (default: keep it under a new name NNN-name)\n"
         "  --flat               no one-character directories above the virus directories\n"
         "  --drive X:=HOSTDIR   let drive X: stand for HOSTDIR (repeatable), so that a\n"
         "                       report written on Windows can be sorted from a copy\n"
         "  --log FILE           write the protocol to FILE when the run ends\n"
         "  --quiet              print no protocol lines\n"
         "  --help               show this text\n"
         "  --version            show the version\n"
         "\n"
         "Exit codes: 0 finished without copy errors, 1 finished with copy errors,\n"
         "2 aborted, 64 bad usage, 74 the protocol could not be written to --log FILE.\n";
}

std::variant<TCommandLine, TUsageError> ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    // The argument after an option is its value.
    const auto next_value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--move") {
      line.switches.MoveFiles = true;
    } else if (arg == "--drop-duplicates") {
      line.switches.KeepDuplicates = false;
    } else if (arg == "--flat") {
      line.switches.SortIntoSubdirs = false;
    } else if (arg == "--quiet") {
      line.quiet = true;
    } else if (arg == "--help") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--drive") {
      const auto value = next_value();
      if (!value) return TUsageError{"--drive needs a value: --drive X:=HOSTDIR"};
      const auto drive = ParseDrive(*value);
      if (!drive) {
        return TUsageError{"bad --drive value \"" + *value + "\": expected X:=HOSTDIR"};
      }
      line.drives.push_back(*drive);
    } else if (arg == "--log") {
      const auto value = next_value();
      if (!value) return TUsageError{"--log needs a file name"};
      line.log_file = *value;
    } else {
      return TUsageError{"unknown option " + arg};
    }
  }
  if (line.help || line.version) return line;
  if (operands.size() < 2) return TUsageError{"REPORT and DEST are both needed"};
  if (operands.size() > 2) return TUsageError{"unexpected argument " + operands[2]};
  line.report = operands[0];
  line.destination = operands[1];
  return line;
}

}  // namespace sortilex
