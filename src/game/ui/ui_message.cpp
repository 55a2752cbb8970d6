// The message line and the display names (CheckName): every name the player reads comes from the
// text table's terms, except the word "雲" for a cloud without weather.
#include <string>

#include "engine/engine.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/map/hex.h"
#include "world/map/tile_table.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

using namespace vocab;

// One full turn of the message line in its own plane, each time the line changes.
constexpr float kSpinDegrees = 360.0f;
constexpr double kSpinSeconds = 0.35;

const std::string kClose = "</color>";

// Whose name follows the event words of a message.
enum class Named { Kind, Terrain, Item, Grade, Nothing };

struct MessageRow {
  const char* word;        // the CASE
  const char* head;        // the event words
  bool terrainInBrackets;  // "（terrain）" after the head, the unit's kind name below
  Named named;
};

// The message table, in its published order.
constexpr MessageRow kMessages[] = {
    {"切り替え", "操作ユニット切り替え", false, Named::Kind},
    {"逃避", "逃避", false, Named::Kind},
    {"繁殖", "繁殖", false, Named::Kind},
    {"肉使用", "肉使用", true, Named::Kind},
    {"天候変化", "天候変化", true, Named::Kind},
    {"獲得", "獲得", false, Named::Item},
    {"樹木伐採", "樹木伐採", false, Named::Item},
    {"木材使用武器", "木材使用", false, Named::Item},
    {"狩り成功", "狩り成功", false, Named::Item},
    {"耐性獲得", "耐性獲得", false, Named::Grade},
    {"種子使用", "種子使用", false, Named::Terrain},
    {"降雨", "雨の恵み", false, Named::Terrain},
    {"乾燥", "乾燥被害", false, Named::Terrain},
    {"寒波", "寒波", false, Named::Terrain},
    {"木材使用", "木材使用", false, Named::Terrain},
    {"消失", "獲得物を消失", false, Named::Nothing},
    {"争い", "争い", false, Named::Nothing},
    {"通行不可", "通行不可", false, Named::Nothing},
};

// Terrain names by code and stage (kAnyStage: every stage) -> line of the term.
using tile_table::kAnyStage;
struct TerrainRow {
  const char* code;
  int stage;
  int line;
};
// clang-format off
constexpr TerrainRow kTerrainNames[] = {
    {kCode海, kAnyStage, 0},     // sea
    {kCode荒野, 0, 1},           // bare ground
    {kCode荒野, 1, 2},           // grass
    {kCode荒野, 2, 3},           // trees
    {kCode荒野, 3, 4},           // bonfire
    {kCode緑地, 0, 5},           // plain green land
    {kCode緑地, 1, 6},           // grain
    {kCode緑地, 2, 2},           // grass
    {kCode緑地, 4, 3},           // trees
    {kCode砂漠, 0, 9},           // desert
    {kCode砂漠, 1, 10},          // oasis
    {kCode密林, kAnyStage, 11},  // jungle
    {kCode高地, 0, 12},          // highland
    {kCode高地, 1, 13},          // warm highland
    {kCode寒冷地, 0, 14},        // extreme-cold land
    {kCode寒冷地, 1, 15},        // cold land
    {kCode寒冷地, 2, 16},        // cold land with grass
    {kCode海峡, 0, 17},          // open strait
    {kCode海峡, 1, 18},          // frozen strait
    {kCode氷河, 0, 19},          // glacier wall
    {kCode氷河, 1, 20},          // passable glacier
    {kCode岬, kAnyStage, 21},    // cape
    {kCode神聖な場所, 0, 22},    // sacred place, overgrown
    {kCode神聖な場所, 1, 23},    // sacred place, revealed
    {kCode神聖な場所, 2, 24},    // sacred place, cleared
    {kCode発祥, kAnyStage, 25},  // origin
};
// clang-format on

// Grade words of humans (grade 1..3) and the herbivore's one grade word.
constexpr int kHumansLine = 48;
constexpr int kHumanGradeLines[] = {52, 53, 54};
constexpr int kHerbivoreLine = 45;
constexpr int kHerbivoreGradeLine = 54;
constexpr int kMammothLines[] = {49, 50, 51};
constexpr int kWeatherLines[] = {55, 56, 57, 58};  // temporary state 1..4
constexpr int kHumanItemFirstLine = 59;            // temporary state 1..7 -> 59..65
constexpr int kHumanItems = vocab::kHuman槍;       // the last of the carried states
constexpr int kSeedLine = 66;

std::string inBrackets(const std::string& a, const std::string& b) {
  return a + "（" + b + "）";
}

