// Signs and icons: what is made, where it stands, how it scales and glides, and how long it lives.
#include <glm/geometric.hpp>

#include "ui_world.h"

namespace tavuli::testing {
namespace {

// Checks the signs the interface clones from hidden templates, and the scaling, gliding and facing
// that Fade and BillBoard give to objects. Tests call a Ui method, find the copy by its "(Clone)"
// name, then run frames and look at position, parent, scale and whether it still exists. Time
// moves only through run or engine.frame, so a check right after a call sees what the call did at
// once. Fade and BillBoard are also tried on objects made by hand.
class Signs : public UiWorld {
 protected:
  // Expects exactly one living copy, so earlier copies of the same template must be destroyed or
  // have expired. If there is none it returns an empty reference, which callers test before use.
  ObjectRef only(const std::string& templ) {
    auto all = engine.scene.findAll(templ + "(Clone)");
    EXPECT_EQ(all.size(), 1u) << templ;
    return all.empty() ? ObjectRef() : all[0];
  }
};

TEST_F(Signs, NothingAppearsDuringStartUp) {
  // The fixture has already begun the game, so the flag is put back to stand for the time of
  // restoring.
  manager->boolゲーム開始 = false;
  Ref<Unit> cloud = makeUnit("天候", 0, 1, {0, 6, 0});
  Ref<Hex> hex = makeHex("20", 0);
  ui->Sign出現表示(hex.object());
  for (const char* kase : {"ヒット", "破壊", "逃避"}) ui->signIcon生成(kase, cloud.object());
  ui->sign効果方向生成(cloud.object(), hex.object());
  for (const char* templ : {"Sign出現", "Signヒット", "Sign破壊", "Sign逃避", "Sign効果方向"})
    EXPECT_EQ(clones(templ), 0u) << templ;
  // Carried-item signs of restored units are shown as usual.
  ui->SetSign一時所有物("種", makeUnit("草食動物", 0, 1));
  EXPECT_EQ(clones("Sign一時所有物"), 1u);
}

TEST_F(Signs, IconsStandWhereTheyShouldAndLiveTheirTime) {
  struct Row {
    const char* kase;
    const char* templ;
    float height;  // < 0: the node's own height
    bool attached;
    double life;
  };
  const Row rows[] = {
      {"ヒット", "Signヒット", 1.0f, false, 0.5},
      {"破壊", "Sign破壊", -1.0f, false, 2.0},
      {"逃避", "Sign逃避", 2.0f, true, 2.0},
  };
  for (const Row& row : rows) {
    // A height of 0.7 differs from the fixed heights 1.0 and 2.0, so a sign that wrongly keeps or
    // loses the unit's own height is noticed.
    Ref<Unit> unit = makeUnit("マンモス", 0, 0, {3, 0.7f, -5});
    ui->signIcon生成(row.kase, unit.object());
    ObjectRef icon = only(row.templ);
    ASSERT_TRUE(icon) << row.kase;
    const glm::vec3 at = icon->position();
    EXPECT_FLOAT_EQ(at.x, 3.0f) << row.kase;
    EXPECT_FLOAT_EQ(at.y, row.height < 0 ? 0.7f : row.height) << row.kase;
    EXPECT_FLOAT_EQ(at.z, -5.0f) << row.kase;
    EXPECT_EQ(icon->parent() == unit.object(), row.attached) << row.kase;
    EXPECT_TRUE(icon->activeSelf());
    // Brackets the lifetime: a sign of 0.5 seconds must exist at 0.4 and be gone by 0.6. The
    // reference reads false once its object is destroyed.
    run(row.life - 0.1);
    EXPECT_TRUE(icon) << row.kase << " gone too early";
    run(0.2);
    EXPECT_FALSE(icon) << row.kase << " outlived its time";
  }
  // Zero copies can be expected here only because the signs of the rows above have run out.
  ui->signIcon生成("ほか", makeUnit("人類").object());
  for (const Row& row : rows)
    EXPECT_EQ(clones(row.templ), 0u) << "a word outside the table showed " << row.templ;
}

TEST_F(Signs, AppearanceSignStaysWhereItWasPutForTwoSeconds) {
  Ref<Unit> unit = makeUnit("人類", 0, 0, {1, 0, 2});
  ui->Sign出現表示(unit.object());
  ObjectRef sign = only("Sign出現");
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->position(), glm::vec3(1, 0, 2));
  // Without a parent the sign would not be carried along if the unit moved.
  EXPECT_FALSE(sign->parent());
  run(1.9);
  EXPECT_TRUE(sign);
  run(0.2);
  EXPECT_FALSE(sign);
}

TEST_F(Signs, EffectSignFromACloudFliesToATileAndFromATileToTheCloudBody) {
  Ref<Unit> cloud = makeUnit("天候", 0, 1, {0, 9, 0});
  Ref<Hex> hex = makeHex("20", 1, {4, 0.5f, 6});
  ui->sign効果方向生成(cloud.object(), hex.object());
  ObjectRef down = only("Sign効果方向");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->position(), glm::vec3(0, 3, 0));  // a cloud's effect leaves at 3.0
  EXPECT_EQ(down->get<Fade>()->slotTransform対象, hex.object());
  // Removed so that the lookup after the second call finds a single copy.
  engine.scene.destroy(down);

