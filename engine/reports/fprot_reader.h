#pragma once

#include <string_view>

namespace sortilex {

class TLineRecords;

// Whether a report's text, from its start, is F-Prot's.
bool IsFProtReport(std::string_view start, bool named);

// Adds the records of one line of F-Prot's report; every line is of its form.
bool ReadFProtLine(std::string_view line, TLineRecords& records);

}  // namespace sortilex
