// Makes what a collector downloads from the largest public corpus: one
// encrypted zip holding a batch of samples named VirusShare_{md5}, and the
// family of each sample as a family labeller writes it ({md5} {family}).
//
//   sortilex_batch_zip [--aes256] [--password WORD] [--seed N] [--sizes LEAST-MOST]
//                      SAMPLES DIR
//
// writes DIR/batch.zip and DIR/families.txt. The samples are generated as
// the benchmark's collection is (sizes around a median of 32 KiB, or evenly
// between LEAST and MOST bytes), written loose below DIR only while they are
// zipped.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <stdexcept>
#include <string>

#include "archive/zip_writing.h"
#include "bench/collection_generator.h"
#include "filesys/content_digest.h"
#include "filesys/observe_contents.h"
#include "filesys/posix_file_system.h"

namespace fs = std::filesystem;

namespace sortilex::bench {
namespace {

constexpr TOpenMode kReadMode{TAccess::Read, TDisposition::OpenExisting, TShare::Read};
constexpr TOpenMode kZipMode{TAccess::Write, TDisposition::CreateNew, TShare::None};

void Require(TResultCode code, const std::string& what) {
  if (code != result::kSuccess) {
    throw std::runtime_error(what + " failed with " + std::to_string(code));
  }
}

std::string Md5Of(TFileSystem& file_system, TFileHandle file) {
  TContentDigest digest(TDigestKind::Md5);
  TCopyControl control;
  control.chunk_size = TCopyControl::kLargeChunk;
  control.observer = [&](std::span<const char> chunk) {
    digest.Update(chunk.data(), chunk.size());
  };
  Require(ObserveContents(file_system, file, control).code, "Reading a sample");
  return digest.HexDigest();
}

int Main(int argc, char** argv) {
  TZipSealing sealing;
  std::uint64_t seed = 28;
  std::optional<TSizeRange> sizes;
  int arg = 1;
  for (; arg < argc && std::string(argv[arg]).starts_with("--"); ++arg) {
    const std::string option = argv[arg];
    if (option == "--aes256") {
      sealing.cipher = TZipCipher::Aes256;
    } else if (option == "--password" && arg + 1 < argc) {
      sealing.password = argv[++arg];
    } else if (option == "--seed" && arg + 1 < argc) {
      seed = std::stoull(argv[++arg]);
    } else if (option == "--sizes" && arg + 1 < argc) {
      const std::string range = argv[++arg];
      sizes = TSizeRange{std::stoull(range.substr(0, range.find('-'))),
                         std::stoull(range.substr(range.find('-') + 1))};
    } else {
      break;
    }
  }
  if (argc - arg != 2) {
    std::fprintf(stderr,
                 "usage: %s [--aes256] [--password WORD] [--seed N] [--sizes LEAST-MOST] SAMPLES "
                 "DIR\n",
                 argv[0]);
    return 64;
  }
  const std::size_t count = std::stoul(argv[arg]);
  const fs::path directory = fs::absolute(argv[arg + 1]);
  fs::create_directories(directory);

  std::mt19937_64 random(seed);
  const fs::path loose = directory / "loose";
  const TCollection collection =
      GenerateCollection(loose, count, VirusNames(500, random), random, sizes);

  TPosixFileSystem file_system;
  const TOpenResult zip = file_system.Open((directory / "batch.zip").string(), kZipMode);
  Require(zip.code, "Creating batch.zip");
  std::ofstream families(directory / "families.txt", std::ios::trunc);
  TZipWriter writer(file_system, zip.handle, sealing);
  TCopyControl control;
  control.chunk_size = TCopyControl::kLargeChunk;
  std::set<std::string> zipped;
  for (const TSample& sample : collection.samples) {
    const TOpenResult source = file_system.Open(sample.host_path.string(), kReadMode);
    Require(source.code, "Opening a sample");
    const std::string md5 = Md5Of(file_system, source.handle);
    // A batch names each sample once (the generated empty ones are alike).
    if (!zipped.insert(md5).second) {
      file_system.Close(source.handle);
      continue;
    }
    const TZipWriteOutcome added = writer.Add("VirusShare_" + md5, source.handle, control, true);
    if (!added.Succeeded()) throw std::runtime_error("Zipping a sample: " + added.failure);
    file_system.Close(source.handle);
    families << md5 << ' ' << sample.virus << '\n';
  }
  if (!writer.Finish().Succeeded()) throw std::runtime_error("Finishing batch.zip failed");
  Require(file_system.Close(zip.handle), "Closing batch.zip");
  fs::remove_all(loose);
  std::printf("%zu samples in %s\n", zipped.size(), (directory / "batch.zip").c_str());
  return 0;
}

}  // namespace
}  // namespace sortilex::bench

int main(int argc, char** argv) {
  try {
    return sortilex::bench::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
