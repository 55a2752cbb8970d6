#include "game/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui_model.h"
#include "game/looks/camera_system.h"
#include "game/ui/game_outside.h"
#include "game/ui/layout_parts.h"
#include "game/ui/pager.h"
#include "game/ui/ui.h"

namespace tavuli {

namespace {

using namespace layout_parts;

// A box slid out to the left went to twice the width the canvas had then (or is on its way
// there): on a wider canvas that may be on the window again, its buttons under the player's
// fingers. It goes at once to where it would have gone at this width.
void keepAway(Ui& ui, GameObject* box, float restX, float width) {
  RectTransform* r = rect(box);
  if (!r || !(r->anchoredPosition.x < restX - 0.5f)) return;
  ui.engine().tweens.KillAll(box->ref(), TweenKind::AnchorMove);
  r->anchoredPosition.x = -2.0f * width;
}

}  // namespace

NoticePlace fitInterface(Ui& ui, glm::vec2 viewport, float pixelRatio, TextMeasure* measure) {
  NoticePlace notice;
  if (!(viewport.x > 0 && viewport.y > 0)) return notice;
  glm::vec2 unitAt(0.0f);
  for (GameObject* c : {ui.Canvasゲーム.get(), ui.Canvasメニュー.get()}) {
    const Canvas* canvas = c ? c->get<Canvas>() : nullptr;
    if (!canvas) continue;
    const float scale = canvasScale(*canvas, viewport, pixelRatio);
    const glm::vec2 units = viewport / scale;
    const RectTransform* r = rect(c);
    const bool resized = r && r->sizeDelta.x != units.x;
    setSize(c, units);
    if (resized && c == ui.Canvasゲーム.get()) {
      keepAway(ui, ui.BoxAchievement.object().get(), 0.0f, units.x);
    } else if (resized) {
      for (const char* name : {"BOX_操作説明", "BOX_アイテム", "BOX_設定"})
        keepAway(ui, child(c, name), ui.Vec初期位置メニューBOX.x, units.x);
    }
    if (c == ui.Canvasゲーム.get()) {
      const GameFit fit = fitGameCanvas(ui, *c, units, measure);
      fitSaveNoticeBox(ui, *c, units, measure, fit, stickReach(viewport) / scale);
      notice.floor = (fit.messageTop + kGap) * scale;
      // a passing notice keeps the size it has always had: the player's size where the window
      // is large, the readable one on a small window, where the larger sizes would have it
      // cover the unit's row
      Canvas plain = *canvas;
      plain.readableScale = 1.0f;
      notice.scale = canvasScale(plain, viewport, pixelRatio);
      if (c->activeSelf()) unitAt = fit.unitAt;
    } else {
      const glm::vec2 at = fitMenuCanvas(ui, *c, units, measure);
      if (c->activeSelf()) unitAt = at;
    }
  }
  // The open menu frames the controlled unit where its boxes leave it room; closed, the middle.
  const GameOutside* outside = ui.Outside.get();
  if (CameraSystem* rig = outside ? outside->CameraSystem.get() : nullptr) rig->frameAt(unitAt);
  return notice;
}

}  // namespace tavuli
