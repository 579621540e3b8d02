#pragma once

#include <string_view>

namespace sortilex {

class TLineRecords;

// Whether a line has the shape of the header row of labelled samples in CSV:
// two fields or more apart by commas, one of them the name of a column of
// hashes ("sha256_hash", "md5", "File hash", ...), also after a "#" that
// makes it a comment.
bool LooksLikeCsvHeader(std::string_view line);

// Reads a report of labelled samples in CSV, the whole text at once (a
// quoted field may hold line ends). Its header row names the columns: the
// first line that is no comment ("#"), or the last comment before it when
// that has the shape of a header. The hashes are those of the column of the
// strongest hash the header names (SHA-256, then SHA-1, then MD5, then one of
// hashes of any kind), or when it names none, of the strongest hash the row
// below it holds; the labels those of the column the options name, or of the
// first of "signature", "family", "Reported family" and "label". Each row's
// sample is added as a family labeller's is, an empty label or "n/a" being
// no family. A header without both columns refuses the report; false when
// the text has no header.
bool ReadCsvSamples(std::string_view text, TLineRecords& records);

// Whether one of a report's first lines has the shape of the header row.
bool LooksLikeCsvReport(std::string_view start);

}  // namespace sortilex