  ui->sign効果方向生成(hex.object(), cloud.object());
  ObjectRef up = only("Sign効果方向");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->position(), glm::vec3(4, 0.5f, 6));
  // The target is the cloud's body, not the unit's root: makeUnit hangs Cloud2 4 above it, here at
  // height 13.
  EXPECT_EQ(up->get<Fade>()->slotTransform対象, cloud->gameObject().findChild("Cloud2"));
  // From (4, 0.5, 6) to (0, 13, 0) is about 14.4, so after half a second less than 7.2 may be
  // left.
  const float before =
      glm::distance(up->position(), cloud->gameObject().findChild("Cloud2")->position());
  run(0.5);
  EXPECT_LT(glm::distance(up->position(), cloud->gameObject().findChild("Cloud2")->position()),
            before * 0.5f);
  run(0.6);
  EXPECT_FALSE(up);  // one second of life
}

TEST_F(Signs, AnEffectSignWhoseTargetIsGoneStopsWhereItIs) {
  Ref<Hex> hex = makeHex("20", 0, {0, 0, 0});
  Ref<Unit> prey = makeUnit("マンモス", 0, 0, {10, 0, 0});
  ui->sign効果方向生成(hex.object(), prey.object());
  ObjectRef sign = only("Sign効果方向");
  run(0.1);
  engine.scene.destroy(prey.object());
  // Read after the target is destroyed but before another frame, so any later movement shows up.
  const glm::vec3 stopped = sign->position();
  run(0.3);
  EXPECT_EQ(sign->position(), stopped);
  // 1.1 seconds have now passed in total: losing the target stops the glide but does not prolong
  // the sign's life.
  run(0.7);
  EXPECT_FALSE(sign);
}

TEST_F(Signs, FadeScalesBySignName) {
  struct Row {
    const char* templ;
    float from, to;
    double seconds;
  };
  const Row rows[] = {
      {"Sign効果方向", 1.0f, 0.1f, 0.5},
      {"Signヒット", 0.0f, 1.5f, 0.5},
      {"Sign逃避", 0.0f, 0.5f, 0.5},
      {"Sign出現", 0.0f, 1.5f, 2.0},  // any other name
  };
  for (const Row& row : rows) {
    ObjectRef templ = engine.scene.find(row.templ);
    // Copied straight from the template rather than through a Ui method, so that the scale can
    // still be read at the end of the run, 2.05 seconds for Sign出現.
    ObjectRef copy = engine.scene.instantiate(templ, {}, false);
    // Templates wait hidden and so does a fresh copy; the start scale must be there once it is
    // active, before any frame runs.
    copy->SetActive(true);
    EXPECT_FLOAT_EQ(copy->node().localScale.x, row.from) << row.templ;
    run(row.seconds + 0.05);
    EXPECT_FLOAT_EQ(copy->node().localScale.x, row.to) << row.templ;
    EXPECT_FLOAT_EQ(copy->node().localScale.y, row.to) << row.templ;
    engine.scene.destroy(copy);
  }
}

// Each frame covers 2.5 times the frame time of the remaining way. In the second frame 7.5 is
// left, and without the clamp the step would be 18.75, far past the target.
TEST_F(Signs, FadeGlideCoversAShareOfTheRestEachFrameAndNeverOvershoots) {
  ObjectRef target = engine.scene.create("target");
  target->setPosition({10, 0, 0});
  ObjectRef sign = engine.scene.create("glider");
  Fade& fade = sign->add<Fade>();
  fade.ThisTransform = sign;
  fade.slotTransform対象 = target;
  engine.frame(0.1);  // t = 0.25
  EXPECT_NEAR(sign->position().x, 2.5f, 1e-4);
  engine.frame(1.0);  // t = 2.5, clamped to 1: lands on the target
  EXPECT_NEAR(sign->position().x, 10.0f, 1e-4);
}

TEST_F(Signs, CarriedItemSignsTakeTheSeedColourAndHangUnderTheUnit) {
  Ref<Unit> mammoth = makeUnit("マンモス", 0, 1, {2, 0, 2});
  ui->SetSign一時所有物("穀物", mammoth);
  // The sprite and colour are set on the template's icon; the check on the copy's own icon further
  // down shows that the clone received them.
  EXPECT_EQ(ui->IconSign一時所有物->sprite, ui->Icon穀物);
  EXPECT_EQ(ui->IconSign一時所有物->color, ui->Color種子);
  ObjectRef sign = mammoth->SlotSign一時所有物;
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->parent(), mammoth.object());
  EXPECT_EQ(sign->node().localPosition, glm::vec3(0, 2.4f, 0));  // the template's offset
  EXPECT_EQ(sign->findChild("IconSign一時所有物")->get<SpriteDisplay>()->sprite, ui->Icon穀物);
  run(0.6);
  EXPECT_FLOAT_EQ(sign->node().localScale.x, 0.5f);

  ui->SetSign一時所有物("種", makeUnit("草食動物", 0, 1));
  EXPECT_EQ(ui->IconSign一時所有物->sprite, ui->Icon種);
}

