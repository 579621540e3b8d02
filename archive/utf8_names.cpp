#include "archive/utf8_names.h"

namespace sortilex {

TUtf8Names::TUtf8Names() {
  utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  // Without it (a system that lacks C.UTF-8) names convert as the locale says.
  if (utf8_ != nullptr) previous_ = uselocale(utf8_);
}

TUtf8Names::~TUtf8Names() {
  if (utf8_ == nullptr) return;
  uselocale(previous_);
  freelocale(utf8_);
}

}  // namespace sortilex
