#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

#include "engine/reports/report_encoding.h"

namespace sortilex {

namespace {

// The formats a user names, a line each and its description's further lines
// below it, as the usage text lists them.
std::string FormatsHelp() {
  constexpr std::size_t kNameColumn = 25;
  constexpr std::size_t kDescriptionColumn = 38;
  std::string help;
  for (const TReportFormat& format : ReportFormats()) {
    for (std::size_t i = 0; i < format.help.size(); ++i) {
      std::string line(kNameColumn, ' ');
      if (i == 0) line += format.typed_name;
      line.resize(kDescriptionColumn, ' ');
      help += line + std::string(format.help[i]) + "\n";
    }
  }
  return help;
}

}  // namespace

std::string UsageText() {
  return "Usage: sortlx [options] REPORT DEST\n"
         "\n"
         "Sorts the files that an antivirus report names as infected into DEST, one\n"
         "directory per virus name. Reports of F-Prot 3.08c, AVP32 3.5 and ClamAV\n"
         "(clamscan's, clamdscan's or clamonacc's output or --log file, or clamd's\n"
         "log) are understood, told by their lines; the relative paths of a ClamAV\n"
         "report are taken from the report's folder. A report of any format may be\n"
         "UTF-16 or begin with a UTF-8 byte order mark.\n"
         "With --format, REPORT holds one sample per line: multi-engine labels,\n"
         "a family labeller's output, a tab-separated list or a CSV table (see\n"
         "--format).\n"
         "REPORT, DEST and the --log file may be host paths (/srv/coll) or Windows\n"
         "paths (Z:\\srv\\coll); Z: stands for the whole file system. REPORT - reads\n"
         "the report from standard input: clamscan -r DIR | sortlx - DEST.\n"
         "\n"
         "A value may follow its option after \"=\" or as the next argument; an\n"
         "option without a value takes none (--move=yes is an error). A lone \"--\"\n"
         "ends the options.\n"
         "\n"
         "Placing the files:\n"
         "  --move               delete the originals once they are copied\n"
         "  --keep-identical     store contents again that already stand in their\n"
         "                       virus directory, as the desktop program does\n"
         "                       (default: not again; compared by SHA-256, read only\n"
         "                       where the sizes match, so a stopped run run again\n"
         "                       ends with the tree of one whole run)\n"
         "  --skip-identical     the default, still accepted\n"
         "  --drop-duplicates    with --keep-identical: drop a file whose name is taken\n"
         "                       in its directory by the same contents (otherwise it\n"
         "                       is stored as N-name, N the first free number from 1)\n"
         "  --flat               no one-character directories above the virus directories\n"
         "  --family-names       ClamAV: one directory per family, without the\n"
         "                       signature's id, revision and .UNOFFICIAL\n"
         "  --no-preserve-time   give the copies the time they were made (default: each\n"
         "                       copy keeps its sample's modification time, as cp -p)\n"
         "  --exact-io           copy in 2 KiB blocks and make every call for every file,\n"
         "                       as the desktop program does (default: copies by the\n"
         "                       kernel or by reflink, moves by rename where possible)\n"
         "\n"
         "Finding the files a report names:\n"
         "  --base DIR           take relative source paths from DIR (default: the\n"
         "                       report's folder for ClamAV, the Windows rule otherwise)\n"
         "  --drive X:=HOSTDIR   let drive X: stand for HOSTDIR (repeatable), so that a\n"
         "                       report written on Windows can be sorted from a copy\n"
         "  --report-encoding CP\n"
         "                       convert the report to UTF-8 from code page CP before\n"
         "                       the run, for a report written on Windows or DOS: cp437,\n"
         "                       cp850, cp852, cp1250, cp1251, cp1252, latin1 or utf-8.\n"
         "                       A byte CP does not define stops sortlx (exit 2)\n"
         "\n"
         "Labels instead of a scanner's log:\n"
         "  --format NAME        read REPORT as NAME (without it, REPORT is a scanner's\n"
         "                       log, told by its first lines):\n" +
         FormatsHelp() +
         "  --engine NAME        labels-json: the engine whose labels name the\n"
         "                       directories, in any letter case (without it, or with\n"
         "                       one the report never names, sortlx lists the engines)\n"
         "  --samples DIR        labels-json, family and csv: the samples are the files\n"
         "                       below DIR named by their SHA-256, SHA-1 or MD5\n"
         "  --verify-hashes      with --samples: copy a sample only when its contents\n"
         "                       have its hash; a mismatch is a copy error\n"
         "  --hash-samples       with --samples: read every file below DIR once for its\n"
         "                       MD5, SHA-1 and SHA-256, so samples are found whatever\n"
         "                       their names\n"
         "  --password WORD      with --samples: a password for the encrypted archives\n"
         "                       below DIR (repeatable; default: infected). An archive\n"
         "                       (zip, 7z, rar, tar and its compressions) whose files\n"
         "                       are encrypted or named by hashes holds samples and is\n"
         "                       never one itself; other zips (APK, JAR) are samples.\n"
         "                       A 7z sealed with AES is read through 7z (p7zip-full)\n"
         "  --skip-singletons    family and csv: leave samples of no family alone\n"
         "                       instead of sorting them into SINGLETON\n"
         "  --label-column NAME  csv: the column whose labels name the directories\n"
         "                       (default: signature, family, Reported family or\n"
         "                       label, the first the header names)\n"
         "\n"
         "What is written:\n"
         "  -n, --dry-run        show what the run would do, changing nothing on disk\n"
         "  --json               one JSON object per record on standard output (JSON\n"
         "                       Lines); the protocol then goes to standard error\n"
         "  --hash               add the SHA-256 of every placed file (needs --json)\n"
         "  --log FILE           write the protocol to FILE when the run ends; FILE is\n"
         "                       opened before the run, so a FILE that can't be written\n"
         "                       stops sortlx before anything is touched (exit 74)\n"
         "  -q, --quiet          print no protocol lines but the failures\n"
         "  -v, --verbose        one line per placed file on standard error:\n"
         "                       'SOURCE' -> 'TARGET', as host paths\n"
         "  --store KIND         how the tree holds its samples: plain (default), each as\n"
         "                       its own file, or zip, each as NAME.zip holding it as\n"
         "                       NAME, encrypted, so no scanner on the way quarantines\n"
         "                       it; identical contents and duplicates are told by the\n"
         "                       sample inside\n"
         "  --store-password WORD\n"
         "                       the zips' password (default: infected), to write\n"
         "                       them with --store zip and to read back those the\n"
         "                       tree holds with either store; a NAME.zip it does not\n"
         "                       open counts as holding other contents\n"
         "  --store-cipher NAME  with --store zip: traditional (default; unzip -P opens\n"
         "                       it) or aes256 (7z opens it, unzip does not)\n"
         "\n"
         "Information:\n"
         "  -h, --help           show this text\n"
         "  -V, --version        show the version\n"
         "\n"
         "Failures (missing files, copy, directory and delete errors, the reason of an\n"
         "abort) always go to standard error as \"sortlx: PATH: what failed: reason\".\n"
         "On a terminal, standard error shows the progress and, at the end, a summary.\n"
         "Exit codes, the first that applies: 64 bad usage, 74 the protocol could not\n"
         "be written to --log FILE, 128 + the signal's number when SIGINT, SIGTERM or\n"
         "SIGHUP stopped the run or a closed standard output (SIGPIPE) ended it,\n"
         "2 aborted, 1 finished but some file was not placed or an original not\n"
         "deleted, 0 finished.\n";
}

namespace {

// The typed names of the formats for which `applies` holds, "a, b or c" with
// `last_joint` " or " (or " and ").
std::string TypedNames(const std::function<bool(const TReportFormat&)>& applies,
                       std::string_view last_joint) {
  std::vector<std::string_view> names;
  for (const TReportFormat& format : ReportFormats()) {
    if (applies(format)) names.push_back(format.typed_name);
  }
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += i + 1 == names.size() ? last_joint : ", ";
    joined += names[i];
  }
  return joined;
}

// An option that belongs to some formats only.
struct TFormatOptionUse {
  const char* name;
  bool TFormatOptions::*option;
  // How a format that needs the option is told it misses it.
  const char* needed = "";
};

// The options' messages come in this order.
constexpr TFormatOptionUse kFormatOptions[] = {
    {"--engine", &TFormatOptions::engine},
    {"--skip-singletons", &TFormatOptions::skip_singletons},
    {"--samples", &TFormatOptions::samples,
     "--samples DIR, the folder of the samples named by their hashes"},
    {"--verify-hashes", &TFormatOptions::verify_hashes},
    {"--hash-samples", &TFormatOptions::hash_samples},
    {"--family-names", &TFormatOptions::family_names},
    {"--label-column", &TFormatOptions::label_column},
};

// "--engine is for --format labels-json", or for an option of scanners'
// logs "--family-names is for ClamAV logs".
std::string MisplacedMessage(const TFormatOptionUse& use) {
  std::string message = std::string(use.name) + " is for ";
  const auto takes = [&](const TReportFormat& format) { return format.takes.*use.option; };
  // A scanner's log is named by its scanner, since --format is not needed for it.
  const std::string typed = TypedNames(
      [&](const TReportFormat& format) { return format.recognises == nullptr && takes(format); },
      " and ");
  if (!typed.empty()) return message + "--format " + typed;
  for (const TReportFormat& format : ReportFormats()) {
    if (takes(format)) message += std::string(format.protocol_name) + " logs";
  }
  return message;
}

// An option that has no meaning for the report's format, or a format that
// misses an option it needs.
std::optional<TUsageError> MisplacedReportOption(const CLI::App& app,
                                                 const TReportOptions& report) {
  // A scanner's log is any of the formats told by their first lines.
  const TReportFormat* format = report.format ? &FormatOf(*report.format) : nullptr;
  const TFormatOptions given = {.engine = app.count("--engine") > 0,
                                .samples = app.count("--samples") > 0,
                                .hash_samples = report.hash_samples,
                                .verify_hashes = report.verify_hashes,
                                .skip_singletons = report.skip_singletons,
                                .family_names = report.family_names,
                                .label_column = app.count("--label-column") > 0};
  // A value left empty gives a format nothing it needs.
  TFormatOptions given_values = given;
  given_values.engine = !report.engine.empty();
  given_values.samples = !report.samples.empty();
  for (const TFormatOptionUse& use : kFormatOptions) {
    const bool taken = format != nullptr ? format->takes.*use.option
                                         : std::ranges::any_of(ReportFormats(), [&](const auto& f) {
                                             return f.recognises != nullptr && f.takes.*use.option;
                                           });
    if (given.*use.option && !taken) return TUsageError{MisplacedMessage(use)};
    // Without an engine sortlx lists those the report names, needing nothing else.
    const bool listing_engines = format != nullptr && format->takes.engine && !given.engine;
    if (format != nullptr && format->needs.*use.option && !(given_values.*use.option) &&
        !listing_engines) {
      return TUsageError{"--format " + std::string(format->typed_name) + " needs " + use.needed};
    }
  }
  return std::nullopt;
}

// The options that take a value: their next argument is that value, whatever
// it looks like.
const char* const kValueOptions[] = {
    "--log",     "--base",           "--format",          "--engine",
    "--samples", "--drive",          "--report-encoding", "--password",
    "--store",   "--store-password", "--store-cipher",    "--label-column"};

bool TakesValue(std::string_view option) {
  return std::find(std::begin(kValueOptions), std::end(kValueOptions), option) !=
         std::end(kValueOptions);
}

// The first "--flag=value" among the options, "--flag" alone; CLI11 would
// take the value as the flag's setting.
std::optional<std::string> FlagGivenAValue(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (TakesValue(arg)) {
      ++i;
      continue;
    }
    const std::size_t equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string::npos) {
      const std::string name = arg.substr(0, equals);
      if (!TakesValue(name)) return name;
    }
  }
  return std::nullopt;
}

