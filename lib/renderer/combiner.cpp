/*
 * Resolves combiner selectors ahead of drawing, so that running a cycle only has to fetch inputs
 * by index. compile_combiner decodes both cycles, maps each operand through the selector functions
 * to an index into CombinerInputs, then derives whole-slot offsets and usage flags from that
 * table. fill_constant_inputs writes the slots that a state fixes. product_combine needs both
 * results: it reads the compiled slots and copies constants out of the filled array.
 */
#include "lib/renderer/combiner.h"

namespace RT64 {

namespace {

// Slot 2, channel 3 gives 11; 11 / 4 and 11 % 4 give the pair back, which compile_combiner and
// product_combine rely on.
constexpr uint8_t idx(CombinerInput slot, int ch) { return static_cast<uint8_t>(slot * 4 + ch); }

// Inputs 0..5 are the same for every selector.
bool common_input(uint32_t sel, CombinerInput& out) {
  static constexpr CombinerInput kCommon[] = {kInCombined, kInTexel0, kInTexel1, kInPrim, kInShade, kInEnv};
  if (sel > 5) return false;
  out = kCommon[sel];
  return true;
}

uint8_t color_a(uint32_t sel, int ch) {
  CombinerInput in;
  if (common_input(sel, in)) return idx(in, ch);
  if (sel == 6) return idx(kInOne, ch);
  if (sel == 7) return idx(kInNoise, ch);
  return idx(kInZero, ch);
}
uint8_t color_b(uint32_t sel, int ch) {
  CombinerInput in;
  if (common_input(sel, in)) return idx(in, ch);
  if (sel == 6) return idx(kInKeyCenter, ch);
  if (sel == 7) return idx(kInConvertK4, ch);
  return idx(kInZero, ch);
}
uint8_t color_c(uint32_t sel, int ch) {
  CombinerInput in;
  if (common_input(sel, in)) return idx(in, ch);
  switch (sel) {
    case 6: return idx(kInKeyScale, ch);
    // Selectors 7 to 12 ignore ch, so red, green and blue all read the same alpha.
    case 7: return idx(kInCombined, 3);
    case 8: return idx(kInTexel0, 3);
    case 9: return idx(kInTexel1, 3);
    case 10: return idx(kInPrim, 3);
    case 11: return idx(kInShade, 3);
    case 12: return idx(kInEnv, 3);
    case 13: return idx(kInLodFraction, ch);
    case 14: return idx(kInPrimLodFraction, ch);
    case 15: return idx(kInConvertK5, ch);
    default: return idx(kInZero, ch);
  }
}
uint8_t color_d(uint32_t sel, int ch) {
  CombinerInput in;
  if (common_input(sel, in)) return idx(in, ch);
  return idx(sel == 6 ? kInOne : kInZero, ch);
}
uint8_t alpha_abd(uint32_t sel) {
  CombinerInput in;
  if (common_input(sel, in)) return idx(in, 3);
  return idx(sel == 6 ? kInOne : kInZero, 3);
}
uint8_t alpha_c(uint32_t sel) {
  // Tested before common_input, which would otherwise claim selector 0 as the combined slot.
  if (sel == 0) return idx(kInLodFraction, 3);
  if (sel == 6) return idx(kInPrimLodFraction, 3);
  CombinerInput in;
  if (common_input(sel, in)) return idx(in, 3);
  return idx(kInZero, 3);
}

void fill(CombinerInputs& in, CombinerInput slot, int r, int g, int b, int a) {
  in.v[slot * 4] = r, in.v[slot * 4 + 1] = g, in.v[slot * 4 + 2] = b, in.v[slot * 4 + 3] = a;
}
void fill(CombinerInputs& in, CombinerInput slot, const Rgba& c) { fill(in, slot, c.r, c.g, c.b, c.a); }

}  // namespace

CombinerProgram compile_combiner(uint32_t high, uint32_t low, uint32_t cycle_type) {
  CombinerProgram p{};
  for (int cycle = 0; cycle < 2; cycle++) {
    const gbi::CombineCycle m = gbi::decode_combine(high, low, cycle);
    for (int ch = 0; ch < 3; ch++) {
      p.op[cycle][ch][0] = color_a(m.a, ch);
      p.op[cycle][ch][1] = color_b(m.b, ch);
      p.op[cycle][ch][2] = color_c(m.c, ch);
      p.op[cycle][ch][3] = color_d(m.d, ch);
    }
    p.op[cycle][3][0] = alpha_abd(m.alpha_a);
    p.op[cycle][3][1] = alpha_abd(m.alpha_b);
    p.op[cycle][3][2] = alpha_c(m.alpha_c);
    p.op[cycle][3][3] = alpha_abd(m.alpha_d);
  }
  p.by_slot = true;
  for (int cycle = 0; cycle < 2; cycle++) {
    for (int k = 0; k < 4; k++) {
      const int r = p.op[cycle][0][k], g = p.op[cycle][1][k], b = p.op[cycle][2][k], a = p.op[cycle][3][k];
      // An operand's colour is either its slot's own channels (8, 9, 10) or that slot's alpha
      // three times (11, 11, 11). Both round down to offset 8, where a load of four ints starts at
      // red; rgb_alpha tells them apart.
      const bool own = r % 4 == 0 && g == r + 1 && b == r + 2, alpha = r % 4 == 3 && g == r && b == r;
      p.by_slot &= (own || alpha) && a % 4 == 3;
      p.rgb_at[cycle][k] = static_cast<int16_t>(r / 4 * 4), p.alpha_at[cycle][k] = static_cast<int16_t>(a / 4 * 4);
      p.rgb_alpha[cycle][k] = alpha;
    }
  }
  const int cycles = cycle_type == gbi::kCycle2 ? 2 : 1;
  for (int cycle = 0; cycle < cycles; cycle++) {
    for (int ch = 0; ch < 4; ch++) {
      for (int k = 0; k < 4; k++) {
        const int slot = p.op[cycle][ch][k] / 4;
        // A slot counts as used even where its term cancels, such as a texel in A while C is zero.
        p.uses_texel0 |= slot == kInTexel0;
        p.uses_texel1 |= slot == kInTexel1;
        p.uses_shade |= slot == kInShade;
        p.uses_lod |= slot == kInLodFraction;
        p.uses_noise |= slot == kInNoise;
      }
    }
  }
  return p;
}

#if defined(__SSE2__)
bool product_combine(const CombinerProgram& p, int cycle, const int* v, ProductCombine& out) {
  if (!plain_slots(p, cycle)) return false;
  // Only lanes 0 to 3 are written below; the others stay zero in masks and constants alike.
  alignas(16) int16_t lanes[6][8] = {};  // xt xs xc yt ys yc
  // One factor's lanes from a slot: the texel's, the shade's, or the slot's constant (the
  // combined colour and the LOD fraction are 0 in the fast first cycle); false for the rest.
  auto factor = [&](int at, int lane, int16_t(&t)[8], int16_t(&sh)[8], int16_t(&c)[8]) {
    switch (at / 4) {
      case kInTexel0:
      // -1 sets all 16 bits, so the AND in combine_product passes this lane unchanged.
      case kInTexel1: t[lane] = -1; return true;
      case kInShade: sh[lane] = -1; return true;
      case kInCombined:
      case kInLodFraction: return true;
      case kInPrim:
      case kInEnv:
      case kInOne:
      case kInZero:
      case kInPrimLodFraction:
        // The 16-bit product depends on this range: its largest value is 255 * 256 + 128 = 65408.
        if (v[at + lane] < 0 || v[at + lane] > 255) return false;
        c[lane] = static_cast<int16_t>(v[at + lane]);
        return true;
      default: return false;
    }
  };
  auto group = [&](const int16_t(&at)[4], int lane) {
    int x = at[0], y = at[2];
    if (at[1] == kInZero * 4 && at[3] == kInZero * 4) {
    } else if (at[2] == kInZero * 4 || at[0] == at[1]) {
      x = at[3], y = kInOne * 4;
    } else {
      return false;
    }
    return factor(x, lane, lanes[0], lanes[1], lanes[2]) && factor(y, lane, lanes[3], lanes[4], lanes[5]);
  };
  for (int lane = 0; lane < 3; lane++) {
    if (!group(p.rgb_at[cycle], lane)) return false;
  }
  // Alpha has its own slots, so it may take a different form from the colour.
  if (!group(p.alpha_at[cycle], 3)) return false;
  __m128i* const dst[6] = {&out.xt, &out.xs, &out.xc, &out.yt, &out.ys, &out.yc};
  // Reached only when all four lanes fit, so out is untouched on failure. The aligned load needs
  // the alignas above.
  for (int i = 0; i < 6; i++) *dst[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[i]));
  return true;
}
#endif

void fill_constant_inputs(const DrawState& s, CombinerInputs& in) {
  // kInZero gets no fill below and reads as 0 because of this loop.
  for (int& v : in.v) v = 0;
  fill(in, kInPrim, s.prim);
  fill(in, kInEnv, s.env);
  fill(in, kInOne, 255, 255, 255, 255);
  // No selector reads a key slot's alpha, so the 0 there never reaches a result.
  fill(in, kInKeyCenter, s.key_center.r, s.key_center.g, s.key_center.b, 0);
  fill(in, kInKeyScale, s.key_scale.r, s.key_scale.g, s.key_scale.b, 0);
  fill(in, kInConvertK4, s.k4, s.k4, s.k4, s.k4);
  fill(in, kInConvertK5, s.k5, s.k5, s.k5, s.k5);
  const int pl = static_cast<int>(s.prim_lod);
  // Repeated in all four channels because colour and alpha operands each read it at their own
  // channel.
  fill(in, kInPrimLodFraction, pl, pl, pl, pl);
}

}  // namespace RT64
