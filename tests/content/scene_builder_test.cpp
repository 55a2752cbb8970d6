/*
 * Feeds scene fragments, each a file name with its JSON, to buildScene and checks what comes back.
 * Assets, objects, layers and looks land in the Engine handed in, while the merged settings and
 * the error lines come back in the SceneBuild. Helpers make one sound scene around the Probe
 * component, and the tests vary it: change a field, leave out a file, add a clashing one. Broken
 * input must give an error line that starts with the file and the place inside it. The last tests
 * cover the step before, loadSceneFragments, which turns a root file and its includes into that
 * ordered list of fragments.
 */
#include "content/scene_builder.h"

#include <gtest/gtest.h>

#include "content/sound_synth.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/ui_model.h"

namespace tavuli {
namespace {

using nlohmann::json;

// A game component with one field of every kind the Binder knows.
class Probe : public ComponentOf<Probe>, public Bindable {
 public:
  // Target and Renderer are both written in JSON as an object path. Target keeps the object
  // itself, Renderer the MeshRenderer found on it, so a path to an object without one is an error
  // for Renderer alone.
  ObjectRef Target;
  Ref<MeshRenderer> Renderer;
  MaterialPtr Mat;
  std::vector<MaterialPtr> Mats;
  SpritePtr Icon;
  ClipPtr Clip;
  // The starting value differs from what probeFields sends, so a bind that does nothing shows up
  // in the test.
  std::string Text = "default";
  int Count = 0;
  float Speed = 0;
  bool Flag = false;
  glm::vec2 Offset{0.0f};
  Color Tint;
  std::string Optional = "kept";

  // The names given here are the keys looked up under "fields" and the ones that error lines
  // repeat, as in "fields.Count: missing". A new required field must also be added to probeFields,
  // or the scenes built from it stop being valid.
  void bind(Binder& b) override {
    b.field("Target", Target);
    b.field("Renderer", Renderer);
    b.field("Mat", Mat);
    b.field("Mats", Mats);
    b.field("Icon", Icon);
    b.field("Clip", Clip);
    b.field("Text", Text);
    b.field("Count", Count);
    b.field("Speed", Speed);
    b.field("Flag", Flag);
    b.field("Offset", Offset);
    b.field("Tint", Tint);
    // The last argument lets the key be absent. probeFields never sends Optional, so the member
    // must keep its "kept"; without the flag those scenes would fail with a missing field.
    b.field("Optional", Optional, true);
  }
};

// The string is what a component's "type" in the JSON must say to get a Probe.
ComponentRegistry probeRegistry() {
  ComponentRegistry reg;
  reg.add<Probe>("Probe");
  return reg;
}

// Shared by most tests, which rely on its names and numbers: Brown has no alpha and Glass has 0.5,
// to cover opaque and transparent, and the sound lasts 0.1 seconds, from which its sample count is
// worked out.
const char* kAssets = R"({
  "meshes": {"hex": {"primitive": "HexPrism", "size": [4, 1, 4], "bevel": 0.1, "segments": 6}},
  "materials": {"Brown": {"color": "#804020"}, "Glass": {"color": "#FFFFFF", "alpha": 0.5}},
  "sprites": {"草": {"glyph": "草", "shape": "rounded", "color": "#00FF00"}},
  "sounds": {"ぽん": {"parts": [{"wave": "sine", "freq": 440, "duration": 0.1}]}}
})";

// A valid value for each required field of Probe. nlohmann reads a braced list as an object only
// if every element is a pair that starts with a string, so the outer list becomes an object while
// {"Brown", "Glass"} and {1, 2} become arrays.
json probeFields() {
  return {{"Target", "Far/Leaf"}, {"Renderer", "Far/Leaf"},
          {"Mat", "Brown"},       {"Mats", {"Brown", "Glass"}},
          {"Icon", "草"},         {"Clip", "ぽん"},
          {"Text", "こんにちは"}, {"Count", 3},
          {"Speed", 1.5},         {"Flag", true},
          {"Offset", {1, 2}},     {"Tint", "#FF0000"}};
}

