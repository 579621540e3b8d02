#include "windows/directory_name_dialog.h"

#include <QInputDialog>
#include <QLineEdit>

#include "windows/dialog_placement.h"

namespace sortilex {

namespace {
constexpr int kLongestName = 255;
}  // namespace

std::unique_ptr<QInputDialog> MakeDirectoryNameDialog(QWidget& owner) {
  auto dialog = std::make_unique<QInputDialog>(&owner);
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
  CentreOnScreen(*dialog, owner);
  return dialog;
}

}  // namespace sortilex
