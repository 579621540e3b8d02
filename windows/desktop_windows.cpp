#include "windows/desktop_windows.h"

#include "windows/ccc.h"
#include "windows/fff.h"

namespace sortilex {

TDesktopWindows::TDesktopWindows(TDesktopServices services)
    : Form1(services), Form3(), Form4(services.protocol, *Form1.PopupMenu1) {
  Form1.AttachWindows(Form3, Form4);
  Form1.MakeChooser = [&file_system = services.file_system](TForm1& owner) {
    return std::unique_ptr<QDialog>(std::make_unique<TForm2>(file_system, *owner.Edit2, &owner));
  };
  Form1.MakeAboutBox = [](TForm1& owner) {
    return std::unique_ptr<QDialog>(std::make_unique<TForm5>(owner, OpenOnDesktop, &owner));
  };
}

}  // namespace sortilex
