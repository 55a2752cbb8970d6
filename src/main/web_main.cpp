// tavuli in the browser: the page's canvas with WebGL 2, Web Audio through OpenAL, the save in
// localStorage; the same start-up (start/game.h) and the same frame (main/frame.h) as the
// desktop game, paced by the browser's animation frames. The page (web/page/) loads it, and
// reads its state through the functions exported at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <emscripten.h>
#include <emscripten/html5.h>
#include <glm/matrix.hpp>
#include <nlohmann/json.hpp>

#include "backends/gles/presenter.h"
#include "backends/openal/openal_audio.h"
#include "backends/portable/sync_prefs.h"
#include "backends/web/local_storage.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_services.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/ui_model.h"
#include "main/frame.h"
#include "start/game.h"
#include "start/quit_save.h"
#include "start/world_state.h"
#include "world/gamestate/manager.h"
#include "world/map/hex.h"

namespace {

using namespace tavuli;

// Where the page's files are packed (web/CMakeLists.txt) and where the game keeps its files in
// the page's memory (the screenshot to share; the save itself is in localStorage).
constexpr const char* kResources = "/resources";
constexpr const char* kFont = "/font.ttf";
constexpr const char* kDataDir = "/data";
constexpr const char* kStoreKey = "tavuli.prefs";
constexpr size_t kKeptEvents = 32;
// The frame's own work on the page's thread up to which glyphs are made ahead, in ms: with a
// glyph's half a millisecond on top, the frame stays within a 60 Hz display's 16.7 ms.
constexpr double kAheadWork = 10.0;

// clang-format off
EM_JS(void, tavuli_page_failed, (const char* why), {
  if (typeof window.tavuliFailed === "function") window.tavuliFailed(UTF8ToString(why));
});
// clang-format on
// clang-format off
EM_JS(void, tavuli_page_first_frame, (), {
  if (typeof window.tavuliFirstFrame === "function") window.tavuliFirstFrame();
});
// clang-format on

// A phone or a tablet: the page's main pointer is a finger.
// clang-format off
EM_JS(int, tavuli_page_touch_first, (), {
  return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
});
// clang-format on

void toConsole(const Log::Line& line) {
  const int flags = EM_LOG_CONSOLE | (line.level == Log::Level::Error     ? EM_LOG_ERROR
                                      : line.level == Log::Level::Warning ? EM_LOG_WARN
                                                                          : EM_LOG_INFO);
  emscripten_log(flags, "tavuli: %s", line.text.c_str());
}

struct App {
  Log log;  // the services' reports
  web::WebCanvas canvas;
  desktop::Presenter presenter;
  std::unique_ptr<Game> game;
  std::unique_ptr<Screen> screen;
  web::WebServices* services = nullptr;  // owned by the engine
  double last = 0.0;
  long frames = 0;
  std::vector<std::string> events;
  bool drawnOnce = false;
  // When each step of the start ended, in ms of the page's clock (performance.now()), and the
  // glyph atlas's uploads: what the benchmark reads to tell where the time goes.
  struct {
    double main = 0, canvas = 0, font = 0, game = 0, firstFrame = 0;
  } startup;
  size_t firstUpload = 0, largestUpload = 0;
  // The longest frame after the first, as the page's thread spent it (ms; the GPU's share is
  // not in it), and its number.
  double longestWork = 0;
  long longestAt = 0;
  // The world went to another tab (the page's tabs.js): saved, and no frame nor save after.
  bool stopped = false;
};

std::unique_ptr<App> gApp;

void saveNow() {
  if (!gApp || !gApp->game || gApp->stopped) return;
  if (!saveOnQuit(*gApp->game))
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "tavuli: the game could not be saved");
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden && gApp) {
    gApp->canvas.releaseAll();
    saveNow();
  }
  return EM_FALSE;
}

