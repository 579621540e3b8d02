// Writes the formats a user names with --format, from the table of formats,
// into the fragments the packaging puts into its files at build time:
//   DIR/sortlx-formats.txt   the names, one a line (shell completions)
//   DIR/sortlx-formats.roff  a tagged paragraph per format (manual pages)
#include <fstream>
#include <iostream>
#include <string>

#include "engine/reports/report_formats.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: report_format_lists DIR\n";
    return 64;
  }
  const std::string directory = argv[1];
  std::ofstream names(directory + "/sortlx-formats.txt");
  std::ofstream roff(directory + "/sortlx-formats.roff");
  for (const sortilex::TReportFormat& format : sortilex::ReportFormats()) {
    names << format.typed_name << "\n";
    roff << ".TP\n.B " << format.typed_name << "\n";
    for (std::string_view line : format.help) roff << line << "\n";
  }
  names.close();
  roff.close();
  return names && roff ? 0 : 1;
}
