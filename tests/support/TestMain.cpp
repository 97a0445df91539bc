#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/project/ProjectSettings.h"
#include "support/TestTypes.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetEchoInfo(false);
  RegisterTestTypes(engine::TypeRegistry::Global());
  // The game's layers, tags and scene list, as the program installs them.
  engine::InstallProject();
  return RUN_ALL_TESTS();
}
