// Whole runs over a small tree of the harness's own on the temporary drive
// T:, the input choosing the switches, the I/O profile, the report's format
// and its records (paths in many spellings, Windows and host forms, and
// virus names). After each run every file's contents still exist somewhere,
// nothing outside the destination has changed but the originals a move
// deleted after copying them, and nothing was deleted without a move; a run
// that breaks this stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/reports/report_formats.h"
#include "engine/silent_sinks.h"
#include "engine/sorting_run.h"
#include "filesys/content_digest.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex {
namespace {

namespace fs = std::filesystem;

void Require(bool holds) {
  if (!holds) std::abort();
}

class TFixedClock : public TClock {
 public:
  TLocalTime Now() override { return {2024, 12, 14, 9, 5, 3}; }
};

class TCountingRandom : public TRandomGenerator {
 public:
  void SeedFromTimeOfDay() override {}
  std::uint32_t Draw(std::uint32_t bound) override { return next_++ % bound; }

 private:
  std::uint32_t next_ = 0;
};

// The tree: files below c/ (names that differ in case alone, a backslash, a
// trailing dot, equal contents, a link to a file outside), samples named by
// their hashes, and a file outside that no report names.
const std::map<std::string, std::string> kFiles = {
    {"c/A.EXE", "upper"},   {"c/a.exe", "lower"},           {"c/b.com", "bee"},
    {"c/sub/x.bin", "ex"},  {"c/back\\slash", "backslash"}, {"c/back/slash", "slash"},
    {"c/trail.", "dotted"}, {"c/trail", "plain"},           {"c/same1", "twin"},
    {"c/same2", "twin"},    {"o/a.exe", "outside"},         {"c/CON.txt", "device"},
};
const std::vector<std::string> kHashedContents = {"hashed one", "hashed two"};

const std::vector<std::string> kWindowsPaths = {
    "T:\\c\\A.EXE",          "T:\\c\\a.exe",       "T:\\C\\A.exe",
    "T:\\c\\b.com",          "t:\\c\\B.COM.",      "T:\\c\\sub\\x.bin",
    "T:\\c\\sub\\..\\b.com", "T:\\c\\back\\slash", "T:\\c\\trail.",
    "T:\\c\\trail",          "T:\\c\\same1",       "T:\\c\\same2",
    "T:\\c\\link.exe",       "T:\\c\\missing",     "c\\b.com",
    "T:\\c\\CON.txt",
};
const std::vector<std::string> kHostPaths = {
    "/c/A.EXE",    "/c/a.exe", "/c/back\\slash", "/c/trail.", "/c/./b.com", "/c/sub/../a.exe",
    "/c/link.exe", "/c/B.COM", "/c/same1",       "/c/same2",  "/c/CON.txt", "/c/trail",
};
const std::vector<std::string> kViruses = {"X",      "x",   "Y",          "CON",
                                           " .lead", "a|b", "Win.Test-1", "t."};

struct TTree {
  // Regular files by their path below the drive's root, with their contents;
  // a link by its path, with "->" and its target.
  std::map<std::string, std::string> files;
};

TTree Snapshot(const fs::path& root) {
  TTree tree;
  for (auto entry = fs::recursive_directory_iterator(root);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string path = entry->path().lexically_relative(root).string();
    if (entry->is_symlink()) {
      tree.files[path] = "->" + fs::read_symlink(entry->path()).string();
    } else if (entry->is_regular_file()) {
      tree.files[path] = testing::ReadHostFile(entry->path());
    }
  }
  return tree;
}

std::string Sha256(const std::string& contents) {
  TContentDigest digest(TDigestKind::Sha256);
  digest.Update(contents.data(), contents.size());
  return digest.HexDigest();
}

// The report of the records the input names, in its format.
std::string Report(TScannerKind format, const std::string& host_root, const std::uint8_t* data,
                   std::size_t size) {
  std::string report;
  if (format == TScannerKind::skFProt)
    report = "Virus scanning report  -  14. December 2024 9:05\r\n";
  if (format == TScannerKind::skAvp32) report = "   AVP32 Scan\r\n";
  if (format == TScannerKind::skCsv) report = "sha256_hash,signature\r\n";
  for (std::size_t at = 0; at + 1 < size && at < 16; at += 2) {
    const std::string& virus = kViruses[data[at + 1] % kViruses.size()];
    const std::size_t pick = data[at];
    std::string path;
    if (pick & 0x80) {
      const std::string& host = kHostPaths[pick % kHostPaths.size()];
      // Relative host paths, from the report's folder, now and then.
      path = (pick & 0x40) ? host.substr(1) : host_root + host;
    } else {
      path = kWindowsPaths[pick % kWindowsPaths.size()];
    }
    const std::string hash =
        pick % 3 == 2 ? std::string(64, 'a') : Sha256(kHashedContents[pick % 3 % 2]);
    switch (format) {
      case TScannerKind::skFProt:
        report += path + "  Infection: " + virus + "\r\n";
        break;
      case TScannerKind::skAvp32:
        report += path + "\tinfected: " + virus + "\r\n";
        break;
      case TScannerKind::skClamAV:
        report += path + ": " + virus + " FOUND\n";
        break;
      case TScannerKind::skTsv:
        report += path + "\t" + virus + "\n";
        break;
      case TScannerKind::skLabelsJson:
        report += "{\"sha256\": \"" + hash + "\", \"av_labels\": [[\"A\", \"" + virus + "\"]]}\n";
        break;
      case TScannerKind::skFamily:
        report += hash + " " + virus + "\n";
        break;
      case TScannerKind::skCsv:
        report += "\"" + hash + "\", \"" + virus + "\"\r\n";
        break;
    }
  }
  return report;
}

bool Below(const std::string& path, const std::string& folder) {
  return path.starts_with(folder + "/");
}

}  // namespace
}  // namespace sortilex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sortilex;
  if (size < 2) return 0;
  static testing::TTestDrive drive;
  const fs::path& root = drive.Root();
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  for (const auto& [path, contents] : kFiles) testing::WriteHostFile(root / path, contents);
  for (const std::string& contents : kHashedContents) {
    testing::WriteHostFile(root / "samples" / (Sha256(contents) + ".bin"), contents);
  }
  fs::create_symlink(root / "o/a.exe", root / "c/link.exe");

  const std::uint8_t switches_byte = data[0];
  // Every format of the table, each of its own records.
  const TReportFormat& format = ReportFormats()[data[1] % ReportFormats().size()];
  // The tree beside the collection, or inside it.
  const std::string dest_folder = (data[1] & 0x80) ? "c/sorted" : "d";
  const TSortSwitches switches{
      .MoveFiles = (switches_byte & 1) != 0,
      .KeepDuplicates = (switches_byte & 2) == 0,
      .SortIntoSubdirs = (switches_byte & 4) == 0,
      .DryRun = (switches_byte & 8) != 0,
      .HashContents = (switches_byte & 16) != 0,
      .SkipIdentical = (switches_byte & 32) != 0,
      .IoProfile = (switches_byte & 64) != 0 ? TIoProfile::Fast : TIoProfile::Exact,
  };
  testing::WriteHostFile(root / "r.rep", Report(format.kind, root.string(), data + 2, size - 2));
  const TTree before = Snapshot(root);

  TFileSystem& file_system = drive.FileSystem();
  file_system.ChangeDirectory("T:\\");
  TProtocol protocol(file_system);
  TSilentProgress progress;
  TSilentHost host;
  TFixedClock clock;
  TCountingRandom random;
  std::string dest = "T:\\" + dest_folder;
  for (char& c : dest) c = c == '/' ? '\\' : c;
  TSortingRun run("Sortilex", "T:\\r.rep", dest, switches, protocol, progress, host,
                  TRunPlatform{file_system, clock, TRegionalSettings{}, random});
  if (format.recognises == nullptr) {
    run.SetReportOptions({.format = format.kind, .engine = "A", .samples = "T:\\samples"});
  }
  try {
    run.Execute();
  } catch (const std::exception&) {
    // A protocol line that could not be written: the checks hold all the same.
  }
  file_system.EndConfinement();

  const TTree after = Snapshot(root);
  std::multiset<std::string> in_tree;
  for (const auto& [path, contents] : after.files) {
    if (Below(path, dest_folder)) in_tree.insert(contents);
  }
  const bool deletes = switches.MoveFiles && !switches.DryRun;
  for (const auto& [path, contents] : before.files) {
    if (Below(path, dest_folder)) continue;
    const auto now = after.files.find(path);
    if (now != after.files.end()) {
      // Nothing outside the destination is changed.
      Require(now->second == contents);
      continue;
    }
    // Only a move deletes, and only what it copied: a file's contents, a
    // link's target's.
    Require(deletes);
    const std::string held =
        contents.starts_with("->")
            ? before.files.at(fs::path(contents.substr(2)).lexically_relative(root).string())
            : contents;
    Require(in_tree.contains(held));
  }
  // Nothing new outside the destination.
  for (const auto& [path, contents] : after.files) {
    Require(Below(path, dest_folder) || before.files.contains(path));
  }
  return 0;
}
