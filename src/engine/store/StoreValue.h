#pragma once
// What one key of the key-value store holds, and the in-memory table of all keys.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

// A key holds either a signed 32-bit integer or a string, never both.
using StoreValue = std::variant<std::int32_t, std::string>;

// Hashes std::string and std::string_view alike so lookups by string_view make no copy.
struct StoreKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using StoreEntries = std::unordered_map<std::string, StoreValue, StoreKeyHash, std::equal_to<>>;

}  // namespace engine
