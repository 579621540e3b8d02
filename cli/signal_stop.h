#pragma once

#include <string>

#include "engine/run_interface.h"

namespace sortilex {

// Turns SIGINT, SIGTERM, SIGHUP and SIGPIPE (where the system has them) into a stop
// request for the run. The handler only notes which signal came; the run
// asks between records and between the chunks of a copy, so a stop leaves no
// partial copy and deletes no further original. One object at a time: the
// handlers are the process's.
class TSignalStop : public TStopRequest {
 public:
  // Installs the handlers; the destructor puts back the default actions.
  TSignalStop();
  ~TSignalStop() override;
  TSignalStop(const TSignalStop&) = delete;
  TSignalStop& operator=(const TSignalStop&) = delete;

  bool Requested() const override;
  // "Program interrupted by signal SIGTERM."
  std::string Message() const override;
  // The number of the first signal that came, 0 while none did.
  int Signal() const;
};

}  // namespace sortilex
