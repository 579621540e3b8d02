#include "app/toolkit_start.h"
#include "filesys/system_file_system.h"
#include "platform/date_time_text.h"
#include "platform/random_generator.h"
#include "protocol/protocol.h"
#include "windows/desktop_windows.h"

// The desktop program. It reads no command line, environment or settings
// file of its own; Qt takes its own platform arguments.
int main(int argc, char* argv[]) {
  const std::unique_ptr<QApplication> application = sortilex::StartApplication(argc, argv);

  sortilex::TSystemFileSystem file_system;
  sortilex::TProtocol protocol(file_system);
  sortilex::TSystemClock clock;
  sortilex::TTimeSeededRandom random;
  sortilex::TDesktopWindows windows({file_system, protocol, clock, random});

  // No start command asks for a minimized or maximized window here, so the
  // main window shows normally. Closing it ends the program.
  windows.Form1.show();
  return application->exec();
}
