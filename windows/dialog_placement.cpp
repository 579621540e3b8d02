#include "windows/dialog_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace sortilex {

namespace {

class TPlacer : public QObject {
 public:
  TPlacer(QWidget& dialog, const QWidget& owner, TScreenPlace place)
      : QObject(&dialog), dialog_(dialog), owner_(owner), place_(place) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      PlaceOnScreen(dialog_, owner_, place_);
    }
    return false;
  }

 private:
  QWidget& dialog_;
  const QWidget& owner_;
  TScreenPlace place_;
};

}  // namespace

void PlaceOnScreen(QWidget& dialog, const QWidget& owner, TScreenPlace place) {
  const QScreen* screen = owner.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The frame as the window system last told it; none before a first show.
  const QRect inside = dialog.geometry();
  const QRect outside = dialog.frameGeometry();
  const QMargins frame(inside.left() - outside.left(), inside.top() - outside.top(),
                       outside.right() - inside.right(), outside.bottom() - inside.bottom());
  const QSize size = dialog.size().expandedTo(dialog.sizeHint()).grownBy(frame);
  const int top_divisor = place == TScreenPlace::OneThirdDown ? 3 : 2;
  dialog.move(area.left() + (area.width() - size.width()) / 2,
              area.top() + (area.height() - size.height()) / top_divisor);
}

void PlaceOnScreenWhenShown(QWidget& dialog, const QWidget& owner, TScreenPlace place) {
  dialog.installEventFilter(new TPlacer(dialog, owner, place));
}

}  // namespace sortilex
