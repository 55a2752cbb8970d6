// The game's sounds by name, and the ambient loops of the ground under the controlled unit.
#include "game/looks/audio.h"

#include "engine/engine.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/vocabulary.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

constexpr float kKeepVolume = -1.0f;  // the row sets no volume: the source plays as it stands

struct SoundRow {
  const char* name;
  Ref<AudioSource> Audio::*source;
  float volume;
  ClipPtr Audio::*clip;
};

// The sound table (22 names), in its published order.
const SoundRow kSounds[] = {
    {"Ui動作", &Audio::AudioSource, kKeepVolume, &Audio::AudioClipUi動作},
    {"消失", &Audio::AudioSource, kKeepVolume, &Audio::AudioClipUi動作},
    {"達成", &Audio::AudioSource, kKeepVolume, &Audio::AudioClipUi達成},
    {"進化", &Audio::AudioSource, kKeepVolume, &Audio::AudioClipUi進化},
    {"壁", &Audio::AudioSource, kKeepVolume, &Audio::AudioClipUi壁},
    {"振る", &Audio::AudioSource, kKeepVolume, &Audio::AudioAction振る},
    {"獲得", &Audio::AudioSource中, 0.5f, &Audio::AudioClipUi獲得},
    {"打撃", &Audio::AudioSource中, 0.5f, &Audio::AudioAction打撃},
    {"草食動物", &Audio::AudioSource中, 0.5f, &Audio::AudioClipUnit草食動物},
    {"肉食動物", &Audio::AudioSource中, 0.5f, &Audio::AudioClipUnit肉食動物},
    {"人類", &Audio::AudioSource小, 0.25f, &Audio::AudioClipUnit人類},
    {"マンモス", &Audio::AudioSource小, 0.25f, &Audio::AudioClipUnitマンモス},
    {"足音", &Audio::AudioSource小, 0.25f, &Audio::AudioClip足音},
    {"逃避", &Audio::AudioSource小, 0.25f, &Audio::AudioClip逃避},
    {"乾燥", &Audio::AudioSource小, 0.25f, &Audio::AudioClipWeather乾燥},
    {"作成", &Audio::AudioSource小, 0.25f, &Audio::AudioClip作成},
    {"天候", &Audio::AudioSource小, 0.125f, &Audio::AudioClipUnit天候},
    {"水滴", &Audio::AudioSource小, 0.125f, &Audio::AudioClipWeather水滴},
    {"凍る", &Audio::AudioSource小, 0.125f, &Audio::AudioClipWeather凍る},
    {"草", &Audio::AudioSource小, 0.125f, &Audio::AudioClipObj草},
    {"破壊", &Audio::AudioSource小, 0.125f, &Audio::AudioClip破壊},
    {"樹木", &Audio::AudioSource小, 0.125f, &Audio::AudioClip破壊},
};

// The clip fields of the scene description, each filled by bind() and named in its errors.
struct ClipField {
  const char* name;
  ClipPtr Audio::*clip;
};
const ClipField kClipFields[] = {
    {"AudioClipUnit人類", &Audio::AudioClipUnit人類},
    {"AudioClipUnit草食動物", &Audio::AudioClipUnit草食動物},
    {"AudioClipUnit肉食動物", &Audio::AudioClipUnit肉食動物},
    {"AudioClipUnitマンモス", &Audio::AudioClipUnitマンモス},
    {"AudioClipUnit天候", &Audio::AudioClipUnit天候},
    {"AudioClipWeather凍る", &Audio::AudioClipWeather凍る},
    {"AudioClipWeather水滴", &Audio::AudioClipWeather水滴},
    {"AudioClipWeather乾燥", &Audio::AudioClipWeather乾燥},
    {"AudioClipObj草", &Audio::AudioClipObj草},
    {"AudioClipUi動作", &Audio::AudioClipUi動作},
    {"AudioClipUi獲得", &Audio::AudioClipUi獲得},
    {"AudioClipUi壁", &Audio::AudioClipUi壁},
    {"AudioClipUi達成", &Audio::AudioClipUi達成},
    {"AudioClipUi進化", &Audio::AudioClipUi進化},
    {"AudioClip足音", &Audio::AudioClip足音},
    {"AudioAction打撃", &Audio::AudioAction打撃},
    {"AudioAction振る", &Audio::AudioAction振る},
    {"AudioClip逃避", &Audio::AudioClip逃避},
    {"AudioClip破壊", &Audio::AudioClip破壊},
    {"AudioClip作成", &Audio::AudioClip作成},
};

void setActive(ObjectRef obj, bool active) {
  if (obj) obj->SetActive(active);
}

}  // namespace

void Audio::audioPlay(const std::string& NAME) {
  if (AudioSource) AudioSource->volume = 1.0f;
  if (!Manager || !Manager->boolゲーム開始) return;  // building and restoring the world is silent
  for (const SoundRow& row : kSounds) {
    if (NAME != row.name) continue;
    tavuli::AudioSource* source = (this->*(row.source)).get();
    if (!source) return;
    if (row.volume != kKeepVolume) source->volume = row.volume;
    if (const ClipPtr& clip = this->*(row.clip)) source->PlayOneShot(clip);
    return;
  }
  // A name outside the table plays nothing, as the table says; but a name the game asks for and
  // the table lacks is a slip in the code, so it is said where tests see it.
  if (scene().hasEngine()) engine().log.warn("no sound is named \"" + NAME + "\"");
}

bool Audio::knowsSound(const std::string& NAME) {
  for (const SoundRow& row : kSounds)
    if (NAME == row.name) return true;
  return false;
}

void Audio::SetaudioLoop(const std::string& CASE) {
  bool rain = false;
  if (Manager)
    if (const Unit* controlled = Manager->slotUnit選択.get())
      rain = controlled->gameObject().name == vocab::kKind天候 &&
             controlled->int一時変化 == vocab::kWeather雨;
  setActive(ObjAudio荒野, CASE == "荒野");
  setActive(ObjAudio焚き火, CASE == "焚き火");
  setActive(ObjAudio緑地, CASE == "緑地");
  setActive(ObjAudio海, CASE == "海");
  setActive(ObjAudio密林, CASE == "密林");
  setActive(ObjAudio雨, rain);
}

void Audio::bind(Binder& b) {
  b.field("ObjAudio荒野", ObjAudio荒野);
  b.field("ObjAudio焚き火", ObjAudio焚き火);
  b.field("ObjAudio緑地", ObjAudio緑地);
  b.field("ObjAudio雨", ObjAudio雨);
  b.field("ObjAudio海", ObjAudio海);
  b.field("ObjAudio密林", ObjAudio密林);
  for (const ClipField& f : kClipFields) b.field(f.name, this->*(f.clip));
  b.field("AudioSource", AudioSource);
  b.field("AudioSource中", AudioSource中);
  b.field("AudioSource小", AudioSource小);
  b.field("Manager", Manager);
  // Every sound of the table must sound: a clip left empty (null) stops the start with its name.
  for (const SoundRow& row : kSounds)
    for (const ClipField& f : kClipFields)
      if (f.clip == row.clip && !(this->*(f.clip)))
        b.fail(f.name, "the sound \"" + std::string(row.name) + "\" has no clip");
}

}  // namespace tavuli
