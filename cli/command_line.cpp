#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>

#include "cli/sortlx_options.h"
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

// "-n, --dry-run" or "--base DIR".
std::string OptionHead(const TSortlxOption& option) {
  std::string head;
  if (option.letter != 0) head = std::string{'-', option.letter} + ", ";
  head += option.name;
  if (!option.value_name.empty()) head += " " + std::string(option.value_name);
  return head;
}

// The options in their groups: each name two columns in, its description
// from the 24th column on, below the name where the name reaches it.
std::string OptionsHelp() {
  constexpr std::size_t kNameColumn = 2;
  constexpr std::size_t kDescriptionColumn = 23;
  std::string help;
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    help += std::string(group.title) + ":\n";
    for (const TSortlxOption& option : group.options) {
      std::string line = std::string(kNameColumn, ' ') + OptionHead(option);
      for (const std::string_view text : option.help) {
        if (line.size() + 2 > kDescriptionColumn) {
          help += line + "\n";
          line.clear();
        }
        line.resize(kDescriptionColumn, ' ');
        help += line + std::string(text) + "\n";
        line.clear();
      }
      if (option.value == TOptionValue::Format) help += FormatsHelp();
    }
    help += "\n";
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
         "\n" +
         OptionsHelp() +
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

// Whether the option of that name takes a value: its next argument is that
// value, whatever it looks like.
bool TakesValue(std::string_view name) {
  const TSortlxOption* option = SortlxOptionNamed(name);
  return option != nullptr && option->value != TOptionValue::None;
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
  // The values given to each option that takes one, in the order given.
  std::map<std::string_view, std::vector<std::string>> values;
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    for (const TSortlxOption& option : group.options) {
      // "-n,--dry-run", as CLI11 takes the names of one option.
      std::string names;
      if (option.letter != 0) names = {'-', option.letter, ','};
      names += option.name;
      if (option.value == TOptionValue::None) {
        app.add_flag(names);
      } else {
        app.add_option_function<std::string>(
               names, [&values, name = option.name](
                          const std::string& value) { values[name].push_back(value); })
            ->trigger_on_parse();
      }
    }
  }
  std::vector<std::string> operands;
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
    if (TakesValue(last)) {
      return TUsageError{last + " needs " + std::string(SortlxOptionNamed(last)->needs)};
    }
    return TUsageError{error.what()};
  }
  // The extras keep the "--" that ends the options; everything else there is
  // an option of no known name.
  for (const std::string& extra : app.remaining()) {
    if (extra != "--") return TUsageError{"unknown option " + extra};
  }
  const auto given = [&app](const char* name) { return app.count(name) > 0; };
  // The value of an option given once or more: the last one given.
  const auto value = [&values](const char* name, const std::string& otherwise = "") {
    const auto found = values.find(name);
    return found == values.end() ? otherwise : found->second.back();
  };
  TCommandLine line;
  line.switches.MoveFiles = given("--move");
  line.switches.KeepDuplicates = !given("--drop-duplicates");
  line.switches.SortIntoSubdirs = !given("--flat");
  line.switches.IoProfile = given("--exact-io") ? TIoProfile::Exact : TIoProfile::Fast;
  line.switches.PreserveModificationTime = !given("--no-preserve-time");
  line.switches.DryRun = given("--dry-run");
  line.switches.HashContents = given("--hash");
  line.json = given("--json");
  line.quiet = given("--quiet");
  line.verbose = given("--verbose");
  line.help = given("--help");
  line.version = given("--version");
  line.drives = values["--drive"];
  line.passwords = values["--password"];
  line.report_options.engine = value("--engine");
  line.report_options.samples = value("--samples");
  line.report_options.label_column = value("--label-column");
  line.report_options.skip_singletons = given("--skip-singletons");
  line.report_options.family_names = given("--family-names");
  line.report_options.verify_hashes = given("--verify-hashes");
  line.report_options.hash_samples = given("--hash-samples");
  const std::string log_file = value("--log");
  const std::string base = value("--base");
  const std::string report_encoding = value("--report-encoding");
  const std::string format = value("--format");
  const std::string store = value("--store", "plain");
  const std::string store_password = value("--store-password");
  const std::string store_cipher = value("--store-cipher", "traditional");
  if (given("--log")) line.log_file = log_file;
  if (given("--base")) line.base = base;
  if (given("--report-encoding")) {
    if (!FindCodePage(report_encoding)) {
      return TUsageError{"unknown code page \"" + report_encoding + "\" for --report-encoding"};
    }
    line.report_encoding = report_encoding;
  }
  if (line.help || line.version) return line;
  if (line.switches.HashContents && !line.json) return TUsageError{"--hash needs --json"};
  if (given("--skip-identical") && given("--keep-identical")) {
    return TUsageError{"--keep-identical and --skip-identical exclude each other"};
  }
  line.switches.SkipIdentical = !given("--keep-identical");
  if (given("--format")) {
    const TReportFormat* typed = FormatTyped(format);
    if (typed == nullptr) {
      return TUsageError{"unknown --format " + format + ": expected " +
                         TypedNames([](const TReportFormat&) { return true; }, " or ")};
    }
    line.report_options.format = typed->kind;
  }
  if (auto error = MisplacedReportOption(app, line.report_options)) return *error;
  if (given("--label-column") && line.report_options.label_column.empty()) {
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