// The probe's object comes first and points at an object of a later file.
std::vector<SceneFragment> probeScene(json fields = probeFields()) {
  // json::array makes the outer list an array whatever it holds, where plain braces leave that to
  // nlohmann's guess from the contents.
  json objects = json::array(
      {{{"name", "Holder"}, {"components", {{{"type", "Probe"}, {"fields", fields}}}}}});
  // The extra pair of braces around each object makes a list of one, the form that "objects",
  // "children" and "components" need.
  json later = {{"objects",
                 {{{"name", "Far"},
                   {"children",
                    {{{"name", "Leaf"},
                      {"components",
                       {{{"type", "MeshRenderer"}, {"mesh", "hex"}, {"material", "Brown"}}}}}}}}}}};
  // The order matters to the callers: Holder is in the third fragment, before the Far/Leaf it
  // points at, and one test takes that fragment by its index 2. The error tests expect the name
  // scene/b.json for it.
  return {{"scene.json", json::object()},
          {"scene/a.json", json::parse(kAssets)},
          {"scene/b.json", {{"objects", objects}}},
          {"scene/c.json", later}};
}

// GoogleTest makes a new fixture for each test, so the engine starts empty every time. Within one
// test, builds through build() share that engine, which is why tests that need a clean one declare
// their own.
class SceneBuilderTest : public ::testing::Test {
 protected:
  Engine engine;
  ComponentRegistry reg = probeRegistry();
  SceneBuild build(const std::vector<SceneFragment>& f) { return buildScene(engine, reg, f); }
  // Joins the errors one to a line, both for searching them with find and for showing them when a
  // test fails.
  std::string allErrors(const SceneBuild& b) {
    std::string s;
    for (const auto& e : b.errors) s += e + "\n";
    return s;
  }
};

TEST_F(SceneBuilderTest, AssetsAreMadeFromTheirEntries) {
  auto b = build({{"scene.json", json::parse(kAssets)}});
  ASSERT_TRUE(b.ok()) << allErrors(b);
  const auto& a = engine.assets;
  ASSERT_TRUE(a.meshes.count("hex"));
  EXPECT_EQ(a.meshes.at("hex")->primitive, Primitive::HexPrism);
  EXPECT_EQ(a.meshes.at("hex")->size, glm::vec3(4, 1, 4));
  EXPECT_EQ(a.meshes.at("hex")->segments, 6);
  EXPECT_EQ(a.materials.at("Brown")->color, Color::fromHex("#804020"));
  // Nothing in the JSON says "transparent": the flag follows from alpha, which Brown leaves out
  // and Glass sets to 0.5.
  EXPECT_FALSE(a.materials.at("Brown")->transparent);
  EXPECT_TRUE(a.materials.at("Glass")->transparent);
  EXPECT_FLOAT_EQ(a.materials.at("Glass")->color.a, 0.5f);
  EXPECT_EQ(a.sprites.at("草")->glyph, "草");
  EXPECT_EQ(a.sprites.at("草")->shape, "rounded");
  ASSERT_TRUE(a.clips.count("ぽん"));
  // Mixed on first use: a game without a sound device never pays for it.
  EXPECT_FALSE(a.clips.at("ぽん")->mixed());
  // The call to samples() does the mixing, so the check that the clip is still unmixed has to
  // stand before it. Adding 0.5 before the cut to a whole number rounds 0.1 seconds' worth of
  // samples to the nearest count.
  EXPECT_EQ(a.clips.at("ぽん")->samples().size(), size_t(0.1 * kSynthRate + 0.5));
  EXPECT_TRUE(a.clips.at("ぽん")->mixed());
}

TEST_F(SceneBuilderTest, ObjectsKeepTreeTransformsLayersAndActivity) {
  json doc = json::parse(R"({"objects": [
    {"name": "Root", "layer": "pass", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "children": [{"name": "Kid", "active": false, "position": [0, 0, 1],
                   "children": [{"name": "Grandkid"}]}]},
    {"name": "Second"}]})");
  auto b = build({{"scene.json", doc}});
  ASSERT_TRUE(b.ok()) << allErrors(b);
  ObjectRef root = engine.scene.find("Root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->layer, "pass");
  EXPECT_EQ(root->node().localPosition, glm::vec3(1, 2, 3));
  EXPECT_EQ(root->node().localScale, glm::vec3(2));
  // Rotations are written in degrees, here 90 about y, and kept as a quaternion. Only the size of
  // the turn is compared, not its axis, with a small tolerance for the trigonometry on the way.
  EXPECT_NEAR(glm::angle(root->node().localRotation), glm::radians(90.0f), 1e-5f);
  ObjectRef kid = root->findChild("Kid");
  ASSERT_TRUE(kid);
  EXPECT_FALSE(kid->activeSelf());
  EXPECT_EQ(kid->node().localPosition, glm::vec3(0, 0, 1));
  // The path is relative to the object asked, so it starts at Kid and not at Root.
  ObjectRef grandkid = root->findChild("Kid/Grandkid");
  ASSERT_TRUE(grandkid);
  EXPECT_TRUE(grandkid->activeSelf());
  // Grandkid says nothing about "active" and so is active by itself, yet it counts as inactive in
  // the tree because its parent Kid is switched off.
  EXPECT_FALSE(grandkid->activeInHierarchy());
  EXPECT_TRUE(engine.scene.find("Second"));
}

