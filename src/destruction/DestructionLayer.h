#pragma once
// The eight layers a destructible object can be on, and the filter type of requests that
// address every object.
#include <cstdint>

enum class DestructionLayer : int32_t { Layer1, Layer2, Layer3, Layer4, Layer5, Layer6, Layer7, Layer8 };

enum class FractaLayerType : int32_t { All = 0, Selected = 1 };
