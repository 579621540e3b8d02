#include "engine/reports/report_encoding.h"

#include <algorithm>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

#include "filesys/ascii_case.h"
#include "filesys/utf8_text.h"

namespace sortilex {

namespace {

constexpr unsigned kUtf8CodePage = 65001;

constexpr TCodePage kCodePages[] = {
    {"cp437", "CP437", 437},         {"cp850", "CP850", 850},           {"cp852", "CP852", 852},
    {"cp1250", "CP1250", 1250},      {"cp1251", "CP1251", 1251},        {"cp1252", "CP1252", 1252},
    {"latin1", "ISO-8859-1", 28591}, {"utf-8", "UTF-8", kUtf8CodePage},
};

TUndefinedByte UndefinedAt(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  return {static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
          static_cast<unsigned char>(text[offset])};
}

// Where the first character that is no well-formed UTF-8 begins, if any.
std::optional<std::size_t> FirstNotUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = Utf8CharacterLength(text.substr(at));
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

#ifdef _WIN32
// The bytes in UTF-8; empty when the code page does not define them all.
std::optional<std::string> Converted(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return std::string();
  const int in_length = static_cast<int>(bytes.size());
  const int wide_length =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), in_length, nullptr, 0);
  if (wide_length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), in_length, wide.data(),
                      wide_length);
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, text.data(), length, nullptr, nullptr);
  return text;
}

// Where in a line that failed as a whole the first undefined byte is: each
// character is the shortest run of bytes that converts on its own.
std::size_t FirstUndefined(std::string_view line, unsigned code_page) {
  constexpr std::size_t kLongestCharacter = 4;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t length = 1;
    while (length <= kLongestCharacter && at + length <= line.size() &&
           !Converted(line.substr(at, length), code_page)) {
      ++length;
    }
    if (length > kLongestCharacter || at + length > line.size()) return at;
    at += length;
  }
  return at;
}

// Line by line, so that a failure is found in its line.
std::variant<std::string, TUndefinedByte> Convert(std::string_view text,
                                                  const TCodePage& code_page) {
  std::string converted;
  converted.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    const std::string_view line = text.substr(start, end - start);
    const std::optional<std::string> part = Converted(line, code_page.windows_number);
    if (!part) return UndefinedAt(text, start + FirstUndefined(line, code_page.windows_number));
    converted += *part;
    start = end;
  }
  return converted;
}
#else
class TConversion {
 public:
  explicit TConversion(const TCodePage& code_page)
      : descriptor_(iconv_open("UTF-8", std::string(code_page.iconv_name).c_str())) {
    // iconv_open's failure is (iconv_t)-1, as the C library defines it.
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      throw std::runtime_error("the C library converts no " + std::string(code_page.name));
    }
  }
  ~TConversion() { iconv_close(descriptor_); }
  TConversion(const TConversion&) = delete;
  TConversion& operator=(const TConversion&) = delete;
  iconv_t Get() const { return descriptor_; }

 private:
  iconv_t descriptor_;
};

std::variant<std::string, TUndefinedByte> Convert(std::string_view text,
                                                  const TCodePage& code_page) {
  const TConversion conversion(code_page);
  // No character of these code pages takes more than three bytes in UTF-8.
  std::string converted(text.size() * 3, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  if (iconv(conversion.Get(), &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
    // EILSEQ, or EINVAL for a sequence the text ends in the middle of.
    if (errno != EILSEQ && errno != EINVAL) {
      throw std::runtime_error("the report could not be converted from " +
                               std::string(code_page.name));
    }
    return UndefinedAt(text, static_cast<std::size_t>(in - text.data()));
  }
  converted.resize(converted.size() - out_left);
  return converted;
}
#endif

}  // namespace

std::span<const TCodePage> KnownCodePages() { return kCodePages; }

std::optional<TCodePage> FindCodePage(std::string_view name) {
  const auto* found =
      std::find_if(std::begin(kCodePages), std::end(kCodePages),
                   [&](const TCodePage& page) { return SameIgnoringCase(page.name, name); });
  if (found == std::end(kCodePages)) return std::nullopt;
  return *found;
}

std::variant<std::string, TUndefinedByte> ConvertToUtf8(std::string_view text,
                                                        const TCodePage& code_page) {
  // UTF-8 is only checked, and by our own rules: the C library's converter
  // lets code points past U+10FFFF and five-byte forms through.
  if (code_page.windows_number == kUtf8CodePage) {
    if (const auto at = FirstNotUtf8(text)) return UndefinedAt(text, *at);
    return std::string(text);
  }
  return Convert(text, code_page);
}

}  // namespace sortilex
