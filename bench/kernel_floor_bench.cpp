// Times sortlx in both I/O profiles against the floors a user compares with:
// a loop of copy_file_range and a loop of rename (the kernel's), the same copy
// loop through a temporary name, `cp -r` and `rsync -a`; interleaved in every
// round, medians and spread. Then a reflink run on a loop-mounted XFS image
// beside a loop of what a reflink copy must do, and a report of many lines
// end to end.
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "bench/collection_generator.h"
#include "engine/directory_names.h"
#include "engine/reports/infection_table.h"
#include "engine/silent_sinks.h"

extern char** environ;

namespace sortilex::bench {
namespace {

namespace fs = std::filesystem;

struct TTiming {
  double seconds = 0;
  double peak_bytes = 0;  // of a child process; 0 in-process
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a command with its output thrown away; its wall time and peak memory.
TTiming Command(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::cerr << "can't start " << args[0] << "\n";
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = Since(start);
  // sortlx ends with 1 where a record failed, as on a report of missing files.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::cerr << args[0] << " failed (" << status << ")\n";
    std::exit(1);
  }
  return {seconds, static_cast<double>(usage.ru_maxrss) * 1024};
}

TTiming InProcess(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return {Since(start), 0};
}

// The run's directory of a sample, {letter}/{name}, made the way the run makes it.
fs::path VirusDirectory(const std::string& virus) {
  TInfectionTable table;
  table.Add("", virus);
  TSilentProgress progress;
  MakeDirectoryNames(table, TScannerKind::skAvp32, progress);
  const std::string name = table.Name(1);
  return fs::path(name.substr(0, 1)) / name;
}

// The same tree as a run makes, each directory made once, each file placed
// by `place`.
void FloorLoop(const TCollection& collection, const fs::path& tree,
               const std::function<void(const fs::path&, const fs::path&)>& place) {
  std::set<fs::path> made;
  mkdir(tree.c_str(), 0777);
  for (const TSample& sample : collection.samples) {
    const fs::path directory = tree / VirusDirectory(sample.virus);
    if (made.insert(directory).second) {
      mkdir(directory.parent_path().c_str(), 0777);
      mkdir(directory.c_str(), 0777);
    }
    place(sample.host_path, directory / sample.host_path.filename());
  }
}

// Opens `from` to read and creates `to`, hands both to `fill`, and closes them.
void FillNewFile(const fs::path& from, const fs::path& to,
                 const std::function<void(int in, int out)>& fill) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  fill(in, out);
  close(out);
  close(in);
}

void CopyFileRange(const fs::path& from, const fs::path& to) {
  FillNewFile(from, to, [](int in, int out) {
    while (copy_file_range(in, nullptr, out, nullptr, std::size_t{64} << 20, 0) > 0) {
    }
  });
}

void Reflink(const fs::path& from, const fs::path& to) {
  FillNewFile(from, to, [](int in, int out) {
    if (ioctl(out, FICLONE, in) != 0) {
      std::perror("FICLONE");
      std::exit(1);
    }
  });
}

void Rename(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    std::perror("rename");
    std::exit(1);
  }
}

// What a copy that never leaves a partial file must do at least: fill a
// temporary beside the target by `fill` (the kernel's copy or a reflink), and
// rename it to the target without replacing anything.
void ThroughTemporary(void (*fill)(const fs::path&, const fs::path&), const fs::path& from,
                      const fs::path& to) {
  const fs::path temporary = to.parent_path() / (".part-" + to.filename().string());
  fill(from, temporary);
  Rename(temporary, to);
}

// Hard links to the collection's files in `links`, made afresh, for a case
// that moves them away.
TCollection Linked(const TCollection& collection, const fs::path& from, const fs::path& links) {
  fs::remove_all(links);
  TCollection linked = collection;
  for (std::size_t i = 0; i < linked.samples.size(); ++i) {
    linked.samples[i].host_path = links / collection.samples[i].host_path.lexically_relative(from);
    fs::create_directories(linked.samples[i].host_path.parent_path());
    fs::create_hard_link(collection.samples[i].host_path, linked.samples[i].host_path);
  }
  return linked;
}

