/*
 * Turns the engine's current state into one picture with at most one notice laid over it. The
 * constructor tells the presenter which letters to expect; each draw then picks the notice, fits
 * camera and interface to the framebuffer, presents, and last looks at GL errors and a requested
 * screenshot. Notice times are measured on the engine's clock, not in wall time.
 */
#include "main/frame.h"

#include <cstdio>

#include "engine/render.h"
#include "engine/ui_model.h"
#include "game/looks/camera_system.h"
#include "game/ui/game_outside.h"
#include "game/ui/layout.h"
#include "game/ui/ui.h"
#include "world/gamestate/tables.h"

namespace tavuli {

Screen::Screen(desktop::Presenter& presenter, ScreenServices& services, Game& game)
    : presenter_(presenter), services_(services), game_(game) {
  presenter_.expect(knownText(game.engine()));
}

std::string knownText(const Engine& engine) {
  std::string text;
  engine.scene.forEachObject([&](const GameObject& o) {
    if (const UiText* t = o.get<UiText>()) text += plainText(t->text);
  });
  engine.scene.forEachObject([&](const GameObject& o) {
    if (const TextLabel* l = o.get<TextLabel>()) text += plainText(l->text);
  });
  for (const auto& [name, sprite] : engine.assets.sprites) text += sprite->glyph;
  // A table that does not load adds nothing.
  for (const tables::Shape& table : {tables::kText, tables::kMap})
    if (auto t = engine.resources().load(table.resource)) text += *t;
  return text;
}

bool Screen::draw(double dt, glm::ivec2 size, const draw::StickView& stick) {
  Engine& engine = game_.engine();
  const double now = engine.clock.now();
  draw::Overlay overlay;
  overlay.stick = stick;
  overlay.pixelRatio = pixelRatio;
  // The services' notice wins over the banner, and the banner over the move hint. With 0.2 s left
  // the alpha is 0.2 / 0.5 = 0.4; from 0.5 s up it stays 1.
  const double left = services_.noticeUntil() - now;
  if (left > 0) {
    overlay.notice = services_.notice();
    overlay.noticeAlpha = float(std::min(1.0, left / kNoticeFade));
  } else if (!banner.text.empty() && banner.until > now) {
    overlay.notice = banner.text;
    overlay.noticeAlpha = float(std::min(1.0, (banner.until - now) / kNoticeFade));
  } else if (const float alpha = moveHint.alphaAt(now); alpha > 0.0f) {
    overlay.notice = moveHint.text();
    overlay.noticeAlpha = alpha;
  }
  // Must come before the division by size.y; a screenshot request is not taken on this path.
  if (size.x <= 0 || size.y <= 0) return false;
  const GameOutside* outside = game_.outside();
  if (CameraSystem* rig = outside ? outside->CameraSystem.get() : nullptr)
    rig->fitView(float(size.x) / float(size.y));
  if (Ui* ui = outside ? outside->Ui.get() : nullptr) {
    const NoticePlace place = fitInterface(*ui, glm::vec2(size), pixelRatio, &presenter_.measure());
    overlay.noticeFloor = place.floor;
    overlay.noticeScale = place.scale;
  }
  // A script's `dt` can span several game frames, so it is cut here too.
  presenter_.present(engine, size, float(engine.clock.alpha()), float(std::min(dt, kLongestFrame)),
                     overlay);
  if (checkErrors) {
    std::string e = presenter_.takeError();
    // Only the first error is kept and printed; later ones are taken and dropped.
    if (!e.empty() && glError_.empty()) {
      glError_ = e;
      std::fprintf(stderr, "tavuli: GL error while drawing: %s\n", e.c_str());
    }
  }
  // Comes after present so that it captures this picture; a failure is printed but draw still
  // returns true.
  if (auto shot = services_.takeScreenshotRequest()) {
    std::string error;
    if (!presenter_.screenshot(size, *shot, &error))
      std::fprintf(stderr, "tavuli: screenshot: %s\n", error.c_str());
  }
  return true;
}

}  // namespace tavuli
