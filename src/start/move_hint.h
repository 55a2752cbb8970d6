// The first start's word on how to move, for the device the player has at hand: shown once (the
// store remembers it under a key of its own, beside the settings), until the player first moves
// the unit, taps or clicks a tile, or opens the menu. Only a front end that knows its device
// shows it; the script runner has none, so its runs stay as they were.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace tavuli {

class Game;

enum class InputDevice {
  None,          // unknown: nothing is said
  Touch,         // the stick on the screen and taps on tiles
  KeysAndMouse,  // WASD or the arrow keys, clicks on tiles, Esc for the menu
};

class MoveHint {
 public:
  static constexpr const char* kKeyShown = "設定操作の案内";
  static constexpr double kFadeSeconds = 0.5;

  // What is said for each device; "" for none.
  static const char* textFor(InputDevice device);

  // When play begins: the hint comes up unless it was shown before in this store.
  void begin(Game& game, InputDevice device);
  // Once a frame, after the front end has filled the engine's input and before the player's
  // control takes it (app/core/player_control.h): the hint goes once the player acts.
  void watch(Game& game);

  // The text on show at `now` (game seconds) and how opaque it is; "" when none.
  const std::string& text() const { return text_; }
  float alphaAt(double now) const;

 private:
  std::string text_;
  double until_ = std::numeric_limits<double>::infinity();  // game time it has faded by
  uint64_t engine_ = 0;  // Engine::serial of the world it was shown in
};

}  // namespace tavuli