TEST_F(SceneBuilderTest, BuiltInComponentsTakeTheirValues) {
  json doc = json::parse(kAssets);
  // The objects are added to the document that already holds the assets, so "hex", "Brown", "草"
  // and "ぽん" can be looked up by name within a single file.
  doc["objects"] = json::parse(R"([{"name": "All", "components": [
    {"type": "MeshRenderer", "mesh": "hex", "material": "Brown", "enabled": false},
    {"type": "HexCollider", "trigger": true, "corners": [[0,2],[-2,1],[-2,-1],[0,-2],[2,-1],[2,1]]},
    {"type": "Rigidbody", "solidRadius": 0.8, "triggerRadius": 0.2},
    {"type": "Animator", "states": {"攻撃": 1.2, "死亡": 0}},
    {"type": "ParticleEffect"},
    {"type": "TextLabel", "text": "1,1", "color": "#102030", "size": 0.5},
    {"type": "SpriteDisplay", "sprite": "草", "size": 2},
    {"type": "Camera", "fov": 30},
    {"type": "Canvas", "referenceSize": [1920, 1080]},
    {"type": "RectTransform", "anchor": [0, 1], "pivot": [0, 1], "position": [10, -10],
     "size": [300, 40]},
    {"type": "UiText", "text": "<color=#6F514C>草</color>", "fontSize": 30, "align": "center",
     "wrap": false},
    {"type": "UiImage", "sprite": "草", "color": "#FFFFFF80", "cornerRadius": 8},
    {"type": "UiButton"},
    {"type": "AudioSource", "volume": 0.7},
    {"type": "LoopingSound", "clip": "ぽん", "volume": 0.3}]}])");
  auto b = build({{"scene.json", doc}});
  ASSERT_TRUE(b.ok()) << allErrors(b);
  GameObject& o = *engine.scene.find("All");
  EXPECT_EQ(o.get<MeshRenderer>()->mesh, engine.assets.meshes.at("hex"));
  EXPECT_FALSE(o.get<MeshRenderer>()->enabled);
  EXPECT_TRUE(o.get<HexCollider>()->isTrigger);
  // The corners keep the order of the list, and the pair [x, z] goes into the two parts of a vec2:
  // the second entry, [-2, 1], becomes (-2, 1).
  EXPECT_EQ(o.get<HexCollider>()->corners[1], glm::vec2(-2, 1));
  EXPECT_FLOAT_EQ(o.get<Rigidbody>()->solidRadius, 0.8f);
  EXPECT_DOUBLE_EQ(o.get<Animator>()->stateLengths.at("攻撃"), 1.2);
  EXPECT_TRUE(o.get<Animator>()->stateLengths.count("Idle"));  // defaults stay
  EXPECT_TRUE(o.get<ParticleEffect>());
  EXPECT_EQ(o.get<TextLabel>()->text, "1,1");
  EXPECT_EQ(o.get<SpriteDisplay>()->sprite, engine.assets.sprites.at("草"));
  EXPECT_FLOAT_EQ(o.get<Camera>()->fovDegrees, 30);
  EXPECT_EQ(o.get<Canvas>()->referenceSize, glm::vec2(1920, 1080));
  EXPECT_EQ(o.get<RectTransform>()->anchoredPosition, glm::vec2(10, -10));
  EXPECT_EQ(o.get<RectTransform>()->sizeDelta, glm::vec2(300, 40));
  EXPECT_EQ(o.get<UiText>()->align, TextAlign::Center);
  EXPECT_FALSE(o.get<UiText>()->wrap);
  // The fourth pair of hex digits is the alpha: 0x80 is 128, so the value is 128 / 255, about
  // 0.502 and not exactly a half.
  EXPECT_NEAR(o.get<UiImage>()->color.a, 128 / 255.0f, 1e-6f);
  EXPECT_TRUE(o.get<UiButton>());
  EXPECT_FLOAT_EQ(o.get<AudioSource>()->volume, 0.7f);
  EXPECT_EQ(o.get<LoopingSound>()->clip, engine.assets.clips.at("ぽん"));
}

