#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sortilex {

// A code page that a report written on Windows or DOS may hold its paths in.
struct TCodePage {
  std::string_view name;        // as --report-encoding takes it: "cp1250"
  std::string_view iconv_name;  // "CP1250"
  unsigned windows_number;      // 1250
};

// Every code page --report-encoding takes, in the order --help lists them.
std::span<const TCodePage> KnownCodePages();

// The code page of that name, without regard to letter case.
std::optional<TCodePage> FindCodePage(std::string_view name);

// The first byte of a text that its code page does not define (for UTF-8:
// the first byte of a sequence that is not UTF-8), on its 1-based line.
struct TUndefinedByte {
  std::size_t line;
  unsigned char byte;
};

// The text in UTF-8, or where it holds a byte the code page does not define.
std::variant<std::string, TUndefinedByte> ConvertToUtf8(std::string_view text,
                                                        const TCodePage& code_page);

}  // namespace sortilex
