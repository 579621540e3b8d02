#pragma once

#include <QString>

namespace sortilex {

// The program file's name without its extension, every character after the
// first in lower case: "SORTLX.EXE" gives "Sortlx".
QString ApplicationTitle(const QString& program_file_path);

}  // namespace sortilex
