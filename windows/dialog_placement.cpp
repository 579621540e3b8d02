#include "windows/dialog_placement.h"

#include <QScreen>
#include <QWidget>

namespace sortilex {

namespace {

// Centres the dialog horizontally on the owner's screen, with one
// `top_divisor`th of the room left over above it.
void PlaceOnScreen(QWidget& dialog, const QWidget& owner, int top_divisor) {
  const QScreen* screen = owner.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = dialog.size().expandedTo(dialog.sizeHint());
  dialog.move(area.left() + (area.width() - size.width()) / 2,
              area.top() + (area.height() - size.height()) / top_divisor);
}

}  // namespace

void PlaceLikeSystemDialog(QWidget& dialog, const QWidget& owner) {
  PlaceOnScreen(dialog, owner, 3);
}

void CentreOnScreen(QWidget& dialog, const QWidget& owner) { PlaceOnScreen(dialog, owner, 2); }

}  // namespace sortilex
