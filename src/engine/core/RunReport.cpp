/*
 * Keeps one process-wide JSON object that callers fill by key, later values replacing earlier
 * ones, and writes it out as indented text.
 */
#include "engine/core/RunReport.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {

// Built on the first call, so code running during static initialisation can use it.
nlohmann::json& RunReport::Data() {
  static nlohmann::json data = nlohmann::json::object();
  return data;
}

void RunReport::Set(const std::string& key, nlohmann::json value) { Data()[key] = std::move(value); }
void RunReport::Clear() { Data() = nlohmann::json::object(); }

bool RunReport::WriteTo(const std::string& path) {
  std::ofstream out(path);
  if (!out) {
    Log::Error("cannot write the report to {}", path);
    return false;
  }
  out << Data().dump(2) << "\n";
  return static_cast<bool>(out);
}

}  // namespace engine
