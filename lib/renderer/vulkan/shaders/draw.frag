#version 450
#extension GL_GOOGLE_include_directive : require
// The RDP's pixel pipeline for one primitive's pixel, as the software device
// computes it: attributes at the pixel's top-left corner, the texture unit
// on decoded tiles, the combiner in integers, key, alpha compare and
// coverage. The blender's result is affine in the colour already in memory,
// c + k * memory, which the fixed-function blend finishes with a second
// source: out_color + memory * out_factor. Where a blend weighs memory by its
// alpha, that alpha is taken as opaque (the device cannot read it here).
#include "records.glsl"

layout(location = 0) noperspective in float v_z;
layout(location = 1) noperspective in vec3 v_stw;
layout(location = 2) noperspective in vec4 v_rgba;
layout(location = 3) flat in uvec2 v_meta;

layout(location = 0, index = 0) out vec4 out_color;
layout(location = 0, index = 1) out vec4 out_factor;

layout(std430, set = 0, binding = 0) readonly buffer States { State states[]; };
layout(std430, set = 0, binding = 1) readonly buffer Tiles { Tile tiles[]; };
layout(std430, set = 0, binding = 2) readonly buffer Rects { Rect rects[]; };
layout(set = 0, binding = 3) uniform usampler2D atlas;

// Combiner input slots, each r, g, b, a.
const uint kInCombined = 0u, kInTexel0 = 1u, kInTexel1 = 2u, kInPrim = 3u, kInShade = 4u, kInEnv = 5u, kInOne = 6u,
           kInZero = 7u, kInNoise = 8u, kInKeyCenter = 9u, kInKeyScale = 10u, kInConvertK4 = 11u, kInConvertK5 = 12u,
           kInLodFraction = 13u, kInPrimLodFraction = 14u;

const int kZMax = 0x3FFFF;
const uint kCycle2 = 1u, kCycleCopy = 2u, kCycleFill = 3u;

int tile_base;  // the state's first tile record, -1: none

// The pixel's own combiner inputs; the state's are read from its record.
ivec4 in_combined = ivec4(0), in_texel0 = ivec4(0), in_texel1 = ivec4(0), in_shade = ivec4(0);
ivec4 in_noise = ivec4(0), in_lod = ivec4(0);

uint bits(uint word, int at, int count) { return bitfieldExtract(word, at, count); }

int clamp8(int x) { return clamp(x, 0, 255); }

// --- texture unit ---

int shift_coord(int c, int shift) {
  if (shift == 0) return c;
  if (shift <= 10) return c >> shift;
  return c * (1 << (16 - shift));
}

int wrap(int c, ivec4 w) {
  if (w.x >= 0) c = clamp(c, 0, w.x);
  if (w.y >= 0) {
    if ((c & w.z) != 0) c = ~c;
    c &= w.y;
  }
  return c;
}

ivec4 texel_at(Tile t, int s, int tt) { return ivec4(texelFetch(atlas, t.place.xy + ivec2(s, tt), 0)); }

// The tile's texel at (s, t) in 1/32 texel, before its shift.
ivec4 sample_tile(int index, int s, int t, bool bilinear) {
  if (tile_base < 0) return ivec4(0);
  const Tile tl = tiles[tile_base + (index & 7)];
  if (tl.place.x < 0) return ivec4(0);
  s = shift_coord(s, tl.coord.x) - tl.coord.z;
  t = shift_coord(t, tl.coord.y) - tl.coord.w;
  int si = s >> 5, ti = t >> 5;
  if (!bilinear) return texel_at(tl, wrap(si, tl.wrap_s), wrap(ti, tl.wrap_t));
  int fs = s & 31, ft = t & 31;
  int sa = wrap(si, tl.wrap_s), sb = wrap(si + 1, tl.wrap_s), ta = wrap(ti, tl.wrap_t), tb = wrap(ti + 1, tl.wrap_t);
  ivec4 c00 = texel_at(tl, sa, ta), c10 = texel_at(tl, sb, ta), c01 = texel_at(tl, sa, tb), c11 = texel_at(tl, sb, tb);
  ivec4 top = c00 * (32 - fs) + c10 * fs, bottom = c01 * (32 - fs) + c11 * fs;
  return (top * (32 - ft) + bottom * ft + 512) >> 10;
}

