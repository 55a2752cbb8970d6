// GLSL ES 3.00 sources of the renderer (valid WebGL2 as well).
#pragma once

#include "engine/lighting.h"

namespace tavuli::desktop::shaders {

// Instanced meshes and blob shadows, lit as engine/lighting.h describes: a small diorama
// under an afternoon light.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vColor;
out vec4 vParams;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // inverse-transpose for rotation times scale, without inverting per vertex
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vLocal = aPosition;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uViewProj * world;
}
)";

// vParams.x is roughness, y adds the base colour as glow, z above 0.5 selects the blob shadow, and
// w above 0.5 makes upward faces water. The swells' factors 9, 7 and 15 must stay whole, because
// draw wraps the clock at 60 seconds and any fraction would make the water jump there. Wrapped
// light reaches past the terminator: ndl of -0.25 gives 0, 0 gives 0.2 and 1 gives 1. Haze begins
// 45 units from the camera plus uHazeShift, so a shift of 10 starts it at 55, and it never covers
// more than 85 percent.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vColor;
in vec4 vParams;
uniform vec3 uCamera;
uniform float uHazeShift;
uniform float uTime;
out vec4 fragColor;
)" TAVULI_LIGHT_GLSL R"(
// Open water's top: slow crossing swells tilt its normal (the sun's glint wanders) and shade it
// a little lighter and darker, by the game's clock and the place alone.
vec3 swell(vec3 n, inout vec3 base) {
  vec2 p = vWorld.xz;
  float turn = uTime * (6.2831853 / 60.0);  // whole turns a minute: the wrapped clock is seamless
  float a = sin(dot(p, vec2(0.83, 0.37)) + turn * 9.0);
  float b = sin(dot(p, vec2(-0.41, 1.07)) + turn * 7.0);
  float c = sin(dot(p, vec2(1.9, 1.6)) - turn * 15.0);
  base *= 1.0 + 0.06 * a * b + 0.03 * c;
  return normalize(n + vec3(0.16 * a + 0.05 * c, 0.0, 0.16 * b + 0.05 * c));
}
void main() {
  if (vParams.z > 0.5) {  // blob shadow: a soft dark disc
    float r = length(vLocal.xz) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, r));
    fragColor = vec4(vColor.rgb, a);
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 base = vColor.rgb;
  if (vParams.w > 0.5 && n.y > 0.7) n = swell(n, base);
  vec3 v = normalize(uCamera - vWorld);
  float ndl = dot(n, kToSun);
  float wrap = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
  vec3 ambient = mix(kGround, kSky, n.y * 0.5 + 0.5) * 0.62;
  float rough = clamp(vParams.x, 0.05, 1.0);
  vec3 h = normalize(kToSun + v);
  float specular = pow(max(dot(n, h), 0.0), mix(48.0, 6.0, rough)) * (1.0 - rough) * 0.35;
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
  vec3 color = base * (ambient + kSun * wrap * 0.62) + kSun * specular + kRim * rim;
  color += base * vParams.y * 0.9;
  float d = length(uCamera - vWorld) - uHazeShift;
  color = mix(color, kHaze, smoothstep(45.0, 120.0, d) * 0.85);
  fragColor = vec4(color, vColor.a);
}
)";

// Flat quads: interface rectangles with round corners, distance-field text (with an optional
// halo), discs, diamonds and rings, anti-aliased by screen-space derivatives.
inline constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// vParams.x picks the fill: 0 a box with half size yz and corner radius w, 1 text with halo width
// y, 2 a disc, 3 a diamond, 4 a ring with inner radius y; others stay solid. The widths are
// computed before the branches because derivatives are undefined in non-uniform control flow. For
// a 50 by 20 half size and radius 8, the point (50, 20) gives q = (8, 8) and a distance of about
// 3.3, outside the rounded corner. kEdge has to agree with the edge value stored in the atlas; a
// halo of 0.2 moves the outer edge from 0.706 to 0.506.
inline constexpr const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
const float kEdge = 180.0 / 255.0;
void main() {
  int fill = int(vParams.x + 0.5);
  // derivatives first, outside any branch
  float field = texture(uAtlas, vUv).r;
  float fieldWidth = max(fwidth(field), 1e-4);
  vec2 q = abs(vUv) - (vParams.yz - vec2(vParams.w));
  float box = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
  float boxWidth = max(fwidth(box), 1e-4);
  float disc = length(vUv) - 1.0;
  float discWidth = max(fwidth(disc), 1e-4);
  float diamond = (abs(vUv.x) + abs(vUv.y) - 1.0) * 0.7071;
  float diamondWidth = max(fwidth(diamond), 1e-4);
  float a = 1.0;
  vec3 rgb = vColor.rgb;
  if (fill == 0) {
    a = 1.0 - smoothstep(-0.5 * boxWidth, 0.5 * boxWidth, box);
  } else if (fill == 1) {
    float ink = smoothstep(kEdge - fieldWidth, kEdge + fieldWidth, field);
    if (vParams.y > 0.0) {
      float halo = smoothstep(kEdge - vParams.y - fieldWidth, kEdge - vParams.y + fieldWidth,
                              field);
      vec3 light = vec3(1.0, 0.98, 0.93);
      a = max(ink, halo * 0.85);
      rgb = mix(light, vColor.rgb, ink / max(a, 1e-4));
    } else {
      a = ink;
    }
  } else if (fill == 2) {
    a = 1.0 - smoothstep(-discWidth, 0.0, disc);
  } else if (fill == 3) {
    a = 1.0 - smoothstep(-diamondWidth, 0.0, diamond);
  } else if (fill == 4) {
    float inner = length(vUv) - vParams.y;
    a = (1.0 - smoothstep(-discWidth, 0.0, disc)) * smoothstep(0.0, discWidth, inner);
  }
  fragColor = vec4(rgb, vColor.a * a);
  if (fragColor.a < 0.003) discard;
}
)";

}  // namespace tavuli::desktop::shaders
