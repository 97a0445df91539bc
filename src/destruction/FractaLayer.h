#pragma once
// A filter over destruction layers: `All` lets every object through, `Selected` only those
// whose layer slot is set. There are ten slots (ids 0..9), two more than there are layers.
#include <array>
#include <memory>

#include "destruction/DestructionLayer.h"

class FractaLayer {
 public:
  static constexpr int kSlots = 10;
  // A new filter of type All with every slot false.
  static std::shared_ptr<FractaLayer> Create();

  void SetLayerType(FractaLayerType type) { layer_ = type; }
  FractaLayerType GetLayerType() const { return layer_; }
  // Out-of-range ids are ignored (set) or read as false (get).
  void SetLayer(int id, bool value);
  bool GetLayerState(int id) const;
  void DisableLayers() { layers_ = {}; }

 private:
  FractaLayerType layer_ = FractaLayerType::All;
  std::array<bool, kSlots> layers_{};
};
