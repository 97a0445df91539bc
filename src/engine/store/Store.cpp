/*
 * Keeps the current store in a function-local static, built on first use.
 */
#include "engine/store/Store.h"

#include <utility>

namespace engine::Store {
namespace {
std::unique_ptr<KeyValueStore>& Slot() {
  static std::unique_ptr<KeyValueStore> current = KeyValueStore::InMemory();
  return current;
}
}  // namespace

KeyValueStore& Current() { return *Slot(); }

std::unique_ptr<KeyValueStore> SetCurrent(std::unique_ptr<KeyValueStore> store) {
  // Slot must never hold null, because Current dereferences it unchecked.
  if (!store) store = KeyValueStore::InMemory();
  return std::exchange(Slot(), std::move(store));
}

}  // namespace engine::Store
