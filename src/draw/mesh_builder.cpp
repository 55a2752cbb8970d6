#include "draw/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace tavuli::draw {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects triangles and keeps every one facing outward: the caller says which way "out" is and
// the winding is fixed up to match, so no builder has to get its vertex order right by hand.
class Builder {
 public:
  explicit Builder(MeshData& out) : out_(out) {}

  uint16_t vertex(glm::vec3 p, glm::vec3 n) {
    out_.vertices.push_back({p, glm::normalize(n)});
    return uint16_t(out_.vertices.size() - 1);
  }
  void tri(uint16_t a, uint16_t b, uint16_t c, glm::vec3 outward) {
    const auto& v = out_.vertices;
    glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    out_.indices.insert(out_.indices.end(), {a, b, c});
  }
  // A flat quad a-b-c-d (in order around its rim) with its own face normal.
  void flatQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) n = glm::cross(c - a, d - a);
    if (glm::dot(n, outward) < 0) n = -n;
    uint16_t ia = vertex(a, n), ib = vertex(b, n), ic = vertex(c, n), id = vertex(d, n);
    tri(ia, ib, ic, n);
    tri(ia, ic, id, n);
  }
  // A flat convex polygon as a fan.
  void flatPolygon(const std::vector<glm::vec3>& rim, glm::vec3 n) {
    glm::vec3 centre(0.0f);
    for (auto& p : rim) centre += p;
    centre /= float(rim.size());
    uint16_t c = vertex(centre, n);
    std::vector<uint16_t> ids;
    for (auto& p : rim) ids.push_back(vertex(p, n));
    for (size_t i = 0; i < ids.size(); ++i) tri(c, ids[i], ids[(i + 1) % ids.size()], n);
  }

 private:
  MeshData& out_;
};

int clampSegments(int s) {
  return std::clamp(s, 3, 64);
}

// Pointy-top hexagon (corners towards +z and -z), 1 across the flats in x and 1 from corner to
// corner in z: the map's rows are 3 apart for tiles 4 wide, which squashes the hexagon in z.
std::vector<glm::vec3> hexRim(float scale, float y) {
  static const glm::vec2 corners[6] = {{0.0f, 0.5f},  {0.5f, 0.25f},   {0.5f, -0.25f},
                                       {0.0f, -0.5f}, {-0.5f, -0.25f}, {-0.5f, 0.25f}};
  std::vector<glm::vec3> rim;
  for (auto c : corners) rim.push_back({c.x * scale, y, c.y * scale});
  return rim;
}

void hexPrism(Builder& b, float height, float bevel) {
  bevel = std::clamp(bevel, 0.0f, std::min(0.2f, height * 0.5f));
  const float inset = 1.0f - 2.0f * bevel;
  auto top = hexRim(inset, 0.0f);
  auto rim = hexRim(1.0f, -bevel);
  auto bottom = hexRim(1.0f, -height);
  b.flatPolygon(top, {0, 1, 0});
  for (int i = 0; i < 6; ++i) {
    int j = (i + 1) % 6;
    glm::vec3 mid = (rim[i] + rim[j]) * 0.5f;
    glm::vec3 out(mid.x, 0.0f, mid.z);
    if (bevel > 0) b.flatQuad(top[i], top[j], rim[j], rim[i], out + glm::vec3(0, 0.7f, 0));
    b.flatQuad(rim[i], rim[j], bottom[j], bottom[i], out);
  }
  b.flatPolygon(bottom, {0, -1, 0});
}

void box(Builder& b) {
  const glm::vec3 lo(-0.5f), hi(0.5f);
  auto p = [&](int x, int y, int z) {
    return glm::vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
  };
  b.flatQuad(p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1), {1, 0, 0});
  b.flatQuad(p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), {-1, 0, 0});
  b.flatQuad(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), {0, 1, 0});
  b.flatQuad(p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1), {0, -1, 0});
  b.flatQuad(p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), {0, 0, 1});
  b.flatQuad(p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0), {0, 0, -1});
}

// Side of a solid of revolution from radius r0 at y0 to r1 at y1, smooth around.
void revolvedSide(Builder& b, int seg, float r0, float y0, float r1, float y1) {
  const float slope = (r0 - r1) / std::max(1e-6f, y1 - y0);
  std::vector<uint16_t> lower, upper;
  for (int i = 0; i <= seg; ++i) {
    float a = 2 * kPi * float(i) / float(seg);
    glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
    glm::vec3 n = glm::vec3(dir.x, slope, dir.z);
    lower.push_back(b.vertex(dir * r0 + glm::vec3(0, y0, 0), n));
    upper.push_back(b.vertex(dir * r1 + glm::vec3(0, y1, 0), n));
  }
  for (int i = 0; i < seg; ++i) {
    float a = 2 * kPi * (float(i) + 0.5f) / float(seg);
    glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
    b.tri(lower[i], lower[i + 1], upper[i + 1], out);
    if (r1 > 0) b.tri(lower[i], upper[i + 1], upper[i], out);
  }
}

