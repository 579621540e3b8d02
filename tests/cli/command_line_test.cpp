// Parsing sortlx's command line into what it asks for.
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace sortilex {
namespace {

struct TCase {
  std::vector<std::string> args;
  TCommandLine expected;
};

TEST(ParseCommandLine, TakesOptionsAnywhereAndTheTwoOperandsInOrder) {
  const TCase cases[] = {
      {{"r.rep", "dest"}, {.report = "r.rep", .destination = "dest"}},
      {{"--move", "r.rep", "--drop-duplicates", "dest", "--flat", "--quiet"},
       {.switches = {.MoveFiles = true,
                     .KeepDuplicates = false,
                     .SortIntoSubdirs = false,
                     .SkipIdentical = true,
                     .NumberedDuplicates = true,
                     .PreserveModificationTime = true,
                     .IoProfile = TIoProfile::Fast},
        .quiet = true,
        .report = "r.rep",
        .destination = "dest"}},
      {{"r.rep", "--exact-io", "dest"},
       {.switches = {.SkipIdentical = true,
                     .NumberedDuplicates = true,
                     .PreserveModificationTime = true,
                     .IoProfile = TIoProfile::Exact},
        .report = "r.rep",
        .destination = "dest"}},
      // Every --drive counts, in order; the last --log wins.
      {{"--drive", "c:=/a", "--log", "one", "--drive", "D:=/b", "--log", "two", "r", "d"},
       {.drives = {"c:=/a", "D:=/b"}, .log_file = "two", .report = "r", .destination = "d"}},
      // A value is taken whatever it looks like.
      {{"--log", "--quiet", "r", "d"}, {.log_file = "--quiet", .report = "r", .destination = "d"}},
      {{"--log", "--move=yes", "r", "d"},
       {.log_file = "--move=yes", .report = "r", .destination = "d"}},
      // The short forms, and the copies' own times.
      {{"-n", "-q", "-v", "--no-preserve-time", "r", "d"},
       {.switches = {.DryRun = true,
                     .SkipIdentical = true,
                     .NumberedDuplicates = true,
                     .PreserveModificationTime = false,
                     .IoProfile = TIoProfile::Fast},
        .quiet = true,
        .verbose = true,
        .report = "r",
        .destination = "d"}},
      // A code page's name is taken in any case and kept as written.
      {{"--report-encoding", "CP1250", "-", "d"},
       {.report_encoding = "CP1250", .report = "-", .destination = "d"}},
      // After "--" everything is an operand; "-" and "" are operands anyway.
      {{"--", "--move", "-"}, {.report = "--move", .destination = "-"}},
      {{"", "-"}, {.report = "", .destination = "-"}},
      // --opt=value as well as --opt value.
      {{"--log=x.log", "--base=/scans", "r", "d"},
       {.log_file = "x.log", .base = "/scans", .report = "r", .destination = "d"}},
      {{"--base", "b", "--json", "--hash", "r", "d"},
       {.switches = {.HashContents = true,
                     .SkipIdentical = true,
                     .NumberedDuplicates = true,
                     .PreserveModificationTime = true,
                     .IoProfile = TIoProfile::Fast},
        .base = "b",
        .json = true,
        .report = "r",
        .destination = "d"}},
      // Identical contents are skipped by default, which the old option still
      // asks for; their hashes are taken only where sizes match, not for
      // every copy.
      {{"--skip-identical", "--dry-run", "r", "d"},
       {.switches = {.DryRun = true,
                     .SkipIdentical = true,
                     .NumberedDuplicates = true,
                     .PreserveModificationTime = true,
                     .IoProfile = TIoProfile::Fast},
        .report = "r",
        .destination = "d"}},
      {{"--keep-identical", "r", "d"},
       {.switches = {.SkipIdentical = false,
                     .NumberedDuplicates = true,
                     .PreserveModificationTime = true,
                     .IoProfile = TIoProfile::Fast},
        .report = "r",
        .destination = "d"}},
      // --help and --version need no operands.
      {{"--help"}, {.help = true}},
      {{"-h"}, {.help = true}},
      {{"--version", "extra", "more", "args"}, {.version = true}},
      {{"-V"}, {.version = true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto parsed = ParseCommandLine(c.args);
    ASSERT_TRUE(std::holds_alternative<TCommandLine>(parsed))
        << std::get<TUsageError>(parsed).message;
    const TCommandLine& line = std::get<TCommandLine>(parsed);
    EXPECT_EQ(line.switches.MoveFiles, c.expected.switches.MoveFiles);
    EXPECT_EQ(line.switches.KeepDuplicates, c.expected.switches.KeepDuplicates);
    EXPECT_EQ(line.switches.SortIntoSubdirs, c.expected.switches.SortIntoSubdirs);
    EXPECT_EQ(line.switches.DryRun, c.expected.switches.DryRun);
    EXPECT_EQ(line.switches.HashContents, c.expected.switches.HashContents);
    EXPECT_EQ(line.switches.SkipIdentical, c.expected.switches.SkipIdentical);
    EXPECT_EQ(line.switches.NumberedDuplicates, c.expected.switches.NumberedDuplicates);
    EXPECT_EQ(line.base, c.expected.base);
    EXPECT_EQ(line.json, c.expected.json);
    EXPECT_EQ(line.switches.IoProfile, c.expected.switches.IoProfile);
    EXPECT_EQ(line.drives, c.expected.drives);
    EXPECT_EQ(line.log_file, c.expected.log_file);
    EXPECT_EQ(line.report_encoding, c.expected.report_encoding);
    EXPECT_EQ(line.switches.PreserveModificationTime, c.expected.switches.PreserveModificationTime);
    EXPECT_EQ(line.quiet, c.expected.quiet);
    EXPECT_EQ(line.verbose, c.expected.verbose);
    EXPECT_EQ(line.help, c.expected.help);
    EXPECT_EQ(line.version, c.expected.version);
    EXPECT_EQ(line.report, c.expected.report);
    EXPECT_EQ(line.destination, c.expected.destination);
  }
}

TEST(ParseCommandLine, SaysWhatIsWrong) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"r", "--bogus", "d"}, "unknown option --bogus"},
      {{"-x", "r", "d"}, "unknown option -x"},
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"r"}, "REPORT and DEST are both needed"},
      {{}, "REPORT and DEST are both needed"},
      {{"r", "d", "extra"}, "unexpected argument extra"},
      {{"r", "d", "--log"}, "--log needs a file name"},
      {{"r", "d", "--drive"}, "--drive needs a value: --drive X:=HOSTDIR"},
      {{"r", "d", "--base"}, "--base needs a folder"},
      {{"--hash", "r", "d"}, "--hash needs --json"},
      // A flag takes no value, whichever.
      {{"--move=yes", "r", "d"}, "--move takes no value"},
      {{"r", "d", "--dry-run=false"}, "--dry-run takes no value"},
      {{"--quiet=", "r", "d"}, "--quiet takes no value"},
      {{"--keep-identical", "--skip-identical", "r", "d"},
       "--keep-identical and --skip-identical exclude each other"},
      {{"--bogus=1", "r", "d"}, "unknown option --bogus=1"},
      {{"r", "d", "--report-encoding"}, "--report-encoding needs a code page"},
      {{"--report-encoding", "cp1253", "r", "d"},
       "unknown code page \"cp1253\" for --report-encoding"},
      {{"r", "d", "--store"}, "--store needs a value"},
      {{"--store", "tar", "r", "d"}, "unknown --store tar: expected plain or zip"},
      // The zips' cipher means nothing to a plain tree (their password reads
      // back the zips one may hold).
      {{"--store", "plain", "--store-cipher", "aes256", "r", "d"},
       "--store-cipher is for --store zip"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto parsed = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<TUsageError>(parsed));
    EXPECT_EQ(std::get<TUsageError>(parsed).message, message);
  }
}

