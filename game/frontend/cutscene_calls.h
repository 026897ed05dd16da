// The calls the cut-scene player makes into its neighbours, by guest
// address: the math library's blocks, vectors and matrices, the kernel's heap
// and resource manager.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/math/packed_block.h"
#include "lib/guest/guest.h"

namespace game::frontend::calls {

using guest::call_guest;
using guest::Guest;

inline uint32_t block_entry(Guest& g, uint32_t block, int32_t i) {
  return call_guest<uint32_t>(g, sym::block_entry, block, i);
}
inline uint32_t array_block_size(Guest& g, uint32_t block) {
  return call_guest<uint32_t>(g, sym::array_block_size, block);
}
inline uint32_t record_count(const Guest& g, uint32_t array_block) {
  return g.read(array_block, math::ArrayBlock::record_count);
}
inline uint32_t block_count(const Guest& g, uint32_t offset_block) {
  return g.read(offset_block, math::OffsetBlock::count);
}
// out = a + b, a - b, v * s.
inline void vec3_add(Guest& g, uint32_t out, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_add, out, a, b); }
inline void vec3_sub(Guest& g, uint32_t out, uint32_t a, uint32_t b) { call_guest(g, sym::vec3_sub, out, a, b); }
inline void vec3_scale(Guest& g, uint32_t out, uint32_t v, float s) { call_guest(g, sym::vec3_scale, out, v, s); }
inline float vec3_yaw(Guest& g, uint32_t v) { return call_guest<float>(g, sym::vec3_yaw, v); }
inline float vec3_pitch(Guest& g, uint32_t v) { return call_guest<float>(g, sym::vec3_pitch, v); }
inline float sqrtf(Guest& g, float x) { return call_guest<float>(g, sym::sqrtf, x); }

// The kernel's heap: a MemHandle or 0.
inline uint32_t mem_alloc(Guest& g, uint32_t size, uint32_t flags) {
  return call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, size, flags, guest::unread);
}
inline void mem_free(Guest& g, uint32_t handle) { call_guest(g, sym::mem_free, guest::unread, handle); }
inline void res_release(Guest& g, uint32_t handle) { call_guest(g, sym::res_release, guest::unread, handle); }

}  // namespace game::frontend::calls
