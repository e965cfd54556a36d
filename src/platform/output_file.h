#pragma once
// A file the program writes for the user (a trace, a summary, a screenshot) with every write,
// the flush and the close checked: a full disk or /dev/full shows as a failure with its
// reason, never as a success with an empty file.

#include <cstdio>
#include <string>
#include <string_view>

namespace corral {

class OutputFile {
 public:
  /// Opens `path` for writing, truncating it; a failure is kept for error().
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Writes all of `data` unless an earlier step failed; `flush` pushes it to the system.
  void write(std::string_view data, bool flush = false);
  /// Closes the file; true when everything since the open reached it.
  bool close();

  bool ok() const { return error_.empty(); }
  /// What failed first ("No space left on device", ...), empty while all went well.
  const std::string& error() const { return error_; }

 private:
  void fail();
  std::FILE* file_;
  std::string error_;
};

}  // namespace corral
