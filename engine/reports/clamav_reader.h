#pragma once

#include <string_view>

namespace sortilex {

class TLineRecords;

// Whether a report's text, from its start, is ClamAV's: its first result
// line, wherever it stands after the lines ClamAV's programs write besides
// their results, or, where there is none, a start that only such a program
// writes (its summary, a --log file's row of dashes). Named as ClamAV's
// (`named`), a report of such lines alone is one too: a clean batch.
bool IsClamAVReport(std::string_view start, bool named);

// Adds the records of one line of ClamAV's report. The first result line
// tells the stamp every result line must carry; a result line without it, or
// a line ending in " FOUND" of no result's form, is of no form. Every other
// line is passed over, the kinds worth telling of counted.
bool ReadClamAVLine(std::string_view line, TLineRecords& records);

}  // namespace sortilex
