#pragma once
// The class-wide instance slot that a game's manager components claim on creation
// (`static Ref<T> instance`). The slot goes to the first live holder: an empty slot, or one
// whose holder was destroyed (its handle tests false), is taken; while another live
// component holds it, the newcomer is destroyed at the end of the frame and gets false, so
// it can stop or finish what it must do either way.
#include "engine/core/Engine.h"

namespace engine {

template <class T>
bool TakeInstanceSlot(Ref<T>& slot, T* self) {
  if (slot && slot.get() != self) {
    Destroy(self);
    return false;
  }
  slot = Ref<T>(self);
  return true;
}

}  // namespace engine
