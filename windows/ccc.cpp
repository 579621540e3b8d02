#include "windows/ccc.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <optional>

#include "windows/controls/directory_list_box.h"
#include "windows/controls/drive_combo_box.h"
#include "windows/controls/form_controls.h"
#include "windows/controls/window_font.h"
#include "windows/dialog_placement.h"
#include "windows/dialog_seam.h"
#include "windows/error_box.h"
#include "windows/text_bytes.h"

namespace sortilex {

namespace {

constexpr int kLongestName = 255;

// The question for the name of a new directory: captioned "Create
// directory", prompting "Name of new directory:", proposing
// "SORTLX-viruses" with all of it selected, taking at most 255 characters,
// with "OK" (Enter) and "Cancel" (Escape), in the middle of the owner's screen.
std::unique_ptr<QInputDialog> MakeDirectoryNameDialog(QWidget& owner) {
  auto dialog = std::make_unique<QInputDialog>(&owner);
  dialog->setFont(WindowFont());
  dialog->setWindowTitle("Create directory");
  dialog->setLabelText("Name of new directory:");
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setTextValue("SORTLX-viruses");
  dialog->setOkButtonText("OK");
  dialog->setCancelButtonText("Cancel");
  auto* field = dialog->findChild<QLineEdit*>();
  field->setMaxLength(kLongestName);
  field->selectAll();
  dialog->adjustSize();
  PlaceOnScreenWhenShown(*dialog, owner, TScreenPlace::Middle);
  return dialog;
}

}  // namespace

TForm2::TForm2(TFileSystem& file_system, QLineEdit& destination_field, QWidget* parent)
    : QDialog(parent, kFixedWindowFlags),
      file_system_(file_system),
      destination_field_(destination_field) {
  setObjectName("Form2");
  setWindowTitle("Choose directory");
  setFont(WindowFont());
  setFixedSize(234, 337);
  move(177, 178);
  MakeControls();
  MakePopupMenu();
}

void TForm2::MakeControls() {
  Label2 = MakeLabel(this, "Label2",
                     "Choose destination directory for sorted viruses:", {8, 8, 219, 13});
  DriveComboBox1 = new TDriveComboBox(file_system_, this);
  DriveComboBox1->setObjectName("DriveComboBox1");
  DriveComboBox1->setGeometry(8, 32, 217, 19);
  DirectoryListBox1 = new TDirectoryListBox(file_system_, this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setGeometry(8, 56, 217, 241);
  Label1 = MakeLabel(this, "Label1", "PopUp menu can be invoked", {8, 304, 139, 13});
  Label3 = MakeLabel(this, "Label3", "by mouse's right button", {8, 317, 108, 13});
  Button1 = MakeButton(this, "Button1", "Choose", {152, 304, 75, 25});

  setTabOrder(DriveComboBox1, Button1);
  setTabOrder(Button1, DirectoryListBox1);

  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TForm2::DriveComboBox1Change);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::MakePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->setFont(WindowFont());
  Vybrat1 = MakeMenuItem(PopupMenu1, "Vybrat1", "Choose directory", this, &TForm2::Vybrat1Click);
  Vytvoitadres1 = MakeMenuItem(PopupMenu1, "Vytvoitadres1", "Create directory", this,
                               &TForm2::Vytvoitadres1Click);
  Nastznovu1 = MakeMenuItem(PopupMenu1, "Nastznovu1", "Re-read", this, &TForm2::Nastznovu1Click);

  DirectoryListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DirectoryListBox1, &QWidget::customContextMenuRequested, PopupMenu1,
          [this](const QPoint& place) {
            PopupMenu1->popup(DirectoryListBox1->viewport()->mapToGlobal(place));
          });
}

void TForm2::DriveComboBox1Change() {
  ReportFailures(this, [this] { DirectoryListBox1->SetDrive(DriveComboBox1->Drive()); });
  DirectoryListBox1->viewport()->update();
}

void TForm2::Button1Click() { potvrdit(); }

void TForm2::Vybrat1Click() { potvrdit(); }

void TForm2::potvrdit() {
  destination_field_.setText(BytesToText(DirectoryListBox1->Directory()));
  accept();
}

void TForm2::Vytvoitadres1Click() {
  const std::unique_ptr<QInputDialog> dialog = MakeDirectoryNameDialog(*this);
  const std::optional<QString> name = TDialogSeam::ExecInputDialog(*dialog);
  if (!name) return;
  // The name is taken as typed: relative to the open directory, or
  // wherever an absolute one points. An existing directory is no failure.
  TResultCode code = file_system_.ChangeDirectory(DirectoryListBox1->Directory());
  if (code == result::kSuccess) code = file_system_.MakeDirectory(TextToBytes(*name));
  const bool made = code == result::kSuccess || code == result::kAlreadyExists;
  if (!made || name->isEmpty()) {
    TDialogSeam::ShowErrorBox(this, "Error",
                              QString("Directory \"%1\" can`t be created.").arg(*name),
                              TScreenPlace::Middle);
  }
  DirectoryListBox1->Reread();
}

void TForm2::Nastznovu1Click() { DirectoryListBox1->Reread(); }

}  // namespace sortilex
