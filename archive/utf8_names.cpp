#include "archive/utf8_names.h"

#include "filesys/percent_escape.h"
#include "filesys/utf8_text.h"

namespace sortilex {

namespace {

// Made once for the process: loading a locale's data costs more than reading
// a member's header, and it never changes.
locale_t Utf8Locale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return utf8;
}

}  // namespace

TUtf8Names::TUtf8Names() : utf8_(Utf8Locale()) {
  // Without it (a system that lacks C.UTF-8) names convert as the locale says.
  if (utf8_ != nullptr) previous_ = uselocale(utf8_);
}

TUtf8Names::~TUtf8Names() {
  if (utf8_ != nullptr) uselocale(previous_);
}

std::string Utf8Escaped(std::string_view name) {
  std::string escaped;
  while (!name.empty()) {
    std::size_t length = Utf8CharacterLength(name);
    if (length > 0) {
      escaped.append(name.substr(0, length));
    } else {
      escaped += PercentEscaped(name.front());
      length = 1;
    }
    name.remove_prefix(length);
  }
  return escaped;
}

}  // namespace sortilex
