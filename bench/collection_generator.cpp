#include "bench/collection_generator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sortilex::bench {

namespace {

constexpr std::size_t kFilesPerDirectory = 100;

std::uint64_t DrawSize(std::mt19937_64& random) {
  std::uniform_real_distribution<double> share(0.0, 1.0);
  const double draw = share(random);
  if (draw < 0.03) return 0;
  if (draw < 0.035) {
    return std::uniform_int_distribution<std::uint64_t>(2 << 20, 8 << 20)(random);
  }
  std::lognormal_distribution<double> typical(std::log(32.0 * 1024), 1.0);
  return static_cast<std::uint64_t>(std::min(typical(random), 1024.0 * 1024));
}

void WriteBytes(const std::filesystem::path& file, std::uint64_t size, std::mt19937_64& random) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::vector<char> block(64 * 1024);
  for (auto& byte : block) byte = static_cast<char>(random());
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(piece));
    left -= piece;
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string RecordLine(TScannerKind kind, const std::string& path, const std::string& virus) {
  if (kind == TScannerKind::skAvp32) return path + "\tinfected: " + virus + "\r\n";
  return path + "  Infection: " + virus + "\r\n";
}

std::string CleanLine(TScannerKind kind, const std::string& path) {
  if (kind == TScannerKind::skAvp32) return path + "\tok\r\n";
  return path + "  is OK.\r\n";
}

std::string Header(TScannerKind kind) {
  if (kind == TScannerKind::skAvp32) {
    return "   AVP32 Scan report - 14.12.2024 09:05:03\r\n"
           "Command line: avp32 /S /Y Z:\\srv\\scans\r\n\r\n";
  }
  return "Virus scanning report  -  14. December 2024 @ 9:05\r\n\r\n"
         "F-PROT ANTI-VIRUS Program version 3.08c\r\n\r\n";
}

}  // namespace

std::string OnDriveZ(const std::filesystem::path& host_path) {
  std::string path = "Z:" + host_path.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::vector<std::string> VirusNames(std::size_t count, std::mt19937_64& random) {
  static const char* const kFamilies[] = {
      "Win32.Parite",      "W97M.Marker",    "Trojan.Win32.Agent",  "Backdoor/Subseven",
      "Worm:Win32/Netsky", "VBS.Loveletter", "Exploit.HTML.Iframe", "not-a-virus:AdWare"};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back(std::string(kFamilies[random() % std::size(kFamilies)]) + "." +
                    std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i));
  }
  return names;
}

TCollection GenerateCollection(const std::filesystem::path& directory, std::size_t files,
                               const std::vector<std::string>& viruses, std::mt19937_64& random,
                               std::optional<TSizeRange> sizes) {
  TCollection collection;
  for (std::size_t i = 0; i < files; ++i) {
    const std::filesystem::path folder = directory / ("d" + std::to_string(i / kFilesPerDirectory));
    if (i % kFilesPerDirectory == 0) std::filesystem::create_directories(folder);
    const std::uint64_t size =
        sizes ? std::uniform_int_distribution<std::uint64_t>(sizes->least, sizes->most)(random)
              : DrawSize(random);
    TSample sample{folder / ("sample" + std::to_string(i) + ".exe"),
                   viruses[random() % viruses.size()], size};
    WriteBytes(sample.host_path, sample.size, random);
    collection.total_bytes += sample.size;
    collection.samples.push_back(std::move(sample));
  }
  return collection;
}

void WriteReport(const std::filesystem::path& report, TScannerKind kind,
                 const TCollection& collection) {
  std::ofstream out(report, std::ios::binary | std::ios::trunc);
  out << Header(kind);
  for (std::size_t i = 0; i < collection.samples.size(); ++i) {
    const std::string path = OnDriveZ(collection.samples[i].host_path);
    out << CleanLine(kind, path + ".txt") << RecordLine(kind, path, collection.samples[i].virus);
  }
  out << "\r\nScanned files: " << collection.samples.size() * 2 << "\r\n";
  if (!out) throw std::runtime_error("cannot write " + report.string());
}

std::uint64_t WriteLargeReport(const std::filesystem::path& report, TScannerKind kind,
                               std::size_t lines, const std::vector<std::string>& viruses,
                               std::mt19937_64& random) {
  std::ofstream out(report, std::ios::binary | std::ios::trunc);
  out << Header(kind);
  for (std::size_t line = 3; line < lines; ++line) {
    const std::string path = "Z:\\srv\\scans\\batch" + std::to_string(line / 1000) +
                             "\\incoming\\file" + std::to_string(line) + ".exe";
    out << (line % 3 == 0 ? RecordLine(kind, path, viruses[random() % viruses.size()])
                          : CleanLine(kind, path));
  }
  out.close();
  return std::filesystem::file_size(report);
}

}  // namespace sortilex::bench
