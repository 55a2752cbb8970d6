// Ground colours as the screen shows them: any two stages that can lie side by side on the map,
// or follow each other on one tile, keep their luminance apart for every kind of colour vision.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/lighting.h"
#include "support/colour_vision.h"
#include "support/world_fixture.h"

namespace tavuli::test {
namespace {

constexpr float kLeastContrast = 1.5f;

// One look a tile can take: its ground material and whether it is sea, which lies half a unit
// below the land, so its shore shows whatever the colours.
struct Look {
  const Material* material;
  bool sea;
  bool operator<(const Look& o) const { return material < o.material; }
};

class GroundContrast : public ::testing::Test {
 protected:
  GameWorld w;
  void SetUp() override { w.start(); }

  Look lookOf(const Hex& h) const {
    return {h.ThisRenderer->material.get(), h.gameObject().layer == "海"};
  }

  // Every ground a tile of each code can show: each stage through the stage table, the straits
  // through the strait check with and without cold land.
  std::map<std::string, std::set<Look>> looksByCode() {
    std::map<std::string, std::set<Look>> out;
    std::map<std::string, Hex*> probe;
    for (const auto& ref : w.manager->SlotHexList)
      if (ref) probe.emplace(ref->stringMapNum, ref.get());
    for (auto& [code, hex] : probe) {
      if (code == "70") continue;
      for (int stage = 0; stage <= 7; ++stage) {
        hex->int段階 = stage;
        hex->Setビジュアル();
        out[code].insert(lookOf(*hex));
      }
    }
    if (auto it = probe.find("70"); it != probe.end()) {
      auto cold = w.manager->slotHexList寒冷地;
      w.manager->slotHexList寒冷地.clear();
      w.map->Check海峡();
      out["70"].insert(lookOf(*it->second));
      w.manager->slotHexList寒冷地 = cold;
      if (cold.empty()) w.manager->slotHexList寒冷地.push_back(w.manager->SlotHexList.front());
      w.map->Check海峡();
      out["70"].insert(lookOf(*it->second));
    }
    return out;
  }

