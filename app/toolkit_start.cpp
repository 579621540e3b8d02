#include "app/toolkit_start.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sortilex {

namespace {

constexpr const char* kNoDisplay =
    "sortilex: no graphical display could be opened; this program needs one, and sortlx does "
    "the same work in a shell.\n";

// One message of the toolkit's, with the parts of its context that stay
// valid (Qt's file, function and category names are static text).
struct THeldMessage {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

QtMessageHandler previous_handler = nullptr;
std::vector<THeldMessage> held_messages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The one fatal message of a start is the toolkit giving up on every
  // platform it tried: no display.
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    // The half-made application object must not be torn down.
    std::_Exit(1);
  }
  held_messages.push_back(
      {type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  previous_handler = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous_handler);
  for (const THeldMessage& held : held_messages) {
    const QMessageLogContext context(held.file, held.line, held.function, held.category);
    qt_message_output(held.type, context, held.text);
  }
  held_messages.clear();
  return application;
}

}  // namespace sortilex
