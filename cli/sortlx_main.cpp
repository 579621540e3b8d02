// sortlx: one sorting run from the command line, for scripts and servers.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <optional>

#include "cli/command_line.h"
#include "cli/console_lines.h"
#include "cli/engine_choice.h"
#include "cli/failure_words.h"
#include "cli/json_records.h"
#include "cli/report_preparation.h"
#include "cli/run_request.h"
#include "cli/run_summary.h"
#include "cli/signal_stop.h"
#include "cli/standard_streams.h"
#include "cli/terminal_progress.h"
#include "cli/unrecognised_report.h"
#include "engine/silent_sinks.h"
#include "engine/sorting_run.h"
#include "filesys/in_out_error.h"
#include "filesys/system_error_text.h"
#include "filesys/system_file_system.h"
#include "program_version.h"
#ifdef SORTILEX_WITH_ARCHIVES
#include "archive/archive_sample_containers.h"
#include "archive/zip_password.h"
#include "archive/zip_sample_store.h"
#endif

namespace sortilex {
namespace {

constexpr int kFinished = 0;
// Finished, but some record was not placed or some original not deleted.
constexpr int kIncomplete = 1;
constexpr int kAborted = 2;
constexpr int kUsage = 64;
constexpr int kLogNotWritten = 74;
// A run stopped by a signal exits with 128 + the signal's number, as a shell
// reports a program the signal ended.
constexpr int kSignalBase = 128;

// Protocol lines on standard output, or with `on_error` on standard error, as
// they are written, the progress bar moved aside.
class TConsoleProtocol : public TProtocolListener {
 public:
  TConsoleProtocol(const TProtocol& protocol, TConsoleLines& lines, bool on_error,
                   TTerminalProgress* bar)
      : protocol_(protocol), lines_(lines), on_error_(on_error), bar_(bar) {}
  void LineAppended(std::size_t index) override {
    if (bar_) bar_->Clear();
    if (on_error_) {
      lines_.Error(protocol_.Line(index));
    } else {
      lines_.Output(protocol_.Line(index));
    }
  }

 private:
  const TProtocol& protocol_;
  TConsoleLines& lines_;
  const bool on_error_;
  TTerminalProgress* bar_;
};

// Failures on standard error as a shell user reads them, unless the
// protocol showed its lines there already; with --verbose a line per placed
// file; with --json each record's outcome as a line on standard output.
class TConsoleObserver : public TRunObserver {
 public:
  struct TShown {
    bool failures = false;
    bool json = false;
    bool verbose = false;
  };
  TConsoleObserver(TShown shown, TConsoleLines& lines, TFileSystem& file_system,
                   TTerminalProgress* bar)
      : shown_(shown), lines_(lines), file_system_(file_system), bar_(bar) {}
  // Each failure once: one that follows from another told before is left
  // out.
  void Failed(const TRunFailure& failure) override {
    if (shown_.failures || failure.follows) return;
    if (bar_) bar_->Clear();
    lines_.Error(FailureLine(failure, file_system_));
  }
  void RecordSettled(const TRecordOutcome& outcome) override {
    lines_.Tick();
    summary_.Count(outcome);
    const bool placed =
        outcome.placement == TPlacement::Copied || outcome.placement == TPlacement::KeptDuplicate;
    if (shown_.verbose && placed) {
      if (bar_) bar_->Clear();
      lines_.Error("'" + SourceHost(outcome) + "' -> '" + Host(outcome.target) + "'");
    }
    if (!shown_.json) return;
    if (bar_ && StandardOutputIsTerminal()) bar_->Clear();
    const TRecordHostPaths host{.source = SourceHost(outcome),
                                .directory = Host(outcome.directory),
                                .target = Host(outcome.target),
                                .archive = Host(outcome.archive)};
    lines_.Output(RecordJsonLine(outcome, host, Failed(outcome) ? Reason(outcome) : ""));
  }
  const TRunSummary& Summary() const { return summary_; }

 private:
  std::string Host(const std::string& windows_path) {
    if (windows_path.empty()) return "";
    return file_system_.ToHostPath(windows_path).value_or("");
  }
  // A host path is the file's path on this system already.
  std::string SourceHost(const TRecordOutcome& outcome) {
    return outcome.form == TPathForm::Host ? outcome.source_path : Host(outcome.source_path);
  }
  static bool Failed(const TRecordOutcome& outcome) {
    return outcome.placement == TPlacement::Missing || outcome.placement == TPlacement::CopyError ||
           outcome.original == TOriginalFate::DeleteError;
  }
  // Why the record failed: the reason of its first failure; for one that
  // failed because its directory did, what befell the directory.
  static std::string Reason(const TRecordOutcome& outcome) {
    if (!outcome.failure) return "";
    const TRunFailure& failure = *outcome.failure;
    std::string reason = FailureReason(failure);
    if (failure.kind == TFailureKind::DirectoryNotMade) {
      return "directory \"" + failure.name + "\" not created" +
             (reason.empty() ? "" : ": " + reason);
    }
    if (failure.kind == TFailureKind::DirectoryNotEntered) {
      return "directory not entered" + (reason.empty() ? "" : ": " + reason);
    }
    return reason;
  }