// Line breaks as the two characters \n, so an event stays one line.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string Ui::CheckName(const std::string& CASE, Ref<Unit> UNIT) const {
  const Unit* u = UNIT.get();
  const int grade = u ? u->int外見 : -1;
  const int state = u ? u->int一時変化 : -1;
  const std::string kind = u ? u->gameObject().name : std::string();

  if (CASE == vocab::kKind人類) {
    if (grade == 0) return term(kHumansLine);
    if (grade >= 1 && grade <= 3)
      return inBrackets(term(kHumansLine), term(kHumanGradeLines[grade - 1]));
    return "";
  }
  if (CASE == vocab::kKind草食動物) {
    if (grade == 0) return term(kHerbivoreLine);
    if (grade == 1) return inBrackets(term(kHerbivoreLine), term(kHerbivoreGradeLine));
    return "";
  }
  if (CASE == vocab::kKindマンモス) {
    if (grade >= 0 && grade <= 2) return term(kMammothLines[grade]);
    return "";
  }
  if (CASE == vocab::kKind天候) {
    if (state == vocab::kWeather雲) return "雲";
    if (state >= 1 && state <= 4) return term(kWeatherLines[state - 1]);
    return "";
  }
  if (CASE == "一時変化") {
    if (kind == vocab::kKind人類) {
      if (state >= 1 && state <= kHumanItems) return term(kHumanItemFirstLine - 1 + state);
      return "";
    }
    if (kind == vocab::kKind草食動物 && state == vocab::kHerbivore種) return term(kSeedLine);
    return "";
  }
  if (CASE == "外見") {
    if (kind != vocab::kKind人類) return "";
    if (grade == 0) return term(kHumansLine);
    if (grade >= 1 && grade <= 3) return term(kHumanGradeLines[grade - 1]);
    return "";
  }
  if (CASE == "地形") {
    const Hex* hex = u ? u->SlotHexEnter.get() : nullptr;
    if (!hex) return "地形";
    return TerrainName(*hex);
  }
  return CASE;  // the carnivore, and any other word, is named by the word itself
}

std::string Ui::TerrainName(const Hex& tile) const {
  const TerrainRow* row = tile_table::Find(kTerrainNames, tile.stringMapNum, tile.int段階);
  return row ? term(row->line) : "";
}

void Ui::ShowUnreachable(const Hex& tile, bool groundStops) {
  const std::string ground = groundStops ? TerrainName(tile) : std::string();
  if (!ground.empty())
    ShowMessageText(stringColorTextマークアップ + ground + kClose + "には入れません");
  else if (groundStops)
    ShowMessageText("そこへは行けません");
  else
    ShowMessageText("そこへ行く道がありません");
}

bool Ui::knowsMessage(const std::string& CASE) {
  for (const MessageRow& row : kMessages)
    if (CASE == row.word) return true;
  return false;
}

std::string Ui::MessageText(const std::string& CASE, Ref<Unit> unit, bool* known) const {
  if (known) *known = false;
  for (const MessageRow& row : kMessages) {
    if (CASE != row.word) continue;
    if (known) *known = true;
    const std::string kind = unit ? unit->gameObject().name : std::string();
    std::string name;
    switch (row.named) {
      case Named::Kind: name = CheckName(kind, unit); break;
      case Named::Terrain: name = CheckName("地形", unit); break;
      case Named::Item: name = CheckName("一時変化", unit); break;
      case Named::Grade: name = CheckName("外見", unit); break;
      case Named::Nothing: break;
    }
    std::string message = row.head;
    if (row.terrainInBrackets) message += "（" + CheckName("地形", unit) + "）";
    if (row.named != Named::Nothing) message += "\n" + stringColorTextマークアップ + name + kClose;
    return message;
  }
  return std::string();
}

void Ui::SetMessage(const std::string& CASE, Ref<Unit> unit) {
  bool known = false;
  const std::string message = MessageText(CASE, unit, &known);
  // A word outside the table clears the line, as the table says (leaving a tile asks for the
  // empty word); but the game asking for a message the table lacks is a slip in the code, so it
  // is said where tests see it.
  if (!known && !CASE.empty() && scene().hasEngine())
    engine().log.warn("no message is named \"" + CASE + "\"");
  ShowMessageText(message);
}

void Ui::ShowMessageText(const std::string& message) {
  slotTweenerMessage.Kill();
  if (!TextMessage) return;
  ObjectRef line = TextMessage.object();
  line->node().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);  // upright
  if (TextMessage->text == message) return;
  TextMessage->text = message;
  engine().event("message " + oneLine(message));
  slotTweenerMessage = engine().tweens.DORotateBy(line, {0.0f, 0.0f, kSpinDegrees}, kSpinSeconds);
}

}  // namespace tavuli
