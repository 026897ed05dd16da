#version 450
// Primitives come in target pixels; the vertex only maps them to the clip
// square. Rectangles carry nothing but their corners and record numbers.

layout(location = 0) in vec2 in_pos;   // target pixels, on quarter pixels
layout(location = 1) in float in_z;    // 18-bit depth units
layout(location = 2) in vec3 in_stw;   // s, t (1/32 texel) and 1 / w, or s / w, t / w and 1 / w
layout(location = 3) in vec4 in_rgba;  // 0..255
layout(location = 4) in uvec2 in_meta;

layout(push_constant) uniform Push {
  vec2 to_clip;  // 2 / target extent
} push;

layout(location = 0) noperspective out float v_z;
layout(location = 1) noperspective out vec3 v_stw;
layout(location = 2) noperspective out vec4 v_rgba;
layout(location = 3) flat out uvec2 v_meta;

void main() {
  gl_Position = vec4(in_pos * push.to_clip - 1.0, 0.0, 1.0);
  v_z = in_z;
  v_stw = in_stw;
  v_rgba = in_rgba;
  v_meta = in_meta;
}
