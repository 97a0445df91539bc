#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/project/ProjectSettings.h"
#include "support/TestTypes.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Every test, and every program a test starts, finds its default data folder in a
  // temporary folder of its own: a test that forgets --data-dir never reaches the user's save.
  const auto dataHome = std::filesystem::temp_directory_path() / ("cratered-test-home-" + std::to_string(getpid()));
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  engine::Log::SetEchoInfo(false);
  RegisterTestTypes(engine::TypeRegistry::Global());
  // The game's layers, tags and scene list, as the program installs them.
  engine::InstallProject();
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dataHome, ec);
  return result;
}
