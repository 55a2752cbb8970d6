// Every text the game can show, laid out in the box it is shown in, at every window shape and
// interface size: no wrapped line starts with a closing mark, small kana or ー, none ends with
// an opening bracket, and no line breaks inside a katakana word, a Latin word or a bracketed
// name while an earlier break in the line was free. A button's label breaks only when even its
// least size would not keep its lines whole.
#if TAVULI_HAVE_DESKTOP

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/glyph_atlas.h"
#include "draw/text_layout.h"
#include "engine/services.h"
#include "engine/ui_model.h"
#include "game/ui/game_outside.h"
#include "game/ui/layout.h"
#include "game/ui/settings.h"
#include "game/ui/ui.h"
#include "screen/shapes.h"
#include "start/game.h"
#include "support/utf8.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/missions.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {
namespace {

using draw::GlyphAtlas;
using draw::TextBlock;
using draw::TextLayouter;
using screens::kShapes;
using screens::Shape;

constexpr double kFrame = 1.0 / 60.0;

// The rules as a reader of Japanese sets them, written out here on their own.
const std::u32string kNeverFirst =
    U"、。，．,.）」』】〕］｝〉》！？!?)]}"
    U"ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・：；…‥％%"
    U"｡､｣ｧｨｩｪｫｬｭｮｯｰ";
const std::u32string kNeverLast = U"（「『【〔［｛〈《([{｢";
const std::u32string kOpening = U"（「『【〔［｛〈《";
const std::u32string kClosing = U"）」』】〕］｝〉》";

bool in(const std::u32string& list, char32_t c) {
  return list.find(c) != std::u32string::npos;
}
bool katakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC;
}
bool latin(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using testing::utf8;

// A paragraph as laid out: its characters and where its wrapped lines start.
struct Paragraph {
  std::u32string text;
  std::vector<size_t> breaks;
  std::vector<bool> inName;  // per character: inside brackets around ten characters or fewer
};

void markNames(Paragraph& p) {
  p.inName.assign(p.text.size(), false);
  for (size_t open = 0; open < p.text.size(); ++open) {
    if (!in(kOpening, p.text[open])) continue;
    for (size_t close = open + 1; close < p.text.size() && close <= open + 11; ++close) {
      if (in(kOpening, p.text[close])) break;
      if (in(kClosing, p.text[close])) {
        for (size_t k = open + 1; k < close; ++k) p.inName[k] = true;
        break;
      }
    }
  }
}

// What is wrong with a break before p.text[at], or "" when nothing is.
std::string fault(const Paragraph& p, size_t at) {
  const char32_t a = p.text[at - 1], b = p.text[at];
  if (in(kNeverFirst, b)) return "a line starts with " + utf8(std::u32string(1, b));
  if (in(kNeverLast, a)) return "a line ends with " + utf8(std::u32string(1, a));
  if (p.inName[at - 1] && p.inName[at]) return "a bracketed name is broken";
  if (katakana(a) && katakana(b)) return "a katakana word is broken";
  if (latin(a) && latin(b)) return "a Latin word is broken";
  return "";
}

// The paragraphs of the last layout.
std::vector<Paragraph> paragraphs(const TextLayouter& layouter) {
  std::vector<Paragraph> out;
  for (size_t line = 0; line < layouter.lineCount(); ++line) {
    if (!layouter.lineWrapped(line) || out.empty()) out.emplace_back();
    Paragraph& p = out.back();
    if (layouter.lineWrapped(line)) p.breaks.push_back(p.text.size());
    p.text += layouter.lineText(line);
  }
  for (Paragraph& p : out) markNames(p);
  return out;
}

// Every text each interface text may show, by the name of its object: what it holds at start
// and after each press of the menu, and what the game writes into it for each mission, each
// message about each kind of unit on each ground and each switch of control.
class Texts {
 public:
  void snapshot(const Engine& engine) {
    engine.scene.forEachObject([&](const GameObject& o) {
      if (const UiText* t = o.get<UiText>())
        if (!t->text.empty()) shown_[o.name].insert(t->text);
    });
  }

  void collect(Game& game, Ui& ui) {
    Engine& engine = game.engine();
    Manager& m = *game.manager();
    snapshot(engine);
    auto press = [&](const char* name) {
      if (engine.press(name)) game.frame(kFrame);
      snapshot(engine);
    };
    for (const char* name :
         {"Btmメニュー", "Btmアイテム", "Btm操作説明", "Btm設定", "Btm消音", "Btm消音", "Btm全画面",
          "Btm全画面", "Btm新しいゲーム", "Btm新しいゲームやめる", "Btmメニュー閉じる"})
      press(name);

    // Missions in turn: the goal moves on and each is announced.
    ui.CheckMission();
    snapshot(engine);
    std::vector<const MissionRow*> inTurn;
    for (const MissionRow& row : kMissions) inTurn.push_back(&row);
    std::sort(inTurn.begin(), inTurn.end(),
              [](const MissionRow* a, const MissionRow* b) { return a->turn < b->turn; });
    for (const MissionRow* row : inTurn) {
      m.*(row->counter) = 1;
      ui.CheckMission(row->word);
      snapshot(engine);
    }

    // Messages and the switch button about a unit of each kind, look and load, on each ground.
    Unit* unit = m.slotUnit選択.get();
    ASSERT_NE(unit, nullptr);
    Hex* hex = unit->SlotHexEnter.get();
    ASSERT_NE(hex, nullptr);
    hex->SlotUnit拠点済 = Ref<Unit>(unit);
    GameObject& body = unit->gameObject();
    const std::string kind = body.name;
    const char* kinds[] = {"草食動物", "人類", "マンモス", "天候", "肉食動物"};
    const char* messages[] = {"切り替え", "逃避",     "繁殖",         "肉使用",   "天候変化",
                              "獲得",     "樹木伐採", "木材使用武器", "狩り成功", "耐性獲得",
                              "種子使用", "降雨",     "乾燥",         "寒波",     "木材使用",
                              "消失",     "争い",     "通行不可"};
    const char* grounds[] = {"10", "20", "21", "30", "40", "50",
                             "60", "70", "71", "90", "91", "92"};
    // The name of the unit, then the ground under it, each through every message.
    auto messagesAbout = [&] {
      for (const char* message : messages) {
        ui.SetMessage(message, Ref<Unit>(unit));
        shown_["TextMessage"].insert(ui.TextMessage->text);
      }
    };
    for (const char* k : kinds) {
      body.name = k;
      for (int look = 0; look <= 3; ++look) {
        unit->int外見 = look;
        for (int load = 0; load <= 7; ++load) {
          unit->int一時変化 = load;
          ui.BtmSwich表示();
          shown_["TextBtmSwich"].insert(ui.TextBtmSwich->text);
          messagesAbout();
        }
      }
    }
    // The longest names with each ground, in the messages that name both.
    for (const char* ground : grounds)
      for (int stage = 0; stage <= 4; ++stage) {
        hex->stringMapNum = ground;
        hex->int段階 = stage;
        for (int look = 0; look <= 3; ++look) {
          body.name = "人類";
          unit->int外見 = look;
          messagesAbout();
        }
      }
    body.name = kind;
    for (SaveNotice n : {SaveNotice::Damaged, SaveNotice::DamagedNotKept, SaveNotice::Unreadable,
                         SaveNotice::InUse, SaveNotice::NoSpace, SaveNotice::NotAllowed,
                         SaveNotice::WriteFailed, SaveNotice::SavingAgain, SaveNotice::KeptAside}) {
      ui.ShowSaveNotice(n);  // the box, the menu's line in each of its forms, the message line
      snapshot(engine);
    }
    // In a browser a full storage says what to do there, with the failures before it standing.
    static_cast<FakeServices&>(engine.services()).hasWindow = false;
    ui.ShowSaveNotice(SaveNotice::Damaged);
    ui.ShowSaveNotice(SaveNotice::NoSpace);
    snapshot(engine);
    for (auto& [name, texts] : shown_) texts.erase("");
  }

  const std::map<std::string, std::set<std::string>>& shown() const { return shown_; }

 private:
  std::map<std::string, std::set<std::string>> shown_;
};

struct Game1 {
  std::unique_ptr<Game> game;
  Ui* ui = nullptr;
};

Game1 startGame(int uiSize) {
  GameOptions o;
  o.resourcesDir = TAVULI_SOURCE_RESOURCES;
  auto prefs = std::make_unique<MemoryPrefStore>();
  prefs->SetInt(Settings::kKeyUiSize, uiSize);
  o.prefs = std::move(prefs);
  o.services = std::make_unique<FakeServices>();
  o.dataDir = ::testing::TempDir() + "tavuli-line-break";
  std::string error;
  Game1 g;
  g.game = Game::start(std::move(o), error);
  EXPECT_TRUE(g.game) << error;
  const GameOutside* outside = g.game ? g.game->outside() : nullptr;
  g.ui = outside ? outside->Ui.get() : nullptr;
  return g;
}

GameObject* findObject(Engine& engine, const std::string& name) {
  GameObject* found = nullptr;
  engine.scene.forEachObject([&](const GameObject& o) {
    if (!found && o.name == name && o.get<UiText>()) found = const_cast<GameObject*>(&o);
  });
  return found;
}

TEST(LineBreakTest, EveryTextBreaksWellInItsBoxAtEveryShapeAndSize) {
  const std::string font = GlyphAtlas::findDefaultFont();
  if (font.empty()) GTEST_SKIP() << "no Japanese font installed";
  GlyphAtlas atlas;
  ASSERT_TRUE(atlas.load(font, nullptr));
  TextLayouter layouter(atlas);
  TextBlock block, trial;

  Texts texts;
  {
    Game1 g = startGame(1);
    ASSERT_TRUE(g.ui);
    fitInterface(*g.ui, kShapes[0].pixels(), kShapes[0].ratio());
    g.game->frame(kFrame);
    texts.collect(*g.game, *g.ui);
  }
  // The switch button's label about humans of the hardiest kind, among others.
  ASSERT_TRUE(texts.shown().count("TextBtmSwich"));
  EXPECT_GE(texts.shown().at("TextBtmSwich").size(), 8u);
  EXPECT_GE(texts.shown().at("TextMessage").size(), 100u);
  EXPECT_GE(texts.shown().at("TextMission").size(), 20u);

  ASSERT_TRUE(texts.shown().count("Text保存の知らせ"));
  EXPECT_GE(texts.shown().at("Text保存の知らせ").size(), 9u) << "every notice and the browser's";

  int laidOut = 0, wrapped = 0, packed = 0;
  for (int size = 0; size < Settings::kUiSizes; ++size) {
    Game1 g = startGame(size);
    ASSERT_TRUE(g.ui);
    Engine& engine = g.game->engine();
    // The save's notice box and the menu's line are laid out only while they show: theirs in a
    // game of their own, where one stands, and the rest as the game mostly shows them.
    Game1 told = startGame(size);
    ASSERT_TRUE(told.ui);
    told.ui->ShowSaveNotice(SaveNotice::NoSpace);
    for (const Shape& shape : kShapes) {
      fitInterface(*g.ui, shape.pixels(), shape.ratio());
      fitInterface(*told.ui, shape.pixels(), shape.ratio());
      for (const auto& [name, shown] : texts.shown()) {
        const bool notice = name.rfind("Text保存の知らせ", 0) == 0;
        GameObject* o = findObject(notice ? told.game->engine() : engine, name);
        ASSERT_NE(o, nullptr) << name;
        const RectTransform* rect = o->get<RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        UiText t = *o->get<UiText>();
        const bool label = o->parent() && o->parent()->get<UiButton>();
        for (const std::string& text : shown) {
          SCOPED_TRACE(std::string(shape.name) + " size " + std::to_string(size) + " " + name +
                       ": " + text);
          t.text = text;
          const draw::TextFit fit = draw::fitText(layouter, t, rect->sizeDelta, label, trial);
          layouter.layout(text, t.color, fit.size,
                          draw::columnWidth(rect->sizeDelta.x, fit.columns), t.align, t.wrap, block,
                          fit.packed);
          packed += fit.packed;
          ++laidOut;
          if (block.wrappedLines == 0) continue;
          ++wrapped;
          for (const Paragraph& p : paragraphs(layouter)) {
            size_t lineStart = 0;
            for (size_t at : p.breaks) {
              const std::string wrong = fault(p, at);
              const std::string shownAs =
                  utf8(p.text.substr(0, at)) + "／" + utf8(p.text.substr(at));
              // a closing mark first or an opening bracket last: never
              EXPECT_FALSE(in(kNeverFirst, p.text[at])) << shownAs;
              EXPECT_FALSE(in(kNeverLast, p.text[at - 1])) << shownAs;
              // inside a word or a name: only when no earlier break in the line was free
              if (!wrong.empty()) {
                size_t free = lineStart + 1;
                while (free < at && !fault(p, free).empty()) ++free;
                EXPECT_EQ(free, at)
                    << wrong << " in " << shownAs << " though a break after "
                    << utf8(p.text.substr(lineStart, free - lineStart)) << " would do";
              }
              lineStart = at;
            }
          }
          if (label) {
            // a label breaks only when its least size does not keep it whole either
            layouter.layout(text, t.color, t.minFontSize > 0 ? t.minFontSize : kSmallestFontSize,
                            rect->sizeDelta.x, t.align, t.wrap, trial);
            EXPECT_GT(trial.wrappedLines, 0) << "a label broke that would fit a little smaller";
          }
        }
      }
    }
  }
  EXPECT_GT(wrapped, 0) << "no text wrapped: the boxes are not the game's";
  std::printf("%d texts laid out, %d of them wrapped, %d packed\n", laidOut, wrapped, packed);
}

}  // namespace
}  // namespace tavuli

#endif
