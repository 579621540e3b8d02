#include "cli/unrecognised_report.h"

#include "engine/reports/report_recognition.h"

namespace sortilex {

std::optional<std::string> UnrecognisedReportMessage(const std::string& report_as_given,
                                                     std::optional<TScannerKind> named_format,
                                                     TFileSystem& file_system,
                                                     const std::string& report_path) {
  if (named_format) {
    const TReportFormat& format = FormatOf(*named_format);
    return report_as_given + ": not a " + std::string(format.typed_name) + " report: expected " +
           std::string(format.expected);
  }
  const TReportFormat* looks_like = FormatItLooksLike(file_system, report_path);
  if (looks_like == nullptr) return std::nullopt;
  return report_as_given + ": looks like " + std::string(looks_like->protocol_name) +
         ": use --format " + std::string(looks_like->typed_name);
}

}  // namespace sortilex
