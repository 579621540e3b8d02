#pragma once

namespace sortilex {

// The columns of the terminal on standard error; 80 when it tells none.
int TerminalColumns();

// From the first call on, a change of the terminal's size (SIGWINCH) is
// noted; true once after each change.
bool TerminalResized();

}  // namespace sortilex
