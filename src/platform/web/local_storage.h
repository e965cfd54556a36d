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
  Found read(std::string& text, std::string& note) override;
  Written write(const std::string& text, std::string& why) override;
  std::string keepAside(const std::string& text, std::string& why) override;
  std::string name() const override { return "localStorage '" + key_ + "'"; }

 private:
  std::string key_;
};

}  // namespace corral::web
