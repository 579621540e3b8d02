// Times the sorting run against the plainest copy of the same files into the
// same tree, the floor that no sorter can beat, and prints one table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "bench/case_lookup_bench.h"
#include "bench/collection_generator.h"
#include "bench/hashing_cost.h"
#include "engine/reports/record_reader.h"
#include "engine/reports/report_reader.h"
#include "engine/silent_sinks.h"
#include "engine/sorting_run.h"
#include "filesys/posix_file_system.h"
#include "program_version.h"

namespace sortilex::bench {
namespace {

namespace fs = std::filesystem;

struct TMeasure {
  std::string name;
  double seconds = 0;
  double items = 0;  // files or lines
  double bytes = 0;
  double peak_bytes = 0;
  // Of `seconds`, how long the flush before deleting the originals took.
  double flush_seconds = 0;
};

// The peak resident memory since the last reset, where the kernel tells it.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) * 1024;
  }
  return 0;
}

TMeasure Time(const std::string& name, double items, double bytes,
              const std::function<void()>& work) {
  sync();
  ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {name, took.count(), items, bytes, PeakMemory()};
}

// The run's directory of a sample: {letter}\{name} with the name made the
// way the run makes it.
std::string DirectoryName(const std::string& virus) {
  TInfectionTable table;
  table.Add("", virus);
  TSilentProgress progress;
  MakeDirectoryNames(table, TScannerKind::skAvp32, progress);
  return table.Name(1);
}

// The plainest code that puts the same files into the same layout: one
// mkdir per directory, one read/write loop per file with a large buffer.
void PlainCopy(const TCollection& collection, const fs::path& tree) {
  std::set<fs::path> made;
  std::vector<char> buffer(1 << 20);
  mkdir(tree.c_str(), 0777);
  for (const TSample& sample : collection.samples) {
    const std::string name = DirectoryName(sample.virus);
    const fs::path letter = tree / name.substr(0, 1);
    const fs::path directory = letter / name;
    if (made.insert(directory).second) {
      mkdir(letter.c_str(), 0777);
      mkdir(directory.c_str(), 0777);
    }
    const fs::path target = directory / sample.host_path.filename();
    const int in = open(sample.host_path.c_str(), O_RDONLY);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    for (ssize_t got; (got = read(in, buffer.data(), buffer.size())) > 0;) {
      if (write(out, buffer.data(), static_cast<std::size_t>(got)) != got) break;
    }
    close(out);
    close(in);
  }
}

// The same with cp: one cp per directory, from a script written beforehand.
fs::path CpScript(const TCollection& collection, const fs::path& tree, const fs::path& script) {
  std::map<fs::path, std::vector<fs::path>> by_directory;
  for (const TSample& sample : collection.samples) {
    const std::string name = DirectoryName(sample.virus);
    by_directory[tree / name.substr(0, 1) / name].push_back(sample.host_path);
  }
  std::ofstream out(script);
  const auto quoted = [](const fs::path& path) {
    std::string text = "'";
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
  };
  out << "set -e\nmkdir -p " << quoted(tree) << "\n";
  for (const auto& [directory, files] : by_directory) {
    out << "mkdir -p " << quoted(directory) << "\ncp";
    for (const fs::path& file : files) out << " " << quoted(file);
    out << " " << quoted(directory) << "\n";
  }
  return script;
}

// The system's file system, timing what durability costs: the one flush
// that puts the copies on stable storage before an original is deleted.
class TFlushTimingFileSystem : public TPosixFileSystem {
 public:
  TResultCode FlushFileSystem(const std::string& path) override {
    const auto start = std::chrono::steady_clock::now();
    const TResultCode code = TPosixFileSystem::FlushFileSystem(path);
    flush_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return code;
  }
  double flush_seconds = 0;
};

TMeasure SortingRun(const std::string& name, const TCollection& collection, const fs::path& report,
                    const fs::path& tree, TSortSwitches switches) {
  TFlushTimingFileSystem file_system;
  TProtocol protocol(file_system);
  TSilentProgress progress;
  TSilentHost host;
  TSystemClock clock;
  TTimeSeededRandom random;
  TSortingRun run(kProgramCaption, OnDriveZ(report), OnDriveZ(tree), switches, protocol, progress,
                  host, TRunPlatform{file_system, clock, UserRegionalSettings(), random});
  TMeasure measure = Time(name, static_cast<double>(collection.samples.size()),
                          static_cast<double>(collection.total_bytes), [&] { run.Execute(); });
  if (run.Aborted() ||
      run.Counters().NewFiles != static_cast<std::int32_t>(collection.samples.size())) {
    std::cerr << name << ": the run did not copy every file:\n" << protocol.Text();
    std::exit(1);
  }
  measure.flush_seconds = file_system.flush_seconds;
  return measure;
}

TMeasure LoadExtractNames(const fs::path& report, double report_bytes, std::size_t lines) {
  TPosixFileSystem file_system;
  TInfectionTable table;
  TMeasure measure = Time("load+extract+names", static_cast<double>(lines), report_bytes, [&] {
    const std::string path = OnDriveZ(report);
    const TReportRecognition recognition = RecognizeReport(file_system, path);
    TReportLines report_lines;
    if (!LoadReportLines(file_system, path, recognition.kind, report_lines)) {
      std::cerr << "the large report can't be opened\n";
      std::exit(1);
    }
    const std::vector<std::string> no_documents;
    const TLineProgress no_progress = [](std::size_t) {};
    ReadReport(FormatOf(recognition.kind),
               {report_lines, no_documents, {}, file_system, path, std::nullopt, no_progress},
               table);
    TSilentProgress progress;
    MakeDirectoryNames(table, recognition.kind, progress);
  });
  if (table.Count() < lines / 4) {
    std::cerr << "the large report gave only " << table.Count() << " records\n";
    std::exit(1);
  }
  return measure;
}

