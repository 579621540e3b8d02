#pragma once

#include <string>

namespace sortilex {

// Why an archive, or a sample held in one, could not be read: a value the
// run hands its front ends, which each say it in their own words.
enum class TArchiveProblem {
  None,
  NotInArchive,    // the archive's pass never reached the sample
  Damaged,         // cut short, or its structure or the sample's data is broken
  NoPassword,      // none of the passwords given opens it
  SizeMismatch,    // the contents are not as long as the entry says
  Unsupported,     // packed or sealed in a way that can't be undone
  ReadFailed,      // reading the archive's file failed
  NotWritten,      // the destination did not take the contents
  ProgramMissing,  // only a program that is not installed reads it
};

struct TArchiveFailure {
  TArchiveProblem problem = TArchiveProblem::None;
  // The words of whoever failed: the system's for ReadFailed and NotWritten,
  // the archive library's or program's otherwise; empty when none were given.
  std::string detail = "";
  bool Failed() const { return problem != TArchiveProblem::None; }
};

// The failure as the protocol and standard error say it: "it is damaged
// (libarchive's words)".
std::string ArchiveFailureText(const TArchiveFailure& failure);

}  // namespace sortilex
