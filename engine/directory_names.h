#pragma once

#include "engine/reports/infection_table.h"
#include "engine/reports/report_formats.h"
#include "engine/run_interface.h"

namespace sortilex {

// True for the reports whose virus names become portable directory names
// (PortableDirectoryName); F-Prot's and AVP32's keep their own rules.
bool NamesPortably(TScannerKind kind);

// Turns every virus name of a report of `kind` into a name that can only be
// a directory directly below the place it is created in.
void MakeDirectoryNames(TInfectionTable& table, TScannerKind kind, TProgressSink& progress);

}  // namespace sortilex
