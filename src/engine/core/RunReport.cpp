#include "engine/core/RunReport.h"

#include "engine/core/FileWrite.h"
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
  std::string error;
  // Invalid UTF-8 in a text (a file name, a message) is replaced rather than thrown about.
  const std::string text = Data().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!WriteWholeFile(path, text, error)) {
    Log::Error("cannot write the report to {}: {}", path, error);
    return false;
  }
  return true;
}

}  // namespace engine
