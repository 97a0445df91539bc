// libFuzzer target: the data loaders. The first byte picks what the rest is read as: a
// scene (parsed, adopted by a scene and released), a template, a record (through the asset
// cache, with every record type), or the build list. Errors are expected; a crash, a leak
// or an uncaught exception is a finding.
#include <cstdint>

#include "FuzzInput.h"
#include "FuzzScratchDir.h"
#include "app/GameTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Log::SetEcho(false);  // refusals are expected
  static const bool rooted = [] {
    RegisterGameTypes(TypeRegistry::Global());
    Assets::SetRoot(FuzzScratchDir().string());
    return true;
  }();
  (void)rooted;
  FuzzInput in(data, size);
  const uint8_t kind = in.Byte() % 4;
  const std::string text = in.Rest();
  switch (kind) {
    case 0: {
      for (auto& root : SceneLoader::Parse(text, "scenes/Fuzz.json")) Scene::ReleaseDetachedTree(*root);
      break;
    }
    case 1:
      WriteFuzzFile(FuzzScratchDir() / "templates/Fuzz.json", text);
      Assets::LoadTemplate("templates/Fuzz.json");
      break;
    case 2:
      WriteFuzzFile(FuzzScratchDir() / "records/Fuzz.json", text);
      Assets::LoadFolder("records");
      break;
    case 3:
      WriteFuzzFile(FuzzScratchDir() / "build.json", text);
      BuildList::Reload();
      for (int i = -1; i <= BuildList::Count(); ++i) BuildList::NameOf(i);
      BuildList::IndexOf("Fuzz");
      BuildList::IndexOf("99999999999999999999");
      break;
  }
  Assets::Clear();
  return 0;
}
