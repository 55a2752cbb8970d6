#include "draw/glyph_sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <stb_truetype.h>

namespace tavuli::draw {

namespace {

// stb's arithmetic as the stb_truetype this build links does it, so that every texel comes out
// the same: the desktop's is Debian's C library (its math in double), the web build compiles
// it as C++ (the float overloads).
#ifdef __EMSCRIPTEN__
using Real = float;
#else
using Real = double;
#endif

float cubeRoot(float x) {
  if (x < 0) return -float(std::pow(Real(-x), Real(1.0f / 3.0f)));
  return float(std::pow(Real(x), Real(1.0f / 3.0f)));
}

// stb_truetype's own (static there), step for step.
int solveCubic(float a, float b, float c, float* r) {
  float s = -a / 3;
  float p = b - a * a / 3;
  float q = a * (2 * a * a - 9 * b) / 27 + c;
  float p3 = p * p * p;
  float d = q * q + 4 * p3 / 27;
  if (d >= 0) {
    float z = float(std::sqrt(Real(d)));
    float u = (-q + z) / 2;
    float v = (-q - z) / 2;
    u = cubeRoot(u);
    v = cubeRoot(v);
    r[0] = s + u + v;
    return 1;
  }
  float u = float(std::sqrt(Real(-p / 3)));
  float v = float(std::acos(-std::sqrt(Real(-27 / p3)) * Real(q) / 2)) / 3;
  float m = float(std::cos(Real(v)));
  float n = float(std::cos(double(v) - 3.141592 / 2)) * 1.732050808f;
  r[0] = s + u * 2 * m;
  r[1] = s - u * (m + n);
  r[2] = s - u * (m - n);
  return 3;
}

// Where the outline crosses one row, as stb's inside test finds it for a texel of that row: all
// of it that depends on the row alone. A texel right of `minX` (font units) counts the crossing
// when it lies left of the texel.
struct Crossing {
  int minX = 0;
  int direction = 0;
  bool curve = false;
  float xAt = 0.0f;                                      // a line: where it crosses
  float s = 0.0f, q0d = 0.0f, q10d = 0.0f, q20d = 0.0f;  // a curve: the hit's parameter
  bool leftOf(float x) const {
    if (!(x > float(minX))) return false;
    if (!curve) return xAt < x;
    const float q0rd = q0d - x;
    return q0rd + s * (2.0f - 2.0f * s) * q10d + s * s * q20d < 0;
  }
};

void lineCrossing(int x0, int y0, int x1, int y1, float y, std::vector<Crossing>& out) {
  if (y > std::min(y0, y1) && y < std::max(y0, y1)) {
    Crossing c;
    c.minX = std::min(x0, x1);
    c.xAt = (y - y0) / (y1 - y0) * (x1 - x0) + x0;
    c.direction = (y0 < y1) ? 1 : -1;
    out.push_back(c);
  }
}

void rowCrossings(const stbtt_vertex* verts, int count, float y, std::vector<Crossing>& out) {
  out.clear();
  // (stb's nudge: the row never passes through a vertex of the shape)
  const float frac = float(std::fmod(Real(y), Real(1.0f)));
  if (frac < 0.01f)
    y += 0.01f;
  else if (frac > 0.99f)
    y -= 0.01f;
  const float ray[2] = {1, 0};
  // (from the second vertex: a shape begins with a move, and each edge ends at vertex i)
  for (int i = 1; i < count; ++i) {
    if (verts[i].type == STBTT_vline)
      lineCrossing(verts[i - 1].x, verts[i - 1].y, verts[i].x, verts[i].y, y, out);
    if (verts[i].type != STBTT_vcurve) continue;
    const int x0 = verts[i - 1].x, y0 = verts[i - 1].y;
    const int x1 = verts[i].cx, y1 = verts[i].cy;
    const int x2 = verts[i].x, y2 = verts[i].y;
    const int ax = std::min(x0, std::min(x1, x2)), ay = std::min(y0, std::min(y1, y2));
    const int by = std::max(y0, std::max(y1, y2));
    if (!(y > ay && y < by)) continue;
    const float q0[2] = {float(x0), float(y0)}, q1[2] = {float(x1), float(y1)},
                q2[2] = {float(x2), float(y2)};
    if ((q0[0] == q1[0] && q0[1] == q1[1]) || (q1[0] == q2[0] && q1[1] == q2[1])) {
      const size_t before = out.size();
      lineCrossing(x0, y0, x2, y2, y, out);
      for (size_t k = before; k < out.size(); ++k) out[k].minX = std::max(out[k].minX, ax);
      continue;
    }
    // stb's ray and quadratic, whose roots depend on the row alone.
    const float q0perp = q0[1] * ray[0] - q0[0] * ray[1];
    const float q1perp = q1[1] * ray[0] - q1[0] * ray[1];
    const float q2perp = q2[1] * ray[0] - q2[0] * ray[1];
    const float roperp = y * ray[0];
    const float a = q0perp - 2 * q1perp + q2perp;
    const float b = q1perp - q0perp;
    const float c = q0perp - roperp;
    float s0 = 0., s1 = 0.;
    int hits = 0;
    if (a != 0.0) {
      const float discr = b * b - a * c;
      if (discr > 0.0) {
        const float rcpna = -1 / a;
        const float d = float(std::sqrt(Real(discr)));
        s0 = (b + d) * rcpna;
        s1 = (b - d) * rcpna;
        if (s0 >= 0.0 && s0 <= 1.0) hits = 1;
        if (d > 0.0 && s1 >= 0.0 && s1 <= 1.0) {
          if (hits == 0) s0 = s1;
          ++hits;
        }
      }
    } else {
      s0 = c / (-2 * b);
      if (s0 >= 0.0 && s0 <= 1.0) hits = 1;
    }
    const float q0d = q0[0] * ray[0] + q0[1] * ray[1];
    const float q1d = q1[0] * ray[0] + q1[1] * ray[1];
    const float q2d = q2[0] * ray[0] + q2[1] * ray[1];
    for (int k = 0; k < hits; ++k) {
      Crossing h;
      h.curve = true;
      h.minX = ax;
      h.s = k == 0 ? s0 : s1;
      h.q0d = q0d;
      h.q10d = q1d - q0d;
      h.q20d = q2d - q0d;
      h.direction = (a * h.s + b) < 0 ? -1 : 1;
      out.push_back(h);
    }
  }
}

// An edge in texels (y down) with its box, and stb's precomputed factor.
struct Edge {
  bool curve = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a line: 0 to 1; a curve: 0, 1 control, 2
  float boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
  float pre = 0;
};

}  // namespace

bool makeGlyphSdf(const stbtt_fontinfo& info, float scale, int index, int padding, uint8_t onEdge,
                  float perTexel, GlyphSdf& out) {
  if (scale == 0) return false;
  const float scaleX = scale, scaleY = -scale;  // y down
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&info, index, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
  if (ix0 == ix1 || iy0 == iy1) return false;
  ix0 -= padding;
  iy0 -= padding;
  ix1 += padding;
  iy1 += padding;
  const int w = ix1 - ix0, h = iy1 - iy0;
  out.width = w;
  out.height = h;
  out.xoff = ix0;
  out.yoff = iy0;
  out.texels.assign(size_t(w) * size_t(h), 0);

  stbtt_vertex* verts = nullptr;
  const int count = stbtt_GetGlyphShape(&info, index, &verts);

  // Past this distance every texel has the same value (0 outside, 255 inside): edges farther
  // from a texel than that, or than the nearest one found so far, are not measured.
  const float cap =
      perTexel > 0 ? std::max(float(onEdge), 255.0f - float(onEdge)) / perTexel + 1.0f / perTexel
                   : std::numeric_limits<float>::infinity();
  std::vector<Edge> edges;
  for (int i = 1; i < count; ++i) {
    Edge e;
    if (verts[i].type == STBTT_vline) {
      e.x0 = verts[i].x * scaleX, e.y0 = verts[i].y * scaleY;
      e.x1 = verts[i - 1].x * scaleX, e.y1 = verts[i - 1].y * scaleY;
      const float dist =
          float(std::sqrt(Real((e.x1 - e.x0) * (e.x1 - e.x0) + (e.y1 - e.y0) * (e.y1 - e.y0))));
      e.pre = (dist == 0) ? 0.0f : 1.0f / dist;
      if (e.pre == 0.0f) continue;  // stb measures nothing of a line of no length
      e.boxX0 = std::min(e.x0, e.x1), e.boxX1 = std::max(e.x0, e.x1);
      e.boxY0 = std::min(e.y0, e.y1), e.boxY1 = std::max(e.y0, e.y1);
    } else if (verts[i].type == STBTT_vcurve) {
      e.curve = true;
      e.x2 = verts[i - 1].x * scaleX, e.y2 = verts[i - 1].y * scaleY;
      e.x1 = verts[i].cx * scaleX, e.y1 = verts[i].cy * scaleY;
      e.x0 = verts[i].x * scaleX, e.y0 = verts[i].y * scaleY;
      const float bx = e.x0 - 2 * e.x1 + e.x2, by = e.y0 - 2 * e.y1 + e.y2;
      const float len2 = bx * bx + by * by;
      e.pre = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
      e.boxX0 = std::min(std::min(e.x0, e.x1), e.x2),
      e.boxX1 = std::max(std::max(e.x0, e.x1), e.x2);
      e.boxY0 = std::min(std::min(e.y0, e.y1), e.y2),
      e.boxY1 = std::max(std::max(e.y0, e.y1), e.y2);
    } else {
      continue;
    }
    edges.push_back(e);
  }

  const float rowReach = cap * 1.001f + 0.001f;  // the farthest any texel measures, below
  std::vector<Crossing> crossings;
  std::vector<const Edge*> near;
  for (int y = iy0; y < iy1; ++y) {
    const float sy = float(y) + 0.5f;
    rowCrossings(verts, count, sy / scaleY, crossings);
    near.clear();
    for (const Edge& e : edges)
      if (sy > e.boxY0 - rowReach && sy < e.boxY1 + rowReach) near.push_back(&e);
    for (int x = ix0; x < ix1; ++x) {
      const float sx = float(x) + 0.5f;
      const float xg = sx / scaleX;
      int winding = 0;
      for (const Crossing& c : crossings)
        if (c.leftOf(xg)) winding += c.direction;
      float minDist = cap;
      for (const Edge* e : near) {
        // (with room for the rounding of stb's own sums, so that no edge it would count is left
        // out)
        const float reach = minDist * 1.001f + 0.001f;
        if (!(sx > e->boxX0 - reach && sx < e->boxX1 + reach && sy > e->boxY0 - reach &&
              sy < e->boxY1 + reach))
          continue;
        const float x0 = e->x0, y0 = e->y0, x1 = e->x1, y1 = e->y1;
        if (!e->curve) {
          // stb's line, as it is
          float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
          if (dist2 < minDist * minDist) minDist = float(std::sqrt(Real(dist2)));
          const float dist = std::fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx)) * e->pre;
          if (dist < minDist) {
            const float dx = x1 - x0, dy = y1 - y0;
            const float px = x0 - sx, py = y0 - sy;
            const float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
            if (t >= 0.0f && t <= 1.0f) minDist = dist;
          }
          continue;
        }
        // stb's curve, as it is
        const float x2 = e->x2, y2 = e->y2;
        int num = 0;
        const float ax = x1 - x0, ay = y1 - y0;
        const float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
        const float mx = x0 - sx, my = y0 - sy;
        float res[3] = {0.f, 0.f, 0.f};
        const float aInv = e->pre;
        if (aInv == 0.0) {
          const float a = 3 * (ax * bx + ay * by);
          const float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
          const float c = mx * ax + my * ay;
          if (a == 0.0) {
            if (b != 0.0) res[num++] = -c / b;
          } else {
            const float discriminant = b * b - 4 * a * c;
            if (discriminant >= 0) {
              const float root = float(std::sqrt(Real(discriminant)));
              res[0] = (-b - root) / (2 * a);
              res[1] = (-b + root) / (2 * a);
              num = 2;
            }
          }
        } else {
          const float b = 3 * (ax * bx + ay * by) * aInv;
          const float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * aInv;
          const float d = (mx * ax + my * ay) * aInv;
          num = solveCubic(b, c, d, res);
        }
        float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
        if (dist2 < minDist * minDist) minDist = float(std::sqrt(Real(dist2)));
        for (int k = 0; k < num && k < 3; ++k) {
          if (!(res[k] >= 0.0f && res[k] <= 1.0f)) continue;
          const float t = res[k], it = 1.0f - t;
          const float px = it * it * x0 + 2 * t * it * x1 + t * t * x2;
          const float py = it * it * y0 + 2 * t * it * y1 + t * t * y2;
          dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
          if (dist2 < minDist * minDist) minDist = float(std::sqrt(Real(dist2)));
        }
      }
      if (winding == 0) minDist = -minDist;  // outside the shape
      float val = onEdge + perTexel * minDist;
      if (val < 0)
        val = 0;
      else if (val > 255)
        val = 255;
      out.texels[size_t(y - iy0) * size_t(w) + size_t(x - ix0)] = uint8_t(val);
    }
  }
  stbtt_FreeShape(&info, verts);
  return true;
}

}  // namespace tavuli::draw
