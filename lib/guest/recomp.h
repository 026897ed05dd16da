// The register record every translated function takes, and the function shape.
#pragma once

#include <cstdint>

// One 8-byte floating-point register. In 64-bit FPU mode (the only mode this
// game's threads run in) a single lives in the low word and a double fills it.
union FprSlot {
  double d;
  uint64_t u64;
  float fl;       // single value: the low word on this little-endian host
  uint32_t u32l;  // bits of the low word
};
static_assert(sizeof(FprSlot) == 8);

// Register record of one guest thread. General registers are 64-bit slots that
// hold sign-extended 32-bit values. hi/lo live in each function's locals.
struct recomp_context {
  uint64_t r[32];  // r0..r31; r0 stays 0
  FprSlot f[32];   // f0..f31
  FprSlot* f_odd;  // odd register n is f_odd[n - 1] in 64-bit mode
  uint32_t status_reg;
  uint8_t fpu_64bit_mode;  // 1: 32 independent 64-bit FPRs
};

// Register numbers of the o32 ABI.
namespace reg {
inline constexpr int zero = 0, at = 1, v0 = 2, v1 = 3, a0 = 4, a1 = 5, a2 = 6, a3 = 7;
inline constexpr int t0 = 8, s0 = 16, s1 = 17, s2 = 18, s3 = 19, s4 = 20, s5 = 21, s6 = 22, s7 = 23;
inline constexpr int t8 = 24, t9 = 25, k0 = 26, k1 = 27, gp = 28, sp = 29, fp = 30, ra = 31;
}  // namespace reg

#define RECOMP_FUNC extern "C"

// Host entry of a guest routine.
using recomp_func_t = void(uint8_t* rdram, recomp_context* ctx);
