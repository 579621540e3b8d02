#pragma once

#include <QDialog>

#include "filesys/file_system.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace sortilex {

class TDirectoryListBox;
class TDriveComboBox;

// The destination chooser "Choose directory": a drive box and a directory
// list on the program's file system, whose open directory is the current
// directory. "Choose" writes the open directory into the destination field
// and closes the window; the list's context menu can also create a directory
// in the open one. The close box closes it without writing anything.
class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(TFileSystem& file_system, QLineEdit& destination_field, QWidget* parent = nullptr);

  TDriveComboBox* DriveComboBox1;
  QPushButton* Button1;
  QMenu* PopupMenu1;
  QAction* Vybrat1;
  QLabel* Label2;
  QAction* Vytvoitadres1;
  TDirectoryListBox* DirectoryListBox1;
  QAction* Nastznovu1;
  QLabel* Label1;
  QLabel* Label3;

 public slots:
  // The list follows the drive picked in the drive box.
  void DriveComboBox1Change();
  // "Choose".
  void Button1Click();
  // "Choose directory".
  void Vybrat1Click();
  // Writes the open directory into the destination field, then closes.
  void potvrdit();
  // "Create directory": asks for a name and creates it in the open directory.
  void Vytvoitadres1Click();
  // "Re-read".
  void Nastznovu1Click();

 private:
  void MakeControls();
  void MakePopupMenu();

  TFileSystem& file_system_;
  QLineEdit& destination_field_;
};

}  // namespace sortilex
