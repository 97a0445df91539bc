#pragma once
// Saves what is on screen when the key "r" is pressed: the frame of that very render
// stage goes to the data directory's "screenshots" folder as
// "Sreenshot" NN "_" W "x" H "__SceneID" scene ".png" (NN the counter, at least two digits;
// W x H the camera's pixel size), and the counter goes up. A folder that cannot be written
// gets an error and no file; the counter then stays.
#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class MakeScreenshotByMouseClick : public engine::Behaviour {
  ENGINE_TYPE(MakeScreenshotByMouseClick, engine::Behaviour)

 public:
  engine::Ref<engine::Camera> mainCamera;  // empty: the main camera
  int counter = 1;

  // The next file's name (without folder).
  std::string FileName() const;
  // <data directory>/screenshots.
  static std::filesystem::path Folder();
  // Asks for the current frame to be written under Folder(); false (with an error) when
  // the folder cannot be written or nothing renders.
  bool TakeScreenshot();

  void OnFrame() override;
};
