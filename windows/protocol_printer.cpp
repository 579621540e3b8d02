#include "windows/protocol_printer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <utility>

#include "filesys/in_out_error.h"
#include "windows/dialog_placement.h"
#include "windows/dialog_seam.h"
#include "windows/page_writer.h"
#include "windows/text_bytes.h"

namespace sortilex {

namespace {

constexpr int kPrintFontPoints = 10;

// A printer reports that its output failed only as a state, with no code
// of its own, so the failure is told as a device error.
void CheckPrinterOutput(const QPrinter& printer) {
  if (printer.printerState() == QPrinter::Error) throw InOutError(result::kIoDevice);
}

// Plain text goes out in a fixed-pitch font, as on a line printer.
QFont PrintFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(kPrintFontPoints);
  return font;
}

// Clears the flag whichever way the job ends.
class TPrintingFlag {
 public:
  explicit TPrintingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~TPrintingFlag() { flag_ = false; }
  TPrintingFlag(const TPrintingFlag&) = delete;
  TPrintingFlag& operator=(const TPrintingFlag&) = delete;

 private:
  bool& flag_;
};

// The print dialog offers no page range, selection, page set or reverse
// order. Qt's own dialog shows them whatever its options say, as it shows,
// so they are taken out by their names once it has.
class TPageChoicesHider : public QObject {
 public:
  explicit TPageChoicesHider(QPrintDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      for (const char* name : {"gbPrintRange", "reverse"}) {
        if (auto* control = dialog_.findChild<QWidget*>(name)) control->hide();
      }
    }
    return false;
  }

 private:
  QPrintDialog& dialog_;
};

}  // namespace

QPrinter& TProtocolPrinter::Printer() {
  if (!printer_) {
    const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
    if (default_printer.isNull()) {
      throw EFailure("There is no default printer currently selected");
    }
    printer_ = std::make_unique<QPrinter>(default_printer);
  }
  return *printer_;
}

void TProtocolPrinter::Print(QWidget& owner, const TProtocol& protocol) {
  QPrinter& printer = Printer();
  // The running job's printer must not change under it.
  if (printing_) throw EFailure("Printing in progress");

  // The whole protocol, in page order, whatever the settings held before.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setPageRanges({});
  printer.setPageOrder(QPrinter::FirstPageFirst);
  QPrintDialog dialog(&printer, &owner);
  dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
  new TPageChoicesHider(dialog);
  PlaceOnScreenWhenShown(dialog, owner, TScreenPlace::OneThirdDown);
  if (!TDialogSeam::ExecPrintDialog(dialog)) return;

  const TPrintingFlag flag(printing_);
  printer.setDocName(QString());
  PrintText(BytesToText(protocol.Text() + "\r\n"));
}

void TProtocolPrinter::PrintText(const QString& text) {
  QPrinter& printer = *printer_;
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer)) {
    throw EFailure("Printer selected is not valid");
  }
  CheckPrinterOutput(printer);

  painter.setFont(PrintFont());
  TPageWriter writer(painter, QSizeF(printer.width(), printer.height()), [&printer] {
    QCoreApplication::processEvents();
    return printer.newPage();
  });
  if (!writer.Write(text)) throw InOutError(result::kIoDevice);
  CheckPrinterOutput(printer);

  painter.end();
  QCoreApplication::processEvents();
  CheckPrinterOutput(printer);
}

}  // namespace sortilex