// How the tree holds its samples, from --store and the options that go with
// a zipped tree; the error when they don't fit together or this build can't
// write zips.
std::optional<TUsageError> TakeStore(const CLI::App& app, const std::string& store,
                                     const std::string& password, const std::string& cipher,
                                     TCommandLine& line) {
  if (store != "plain" && store != "zip") {
    return TUsageError{"unknown --store " + store + ": expected plain or zip"};
  }
  line.store_zipped = store == "zip";
  if (app.count("--store-cipher") > 0 && !line.store_zipped) {
    return TUsageError{"--store-cipher is for --store zip"};
  }
#ifndef SORTILEX_WITH_ARCHIVES
  if (line.store_zipped)
    return TUsageError{"--store zip: this build of sortlx writes no zip archives"};
  if (app.count("--store-password") > 0)
    return TUsageError{"--store-password: this build of sortlx reads no zip archives"};
#endif
  if (app.count("--store-password") > 0) {
    if (password.empty()) return TUsageError{"--store-password needs a value"};
    line.store_password = password;
  }
  if (cipher != "traditional" && cipher != "aes256") {
    return TUsageError{"unknown --store-cipher " + cipher + ": expected traditional or aes256"};
  }
  line.store_aes256 = cipher == "aes256";
  return std::nullopt;
}

}  // namespace