// std::floor to an int, with the software device's bounds (NaN at the low end).
int to_i32(float x) {
  if (!(x > -2.0e9)) return -2000000000;
  if (x > 2.0e9) return 2000000000;
  return int(floor(x));
}

// Tiles and LOD fraction from texels per console pixel.
void select_lod(State st, float lod, int base, int levels, out int tile0, out int tile1, out int frac) {
  const bool lod_on = bits(st.modes.x, 16, 1) != 0u;
  const uint detail = bits(st.modes.x, 17, 2);
  tile0 = base, tile1 = base + 1, frac = 0;
  if (!lod_on) {
    frac = min(int(lod * 255.0), 255);
    return;
  }
  int level = 0;
  if (lod < 1.0) {
    if (detail == 1u) frac = int((lod - 1.0) * 255.0);
    if (detail == 2u) frac = max(int((1.0 - lod) * 255.0), st.consts.w);
  } else {
    int e;
    frexp(lod, e);  // floor(log2(lod)) is e - 1, exactly
    level = min(e - 1, 7);
    if (level >= levels) {
      level = levels;
      frac = 255;
    } else {
      frac = min(int((lod / float(1 << level) - 1.0) * 256.0), 255);
    }
    if (detail == 2u) level++;  // tile 0 holds the detail texture
  }
  tile0 = base + level;
  tile1 = tile0 + 1;
}

// --- combiner ---

int lerp(int a, int b, int c, int d) { return clamp8(((a - b) * (c + (c >> 7)) + d * 256 + 128) >> 8); }

// An input slot's r, g, b, a; the selectors are the draw's, the same for every pixel.
ivec4 slot(State st, uint s) {
  switch (s) {
    case kInCombined: return in_combined;
    case kInTexel0: return in_texel0;
    case kInTexel1: return in_texel1;
    case kInPrim: return st.prim;
    case kInShade: return in_shade;
    case kInEnv: return st.env;
    case kInOne: return ivec4(255);
    case kInNoise: return in_noise;
    case kInKeyCenter: return ivec4(st.key_center.rgb, 0);
    case kInKeyScale: return ivec4(st.key_scale.rgb, 0);
    case kInConvertK4: return ivec4(st.consts.x);
    case kInConvertK5: return ivec4(st.consts.y);
    case kInLodFraction: return in_lod;
    case kInPrimLodFraction: return ivec4(st.consts.z);
    default: return ivec4(0);
  }
}

// One cycle of (A - B) * C + D into the combined colour.
void combine(State st, int cycle) {
  const uint rgb = st.comb[cycle * 2], alpha = st.comb[cycle * 2 + 1];
  ivec4 op[4];
  for (int k = 0; k < 4; k++) {
    const uint r = bits(rgb, k * 5, 5);
    const ivec4 c = slot(st, r & 15u);
    op[k] = ivec4((r & kCombAlpha) != 0u ? c.aaa : c.rgb, slot(st, bits(alpha, k * 4, 4)).a);
  }
  in_combined = ivec4(lerp(op[0].r, op[1].r, op[2].r, op[3].r), lerp(op[0].g, op[1].g, op[2].g, op[3].g),
                      lerp(op[0].b, op[1].b, op[2].b, op[3].b), lerp(op[0].a, op[1].a, op[2].a, op[3].a));
}

