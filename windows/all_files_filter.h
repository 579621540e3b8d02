#pragma once

class QFileDialog;

namespace sortilex {

// On Windows the pattern "*.*" matches every name, one without a dot too,
// while a glob wants the dot. When the dialog's chosen file type is a
// "(*.*)" entry, makes it list all files, as its caption promises. Call it
// whenever the file type may have changed; it works on Qt's own dialog.
void ListAllFilesForStarDotStar(QFileDialog& dialog);

}  // namespace sortilex
