#pragma once
// The process-wide current key-value store. Until the program sets one, it is an in-memory
// store, so tests and tools work without any set-up.
#include <memory>

#include "engine/store/KeyValueStore.h"

namespace engine::Store {

KeyValueStore& Current();

// Makes `store` the current store and returns the previous one; null installs a fresh
// in-memory store. References obtained from Current() before the call refer to the previous store.
std::unique_ptr<KeyValueStore> SetCurrent(std::unique_ptr<KeyValueStore> store);

}  // namespace engine::Store
