#pragma once

#include <memory>

class QInputDialog;
class QWidget;

namespace sortilex {

// The chooser's question for the name of a new directory: captioned
// "Create directory", prompting "Name of new directory:", proposing
// "SORTLX-viruses" with all of it selected, taking at most 255 characters,
// with "OK" (Enter) and "Cancel" (Escape), in the middle of the owner's screen.
std::unique_ptr<QInputDialog> MakeDirectoryNameDialog(QWidget& owner);

}  // namespace sortilex
