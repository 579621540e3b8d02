#include "windows/all_files_filter.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace sortilex {

void ListAllFilesForStarDotStar(QFileDialog& dialog) {
  if (!dialog.selectedNameFilter().endsWith(u"(*.*)")) return;
  // The model behind the dialog's views, which applies the name filter.
  auto* model = dialog.findChild<QFileSystemModel*>("qt_filesystem_model");
  if (model != nullptr) model->setNameFilters({"*"});
}

}  // namespace sortilex
