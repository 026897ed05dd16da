#version 450
// A target back to the console's resolution: each console pixel the mean of
// its block of target pixels, in the guest image's pixel format.
layout(local_size_x = 64) in;

layout(set = 0, binding = 0) uniform sampler2D target;
layout(std430, set = 0, binding = 1) writeonly buffer Pixels { uint pixels[]; };

layout(push_constant) uniform Push {
  ivec4 geom;  // target pixels per console pixel x and y, margin, colour image texel size
  ivec4 size;  // console pixels per row, rows
} push;

void main() {
  const int i = int(gl_GlobalInvocationID.x);
  const int width = push.size.x;
  if (i >= width * push.size.y) return;
  const int x = i % width, y = i / width;
  const int sx = push.geom.x, sy = push.geom.y;
  vec4 sum = vec4(0.0);
  for (int j = 0; j < sy; j++) {
    for (int k = 0; k < sx; k++) sum += texelFetch(target, ivec2(push.geom.z + x * sx + k, y * sy + j), 0);
  }
  const vec4 c = sum / float(sx * sy);
  if (push.geom.w == 2) {
    const uvec3 q = uvec3(round(clamp(c.rgb, 0.0, 1.0) * 31.0));
    pixels[i] = (q.r << 11) | (q.g << 6) | (q.b << 1) | (c.a >= 0.5 ? 1u : 0u);
  } else {
    const uvec4 q = uvec4(round(clamp(c, 0.0, 1.0) * 255.0));
    // 32-bit: the word; 8-bit: the byte; 4-bit: the nibble, red's top four bits.
    pixels[i] = push.geom.w == 3 ? (q.r << 24) | (q.g << 16) | (q.b << 8) | q.a : (push.geom.w == 0 ? q.r >> 4 : q.r);
  }
}
