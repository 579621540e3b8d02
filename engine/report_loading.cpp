#include <string>

#include "engine/reports/report_folder_reader.h"
#include "engine/sorting_run.h"

namespace sortilex {

bool TSortingRun::LoadReport() {
  Append("Sorting started - antivirus " + std::string(FormatOf(kind_).protocol_name) + ".");
  Append("Opening log \"" + report_path_ + "\".");
  if (!LoadReportOrFolder(platform_.file_system, report_text_path_, kind_, lines_, report_files_,
                          options_.unicode_every_format)) {
    Abort({.kind = TFailureKind::ReportNotOpened, .path = report_path_},
          "Logfile \"" + report_path_ + "\" can`t be opened.");
    return false;
  }
  BeginPhase(TRunPhase::ReadingReport, lines_.Count());
  Append("Analyzis of logfile in progress.");
  return true;
}

}  // namespace sortilex
