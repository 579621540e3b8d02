// Writes sortlx's options, from the table of options (and the formats
// --format takes, from the table of formats), into the fragments that the
// packaging puts into its files at build time:
//   DIR/sortlx-options.roff     the manual page's OPTIONS, group by group
//   DIR/sortlx-bash-values.sh   the bash completion's cases of values
//   DIR/sortlx-bash-names.txt   the long options' names, on one line
//   DIR/sortlx-zsh-options.zsh  the zsh completion's _arguments lines
//   DIR/sortlx-fish-options.fish  the fish completion's complete commands
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/sortlx_options.h"
#include "engine/reports/report_formats.h"

namespace sortilex {
namespace {

// The values a completion offers for a Word or Format option.
std::string Words(const TSortlxOption& option) {
  if (option.value != TOptionValue::Format) return std::string(option.words);
  std::string words;
  for (const TReportFormat& format : ReportFormats()) {
    if (!words.empty()) words += ' ';
    words += format.typed_name;
  }
  return words;
}

// `text` with every `from` written as `to`.
std::string Replaced(std::string_view text, char from, std::string_view to) {
  std::string replaced;
  for (const char c : text) {
    if (c == from) {
      replaced += to;
    } else {
      replaced += c;
    }
  }
  return replaced;
}

// A name as roff writes it: its hyphens are minus signs.
std::string Roff(std::string_view name) { return Replaced(name, '-', "\\-"); }

// ".BR \-n ", " \-\-dry\-run", ".BI \-\-base " DIR"" or ".B \-\-move".
std::string ManualHeading(const TSortlxOption& option) {
  if (option.letter != 0) {
    return ".BR \\-" + std::string(1, option.letter) + " \", \" " + Roff(option.name);
  }
  if (!option.value_name.empty()) {
    return ".BI " + Roff(option.name) + " \" " + std::string(option.value_name) + "\"";
  }
  return ".B " + Roff(option.name);
}

void WriteManual(std::ostream& out) {
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    out << ".SS \"" << group.title << "\"\n";
    for (const TSortlxOption& option : group.options) {
      out << ".TP\n" << ManualHeading(option) << "\n" << option.manual << "\n";
      if (option.value != TOptionValue::Format) continue;
      out << ".RS\n";
      for (const TReportFormat& format : ReportFormats()) {
        out << ".TP\n.B " << format.typed_name << "\n";
        for (const std::string_view line : format.help) out << line << "\n";
      }
      out << ".RE\n";
    }
  }
}

void WriteBashValues(std::ostream& out) {
  std::string free;
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    for (const TSortlxOption& option : group.options) {
      const std::string arm = "    " + std::string(option.name) + ")\n      ";
      switch (option.value) {
        case TOptionValue::None:
          break;
        case TOptionValue::File:
          out << arm << "mapfile -t COMPREPLY < <(compgen -f -- \"$current\")\n      ;;\n";
          break;
        case TOptionValue::Folder:
          out << arm << "mapfile -t COMPREPLY < <(compgen -d -- \"$current\")\n      ;;\n";
          break;
        case TOptionValue::Word:
        case TOptionValue::Format:
          out << arm << "mapfile -t COMPREPLY < <(compgen -W '" << Words(option)
              << "' -- \"$current\")\n      ;;\n";
          break;
        case TOptionValue::Free:
          free += (free.empty() ? "" : " | ") + std::string(option.name);
          break;
      }
    }
  }
  // Values only the user knows: nothing to offer.
  if (!free.empty()) out << "    " << free << ")\n      COMPREPLY=()\n      ;;\n";
}

void WriteBashNames(std::ostream& out) {
  std::string names;
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    for (const TSortlxOption& option : group.options) {
      if (!names.empty()) names += ' ';
      names += option.name;
    }
  }
  out << names << "\n";
}

// `text` for inside a shell's single quotes, where zsh ends them for a
// quote and fish takes \'.
std::string ZshQuoted(std::string_view text) { return Replaced(text, '\'', "'\\''"); }
std::string FishQuoted(std::string_view text) {
  return Replaced(Replaced(text, '\\', "\\\\"), '\'', "\\'");
}

void WriteZsh(std::ostream& out) {
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    for (const TSortlxOption& option : group.options) {
      out << "  ";
      if (option.informs) {
        // Nothing else goes with --help or --version.
        out << "'(- *)'{-" << option.letter << "," << option.name << "}'";
      } else if (option.letter != 0) {
        out << "'(-" << option.letter << " " << option.name << ")'{-" << option.letter << ","
            << option.name << "}'";
      } else {
        out << "'" << (option.repeatable ? "*" : "") << option.name;
      }
      if (option.value != TOptionValue::None) out << "=";
      out << "[" << ZshQuoted(option.summary) << "]";
      if (option.value != TOptionValue::None) {
        out << ":" << ZshQuoted(Replaced(option.value_label, ':', "\\:")) << ":";
        switch (option.value) {
          case TOptionValue::File:
            out << "_files";
            break;
          case TOptionValue::Folder:
            out << "_files -/";
            break;
          case TOptionValue::Word:
          case TOptionValue::Format:
            out << "(" << Words(option) << ")";
            break;
          case TOptionValue::None:
          case TOptionValue::Free:
            out << " ";
            break;
        }
      }
      out << "' \\\n";
    }
  }
}

void WriteFish(std::ostream& out) {
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    out << "# " << group.title << ".\n";
    for (const TSortlxOption& option : group.options) {
      out << "complete -c sortlx";
      if (option.letter != 0) out << " -s " << option.letter;
      out << " -l " << option.name.substr(2);
      switch (option.value) {
        case TOptionValue::None:
          break;
        case TOptionValue::File:
          out << " -r -F";
          break;
        case TOptionValue::Folder:
          out << " -x -a '(__fish_complete_directories)'";
          break;
        case TOptionValue::Word:
        case TOptionValue::Format:
          out << " -x -a '" << FishQuoted(Words(option)) << "'";
          break;
        case TOptionValue::Free:
          out << " -x";
          break;
      }
      out << " -d '" << FishQuoted(option.summary) << "'\n";
    }
  }
}

}  // namespace
}  // namespace sortilex

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sortlx_option_lists DIR\n";
    return 64;
  }
  const std::string directory = argv[1];
  bool written = true;
  const auto write = [&](const char* name, void (*fill)(std::ostream&)) {
    std::ofstream out(directory + "/" + name);
    fill(out);
    out.close();
    written = written && out;
  };
  write("sortlx-options.roff", sortilex::WriteManual);
  write("sortlx-bash-values.sh", sortilex::WriteBashValues);
  write("sortlx-bash-names.txt", sortilex::WriteBashNames);
  write("sortlx-zsh-options.zsh", sortilex::WriteZsh);
  write("sortlx-fish-options.fish", sortilex::WriteFish);
  return written ? 0 : 1;
}
