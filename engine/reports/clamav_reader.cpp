#include "engine/reports/clamav_reader.h"

#include <optional>

#include "engine/reports/clamav_lines.h"
#include "engine/reports/line_records.h"
#include "engine/reports/report_lines.h"

namespace sortilex {

namespace {

// A front end's own header may stand above what ClamAV wrote.
constexpr std::size_t kMostUnknownAtTop = 20;

enum class TClamAVStart {
  Results,     // a result line, after lines ClamAV's programs write alone
  OwnStart,    // no result, but a summary or a --log file's dashes
  PassedOver,  // no result, only lines that are passed over
  Foreign,     // some line that none of ClamAV's programs writes before a result
};

TClamAVStart ClamAVStartOf(std::string_view start) {
  const auto lines = FirstReportLines(start, TLineEnds::Any, start.size());
  // The last line of the start may be cut where the start ends.
  const bool last_cut = !start.ends_with('\n') && !start.ends_with('\r');
  bool own_start = false;
  bool known_seen = false;
  std::size_t unknown = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TClamAVLine line = ClassifyClamAVLine(lines[i]);
    switch (line.kind) {
      case TClamAVLineKind::Found:
      case TClamAVLineKind::Clean:
        return TClamAVStart::Results;
      case TClamAVLineKind::Unknown:
      case TClamAVLineKind::FoundLike:
        if (last_cut && i + 1 == lines.size()) break;
        if (line.kind == TClamAVLineKind::FoundLike || known_seen ||
            ++unknown > kMostUnknownAtTop) {
          return TClamAVStart::Foreign;
        }
        break;
      case TClamAVLineKind::Blank:
        break;
      case TClamAVLineKind::Dashes:
        // A --log file begins with them, clamdscan's on its first line.
        own_start = own_start || !known_seen;
        known_seen = true;
        break;
      default:
        own_start = own_start || lines[i] == kClamAVSummaryTitle;
        known_seen = true;
    }
  }
  if (own_start) return TClamAVStart::OwnStart;
  // A front end's header over nothing of ClamAV's is no sign of it.
  return unknown > 0 && !known_seen ? TClamAVStart::Foreign : TClamAVStart::PassedOver;
}

// What one report's lines tell of all of them.
struct TClamAVReading {
  // The stamp of the first result line, which every result line carries.
  std::optional<TClamAVStamp> stamp;
};

}  // namespace

bool IsClamAVReport(std::string_view start, bool named) {
  switch (ClamAVStartOf(start)) {
    case TClamAVStart::Results:
    case TClamAVStart::OwnStart:
      return true;
    case TClamAVStart::PassedOver:
      return named;
    case TClamAVStart::Foreign:
      break;
  }
  return false;
}

bool ReadClamAVLine(std::string_view line, TLineRecords& records) {
  const TClamAVLine classified = ClassifyClamAVLine(line);
  switch (classified.kind) {
    case TClamAVLineKind::Found:
    case TClamAVLineKind::Clean: {
      TClamAVReading& reading = records.ReaderState<TClamAVReading>();
      if (!reading.stamp) reading.stamp = classified.stamp;
      if (classified.stamp != *reading.stamp) return false;
      if (classified.kind == TClamAVLineKind::Found) records.Add(classified.path, classified.name);
      return true;
    }
    case TClamAVLineKind::FoundLike:
      return false;
    default:
      if (const auto passed_over = PassedOverAs(classified.kind)) records.PassOver(*passed_over);
      return true;
  }
}

}  // namespace sortilex
