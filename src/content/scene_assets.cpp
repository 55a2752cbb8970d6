// The builder's first pass: meshes, materials, sprites, sounds, the layer matrix and settings.
#include <memory>

#include "content/build_context.h"
#include "content/sound_synth.h"

namespace tavuli {
namespace {

// The match is exact, case included, and `out` keeps its value when nothing matches. A new
// primitive also has to be added to the message in buildMeshes().
bool parsePrimitive(const std::string& word, Primitive& out) {
  static const std::pair<const char*, Primitive> kPrimitives[] = {
      {"HexPrism", Primitive::HexPrism}, {"Cylinder", Primitive::Cylinder},
      {"Cone", Primitive::Cone},         {"Sphere", Primitive::Sphere},
      {"Box", Primitive::Box},           {"Capsule", Primitive::Capsule},
      {"Plane", Primitive::Plane},       {"Quad", Primitive::Quad},
  };
  for (const auto& [name, p] : kPrimitives)
    if (word == name) {
      out = p;
      return true;
    }
  return false;
}

// Calls `fn(name, entry)` for each member of the top-level table `key`, after checking that the
// name was not declared by an earlier file.
template <class Fn>
void eachEntry(BuildContext& ctx, const SceneFragment& f, const char* key, Fn fn) {
  // A file need not have the table, so its absence is no error.
  auto it = f.doc.find(key);
  if (it == f.doc.end()) return;
  if (!it->is_object()) {
    ctx.errors.add(f.file + ": " + key, "expected an object of named entries, found " + brief(*it));
    return;
  }
  eachNamedEntry(ctx, *it, f.file + ": " + key, key, f.file, fn);
}

void buildMeshes(BuildContext& ctx, const SceneFragment& f) {
  eachEntry(ctx, f, "meshes", [&](const std::string& name, JsonEntry& e) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    std::string primitive;
    // text() returns false for a missing or non-text value it has already reported, so
    // parsePrimitive() only judges a word that was read.
    if (e.text("primitive", primitive, true) && !parsePrimitive(primitive, mesh->primitive))
      e.fail("primitive",
             "unknown primitive " + inQuotes(primitive) +
                 " (expected HexPrism, Cylinder, Cone, Sphere, Box, Capsule, Plane or Quad)");
    e.vec3("size", mesh->size);
    e.number("bevel", mesh->bevel);
    // Only a value read from the file is checked; without the key the mesh keeps its default.
    if (e.integer("segments", mesh->segments) && mesh->segments < 3)
      e.fail("segments", "expected at least 3");
    // Stored even after a reported problem: the error list already stops start-up, and the name
    // stays known to later look-ups.
    ctx.engine.assets.meshes[name] = mesh;
  });
}

void buildMaterials(BuildContext& ctx, const SceneFragment& f) {
  eachEntry(ctx, f, "materials", [&](const std::string& name, JsonEntry& e) {
    auto m = std::make_shared<Material>();
    m->name = name;
    e.color("color", m->color, true);
    // A separate "alpha" key overrides the one in the colour: "#FF000080" with "alpha" 0.25 ends
    // at 0.25. Without the key the colour's own alpha stands.
    float alpha = 1.0f;
    if (e.number("alpha", alpha)) {
      if (alpha < 0 || alpha > 1) e.fail("alpha", "expected a number from 0 to 1");
      m->color.a = alpha;
    }
    // Derived from the final alpha, so it must follow both ways of setting it.
    m->transparent = m->color.a < 1.0f;
    e.number("roughness", m->roughness);
    e.number("emission", m->emission);
    ctx.engine.assets.materials[name] = m;
  });
}

void buildSprites(BuildContext& ctx, const SceneFragment& f) {
  eachEntry(ctx, f, "sprites", [&](const std::string& name, JsonEntry& e) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    e.text("glyph", s->glyph);
    if (e.text("shape", s->shape) && s->shape != "circle" && s->shape != "rounded" &&
        s->shape != "diamond" && s->shape != "none")
      e.fail("shape", "unknown shape " + inQuotes(s->shape) +
                          " (expected circle, rounded, diamond or none)");
    e.color("color", s->color);
    e.color("glyphColor", s->glyphColor);
    ctx.engine.assets.sprites[name] = s;
  });
}

