#pragma once

#include <optional>
#include <string>

#include "filesys/file_system.h"

namespace sortilex {

// The engine whose labels name the directories, as the report spells it, or
// why sortlx can't sort the report with the one asked for.
struct TEngineChoice {
  std::optional<std::string> engine;
  // When there is no engine: what the user asked, and the engines the report
  // names to choose from, most detections first.
  std::string message;
};

// Finds `asked` among the engines the multi-engine report names, without
// regard to letter case. Nothing asked (no --engine) or an engine the report
// never names gives the list to choose from; a report that can't be read
// keeps the engine asked for, since the run then says it can't open it.
TEngineChoice ChooseEngine(TFileSystem& file_system, const std::string& report,
                           const std::string& asked);

}  // namespace sortilex
