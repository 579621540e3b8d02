#pragma once

#include "engine/reports/infection_table.h"
#include "engine/run_interface.h"

namespace sortilex {

// Turns every virus name into a name that can only be a directory directly
// below the place it is created in.
void MakeDirectoryNames(TInfectionTable& table, TProgressSink& progress);

}  // namespace sortilex
