// The press handler of every button: acts by the name of its own object.
#pragma once

#include <string>

#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class GameOutside;

class button : public ComponentOf<button>, public Bindable {
 public:
  // The game's outside, which the scene hands over as the object "Manager" that carries it.
  Ref<GameOutside> Outside;

  void ButtonPush() override;
  // Starts the share routine: a fresh screenshot, then the share sheet.
  // (The name leaves out the leading underscore of "_Share": a name beginning with an underscore
  // and a capital is reserved to the C++ implementation.)
  void Share();

  void bind(Binder& b) override;
};

}  // namespace tavuli
