/*
 * Eases two image fills toward stored fractions. The target's OnDamaged event calls ChangeFill,
 * which sets the main fraction and schedules ChangeDelayFill, while OnFrame moves the images; the
 * subscription lasts from OnEnable to OnDisable.
 */
#include "battle/UIHealthbar.h"

#include "battle/Health.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;

ENGINE_REGISTER(UIHealthbar) {
  r.Field("speed", &UIHealthbar::speed);
  r.Field("delay", &UIHealthbar::delay);
  r.Field("delaySpeed", &UIHealthbar::delaySpeed);
  r.Field("fillImage", &UIHealthbar::fillImage);
  r.Field("delayImage", &UIHealthbar::delayImage);
  r.Field("target", &UIHealthbar::target);
  r.Field("mainFill", &UIHealthbar::mainFill);
  r.Field("delayFill", &UIHealthbar::delayFill);
  r.Method("ChangeFill", &UIHealthbar::ChangeFill);
  r.Method("ChangeDelayFill", &UIHealthbar::ChangeDelayFill);
}

void UIHealthbar::OnCreate() {
  if (fillImage) fillImage->SetFillAmount(1);
  if (delayImage) delayImage->SetFillAmount(1);
  mainFill = 1;
  delayFill = 1;
}

void UIHealthbar::OnEnable() {
  // The match sets the target before it activates the bar.
  if (target) target->OnDamaged.Add([this] { ChangeFill(); }, this);
  else Log::Warning("UIHealthbar \"{}\": enabled without a target; it will not follow any tank", object().name);
}

void UIHealthbar::OnDisable() {
  // The handler was added with this bar as its owner, so it can be removed without keeping the
  // lambda.
  if (target.get()) target->OnDamaged.RemoveOwner(this);
}

void UIHealthbar::OnFrame() {
  // Each frame closes a fraction of the remaining gap, so the fills slow as they arrive.
  float dt = Time::frameSeconds();
  // With speed * dt at 0.1, a fill at 1 heading for 0.5 goes to 0.95, then to 0.905.
  if (fillImage && fillImage->fillAmount() != mainFill)
    fillImage->SetFillAmount(math::Lerp(fillImage->fillAmount(), mainFill, speed * dt));
  if (delayImage && delayImage->fillAmount() != delayFill)
    delayImage->SetFillAmount(math::Lerp(delayImage->fillAmount(), delayFill, delaySpeed * dt));
}

void UIHealthbar::ChangeFill() {
  if (!target.get()) return;
  // A health of 30 out of 40 gives 0.75; a maximum of 0 or less gives an empty bar instead of a
  // division.
  mainFill = target->maxHealth > 0 ? static_cast<float>(target->health) / static_cast<float>(target->maxHealth) : 0.0f;
  CallLater("ChangeDelayFill", delay);
}

// Reads mainFill when the call comes due, so after several quick hits the delayed fill heads for
// the latest fraction.
void UIHealthbar::ChangeDelayFill() { delayFill = mainFill; }