  // The colour of a tile's flat top in the game's view, as the renderer lights it.
  glm::vec3 screenColour(const Material& m) const {
    ObjectRef cam = w.scene.find("MainCamera");
    const glm::vec3 toCamera = -cam->forward();
    lighting::Surface s{{m.color.r, m.color.g, m.color.b}, m.roughness, m.emission};
    return glm::clamp(lighting::litColor(s, {0, 1, 0}, toCamera, 0.0f), 0.0f, 1.0f);
  }
};

TEST_F(GroundContrast, NeighbouringStagesStayApartInEveryColourVision) {
  const auto looks = looksByCode();
  ASSERT_GE(looks.size(), 10u);
  // Codes that meet on the map, and each code with itself (stages of one tile and its neighbours).
  std::set<std::pair<std::string, std::string>> meeting;
  const auto& tiles = w.manager->SlotHexList;
  for (size_t i = 0; i < tiles.size(); ++i)
    for (size_t j = i; j < tiles.size(); ++j) {
      const glm::vec3 a = tiles[i]->gameObject().position(), b = tiles[j]->gameObject().position();
      const float dx = a.x - b.x, dz = a.z - b.z;
      if (dx * dx + dz * dz < 25.0f)
        meeting.insert(std::minmax(tiles[i]->stringMapNum, tiles[j]->stringMapNum));
    }
  ASSERT_GT(meeting.size(), 20u);

  std::set<std::pair<const Material*, const Material*>> checked;
  std::ostringstream table;
  for (const auto& [ca, cb] : meeting)
    for (const Look& la : looks.at(ca))
      for (const Look& lb : looks.at(cb)) {
        if (la.material == lb.material || la.sea || lb.sea) continue;
        if (!checked.insert(std::minmax(la.material, lb.material)).second) continue;
        table << la.material->name << " / " << lb.material->name << " (" << ca << " beside " << cb
              << "):";
        for (vision::Kind k : vision::kAll) {
          const float c =
              vision::contrast(k, screenColour(*la.material), screenColour(*lb.material));
          table << " " << vision::name(k) << " " << c;
          EXPECT_GE(c, kLeastContrast) << la.material->name << " beside " << lb.material->name
                                       << " under " << vision::name(k);
        }
        table << "\n";
      }
  // The early game's pair (bare land and grass) and the cold north's are among those checked.
  EXPECT_TRUE(checked.count(std::minmax(w.map->MaterialBrown.get(), w.map->MaterialGreen.get())));
  EXPECT_TRUE(checked.count(std::minmax(w.map->MaterialWhite.get(), w.map->MaterialCold.get())));
  EXPECT_TRUE(checked.count(std::minmax(w.map->MaterialWhite.get(), w.map->Material氷河.get())));
  RecordProperty("contrasts", table.str());
  if (HasFailure()) std::cout << table.str();
}

// The pairs a player tells apart by colour at a glance, far apart in colour and not only in
// lightness, for every kind of colour vision: bare land and the grass that spreads over it, green
// land and the cold land beside it.
TEST_F(GroundContrast, GroundsThatMeetOftenDifferInColourForEveryVision) {
  struct Pair {
    const char* what;
    const Material* a;
    const Material* b;
    float least;
  } pairs[] = {
      {"green / cold land", w.map->MaterialGreen.get(), w.map->MaterialCold.get(), 25.0f},
      {"bare land / grass", w.map->MaterialBrown.get(), w.map->MaterialGreen.get(), 30.0f},
  };
  for (const Pair& p : pairs) {
    ASSERT_TRUE(p.a && p.b) << p.what;
    for (vision::Kind k : vision::kAll)
      EXPECT_GE(vision::deltaE(k, screenColour(*p.a), screenColour(*p.b)), p.least)
          << p.what << " under " << vision::name(k);
  }
}

// The cold-resistant herbivore lives on extreme-cold ground: its coat differs from the snow in
// colour, and it wears a mane, horns and a muzzle dark enough to draw its shape on the snow, in
// every vision, over a shadow darker than other herbivores'.
TEST_F(GroundContrast, TheColdResistantHerbivoreReadsOnTheSnow) {
  const Material* snow = w.map->MaterialWhite.get();
  ASSERT_TRUE(snow);
  ASSERT_GE(w.map->Material草食動物.size(), 2u);
  const Material* coat = w.map->Material草食動物[1].get();
  ASSERT_TRUE(coat);
  for (vision::Kind k : vision::kAll)
    EXPECT_GE(vision::deltaE(k, screenColour(*coat), screenColour(*snow)), 18.0f)
        << "coat under " << vision::name(k);
  // What the cold-resistant herbivore's dress shows, and no other herbivore does.
  std::vector<const Material*> dress;
  std::vector<const GameObject*> open = {w.map->Unit草食動物->ThisObjTransform.get()};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    const bool grade = o->name == "Grade1";
    for (const ObjectRef& c : o->children()) {
      open.push_back(c.get());
      if (grade)
        for (const ObjectRef& part : c->children()) open.push_back(part.get());
      if (const MeshRenderer* r = grade ? c->get<MeshRenderer>() : nullptr)
        dress.push_back(r->material.get());
    }
  }
  ASSERT_GE(dress.size(), 3u) << "the mane, horns and muzzle";
  for (const Material* m : dress)
    for (vision::Kind k : vision::kAll)
      EXPECT_GE(vision::contrast(k, screenColour(*m), screenColour(*snow)), 3.0f)
          << m->name << " under " << vision::name(k);
  const Looks& looks = w.engine.assets.looks;
  const auto cold = looks.layerShadows.find("草食動物_1");
  ASSERT_NE(cold, looks.layerShadows.end());
  EXPECT_GT(cold->second.alpha, looks.shadow.alpha);
}

// The tile-info sign is dark ink in a light outline (the renderer's text halo: this cream at 85%
// over whatever lies behind): it reads at 4.5:1 or better over every ground, in every vision.
TEST_F(GroundContrast, TheTileSignReadsOnEveryGround) {
  ASSERT_TRUE(w.map->TextSignEnterHex);
  const Color& ink = w.map->TextSignEnterHex->color;
  const glm::vec3 text(ink.r, ink.g, ink.b), halo(1.0f, 0.98f, 0.93f);
  for (const auto& [code, looks] : looksByCode())
    for (const Look& look : looks) {
      const glm::vec3 behind = glm::mix(screenColour(*look.material), halo, 0.85f);
      for (vision::Kind k : vision::kAll)
        EXPECT_GE(vision::contrast(k, text, behind), 4.5f)
            << look.material->name << " (" << code << ") under " << vision::name(k);
    }
}

TEST(ColourVision, SimulationsKeepGreysAndMergeRedGreenPairs) {
  using vision::Kind;
  for (Kind k : vision::kAll) {
    EXPECT_NEAR(vision::contrast(k, {0, 0, 0}, {1, 1, 1}), 21.0f, 0.05f) << vision::name(k);
    EXPECT_NEAR(vision::luminance(k, glm::vec3(0.5f)),
                vision::luminance(Kind::Normal, glm::vec3(0.5f)), 0.003f)
        << vision::name(k);
  }
  // A tan and a grass green that a red-green blind player sees as nearly one olive.
  const glm::vec3 tan(0.706f, 0.541f, 0.369f), grass(0.490f, 0.702f, 0.337f);
  EXPECT_NEAR(vision::contrast(Kind::Deuteranopia, tan, grass), 1.17f, 0.02f);
  EXPECT_GT(vision::contrast(Kind::Normal, tan, grass),
            vision::contrast(Kind::Deuteranopia, tan, grass));
  // Blue against green keeps apart with red-green blindness and loses most of it without blue
  // cones.
  const glm::vec3 blue(0.2f, 0.45f, 0.85f), green(0.3f, 0.62f, 0.25f);
  EXPECT_LT(vision::contrast(Kind::Tritanopia, blue, green),
            vision::contrast(Kind::Deuteranopia, blue, green));
  // Colour difference: none for one colour, 100 from black to white, and the tan and grass
  // above close under red-green blindness.
  EXPECT_NEAR(vision::deltaE(Kind::Normal, tan, tan), 0.0f, 1e-4f);
  EXPECT_NEAR(vision::deltaE(Kind::Normal, {0, 0, 0}, {1, 1, 1}), 100.0f, 0.1f);
  EXPECT_LT(vision::deltaE(Kind::Deuteranopia, tan, grass),
            vision::deltaE(Kind::Normal, tan, grass) * 0.5f);
}

}  // namespace
}  // namespace tavuli::test
