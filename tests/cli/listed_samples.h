// Samples named by their hashes for the built sortlx, and what to look for
// in its protocol.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/sortlx_fixture.h"

namespace sortilex::testing {

// Four samples: the hashes of their contents, "alpha" to "delta".
struct TSample {
  std::string contents, sha256, sha1, md5;
};
inline const TSample kAlpha{
    "alpha", "8ed3f6ad685b959ead7022518e1af76cd816f8e8ec7ccdda1ed4018e8f2223f8",
    "be76331b95dfc399cd776d2fc68021e0db03cc4f", "2c1743a391305fbf367df8e4f069f9f9"};
inline const TSample kBeta{
    "beta", "f44e64e75f3948e9f73f8dfa94721c4ce8cbb4f265c4790c702b2d41cfbf2753",
    "a295e0bdde1938d1fbfd343e5a3e569e868e1465", "987bcab01b929eb2c07877b224215c92"};
inline const TSample kGamma{
    "gamma", "be9d587defa1f0c09ef49eb17e206983a5f8f8289e4281860bd0ee5a19592c67",
    "ff70f4c33de2200b76651bbe1e54aa55fcd77447", "05b048d7242cb7b8b57cfa3b1d65ecea"};
inline const TSample kDelta{
    "delta", "4f4a9410ffcdf895c4adb880659e9b5c0dd1f23a30790684340b3eaacb045398",
    "736fcab46d3c183000b547caa2f1f0abcdcd1c87", "63bcabf86a9a991864777c631c5b7617"};

inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The protocol's lines from "Analyzis of logfile in progress." on.
inline std::vector<std::string> LinesFromAnalysis(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = out.find("Analyzis of logfile in progress.\n");
  while (start != std::string::npos && start < out.size()) {
    const std::size_t end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
    start = end == std::string::npos ? end : end + 1;
  }
  return lines;
}

inline bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SortlxListedTest : public SortlxTest {
 protected:
  // The sample's file below samples/ under `name`.
  void Keep(const TSample& sample, const std::string& name) {
    WriteHostFile(temp_ / "samples" / name, sample.contents);
  }
  std::string Sorted(const std::string& relative) const {
    return ReadHostFile(temp_ / "out" / relative);
  }
  // A sample report of tests/data/reports/ as `relative` in the temporary
  // directory.
  void Fixture(const std::string& report, const std::string& relative) {
    WriteHostFile(temp_ / relative, ReadHostFile(std::filesystem::path(REPORTS_DIR) / report));
  }
};

// The records of sortlx --json, one object a line.
inline std::vector<nlohmann::json> JsonRecords(const std::string& out) {
  std::vector<nlohmann::json> records;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  return records;
}

}  // namespace sortilex::testing
