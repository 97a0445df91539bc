#pragma once
// Tests that switch the rasteriser's SIMD kernels or thread count get the defaults back
// however they end.
#include <gtest/gtest.h>

#include "engine/render/Rasterizer.h"
#include "engine/render/SpanKernels.h"

class RasterSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::raster::SetSimdEnabled(true);
    engine::Rasterizer::SetMaxThreads(0);
  }
};
