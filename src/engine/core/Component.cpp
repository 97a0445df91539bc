/*
 * Turns changes of the enabled flag into OnEnable and OnDisable steps, and hands timed calls and
 * sequences to the current Scheduler with this component as their owner. enableCalled_ records
 * that OnEnable has run without a matching OnDisable, and IsLive answers from it.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

ENGINE_REGISTER(Component) {}
ENGINE_REGISTER(Behaviour) { r.Field("enabled", &Behaviour::enabled_); }

Transform& Component::transform() const { return owner_->transform(); }

bool Component::IsLive() const { return enableCalled_ && alive(); }

void Component::SetEnabledInternal(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored here, so a change made before creation or on an inactive object
  // is remembered although no step runs.
  if (!owner_ || !owner_->scene() || !created_ || !alive() || !owner_->activeInTree()) return;
  if (enabled && !enableCalled_) {
    // Set before the step, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    enableCalled_ = true;
    OnEnable();
    owner_->scene()->QueueStart(*this);
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

void Component::CallLater(const std::string& method, float delay) { Scheduler::Current().CallLater(*this, method, delay); }
void Component::CancelCall(const std::string& method) { Scheduler::Current().Cancel(*this, method); }
void Component::CancelAllCalls() { Scheduler::Current().CancelAll(*this); }
bool Component::IsCallPending(const std::string& method) const { return Scheduler::Current().IsPending(*this, method); }
void Component::StartSequence(Sequence sequence) { Scheduler::Current().Start(*this, std::move(sequence)); }
void Component::StopAllSequences() { Scheduler::Current().StopAll(*this); }

}  // namespace engine
