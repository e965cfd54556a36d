#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

namespace corral {

OutputFile::OutputFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (!file_) fail();
}

OutputFile::~OutputFile() { close(); }

void OutputFile::fail() {
  if (error_.empty()) error_ = errno ? std::strerror(errno) : "write failed";
}

void OutputFile::write(std::string_view data, bool flush) {
  if (!file_ || !ok()) return;
  errno = 0;
  if (std::fwrite(data.data(), 1, data.size(), file_) != data.size() ||
      (flush && std::fflush(file_) != 0))
    fail();
}

bool OutputFile::close() {
  if (!file_) return ok();
  errno = 0;
  // fclose flushes what is buffered: on a full disk that is where the failure shows.
  if (std::fclose(file_) != 0) fail();
  file_ = nullptr;
  return ok();
}

}  // namespace corral
