#pragma once
// A picture in the user interface: a sprite (or flat colour without one) over the element's
// rectangle, tinted by `color`. Simple stretches the sprite; Sliced keeps `sliceBorder`
// texels of each edge unstretched (rounded panels of any size); Filled shows the part given
// by `fillAmount` (see UiGeometry::AddFilled for the methods and origins). In scene data the
// kind is the field "imageType" ("type" names the component).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType : uint8_t { Simple, Sliced, Filled };

class Image : public Graphic {
  ENGINE_TYPE(Image, Graphic)

 public:
  Ref<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced: texels kept at each edge, and texels per canvas unit for those edges.
  float sliceBorder = 0;
  float pixelsPerUnitMultiplier = 1;

  // Fill amount, always within 0..1 (values set outside are clamped; not-a-number gives 0).
  float fillAmount() const;
  void SetFillAmount(float amount);

  // A sprite shown in place of `sprite` (buttons swapping pictures by state); null: none.
  void SetOverrideSprite(Ref<Sprite> s) { overrideSprite_ = std::move(s); }
  const Sprite* activeSprite() const;

  void Draw(UiDrawContext& context) const override;
  // The triangles it draws, in its own space (for drawing and tests).
  void BuildGeometry(std::vector<UiVertex>& out) const;

 private:
  float fillAmount_ = 1;
  Ref<Sprite> overrideSprite_;
};

}  // namespace engine
