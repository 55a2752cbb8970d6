// The "looks" table of the scene description: what the presentation path plays on top of the
// rules (engine/looks.h). Drifts of all files add up; every other entry is declared once.
#include "content/build_context.h"

namespace tavuli {
namespace {

// Leaves out untouched when the word is unknown. Still has no word in the table, so a description
// cannot ask for it.
bool parseMotion(const std::string& word, PoseLook::Motion& out) {
  static const std::pair<const char*, PoseLook::Motion> kMotions[] = {
      {"sway", PoseLook::Motion::Sway},     {"step", PoseLook::Motion::Step},
      {"lunge", PoseLook::Motion::Lunge},   {"hop", PoseLook::Motion::Hop},
      {"topple", PoseLook::Motion::Topple},
  };
  for (const auto& [name, m] : kMotions)
    if (word == name) {
      out = m;
      return true;
    }
  return false;
}

// A duration that is divided by: positive.
void duration(JsonEntry& e, const char* key, float& out) {
  // The comparison is negated so that NaN, which compares false with everything, is rejected along
  // with zero and negative times.
  if (e.number(key, out, true) && !(out > 0.0f)) {
    e.fail(key, "expected a time above 0 seconds");
    // The divisor stays usable after the error: a rollTime of 0 is reported and stored as 1.
    out = 1.0f;
  }
}

// The motion comes first because it decides which other keys are read. If it is missing or
// unknown, reading ends there and the pose's numbers keep their earlier values.
void readPose(JsonEntry& e, PoseLook& pose) {
  std::string motion;
  if (!e.text("motion", motion, true)) return;
  if (!parseMotion(motion, pose.motion)) {
    e.fail("motion",
           "unknown motion " + inQuotes(motion) + " (expected sway, step, lunge, hop or topple)");
    return;
  }
  // Only the numbers of its motion are read, so one meant for another motion is reported.
  switch (pose.motion) {
    case PoseLook::Motion::Sway:
      e.number("roll", pose.roll);
      e.number("rollRate", pose.rollRate);
      e.number("squash", pose.squash);
      e.number("squashRate", pose.squashRate);
      break;
    case PoseLook::Motion::Step:
      e.number("rate", pose.rate, true);
      e.number("lift", pose.lift);
      e.number("roll", pose.roll);
      e.number("pitch", pose.pitch);
      break;
    case PoseLook::Motion::Lunge:
      e.number("reach", pose.reach);
      e.number("pitch", pose.pitch);
      break;
    case PoseLook::Motion::Hop:
      e.number("lift", pose.lift);
      e.number("squash", pose.squash);
      break;
    case PoseLook::Motion::Topple:
      e.number("roll", pose.roll);
      duration(e, "rollTime", pose.rollTime);
      e.number("lift", pose.lift);
      duration(e, "liftTime", pose.liftTime);
      break;
    // parseMotion never yields Still, so this case only completes the switch.
    case PoseLook::Motion::Still: break;
  }
}

void readShadow(JsonEntry& e, ShadowLook& shadow) {
  e.number("scale", shadow.scale, true);
  e.number("alpha", shadow.alpha, true);
}

void readDrift(JsonEntry& e, DriftLook& d) {
  e.text("parent", d.parent, true);
  e.text("child", d.child, true);
  // The has test limits this message to a child key that is present but left the text empty; an
  // absent key does not get it as well.
  if (d.child.empty() && e.has("child")) e.fail("child", "expected the start of a name");
  e.number("speed", d.speed, true);
  e.number("top", d.top);
  e.number("depth", d.depth, true);
  e.number("phaseStep", d.phaseStep);
  e.boolean("phaseInTurns", d.phaseInTurns);
  e.number("sway", d.sway);
  e.number("swayRate", d.swayRate);
}

}  // namespace

// Runs once per fragment and writes straight into the engine's looks, so the files build up one
// shared table. ctx.declaredIn carries the claimed names from file to file.
void buildLooks(BuildContext& ctx, const SceneFragment& f) {
  auto it = f.doc.find("looks");
  if (it == f.doc.end()) return;
  const std::string at = f.file + ": looks";
  if (!it->is_object()) {
    ctx.errors.add(at, "expected an object, found " + brief(*it));
    return;
  }
  Looks& looks = ctx.engine.assets.looks;
  JsonEntry top(*it, at, ctx.errors);

  // An entry that only one file may declare.
  const auto once = [&](const std::string& key, const std::string& where) {
    // emplace keeps the old entry when the key is taken, so prev still holds the first file. If a
    // second file declares shimmer, looks/shimmer is found, fresh is false and the message points
    // to the first.
    auto [prev, fresh] = ctx.declaredIn.emplace("looks/" + key, f.file);
    if (!fresh) ctx.errors.add(where, "already declared in " + prev->second);
    return fresh;
  };
  // Each member of a table of named entries, as an entry of its own.
  const auto table = [&](const char* key, auto read) {
    const Json* t = top.raw(key);
    if (!t) return;
    if (!t->is_object()) {
      top.fail(key, "expected an object of named entries, found " + brief(*t));
      return;
    }
    eachNamedEntry(ctx, *t, at + " " + key, std::string("looks/") + key, f.file, read);
  };
  // One object entry.
  const auto single = [&](const char* key, auto read) {
    const Json* v = top.raw(key);
    if (!v) return;
    const std::string where = at + " " + key;
    // The name is claimed before the value's kind is checked, so a malformed entry counts as
    // declared and a later file's entry for it is reported as a duplicate.
    if (!once(key, where)) return;
    if (!v->is_object()) {
      ctx.errors.add(where, "expected an object, found " + brief(*v));
      return;
    }
    JsonEntry entry(*v, where, ctx.errors);
    read(entry);
    entry.finish();
  };

  if (const Json* drifts = top.raw("drifts")) {
    if (!drifts->is_array()) {
      top.fail("drifts", "expected a list, found " + brief(*drifts));
    } else {
      for (size_t i = 0; i < drifts->size(); ++i) {
        JsonEntry entry((*drifts)[i], at + " drifts[" + std::to_string(i) + "]", ctx.errors);
        if (!entry.isObject()) {
          ctx.errors.add(entry.where(), "expected an object, found " + brief((*drifts)[i]));
          // Only this element is skipped, so one run reports the faults of the whole list.
          continue;
        }
        DriftLook d;
        readDrift(entry, d);
        entry.finish();
        // A drift whose fields were faulty is stored too; the recorded errors are what tell the
        // caller not to use the scene.
        looks.drifts.push_back(std::move(d));
      }
    }
  }
  single("shadow", [&](JsonEntry& e) {
    readShadow(e, looks.shadow);
    if (const Json* under = e.raw("under")) {
      if (!under->is_array()) e.fail("under", "expected a list of names, found " + brief(*under));
      // In nlohmann's library a string has size 1 and an object its member count, yet indexing
      // either by number throws. The array test in the loop condition keeps such a value out once
      // it has been reported.
      for (size_t i = 0; under->is_array() && i < under->size(); ++i) {
        if ((*under)[i].is_string())
          looks.shadowUnder.push_back((*under)[i].get<std::string>());
        else
          e.fail("under", "expected a name, found " + brief((*under)[i]));
      }
    }
  });
  table("partShadows", [&](const std::string& name, JsonEntry& e) {
    PartShadowLook& look = looks.partShadows[name];
    e.number("scale", look.scale, true);
    e.number("alpha", look.alpha, true);
  });
  // Layer shadows share readShadow with the general shadow, so a key added there is accepted in
  // both places. The under list belongs to the general one alone.
  table("layerShadows",
        [&](const std::string& layer, JsonEntry& e) { readShadow(e, looks.layerShadows[layer]); });
  table("poses", [&](const std::string& state, JsonEntry& e) { readPose(e, looks.poses[state]); });
  // Declared once, like the other single entries: a list of material names.
  const Json* water = top.raw("shimmer");
  // The single helper accepts objects only, so this list makes its own claim. The name is claimed
  // only when the key is present, which leaves it free for another file otherwise.
  if (water && once("shimmer", at + " shimmer")) {
    if (!water->is_array())
      top.fail("shimmer", "expected a list of material names, found " + brief(*water));
    for (size_t i = 0; water->is_array() && i < water->size(); ++i) {
      if ((*water)[i].is_string())
        looks.shimmer.push_back((*water)[i].get<std::string>());
      else
        top.fail("shimmer", "expected a material name, found " + brief((*water)[i]));
    }
  }
  single("restPose", [&](JsonEntry& e) { readPose(e, looks.restPose); });
  single("hands", [&](JsonEntry& e) {
    e.text("right", looks.rightHand, true);
    e.text("left", looks.leftHand, true);
  });
  // Has to come after every read above: keys that nobody asked for are reported here.
  top.finish();
}

}  // namespace tavuli
