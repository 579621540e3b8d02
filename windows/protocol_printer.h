#pragma once

#include <QPrinter>
#include <memory>

#include "protocol/protocol.h"

class QWidget;

namespace sortilex {

// The "Print" command: the print dialog, then the protocol's whole text and
// one more line end on the chosen printer. The printer and the settings
// chosen in the dialog are kept for the next print until the object goes.
// Failures are thrown as EFailure.
class TProtocolPrinter {
 public:
  void Print(QWidget& owner, const TProtocol& protocol);

 private:
  // The printer as last chosen; the system's default printer the first time.
  QPrinter& Printer();
  void PrintText(const QString& text);

  std::unique_ptr<QPrinter> printer_;
  // Pending events are handled while a job is handed over, and so a second
  // "Print" can arrive meanwhile.
  bool printing_ = false;
};

}  // namespace sortilex
