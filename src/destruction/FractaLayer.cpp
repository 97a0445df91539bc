/*
 * Makes layer filters and guards slot access, so that ids outside 0 to 9 never index the array.
 */
#include "destruction/FractaLayer.h"

std::shared_ptr<FractaLayer> FractaLayer::Create() { return std::make_shared<FractaLayer>(); }

void FractaLayer::SetLayer(int id, bool value) {
  if (id >= 0 && id < kSlots) layers_[static_cast<size_t>(id)] = value;
}

bool FractaLayer::GetLayerState(int id) const { return id >= 0 && id < kSlots && layers_[static_cast<size_t>(id)]; }
