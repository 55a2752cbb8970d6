// Builds parts of the shipped scene description (resources/scene/*.json) into a test's engine,
// so that a small world wires its interface exactly as the game does instead of copying the
// wiring by hand: the fragment's assets and its top-level objects, their fields bound by the
// components' own bind(). Paths the part names but does not declare ("Manager") bind to objects
// the test made itself. Small overrides change the fragment's text before it is built.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/component_registry.h"
#include "content/scene_builder.h"
#include "engine/engine.h"

namespace tavuli::shipped {

// A shipped fragment as the game reads it: `file` relative to resources/ ("scene/ui.json").
inline nlohmann::json fragment(const std::string& file) {
  const std::string path = std::string(TAVULI_SOURCE_RESOURCES) + "/" + file;
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::stringstream text;
  text << in.rdbuf();
  return in ? nlohmann::json::parse(text.str()) : nlohmann::json::object();
}

// The top-level object of a fragment by its name (for an override), or null when absent.
inline nlohmann::json* object(nlohmann::json& doc, const std::string& name) {
  for (nlohmann::json& o : doc["objects"])
    if (o.value("name", "") == name) return &o;
  ADD_FAILURE() << "the fragment has no object \"" << name << "\"";
  return nullptr;
}

struct Part {
  std::string file;                                // "scene/ui.json"
  std::function<void(nlohmann::json&)> overrides;  // changes to the fragment, or none
  KnownObjects known;                              // paths bound to the test's own objects
};

// Builds the part into `engine`'s scene; a fault in the description fails the test.
inline void build(Engine& engine, const Part& part) {
  nlohmann::json doc = fragment(part.file);
  if (part.overrides) part.overrides(doc);
  ComponentRegistry registry;
  registerGameComponents(registry);
  const SceneBuild b = buildScene(
      engine, registry, {{"scene.json", nlohmann::json::object()}, {part.file, doc}}, part.known);
  for (const std::string& e : b.errors) ADD_FAILURE() << part.file << ": " << e;
}

}  // namespace tavuli::shipped
