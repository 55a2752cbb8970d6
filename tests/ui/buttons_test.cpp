// The button table, the switch button and the share routine.
#include "ui_world.h"

namespace tavuli::testing {
namespace {

// Fixture for the button tests. Presses go through the engine by object name, and results are read
// back from the panels' anchored positions and the recorded sounds.
class Buttons : public UiWorld {
 protected:
  // A failed ASSERT in this void helper leaves only the helper, so the test body goes on after a
  // press that found nothing.
  void press(const std::string& name) { ASSERT_TRUE(engine.press(name)) << name; }
  // Counts the clip over the whole recording, which no test here clears, so callers compare with a
  // running total or an earlier count.
  size_t blips() const {
    size_t n = 0;
    for (const auto& p : recording->plays) n += p.clip == "AudioClipUi動作";
    return n;
  }
  // Read from what the interface recorded at start-up, not written as a literal; the first test
  // pins the actual numbers.
  glm::vec2 rest() const { return ui->Vec初期位置メニューBOX; }
  glm::vec2 guideAt() const { return ui->BOX_操作説明->anchoredPosition; }
  glm::vec2 itemsAt() const { return ui->BOX_アイテム->anchoredPosition; }
  // Panels wait off-screen at 2 * W to the right or -2 * W to the left, always at the resting
  // height.
  static constexpr float W = kCanvasWidth;
};

TEST_F(Buttons, StartUpRecordedTheRestingPlaces) {
  EXPECT_EQ(rest(), glm::vec2(0, -30));
  EXPECT_EQ(ui->Vec初期位置Btm右下, glm::vec2(-24, 24));
}

TEST_F(Buttons, TheMenuOpensOnTheGuideWithItsBackgroundFadingIn) {
  const Color shade = ui->img背景メニュー->color;
  press("Btmメニュー");
  EXPECT_FALSE(ui->Canvasゲーム->activeSelf());
  EXPECT_TRUE(ui->Canvasメニュー->activeSelf());
  EXPECT_TRUE(ui->BOX_操作説明->gameObject().activeSelf());
  EXPECT_TRUE(ui->BOX_アイテム->gameObject().activeSelf());
  EXPECT_EQ(ui->img背景メニュー->color.a, 0.0f);
  EXPECT_FLOAT_EQ(ui->img背景メニュー->color.r, shade.r);  // the colour is kept
  EXPECT_FLOAT_EQ(ui->img背景メニュー->color.b, shade.b);
  EXPECT_EQ(guideAt(), glm::vec2(2 * W, rest().y));
  EXPECT_EQ(itemsAt(), glm::vec2(2 * W, rest().y));
  run(0.55);
  EXPECT_EQ(guideAt(), rest());
  EXPECT_EQ(itemsAt(), glm::vec2(2 * W, rest().y));  // waits off-screen to the right
  run(0.5);
  EXPECT_FLOAT_EQ(ui->img背景メニュー->color.a, 0.5f);
  EXPECT_EQ(blips(), 1u);
}

// The items panel is left in the resting place before closing, so the guide can only be back there
// if reopening sets the panels up anew.
TEST_F(Buttons, ReopeningTheMenuStartsAgainFromTheGuide) {
  press("Btmメニュー");
  run(1.1);
  press("Btmアイテム");
  run(0.6);
  ASSERT_EQ(itemsAt(), rest());
  press("Btmメニュー閉じる");
  EXPECT_TRUE(ui->Canvasゲーム->activeSelf());
  EXPECT_FALSE(ui->Canvasメニュー->activeSelf());
  ui->Canvasメニュー->SetActive(true);  // the close button itself sits on the menu canvas
  press("Btmメニュー");
  EXPECT_EQ(ui->img背景メニュー->color.a, 0.0f);
  run(0.6);
  EXPECT_EQ(guideAt(), rest());
}

// Both panels travel leftwards: the new one enters from the right and the old one leaves to the
// left. A panel that left earlier therefore stands at -2 * W and has to be moved to 2 * W before
// it can enter again.
TEST_F(Buttons, GuideAndItemsSwapPlaces) {
  press("Btmメニュー");
  run(0.6);
  press("Btmアイテム");
  EXPECT_EQ(ui->Textアイテム->text, "【" + termOf(70) + "】\n" + textOf(70));
  EXPECT_EQ(itemsAt(), glm::vec2(2 * W, rest().y));
  run(0.6);
  EXPECT_EQ(itemsAt(), rest());
  EXPECT_EQ(guideAt(), glm::vec2(-2 * W, rest().y));
  press("Btm操作説明");
  EXPECT_EQ(guideAt(), glm::vec2(2 * W, rest().y));  // jumps right, then slides in
  run(0.6);
  EXPECT_EQ(guideAt(), rest());
  EXPECT_EQ(itemsAt(), glm::vec2(-2 * W, rest().y));
}

TEST_F(Buttons, LinksAndTheAchievementBox) {
  press("Btmメニュー");
  press("Btm動画ダッシュ");
  ASSERT_EQ(services->opened.size(), 1u);
  EXPECT_EQ(services->opened[0], ui->stringURL動画);
  press("Btmメニュー閉じる");

  for (const char* name : {"BoxAchievement", "btmAchievement閉じる"}) {
    // The first pass leaves the box at -2 * W, so without this reset the second button would pass
    // even if it did nothing.
    ui->BoxAchievement->anchoredPosition = {0, 0};
    press(name);
    run(1.05);
    EXPECT_EQ(ui->BoxAchievement->anchoredPosition, glm::vec2(-2 * W, 0)) << name;
  }

  press("btmAchievementレビュー");
  ASSERT_EQ(services->opened.size(), 2u);
  EXPECT_EQ(services->opened[1], ui->stringURLストアページ);
  services->iPhone = true;
  const size_t before = blips();
  press("btmAchievementレビュー");
  EXPECT_EQ(services->opened.size(), 2u);  // nothing opens on an iPhone
  EXPECT_EQ(blips(), before + 1);          // the sound still plays
}

// A link opens in a browser that may come up behind the game: every press says what happened,
// on the message line, and over the menu too when the menu hides that line.
TEST_F(Buttons, LinksSayWhetherTheyOpened) {
  struct Case {
    const char* name;
    bool inMenu, iPhone, opens;
    std::string url;  // what the Ui holds; "" keeps the shipped one
    std::string message;
    bool opened;
  };
  const std::string video = ui->stringURL動画, store = ui->stringURLストアページ;
  const Case cases[] = {
      {"Btm動画ダッシュ", true, false, true, "", "ブラウザで動画のページを開きました", true},
      {"Btm動画ダッシュ", true, false, false, "", "動画のページを開けませんでした\n" + video,
       false},
      {"Btm動画ダッシュ", true, false, true, "javascript:alert(1)",
       "動画のページのリンクが正しくないため、開けませんでした", false},
      {"btmAchievementレビュー", false, false, true, "", "ブラウザでストアのページを開きました",
       true},
      {"btmAchievementレビュー", false, false, false, "",
       "ストアのページを開けませんでした\n" + store, false},
      {"btmAchievementレビュー", false, true, true, "",
       "iPhone 版はまだストアにないため、レビューは書けません", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.message);
    ui->stringURL動画 = video;
    ui->stringURLストアページ = store;
    if (!c.url.empty()) (c.inMenu ? ui->stringURL動画 : ui->stringURLストアページ) = c.url;
    services->iPhone = c.iPhone;
    services->linksOpen = c.opens;
    services->opened.clear();
    services->notices.clear();
    ui->TextMessage->text = "";
    ui->Canvasゲーム->SetActive(!c.inMenu);
    ui->Canvasメニュー->SetActive(c.inMenu);
    press(c.name);
    EXPECT_EQ(ui->TextMessage->text, c.message);
    EXPECT_EQ(services->opened.size(), c.opened ? 1u : 0u);
    // the message line is out of sight under the menu: the notice shows it at once
    EXPECT_EQ(services->notices,
              c.inMenu ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST_F(Buttons, EveryRowPlaysTheInterfaceSoundAndOthersDoNothing) {
  const char* rows[] = {"Btmメニュー",           "Btm操作説明",          "Btmアイテム",
                        "Btm動画ダッシュ",       "Btmメニュー閉じる",    "BtmSwich",
                        "BoxAchievement",        "btmAchievement閉じる", "btmAchievementシェア",
                        "btmAchievementレビュー"};
  size_t expected = 0;
  for (const char* name : rows) {
    ui->Canvasメニュー->SetActive(true);
    ui->Canvasゲーム->SetActive(true);
    ui->Btm右下->gameObject().SetActive(true);
    press(name);
    EXPECT_EQ(blips(), ++expected) << name;
  }
  ObjectRef stray = engine.scene.create("Btm知らない");
  stray->add<button>().Outside = Ref<GameOutside>(manager->object());
  engine.press("Btm知らない");
  EXPECT_EQ(blips(), expected);
  EXPECT_EQ(recording->plays.back().volume, 1.0f);
}

TEST_F(Buttons, TheSwitchButtonNamesTheUnitOnTheControlledUnitsTile) {
  Ref<Unit> controlled = makeUnit("草食動物");
  // Grade 2 gives term 53 in the brackets after the humans' term 48.
  Ref<Unit> based = makeUnit("人類", 2, 0);
  Ref<Hex> tile = makeHex("20", 1);
  tile->SlotUnit拠点済 = based;
  controlled->SlotHexEnter = tile;
  // The label is found through a chain: selected unit, the tile it has entered, then the unit
  // based on that tile. All three links must be set before the call.
  manager->slotUnit選択 = controlled;
  // Off-screen to the left, -2 * 230, the same x that hiding the button is expected to restore.
  ui->Btm右下->anchoredPosition = {-460, 24};

  ui->BtmSwich表示();
  EXPECT_EQ(ui->TextBtmSwich->text,
            "切り替え\n<color=#6F514C>" + termOf(48) + "（" + termOf(53) + "）</color>");
  EXPECT_EQ(ui->IcomBtmSwich->sprite, ui->Icon人類);
  EXPECT_TRUE(ui->Btm右下->gameObject().activeSelf());
  EXPECT_TRUE(ui->slotTweenerBtm右下.active());
  // Stops partway through the slide, so the next call has a live tween to kill.
  run(0.25);
  ASSERT_TRUE(ui->slotTweenerBtm右下.active());  // still sliding in

  tile->SlotUnit拠点済 = {};
  ui->BtmSwich表示();
  EXPECT_FALSE(ui->slotTweenerBtm右下.active());
  EXPECT_FALSE(ui->Btm右下->gameObject().activeSelf());
  // Height is read back because only the horizontal place is being tested.
  const float y = ui->Btm右下->anchoredPosition.y;
  EXPECT_EQ(ui->Btm右下->anchoredPosition, glm::vec2(-2 * 230.0f, y));
  run(0.5);
  EXPECT_EQ(ui->Btm右下->anchoredPosition,
            glm::vec2(-2 * 230.0f, y));  // the killed slide stays dead
}

TEST_F(Buttons, ShareTakesAFreshScreenshotAndShares) {
  const std::string image = "/appdata/image.png";
  services->existing.push_back(image);  // an old picture
  // The old picture exists when the button is pressed, so the capture has to replace it before the
  // share goes out.
  press("btmAchievementシェア");
  ASSERT_EQ(services->captures.size(), 1u);
  EXPECT_EQ(services->captures[0], image);
  run(0.1);
  ASSERT_EQ(services->shares.size(), 1u);
  EXPECT_EQ(services->shares[0].text, "#Tavuli\n#タヴリ！\n");
  EXPECT_EQ(services->shares[0].url, "\nandroid " + ui->stringURLストアページ);
  EXPECT_EQ(services->shares[0].image, image);
  // No pending action means the waiting routine has ended, not merely shared once.
  EXPECT_EQ(engine.clock.pendingActions(), 0u);
}

// In a browser the player found the game on its page, so its address is shared with the store's;
// an address that is not a plain https one (a file, a local test server) is left out.
TEST_F(Buttons, ShareNamesThePageTheGameIsPlayedOn) {
  const std::string store = "\nandroid " + ui->stringURLストアページ;
  const struct {
    const char* page;
    std::string url;
  } cases[] = {{"https://tavuli.example/play/", store + "\nweb https://tavuli.example/play/"},
               {"", store},
               {"http://localhost:8080/", store},
               {"file:///home/me/tavuli/index.html", store}};
  for (const auto& c : cases) {
    services->page = c.page;
    services->shares.clear();
    press("btmAchievementシェア");
    run(0.1);
    ASSERT_EQ(services->shares.size(), 1u) << c.page;
    EXPECT_EQ(services->shares[0].url, c.url) << c.page;
  }
}

TEST_F(Buttons, ShareDeletesTheOldPictureBeforeCapturing) {
  const std::string image = "/appdata/image.png";
  services->existing.push_back(image);
  // With no new picture arriving, a missing file right after the press can only come from the
  // deletion.
  services->screenshotsLand = false;
  press("btmAchievementシェア");
  EXPECT_FALSE(services->fileExists(image));  // the old one is gone and the new one never came
  run(0.2);
  EXPECT_TRUE(services->shares.empty());  // it did not share the old picture
}

// Two presses start two waiting routines, and both must run out. They still wait after 1 s and
// have given up by 7 s, leaving the failure text in the message line.
TEST_F(Buttons, ShareGivesUpWhenTheScreenshotNeverLands) {
  services->screenshotsLand = false;
  press("btmAchievementシェア");
  press("btmAchievementシェア");
  run(1.0);
  EXPECT_GT(engine.clock.pendingActions(), 0u);  // still waiting, a frame at a time
  run(6.0);
  EXPECT_TRUE(services->shares.empty());
  EXPECT_EQ(engine.clock.pendingActions(), 0u);  // both routines ended
  EXPECT_EQ(ui->TextMessage->text, "画像を保存できず、シェアを中止しました");
}

}  // namespace
}  // namespace tavuli::testing

namespace tavuli::testing {
namespace {

// Adds nothing to the base fixture; it gives this test its own suite name.
class Recentre : public UiWorld {};

TEST_F(Recentre, TheCameraGlidesBackToTheControlledUnitAndTheTileSignFollows) {
  // The unit stands at z -9 and its tile at z -8, so the checks can tell the camera, which goes to
  // the unit, from the sign, which goes to the tile.
  Ref<Unit> unit = makeUnit("人類", 0, 0, {12, 0, -9});
  Ref<Hex> tile = makeHex("20", 2, {12, 0, -8});
  unit->SlotHexEnter = tile;
  manager->slotUnit選択 = unit;
  // Cleared first, so the target found afterwards must have been set by the mode call.
  rig->Transform追跡対象 = {};
  ui->Mode切替("どれでも");
  EXPECT_EQ(rig->Transform追跡対象, unit.object());
  EXPECT_TRUE(map->SignEnterHex->activeSelf());
  EXPECT_EQ(map->SignEnterHex->position(), glm::vec3(12, 0.1f, -8));
  // Tile code "20" at stage 2 reads as term 3.
  EXPECT_EQ(map->TextSignEnterHex->text, termOf(3));
  run(1.05);
  EXPECT_NEAR(glm::distance(rig->ThisTransform->position(), unit->gameObject().position()), 0.0f,
              1e-3);
}

}  // namespace
}  // namespace tavuli::testing
