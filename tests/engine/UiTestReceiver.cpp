/*
 * Registers the receiver's methods under the names by which scene bindings look them up.
 */
#include "UiTestReceiver.h"

namespace engine::testing {

ENGINE_REGISTER(UiTestReceiver) {
  r.Method("Hit", &UiTestReceiver::Hit);
  r.Method("Begin", &UiTestReceiver::Begin);
  r.Method("End", &UiTestReceiver::End);
  r.Method("Add", &UiTestReceiver::Add);
  r.Method("Say", &UiTestReceiver::Say);
}

}  // namespace engine::testing