void PrintTable(const std::vector<TMeasure>& measures, double floor_seconds, double report_bytes) {
  std::printf("| case | time (s) | x floor | items/s | MB/s | peak RSS (MiB) |\n");
  std::printf("| --- | ---: | ---: | ---: | ---: | ---: |\n");
  for (const TMeasure& m : measures) {
    std::ostringstream ratio;
    std::ostringstream peak;
    ratio.precision(2);
    peak.precision(2);
    peak << std::fixed << m.peak_bytes / (1 << 20);
    if (m.name.starts_with("load")) {
      ratio << "-";
      peak << " (" << m.peak_bytes / report_bytes << "x the report)";
    } else {
      ratio << std::fixed << m.seconds / floor_seconds;
    }
    std::printf("| %s | %.2f | %s | %.0f | %.0f | %s |\n", m.name.c_str(), m.seconds,
                ratio.str().c_str(), m.items / m.seconds, m.bytes / m.seconds / 1e6,
                peak.str().c_str());
  }
  for (const TMeasure& m : measures) {
    if (m.flush_seconds > 0) {
      std::printf("\n%s: %.2f s of it the flush to stable storage before deleting (%.0f %%)\n",
                  m.name.c_str(), m.flush_seconds, 100 * m.flush_seconds / m.seconds);
    }
  }
}

int Main(int argc, char** argv) {
  std::size_t files = 20000;
  std::size_t lines = 1000000;
  int rounds = 3;
  fs::path work = fs::temp_directory_path() / "sortilex-bench";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--files")
      files = std::stoul(argv[i + 1]);
    else if (option == "--lines")
      lines = std::stoul(argv[i + 1]);
    else if (option == "--rounds")
      rounds = std::stoi(argv[i + 1]);
    else if (option == "--work")
      work = fs::absolute(argv[i + 1]);
    else {
      std::cerr << "usage: sortilex_bench [--files N] [--lines N] [--rounds N] [--work DIR]\n";
      return 64;
    }
  }
  fs::remove_all(work);
  fs::create_directories(work);
  std::mt19937_64 random(20241214);
  const std::vector<std::string> viruses = VirusNames(500, random);
  std::vector<TMeasure> measures;

  std::cerr << "writing a report of " << lines << " lines ...\n";
  const fs::path large = work / "large.rep";
  const double report_bytes =
      static_cast<double>(WriteLargeReport(large, TScannerKind::skAvp32, lines, viruses, random));
  measures.push_back(LoadExtractNames(large, report_bytes, lines));
  fs::remove(large);

  std::cerr << "writing a collection of " << files << " files ...\n";
  const TCollection collection = GenerateCollection(work / "coll", files, viruses, random);
  WriteReport(work / "coll.rep", TScannerKind::skAvp32, collection);
  // Moving deletes the originals: each round moves fresh hard links to them.
  TCollection linked = collection;
  for (TSample& sample : linked.samples) {
    sample.host_path = work / "links" / sample.host_path.lexically_relative(work / "coll");
  }
  WriteReport(work / "links.rep", TScannerKind::skAvp32, linked);
  const auto link_originals = [&] {
    for (std::size_t i = 0; i < linked.samples.size(); ++i) {
      fs::create_directories(linked.samples[i].host_path.parent_path());
      fs::create_hard_link(collection.samples[i].host_path, linked.samples[i].host_path);
    }
  };
  const fs::path tree = work / "tree";
  const std::string cp_command = "sh " + CpScript(collection, tree, work / "cp.sh").string();
  const double count = static_cast<double>(files);
  const double bytes = static_cast<double>(collection.total_bytes);

  // Each case writes the whole collection anew, so the state of the page
  // cache varies: every case runs in every round, and the best round counts.
  const std::vector<std::function<TMeasure()>> cases = {
      [&] { return Time("floor: plain copy", count, bytes, [&] { PlainCopy(collection, tree); }); },
      [&] {
        return Time("cp", count, bytes, [&] {
          if (std::system(cp_command.c_str()) != 0) std::exit(1);
        });
      },
      [&] {
        return SortingRun("run, sorting into subdirs", collection, work / "coll.rep", tree, {});
      },
      [&] {
        return SortingRun("run, flat", collection, work / "coll.rep", tree,
                          {.SortIntoSubdirs = false});
      },
      [&] {
        return SortingRun("run, SHA-256 of each copy", collection, work / "coll.rep", tree,
                          {.HashContents = true});
      },
      [&] {
        link_originals();
        return SortingRun("run, moving files", linked, work / "links.rep", tree,
                          {.MoveFiles = true});
      },
  };
  const std::size_t first_case = measures.size();
  for (int round = 1; round <= rounds; ++round) {
    std::cerr << "round " << round << " of " << rounds << " ...\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
      fs::remove_all(tree);
      const TMeasure measure = cases[i]();
      if (round == 1) {
        measures.push_back(measure);
      } else if (measure.seconds < measures[first_case + i].seconds) {
        measures[first_case + i] = measure;
      }
    }
  }
  const double floor_seconds = measures[first_case].seconds;

  PrintTable(measures, floor_seconds, report_bytes);
  for (const std::size_t chunk : {std::size_t{2048}, std::size_t{1} << 20}) {
    std::cout << "SHA-256 from memory in " << chunk
              << " B chunks: " << Sha256BytesPerSecond(std::size_t{256} << 20, chunk) / 1e6
              << " MB/s\n";
  }
  RunCaseLookupBench(work / "case", files, rounds, viruses);
  fs::remove_all(work);
  return 0;
}

}  // namespace
}  // namespace sortilex::bench

int main(int argc, char** argv) { return sortilex::bench::Main(argc, argv); }