void disc(Builder& b, int seg, float r, float y, glm::vec3 n) {
  std::vector<glm::vec3> rim;
  for (int i = 0; i < seg; ++i) {
    float a = 2 * kPi * float(i) / float(seg);
    rim.push_back({std::cos(a) * r, y, std::sin(a) * r});
  }
  b.flatPolygon(rim, n);
}

// Part of a sphere of radius r about `centre`, between latitudes lat0 and lat1 (radians, -pi/2
// at the bottom), smooth.
void sphereBand(Builder& b, int seg, int rings, float r, glm::vec3 centre, float lat0, float lat1) {
  std::vector<std::vector<uint16_t>> grid(rings + 1);
  for (int j = 0; j <= rings; ++j) {
    float lat = lat0 + (lat1 - lat0) * float(j) / float(rings);
    for (int i = 0; i <= seg; ++i) {
      float lon = 2 * kPi * float(i) / float(seg);
      glm::vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
      grid[j].push_back(b.vertex(centre + n * r, n));
    }
  }
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      float lat = lat0 + (lat1 - lat0) * (float(j) + 0.5f) / float(rings);
      float lon = 2 * kPi * (float(i) + 0.5f) / float(seg);
      glm::vec3 out(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
      uint16_t a = grid[j][i], bb = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
      // At a pole one of the two is degenerate; it costs nothing visible.
      b.tri(a, bb, c, out);
      b.tri(a, c, d, out);
    }
}

float ratio(float a, float b) {
  return b > 1e-6f ? a / b : 1.0f;
}
// Keys round their ratios so that nearly equal shapes share geometry.
std::string rounded(float v) {
  return std::to_string(int(std::lround(v * 100.0f)));
}

}  // namespace

std::string shapeKey(const Mesh& m) {
  const std::string seg = std::to_string(clampSegments(m.segments));
  switch (m.primitive) {
    case Primitive::HexPrism:
      return "hex:" + rounded(ratio(m.size.y, m.size.x)) + ":" + rounded(ratio(m.bevel, m.size.x));
    case Primitive::Cylinder: return "cylinder:" + seg;
    case Primitive::Cone: return "cone:" + seg;
    case Primitive::Sphere: return "sphere:" + seg;
    case Primitive::Box: return "box";
    case Primitive::Capsule: return "capsule:" + seg + ":" + rounded(ratio(m.size.y, m.size.x));
    case Primitive::Plane: return "plane";
    case Primitive::Quad: return "quad";
  }
  return "box";
}

glm::vec3 shapeScale(const Mesh& m) {
  switch (m.primitive) {
    case Primitive::HexPrism:
    case Primitive::Capsule: return {m.size.x, m.size.x, m.size.z > 0 ? m.size.z : m.size.x};
    default: return m.size;
  }
}

MeshData buildShape(const Mesh& m) {
  MeshData out;
  Builder b(out);
  const int seg = clampSegments(m.segments);
  switch (m.primitive) {
    case Primitive::HexPrism:
      hexPrism(b, ratio(m.size.y, m.size.x), ratio(m.bevel, m.size.x));
      break;
    case Primitive::Cylinder:
      revolvedSide(b, seg, 0.5f, -0.5f, 0.5f, 0.5f);
      disc(b, seg, 0.5f, 0.5f, {0, 1, 0});
      disc(b, seg, 0.5f, -0.5f, {0, -1, 0});
      break;
    case Primitive::Cone:
      revolvedSide(b, seg, 0.5f, -0.5f, 0.0f, 0.5f);
      disc(b, seg, 0.5f, -0.5f, {0, -1, 0});
      break;
    case Primitive::Sphere:
      sphereBand(b, seg, std::max(2, seg / 2), 0.5f, {0, 0, 0}, -kPi / 2, kPi / 2);
      break;
    case Primitive::Capsule: {
      const float half = std::max(1.0f, ratio(m.size.y, m.size.x)) * 0.5f - 0.5f;
      const int rings = std::max(2, seg / 4);
      sphereBand(b, seg, rings, 0.5f, {0, -half, 0}, -kPi / 2, 0.0f);
      if (half > 0) revolvedSide(b, seg, 0.5f, -half, 0.5f, half);
      sphereBand(b, seg, rings, 0.5f, {0, half, 0}, 0.0f, kPi / 2);
      break;
    }
    case Primitive::Plane:
      b.flatQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
      break;
    case Primitive::Quad:
      b.flatQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
      break;
    case Primitive::Box: box(b); break;
  }
  return out;
}

}  // namespace tavuli::draw
