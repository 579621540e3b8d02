#include "windows/dialog_placement.h"

#include <QScreen>
#include <QWidget>

namespace sortilex {

void PlaceLikeSystemDialog(QWidget& dialog, const QWidget& owner) {
  const QScreen* screen = owner.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = dialog.size().expandedTo(dialog.sizeHint());
  dialog.move(area.left() + (area.width() - size.width()) / 2,
              area.top() + (area.height() - size.height()) / 3);
}

}  // namespace sortilex