std::variant<TCommandLine, TUsageError> ParseCommandLine(const std::vector<std::string>& args) {
  CLI::App app;
  // --help is an option like the others: its text is UsageText().
  app.set_help_flag();
  // Unknown options are kept rather than thrown, so that the message below
  // names the first of them.
  app.allow_extras();
  bool move = false;
  bool drop_duplicates = false;
  bool flat = false;
  bool exact_io = false;
  bool no_preserve_time = false;
  bool skip_identical = false;
  bool keep_identical = false;
  TCommandLine line;
  std::string log_file;
  std::string base;
  std::vector<std::string> operands;
  app.add_flag("--move", move);
  app.add_flag("--drop-duplicates", drop_duplicates);
  app.add_flag("--skip-identical", skip_identical);
  app.add_flag("--keep-identical", keep_identical);
  app.add_flag("--flat", flat);
  app.add_flag("--no-preserve-time", no_preserve_time);
  app.add_flag("-n,--dry-run", line.switches.DryRun);
  app.add_flag("--json", line.json);
  app.add_flag("--hash", line.switches.HashContents);
  app.add_flag("--exact-io", exact_io);
  app.add_flag("-q,--quiet", line.quiet);
  app.add_flag("-v,--verbose", line.verbose);
  app.add_flag("-h,--help", line.help);
  app.add_flag("-V,--version", line.version);
  app.add_option_function<std::string>(
         "--drive", [&](const std::string& value) { line.drives.push_back(value); })
      ->trigger_on_parse();
  app.add_option_function<std::string>(
         "--password", [&](const std::string& value) { line.passwords.push_back(value); })
      ->trigger_on_parse();
  app.add_option("--log", log_file)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--base", base)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string format;
  app.add_option("--format", format)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--engine", line.report_options.engine)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--samples", line.report_options.samples)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--skip-singletons", line.report_options.skip_singletons);
  app.add_flag("--family-names", line.report_options.family_names);
  app.add_flag("--verify-hashes", line.report_options.verify_hashes);
  app.add_flag("--hash-samples", line.report_options.hash_samples);
  app.add_option("--label-column", line.report_options.label_column)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string report_encoding;
  app.add_option("--report-encoding", report_encoding)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string store = "plain";
  app.add_option("--store", store)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string store_password;
  app.add_option("--store-password", store_password)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string store_cipher = "traditional";
  app.add_option("--store-cipher", store_cipher)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("operands", operands);
  if (const auto flag = FlagGivenAValue(args)) {
    // Only an option of a known name takes no value; an unknown one is
    // reported as unknown below.
    if (app.get_option_no_throw(*flag) != nullptr) return TUsageError{*flag + " takes no value"};
  }
  try {
    // CLI11 takes the arguments last first.
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& error) {
    // An option's value is taken whatever it looks like, so only the last
    // argument can lack one.
    const std::string last = args.empty() ? "" : args.back();
    if (last == "--log") return TUsageError{"--log needs a file name"};
    if (last == "--base") return TUsageError{"--base needs a folder"};
    if (last == "--report-encoding") return TUsageError{"--report-encoding needs a code page"};
    if (last == "--drive") return TUsageError{"--drive needs a value: --drive X:=HOSTDIR"};
    for (const char* option : {"--format", "--engine", "--samples", "--password", "--store",
                               "--store-password", "--store-cipher", "--label-column"}) {
      if (last == option) return TUsageError{std::string(option) + " needs a value"};
    }
    return TUsageError{error.what()};
  }
  // The extras keep the "--" that ends the options; everything else there is
  // an option of no known name.
  for (const std::string& extra : app.remaining()) {
    if (extra != "--") return TUsageError{"unknown option " + extra};
  }
  line.switches.MoveFiles = move;
  line.switches.KeepDuplicates = !drop_duplicates;
  line.switches.SortIntoSubdirs = !flat;
  line.switches.IoProfile = exact_io ? TIoProfile::Exact : TIoProfile::Fast;
  line.switches.PreserveModificationTime = !no_preserve_time;
  if (app.count("--log") > 0) line.log_file = log_file;
  if (app.count("--base") > 0) line.base = base;
  if (app.count("--report-encoding") > 0) {
    if (!FindCodePage(report_encoding)) {
      return TUsageError{"unknown code page \"" + report_encoding + "\" for --report-encoding"};
    }
    line.report_encoding = report_encoding;
  }
  if (line.help || line.version) return line;
  if (line.switches.HashContents && !line.json) return TUsageError{"--hash needs --json"};
  if (skip_identical && keep_identical) {
    return TUsageError{"--keep-identical and --skip-identical exclude each other"};
  }
  line.switches.SkipIdentical = !keep_identical;
  if (app.count("--format") > 0) {
    const TReportFormat* typed = FormatTyped(format);
    if (typed == nullptr) {
      return TUsageError{"unknown --format " + format + ": expected " +
                         TypedNames([](const TReportFormat&) { return true; }, " or ")};
    }
    line.report_options.format = typed->kind;
  }
  if (auto error = MisplacedReportOption(app, line.report_options)) return *error;
  if (app.count("--label-column") > 0 && line.report_options.label_column.empty()) {
    return TUsageError{"--label-column needs a value"};
  }
#ifndef SORTILEX_WITH_ARCHIVES
  if (!line.passwords.empty()) {
    return TUsageError{"--password: this build of sortlx reads no archives"};
  }
#endif
  if (!line.passwords.empty()) {
    if (line.report_options.samples.empty()) return TUsageError{"--password is for --samples"};
    if (std::ranges::find(line.passwords, "") != line.passwords.end()) {
      return TUsageError{"--password needs a value"};
    }
  }
  if (auto error = TakeStore(app, store, store_password, store_cipher, line)) return *error;
  if (operands.size() < 2) return TUsageError{"REPORT and DEST are both needed"};
  if (operands.size() > 2) return TUsageError{"unexpected argument " + operands[2]};
  line.report = operands[0];
  line.destination = operands[1];
  return line;
}

}  // namespace sortilex
