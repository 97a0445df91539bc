// The program's own facts come from its settings file: layers, tags and sorting layers are
// registered from it, and a broken file leaves the engine's defaults with a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/ads/PanelAdBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/project/ProjectSettings.h"
#include "engine/render/SortingLayers.h"

using namespace engine;

namespace {

// Layers, tags and sorting layers are registered for the whole process, so each test must undo
// what it applied.
class ProjectSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Back to the game's own settings for the tests that follow in this process.
    InstallProject();
    // A test that wrote no file is fine here: remove returns false for a missing path.
    std::filesystem::remove(path_);
  }
  std::string Write(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path_) << text;
    return path_.string();
  }
  // The process id keeps test processes running side by side from overwriting each other's file.
  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("project_settings_" + std::to_string(::getpid()) + ".json");
};

TEST_F(ProjectSettingsTest, RegistersLayersTagsSortingOrderAndNames) {
  ProjectSettings s = ProjectSettings::Load(
      Write(R"({"title": "T", "advertiser": "Ads Inc", "layers": {"Water": 12}, "tags": ["Crate"],
               "sortingLayers": ["Far", "Default", "Near"]})"));
  s.Apply();
  EXPECT_EQ(s.title, "T");
  EXPECT_EQ(Layers::Find("Water"), 12);
  EXPECT_TRUE(Tags::IsKnown("Crate"));
  EXPECT_TRUE(Tags::IsKnown("Untagged"));
  EXPECT_FALSE(Tags::IsKnown("Nonesuch"));
  EXPECT_EQ(SortingLayers::Rank("Far"), 0);
  // A rank is the place in the drawing order, while the ID is separate: Default moves to rank 1
  // here but keeps ID 0.
  EXPECT_EQ(SortingLayers::Rank("Default"), 1);
  EXPECT_EQ(SortingLayers::Rank("Near"), 2);
  EXPECT_EQ(SortingLayers::NameToID("Default"), 0);
  EXPECT_EQ(PanelAdBackend::advertiser(), "Ads Inc");
}

TEST_F(ProjectSettingsTest, SortingOrderWithoutDefaultStillHasItFirst) {
  // The repeated name counts once and Default is put in front, giving Default 0, Back 1, Front 2.
  SortingLayers::SetOrder({"Back", "Back", "Front"});
  ASSERT_EQ(SortingLayers::All().size(), 3u);
  EXPECT_EQ(SortingLayers::All()[0].name, "Default");
  EXPECT_EQ(SortingLayers::Rank("Front"), 2);
}

TEST_F(ProjectSettingsTest, BadFilesAndEntriesAreReportedAndSkipped) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{ not json", "not a JSON object"},
      {R"({"layers": {"Deep": 40}})", "layer \"Deep\" needs a number from 0 to 31"},
      {R"({"tags": ["A", 3]})", "is not a name"},
      {R"({"title": 5})", "\"title\" must be a string"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    ProjectSettings s = ProjectSettings::Load(Write(c.text));
    EXPECT_TRUE(log.Contains(c.message)) << c.text;
    EXPECT_TRUE(log.Contains(path_.string())) << c.text;
    // Applying the settings after a reported error shows that the bad entry was dropped: layer 40
    // must not turn up in the lookup below.
    s.Apply();
  }
  EXPECT_EQ(Layers::Find("Deep"), -1);
  LogCapture log;
  ProjectSettings::Load((path_.string() + ".missing"));
  EXPECT_TRUE(log.Contains("cannot read"));
}

}  // namespace
