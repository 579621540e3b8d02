// Runs the built sortlx binary on real files in a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace sortilex::testing {

struct TOutcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class SortlxTest : public ::testing::Test {
 protected:
  // Runs sortlx in the temporary directory, standard input from `input_`,
  // standard output and error to files, its address space limited to
  // `address_space_mib` when given.
  TOutcome Sortlx(const std::vector<std::string>& args, int address_space_mib = 0) {
    std::string command = "cd " + Quoted(temp_.path().string()) + " && ";
    if (address_space_mib > 0) {
      command += "ulimit -v " + std::to_string(address_space_mib * 1024) + " && ";
    }
    command += environment_ + SORTLX_PATH;
    for (const auto& arg : args) command += " " + Quoted(arg);
    command += " >" + Quoted((io_ / "out").string()) + " 2>" + Quoted((io_ / "err").string()) +
               " <" + Quoted(input_.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadHostFile(io_ / "out"),
            ReadHostFile(io_ / "err")};
  }
  std::string Host(const std::string& relative) const { return (temp_ / relative).string(); }
  // The Windows form of a host file below the temporary directory.
  std::string OnDriveZ(const std::string& relative) const {
    std::string path = "Z:" + Host(relative);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  TTempDirectory temp_;
  TTempDirectory io_dir_;
  std::filesystem::path io_ = io_dir_.path();
  // What sortlx reads on standard input.
  std::filesystem::path input_ = "/dev/null";
  // Settings of its environment, as the shell takes them before a command:
  // "PATH=/x ".
  std::string environment_;
};

}  // namespace sortilex::testing
