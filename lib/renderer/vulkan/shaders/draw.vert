#version 450
#extension GL_GOOGLE_include_directive : require
// Triangles arrive as the RSP hands them to the RDP and are snapped to
// quarter pixels of the target here, as the software device snaps them;
// rectangles arrive as the target pixels they cover.

#include "records.glsl"

layout(location = 0) in vec2 in_pos;   // triangles: console pixels; rectangles: target pixels
layout(location = 1) in vec2 in_z_iw;  // 18-bit depth units, 1 / w
layout(location = 2) in vec2 in_st;    // 1/32 texel
layout(location = 3) in vec4 in_rgba;  // 0..255
layout(location = 4) in uvec2 in_meta;

layout(location = 0) noperspective out float v_z;
layout(location = 1) noperspective out vec3 v_stw;
layout(location = 2) noperspective out vec4 v_rgba;
layout(location = 3) flat out uvec2 v_meta;

const uint kTriTextured = 64u, kTriShaded = 128u, kTriZbuffered = 256u, kTriPersp = 512u;

// Rounded half away from zero; beyond +-2^26 quarter pixels only the scissor counts.
float snap(float q) {
  if (!(abs(q) < 67108864.0)) return q > 0.0 ? 16777216.0 : -16777216.0;
  return trunc(q + (q < 0.0 ? -0.5 : 0.5)) * 0.25;
}

void main() {
  v_meta = in_meta;
  if ((in_meta.x >> 28) != kKindTriangle) {
    gl_Position = vec4(in_pos * push.to_clip - 1.0, 0.0, 1.0);
    v_z = 0.0, v_stw = vec3(0.0, 0.0, 1.0), v_rgba = vec4(0.0);
    return;
  }
  const vec2 q = vec2(snap(in_pos.x * push.scale.x + push.margin), snap(in_pos.y * push.scale.y));
  gl_Position = vec4(q * push.to_clip - 1.0, 0.0, 1.0);
  const uint flags = in_meta.y;
  v_z = (flags & kTriZbuffered) != 0u ? in_z_iw.x : 0.0;
  // Perspective: s and t over w, and 1 / w, as planes on screen.
  const float iw = (flags & kTriTextured) != 0u && (flags & kTriPersp) != 0u ? in_z_iw.y : 1.0;
  v_stw = (flags & kTriTextured) != 0u ? vec3(in_st * iw, iw) : vec3(0.0, 0.0, 1.0);
  v_rgba = (flags & kTriShaded) != 0u ? in_rgba : vec4(0.0);
}
