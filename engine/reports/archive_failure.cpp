#include "engine/reports/archive_failure.h"

namespace sortilex {

std::string ArchiveFailureText(const TArchiveFailure& failure) {
  std::string text;
  switch (failure.problem) {
    case TArchiveProblem::None:
      return "";
    case TArchiveProblem::NotInArchive:
      text = "it is not in the archive";
      break;
    case TArchiveProblem::Damaged:
      text = "it is damaged";
      break;
    case TArchiveProblem::NoPassword:
      text = "no password given opens it";
      break;
    case TArchiveProblem::SizeMismatch:
      text = "its contents are not as long as its entry says";
      break;
    case TArchiveProblem::Unsupported:
      text = "it is packed or sealed in a way that can't be undone";
      break;
    case TArchiveProblem::ReadFailed:
      text = "the archive could not be read";
      break;
    case TArchiveProblem::NotWritten:
      text = "it could not be written in the destination";
      break;
    case TArchiveProblem::ProgramMissing:
      text = "it needs a program that is not installed";
      break;
  }
  if (!failure.detail.empty()) text += " (" + failure.detail + ")";
  return text;
}

}  // namespace sortilex
