#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "filesys/file_system.h"
#include "protocol/protocol_lines.h"

namespace sortilex {

// Told of every change of the protocol's lines, before and after it, so a
// view can follow the lines without a copy of its own.
class TProtocolListener {
 public:
  virtual ~TProtocolListener() = default;
  virtual void LineAboutToBeAppended(std::size_t /*index*/) {}
  virtual void LineAppended(std::size_t /*index*/) {}
  // Clear and Load replace all lines at once.
  virtual void LinesAboutToBeReplaced() {}
  virtual void LinesReplaced() {}
};

// The protocol: the ordered byte-string lines that a run writes and the
// protocol window shows. Failures are thrown as EFailure with the message
// the error box shows.
class TProtocol {
 public:
  // The list view counts its rows in an int, so that is as many lines as the
  // protocol takes before Append fails.
  static constexpr std::size_t kDefaultCapacity = INT_MAX;

  explicit TProtocol(TFileSystem& file_system, std::size_t capacity = kDefaultCapacity);

  void Clear();
  // Adds the line's part before its first NUL byte.
  void Append(std::string_view line);
  // Every line followed by CR LF.
  std::string Text() const;
  // Creates or replaces the file with Text(); others are kept out meanwhile.
  void Save(const std::string& file_name);
  // Replaces the lines with those of a text file: CR LF, CR and LF each end
  // a line, a NUL byte ends the text. The lines stay as they were when the
  // file can't be opened or read.
  void Load(const std::string& file_name);

  std::size_t Count() const { return lines_.Count(); }
  // Line n, counted from 0.
  std::string_view Line(std::size_t n) const { return lines_[n]; }
  // A copy of every line.
  std::vector<std::string> Lines() const;

  void AddListener(TProtocolListener& listener);
  void RemoveListener(TProtocolListener& listener);

 private:
  void ReplaceLines(TProtocolLines lines);

  TFileSystem& file_system_;
  std::size_t capacity_;
  TProtocolLines lines_;
  std::vector<TProtocolListener*> listeners_;
};

}  // namespace sortilex