struct TCase {
  std::string name;
  // Made before the clock starts, e.g. fresh links for a move.
  std::function<void()> prepare;
  std::function<TTiming()> timed;
  std::vector<TTiming> rounds = {};
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintTable(const std::vector<TCase>& cases, const std::string& reference) {
  double reference_seconds = 0;
  for (const TCase& c : cases) {
    std::vector<double> seconds;
    for (const TTiming& t : c.rounds) seconds.push_back(t.seconds);
    if (c.name == reference) reference_seconds = Median(seconds);
  }
  std::printf("| case | median (s) | min (s) | max (s) | x %s |\n", reference.c_str());
  std::printf("| --- | ---: | ---: | ---: | ---: |\n");
  for (const TCase& c : cases) {
    std::vector<double> seconds;
    for (const TTiming& t : c.rounds) seconds.push_back(t.seconds);
    const double median = Median(seconds);
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f |\n", c.name.c_str(), median,
                *std::min_element(seconds.begin(), seconds.end()),
                *std::max_element(seconds.begin(), seconds.end()), median / reference_seconds);
  }
}

// Every case in every round, in the same order, each into an empty tree.
void RunRounds(std::vector<TCase>& cases, int rounds, const fs::path& tree) {
  for (int round = 1; round <= rounds; ++round) {
    std::cerr << "round " << round << " of " << rounds << " ...\n";
    for (TCase& c : cases) {
      fs::remove_all(tree);
      if (c.prepare) c.prepare();
      sync();
      c.rounds.push_back(c.timed());
    }
  }
  fs::remove_all(tree);
}

struct TSetUp {
  fs::path work;
  std::string sortlx;
  std::vector<std::string> viruses;
  std::mt19937_64 random{20241214};
};

// The cases on one collection below `work`. On the reflink image
// (`reflink_image`) a reflink loop joins them and cp, rsync and the exact
// profile are left out.
std::vector<TCase> Cases(TSetUp& setup, const fs::path& work, const TCollection& collection,
                         bool reflink_image) {
  const fs::path coll = work / "coll";
  const fs::path tree = work / "tree";
  const fs::path links = work / "links";
  WriteReport(work / "coll.rep", TScannerKind::skAvp32, collection);
  // The links' report names the links, made afresh before every move.
  const TCollection linked = Linked(collection, coll, links);
  WriteReport(work / "links.rep", TScannerKind::skAvp32, linked);
  const auto relink = [collection, coll, links] { Linked(collection, coll, links); };
  const auto sortlx = [&setup, work, tree](std::vector<std::string> options,
                                           const std::string& report) {
    std::vector<std::string> args = {setup.sortlx, "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((work / report).string());
    args.push_back(tree.string());
    return [args] { return Command(args); };
  };
  std::vector<TCase> cases;
  cases.push_back({"copy_file_range loop", nullptr, [collection, tree] {
                     return InProcess([&] { FloorLoop(collection, tree, CopyFileRange); });
                   }});
  cases.push_back({"copy_file_range loop via temporary", nullptr, [collection, tree] {
                     return InProcess([&] {
                       FloorLoop(collection, tree, [](const fs::path& from, const fs::path& to) {
                         ThroughTemporary(CopyFileRange, from, to);
                       });
                     });
                   }});
  if (reflink_image) {
    cases.push_back({"reflink loop via temporary", nullptr, [collection, tree] {
                       return InProcess([&] {
                         FloorLoop(collection, tree, [](const fs::path& from, const fs::path& to) {
                           ThroughTemporary(Reflink, from, to);
                         });
                       });
                     }});
  }
  cases.push_back({"rename loop", relink,
                   [linked, tree] { return InProcess([&] { FloorLoop(linked, tree, Rename); }); }});
  if (!reflink_image) {
    cases.push_back({"cp -r", nullptr, [coll, tree] {
                       return Command({"cp", "-r", coll.string(), tree.string()});
                     }});
    cases.push_back({"rsync -a", nullptr, [coll, tree] {
                       return Command({"rsync", "-a", coll.string() + "/", tree.string()});
                     }});
  }
  cases.push_back({"sortlx (copy)", nullptr, sortlx({}, "coll.rep")});
  if (!reflink_image) {
    cases.push_back({"sortlx --exact-io (copy)", nullptr, sortlx({"--exact-io"}, "coll.rep")});
  }
  cases.push_back({"sortlx --move", relink, sortlx({"--move"}, "links.rep")});
  if (!reflink_image) {
    cases.push_back(
        {"sortlx --exact-io --move", relink, sortlx({"--exact-io", "--move"}, "links.rep")});
  }
  return cases;
}

// A fresh XFS image mounted on `mount_point`; false, and why, when it can't be.
bool MountXfs(const fs::path& image, const fs::path& mount_point, std::uintmax_t bytes) {
  fs::create_directories(mount_point);
  std::FILE* file = std::fopen(image.c_str(), "w");
  std::fclose(file);
  fs::resize_file(image, bytes);
  const std::string make = "mkfs.xfs -q -m reflink=1 " + image.string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    std::printf("\nmkfs.xfs failed (is xfsprogs installed?): no reflink run.\n");
    return false;
  }
  const std::string mount = "mount -o loop " + image.string() + " " + mount_point.string();
  if (std::system(mount.c_str()) != 0) {
    std::printf("\nmounting the XFS image was refused here: no reflink run.\n");
    return false;
  }
  return true;
}

