#include "windows/drive_combo_box.h"

#include <QStyle>

#include "filesys/windows_path.h"

namespace sortilex {

TDriveComboBox::TDriveComboBox(TFileSystem& file_system, QWidget* parent) : QComboBox(parent) {
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  for (const std::string& drive : file_system.Drives()) {
    addItem(icon, QString::fromStdString(drive), QChar(drive.front()));
  }
  const std::string current = file_system.CurrentDirectory();
  const int index = current.empty() ? -1 : findData(QChar(DriveLetter(current.front()).value_or(0)));
  if (index >= 0) setCurrentIndex(index);
}

char TDriveComboBox::Drive() const { return currentData().toChar().toLatin1(); }

}  // namespace sortilex