// Holder's file comes before the one with Far/Leaf, so its fields can be bound only after the
// objects of all fragments exist. Binding while objects are being made would break this test.
TEST_F(SceneBuilderTest, GameComponentFieldsBindByNameAndMayPointForward) {
  auto b = build(probeScene());
  ASSERT_TRUE(b.ok()) << allErrors(b);
  Probe* p = engine.scene.find("Holder")->get<Probe>();
  ASSERT_TRUE(p);
  ObjectRef leaf = engine.scene.find("Far")->findChild("Leaf");
  EXPECT_EQ(p->Target, leaf);
  // Both fields hold the same path, "Far/Leaf"; here the component on that object is expected and
  // not the object.
  EXPECT_EQ(p->Renderer.get(), leaf->get<MeshRenderer>());
  EXPECT_EQ(p->Mat, engine.assets.materials.at("Brown"));
  ASSERT_EQ(p->Mats.size(), 2u);
  EXPECT_EQ(p->Mats[1], engine.assets.materials.at("Glass"));
  EXPECT_EQ(p->Icon, engine.assets.sprites.at("草"));
  EXPECT_EQ(p->Clip, engine.assets.clips.at("ぽん"));
  EXPECT_EQ(p->Text, "こんにちは");
  EXPECT_EQ(p->Count, 3);
  EXPECT_FLOAT_EQ(p->Speed, 1.5f);
  EXPECT_TRUE(p->Flag);
  EXPECT_EQ(p->Offset, glm::vec2(1, 2));
  // fromHex takes the digits with or without "#", so this matches the "#FF0000" in the fields.
  EXPECT_EQ(p->Tint, Color::fromHex("FF0000"));
  EXPECT_EQ(p->Optional, "kept");
}

TEST_F(SceneBuilderTest, NullLeavesAReferenceEmpty) {
  // A null is not the same as an absent key: the key is present, so a required field is satisfied,
  // and the reference stays empty with no error.
  json f = probeFields();
  f["Target"] = nullptr;
  f["Mat"] = nullptr;
  auto b = build(probeScene(f));
  ASSERT_TRUE(b.ok()) << allErrors(b);
  Probe* p = engine.scene.find("Holder")->get<Probe>();
  EXPECT_FALSE(p->Target);
  EXPECT_FALSE(p->Mat);
}

// A part of the description built around an object of the caller's: its path binds to that
// object, and without it the same part fails as any unknown path does.
TEST_F(SceneBuilderTest, AKnownObjectStandsForAPathTheFragmentsDoNotDeclare) {
  json f = probeFields();
  f["Target"] = "Outer/Leaf";
  // These objects are made by hand in the engine before the build, as a caller would have them.
  // The leaf needs its own MeshRenderer because the Renderer field looks for one at the same path.
  ObjectRef outer = engine.scene.create("Outer");
  ObjectRef leaf = engine.scene.create("Leaf", outer);
  leaf->add<MeshRenderer>();
  f["Renderer"] = "Outer/Leaf";
  // Index 2 picks only the fragment with Holder. The one that declares Far is left out, and no
  // fragment here declares Outer/Leaf either.
  const std::vector<SceneFragment> bound = {{"scene.json", json::parse(kAssets)},
                                            {"scene/part.json", probeScene(f)[2].doc}};
  // The last argument maps a path to an existing object, and both Target and Renderer are resolved
  // through it.
  SceneBuild b = buildScene(engine, reg, bound, {{"Outer/Leaf", leaf}});
  ASSERT_TRUE(b.ok()) << allErrors(b);
  const std::vector<ObjectRef> holders = engine.scene.findAll("Holder");
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0]->get<Probe>()->Target, leaf);
  EXPECT_EQ(holders[0]->get<Probe>()->Renderer.get(), leaf->get<MeshRenderer>());

  // A second engine keeps this failing build apart from the first one; the fragments are the same
  // and only the map of known objects is gone.
  Engine other;
  SceneBuild missing = buildScene(other, reg, bound);
  EXPECT_NE(allErrors(missing).find("no object at path \"Outer/Leaf\""), std::string::npos)
      << allErrors(missing);
}

