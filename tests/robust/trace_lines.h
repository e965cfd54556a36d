#pragma once
// Reading a --trace file back: every whole line must be one JSON object.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corral::robust {

struct TraceLines {
  std::vector<nlohmann::json> events;
  std::vector<std::string> bad;  // whole lines that did not parse as a JSON object
  bool tornTail = false;         // the text ends inside a line (a killed writer)
};

inline TraceLines parseTrace(const std::string& text) {
  TraceLines t;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) {
      t.tornTail = true;
      break;
    }
    std::string line = text.substr(at, nl - at);
    at = nl + 1;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      t.bad.push_back(line);
    else
      t.events.push_back(std::move(j));
  }
  return t;
}

/// Index of the first level scene (index >= 1) the trace loads, or -1.
inline int firstLevelLoaded(const TraceLines& t) {
  for (const auto& e : t.events)
    if (e.value("event", "") == "scene_load" && e.value("index", -1) >= 1) return e["index"];
  return -1;
}

}  // namespace corral::robust
