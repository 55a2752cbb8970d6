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

// The hut and the jungle, each on the tile in front of the followed unit, and the same on a tile
// beside the view.
TEST(SightFade, WhatStandsInFrontOfTheFollowedUnitFadesAndWhatStandsBesideDoesNot) {
  struct Case {
    const char* code;
    int stage;
  } cases[] = {{"21", 5}, {"91", 0}};
  for (const Case& k : cases) {
    GameWorld w{{}, {{"MapRemake - 1", test::mapTable("20")}}};
    w.start();
    Unit& human = *w.map->Unit配置("人類", Ref<Hex>(w.tile(8, 8)));
    w.camera->Transform追跡対象 = human.gameObject().ref();
    GameObject& followed = human.gameObject();
    const GameObject& eye = *w.camera->TransformCamera;
    glm::vec3 toward = -eye.forward();
    toward.y = 0.0f;
    toward = glm::normalize(toward);
    const glm::vec3 right(toward.z, 0.0f, -toward.x);
    // The neighbour a row nearer the camera, half a tile aside, and one two tiles aside of it.
    const auto front = grid::cellAt(followed.position() + toward * 3.0f + right * 2.0f);
    const auto beside = grid::cellAt(followed.position() + toward * 3.0f + right * 10.0f);
    ASSERT_TRUE(front && beside);
    Hex* tiles[] = {w.tile(front->column, front->row), w.tile(beside->column, beside->row)};
    for (Hex* h : tiles) {
      h->stringMapNum = k.code;
      h->int段階 = k.stage;
      h->Setビジュアル();
    }
    ASSERT_TRUE(tiles[0]->SlotTransform追加OBJ && tiles[1]->SlotTransform追加OBJ) << k.code;
    const GameObject& inFront = *tiles[0]->SlotTransform追加OBJ;
    const GameObject& aside = *tiles[1]->SlotTransform追加OBJ;
    for (int i = 0; i < 40; ++i) w.engine.frame(kFrame);  // the props grow in
    // The unit stands right behind the prop, as seen from the camera.
    const glm::vec3 c = tiles[0]->gameObject().position();
    followed.setPosition({c.x, followed.position().y, c.z - toward.z * 1.8f});
    w.camera->ThisTransform->setPosition(followed.position());
    w.engine.frame(kFrame);
    const float first = drawnOpacity(inFront);
    EXPECT_GT(first, 0.6f) << k.code << ": it fades, not vanishes";
    EXPECT_LT(first, 1.0f) << k.code;
    for (int i = 0; i < 60; ++i) w.engine.frame(kFrame);
    EXPECT_LT(drawnOpacity(inFront), SightFade::kFaded + 0.05f) << k.code << " stays whole";
    EXPECT_EQ(drawnOpacity(aside), 1.0f) << k.code << " beside the view fades";
    // The unit walks away to the side: the view is clear and the prop whole again, in its own
    // materials.
    human.gameObject().setPosition(followed.position() - right * 12.0f);
    for (int i = 0; i < 240; ++i) w.engine.frame(kFrame);
    EXPECT_EQ(drawnOpacity(inFront), 1.0f) << k.code;
    EXPECT_EQ(w.camera->sight().shownOf(inFront.id()), 1.0f) << k.code;
  }
}

}  // namespace
}  // namespace tavuli
