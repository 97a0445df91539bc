// The type registry: the engine's registration marks its kinds and nobody else's, and two
// types of one name in different namespaces both register, each found by its qualified name.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Body2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace registry_test_left {
// Shares its plain name with the type in the other namespace, while the field names differ, so a
// lookup that returned the wrong one would show.
class Twin : public engine::Behaviour {
  ENGINE_TYPE(Twin, engine::Behaviour)
 public:
  int left = 1;
};
ENGINE_REGISTER(Twin) { r.Field("left", &Twin::left); }
}  // namespace registry_test_left

namespace registry_test_right {
class Twin : public engine::Behaviour {
  ENGINE_TYPE(Twin, engine::Behaviour)
 public:
  float right = 2;
};
ENGINE_REGISTER(Twin) { r.Field("right", &Twin::right); }

// Registered before the marking scope opens, so it stands for a type that the game supplies.
class GameKind : public engine::Behaviour {
  ENGINE_TYPE(GameKind, engine::Behaviour)
};
ENGINE_REGISTER(GameKind) {}

// Registered while the marking scope is open, so it counts as the engine's although it is declared
// just like GameKind.
class LaterEngineKind : public engine::Behaviour {
  ENGINE_TYPE(LaterEngineKind, engine::Behaviour)
};
ENGINE_REGISTER(LaterEngineKind) {}
}  // namespace registry_test_right

namespace {

using engine::TypeRegistry;

TEST(TypeRegistry, TheEnginesRegistrationMarksItsKindsAndOthersStayTheGames) {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Register<registry_test_right::GameKind>();
  {
    // Types registered while this object lives are marked as the engine's. The inner braces end
    // its life, and GameKind, registered just before it, must stay unmarked.
    TypeRegistry::EngineKinds engineKinds(registry);
    registry.Register<registry_test_right::LaterEngineKind>();
  }
  const struct {
    const char* name;
    bool engineKind;
  } cases[] = {
      {"Camera", true},
      {"SpriteRenderer", true},
      {"Body2D", true},
      {"Button", true},
      {"GameKind", false},
      {"LaterEngineKind", true},
  };
  for (const auto& c : cases) {
    const engine::TypeInfo* type = TypeRegistry::Find(c.name);
    // Stops the test on a missing type, since the next line reads through the pointer.
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_EQ(type->suppliedByEngine, c.engineKind) << c.name;
  }
}

TEST(TypeRegistry, TwoTypesOfOneNameInDifferentNamespacesAreBothFoundByTheirQualifiedNames) {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Register<registry_test_left::Twin>().Register<registry_test_right::Twin>();

  // Lookup by typeid does not depend on names, so it gives the reference pointers that the name
  // lookups below are compared with.
  const engine::TypeInfo* left = TypeRegistry::Find(typeid(registry_test_left::Twin));
  const engine::TypeInfo* right = TypeRegistry::Find(typeid(registry_test_right::Twin));
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NE(left, right);
  EXPECT_EQ(left->name, "Twin");
  EXPECT_NE(left->FindField("left"), nullptr);
  EXPECT_NE(right->FindField("right"), nullptr);
  EXPECT_EQ(TypeRegistry::Find("registry_test_left::Twin"), left);
  EXPECT_EQ(TypeRegistry::Find("registry_test_right::Twin"), right);
  // When only one type has a plain name, the plain and the qualified name lead to the same entry.
  EXPECT_EQ(TypeRegistry::Find("engine::Camera"), TypeRegistry::Find("Camera"));

  // The plain name is refused, naming both.
  engine::LogCapture log;
  EXPECT_EQ(TypeRegistry::Find("Twin"), nullptr);
  EXPECT_TRUE(log.Contains("registry_test_left::Twin")) << "the refusal names both types";
  EXPECT_TRUE(log.Contains("registry_test_right::Twin"));
}

}  // namespace
