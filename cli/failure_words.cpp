/*
 * Turns a run failure into text for standard error. FailureLine brings the failing path into host
 * form, picks the phrase for the failure's kind and lets WithReason append what FailureReason
 * returns. FailureReason can also be called by itself, for a caller that wants the cause without
 * the path. Paths, names and whole messages placed in the line go through QuotedForTerminal, while
 * the reason is appended as it stands. The file system is asked for path conversion and nothing
 * else, so the wording depends on what the failure already carries.
 */
#include "cli/failure_words.h"

#include <cstdio>

#include "filesys/content_digest.h"
#include "filesys/system_error_text.h"

namespace sortilex {

namespace {

// A path from a drive's root in host form; any other (a sample named by its
// hash, a path the run could not resolve) as it is.
std::string HostForm(const std::string& path, TPathForm form, TFileSystem& file_system) {
  // The length is tested first, so that the indexing stays in range for an empty or short path.
  // "C:\a" qualifies; "C:a" and a bare hash do not.
  const bool from_root = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
  std::string host = path;
  if (form == TPathForm::Windows && from_root) {
    host = file_system.ToHostPath(path).value_or(path);
  }
  // Quoting comes after the conversion, since it is the host form that gets printed.
  return QuotedForTerminal(host);
}

// An empty reason adds nothing, so the line does not end in a dangling colon.
std::string WithReason(const std::string& said, const TRunFailure& failure) {
  const std::string reason = FailureReason(failure);
  return reason.empty() ? said : said + ": " + reason;
}

}  // namespace

// Works in two passes: the first looks for a control byte, the second builds the quoted form if
// there was one. Bytes from 0x80 up count as plain, so UTF-8 names stay readable.
std::string QuotedForTerminal(std::string_view text) {
  bool plain = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) plain = false;
  }
  if (plain) return std::string(text);
  std::string quoted = "$'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Inside $'...' a quote would end the string and a backslash would start an escape, so both
    // are escaped. In text without control bytes they stay as they are.
    if (c == '\'' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      // Room for the backslash, three digits and the terminating zero. The digits are padded to
      // three so that a digit following in the text is not read as part of the escape: byte 0x01
      // before "7" gives \0017.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      quoted += octal;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Mismatch and archive failures get wording of their own. The other kinds use the system's text
// when a code is set, else the message, which may be empty.
std::string FailureReason(const TRunFailure& failure) {
  switch (failure.kind) {
    case TFailureKind::Aborted:
      return failure.message;
    case TFailureKind::Mismatch:
      return "its contents have " + std::string(DigestName(DigestKindOf(failure.expected))) + " " +
             failure.digest + ", not " + failure.expected + " as the report gives";
    case TFailureKind::NotTakenFromArchive:
      return ArchiveFailureText(failure.archive);
    default:
      break;
  }
  return failure.code != result::kSuccess ? SystemErrorText(failure.code) : failure.message;
}

std::string FailureLine(const TRunFailure& failure, TFileSystem& file_system) {
  std::string path = "sortlx: " + HostForm(failure.path, failure.form, file_system);
  switch (failure.kind) {
    case TFailureKind::Aborted:
      // No WithReason here: the reason of an abort is this same message and would appear twice.
      return "sortlx: " + QuotedForTerminal(failure.message);
    case TFailureKind::ReportNotOpened:
      return WithReason(path + ": report not opened", failure);
    case TFailureKind::DirectoryNotMade:
      return WithReason(
          path + ": directory \"" + QuotedForTerminal(failure.name) + "\" not created", failure);
    case TFailureKind::DirectoryNotEntered:
      return WithReason(path + ": directory not entered", failure);
    case TFailureKind::Missing:
      // A line of the report's own says why no file answers to it.
      if (failure.code == result::kSuccess) return "sortlx: " + QuotedForTerminal(failure.message);
      return WithReason(path + ": sample not found", failure);
    case TFailureKind::CopyFailed:
      // The target is converted as a Windows path whatever form the source has.
      return WithReason(path + ": copy to " +
                            HostForm(failure.target, TPathForm::Windows, file_system) + " failed",
                        failure);
    case TFailureKind::Mismatch:
      return WithReason(path + ": not copied", failure);
    case TFailureKind::NotTakenFromArchive:
      return WithReason(path + ": not taken from its archive", failure);
    case TFailureKind::OriginalNotDeleted:
      return WithReason(path + ": original not deleted", failure);
  }
  return path;
}

}  // namespace sortilex
