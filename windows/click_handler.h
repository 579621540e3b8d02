#pragma once

#include <functional>

class QWidget;

namespace sortilex {

// Makes a left click on the control, a press and a release over it, run the
// handler. The control keeps its mouse buttons to itself from then on: none
// of their presses reach the window beneath it. The second press of a double
// click is no click.
void OnClick(QWidget& control, std::function<void()> handler);

}  // namespace sortilex