TEST_F(SceneBuilderTest, LayerMatricesOfAllFilesAddUpAndSettingsMerge) {
  auto b = build(
      {{"scene.json",
        json::parse(R"({"layers": {"blocked": {"人類": ["海"]}}, "settings": {"a": 1}})")},
       {"scene/x.json", json::parse(R"({"layers": {"blocked": {"人類": ["極寒地"], "天候": []}},
                                                  "settings": {"b": "url"}})")}});
  ASSERT_TRUE(b.ok()) << allErrors(b);
  const LayerMatrix& m = engine.physics.layers();
  // The two lists for "人類" are joined, so the later file adds to the earlier one and does not
  // replace it. "緑地" is in neither list and passes, and the empty list for "天候" blocks nothing.
  EXPECT_TRUE(m.blocks("人類", "海"));
  EXPECT_TRUE(m.blocks("人類", "極寒地"));
  EXPECT_FALSE(m.blocks("人類", "緑地"));
  EXPECT_FALSE(m.blocks("天候", "海"));
  // Settings are returned in the build result and not stored in the engine like the layers. Keys
  // from both files end up in one object.
  EXPECT_EQ(b.settings, json::parse(R"({"a": 1, "b": "url"})"));
}

// Lists such as drifts grow file by file, and poses from several files are gathered by name. The
// same pose name in two files, or shimmer in two files, is an error, which the broken cases
// further down check.
TEST_F(SceneBuilderTest, LooksOfAllFilesAddUp) {
  auto b = build({{"scene.json", json::parse(R"({"looks": {
                    "drifts": [{"parent": "Obj_雨", "child": "Drop", "speed": 1.3, "depth": 1.1}],
                    "shadow": {"scale": 1.5, "alpha": 0.4, "under": ["Body", "Model"]},
                    "poses": {"Walk": {"motion": "step", "rate": 1.7, "lift": 0.08}},
                    "hands": {"right": "RightHand", "left": "LeftHand"},
                    "shimmer": ["MaterialBlue", "Lake"]}})")},
                  {"scene/x.json", json::parse(R"({"looks": {
                    "drifts": [{"parent": "Obj雪", "child": "Flake", "speed": 0.5, "depth": 0.7,
                                "phaseInTurns": true, "sway": 0.1, "swayRate": 2}],
                    "layerShadows": {"天候": {"scale": 2.6, "alpha": 0.2}},
                    "partShadows": {"Obj_屋根": {"scale": 1.25, "alpha": 0.3}},
                    "poses": {"死亡": {"motion": "topple", "roll": 1.5, "rollTime": 0.6,
                                       "liftTime": 1.5}},
                    "restPose": {"motion": "sway", "roll": 0.03, "rollRate": 1.3}}})")}});
  ASSERT_TRUE(b.ok()) << allErrors(b);
  const Looks& l = engine.assets.looks;
  ASSERT_EQ(l.drifts.size(), 2u);  // in file order
  EXPECT_EQ(l.drifts[0].parent, "Obj_雨");
  EXPECT_FLOAT_EQ(l.drifts[0].depth, 1.1f);
  // The first drift leaves this key out, so false is the default; the second sets it to true.
  EXPECT_FALSE(l.drifts[0].phaseInTurns);
  EXPECT_EQ(l.drifts[1].child, "Flake");
  EXPECT_TRUE(l.drifts[1].phaseInTurns);
  EXPECT_FLOAT_EQ(l.drifts[1].swayRate, 2.0f);
  EXPECT_FLOAT_EQ(l.shadow.scale, 1.5f);
  // The count is asserted first because at() throws on a missing key, which would hide what went
  // wrong.
  ASSERT_EQ(l.layerShadows.count("天候"), 1u);
  EXPECT_FLOAT_EQ(l.layerShadows.at("天候").alpha, 0.2f);
  // The names under "shadow" are kept in a list of their own, beside the scale and alpha of the
  // shadow.
  EXPECT_EQ(l.shadowUnder, (std::vector<std::string>{"Body", "Model"}));
  ASSERT_EQ(l.partShadows.count("Obj_屋根"), 1u);
  EXPECT_FLOAT_EQ(l.partShadows.at("Obj_屋根").scale, 1.25f);
  ASSERT_EQ(l.poses.size(), 2u);
  EXPECT_EQ(l.poses.at("Walk").motion, PoseLook::Motion::Step);
  EXPECT_FLOAT_EQ(l.poses.at("Walk").lift, 0.08f);
  EXPECT_EQ(l.poses.at("死亡").motion, PoseLook::Motion::Topple);
  EXPECT_FLOAT_EQ(l.poses.at("死亡").rollTime, 0.6f);
  EXPECT_EQ(l.restPose.motion, PoseLook::Motion::Sway);
  EXPECT_EQ(l.rightHand, "RightHand");
  EXPECT_EQ(l.leftHand, "LeftHand");
  EXPECT_EQ(l.shimmer, (std::vector<std::string>{"MaterialBlue", "Lake"}));
}

// Each case: one broken entry, and the message that must name it.
struct BrokenCase {
  const char* label;
  std::vector<SceneFragment> scene;
  // Only the start of the expected line; the real one may go on after it.
  std::string message;
};

// Sets one field of the valid scene, or removes it when given a discarded value. Null could not
// serve as that mark, since null is a legal value that leaves a reference empty. A name that Probe
// lacks, such as "Cuont", is added beside the valid fields, so nothing else is wrong with the
// scene.
std::vector<SceneFragment> withField(const char* name, json value) {
  json f = probeFields();
  if (value.is_discarded())
    f.erase(name);
  else
    f[name] = value;
  return probeScene(f);
}

// update replaces whole top-level keys and does not merge inside them. A text with "objects" keeps
// all the assets, but one with "materials": {"M": ...} drops Brown and Glass, so it must not count
// on them.
std::vector<SceneFragment> oneFile(const char* text) {
  json doc = json::parse(kAssets);
  doc.update(json::parse(text));
  return {{"scene.json", doc}};
}

TEST_F(SceneBuilderTest, BrokenEntriesAreReportedWithTheirPlace) {
  // Indices count within one file, so Holder is objects[0] of scene/b.json although other files
  // come before it. With "Count: missing" added, the whole line reads: scene/b.json: objects[0]
  // "Holder" components[0] fields.Count: missing.
  const std::string holder = "scene/b.json: objects[0] \"Holder\" components[0] fields.";
  // Values are refused, not converted: 2.5 is not cut to 2, 1 is not taken as true, 10000000000
  // does not fit a 32-bit int (at most 2147483647), and 1e300 is past the largest float, about
  // 3.4e38. Where two files declare the same name, the later file gets the blame and the earlier
  // one is named in the message.
  const std::vector<BrokenCase> cases = {
      {"missing object", withField("Target", "Far/Nothing"),
       holder + "Target: no object at path \"Far/Nothing\""},
      {"wrong component", withField("Renderer", "Holder"),
       holder + "Renderer: the object has no component of the expected kind"},
      {"missing field", withField("Count", json(json::value_t::discarded)),
       holder + "Count: missing"},
      {"unknown field", withField("Cuont", 3), holder + "Cuont: not a field of Probe"},
      {"unknown material", withField("Mat", "Blue"), holder + "Mat: no material named \"Blue\""},
      {"unknown material in list", withField("Mats", {"Brown", "Pink"}),
       holder + "Mats[1]: no material named \"Pink\""},
      {"unknown sprite", withField("Icon", "木"), holder + "Icon: no sprite named \"木\""},
      {"unknown sound", withField("Clip", "どん"), holder + "Clip: no sound named \"どん\""},
      {"int as text", withField("Count", "3"),
       holder + "Count: expected a whole number, found \"3\""},
      {"fractional int", withField("Count", 2.5),
       holder + "Count: expected a whole number, found 2.5"},
      {"bad colour", withField("Tint", "#GG0000"),
       holder + "Tint: expected a colour \"#RRGGBB\", found \"#GG0000\""},
      {"short vec2", withField("Offset", {1}), holder + "Offset: expected [x, y], found [1]"},
      {"bool as int", withField("Flag", 1), holder + "Flag: expected true or false, found 1"},
      {"int too large", withField("Count", 10000000000LL),
       holder + "Count: expected a whole number, found 10000000000"},
      {"float out of range", withField("Speed", 1e300),
       holder + "Speed: expected a number, found 1e+300"},
      {"unknown type", oneFile(R"({"objects": [{"name": "A", "components": [{"type": "Hexx"}]}]})"),
       "scene.json: objects[0] \"A\" components[0] type: unknown component type \"Hexx\""},
      {"unknown mesh",
       oneFile(R"({"objects": [{"name": "A", "components": )"
               R"([{"type": "MeshRenderer", "mesh": "box"}]}]})"),
       "scene.json: objects[0] \"A\" components[0] mesh: no mesh named \"box\""},
      {"typo in a built-in",
       oneFile(
           R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "radius": 1}]}]})"),
       "scene.json: objects[0] \"A\" components[0] radius: unknown key"},
      {"five corners",
       oneFile(R"({"objects": [{"name": "A", "components": )"
               R"([{"type": "HexCollider", "corners": [[0,0],[1,0],[1,1],[0,1],[0,2]]}]}]})"),
       "scene.json: objects[0] \"A\" components[0] corners: expected six [x, z] corners"},
      {"nameless child",
       oneFile(R"({"objects": [{"name": "A", "children": [{"position": [0,0,0]}]}]})"),
       "scene.json: objects[0] \"A\" children[0] name: missing"},
      {"huge position", oneFile(R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})"),
       "scene.json: objects[0] \"A\" position: expected [x, y, z]"},
      {"bad position", oneFile(R"({"objects": [{"name": "A", "position": [0, "1", 0]}]})"),
       "scene.json: objects[0] \"A\" position: expected [x, y, z]"},
      {"unknown object key", oneFile(R"({"objects": [{"name": "A", "compnents": []}]})"),
       "scene.json: objects[0] \"A\" compnents: unknown key"},
      {"objects not a list", oneFile(R"({"objects": {"name": "A"}})"),
       "scene.json: objects: expected a list of objects"},
      {"unknown primitive", oneFile(R"({"meshes": {"m": {"primitive": "Torus"}}})"),
       "scene.json: meshes \"m\" primitive: unknown primitive \"Torus\""},
      {"material without colour", oneFile(R"({"materials": {"M": {"roughness": 1}}})"),
       "scene.json: materials \"M\" color: missing"},
      {"unknown wave",
       oneFile(R"({"sounds": {"s": {"parts": [{"wave": "sqr", "freq": 1, "duration": 1}]}}})"),
       "scene.json: sounds \"s\" parts[0] wave: unknown wave \"sqr\""},
      {"sound without parts", oneFile(R"({"sounds": {"s": {"loop": true}}})"),
       "scene.json: sounds \"s\" parts: missing"},
      {"zero duration",
       oneFile(R"({"sounds": {"s": {"parts": [{"wave": "sine", "freq": 1, "duration": 0}]}}})"),
       "scene.json: sounds \"s\" parts[0] duration: expected 0 to 60 seconds"},
      {"bad layer list", oneFile(R"({"layers": {"blocked": {"人類": "海"}}})"),
       "scene.json: layers blocked \"人類\": expected a list of tile classes"},
      {"unknown top-level key", oneFile(R"({"object": []})"),
       "scene.json: object: unknown top-level key"},
      {"asset declared twice",
       {{"scene.json", json::parse(kAssets)},
        {"scene/x.json", json::parse(R"({"materials": {"Brown": {"color": "#000000"}}})")}},
       "scene/x.json: materials \"Brown\": already declared in scene.json"},
      {"unknown looks key", oneFile(R"({"looks": {"pose": {}}})"),
       "scene.json: looks pose: unknown key"},
      {"unknown motion", oneFile(R"({"looks": {"poses": {"Walk": {"motion": "spin"}}}})"),
       "scene.json: looks poses \"Walk\" motion: unknown motion \"spin\""},
      {"number of another motion",
       oneFile(R"({"looks": {"poses": {"Walk": {"motion": "step", "rate": 1, "reach": 1}}}})"),
       "scene.json: looks poses \"Walk\" reach: unknown key"},
      {"zero topple time",
       oneFile(R"({"looks": {"restPose": {"motion": "topple", "rollTime": 0, "liftTime": 1}}})"),
       "scene.json: looks restPose rollTime: expected a time above 0 seconds"},
      {"drift without a child",
       oneFile(R"({"looks": {"drifts": [{"parent": "Obj_雨", "speed": 1, "depth": 1}]}})"),
       "scene.json: looks drifts[0] child: missing"},
      {"typo in a drift",
       oneFile(R"({"looks": {"drifts": [{"parent": "P", "child": "C", )"
               R"("speed": 1, "depth": 1, "swayrate": 2}]}})"),
       "scene.json: looks drifts[0] swayrate: unknown key"},
      {"shadow under one name, not a list",
       oneFile(R"({"looks": {"shadow": {"scale": 1, "alpha": 1, "under": "Body"}}})"),
       "scene.json: looks shadow under: expected a list of names"},
      {"part shadow without scale",
       oneFile(R"({"looks": {"partShadows": {"Obj_": {"alpha": 1}}}})"),
       "scene.json: looks partShadows \"Obj_\" scale: missing"},
      {"shadow without alpha", oneFile(R"({"looks": {"layerShadows": {"天候": {"scale": 2}}}})"),
       "scene.json: looks layerShadows \"天候\" alpha: missing"},
      {"pose declared twice",
       {{"scene.json", json::parse(R"({"looks": {"poses": {"Run": {"motion": "hop"}}}})")},
        {"scene/x.json", json::parse(R"({"looks": {"poses": {"Run": {"motion": "hop"}}}})")}},
       "scene/x.json: looks poses \"Run\": already declared in scene.json"},
      {"shimmer by one name, not a list", oneFile(R"({"looks": {"shimmer": "Sea"}})"),
       "scene.json: looks shimmer: expected a list of material names"},
      {"shimmer of a number", oneFile(R"({"looks": {"shimmer": ["Sea", 3]}})"),
       "scene.json: looks shimmer: expected a material name, found 3"},
      {"shimmer declared twice",
       {{"scene.json", json::parse(R"({"looks": {"shimmer": ["Sea"]}})")},
        {"scene/x.json", json::parse(R"({"looks": {"shimmer": ["Lake"]}})")}},
       "scene/x.json: looks shimmer: already declared in scene.json"},
      {"include in a fragment",
       {{"scene.json", json::object()}, {"scene/x.json", json::parse(R"({"include": []})")}},
       "scene/x.json: include: only the root file may include others"},
  };
  for (const auto& c : cases) {
    // Assets and objects stay in the engine after a build, so a new one for each case keeps names
    // from earlier cases from clashing or from resolving by accident.
    Engine fresh;
    SceneBuild b = buildScene(fresh, reg, c.scene);
    // This stops the whole test at the first case that builds without errors, while a wrong
    // message below is only noted and the loop goes on.
    ASSERT_FALSE(b.ok()) << c.label;
    bool found = false;
    // rfind with position 0 can match only at the very start, so this is a prefix test. One
    // matching line is enough, as a broken entry may cause further errors.
    for (const auto& e : b.errors) found = found || e.rfind(c.message, 0) == 0;
    EXPECT_TRUE(found) << c.label << ": expected a line starting with\n  " << c.message << "\ngot\n"
                       << allErrors(b);
  }
}

TEST_F(SceneBuilderTest, AmbiguousPathsAreRefused) {
  auto scene = probeScene();
  // Far/Leaf is already declared in scene/c.json, so this second pair makes two objects at one
  // path. The builder must not pick either of them for Probe's reference.
  scene.push_back(
      {"scene/d.json",
       json::parse(R"({"objects": [{"name": "Far", "children": [{"name": "Leaf"}]}]})")});
  auto b = build(scene);
  ASSERT_FALSE(b.ok());
  EXPECT_NE(allErrors(b).find("fields.Target: 2 objects at path \"Far/Leaf\""), std::string::npos)
      << allErrors(b);
}

TEST(SceneFragments, RootAndIncludesAreReadInOrder) {
  MemoryResources res;
  res.texts["scene.json"] =
      R"({"include": ["scene/a.json", "scene/b.json"], "settings": {"root": 1}})";
  res.texts["scene/a.json"] = R"({"settings": {"a": 1}})";
  res.texts["scene/b.json"] = R"({"settings": {"b": 1}})";
  std::vector<std::string> errors;
  auto f = loadSceneFragments(res, "scene.json", errors);
  EXPECT_TRUE(errors.empty());
  // The root file itself is the first fragment, followed by its includes in the order listed, so
  // two includes give three.
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1].file, "scene/a.json");
  EXPECT_EQ(f[2].doc["settings"]["b"], 1);
}

