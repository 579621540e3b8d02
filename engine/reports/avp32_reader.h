#pragma once

#include <string_view>

namespace sortilex {

class TLineRecords;

// Whether a report's text, from its start, is AVP32's.
bool IsAvp32Report(std::string_view start, bool named);

// Adds the records of one line of AVP32's report; every line is of its form.
bool ReadAvp32Line(std::string_view line, TLineRecords& records);

}  // namespace sortilex
