#include "windows/window_font.h"

#include <QFontDatabase>

namespace sortilex {

QFont WindowFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(8);
  return font;
}

}  // namespace sortilex
