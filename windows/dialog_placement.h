#pragma once

class QWidget;

namespace sortilex {

// Puts a dialog where the system puts its own: centred horizontally on the
// owner's screen and one third of the way down it.
void PlaceLikeSystemDialog(QWidget& dialog, const QWidget& owner);

// Puts a dialog in the middle of the owner's screen.
void CentreOnScreen(QWidget& dialog, const QWidget& owner);

}  // namespace sortilex
