#include "start/move_hint.h"

#include <algorithm>
#include <limits>

#include "game/ui/game_outside.h"
#include "game/ui/ui.h"
#include "start/game.h"
#include "start/player_control.h"
#include "world/gamestate/manager.h"

namespace tavuli {

namespace {

// A stick pushed this far (squared) is the player moving, not a thumb resting on it.
constexpr float kMovedSquared = 0.01f;

}  // namespace

const char* MoveHint::textFor(InputDevice device) {
  switch (device) {
    case InputDevice::Touch:
      return "スティックを倒すとユニットが動きます\n行きたいマスをタップしても進めます";
    case InputDevice::KeysAndMouse:
      return "WASDか矢印キーでユニットが動きます\n行きたいマスをクリックしても進めます\n"
             "Escキーでメニューを開きます";
    case InputDevice::None: break;
  }
  return "";
}

void MoveHint::begin(Game& game, InputDevice device) {
  const std::string text = textFor(device);
  PrefStore& prefs = game.engine().prefs();
  if (text.empty() || prefs.HasKey(kKeyShown)) return;
  text_ = text;
  until_ = std::numeric_limits<double>::infinity();
  engine_ = game.engine().serial();
  prefs.SetInt(kKeyShown, 1);
}

void MoveHint::watch(Game& game) {
  if (text_.empty()) return;
  Engine& e = game.engine();
  if (e.serial() != engine_) {
    text_.clear();  // a new game began: its clock starts again, and the player knows by now
    return;
  }
  if (until_ != std::numeric_limits<double>::infinity()) return;  // already on its way out
  const Input& in = e.input;
  const Joystick& j = in.joystick;
  const bool acted = j.Horizontal * j.Horizontal + j.Vertical * j.Vertical >= kMovedSquared ||
                     in.walkTo.has_value() || in.menuToggle || menuOpen(game.outside());
  if (acted) until_ = e.clock.now() + kFadeSeconds;
}

float MoveHint::alphaAt(double now) const {
  if (text_.empty() || now >= until_) return 0.0f;
  return float(std::min(1.0, (until_ - now) / kFadeSeconds));
}

}  // namespace tavuli
