#include "game/ui/fade.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "world/gamestate/manager.h"

namespace tavuli {

namespace {

// How each sign scales when shown, by the copy's name; any other name grows in slowly.
struct FadeRow {
  const char* name;
  float from, to;
  double seconds;
};
constexpr FadeRow kFades[] = {
    {"Sign効果方向(Clone)", 1.0f, 0.1f, 0.5},  // shrinks as it flies
    {"Signヒット(Clone)", 0.0f, 1.5f, 0.5},    // pops up within its short life
    {"Sign逃避(Clone)", 0.0f, 0.5f, 0.5},
};
constexpr FadeRow kDefaultFade = {"", 0.0f, 1.5f, 2.0};

}  // namespace

void Fade::OnShown() {
  ObjectRef node = ThisTransform ? ThisTransform : object();
  const std::string& name = gameObject().name;
  FadeRow fade = kDefaultFade;
  for (const FadeRow& row : kFades)
    if (name == row.name) {
      fade = row;
      break;
    }
  node->node().localScale = glm::vec3(fade.from);
  engine().tweens.DOScale(node, glm::vec3(fade.to), fade.seconds);
}

void Fade::FrameStep() {
  if (!slotTransform対象) return;  // no target, or it is gone: the sign stays where it is
  ObjectRef node = ThisTransform ? ThisTransform : object();
  const float t =
      std::clamp(static_cast<float>(engine().clock.frameTime() * kGlideRate), 0.0f, 1.0f);
  node->setPosition(glm::mix(node->position(), slotTransform対象->position(), t));
}

void Fade::bind(Binder& b) {
  b.field("ThisTransform", ThisTransform);
  b.field("slotTransform対象", slotTransform対象, true);
  b.field("Manager", Manager, true);
}

void Fade::remapRefs(const CloneMap& m) {
  ThisTransform = ThisTransform.remapped(m);
  slotTransform対象 = slotTransform対象.remapped(m);
}

}  // namespace tavuli