void frame() {
  App& a = *gApp;
  const double now = emscripten_get_now() / 1000.0;
  // The first picture also takes the world's first physics step: the start's contacts (every
  // unit meets its tile at once) are worked out under the page's cover, not in a frame the
  // player sees.
  const double dt =
      a.drawnOnce ? frameLength(now - a.last) : std::max(frameLength(now - a.last), kPhysicsStep);
  a.last = now;
  a.canvas.fitToPage();
  const float cssPerPixel = a.canvas.cssPerPixel();
  a.screen->pixelRatio = cssPerPixel > 0 ? 1.0f / cssPerPixel : 1.0f;
  if (a.canvas.takeRestored()) {
    std::string error;
    if (!a.presenter.restoreGpu(&error))
      emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "tavuli: %s", error.c_str());
  }
  if (a.canvas.contextLost()) {
    a.game->frame(dt);  // the world goes on; the picture comes back with the context
    a.screen->afterFrame();
    return;
  }
  const double begun = emscripten_get_now();
  const bool drawn = playFrame(*a.game, a.canvas, a.presenter, *a.screen, dt);
  // The page's thread mostly waits for the GPU process: glyphs still to make ahead are made in
  // that wait too, while the frame's own work stays short.
  while (drawn && a.drawnOnce && emscripten_get_now() - begun < kAheadWork &&
         a.presenter.makeGlyphsAhead(1) > 0) {
  }
  if (drawn) {
    ++a.frames;
    const size_t upload = a.presenter.stats().atlasBytes;
    const double ended = emscripten_get_now();
    if (!a.drawnOnce) {
      a.drawnOnce = true;
      a.firstUpload = upload;
      a.startup.firstFrame = ended;
      // The world's time starts with the first picture: the time it took to make (glyphs,
      // meshes) is not played through in the next frame, several physics steps at once.
      a.last = ended / 1000.0;
      tavuli_page_first_frame();
    } else {
      a.largestUpload = std::max(a.largestUpload, upload);
      if (ended - begun > a.longestWork) {
        a.longestWork = ended - begun;
        a.longestAt = a.frames;
      }
    }
  }
}

int start() {
  gApp = std::make_unique<App>();
  App& a = *gApp;
  a.startup.main = emscripten_get_now();
  a.log.sink = toConsole;
  std::string error;
  if (!a.canvas.open("#canvas", &error)) {
    tavuli_page_failed(error.c_str());
    return 1;
  }
  a.startup.canvas = emscripten_get_now();
  if (!a.presenter.init(kFont, &error)) {
    tavuli_page_failed(error.c_str());
    return 1;
  }
  a.startup.font = emscripten_get_now();

  GameOptions go;
  go.dataDir = kDataDir;
  go.resourcesDir = kResources;
  go.audio = std::make_unique<desktop::OpenALAudio>();
  go.logSink = toConsole;
  // What a player would notice, one line each (as tavuli-headless prints them); the last few are
  // kept for the page's state.
  go.onEvent = [](const std::string& line) {
    auto& events = gApp->events;
    events.push_back(line);
    if (events.size() > kKeptEvents) events.erase(events.begin());
  };
  auto services = std::make_unique<web::WebServices>(kDataDir, a.log);
  a.services = services.get();
  go.services = std::move(services);
  // The save is one localStorage key, written on this thread; its reports go to the game's log
  // and what the player must know to the game's message line, as on the desktop.
  go.makePrefs = [](const std::string&, Log& log) -> std::unique_ptr<PrefStore> {
    return std::make_unique<SyncPrefStore>(std::make_unique<web::LocalStorageMedium>(kStoreKey),
                                           log);
  };
  a.game = Game::start(std::move(go), error);
  if (!a.game) {
    tavuli_page_failed(error.c_str());
    return 1;
  }
  a.startup.game = emscripten_get_now();
  Engine& engine = a.game->engine();
  a.screen = std::make_unique<Screen>(a.presenter, *a.services, *a.game);
  // One round trip to the GPU process per call: not asked every frame here.
  a.screen->checkErrors = false;
  a.screen->moveHint.begin(
      *a.game, tavuli_page_touch_first() ? InputDevice::Touch : InputDevice::KeysAndMouse);
  a.services->setNoticeClock(engine.clock.now());
  web::askForPersistentStorage();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibility);
  a.last = emscripten_get_now() / 1000.0;
  emscripten_set_main_loop(&frame, 0, EM_FALSE);
  return 0;
}

std::string gReply;  // the text handed to the page by the functions below

const char* reply(const nlohmann::ordered_json& j) {
  gReply = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return gReply.c_str();
}

}  // namespace

