#pragma once

class QWidget;

namespace sortilex {

// Where the system puts its own dialogs: centred horizontally on the owner's
// screen, and one third of the way down it or in its middle.
enum class TScreenPlace { OneThirdDown, Middle };

// Puts the dialog's frame there now, by the dialog's present size.
void PlaceOnScreen(QWidget& dialog, const QWidget& owner, TScreenPlace place);

// Puts the dialog there every time it shows from now on, once it has its
// size and, where the window system tells it before showing, its frame.
void PlaceOnScreenWhenShown(QWidget& dialog, const QWidget& owner, TScreenPlace place);

}  // namespace sortilex
