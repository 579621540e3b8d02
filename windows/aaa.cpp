#include "windows/aaa.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "filesys/in_out_error.h"
#include "filesys/windows_path.h"
#include "platform/regional_settings.h"
#include "program_version.h"
#include "windows/ccc.h"
#include "windows/controls/form_controls.h"
#include "windows/controls/gauge.h"
#include "windows/controls/window_font.h"
#include "windows/ddd.h"
#include "windows/dialog_placement.h"
#include "windows/dialog_seam.h"
#include "windows/eee.h"
#include "windows/error_box.h"
#include "windows/fff.h"
#include "windows/help_file.h"
#include "windows/run_event_gate.h"
#include "windows/text_bytes.h"

namespace sortilex {

namespace {

const QStringList kReportFilters = {
    u"Všechny soubory (*.*)"_qs,
    u"REP soubory (*.rep)"_qs,
    u"LOG soubory (*.log)"_qs,
    u"Report soubory (report.*)"_qs,
};

// On Windows the pattern "*.*" matches every name, one without a dot too,
// while a glob wants the dot. When the dialog's chosen file type is a
// "(*.*)" entry, makes it list all files, as its caption promises. Called
// whenever the file type may have changed; it works on Qt's own dialog.
void ListAllFilesForStarDotStar(QFileDialog& dialog) {
  if (!dialog.selectedNameFilter().endsWith(u"(*.*)")) return;
  // The model behind the dialog's views, which applies the name filter.
  auto* model = dialog.findChild<QFileSystemModel*>("qt_filesystem_model");
  if (model != nullptr) model->setNameFilters({"*"});
}

// The dialog's detail view gives its size, type and date columns the width
// their contents take, and the name the rest, so that all show whole in the
// dialog's fixed size. It works on Qt's own dialog.
void FitDetailColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>("treeView");
  if (view == nullptr) return;
  QHeaderView* header = view->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// The folder that holds the file a full Windows path names, as Windows
// resolves it ("." and ".." applied, on drive Z: when none is named).
std::string ResolvedFolderOf(const std::string& file_path) {
  TWindowsPath path = ParseWindowsPath(file_path);
  if (!path.components.empty()) path.components.pop_back();
  return FormatWindowsPath(path.drive.value_or('Z'), path.components);
}

}  // namespace

TForm1::TForm1(TDesktopServices services, TForm3& settings, TForm4& protocol_window,
               QWidget* parent)
    : QWidget(parent, kFixedWindowFlags),
      services_(services),
      settings_(settings),
      protocol_window_(protocol_window) {
  setObjectName("Form1");
  setWindowTitle(kProgramCaption);
  setWindowIcon(QIcon(":/art/program_icon.bmp"));
  setFont(WindowFont());
  setFixedSize(393, 170);
  move(150, 150);
  MakeControls();
  MakePopupMenu();
  MakeOpenDialog();
  FormCreate();
}

void TForm1::MakeControls() {
  GroupBox3 = MakeGroupBox(this, "GroupBox3", QString(), {8, 0, 241, 113});
  Label2 = MakeLabel(GroupBox3, "Label2", "Path to log file:", {8, 16, 70, 13});
  Label3 = MakeLabel(GroupBox3, "Label3",
                     "Path to destination directory for sorting:", {9, 56, 183, 13});
  Edit1 = MakeEdit(this, "Edit1", {16, 32, 201, 21});
  Button2 = MakeButton(this, "Button2", "...", {224, 32, 17, 21});
  Edit2 = MakeEdit(this, "Edit2", {16, 72, 201, 21});
  Button3 = MakeButton(this, "Button3", "...", {224, 72, 17, 21});
  GroupBox1 = MakeGroupBox(this, "GroupBox1", QString(), {256, 0, 129, 113});
  Button1 = MakeButton(this, "Button1", "S T A R T  !", {264, 16, 113, 25});
  Button4 = MakeButton(this, "Button4", "Detailed settings", {264, 48, 113, 25});
  Button5 = MakeButton(GroupBox1, "Button5", "About program...", {8, 80, 113, 25});
  GroupBox2 = MakeGroupBox(this, "GroupBox2", " Progress: ", {8, 120, 377, 41});
  Gauge1 = new TGauge(GroupBox2);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setGeometry(8, 16, 361, 17);

  setTabOrder(Button1, Button4);
  setTabOrder(Button4, Edit1);
  setTabOrder(Edit1, Button2);
  setTabOrder(Button2, Edit2);
  setTabOrder(Edit2, Button3);
  setTabOrder(Button3, Button5);
  // The window's focus when it first becomes active.
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
}

void TForm1::MakePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->setFont(WindowFont());
  Uloitdosouboru1 = MakeMenuItem(PopupMenu1, "Uloitdosouboru1", "Write to file", this,
                                 &TForm1::Uloitdosouboru1Click);
  Vytisknout1 = MakeMenuItem(PopupMenu1, "Vytisknout1", "Print", this, &TForm1::Vytisknout1Click);
  Zobrazitnpovdu1 = MakeMenuItem(PopupMenu1, "Zobrazitnpovdu1", "Display help", this,
                                 &TForm1::Zobrazitnpovdu1Click);
}

