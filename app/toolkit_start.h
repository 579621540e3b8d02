#pragma once

#include <QApplication>
#include <memory>

namespace sortilex {

// Makes the application object, which finds the display the windows are
// shown on, as the toolkit's platform choice says (its -platform argument,
// QT_QPA_PLATFORM, else the desktop's own). Where it finds none it would
// abort with a core dump; instead the program says in one line that it needs
// a graphical display and that sortlx does the same work in a shell, and ends
// with exit code 1. What the toolkit reports while it starts is held back
// until the start has succeeded, so that a failed one prints that line alone.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

}  // namespace sortilex
