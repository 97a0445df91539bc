/*
 * Adds the menu panel and the remote tank's controller to the registry.
 */
#include "online/OnlineTypes.h"

#include "online/OnlineMenu.h"
#include "online/RemoteTank.h"

namespace online {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<OnlineMenu>();
  registry.Register<RemoteTank>();
}

}  // namespace online