TEST_F(Signs, TileInfoSignHeightsAndFirstPlacement) {
  struct Row {
    const char* code;
    int stage;
    float height;
  };
  // For "91" the height does not follow the stage number: stage 1 stands highest at 3.5, stage 2
  // at 2.5 and stage 0 at 2.0.
  const Row rows[] = {{"40", 0, 2.0f}, {"50", 1, 2.0f}, {"91", 0, 2.0f}, {"91", 2, 2.5f},
                      {"91", 1, 3.5f}, {"71", 0, 1.0f}, {"71", 1, 0.1f}, {"20", 0, 0.1f}};
  Ref<Unit> unit = makeUnit("草食動物");
  manager->slotUnit選択 = unit;
  ObjectRef sign = map->SignEnterHex;
  ASSERT_FALSE(sign->activeSelf());

  Ref<Hex> first = makeHex("92", 0, {-4, 0, 3});
  ui->SignHexEnter(first);  // a unit just placed has entered no tile yet
  EXPECT_TRUE(sign->activeSelf());
  // No frame has run yet, so the first placement must be immediate and not a glide.
  EXPECT_EQ(sign->position(), glm::vec3(-4, 0.1f, 3));  // at once
  EXPECT_EQ(map->TextSignEnterHex->text, "地形");

  for (const Row& row : rows) {
    Ref<Hex> hex = makeHex(row.code, row.stage, {6, 0, -3});
    // The name is looked up through the unit's entered tile, so this must be set before the call.
    unit->SlotHexEnter = hex;
    ui->SignHexEnter(hex);
    EXPECT_EQ(map->TextSignEnterHex->text, ui->CheckName("地形", unit));
    // Gives the glide time to end before the height is compared.
    run(0.55);
    EXPECT_NEAR(sign->position().y, row.height, 1e-4) << row.code << "/" << row.stage;
    EXPECT_NEAR(sign->position().x, 6.0f, 1e-4);
  }
}

TEST_F(Signs, LaterTileInfoCallsGlide) {
  manager->slotUnit選択 = makeUnit("人類");
  ui->SignHexEnter(makeHex("20", 0, {0, 0, 0}));
  ui->SignHexEnter(makeHex("20", 0, {8, 0, 0}));
  // The first call placed the sign at x = 0; the second only starts the glide, which needs frames
  // to move it.
  EXPECT_EQ(map->SignEnterHex->position().x, 0.0f);  // not moved yet
  run(0.25);
  EXPECT_GT(map->SignEnterHex->position().x, 0.5f);
  EXPECT_LT(map->SignEnterHex->position().x, 8.0f);
  ui->SignHexEnter({});  // no tile: nothing happens
}

TEST_F(Signs, KindIcons) {
  const std::pair<const char*, SpritePtr Ui::*> rows[] = {{"草食動物", &Ui::Icon草食動物},
                                                          {"天候", &Ui::Icon天候},
                                                          {"人類", &Ui::Icon人類},
                                                          {"マンモス", &Ui::Iconマンモス},
                                                          {"肉食動物", &Ui::Icon肉食動物}};
  for (const auto& [kind, field] : rows) EXPECT_EQ(ui->SpriteIcon(kind), ui->*field) << kind;
  // "雲" is the name shown to the player for a plain cloud; the lookup takes the kind, "天候", and
  // gives null for other words.
  EXPECT_EQ(ui->SpriteIcon("雲"), nullptr);
}

TEST_F(Signs, BillBoardFacesTheCamera) {
  ObjectRef label = engine.scene.create("label");
  label->setPosition({5, 1, 5});
  // The billboard reaches the camera through the GameOutside on the Manager's object, where the
  // fixture has set the camera rig.
  label->add<BillBoard>().Outside = Ref<GameOutside>(manager->object());
  engine.frame(kFrame);
  const glm::vec3 toCamera = glm::normalize(rig->TransformCamera->position() - label->position());
  // For unit vectors a dot product above 0.999 means less than about 2.6 degrees apart.
  EXPECT_GT(glm::dot(label->forward(), toCamera), 0.999f);
}

TEST_F(Signs, ABillBoardIsLeftAsItIsWhereNothingDraws) {
  engine.drawn = false;
  ObjectRef label = engine.scene.create("label");
  label->setPosition({5, 1, 5});
  label->add<BillBoard>().Outside = Ref<GameOutside>(manager->object());
  engine.frame(kFrame);
  // This is the direction of an unturned object, so the frame must not have rotated the label.
  EXPECT_EQ(label->forward(), glm::vec3(0, 0, 1));
}

}  // namespace
}  // namespace tavuli::testing