int noise(ivec2 p) {
  uint h = uint(p.x) * 0x9E3779B1u ^ uint(p.y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return int(h & 255u);
}

// --- blender ---

// A colour as c + k * memory (0..255 units).
struct Affine {
  vec3 c;
  float k;
};

Affine constant(ivec4 c) { return Affine(vec3(c.rgb), 0.0); }

Affine blend_colour(State st, uint sel, Affine in_c) {
  if (sel == 0u) return in_c;
  if (sel == 1u) return Affine(vec3(0.0), 1.0);
  if (sel == 2u) return constant(st.blend);
  return constant(st.fog);
}

// One cycle, P * A + M * B over A + B; memory's alpha read as opaque.
Affine blend_cycle(State st, int cycle, Affine in_c, int in_a, int shade_a) {
  const int base = cycle == 0 ? 18 : 16;
  const uint p = bits(st.modes.y, base + 12, 2), a = bits(st.modes.y, base + 8, 2);
  const uint m = bits(st.modes.y, base + 4, 2), b = bits(st.modes.y, base, 2);
  const int fa = a == 0u ? in_a : (a == 1u ? st.fog.a : (a == 2u ? shade_a : 0));
  const int fb = b == 0u ? 255 - fa : (b == 1u ? 255 : (b == 2u ? 255 : 0));
  const Affine cp = blend_colour(st, p, in_c), cm = blend_colour(st, m, in_c);
  const int sum = fa + fb;
  if (sum == 0) return cp;
  const float wp = float(fa) / float(sum), wm = float(fb) / float(sum);
  return Affine(cp.c * wp + cm.c * wm, cp.k * wp + cm.k * wm);
}

// --- depth ---

uint dz_compress(uint dz) { return dz <= 1u ? 0u : min(uint(findMSB(dz - 1u)) + 1u, 15u); }

// z as the depth image keeps it: the 14-bit form's lost bits cleared.
int z_stored(int z) {
  int e = 0;
  while (e < 7 && ((z >> 11) & (64 >> e)) != 0) e++;
  const int shift = e >= 6 ? 0 : 6 - e;
  return z & ~((1 << shift) - 1);
}

// --- output ---

// A pixel of the colour image's size written as the software device writes
// it: 16-bit images keep 5 bits a channel and the alpha's top bit, 4-bit
// ones red's top four bits (held as the intensity the blender reads back).
vec4 stored_colour(ivec4 c, int siz) {
  if (siz == 2) return vec4(vec3(c.rgb >> 3) / 31.0, c.a >= 128 ? 1.0 : 0.0);
  if (siz == 0) return vec4(float((c.r >> 4) * 17) / 255.0);
  return vec4(c) / 255.0;
}

void write_exact(ivec4 c, int siz) {
  out_color = stored_colour(c, siz);
  out_factor = vec4(0.0);
}

void write_affine(Affine x, int a, int siz) {
  if (x.k == 0.0) {
    write_exact(ivec4(clamp(ivec3(x.c + 0.5), 0, 255), a), siz);  // the integer blend rounds
    return;
  }
  out_color = vec4(x.c / 255.0, siz == 2 ? (a >= 128 ? 1.0 : 0.0) : float(a) / 255.0);
  out_factor = vec4(vec3(x.k), 0.0);
}

void write_depth(int z) { gl_FragDepth = float(clamp(z_stored(z), 0, kZMax)) / 262144.0; }

void main() {
  // The planes at the pixel's top-left corner and their steps, before anything discards.
  const vec3 stw_dx = dFdxFine(v_stw), stw_dy = dFdyFine(v_stw);
  const float z_dx = dFdxFine(v_z), z_dy = dFdyFine(v_z);
  const vec3 stw = v_stw - 0.5 * (stw_dx + stw_dy);
  const float zc = v_z - 0.5 * (z_dx + z_dy);
  const vec4 rgba = v_rgba - 0.5 * (dFdxFine(v_rgba) + dFdyFine(v_rgba));

  const State st = states[push.state];
  const uint kind = v_meta.x >> 28;
  const ivec2 px = ivec2(gl_FragCoord.xy);
  const uint omh = st.modes.x, oml = st.modes.y;
  const uint cycle = bits(omh, 20, 2);
  const int siz = st.geom.w;
  tile_base = st.depth.w;
  gl_FragDepth = 0.0;

  if (cycle == kCycleFill) {
    // The console's column of the pixel picks its part of the fill word.
    const int column = (px.x - st.geom.z) >= 0 ? (px.x - st.geom.z) / st.geom.x
                                                  : -((st.geom.x - 1 - (px.x - st.geom.z)) / st.geom.x);
    const uint fill = st.modes.z;
    if (siz == 3) {
      write_exact(ivec4(fill >> 24, (fill >> 16) & 255u, (fill >> 8) & 255u, fill & 255u), siz);
    } else if (siz == 2) {
      const uint h = (column & 1) != 0 ? fill & 0xFFFFu : fill >> 16;
      out_color = vec4(float((h >> 11) & 31u) / 31.0, float((h >> 6) & 31u) / 31.0, float((h >> 1) & 31u) / 31.0,
                       float(h & 1u));
      out_factor = vec4(0.0);
    } else if (siz == 0) {
      const uint nibble = (fill >> (28 - 4 * (column & 7))) & 15u;
      out_color = vec4(float(nibble * 17u) / 255.0);
      out_factor = vec4(0.0);
    } else {
      const uint byte_ = (fill >> (24 - 8 * (column & 3))) & 255u;
      out_color = vec4(float(byte_) / 255.0);
      out_factor = vec4(0.0);
    }
    return;
  }

  const bool two_cycle = cycle == kCycle2;
  const bool bilinear = bits(omh, 12, 2) != 0u && cycle != kCycleCopy;
  const bool persp = bits(omh, 19, 1) != 0u;
  const bool z_prim = bits(oml, 2, 1) != 0u;
  const uint zmode = bits(oml, 10, 2);
  const uint alpha_compare = bits(oml, 0, 2);
  const bool uses_texel0 = (st.modes.w & kStateTexel0) != 0u, uses_texel1 = (st.modes.w & kStateTexel1) != 0u;
  const bool uses_lod = (st.modes.w & kStateLod) != 0u;

  int z = 0;
  uint dz = 1u;
  int shade_a = 0;

  if (kind == kKindTriangle) {
    const uint tile = bits(v_meta.y, 0, 3);
    const int levels = int(bits(v_meta.y, 3, 3));
    const bool textured = bits(v_meta.y, 6, 1) != 0u;
    const ivec4 shade = ivec4(clamp(rgba, 0.0, 255.0));
    in_shade = shade;
    shade_a = shade.a;
    if (z_prim) {
      z = st.depth.x;
      dz = 1u << uint(st.depth.z);
    } else {
      z = int(clamp(floor(zc), 0.0, float(kZMax)));
      const float slope = abs(z_dx) + abs(z_dy);
      dz = 1u << dz_compress(slope < 65535.0 ? uint(ceil(slope)) : 65535u);
    }
    if (uses_texel0 || uses_texel1) {
      if (!textured) {
        const ivec4 t0 = sample_tile(int(tile), 0, 0, false);
        in_texel0 = t0;
        in_texel1 = two_cycle ? sample_tile(int(tile) + 1, 0, 0, false) : t0;
      } else {
        float ss = stw.x, tt = stw.y;
        const float w = stw.z;
        if (persp && w != 0.0) ss /= w, tt /= w;
        const int is = to_i32(ss), it = to_i32(tt);
        int tile0 = int(tile), tile1 = int(tile) + 1, lod_frac = 0;
        if (bits(omh, 16, 1) != 0u || uses_lod) {
          float dsx = stw_dx.x, dtx = stw_dx.y, dsy = stw_dy.x, dty = stw_dy.y;
          if (persp && w != 0.0) {
            dsx = (dsx - ss * stw_dx.z) / w, dtx = (dtx - tt * stw_dx.z) / w;
            dsy = (dsy - ss * stw_dy.z) / w, dty = (dty - tt * stw_dy.z) / w;
          }
          const bool scale_lod = (st.modes.w & kStateScaleLod) != 0u;
          const float lod_sx = scale_lod ? float(st.geom.x) : 1.0, lod_sy = scale_lod ? float(st.geom.y) : 1.0;
          const float lx = max(abs(dsx), abs(dtx)) * lod_sx, ly = max(abs(dsy), abs(dty)) * lod_sy;
          select_lod(st, max(lx, ly) / 32.0, int(tile), levels, tile0, tile1, lod_frac);
          in_lod = ivec4(lod_frac);
        }
        const ivec4 t0 = sample_tile(tile0, is, it, bilinear);
        in_texel0 = t0;
        in_texel1 = two_cycle && uses_texel1 ? sample_tile(tile1, is, it, bilinear) : t0;
      }
    }
  } else {
    const Rect r = rects[v_meta.y];
    if (z_prim) {
      z = st.depth.x;
      dz = 1u << uint(st.depth.z);
    }
    if (kind != kKindFillRect) {
      const bool flip = r.origin.w != 0;
      const int per_s = flip ? st.geom.y : st.geom.x, per_t = flip ? st.geom.x : st.geom.y;
      const int dx = px.x - r.origin.x, dy = px.y - r.origin.y;
      const int ds = flip ? dy : dx, dt = flip ? dx : dy;
      // floor((origin * per + d * step) / per), then to whole 1/32 texels
      const int ns = r.st.x * per_s + ds * r.st.z, nt = r.st.y * per_t + dt * r.st.w;
      const int ss = (ns >= 0 ? ns / per_s : -((per_s - 1 - ns) / per_s)) >> 5;
      const int tt = (nt >= 0 ? nt / per_t : -((per_t - 1 - nt) / per_t)) >> 5;
      const ivec4 c0 = sample_tile(r.origin.z, ss, tt, bilinear);
      if (cycle == kCycleCopy) {
        if (alpha_compare != 0u && c0.a == 0) discard;
        write_exact(c0, siz);
        return;
      }
      in_texel0 = c0;
      in_texel1 = two_cycle ? sample_tile(r.origin.z + 1, ss, tt, bilinear) : c0;
    }
  }
  if ((st.modes.w & kStateNoise) != 0u) in_noise = ivec4(noise(px));

  // Inter and decal pass on or near the surface: z - dz against what memory holds.
  const int z_test = (zmode == 1u || zmode == 3u) ? max(z - int(dz), 0) : z;
  write_depth(z_test);

  combine(st, 0);
  const bool key = bits(omh, 8, 1) != 0u;
  const bool cvg_x_alpha = (oml & 0x1000u) != 0u, alpha_cvg = (oml & 0x2000u) != 0u;
  const bool force_blend = (oml & 0x4000u) != 0u, aa = (oml & 0x8u) != 0u;
  const bool coverage_save = bits(oml, 8, 2) == 3u;
  const bool opaque = !two_cycle && !key && alpha_compare == 0u && !cvg_x_alpha && !force_blend && !coverage_save &&
                      bits(oml, 30, 2) == 0u;
  ivec4 c = in_combined;
  if (opaque) {
    write_exact(ivec4(c.rgb, alpha_cvg ? 255 : c.a), siz);
    return;
  }
  if (two_cycle) {
    combine(st, 1);
    c = in_combined;
  }
  if (key) {
    const ivec3 off = abs(c.rgb - st.key_center.rgb) * 256;
    if (all(lessThanEqual(off, st.key_width.rgb))) discard;
  }
  if (alpha_compare == 1u && c.a < st.blend.a) discard;
  if (alpha_compare == 3u && c.a < 128) discard;  // the dither's mean, without the noise
  const int cvg = cvg_x_alpha ? (8 * (c.a + 1)) >> 8 : 8;
  if (cvg == 0) discard;

  const int last = two_cycle ? 1 : 0;
  const bool blend_last = force_blend || (aa && cvg < 8);
  const int in_a = alpha_cvg ? min(cvg * 32, 255) : c.a;
  Affine x = Affine(vec3(c.rgb), 0.0);
  if (two_cycle) x = blend_cycle(st, 0, x, in_a, shade_a);
  if (blend_last) {
    x = blend_cycle(st, last, x, in_a, shade_a);
  } else {
    x = blend_colour(st, bits(oml, last == 0 ? 30 : 28, 2), x);
  }
  // A saved coverage keeps memory's alpha: the pipeline's alpha blend does that.
  write_affine(x, in_a, siz);
}
