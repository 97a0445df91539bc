#pragma once
// A JSON summary of a run that any part of the game can add to; the program writes
// it at the end when asked to (--report FILE).
#include <nlohmann/json.hpp>
#include <string>

namespace engine::RunReport {
nlohmann::json& Data();
void Set(const std::string& key, nlohmann::json value);
void Clear();
bool WriteTo(const std::string& path);
}  // namespace engine::RunReport
