#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/reports/report_formats.h"

namespace sortilex::bench {

// One sample of a generated collection.
struct TSample {
  std::filesystem::path host_path;
  std::string virus;
  std::uint64_t size = 0;
};

struct TCollection {
  std::vector<TSample> samples;
  std::uint64_t total_bytes = 0;
};

// Virus names as scanners write them, some with characters that directory
// names can't hold.
std::vector<std::string> VirusNames(std::size_t count, std::mt19937_64& random);

// The sizes of a collection's samples, drawn evenly between two bounds.
struct TSizeRange {
  std::uint64_t least = 0;
  std::uint64_t most = 0;
};

// Writes `files` samples below `directory` in subdirectories of a hundred,
// with sizes drawn around a median of 32 KiB: a few of several MiB, some
// empty; or evenly within `sizes` when given. Each sample gets one of
// `viruses`.
TCollection GenerateCollection(const std::filesystem::path& directory, std::size_t files,
                               const std::vector<std::string>& viruses, std::mt19937_64& random,
                               std::optional<TSizeRange> sizes = std::nullopt);

// A report of `kind` that names every sample (by its path on drive Z:),
// with the header and clean-file lines that real reports hold between them.
void WriteReport(const std::filesystem::path& report, TScannerKind kind,
                 const TCollection& collection);

// A report of `lines` lines, about one in three a record, naming files
// that need not exist. Returns its size in bytes.
std::uint64_t WriteLargeReport(const std::filesystem::path& report, TScannerKind kind,
                               std::size_t lines, const std::vector<std::string>& viruses,
                               std::mt19937_64& random);

// "Z:\a\b" for the host path "/a/b".
std::string OnDriveZ(const std::filesystem::path& host_path);

}  // namespace sortilex::bench
