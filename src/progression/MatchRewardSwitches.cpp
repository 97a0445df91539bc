#include "progression/MatchRewardSwitches.h"

namespace {
// Kept as a handle so that the object stays readable after its scene was left.
engine::Ref<engine::Object> g_holder;
}  // namespace

MatchRewardSwitches* MatchRewardSwitches::Last() { return dynamic_cast<MatchRewardSwitches*>(g_holder.get()); }
void MatchRewardSwitches::Register(engine::Ref<engine::Object> holder) { g_holder = std::move(holder); }
void MatchRewardSwitches::Clear() { g_holder.Reset(); }
