#include "windows/desktop_windows.h"

namespace sortilex {

TDesktopWindows::TDesktopWindows(TDesktopServices services)
    : Form1(services), Form3(), Form4(services.protocol, *Form1.PopupMenu1) {
  Form1.AttachWindows(Form3, Form4);
}

}  // namespace sortilex