TEST(SceneFragments, UnreadableAndBrokenFilesAreNamed) {
  MemoryResources res;
  res.texts["scene.json"] =
      R"({"include": ["scene/gone.json", "scene/bad.json", 7, "scene/huge.json"]})";
  res.texts["scene/bad.json"] = "{\n  \"objects\": [,]\n}";
  res.texts["scene/huge.json"] = R"({"settings": {"far": 1e999}})";  // past any double
  std::vector<std::string> errors;
  loadSceneFragments(res, "scene.json", errors);
  // One bad include does not stop the load: all four faults are reported. The number 7 comes first
  // although it is third in the list, so the entries are checked before the files' own errors are
  // added.
  ASSERT_EQ(errors.size(), 4u);
  // The match ends at "number overflow": 1e999 is well-formed JSON, so the fault is its size, not
  // its syntax, and the rest of the parser's text is left open.
  EXPECT_EQ(errors[3].rfind("scene/huge.json: not valid JSON: number overflow", 0), 0u)
      << errors[3];
  EXPECT_EQ(errors[0], "scene.json: include[2]: expected a file name, found 7");
  EXPECT_EQ(errors[1], "scene.json: include \"scene/gone.json\": cannot read scene/gone.json");
  EXPECT_EQ(errors[2].rfind("scene/bad.json: not valid JSON: parse error at line 2", 0), 0u)
      << errors[2];

  // Emptied so that the count below covers the second load alone. With no files at all, the root
  // is what cannot be read, and its message differs from the one for a missing include.
  errors.clear();
  loadSceneFragments(MemoryResources{}, "scene.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "scene.json: cannot read the scene description");
}

TEST(SceneFragments, TheTopMustBeAnObject) {
  MemoryResources res;
  // A list is valid JSON, so parsing succeeds and the refusal comes from the check on the shape of
  // the document.
  res.texts["scene.json"] = "[1, 2]";
  std::vector<std::string> errors;
  loadSceneFragments(res, "scene.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "scene.json: expected a JSON object at the top");
}

}  // namespace
}  // namespace tavuli
