#include "engine/record_extraction.h"

#include <algorithm>
#include <string_view>

#include "engine/clamav_family_names.h"
#include "engine/directory_names.h"
#include "engine/host_paths.h"
#include "engine/listed_records.h"
#include "engine/progress_value.h"
#include "engine/relative_paths.h"
#include "engine/sorting_run.h"

namespace sortilex {

namespace {

constexpr std::size_t kMarkerLength = 10;
// The marker is followed by one character (a blank, as a rule) that belongs
// to neither the path nor the name.
constexpr std::size_t kNameOffset = kMarkerLength + 1;

// Every record of a line shares the line's text, and each marker costs the
// same whatever the line's length: what cuts a path is looked for once per
// line.

// AVP32: "{path}{TAB}infected: {name}" or "{TAB}detected: ", the path cut
// before an archive member's "/".
void ExtractAvp32(std::string_view line, TInfectionTable& table) {
  const std::size_t member = line.find('/');
  for (std::size_t at = line.find('\t'); at != std::string_view::npos;
       at = line.find('\t', at + 1)) {
    const std::string_view marker = line.substr(at + 1, kMarkerLength - 1);
    if (marker.size() < kMarkerLength - 1) return;
    if (marker != "infected:" && marker != "detected:") continue;
    table.Add(line.substr(0, std::min(at, member)),
              line.substr(std::min(at + kNameOffset, line.size())));
  }
}

// F-Prot: "{path}  Infection: {name}", the path cut before an archive
// member's "->(".
void ExtractFProt(std::string_view line, TInfectionTable& table) {
  constexpr std::string_view kMember = "->(";
  const std::size_t member = line.find(kMember);
  for (std::size_t at = line.find("Infection:"); at != std::string_view::npos;
       at = line.find("Infection:", at + 1)) {
    const std::size_t path_end = at >= 2 ? at - 2 : 0;
    const bool in_member = member != std::string_view::npos && member + kMember.size() <= path_end;
    table.Add(line.substr(0, in_member ? member : path_end),
              line.substr(std::min(at + kNameOffset, line.size())));
  }
}

// ClamAV: "{path}: {name} FOUND"; the name is what stands between the last
// ": " and " FOUND", since a path may hold ": " itself.
void ExtractClamAV(std::string_view line, TInfectionTable& table) {
  constexpr std::string_view kFound = " FOUND";
  if (!line.ends_with(kFound)) return;
  const std::string_view result = line.substr(0, line.size() - kFound.size());
  const std::size_t separator = result.rfind(": ");
  if (separator == std::string_view::npos) return;
  table.Add(result.substr(0, separator), result.substr(separator + 2));
}

}  // namespace

void ExtractRecords(const TReportLines& lines, TScannerKind kind, TInfectionTable& table,
                    TProgressSink& progress) {
  for (std::size_t n = 1; n <= lines.Count(); ++n) {
    progress.SetProgress(ProgressValue(n));
    const std::size_t first_of_line = table.Count() + 1;
    switch (kind) {
      case TScannerKind::skAvp32:
        ExtractAvp32(lines.Line(n), table);
        break;
      case TScannerKind::skFProt:
        ExtractFProt(lines.Line(n), table);
        break;
      case TScannerKind::skClamAV:
        ExtractClamAV(lines.Line(n), table);
        break;
      case TScannerKind::skLabelsJson:
      case TScannerKind::skFamily:
      case TScannerKind::skTsv:
        // Reports of one sample per line: ExtractListedRecords reads them.
        return;
    }
    for (std::size_t i = first_of_line; i <= table.Count(); ++i) table.SetLine(i, n);
  }
}

void BuildInfectionTable(const TReportLines& lines, TScannerKind kind,
                         const TReportOptions& options, TFileSystem& file_system,
                         const std::string& report_path, TInfectionTable& table,
                         TProgressSink& progress, const std::optional<std::string>& relative_base) {
  ExtractRecords(lines, kind, table, progress);
  if (kind == TScannerKind::skClamAV) {
    ResolveHostPaths(table, file_system, relative_base.value_or(FolderOf(report_path)));
    if (options.family_names) UseClamAVFamilyNames(table);
  } else if (relative_base) {
    ResolveRelativeWindowsPaths(table, *relative_base);
  }
  MakeDirectoryNames(table, progress);
}

bool TSortingRun::ExtractInfections() {
  if (!IsListedFormat(kind_)) {
    BuildInfectionTable(lines_, kind_, options_, platform_.file_system, report_path_, records_,
                        progress_, relative_base_);
    return true;
  }
  TListedExtraction extraction =
      ExtractListedRecords(lines_, kind_, options_, report_files_, platform_.file_system,
                           relative_base_.value_or(FolderOf(report_path_)), records_, progress_);
  if (extraction.well_formed == 0) {
    AbortRun("Logfile doesn`t match any of supported antiviruses.");
    return false;
  }
  for (const TReportNote& note : extraction.notes) {
    Append(note.text);
    if (note_observer_ != nullptr) note_observer_->Noted(note);
  }
  MakeDirectoryNames(records_, progress_);
  return true;
}

}  // namespace sortilex
