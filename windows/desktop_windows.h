#pragma once

#include "windows/aaa.h"
#include "windows/ddd.h"
#include "windows/desktop_services.h"
#include "windows/eee.h"

namespace sortilex {

// The windows that live as long as the program, made in the order the
// program starts them: the main window first (it records the start
// directory), then the settings window and the protocol window, both hidden.
struct TDesktopWindows {
  explicit TDesktopWindows(TDesktopServices services);

  TForm1 Form1;
  TForm3 Form3;
  TForm4 Form4;
};

}  // namespace sortilex
