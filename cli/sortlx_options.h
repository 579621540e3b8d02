#pragma once

#include <string_view>
#include <vector>

namespace sortilex {

// What an option's value is, as a shell completes it.
enum class TOptionValue {
  // A flag: no value.
  None,
  File,
  Folder,
  // One of the option's words.
  Word,
  // One of the formats --format takes.
  Format,
  // Only the user knows it (a password, an engine the report names).
  Free,
};

// One of sortlx's options. The parser, `sortlx --help`, the manual page's
// list of options and the bash, zsh and fish completions are all made from
// these, so no list of them is written twice.
struct TSortlxOption {
  // "--dry-run".
  std::string_view name = {};
  // 'n' for -n; 0 for none.
  char letter = 0;
  TOptionValue value = TOptionValue::None;
  // The value as --help and the manual page show it: "DIR".
  std::string_view value_name = {};
  // What a completion says it offers for the value: "folder".
  std::string_view value_label = {};
  // The values of a TOptionValue::Word option, separated by spaces.
  std::string_view words = {};
  // Given more than once, every value counts; otherwise the last one does.
  bool repeatable = false;
  // --help and --version: the run does nothing else.
  bool informs = false;
  // What the option is told it misses when it comes last without a value:
  // "--log needs a file name".
  std::string_view needs = "a value";
  // Its lines in --help, after its name.
  std::vector<std::string_view> help = {};
  // One line, for the completions.
  std::string_view summary = {};
  // Its paragraph in the manual page, in roff.
  std::string_view manual = {};
};

struct TSortlxOptionGroup {
  // "Placing the files".
  std::string_view title = {};
  std::vector<TSortlxOption> options = {};
};

// sortlx's options in the groups and order of its help.
const std::vector<TSortlxOptionGroup>& SortlxOptionGroups();

// The option of that long name, "--log"; null for none.
const TSortlxOption* SortlxOptionNamed(std::string_view name);

}  // namespace sortilex
