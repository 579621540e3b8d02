#include "windows/click_handler.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

namespace sortilex {

namespace {

class TClickFilter : public QObject {
 public:
  TClickFilter(QWidget& control, std::function<void()> handler)
      : QObject(&control), control_(control), handler_(std::move(handler)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &control_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return true;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool clicked = pressed_ && mouse->button() == Qt::LeftButton &&
                             control_.rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (clicked) handler_();
        return true;
      }
      case QEvent::MouseButtonDblClick:
        return true;
      default:
        return false;
    }
  }

 private:
  QWidget& control_;
  std::function<void()> handler_;
  bool pressed_ = false;
};

}  // namespace

void OnClick(QWidget& control, std::function<void()> handler) {
  control.installEventFilter(new TClickFilter(control, std::move(handler)));
}

}  // namespace sortilex
