/*
 * Holds one constant table that describes the report formats, and finds rows in it by kind or by
 * typed name. A row joins data (how the text is split into lines, which options the format takes
 * or needs, how its paths are read) with pointers to the functions that recognise a report and
 * read a line of it. Callers act on the row instead of testing the kind: ReadReport, for one,
 * calls read_line through ReadRecords and then picks the path handling by the row's paths.
 */
#include "engine/reports/report_formats.h"

#include <array>

#include "engine/reports/avp32_reader.h"
#include "engine/reports/clamav_reader.h"
#include "engine/reports/csv_reader.h"
#include "engine/reports/family_reader.h"
#include "engine/reports/fprot_reader.h"
#include "engine/reports/labels_json_reader.h"
#include "engine/reports/tsv_reader.h"

namespace sortilex {

namespace {

// The help texts stand outside the table because they differ in size, one string or two, and a row
// refers to its array. Each string is one line of the text, so adding a line means changing the
// array's size as well.
constexpr std::array<std::string_view, 2> kFProtHelp = {"F-Prot 3.08c's report (told by its",
                                                        "first line when --format is not given)"};
// The word "likewise" refers back to F-Prot's text, here and in ClamAV's, so these read rightly
// only when shown below it; keep that in mind before reordering the rows.
constexpr std::array<std::string_view, 1> kAvp32Help = {"AVP32 3.5's report (likewise)"};
constexpr std::array<std::string_view, 2> kClamAVHelp = {
    "clamscan's, clamdscan's or clamonacc's output", "or --log file, or clamd's log (likewise)"};
// This format's row is the only one with reads_folders set, which LoadReportOrFolder checks before
// it lists a folder.
constexpr std::array<std::string_view, 2> kLabelsJsonHelp = {
    "multi-engine labels: JSON documents, one", "per line or per file (or a folder of them)"};
constexpr std::array<std::string_view, 1> kFamilyHelp = {"a family labeller's output"};
// Only the CSV row takes label_column. Like labels-json and family it needs samples, since its
// records are named by hashes and their files have to be looked up.
constexpr std::array<std::string_view, 2> kCsvHelp = {"labelled samples in CSV, the columns",
                                                      "named by a header row"};
constexpr std::array<std::string_view, 1> kTsvHelp = {"PATH<TAB>NAME lines"};

// A new format is a row here, its reader file, a sample report in
// tests/data/reports/ and a test.
constexpr std::array kFormats = {
    TReportFormat{.kind = TScannerKind::skFProt,
                  .typed_name = "fprot",
                  .protocol_name = "F-Prot",
                  .recognises = IsFProtReport,
                  .line_ends = TLineEnds::Cr,
                  .byte_order_marks = false,
                  .reads_folders = false,
                  .takes = {},
                  .needs = {},
                  .paths = TPathReading::WindowsAsWritten,
                  .read_line = ReadFProtLine,
                  .help = kFProtHelp,
                  .expected = "a first line that begins \"Virus scanning report\"",
                  .looks_like = nullptr},
    TReportFormat{.kind = TScannerKind::skAvp32,
                  .typed_name = "avp32",
                  .protocol_name = "Avp 32",
                  .recognises = IsAvp32Report,
                  .line_ends = TLineEnds::Cr,
                  .byte_order_marks = false,
                  .reads_folders = false,
                  .takes = {},
                  .needs = {},
                  .paths = TPathReading::WindowsAsWritten,
                  .read_line = ReadAvp32Line,
                  .help = kAvp32Help,
                  .expected = "a first line that begins \"   AVP32 Scan\"",
                  .looks_like = nullptr},
    TReportFormat{.kind = TScannerKind::skClamAV,
                  .typed_name = "clamav",
                  .protocol_name = "ClamAV",
                  .recognises = IsClamAVReport,
                  .line_ends = TLineEnds::Any,
                  .byte_order_marks = true,
                  .reads_folders = false,
                  .takes = {.family_names = true},
                  .needs = {},
                  .paths = TPathReading::HostPaths,
                  .read_line = ReadClamAVLine,
                  .help = kClamAVHelp,
                  .expected =
                      "result lines \"PATH: NAME FOUND\" or \"PATH: OK\", above them only what "
                      "ClamAV's programs write",
                  .looks_like = nullptr},
    TReportFormat{
        .kind = TScannerKind::skLabelsJson,
        .typed_name = "labels-json",
        .protocol_name = "labels-json",
        .recognises = nullptr,
        .line_ends = TLineEnds::None,
        .byte_order_marks = true,
        .reads_folders = true,
        .takes = {.engine = true, .samples = true, .hash_samples = true, .verify_hashes = true},
        .needs = {.samples = true},
        .paths = TPathReading::HashNames,
        .read_line = ReadLabelledSamples,
        .help = kLabelsJsonHelp,
        .expected = "JSON documents of samples, each with its hashes and its engines' labels",
        .looks_like = LooksLikeJsonDocuments},
    TReportFormat{.kind = TScannerKind::skFamily,
                  .typed_name = "family",
                  .protocol_name = "family",
                  .recognises = nullptr,
                  .line_ends = TLineEnds::Any,
                  .byte_order_marks = true,
                  .reads_folders = false,
                  .takes = {.samples = true,
                            .hash_samples = true,
                            .verify_hashes = true,
                            .skip_singletons = true},
                  .needs = {.samples = true},
                  .paths = TPathReading::HashNames,
                  .read_line = ReadFamilyLine,
                  .help = kFamilyHelp,
                  .expected = "lines \"HASH FAMILY\" or \"HASH N TAG|COUNT,...\"",
                  .looks_like = LooksLikeFamilyLines},
    TReportFormat{.kind = TScannerKind::skCsv,
                  .typed_name = "csv",
                  .protocol_name = "CSV",
                  .recognises = nullptr,
                  .line_ends = TLineEnds::None,
                  .byte_order_marks = true,
                  .reads_folders = false,
                  .takes = {.samples = true,
                            .hash_samples = true,
                            .verify_hashes = true,
                            .skip_singletons = true,
                            .label_column = true},
                  .needs = {.samples = true},
                  .paths = TPathReading::HashNames,
                  .read_line = ReadCsvSamples,
                  .help = kCsvHelp,
                  .expected = "a header row that names a column of hashes and one of labels",
                  .looks_like = LooksLikeCsvReport},
    TReportFormat{.kind = TScannerKind::skTsv,
                  .typed_name = "tsv",
                  .protocol_name = "TSV",
                  .recognises = nullptr,
                  .line_ends = TLineEnds::Any,
                  .byte_order_marks = true,
                  .reads_folders = false,
                  .takes = {},
                  .needs = {},
                  .paths = TPathReading::HostPaths,
                  .read_line = ReadListedFileLine,
                  .help = kTsvHelp,
                  .expected = "lines \"PATH<TAB>NAME\"",
                  .looks_like = LooksLikeListedFiles},
};

}  // namespace

// The rows come in table order. The first three carry recognises and no looks_like, the last four
// the reverse, so either pointer has to be checked for null before it is called.
std::span<const TReportFormat> ReportFormats() { return kFormats; }

// Returns a reference into the constant table, valid for the whole run. The first match wins, so a
// second row of the same kind would never be found here.
const TReportFormat& FormatOf(TScannerKind kind) {
  for (const TReportFormat& format : kFormats) {
    if (format.kind == kind) return format;
  }
  // A kind without a row gets F-Prot's, as a reference can't be empty. It is then treated as
  // F-Prot throughout: LoadReportOrFolder, for one, gives false for a folder.
  return kFormats.front();
}

// The name must match typed_name exactly, case included: "clamav" gives ClamAV's row, while
// "ClamAV", its protocol_name, gives null. An empty name gives null too, so callers have to check
// the pointer.
const TReportFormat* FormatTyped(std::string_view typed_name) {
  for (const TReportFormat& format : kFormats) {
    if (!typed_name.empty() && format.typed_name == typed_name) return &format;
  }
  return nullptr;
}

}  // namespace sortilex
