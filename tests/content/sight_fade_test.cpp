// What stands between the camera and the followed unit fades while it does, eased, and takes
// its own materials again once the view is clear; what stands beside the view stays whole.
#include "game/looks/sight_fade.h"

#include <gtest/gtest.h>

#include "game/looks/camera_system.h"
#include "support/world_fixture.h"

namespace tavuli {
namespace {

using test::GameWorld;

constexpr double kFrame = 1.0 / 60.0;

// The lowest opacity any part of `prop` is drawn at.
float drawnOpacity(const GameObject& prop) {
  float least = 1.0f;
  std::vector<const GameObject*> open = {&prop};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    if (const MeshRenderer* r = o->get<MeshRenderer>(); r && r->material)
      least = std::min(least, r->material->color.a);
    for (const ObjectRef& c : o->children()) open.push_back(c.get());
  }
  return least;
}

// The tallest part the player sees of a prop.
const GameObject* tallest(const GameObject& prop) {
  const GameObject* best = nullptr;
  float top = -1e9f;
  std::vector<const GameObject*> open = {&prop};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    if (!o->activeSelf()) continue;
    if (const MeshRenderer* r = o->get<MeshRenderer>(); r && r->enabled && r->mesh)
      if (o->position().y > top) {
        top = o->position().y;
        best = o;
      }
    for (const ObjectRef& c : o->children()) open.push_back(c.get());
  }
  return best;
}

// A hut, the jungle and a glacier wall, each on a tile in front of the followed unit, and the
// same on a tile beside the view.
TEST(SightFade, WhatStandsInFrontOfTheFollowedUnitFadesAndWhatStandsBesideDoesNot) {
  struct Case {
    const char* code;
    int stage;
  } cases[] = {{"21", 5}, {"91", 0}, {"71", 0}};
  for (const Case& k : cases) {
    GameWorld w{{}, {{"MapRemake - 1", test::mapTable("20")}}};
    w.start();
    const GameObject& eye = *w.camera->TransformCamera;
    glm::vec3 toward = -eye.forward();
    toward.y = 0.0f;
    toward = glm::normalize(toward);
    const glm::vec3 right(toward.z, 0.0f, -toward.x);
    Hex* tiles[] = {w.tile(8, 9), w.tile(10, 9)};
    for (Hex* h : tiles) {
      h->stringMapNum = k.code;
      h->int段階 = k.stage;
      h->Setビジュアル();
    }
    ASSERT_TRUE(tiles[0]->SlotTransform追加OBJ && tiles[1]->SlotTransform追加OBJ) << k.code;
    const GameObject& inFront = *tiles[0]->SlotTransform追加OBJ;
    const GameObject& aside = *tiles[1]->SlotTransform追加OBJ;
    for (int i = 0; i < 40; ++i) w.engine.frame(kFrame);  // the props grow in
    // What the camera follows stands right behind the prop's tallest part, as seen from the
    // camera (a unit could not stand on a glacier wall's tile; the rig follows any node).
    const GameObject* top = tallest(inFront);
    ASSERT_TRUE(top) << k.code;
    ObjectRef followed = w.engine.scene.create("Followed");
    followed->setPosition(glm::vec3(top->position().x, 0.0f, top->position().z) - toward * 1.2f);
    w.camera->Transform追跡対象 = followed;
    w.camera->ThisTransform->setPosition(followed->position());
    w.engine.frame(kFrame);
    const float first = drawnOpacity(inFront);
    EXPECT_GT(first, 0.6f) << k.code << ": it fades, not vanishes";
    EXPECT_LT(first, 1.0f) << k.code;
    for (int i = 0; i < 60; ++i) w.engine.frame(kFrame);
    EXPECT_LT(drawnOpacity(inFront), SightFade::kFaded + 0.05f) << k.code << " stays whole";
    EXPECT_EQ(drawnOpacity(aside), 1.0f) << k.code << " beside the view fades";
    // What it follows moves away to the side: the view is clear and the prop whole again, in its
    // own materials.
    followed->setPosition(followed->position() - right * 12.0f);
    for (int i = 0; i < 240; ++i) w.engine.frame(kFrame);
    EXPECT_EQ(drawnOpacity(inFront), 1.0f) << k.code;
    EXPECT_EQ(w.camera->sight().shownOf(inFront.id()), 1.0f) << k.code;
  }
}

}  // namespace
}  // namespace tavuli