  const TShown shown_;
  TConsoleLines& lines_;
  TFileSystem& file_system_;
  TTerminalProgress* bar_;
  TRunSummary summary_;
};

// A malformed line of the report, and an archive below --samples that could
// not be read, go to standard error too, as a failure line does, though they
// are no records and fail none.
class TNotesOnError : public TReportNoteObserver {
 public:
  TNotesOnError(bool shown, TConsoleLines& lines, TFileSystem& file_system, TTerminalProgress* bar)
      : shown_(shown), lines_(lines), file_system_(file_system), bar_(bar) {}
  void Noted(const TReportNote& note) override {
    if (shown_) return;
    if (note.kind == TReportNote::TKind::Malformed) {
      if (bar_) bar_->Clear();
      lines_.Error(note.text);
    } else if (note.kind == TReportNote::TKind::Unreadable) {
      if (bar_) bar_->Clear();
      lines_.Error("sortlx: " +
                   QuotedForTerminal(file_system_.ToHostPath(note.archive).value_or(note.archive)) +
                   ": archive not read: " + ArchiveFailureText(note.archive_failure));
    }
  }

 private:
  const bool shown_;
  TConsoleLines& lines_;
  TFileSystem& file_system_;
  TTerminalProgress* bar_;
};

// Says on standard error why sortlx gave up: the failure's own message, and
// for an allocation failure what it means.
void ReportFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc& failure) {
    std::cerr << "sortlx: out of memory (" << failure.what() << ")\n";
  } catch (const std::exception& failure) {
    std::cerr << "sortlx: " << failure.what() << "\n";
  } catch (...) {
    std::cerr << "sortlx: unknown failure\n";
  }
}

// The --log file, opened for writing (made when missing, never cut) before
// the run touches anything, so that one that can't be written stops sortlx
// first; the message why, or nothing.
std::optional<std::string> LogCannotBeWritten(TFileSystem& file_system,
                                              const std::string& log_file) {
  TOpenResult log =
      file_system.Open(log_file, {TAccess::Write, TDisposition::OpenExisting, TShare::Read});
  if (log.code == result::kFileNotFound) {
    log = file_system.Open(log_file, {TAccess::Write, TDisposition::CreateNew, TShare::Read});
  }
  if (log.code == result::kSuccess) {
    file_system.Close(log.handle);
    return std::nullopt;
  }
  const std::string host = file_system.ToHostPath(log_file).value_or(log_file);
  return "sortlx: " + host + ": log not opened: " + SystemErrorText(log.code);
}

int UsageError(const std::string& message) {
  std::cerr << "sortlx: " << message << "\nTry 'sortlx --help'.\n";
  return kUsage;
}

