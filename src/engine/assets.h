// Shared, immutable assets the scene description declares: meshes (primitives), materials,
// sprites and sound clips. Components hold them by shared pointer, so copies share them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/looks.h"

namespace tavuli {

// Linear 0..1 RGBA colour.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  static Color fromHex(const std::string& rrggbb, float alpha = 1.0f);  // "#RRGGBB" or "RRGGBB"
};

enum class Primitive { HexPrism, Cylinder, Cone, Sphere, Box, Capsule, Plane, Quad };

struct Mesh {
  std::string name;
  Primitive primitive = Primitive::Box;
  glm::vec3 size{1.0f};  // primitive's extent (hex prism: x = across flats, y = height)
  float bevel = 0.0f;    // hex prism edge bevel
  int segments = 12;
};

struct Material {
  std::string name;
  Color color;
  float roughness = 0.8f;  // shading hint for the renderer
  float emission = 0.0f;   // glow (fire, aura)
  bool transparent = false;
};

struct Sprite {
  std::string name;
  std::string glyph;             // UTF-8 text drawn on the shape
  std::string shape = "circle";  // "circle", "rounded", "diamond", "none"
  Color color;                   // shape colour
  Color glyphColor{1, 1, 1, 1};
};

// A mono clip, -1..1. A clip made from a recipe is mixed when it is first asked for its samples
// (a back end about to play it), so a run without a sound device never mixes it and a game with
// one starts without waiting for every clip.
class AudioClip {
 public:
  std::string name;
  int sampleRate = 22050;
  bool loop = false;

  // The samples, mixed first if that is still due. Game thread only.
  const std::vector<float>& samples() const {
    if (mix_) {
      samples_ = mix_();
      mix_ = nullptr;
    }
    return samples_;
  }
  void setSamples(std::vector<float> s) {
    samples_ = std::move(s);
    mix_ = nullptr;
  }
  // `mix` makes the samples at the first samples().
  void mixLater(std::function<std::vector<float>()> mix) { mix_ = std::move(mix); }
  bool mixed() const { return !mix_; }

 private:
  // Mixing on demand changes what a const clip holds, never what it sounds like.
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> mix_;
};

using MeshPtr = std::shared_ptr<const Mesh>;
using MaterialPtr = std::shared_ptr<const Material>;
using SpritePtr = std::shared_ptr<const Sprite>;
using ClipPtr = std::shared_ptr<const AudioClip>;

// Every asset by name, filled by the scene builder.
struct AssetStore {
  std::map<std::string, MeshPtr> meshes;
  std::map<std::string, MaterialPtr> materials;
  std::map<std::string, SpritePtr> sprites;
  std::map<std::string, ClipPtr> clips;
  Looks looks;
};

}  // namespace tavuli