// Unlike the other assets, a sound is stored only when all its parts read without error. The loop
// still visits each part, so that the problems of all of them are reported together.
void buildSounds(BuildContext& ctx, const SceneFragment& f) {
  eachEntry(ctx, f, "sounds", [&](const std::string& name, JsonEntry& e) {
    SoundRecipe recipe;
    e.boolean("loop", recipe.loop);
    e.number("volume", recipe.volume);
    // The list is read by hand, but through raw(), so that "parts" still counts as a known key.
    const Json* parts = e.raw("parts");
    if (!parts || !parts->is_array() || parts->empty()) {
      e.fail("parts",
             parts ? "expected a non-empty list of parts, found " + brief(*parts) : "missing");
      return;
    }
    bool ok = true;
    for (size_t i = 0; i < parts->size(); ++i) {
      // The getters report problems without stopping, so the part is judged by whether the error
      // list grew since this point.
      const size_t before = ctx.errors.list.size();
      JsonEntry p((*parts)[i], e.where() + " parts[" + std::to_string(i) + "]", ctx.errors);
      if (!p.isObject()) {
        ctx.errors.add(p.where(), "expected an object, found " + brief((*parts)[i]));
        ok = false;
        continue;
      }
      SoundPart part;
      std::string wave;
      if (p.text("wave", wave, true) && !parseWave(wave, part.wave))
        p.fail("wave", "unknown wave " + inQuotes(wave) +
                           " (expected sine, square, triangle, saw or noise)");
      // Noise may omit "freq"; the other waves must give it.
      const bool isNoise = part.wave == Wave::Noise;
      p.number("freq", part.freq, !isNoise);
      // Must stand between the two reads: number() leaves its target alone when the key is absent,
      // so a part with "freq" 440 and no "freqEnd" ends at 440 as well.
      part.freqEnd = part.freq;
      p.number("freqEnd", part.freqEnd);
      p.number("start", part.start);
      p.number("duration", part.duration, true);
      p.number("attack", part.attack);
      p.number("release", part.release);
      p.number("gain", part.gain);
      p.number("lowpass", part.lowpass);
      // A duration must be above 0, while a start of 0 is fine; 60 is allowed for both.
      if (part.duration <= 0 || part.duration > 60) p.fail("duration", "expected 0 to 60 seconds");
      if (part.start < 0 || part.start > 60) p.fail("start", "expected 0 to 60 seconds");
      // One message, filed under "freq", covers both the start and end frequency.
      if (part.freq < 0 || part.freqEnd < 0 || part.freq > 20000 || part.freqEnd > 20000)
        p.fail("freq", "expected 0 to 20000 Hz");
      if (part.attack < 0 || part.release < 0 || part.lowpass < 0)
        p.fail("attack", "attack, release and lowpass cannot be negative");
      // Has to run before the count is compared, so that a misspelt key in a part also rejects the
      // sound.
      p.finish();
      if (ctx.errors.list.size() != before) ok = false;
      recipe.parts.push_back(part);
    }
    if (ok)
      ctx.engine.assets.clips[name] = std::make_shared<AudioClip>(synthesizeLater(name, recipe));
  });
}

// Each listed pair becomes one block() call: {"Walker": ["Wall", "Water"]} makes two. There is no
// check for earlier declarations here, so several files may each list pairs.
void buildLayers(BuildContext& ctx, const SceneFragment& f) {
  auto it = f.doc.find("layers");
  if (it == f.doc.end()) return;
  const std::string where = f.file + ": layers";
  JsonEntry layers(*it, where, ctx.errors);
  if (!layers.isObject()) {
    ctx.errors.add(where, "expected {\"blocked\": {...}}, found " + brief(*it));
    return;
  }
  if (const Json* blocked = layers.raw("blocked")) {
    if (!blocked->is_object()) {
      layers.fail("blocked", "expected an object of body layers, found " + brief(*blocked));
    } else {
      for (auto b = blocked->begin(); b != blocked->end(); ++b) {
        const std::string at = where + " blocked " + inQuotes(b.key());
        if (!b->is_array()) {
          ctx.errors.add(at, "expected a list of tile classes, found " + brief(*b));
          continue;
        }
        // A bad item is reported and skipped; the other classes in the list are still applied.
        for (const Json& cls : *b) {
          if (!cls.is_string())
            ctx.errors.add(at, "expected a tile class name, found " + brief(cls));
          else
            ctx.engine.physics.layers().block(b.key(), cls.get<std::string>());
        }
      }
    }
  }
  layers.finish();
}

// Values are stored as raw JSON, without checking their type here.
void buildSettings(BuildContext& ctx, const SceneFragment& f) {
  auto it = f.doc.find("settings");
  if (it == f.doc.end()) return;
  if (!it->is_object()) {
    ctx.errors.add(f.file + ": settings", "expected an object, found " + brief(*it));
    return;
  }
  for (auto s = it->begin(); s != it->end(); ++s) {
    // emplace() does not replace an existing entry, so if two files set the same key, the first
    // file's value stands and the error, placed in the second, names the first. The prefix keeps
    // settings apart from other kinds of names in the map.
    auto [prev, fresh] = ctx.declaredIn.emplace("settings/" + s.key(), f.file);
    if (!fresh)
      ctx.errors.add(f.file + ": settings " + inQuotes(s.key()),
                     "already declared in " + prev->second);
    else
      ctx.settings[s.key()] = *s;
  }
}

}  // namespace

// Runs once for a fragment and carries on after errors. The document should be an object, because
// nlohmann's it.key() throws on array elements.
void buildAssets(BuildContext& ctx, const SceneFragment& f) {
  // A new top-level table must be listed here or it is reported as unknown. "include" and
  // "objects" are accepted but not read by the builders in this file.
  static const char* const kTopKeys[] = {"include", "meshes",   "materials", "sprites", "sounds",
                                         "layers",  "settings", "looks",     "objects"};
  for (auto it = f.doc.begin(); it != f.doc.end(); ++it) {
    bool known = false;
    for (const char* k : kTopKeys) known = known || it.key() == k;
    if (!known) ctx.errors.add(f.file + ": " + it.key(), "unknown top-level key");
  }
  buildMeshes(ctx, f);
  buildMaterials(ctx, f);
  buildSprites(ctx, f);
  buildSounds(ctx, f);
  buildLayers(ctx, f);
  buildSettings(ctx, f);
  buildLooks(ctx, f);
}

}  // namespace tavuli
