// All of the game's sound: one-shot sounds by name and the ambient loop of the ground underfoot.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/binder.h"
#include "engine/scene.h"

namespace tavuli {

class Manager;

class Audio : public ComponentOf<Audio>, public Bindable {
 public:
  ObjectRef ObjAudio荒野;
  ObjectRef ObjAudio焚き火;
  ObjectRef ObjAudio緑地;
  ObjectRef ObjAudio雨;
  ObjectRef ObjAudio海;
  ObjectRef ObjAudio密林;
  ClipPtr AudioClipUnit人類;
  ClipPtr AudioClipUnit草食動物;
  ClipPtr AudioClipUnit肉食動物;
  ClipPtr AudioClipUnitマンモス;
  ClipPtr AudioClipUnit天候;
  ClipPtr AudioClipWeather凍る;
  ClipPtr AudioClipWeather水滴;
  ClipPtr AudioClipWeather乾燥;
  ClipPtr AudioClipObj草;
  ClipPtr AudioClipUi動作;
  ClipPtr AudioClipUi獲得;
  ClipPtr AudioClipUi壁;
  ClipPtr AudioClipUi達成;
  ClipPtr AudioClipUi進化;
  ClipPtr AudioClip足音;
  ClipPtr AudioAction打撃;
  ClipPtr AudioAction振る;
  ClipPtr AudioClip逃避;
  ClipPtr AudioClip破壊;
  ClipPtr AudioClip作成;
  Ref<tavuli::AudioSource> AudioSource;  // main source, volume 1
  Ref<tavuli::AudioSource> AudioSource中;
  Ref<tavuli::AudioSource> AudioSource小;
  Ref<tavuli::Manager> Manager;

  // Plays the sound of that name once; silent until the game has started. A name the sound
  // table lacks plays nothing and is logged as a warning.
  void audioPlay(const std::string& NAME);
  // Whether the sound table has a sound of that name.
  static bool knowsSound(const std::string& NAME);
  // Sounds the ambient loop of CASE ("荒野", "焚き火", "緑地", "海", "密林") and the rain loop
  // while the controlled unit is a rain cloud; every other loop falls silent.
  void SetaudioLoop(const std::string& CASE);

  void bind(Binder& b) override;
};

}  // namespace tavuli