TEST(UsageText, ListsEveryOption) {
  for (const char* option : {"--move",
                             "--drop-duplicates",
                             "--skip-identical",
                             "--keep-identical",
                             "--flat",
                             "--base DIR",
                             "--drive X:=HOSTDIR",
                             "--report-encoding CP",
                             "--no-preserve-time",
                             "-n, --dry-run",
                             "--json",
                             "--hash",
                             "--log FILE",
                             "--format NAME",
                             "--engine NAME",
                             "--samples DIR",
                             "--hash-samples",
                             "--verify-hashes",
                             "--skip-singletons",
                             "--family-names",
                             "-q, --quiet",
                             "-v, --verbose",
                             "--store KIND",
                             "--store-password WORD",
                             "--store-cipher NAME",
                             "-h, --help",
                             "-V, --version"}) {
    // The option begins a line; its text follows on the same line or below.
    const std::string text = UsageText();
    const std::string start = std::string("\n  ") + option;
    EXPECT_TRUE(text.find(start + " ") != std::string::npos ||
                text.find(start + "\n") != std::string::npos)
        << option;
  }
}

TEST(ParseCommandLine, PasswordsAreForTheSamplesAndKeepTheirOrder) {
  const auto parsed = ParseCommandLine(
      {"--format", "family", "--samples", "s", "--password", "one", "--password=two", "r", "d"});
  const auto empty =
      ParseCommandLine({"--samples", "s", "--format", "family", "--password", "", "r", "d"});
  const auto alone = ParseCommandLine({"--password", "one", "r", "d"});
#ifdef SORTILEX_WITH_ARCHIVES
  ASSERT_TRUE(std::holds_alternative<TCommandLine>(parsed));
  EXPECT_EQ(std::get<TCommandLine>(parsed).passwords, (std::vector<std::string>{"one", "two"}));
  ASSERT_TRUE(std::holds_alternative<TUsageError>(empty));
  EXPECT_EQ(std::get<TUsageError>(empty).message, "--password needs a value");
  ASSERT_TRUE(std::holds_alternative<TUsageError>(alone));
  EXPECT_EQ(std::get<TUsageError>(alone).message, "--password is for --samples");
#else
  // A build without the archive layer says so, whatever else is given.
  for (const auto& refused : {parsed, empty, alone}) {
    ASSERT_TRUE(std::holds_alternative<TUsageError>(refused));
    EXPECT_EQ(std::get<TUsageError>(refused).message,
              "--password: this build of sortlx reads no archives");
  }
#endif
}

