// Zip archives of samples below --samples for the built sortlx, and what a
// run leaves in its tree.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/archive/archive_fixtures.h"
#include "tests/cli/listed_samples.h"

namespace sortilex::testing {

using TZipMaker = void (*)(const std::filesystem::path& zip, const std::filesystem::path& folder,
                           const std::vector<std::string>& members, const std::string& password);

struct TCipher {
  const char* name;
  TZipMaker zip;
};
inline constexpr TCipher kCiphers[] = {{"traditional", ZipTraditional}, {"aes256", ZipAes256}};

class SortlxArchiveTest : public SortlxListedTest {
 protected:
  // Zips `members` (their contents given) into dl/`zip`, sealed with
  // `password` by `make`.
  void Zip(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& members,
           const std::string& password, TZipMaker make = ZipTraditional) {
    const std::filesystem::path staging = temp_ / ("staging-" + zip);
    std::vector<std::string> names;
    for (const auto& [name, contents] : members) {
      WriteHostFile(staging / name, contents);
      // The first folder of a nested member is zipped with all it holds.
      const std::string top = name.substr(0, name.find('/'));
      if (std::find(names.begin(), names.end(), top) == names.end()) names.push_back(top);
    }
    std::filesystem::create_directories(temp_ / "dl");
    make(temp_ / "dl" / zip, staging, names, password);
    std::filesystem::remove_all(staging);
  }
  void Report(const std::string& lines) { WriteHostFile(temp_ / "families.txt", lines); }
  TOutcome SortFamilies(std::vector<std::string> options) {
    std::vector<std::string> args = {"--format", "family", "--samples", "dl"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"families.txt", "out"});
    return Sortlx(args);
  }
  // Every file below the folder, by its path relative to it.
  std::map<std::string, std::string> Files(const std::string& folder) const {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(temp_ / folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp_ / folder)) {
      if (entry.is_regular_file()) {
        files[std::filesystem::relative(entry.path(), temp_ / folder).string()] =
            ReadHostFile(entry.path());
      }
    }
    return files;
  }
};

}  // namespace sortilex::testing
