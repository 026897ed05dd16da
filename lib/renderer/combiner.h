// The colour combiner: (A - B) * C + D per channel, one or two cycles, with
// its selectors resolved once per state into indices of the pixel's inputs.
#pragma once

#include <cstdint>

#include "lib/renderer/rdp_state.h"

namespace RT64 {

// Resolves the two combine words for the given cycle type (only the cycles
// that run count towards the inputs used).
CombinerProgram compile_combiner(uint32_t high, uint32_t low, uint32_t cycle_type);

inline int clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// (A - B) * C + D with C read as a fraction where 255 means 1.
inline int combine_lerp(int a, int b, int c, int d) { return clamp8(((a - b) * (c + (c >> 7)) + d * 256 + 128) >> 8); }

// The pixel's combiner inputs, kInputSlots x (r, g, b, a).
struct CombinerInputs {
  int v[kInputSlots * 4];
};

// Runs one cycle: reads in->v, writes the result into the combined slot.
inline void combine_cycle(const CombinerProgram& p, int cycle, CombinerInputs& in) {
  int out[4];
  for (int ch = 0; ch < 4; ch++) {
    const uint8_t* o = p.op[cycle][ch];
    out[ch] = combine_lerp(in.v[o[0]], in.v[o[1]], in.v[o[2]], in.v[o[3]]);
  }
  for (int ch = 0; ch < 4; ch++) in.v[kInCombined * 4 + ch] = out[ch];
}

// The constant inputs of a state: primitive, environment, key and convert
// values, one and zero; the per-pixel slots are left at 0.
void fill_constant_inputs(const DrawState& s, CombinerInputs& in);

}  // namespace RT64
