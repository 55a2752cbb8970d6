#include "backends/gles/presenter.h"

#include "backends/gles/png_file.h"
#include "engine/engine.h"
#include "engine/ui_model.h"

namespace tavuli::desktop {

using namespace draw;

namespace {
// Glyphs rasterised ahead in a spare frame: 1.4 ms or so each natively and 2 to 3 ms in the
// browser, so a spare frame grows by about 10 ms and the game's few hundred known characters
// are ready within the first seconds at 60 frames a second.
constexpr size_t kGlyphsAhead = 6;
}  // namespace

bool Presenter::init(const std::string& fontPath, std::string* error) {
  if (!atlas_.load(fontPath, error)) return false;
  return renderer_->init(error);
}

bool Presenter::restoreGpu(std::string* error) {
  // Its names belonged to the lost context: deleting them in the new one is an error.
  renderer_->forgetContext();
  renderer_.reset();
  takeGlError();  // errors from before the loss say nothing now
  renderer_ = std::make_unique<Renderer>();
  atlas_.markDirty();
  return renderer_->init(error);
}

void Presenter::present(Engine& engine, glm::ivec2 fb, float alpha, float dt,
                        const Overlay& overlay) {
  if (fb.x <= 0 || fb.y <= 0) return;  // minimised: nothing to draw into
  const size_t known = atlas_.glyphCount();
  gatherer_.gather(engine, glm::vec2(fb), alpha, dt, overlay, lists_);
  if (atlas_.glyphCount() == known) atlas_.rasteriseAhead(kGlyphsAhead);
  renderer_->draw(lists_, gatherer_.shapes(), atlas_, fb);
}

std::string Presenter::takeError() {
  return takeGlError();
}

bool Presenter::screenshot(glm::ivec2 fb, const std::string& path, std::string* error) {
  renderer_->readPixels(fb, pixels_);
  return writePng(path, fb.x, fb.y, pixels_, error);
}

std::vector<Presenter::TextPlace> Presenter::textPlaces() const {
  std::vector<TextPlace> out;
  for (const auto& t : lists_.texts)
    if (GameObject* o = t.object.get())
      if (const UiText* text = o->get<UiText>())
        out.push_back({o->name,
                       plainText(text->text),
                       {t.lo.x, lists_.viewport.y - t.hi.y},
                       {t.hi.x, lists_.viewport.y - t.lo.y}});
  return out;
}

}  // namespace tavuli::desktop
