#include "bench/case_lookup_bench.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/silent_sinks.h"
#include "engine/sorting_run.h"
#include "filesys/ascii_case.h"
#include "filesys/posix_file_system.h"
#include "program_version.h"

namespace sortilex::bench {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFilesPerDirectory = 100;
// Small, so that finding the files is a large part of the run.
constexpr std::size_t kSampleBytes = 512;

// "Batch007\Sample00712.Com", every tenth a Czech name whose letters beyond
// ASCII keep their case in the upper-case report, as they do where a report
// upper-cases ASCII alone.
std::string SampleName(std::size_t index) {
  char name[64];
  std::snprintf(name, sizeof name, "Batch%03zu\\%s%05zu.Com", index / kFilesPerDirectory,
                index % 10 == 0 ? "Žluťoučký" : "Sample", index);
  return name;
}

std::string AsciiUpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
  return text;
}

// A report of drive C:, the collection's folder, naming every sample.
void WriteCaseReport(const fs::path& report, std::size_t files,
                     const std::vector<std::string>& viruses, bool upper_case) {
  std::ofstream out(report, std::ios::binary);
  out << "   AVP32 Scan\r\n";
  for (std::size_t i = 0; i < files; ++i) {
    const std::string path = "C:\\Coll\\" + SampleName(i);
    out << (upper_case ? AsciiUpperCase(path) : path)
        << "\tinfected: " << viruses[i % viruses.size()] << "\r\n";
  }
}

double TimedRun(const fs::path& work, const std::string& report, std::size_t files) {
  TPosixFileSystem file_system({{'C', work.string()}});
  TProtocol protocol(file_system);
  TSilentProgress progress;
  TSilentHost host;
  TSystemClock clock;
  TTimeSeededRandom random;
  TSortingRun run(kProgramCaption, report, "C:\\Tree", {}, protocol, progress, host,
                  TRunPlatform{file_system, clock, UserRegionalSettings(), random});
  sync();
  const auto start = std::chrono::steady_clock::now();
  run.Execute();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (run.Aborted() || run.Counters().NewFiles != static_cast<std::int32_t>(files)) {
    std::cerr << report << ": the run did not copy every file:\n" << protocol.Text();
    std::exit(1);
  }
  return took.count();
}

}  // namespace

void RunCaseLookupBench(const fs::path& work, std::size_t files, int rounds,
                        const std::vector<std::string>& viruses) {
  fs::create_directories(work);
  std::cerr << "writing a mixed-case collection of " << files << " small files ...\n";
  const std::string sample(kSampleBytes, 's');
  for (std::size_t i = 0; i < files; ++i) {
    std::string relative = SampleName(i);
    relative.replace(relative.find('\\'), 1, "/");
    const fs::path file = work / "Coll" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << sample;
  }
  WriteCaseReport(work / "exact.rep", files, viruses, false);
  WriteCaseReport(work / "upper.rep", files, viruses, true);

  struct TCase {
    const char* name;
    const char* report;
    double best = 0;
  };
  TCase cases[] = {{"exact-case report", "C:\\exact.rep"}, {"upper-case report", "C:\\UPPER.REP"}};
  for (int round = 1; round <= rounds; ++round) {
    std::cerr << "case lookup, round " << round << " of " << rounds << " ...\n";
    for (TCase& c : cases) {
      fs::remove_all(work / "Tree");
      const double seconds = TimedRun(work, c.report, files);
      if (round == 1 || seconds < c.best) c.best = seconds;
    }
  }
  fs::remove_all(work / "Tree");

  std::printf("\n| %zu files of %zu B, mixed-case tree | time (s) | files/s | x exact-case |\n",
              files, kSampleBytes);
  std::printf("| --- | ---: | ---: | ---: |\n");
  for (const TCase& c : cases) {
    std::printf("| %s | %.2f | %.0f | %.2f |\n", c.name, c.best,
                static_cast<double>(files) / c.best, c.best / cases[0].best);
  }
}

}  // namespace sortilex::bench
