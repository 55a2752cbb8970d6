// Triangle meshes for the primitives the scene declares (assets.h), built on the CPU.
//
// Where each primitive sits relative to its object's node (size = Mesh::size):
//   HexPrism  pointy-top hexagon, x = across flats, y = height; TOP face at y = 0, so a tile's node
//             is its walking surface and the prism hangs below it. `bevel` chamfers the top rim.
//   Box, Cylinder, Cone, Capsule, Sphere
//             centred on the node (a cone's base at -size.y/2, its tip at +size.y/2; a capsule's
//             size.y is its whole length, caps included).
//   Plane     flat at y = 0, facing up, size.x by size.z.
//   Quad      centred, in the x-y plane, facing +z, size.x by size.y.
//
// Geometry is built once per shape and shared: a mesh is drawn as a unit shape scaled by
// `shapeScale`, so meshes that differ only in size share one vertex buffer and one draw call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets.h"

namespace tavuli::draw {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

// Identifies geometry that can be shared: primitive plus whatever changes the shape beyond a
// scale (segments, the bevel and height of a hex prism relative to its width, a capsule's aspect).
std::string shapeKey(const Mesh& mesh);
// The scale that turns the shared unit shape into `mesh`.
glm::vec3 shapeScale(const Mesh& mesh);
// The unit shape for `mesh` (its size divided out).
MeshData buildShape(const Mesh& mesh);

}  // namespace tavuli::draw
