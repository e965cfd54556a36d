#pragma once
// The settings store's text in the browser's localStorage under one key. localStorage writes
// are synchronous and whole: once setItem returns, a reload or a closed tab finds the new
// text, never half of it (a file system synced later could lose the last change).

#include <string>

#include "platform/settings_store.h"

namespace corral::web {

class LocalStorage final : public SettingsStorage {
 public:
  explicit LocalStorage(std::string key = "corral.settings") : key_(std::move(key)) {}
  bool read(std::string& text) override;
  bool write(const std::string& text) override;
  std::string keepAside(const std::string& text) override;

 private:
  std::string key_;
};

}  // namespace corral::web
