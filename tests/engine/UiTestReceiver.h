#pragma once
// A component whose methods scene bindings call by name in the UI tests; it counts them.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine::testing {

class UiTestReceiver : public Behaviour {
  ENGINE_TYPE(UiTestReceiver, Behaviour)

 public:
  std::vector<std::string> calls;
  int lastNumber = 0;
  std::string lastText;

  void Hit() { calls.push_back("Hit"); }
  void Begin() { calls.push_back("Begin"); }
  void End() { calls.push_back("End"); }
  void Add(int n) {
    calls.push_back("Add");
    lastNumber += n;
  }
  void Say(std::string text) {
    calls.push_back("Say");
    lastText = std::move(text);
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

}  // namespace engine::testing
