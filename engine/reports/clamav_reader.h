#pragma once

#include <string_view>

namespace sortilex {

class TLineRecords;

// Whether a report's text, from its start, is ClamAV's.
bool IsClamAVReport(std::string_view start);

// Adds the records of one line of ClamAV's report; every line is of its form.
bool ReadClamAVLine(std::string_view line, TLineRecords& records);

}  // namespace sortilex
