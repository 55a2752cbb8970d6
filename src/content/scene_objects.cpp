// The builder's second pass: objects, their built-in components and their game components
// (created now, filled later through bind()).
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "content/build_context.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui_model.h"

namespace tavuli {
namespace {

// Finds the named asset and shares it through out. On false, out keeps what it held, so an
// optional sprite that is left out stays at the component's default. A name absent from the table
// is reported even when the key is optional.
template <class T>
bool assetByName(JsonEntry& e, const char* key,
                 const std::map<std::string, std::shared_ptr<const T>>& table, const char* kind,
                 std::shared_ptr<const T>& out, bool required) {
  std::string name;
  if (!e.text(key, name, required)) return false;
  auto it = table.find(name);
  if (it == table.end()) {
    e.fail(key, std::string("no ") + kind + " named " + inQuotes(name));
    return false;
  }
  out = it->second;
  return true;
}

// Built-in engine components; false when `type` is not one of them.
bool addBuiltIn(BuildContext& ctx, GameObject& obj, const std::string& type, JsonEntry& e) {
  // Each branch adds its component before reading the fields, so values go straight into the
  // attached component, and one with faulty fields still exists. A branch asks only for the keys
  // of its own type, which leaves the others to be reported by finish in addComponent.
  const AssetStore& assets = ctx.engine.assets;
  if (type == "MeshRenderer") {
    auto& c = obj.add<MeshRenderer>();
    assetByName(e, "mesh", assets.meshes, "mesh", c.mesh, true);
    assetByName(e, "material", assets.materials, "material", c.material, false);
    e.boolean("enabled", c.enabled);
  } else if (type == "HexCollider") {
    auto& c = obj.add<HexCollider>();
    e.boolean("trigger", c.isTrigger);
    const Json* corners = e.raw("corners");
    // corners is null when the key is missing, and the chain stops before using it. The same flag
    // then ends the loop at the first bad pair.
    bool ok = corners && corners->is_array() && corners->size() == 6;
    for (size_t i = 0; ok && i < 6; ++i) {
      const Json& p = (*corners)[i];
      // The second number of a pair is a z in the description but lands in the corner's y: [2, -1]
      // gives x 2 and y -1.
      ok = p.is_array() && p.size() == 2 && asFloat(p[0], c.corners[i].x) &&
           asFloat(p[1], c.corners[i].y);
    }
    if (!ok)
      e.fail("corners",
             corners ? "expected six [x, z] corners, found " + brief(*corners) : "missing");
  } else if (type == "Rigidbody") {
    auto& c = obj.add<Rigidbody>();
    e.number("solidRadius", c.solidRadius);
    e.number("triggerRadius", c.triggerRadius);
  } else if (type == "Animator") {
    auto& c = obj.add<Animator>();
    if (const Json* states = e.raw("states")) {
      if (!states->is_object())
        e.fail("states", "expected {\"STATE\": seconds, ...}, found " + brief(*states));
      else
        for (auto s = states->begin(); s != states->end(); ++s) {
          // A bad length is reported under its state's name and the remaining states are still
          // read. An entry "Run": 0.6 stores 0.6 under Run.
          if (s->is_number() && std::isfinite(s->get<double>()))
            c.stateLengths[s.key()] = s->get<double>();
          else
            e.fail("states." + s.key(), "expected a length in seconds, found " + brief(*s));
        }
    }
  } else if (type == "ParticleEffect") {
    obj.add<ParticleEffect>();
  } else if (type == "TextLabel") {
    auto& c = obj.add<TextLabel>();
    e.text("text", c.text);
    e.color("color", c.color);
    e.number("size", c.size);
    e.boolean("overScene", c.overScene);
  } else if (type == "SpriteDisplay") {
    auto& c = obj.add<SpriteDisplay>();
    assetByName(e, "sprite", assets.sprites, "sprite", c.sprite, false);
    e.color("color", c.color);
    e.number("size", c.size);
    e.boolean("overScene", c.overScene);
  } else if (type == "Camera") {
    auto& c = obj.add<Camera>();
    e.number("fov", c.fovDegrees);
    e.number("near", c.nearPlane);
    e.number("far", c.farPlane);
  } else if (type == "Canvas") {
    auto& c = obj.add<Canvas>();
    e.vec2("referenceSize", c.referenceSize);
    e.integer("sortOrder", c.sortOrder);
  } else if (type == "RectTransform") {
    auto& c = obj.add<RectTransform>();
    e.vec2("anchor", c.anchor);
    e.vec2("pivot", c.pivot);
    e.vec2("position", c.anchoredPosition);
    e.vec2("size", c.sizeDelta);
  } else if (type == "UiText") {
    auto& c = obj.add<UiText>();
    e.text("text", c.text);
    e.number("fontSize", c.fontSize);
    e.color("color", c.color);
    std::string align;
    // An absent or unknown alignment leaves the component's default in place; the unknown word is
    // reported as well.
    if (e.text("align", align)) {
      if (align == "left")
        c.align = TextAlign::Left;
      else if (align == "center")
        c.align = TextAlign::Center;
      else if (align == "right")
        c.align = TextAlign::Right;
      else
        e.fail("align",
               "unknown alignment " + inQuotes(align) + " (expected left, center or right)");
    }
    e.boolean("wrap", c.wrap);
  } else if (type == "UiImage") {
    auto& c = obj.add<UiImage>();
    assetByName(e, "sprite", assets.sprites, "sprite", c.sprite, false);
    e.color("color", c.color);
    e.number("cornerRadius", c.cornerRadius);
  } else if (type == "UiButton") {
    auto& c = obj.add<UiButton>();
    e.boolean("interactable", c.interactable);
  } else if (type == "AudioSource") {
    auto& c = obj.add<AudioSource>();
    e.number("volume", c.volume);
    assetByName(e, "clip", assets.clips, "sound", c.clip, false);
  } else if (type == "LoopingSound") {
    auto& c = obj.add<LoopingSound>();
    // Required here, while an AudioSource may go without a clip.
    assetByName(e, "clip", assets.clips, "sound", c.clip, true);
    e.number("volume", c.volume);
  } else {
    // No component was added and no field read on this path, so addComponent can go on to the
    // registry with the entry untouched.
    return false;
  }
  return true;
}

// Built-in types are filled at once. A registered game component is created now but only queued
// for its fields, since they may name objects that do not exist yet. Built-in names are tried
// first and so win over a registered type of the same name.
void addComponent(BuildContext& ctx, GameObject& obj, const Json& entry, const std::string& where) {
  JsonEntry e(entry, where, ctx.errors);
  if (!e.isObject()) {
    ctx.errors.add(where, "expected {\"type\": ...}, found " + brief(entry));
    return;
  }
  std::string type;
  if (!e.text("type", type, true)) return;
  if (addBuiltIn(ctx, obj, type, e)) {
    e.finish();
    return;
  }
  const ComponentRegistry::Factory* factory = ctx.registry.find(type);
  if (!factory) {
    e.fail("type", "unknown component type " + inQuotes(type));
    return;
  }
  // Null when the entry has no fields. The bind is queued all the same, so the component's bind
  // still runs.
  const Json* fields = e.raw("fields");
  e.finish();
  // The queue holds pointers to the component and into the fragment's document, so both must stay
  // in place until buildScene has run the binds.
  ctx.binds.push_back({&(*factory)(obj), fields, where, type});
}

// Creates one object, then its children depth first, so a parent exists before anything is
// attached to it. An entry without a usable name creates nothing and its children are skipped;
// faults found after that are recorded and the object stays.
void createObject(BuildContext& ctx, const Json& o, ObjectRef parent, const std::string& parentPath,
                  const std::string& where) {
  JsonEntry e(o, where, ctx.errors);
  if (!e.isObject()) {
    ctx.errors.add(where, "expected an object entry, found " + brief(o));
    return;
  }
  std::string name;
  if (!e.text("name", name, true)) return;
  // Paths are joined with '/', so an object named A/B could not be told from B under A.
  if (name.empty() || name.find('/') != std::string::npos) {
    e.fail("name", "an object name must be non-empty and must not contain '/'");
    return;
  }
  // The place grows with each level: objects[0], its name, children[2], that child's name.
  const std::string here = where + " " + inQuotes(name);
  JsonEntry entry(o, here, ctx.errors);  // later messages name the object too
  // This second reader does not know what the first one read. Asking for the name again marks it
  // as used, so finish does not report it.
  entry.raw("name");

  ObjectRef ref = ctx.engine.scene.create(name, parent);
  GameObject& obj = *ref;
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  // Appended, not overwritten: two objects named Coin under Board leave two entries at Board/Coin,
  // which becomes an error only when a field asks for that path.
  ctx.paths[path].push_back(ref);

  bool active = true;
  if (entry.boolean("active", active) && !active) obj.SetActive(false);
  entry.text("layer", obj.layer);
  entry.vec3("position", obj.node().localPosition);
  glm::vec3 euler{0.0f};
  // The description gives degrees, while glm builds the quaternion from Euler angles in radians:
  // [0, 90, 0] becomes about 1.571 around y. Without the key the node's rotation is left alone.
  if (entry.vec3("rotation", euler)) obj.node().localRotation = glm::quat(glm::radians(euler));
  entry.vec3("scale", obj.node().localScale);

  if (const Json* comps = entry.raw("components")) {
    if (!comps->is_array()) {
      entry.fail("components", "expected a list, found " + brief(*comps));
    } else {
      for (size_t i = 0; i < comps->size(); ++i)
        addComponent(ctx, obj, (*comps)[i], here + " components[" + std::to_string(i) + "]");
    }
  }
  if (const Json* kids = entry.raw("children")) {
    if (!kids->is_array()) {
      entry.fail("children", "expected a list, found " + brief(*kids));
    } else {
      for (size_t i = 0; i < kids->size(); ++i)
        createObject(ctx, (*kids)[i], ref, path, here + " children[" + std::to_string(i) + "]");
    }
  }
  entry.finish();
}

}  // namespace

// Meant for the bind pass, when paths is complete. A failure returns an empty reference and puts
// the reason in why; success leaves why as it was.
ObjectRef BuildContext::resolve(const std::string& path, std::string& why) const {
  auto it = paths.find(path);
  if (it == paths.end()) {
    why = "no object at path " + inQuotes(path);
    return {};
  }
  // An ambiguous path is refused, since taking the first entry would make the result depend on
  // declaration order.
  if (it->second.size() > 1) {
    why = std::to_string(it->second.size()) + " objects at path " + inQuotes(path) +
          "; names must be unique";
    return {};
  }
  return it->second.front();
}

// Top-level objects get an empty parent and parent path, so their path is their bare name. The
// path table is shared, so equal top-level names in two files meet at one path.
void buildObjects(BuildContext& ctx, const SceneFragment& f) {
  auto it = f.doc.find("objects");
  if (it == f.doc.end()) return;
  if (!it->is_array()) {
    ctx.errors.add(f.file + ": objects", "expected a list of objects, found " + brief(*it));
    return;
  }
  for (size_t i = 0; i < it->size(); ++i)
    createObject(ctx, (*it)[i], {}, "", f.file + ": objects[" + std::to_string(i) + "]");
}

}  // namespace tavuli
