#pragma once
// A file the program writes for the user (a trace, a summary, a screenshot) with every write,
// the flush and the close checked: a full disk or /dev/full shows as a failure with its
// reason, never as a success with an empty file.
//
// A regular file (or a name not taken yet) is written to a temporary beside it and renamed
// over it at the close, once whole: a failed write leaves an older file as it was. A device
// or a pipe (/dev/full, a FIFO) is written in place and never replaced.

#include <cstdio>
#include <string>
#include <string_view>

namespace corral {

class OutputFile {
 public:
  /// Opens `path` for writing; a failure is kept for error().
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Writes all of `data` unless an earlier step failed; `flush` pushes it to the system.
  void write(std::string_view data, bool flush = false);
  /// Closes the file (and puts it in place); true when everything since the open reached it.
  bool close();

  bool ok() const { return error_.empty(); }
  /// What failed first ("No space left on device", ...), empty while all went well.
  const std::string& error() const { return error_; }

  /// Whether `path` can be written, before any work is done for it: "" if so, else why.
  /// Nothing is left behind.
  static std::string check(const std::string& path);

 private:
  void fail();
  std::string path_;
  std::string temporary_;  // where a regular file is written until the close; "" in place
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace corral
