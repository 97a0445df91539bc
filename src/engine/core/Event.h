#pragma once
// Multicast callback lists. Handlers are called in the order they were added, over
// the list as it was when the invocation began: a handler removed during an
// invocation is still called by that invocation, and one added is not.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using HandlerId = uint64_t;

template <class... Args>
class Event {
 public:
  HandlerId Add(std::function<void(Args...)> fn, const void* owner = nullptr) {
    HandlerId id = ++nextId_;
    slots_.push_back({id, owner, std::move(fn)});
    return id;
  }
  void Remove(HandlerId id) {
    std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
  }
  // Removes every handler added with `owner`.
  void RemoveOwner(const void* owner) {
    std::erase_if(slots_, [owner](const Slot& s) { return s.owner == owner; });
  }
  void Clear() { slots_.clear(); }
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  void Invoke(Args... args) const {
    std::vector<Slot> snapshot = slots_;
    for (const Slot& s : snapshot) s.fn(args...);
  }

 private:
  struct Slot {
    HandlerId id;
    const void* owner;
    std::function<void(Args...)> fn;
  };
  std::vector<Slot> slots_;
  HandlerId nextId_ = 0;
};

}  // namespace engine