TEST(ParseCommandLine, AZippedTreeTakesItsPasswordAndCipher) {
  const auto plain = ParseCommandLine({"--store", "plain", "r", "d"});
  ASSERT_TRUE(std::holds_alternative<TCommandLine>(plain));
  EXPECT_FALSE(std::get<TCommandLine>(plain).store_zipped);
  const auto customary = ParseCommandLine({"--store", "zip", "r", "d"});
  const auto sealed = ParseCommandLine(
      {"--store=zip", "--store-password", "pw", "--store-cipher", "aes256", "r", "d"});
  const auto empty = ParseCommandLine({"--store", "zip", "--store-password", "", "r", "d"});
  const auto unknown = ParseCommandLine({"--store", "zip", "--store-cipher", "rot13", "r", "d"});
  // A plain tree reads back the zips it holds with the password.
  const auto reading = ParseCommandLine({"--store-password", "pw", "r", "d"});
#ifdef SORTILEX_WITH_ARCHIVES
  ASSERT_TRUE(std::holds_alternative<TCommandLine>(reading));
  EXPECT_FALSE(std::get<TCommandLine>(reading).store_zipped);
  EXPECT_EQ(std::get<TCommandLine>(reading).store_password, "pw");
  ASSERT_TRUE(std::holds_alternative<TCommandLine>(customary));
  const TCommandLine& by_default = std::get<TCommandLine>(customary);
  EXPECT_TRUE(by_default.store_zipped);
  EXPECT_EQ(by_default.store_password, std::nullopt);
  EXPECT_FALSE(by_default.store_aes256);
  ASSERT_TRUE(std::holds_alternative<TCommandLine>(sealed));
  EXPECT_TRUE(std::get<TCommandLine>(sealed).store_zipped);
  EXPECT_EQ(std::get<TCommandLine>(sealed).store_password, "pw");
  EXPECT_TRUE(std::get<TCommandLine>(sealed).store_aes256);
  ASSERT_TRUE(std::holds_alternative<TUsageError>(empty));
  EXPECT_EQ(std::get<TUsageError>(empty).message, "--store-password needs a value");
  ASSERT_TRUE(std::holds_alternative<TUsageError>(unknown));
  EXPECT_EQ(std::get<TUsageError>(unknown).message,
            "unknown --store-cipher rot13: expected traditional or aes256");
#else
  // A build without the archive layer says so, whatever else is given.
  for (const auto& refused : {customary, sealed, empty, unknown}) {
    ASSERT_TRUE(std::holds_alternative<TUsageError>(refused));
    EXPECT_EQ(std::get<TUsageError>(refused).message,
              "--store zip: this build of sortlx writes no zip archives");
  }
  ASSERT_TRUE(std::holds_alternative<TUsageError>(reading));
  EXPECT_EQ(std::get<TUsageError>(reading).message,
            "--store-password: this build of sortlx reads no zip archives");
#endif
}

}  // namespace
}  // namespace sortilex