void TForm1::MakeOpenDialog() {
  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName("OpenDialog1");
  // Qt's own dialog, whose options hold on every desktop.
  OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  // One file, which need not exist, nor its folder.
  OpenDialog1->setFileMode(QFileDialog::AnyFile);
  OpenDialog1->setNameFilters(kReportFilters);
  OpenDialog1->setSizeGripEnabled(false);
  // The size Qt's dialog takes in the desktop's font leaves its detail view
  // room for every column in the windows' font; it stays at least what the
  // dialog needs in the latter. A dialog is a window of its own and takes no
  // font from its parent.
  const QSize desktop_size = OpenDialog1->sizeHint();
  OpenDialog1->setFont(WindowFont());
  OpenDialog1->setFixedSize(desktop_size.expandedTo(OpenDialog1->sizeHint()));
  FitDetailColumns(*OpenDialog1);
  PlaceOnScreenWhenShown(*OpenDialog1, *this, TScreenPlace::OneThirdDown);
  connect(OpenDialog1, &QFileDialog::filterSelected, OpenDialog1,
          [this] { ListAllFilesForStarDotStar(*OpenDialog1); });
}

void TForm1::FormCreate() { start_directory_ = services_.file_system.CurrentDirectory(); }

std::unique_ptr<TForm2> TForm1::MakeChooser() {
  return std::make_unique<TForm2>(services_.file_system, *Edit2, this);
}

std::unique_ptr<TForm5> TForm1::MakeAboutBox() {
  return std::make_unique<TForm5>(*this, OpenOnDesktop, this);
}

void TForm1::SetStartEnabled(bool enabled) { Button1->setEnabled(enabled); }

void TForm1::ShowProtocol() {
  if (!protocol_window_.isHidden()) return;
  protocol_window_.show();
  protocol_window_.activateWindow();
}

void TForm1::Button1Click() {
  ReportFailures(this, [this] {
    TRunEventGate gate(*Gauge1);
    TSortingRun run(TextToBytes(windowTitle()), TextToBytes(Edit1->text()),
                    TextToBytes(Edit2->text()), settings_.Switches(), services_.protocol, gate,
                    *this,
                    TRunPlatform{services_.file_system, services_.clock, UserRegionalSettings(),
                                 services_.random});
    run.Execute();
  });
}

void TForm1::Uloitdosouboru1Click() {
  ReportFailures(this, [this] { services_.protocol.Save("SORTLX.LOG"); });
}

void TForm1::Zobrazitnpovdu1Click() {
  ReportFailures(this, [this] {
    services_.protocol.Load(HelpFilePath(services_.file_system, start_directory_,
                                         QCoreApplication::applicationDirPath()));
  });
}

void TForm1::Button2Click() {
  ReportFailures(this, [this] {
    if (last_report_.isEmpty()) {
      const auto folder =
          services_.file_system.ToHostPath(services_.file_system.CurrentDirectory());
      if (folder) OpenDialog1->setDirectory(BytesToText(*folder));
    } else {
      OpenDialog1->selectNameFilter(last_report_filter_);
      OpenDialog1->selectFile(last_report_);
    }
    ListAllFilesForStarDotStar(*OpenDialog1);
    const std::optional<QString> chosen = TDialogSeam::ExecOpenFileDialog(*OpenDialog1);
    if (!chosen) return;
    last_report_ = *chosen;
    last_report_filter_ = OpenDialog1->selectedNameFilter();
    TakeReport(*chosen);
  });
}

void TForm1::TakeReport(const QString& host_path) {
  const std::optional<std::string> path =
      services_.file_system.ToWindowsPath(TextToBytes(host_path));
  if (!path) throw InOutError(result::kPathNotFound);
  Edit1->setText(BytesToText(*path));
  // The folder need not exist; then the current directory stays.
  services_.file_system.ChangeDirectory(ResolvedFolderOf(*path));
}

void TForm1::Button3Click() {
  ShowModalWindow([this] { return std::unique_ptr<QDialog>(MakeChooser()); });
}

void TForm1::Button4Click() {
  if (settings_.isHidden()) settings_.show();
}

void TForm1::Vytisknout1Click() {
  ReportFailures(this, [this] { printer_.Print(*this, services_.protocol); });
}

void TForm1::Button5Click() {
  ShowModalWindow([this] { return std::unique_ptr<QDialog>(MakeAboutBox()); });
}

void TForm1::ShowModalWindow(const std::function<std::unique_ptr<QDialog>()>& make_window) {
  ReportFailures(this, [&make_window] {
    const std::unique_ptr<QDialog> window = make_window();
    TDialogSeam::ExecModal(*window);
  });
}

}  // namespace sortilex
