#pragma once

namespace sortilex {

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();

// True when standard output and standard error lead to the same place (one
// terminal, or with 2>&1 one file or pipe), so that a line written to both
// would be seen twice.
bool OutputAndErrorAreOneStream();

}  // namespace sortilex