int Sortlx(const std::vector<std::string>& args) {
  const auto parsed = ParseCommandLine(args);
  if (const auto* error = std::get_if<TUsageError>(&parsed)) return UsageError(error->message);
  const TCommandLine& line = std::get<TCommandLine>(parsed);
  if (line.help) {
    std::cout << UsageText();
    return kFinished;
  }
  if (line.version) {
    std::cout << "sortlx (" << kProgramCaption << ")\n";
    return kFinished;
  }

  TSystemFileSystem file_system;
  const auto resolved = ResolveCommandLine(line, file_system);
  if (const auto* error = std::get_if<TUsageError>(&resolved)) return UsageError(error->message);
  const TRunRequest& request = std::get<TRunRequest>(resolved);
  const auto to_prepare = ReadReportToPrepare(request, line.report, file_system);
  if (const auto* error = std::get_if<TPreparationError>(&to_prepare)) {
    std::cerr << "sortlx: " << error->message << "\n";
    return kAborted;
  }
  // From here on a signal stops the run, so the prepared report is removed.
  TSignalStop stop;
  std::optional<TPreparedReport> prepared;
  const TReportToRead& to_read = std::get<TReportToRead>(to_prepare);
  if (to_read.note) std::cerr << "sortlx: " << *to_read.note << "\n";
  if (to_read.text) prepared.emplace(*to_read.text, file_system);
  TReportOptions report_options = request.report_options;
  if (report_options.format && FormatOf(*report_options.format).takes.engine) {
    const TEngineChoice choice = ChooseEngine(
        file_system, prepared ? prepared->Path() : request.report, report_options.engine);
    if (!choice.engine) {
      // The engines to choose from, without the usage text that would hide them.
      std::cerr << "sortlx: " << choice.message << "\n";
      return kUsage;
    }
    report_options.engine = *choice.engine;
  }

#ifdef SORTILEX_WITH_ARCHIVES
  // Samples below --samples may lie in zips, sealed with the passwords given
  // or the customary one.
  std::vector<std::string> passwords = line.passwords;
  if (passwords.empty()) passwords.emplace_back(kCustomaryZipPassword);
  TArchiveSampleContainers archive_containers(file_system, std::move(passwords));
  report_options.containers = &archive_containers;
  // --store zip: the tree holds each sample sealed in a zip of its own. A
  // plain tree may hold such zips of an earlier run too: they are read back
  // with the same password.
  TZipSampleStore zip_store(
      file_system, TZipSealing{line.store_password.value_or(std::string(kCustomaryZipPassword)),
                               line.store_aes256 ? TZipCipher::Aes256 : TZipCipher::Traditional});
#endif
  if (request.log_file) {
    if (const auto message = LogCannotBeWritten(file_system, *request.log_file)) {
      std::cerr << *message << "\n";
      return kLogNotWritten;
    }
  }

  const auto started = std::chrono::steady_clock::now();
  TProtocol protocol(file_system);
  std::optional<TTerminalProgress> bar;
  if (StandardErrorIsTerminal()) {
    bar.emplace(std::cerr);
    // A run that copies tells of the removal phase, but removes nothing.
    if (!request.switches.MoveFiles) bar->LeaveOut(TRunPhase::RemovingOriginals);
  }
  TConsoleLines lines(std::cout, std::cerr, !bar);
  // With --json, standard output is the records' and the protocol moves to
  // standard error.
  TConsoleProtocol console(protocol, lines, request.json, bar ? &*bar : nullptr);
  if (!request.quiet) protocol.AddListener(console);
  const bool failures_shown = !request.quiet && (request.json || OutputAndErrorAreOneStream());
  TConsoleObserver observer(
      {.failures = failures_shown, .json = request.json, .verbose = request.verbose}, lines,
      file_system, bar ? &*bar : nullptr);
  TSilentProgress no_bar;
  TSilentHost host;
  TSystemClock clock;
  TTimeSeededRandom random;
  TSortingRun run(kProgramCaption, request.report, request.destination, request.switches, protocol,
                  bar ? static_cast<TProgressSink&>(*bar) : no_bar, host,
                  TRunPlatform{file_system, clock, UserRegionalSettings(), random});
  if (bar) bar->CountBytesWith([&run] { return run.BytesWritten(); });
  if (prepared) run.ReadReportTextFrom(prepared->Path());
  run.AllowStop(stop);
  run.ObserveWith(observer);
  if (request.base) run.TakeRelativePathsFrom(*request.base);
  run.SetReportOptions(report_options);
#ifdef SORTILEX_WITH_ARCHIVES
  if (line.store_zipped) {
    run.StoreSamplesWith(zip_store);
  } else {
    run.ReadSealedSamplesWith(zip_store);
  }
#endif
  TNotesOnError notes_on_error(failures_shown, lines, file_system, bar ? &*bar : nullptr);
  run.ObserveNotes(notes_on_error);
  int exit_code = kFinished;
  try {
    run.Execute();
    if (run.Stopped()) {
      exit_code = kSignalBase + stop.Signal();
    } else if (run.Aborted()) {
      exit_code = kAborted;
      if (run.ReportUnrecognised()) {
        if (const auto message =
                UnrecognisedReportMessage(line.report, report_options.format, file_system,
                                          prepared ? prepared->Path() : request.report)) {
          lines.Error("sortlx: " + *message);
        }
      }
    } else if (run.Incomplete()) {
      exit_code = kIncomplete;
    }
    lines.Flush();
  } catch (...) {
    // The protocol so far is still written to --log below.
    lines.Flush();
    if (bar) bar->Clear();
    ReportFailure(std::current_exception());
    exit_code = kAborted;
  }
  if (bar) {
    bar->Clear();
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - started);
    std::cerr << observer.Summary().Line(elapsed) << "\n" << std::flush;
  }
  if (request.log_file) {
    try {
      protocol.Save(*request.log_file);
    } catch (const EFailure& failure) {
      const std::string host =
          file_system.ToHostPath(*request.log_file).value_or(*request.log_file);
      std::cerr << "sortlx: " << host << ": log not written: " << SystemErrorText(failure.Code())
                << "\n";
      return kLogNotWritten;
    }
  }
  return exit_code;
}

}  // namespace
}  // namespace sortilex

int main(int argc, char** argv) {
  // Whatever fails outside the run itself (reading the command line, writing
  // the log) ends sortlx as an abort too, never as a crash.
  try {
    return sortilex::Sortlx(std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    sortilex::ReportFailure(std::current_exception());
    return sortilex::kAborted;
  }
}
