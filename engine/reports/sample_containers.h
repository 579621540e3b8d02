#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/reports/archive_failure.h"
#include "filesys/file_system.h"

namespace sortilex {

// Files that hold samples inside them (archives), read through a layer of
// their own: the run knows them only by what this interface tells.

// A sample held in a container.
struct TContainedSample {
  std::string container;  // a Windows path
  std::string name;       // inside it, "/" between folders
};

// A file inside a container.
struct TContainedFile {
  std::string name;     // as the container stores it, "/" between folders
  bool sealed = false;  // its contents are locked (encrypted)
  // When it was last written, as its entry says; empty when it says nothing.
  std::optional<TFileTime> modified = std::nullopt;
};

struct TContainerListing {
  std::vector<TContainedFile> files;
  // Why the container could not be read to its end; none when it was.
  TArchiveFailure failure;
};

// Receives the contents of one contained file.
class TContainedSink {
 public:
  virtual ~TContainedSink() = default;
  // The next chunk, in order; false gives up the file.
  virtual bool Take(std::span<const char> chunk) = 0;
  // The contents begin again from their first byte: what was taken so far
  // is to be thrown away.
  virtual void Restart() = 0;
  // Called once, after the last chunk: `failure` is none when the contents
  // arrived whole, else it says why not; then the chunks taken mean nothing.
  virtual void Finish(const TArchiveFailure& failure) = 0;
};

// Asked once for every contained file, in the order they lie: the sink for
// one wanted, nullptr for one to pass over. Each file wanted needs a sink of
// its own that lives until Read returns: a file may be read again (its sink
// restarted) after later files, when the first reading failed in a way the
// next may not.
using TContainedSinkChooser = std::function<TContainedSink*(const TContainedFile& file)>;

class TSampleContainers {
 public:
  virtual ~TSampleContainers() = default;
  // What the file `path` (a Windows path) holds when it is a container;
  // nothing when it is a file of another kind.
  virtual std::optional<TContainerListing> List(const std::string& path) = 0;
  // Streams the files the chooser wants into their sinks in one pass over the
  // container; why the container itself failed, or none. `stop`, when given,
  // is asked before each file: once it answers true the pass ends there.
  virtual TArchiveFailure Read(const std::string& path, const TContainedSinkChooser& choose,
                               const std::function<bool()>& stop = nullptr) = 0;
};

}  // namespace sortilex