int Main(int argc, char** argv) {
  std::size_t files = 20000;
  std::size_t lines = 10000000;
  int rounds = 5;
  TSetUp setup;
  setup.work = fs::temp_directory_path() / "sortilex-kernel-bench";
  setup.sortlx = (fs::path(argv[0]).parent_path() / "../cli/sortlx").lexically_normal().string();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--files") {
      files = std::stoul(argv[i + 1]);
    } else if (option == "--lines") {
      lines = std::stoul(argv[i + 1]);
    } else if (option == "--rounds") {
      rounds = std::stoi(argv[i + 1]);
    } else if (option == "--work") {
      setup.work = fs::absolute(argv[i + 1]);
    } else {
      std::cerr << "usage: sortilex_kernel_bench [--files N] [--lines N] [--rounds N] [--work "
                   "DIR]\n";
      return 64;
    }
  }
  fs::remove_all(setup.work);
  fs::create_directories(setup.work);
  setup.viruses = VirusNames(500, setup.random);

  std::cerr << "writing a collection of " << files << " files ...\n";
  const TCollection collection =
      GenerateCollection(setup.work / "coll", files, setup.viruses, setup.random);
  std::vector<TCase> cases = Cases(setup, setup.work, collection, false);
  RunRounds(cases, rounds, setup.work / "tree");
  std::printf("%zu files, %.2f GB, %d rounds, same file system:\n\n", files,
              static_cast<double>(collection.total_bytes) / 1e9, rounds);
  PrintTable(cases, "copy_file_range loop");
  fs::remove_all(setup.work / "coll");
  fs::remove_all(setup.work / "links");

  const fs::path image = setup.work / "xfs.img";
  const fs::path xfs = setup.work / "xfs";
  if (MountXfs(image, xfs, collection.total_bytes * 2 + (std::uintmax_t{1} << 30))) {
    std::cerr << "writing the collection on XFS ...\n";
    const TCollection on_xfs = GenerateCollection(xfs / "coll", files, setup.viruses, setup.random);
    std::vector<TCase> reflink_cases = Cases(setup, xfs, on_xfs, true);
    RunRounds(reflink_cases, rounds, xfs / "tree");
    std::printf("\nOn a loop-mounted XFS image (reflink=1), %zu files, %d rounds:\n\n", files,
                rounds);
    PrintTable(reflink_cases, "reflink loop via temporary");
    std::system(("umount " + xfs.string()).c_str());
  }
  fs::remove(image);

  std::cerr << "writing a report of " << lines << " lines ...\n";
  const fs::path large = setup.work / "large.rep";
  const std::uint64_t report_bytes =
      WriteLargeReport(large, TScannerKind::skAvp32, lines, setup.viruses, setup.random);
  const TTiming whole =
      Command({setup.sortlx, "--quiet", large.string(), (setup.work / "large-tree").string()});
  std::printf(
      "\nA report of %zu lines (%.0f MB, one line in three a record naming a missing file, "
      "%zu names), sortlx end to end: %.2f s, peak memory %.0f MB (%.2fx the report).\n",
      lines, static_cast<double>(report_bytes) / 1e6, setup.viruses.size(), whole.seconds,
      whole.peak_bytes / 1e6, whole.peak_bytes / static_cast<double>(report_bytes));
  fs::remove_all(setup.work);
  return 0;
}

}  // namespace
}  // namespace sortilex::bench

int main(int argc, char** argv) { return sortilex::bench::Main(argc, argv); }
