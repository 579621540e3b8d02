#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "engine/sorting_run.h"
#include "windows/desktop_services.h"
#include "windows/protocol_printer.h"

class QAction;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace sortilex {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TGauge;

// The main window: the report and destination fields, START and the gauge
// that a sorting run drives, the buttons for the other windows, and the
// protocol window's context menu with its three commands.
class TForm1 : public QWidget, public TRunHost {
  Q_OBJECT

 public:
  // The settings and protocol windows may be made after this one (the
  // protocol window's list takes PopupMenu1 as its context menu): the
  // constructor only keeps them and uses neither.
  TForm1(TDesktopServices services, TForm3& settings, TForm4& protocol_window,
         QWidget* parent = nullptr);

  // The destination chooser and the about box, shown modally by "..." beside
  // the destination field and by "About program...": each click makes a new
  // one, which goes when its modal display ends.
  std::unique_ptr<TForm2> MakeChooser();
  std::unique_ptr<TForm5> MakeAboutBox();

  void SetStartEnabled(bool enabled) override;
  // Shows a hidden protocol window; a visible one is left as it is, neither
  // raised nor restored.
  void ShowProtocol() override;

  QPushButton* Button1;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QMenu* PopupMenu1;
  QAction* Uloitdosouboru1;
  QAction* Zobrazitnpovdu1;
  QPushButton* Button2;
  QPushButton* Button3;
  QFileDialog* OpenDialog1;
  QPushButton* Button4;
  QAction* Vytisknout1;
  QPushButton* Button5;
  QGroupBox* GroupBox3;
  QLabel* Label3;
  QLabel* Label2;
  TGauge* Gauge1;

 public slots:
  // START: one sorting run, from the fields and the settings window. While
  // it lasts the windows repaint but take no input.
  void Button1Click();
  // "Write to file": the protocol into SORTLX.LOG in the current directory.
  void Uloitdosouboru1Click();
  // "Display help": the protocol replaced by manual.txt of the start directory.
  void Zobrazitnpovdu1Click();
  void Button3Click();
  // "..." beside the report field: a report picked in the open-file dialog.
  void Button2Click();
  // "Detailed settings": shows the settings window, modeless.
  void Button4Click();
  // "Print": the protocol on the printer chosen in the print dialog.
  void Vytisknout1Click();
  void Button5Click();

 private:
  void FormCreate();
  void MakeControls();
  void MakePopupMenu();
  void MakeOpenDialog();
  void ShowModalWindow(const std::function<std::unique_ptr<QDialog>()>& make_window);
  // Puts a file confirmed in the open-file dialog into Edit1 and makes its
  // folder the current directory.
  void TakeReport(const QString& host_path);

  TDesktopServices services_;
  TForm3& settings_;
  TForm4& protocol_window_;
  // The current directory when the window was made; "Display help" reads
  // manual.txt there.
  std::string start_directory_;
  TProtocolPrinter printer_;
  // The open-file dialog starts with the file last confirmed in it, under the
  // file type that was in use then.
  QString last_report_;
  QString last_report_filter_;
};

}  // namespace sortilex
