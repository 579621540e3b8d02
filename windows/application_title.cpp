#include "windows/application_title.h"

#include <QFileInfo>

namespace sortilex {

QString ApplicationTitle(const QString& program_file_path) {
  const QString name = QFileInfo(program_file_path).completeBaseName();
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace sortilex
