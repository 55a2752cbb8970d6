// The game's vocabulary: terrain codes, terrain classes (tile layer names), prop names, unit kinds,
// placement, query and escape names, and the temporary states. Code outside the rule tables
// compares against these constants; the rows of the rule tables (src/world/units/rule_*.cpp) write
// the same words and codes as literals, so that each row reads like the rule it states. The kind
// names reach the saved game, so the text here is part of the stored format.
#pragma once

namespace tavuli::vocab {

// clang-format off
// --- terrain codes: what a map cell holds; fixed per tile ---
inline constexpr const char* kCode海 = "10";          // sea
inline constexpr const char* kCode荒野 = "20";        // bare land, stages 0..3
inline constexpr const char* kCode緑地 = "21";        // green land, stages 0..6
inline constexpr const char* kCode砂漠 = "30";        // desert, 0..1
inline constexpr const char* kCode密林 = "40";        // jungle, 0
inline constexpr const char* kCode高地 = "50";        // highland, 0..1
inline constexpr const char* kCode寒冷地 = "60";      // cold land, 0..3
inline constexpr const char* kCode海峡 = "70";        // strait, 0..1
inline constexpr const char* kCode氷河 = "71";        // glacier, 0..1
inline constexpr const char* kCode岬 = "90";          // cape, 0..1
inline constexpr const char* kCode神聖な場所 = "91";  // sacred place, 0..2
inline constexpr const char* kCode発祥 = "92";        // origin, where the first unit stands

inline constexpr const char* kTerrainCodes[] = {kCode海,   kCode荒野, kCode緑地, kCode砂漠,
                                                kCode密林, kCode高地, kCode寒冷地, kCode海峡,
                                                kCode氷河, kCode岬,   kCode神聖な場所, kCode発祥};

// --- terrain classes: the layer of a tile's object ---
inline constexpr const char* kClass海 = "海";
inline constexpr const char* kClassPass = "pass";
inline constexpr const char* kClass緑地 = "緑地";
inline constexpr const char* kClass焚き火 = "焚き火";
inline constexpr const char* kClassオアシス = "オアシス";
inline constexpr const char* kClassImpassable = "Impassable";
inline constexpr const char* kClass極寒地 = "極寒地";
inline constexpr const char* kClass寒冷地 = "寒冷地";
inline constexpr const char* kClass寒冷地_草 = "寒冷地_草";

inline constexpr const char* kTerrainClasses[] = {
    kClass海,     kClassPass,   kClass緑地,   kClass焚き火,   kClassオアシス,
    kClassImpassable, kClass極寒地, kClass寒冷地, kClass寒冷地_草,
};

// --- props: the names Map::Obj追加Hex knows ---
inline constexpr const char* kProp焚き火 = "焚き火";
inline constexpr const char* kProp屋根 = "屋根";
inline constexpr const char* kProp屋根マンモス = "屋根マンモス";
inline constexpr const char* kProp樹木 = "樹木";
inline constexpr const char* kProp草 = "草";
inline constexpr const char* kProp穀物 = "穀物";
inline constexpr const char* kProp密林 = "密林";
inline constexpr const char* kProp神聖な場所 = "神聖な場所";
inline constexpr const char* kProp高地 = "高地";
inline constexpr const char* kProp高地温暖 = "高地温暖";
inline constexpr const char* kProp砂漠 = "砂漠";
inline constexpr const char* kProp極寒 = "極寒";
inline constexpr const char* kPropオアシス = "オアシス";

// --- unit kinds: a unit's object name, never with a suffix ---
inline constexpr const char* kKind人類 = "人類";
inline constexpr const char* kKind草食動物 = "草食動物";
inline constexpr const char* kKind肉食動物 = "肉食動物";
inline constexpr const char* kKindマンモス = "マンモス";
inline constexpr const char* kKind天候 = "天候";

inline constexpr const char* kKinds[] = {kKind人類, kKind草食動物, kKind肉食動物, kKindマンモス,
                                         kKind天候};

// --- sounds and messages the world asks for outside the rule tables (the tables' steps tell their
// own); each unit also sounds its kind word. Start-up checks them all against the game's tables.
inline constexpr const char* kSay逃避 = "逃避";            // message and sound of a flight
inline constexpr const char* kSound進化 = "進化";          // the sacred place opens
inline constexpr const char* kSound壁 = "壁";              // a bump into an impassable tile
inline constexpr const char* kSound足音 = "足音";          // a step onto a tile
inline constexpr const char* kSound振る = "振る";          // a swing of the held weapon
inline constexpr const char* kMessage通行不可 = "通行不可";  // the bump's message
inline constexpr const char* kMessage切り替え = "切り替え";  // control passes on at a tile

inline constexpr const char* kWorldSounds[] = {kSay逃避, kSound進化, kSound壁, kSound足音,
                                               kSound振る};
inline constexpr const char* kWorldMessages[] = {kSay逃避, kMessage通行不可, kMessage切り替え};

// --- placement names carrying a grade: kind + grade digit ---
inline constexpr const char* kPlace人類1 = "人類1";
inline constexpr const char* kPlace人類2 = "人類2";
inline constexpr const char* kPlace草食動物1 = "草食動物1";
inline constexpr const char* kPlaceマンモス1 = "マンモス1";
inline constexpr const char* kPlaceマンモス2 = "マンモス2";

// --- query names: tiles selected by their based unit ---
inline constexpr const char* kQueryマンモス = "マンモス";
inline constexpr const char* kQuery人類斧 = "人類斧";
inline constexpr const char* kQuery人類槍 = "人類槍";
inline constexpr const char* kQuery人類3槍 = "人類3槍";

// --- escape names: free neighbouring ground a fleeing unit may take ---
inline constexpr const char* kEscape人類0 = "人類0逃避";
inline constexpr const char* kEscape人類1 = "人類1逃避";
inline constexpr const char* kEscape人類2 = "人類2逃避";  // grades 2 and 3
inline constexpr const char* kEscape草食動物0 = "草食動物0逃避";
inline constexpr const char* kEscape草食動物1 = "草食動物1逃避";
inline constexpr const char* kEscapeマンモス0 = "マンモス0逃避";
inline constexpr const char* kEscapeマンモス1 = "マンモス1逃避";  // grades 1 and 2
inline constexpr const char* kEscape肉食動物 = "肉食動物逃避";

// --- temporary states (int一時変化) ---
inline constexpr int kHuman素手 = 0;
inline constexpr int kHuman木材 = 1;
inline constexpr int kHumanこん棒 = 2;
inline constexpr int kHuman肉 = 3;
inline constexpr int kHuman収穫 = 4;
inline constexpr int kHuman斧 = 5;
inline constexpr int kHumanマンモス肉 = 6;
inline constexpr int kHuman槍 = 7;
// What a human holds that clears the jungle and fights: club, axe or spear.
inline constexpr int kHumanWeapons[] = {kHumanこん棒, kHuman斧, kHuman槍};
inline constexpr int kHerbivore種 = 1;
inline constexpr int kMammoth穀物 = 1;
inline constexpr int kWeather雲 = 0;
inline constexpr int kWeather雨 = 1;
inline constexpr int kWeather乾燥 = 2;
inline constexpr int kWeather熱波 = 3;
inline constexpr int kWeather寒波 = 4;
// clang-format on

constexpr bool isHumanWeapon(int state) {
  for (int w : kHumanWeapons)
    if (state == w) return true;
  return false;
}

}  // namespace tavuli::vocab
