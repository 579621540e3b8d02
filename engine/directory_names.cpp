#include "engine/directory_names.h"

#include <algorithm>
#include <string_view>

#include "engine/portable_names.h"
#include "engine/progress_value.h"

namespace sortilex {

namespace {

// Characters a Windows name can't hold, and "\" besides: a virus name comes
// from the report and must not lead out of the directory it is created in.
constexpr std::string_view kReplaced = "/?:<>,\"*\\";

// Such a name loses all of it to the trailing dots and blanks every file
// system here drops, or is "." or "..".
bool OnlyDotsAndBlanks(const std::string& name) {
  return !name.empty() && name.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

bool NamesPortably(TScannerKind kind) {
  // The Windows scanners' reports keep the names Windows gave their files.
  return FormatOf(kind).paths != TPathReading::WindowsAsWritten;
}

void MakeDirectoryNames(TInfectionTable& table, TScannerKind kind, TProgressSink& progress) {
  const bool portable = NamesPortably(kind);
  progress.BeginPhase(TRunPhase::NamingDirectories);
  progress.SetProgress(0);
  progress.SetMaxValue(ProgressValue(table.Count()));
  table.RewriteNames([portable](std::string& name) {
    if (portable) {
      name = PortableDirectoryName(name);
      return;
    }
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return kReplaced.find(c) != std::string_view::npos; }, '-');
    // "." and ".." would name the directory itself or its parent, and a name
    // of dots and blanks would name nothing.
    if (OnlyDotsAndBlanks(name)) std::fill(name.begin(), name.end(), '-');
  });
  // Every record's name is made at once; the progress still counts them.
  for (std::size_t n = 1; n <= table.Count(); ++n) progress.SetProgress(ProgressValue(n));
}

}  // namespace sortilex
