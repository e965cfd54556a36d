#pragma once
// A source file that a build tool writes: made under a temporary name and put in place only
// when whole, so a tool that fails or is killed never leaves half a file for the build to trust.

#include <cstdio>
#include <string>
#include <utility>

namespace corral {

class GeneratedSource {
 public:
  explicit GeneratedSource(std::string path)
      : path_(std::move(path)), temp_(path_ + ".tmp"), file_(std::fopen(temp_.c_str(), "w")) {
    if (!file_) std::perror(temp_.c_str());
  }
  GeneratedSource(const GeneratedSource&) = delete;
  GeneratedSource& operator=(const GeneratedSource&) = delete;
  ~GeneratedSource() {
    if (!file_) return;
    std::fclose(file_);
    std::remove(temp_.c_str());
  }

  /// Null when the file could not be made (the reason is printed).
  std::FILE* file() const { return file_; }

  /// Closes the file and puts it in place; false, with the reason printed, if any write failed.
  bool commit() {
    if (!file_) return false;
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (written && closed && std::rename(temp_.c_str(), path_.c_str()) == 0) return true;
    std::perror(path_.c_str());
    std::remove(temp_.c_str());
    return false;
  }

 private:
  std::string path_, temp_;
  std::FILE* file_;
};

}  // namespace corral
