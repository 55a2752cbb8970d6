/*
 * Passes the world's calls on to the interface, the sound player, the camera rig and the save,
 * each reached through a Ref that bind() names. A call whose receiver is empty simply does
 * nothing, so the world can run without one. The only state kept here is baseSigns_, which pairs
 * each tile with the sign copied over it: baseSign adds to it, removeBaseSign prunes it, and
 * spinBaseSign finds its sign through baseSignOn.
 */
#include "game/ui/game_outside.h"

#include "engine/engine.h"
#include "game/looks/audio.h"
#include "game/looks/camera_system.h"
#include "game/persistence/restore.h"
#include "game/persistence/save.h"
#include "game/ui/ui.h"
#include "world/gamestate/manager.h"
#include "world/gamestate/tables.h"
#include "world/map/hex.h"
#include "world/units/unit.h"

namespace tavuli {

namespace {

// The base icon spins once as a unit claims its tile.
constexpr double kBaseSignSpin = 0.35;

}  // namespace

void GameOutside::showGameScreen() {
  // The member Ui hides the class of that name inside these methods, so the type has to be written
  // tavuli::Ui.
  tavuli::Ui* ui = Ui.get();
  if (!ui) return;
  if (ui->Sign一時所有物) ui->Sign一時所有物->SetActive(false);
  if (ui->Canvasゲーム) ui->Canvasゲーム->SetActive(true);
  if (ui->Canvasメニュー) ui->Canvasメニュー->SetActive(false);
  // These record the resting positions as they are at this call, so it must come while both boxes
  // stand at rest; the layout compares the menu boxes with the second to tell whether they have
  // slid away.
  if (ui->Btm右下) ui->Vec初期位置Btm右下 = ui->Btm右下->anchoredPosition;
  if (ui->BOX_操作説明) ui->Vec初期位置メニューBOX = ui->BOX_操作説明->anchoredPosition;
}

void GameOutside::setTextTable(std::vector<std::vector<std::string>> table) {
  tavuli::Ui* ui = Ui.get();
  if (!ui) return;
  // The markup is written into the table before the move, which gives its contents away.
  tables::markUp(table, ui->stringColorTextマークアップ);
  ui->DataTextArray = std::move(table);
}

void GameOutside::message(const std::string& word, Ref<Unit> about) {
  if (tavuli::Ui* ui = Ui.get()) ui->SetMessage(word, about);
}

void GameOutside::withdrawMessage(const std::string& word, Ref<Unit> about) {
  tavuli::Ui* ui = Ui.get();
  // Clears the line only while it still shows exactly what this word and unit produce, so a newer
  // message stays.
  if (ui && ui->TextMessage && ui->TextMessage->text == ui->MessageText(word, about))
    ui->SetMessage("", about);
}

void GameOutside::announceMission(const std::string& word) {
  if (tavuli::Ui* ui = Ui.get()) ui->CheckMission(word);
}

void GameOutside::appearanceSign(ObjectRef at) {
  if (tavuli::Ui* ui = Ui.get()) ui->Sign出現表示(at);
}

void GameOutside::icon(const std::string& word, ObjectRef at) {
  if (tavuli::Ui* ui = Ui.get()) ui->signIcon生成(word, at);
}

void GameOutside::effectArrow(ObjectRef from, ObjectRef to) {
  if (tavuli::Ui* ui = Ui.get()) ui->sign効果方向生成(from, to);
}

void GameOutside::carriedSign(const std::string& item, Ref<Unit> unit) {
  if (tavuli::Ui* ui = Ui.get()) ui->SetSign一時所有物(item, unit);
}

void GameOutside::tileSign(Ref<Hex> tile) {
  if (tavuli::Ui* ui = Ui.get()) ui->SignHexEnter(tile);
}

void GameOutside::baseSign(Hex& tile, const std::string& kind) {
  tavuli::Ui* ui = Ui.get();
  if (!ui) return;
  // The icon lives in the template, so the copy made next shows this kind.
  if (ui->IconSign拠点) ui->IconSign拠点->sprite = ui->SpriteIcon(kind);
  if (!ui->Sign拠点 || !tile.ThisTransform) return;
  // The old sign goes first, which keeps a tile to one sign at most.
  removeBaseSign(tile);
  ObjectRef sign = tile.scene().instantiate(ui->Sign拠点, tile.ThisTransform, false);
  baseSigns_.push_back({tile.object(), sign});
  sign->SetActive(true);
}

void GameOutside::spinBaseSign(Hex& tile) {
  ObjectRef sign = baseSignOn(tile);
  if (!sign) return;
  // A full turn about z, added to the present rotation, so the icon ends as it began.
  if (ObjectRef icon = sign->findChild("IconSign拠点"))
    engine().tweens.DORotateBy(icon, glm::vec3(0.0f, 0.0f, 360.0f), kBaseSignSpin);
}

// Also drops entries whose tile or sign is already gone: with A, B (sign gone) and C listed,
// removing A destroys its sign and keeps only C.
void GameOutside::removeBaseSign(Hex& tile) {
  const ObjectRef at = tile.object();
  std::vector<BaseSign> kept;
  for (BaseSign& b : baseSigns_) {
    if (b.tile == at && b.sign) tile.scene().destroy(b.sign);
    if (b.tile && b.sign && b.tile != at) kept.push_back(b);
  }
  baseSigns_ = std::move(kept);
}

ObjectRef GameOutside::baseSignOn(const Hex& tile) const {
  const ObjectRef at = tile.object();
  for (const BaseSign& b : baseSigns_)
    if (b.tile == at && b.sign) return b.sign;
  return {};
}

void GameOutside::switchButton() {
  if (tavuli::Ui* ui = Ui.get()) ui->BtmSwich表示();
}

void GameOutside::dashFollow(ObjectRef node) {
  tavuli::Ui* ui = Ui.get();
  if (ui && ui->Singダッシュ && node) ui->Singダッシュ->gameObject().setParent(node, false);
}

void GameOutside::dash(bool on) {
  tavuli::Ui* ui = Ui.get();
  ParticleEffect* puffs = ui ? ui->Singダッシュ.get() : nullptr;
  // Acts only on a change, so repeating the same value neither restarts nor stops the effect
  // again.
  if (!puffs || puffs->isEmitting() == on) return;
  if (on)
    puffs->Play();
  else
    puffs->Stop();
}

void GameOutside::sound(const std::string& name) {
  if (tavuli::Audio* audio = Audio.get()) audio->audioPlay(name);
}

void GameOutside::ambientLoop(const std::string& name) {
  if (tavuli::Audio* audio = Audio.get()) audio->SetaudioLoop(name);
}

// An empty node is handed on too and leaves the rig without a target.
void GameOutside::cameraFollow(ObjectRef node) {
  if (tavuli::CameraSystem* rig = CameraSystem.get()) rig->Transform追跡対象 = node;
}

void GameOutside::cameraJump(glm::vec3 to) {
  tavuli::CameraSystem* rig = CameraSystem.get();
  if (rig && rig->ThisTransform) rig->ThisTransform->setPosition(to);
}

void GameOutside::cameraGlide(glm::vec3 to, double seconds) {
  tavuli::CameraSystem* rig = CameraSystem.get();
  if (rig && rig->ThisTransform) engine().tweens.DOMove(rig->ThisTransform, to, seconds);
}

void GameOutside::save() {
  if (tavuli::Save* s = Save.get()) s->save();
}

// Reads the preferences directly, so it works even when Save is empty.
SavedWorld GameOutside::savedWorld() {
  return restoreSavedWorld(engine().prefs(), engine().log);
}

void GameOutside::bind(Binder& b) {
  b.field("Ui", Ui);
  b.field("Audio", Audio);
  b.field("CameraSystem", CameraSystem);
  b.field("Save", Save);
}

}  // namespace tavuli