extern "C" {

// The page's "quit": it was hidden or is being left. Saves as the desktop does on quitting.
EMSCRIPTEN_KEEPALIVE void tavuli_page_hidden() {
  saveNow();
}

// Another tab plays the world from now on: this one saves it for that tab to load, and stops.
// 1 when the world is saved.
EMSCRIPTEN_KEEPALIVE int tavuli_page_stop() {
  if (!gApp || !gApp->game) return 0;
  App& a = *gApp;
  if (a.stopped) return 1;
  a.canvas.releaseAll();
  const bool saved = saveOnQuit(*a.game);
  a.stopped = true;
  emscripten_cancel_main_loop();
  return saved ? 1 : 0;
}

// The world as the headless runner prints it, and how the page is doing.
EMSCRIPTEN_KEEPALIVE const char* tavuli_state() {
  if (!gApp || !gApp->game) return "null";
  App& a = *gApp;
  nlohmann::ordered_json j = worldState(*a.game);
  j["page"] = {
      {"frames", a.frames},
      {"contextLost", a.canvas.contextLost()},
      {"stickHeld", a.canvas.stick().held()},
      // The tile a tap or click is walking to ("" when none), and every zoom a pinch or the
      // wheel handed the game so far, multiplied together.
      {"walkTarget", a.screen->control.walkTarget()},
      {"zoomed", a.canvas.zoomedSoFar()},
      {"canvas", {a.canvas.framebufferSize().x, a.canvas.framebufferSize().y}},
      {"glyphs", a.presenter.atlas().glyphCount()},
      {"missingGlyphs", a.presenter.atlas().missingCount()},
      {"notice",
       a.services->noticeUntil() > a.game->engine().clock.now() ? a.services->notice() : ""},
      {"moveHint", a.screen->moveHint.alphaAt(a.game->engine().clock.now()) > 0
                       ? a.screen->moveHint.text()
                       : ""},
      {"events", a.events}};
  // For the benchmark: when each step of the start ended (ms of the page's clock), the longest
  // frame after the first, the atlas's uploads (bytes) and the glyphs still to make ahead.
  const std::pair<const char*, double> figures[] = {
      {"main", a.startup.main},
      {"canvas", a.startup.canvas},
      {"font", a.startup.font},
      {"game", a.startup.game},
      {"firstFrame", a.startup.firstFrame},
      {"longestFrameWork", a.longestWork},
      {"longestFrameAt", double(a.longestAt)},
      {"firstUpload", double(a.firstUpload)},
      {"largestUploadAfter", double(a.largestUpload)},
      {"glyphsAhead", double(a.presenter.atlas().expectedLeft())}};
  for (const auto& [name, value] : figures) j["page"]["figures"][name] = value;
  return reply(j);
}

// Where the stick, the buttons and the tiles of the last picture are, in CSS pixels from the
// canvas's top-left corner: for tests and tools that press them like a finger would.
EMSCRIPTEN_KEEPALIVE const char* tavuli_layout() {
  if (!gApp) return "null";
  App& a = *gApp;
  const float k = a.canvas.cssPerPixel();
  const float height = float(a.canvas.framebufferSize().y);
  auto css = [&](glm::vec2 p) {
    return nlohmann::ordered_json::array({p.x * k, (height - p.y) * k});
  };
  const draw::DrawLists& lists = a.presenter.lists();
  nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
  for (const auto& hit : lists.hits) {
    GameObject* o = hit.object.get();
    if (!hit.button || !o) continue;
    const glm::mat3 toWindow = glm::inverse(hit.toLocal);
    const glm::vec3 c = toWindow * glm::vec3(0.0f, 0.0f, 1.0f);
    // only what a finger can reach: a box slid away or a row on another page is not on screen
    if (c.x < 0.0f || c.y < 0.0f || c.x > lists.viewport.x || c.y > lists.viewport.y) continue;
    // The text on the button, as the player reads it: its own or its first child's.
    std::string text;
    if (const UiText* t = o->get<UiText>()) text = t->text;
    for (const ObjectRef& child : o->children())
      if (const GameObject* kid = child.get(); kid && text.empty())
        if (const UiText* t = kid->get<UiText>()) text = t->text;
    buttons.push_back({{"name", o->name}, {"at", css(glm::vec2(c))}, {"text", text}});
  }
  // The tiles whose centre (on the ground, where a tap is taken) is in the last picture, and
  // whether the interface covers it.
  nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
  if (lists.camera.found && a.game->manager()) {
    const glm::mat4 toClip = lists.camera.projection * lists.camera.view;
    for (const Ref<Hex>& ref : a.game->manager()->SlotHexList) {
      const Hex* h = ref.get();
      if (!h) continue;
      const glm::vec3 p = h->gameObject().position();
      const glm::vec4 clip = toClip * glm::vec4(p.x, 0.0f, p.z, 1.0f);
      if (clip.w <= 0.0f) continue;
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) continue;
      const glm::vec2 pixel = (ndc * 0.5f + 0.5f) * lists.viewport;
      // Whether a finger there lands on the world rather than on the interface.
      bool onUi = false;
      const bool free = !draw::SceneGatherer::hitTest(lists, pixel, &onUi) && !onUi;
      tiles.push_back({{"name", h->gameObject().name},
                       {"at", css(pixel)},
                       {"x", p.x},
                       {"z", p.z},
                       {"free", free}});
    }
  }
  const auto& stick = a.canvas.stick();
  return reply({{"stick", {{"at", css(stick.centre())}, {"radius", stick.radius() * k}}},
                {"buttons", buttons},
                {"tiles", tiles}});
}

}  // extern "C"

int main() {
  return start();
}
