// The calls 2D drawing makes into its neighbours and into the image helpers
// it shares with them, by guest address: the level's images and resources,
// the resource references of one draw, the frame lookup and the 4-bit
// texture load.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/screen/draw2d_calls.h"
#include "game/records/screen/image.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"

namespace game::screen {

using guest::call_guest;
using kernel::dl_append;

// A MemHandle of the level image, one reference taken; 0 when the level has none.
inline uint32_t level_image(Guest& g, int32_t id, int32_t flags) {
  return call_guest<uint32_t>(g, sym::world_image_get, kWorld, id, flags, kLoadSync);
}
inline uint32_t level_resource(Guest& g, int32_t id) {
  return call_guest<uint32_t>(g, sym::world_resource_get, kWorld, id, kImageLoadFlags, kLoadSync);
}
// Marks the resource as used by this frame's list, so that the cache keeps it.
inline void touch(Guest& g, uint32_t handle) { call_guest(g, sym::res_touch, guest::unread, handle); }
inline void release(Guest& g, uint32_t handle) { call_guest(g, sym::res_release, guest::unread, handle); }
inline FrameRef image_frame_of(Guest& g, uint32_t handle, int32_t frame) {
  guest::GuestFrame out(g, 8);
  g.write_u32(out.addr(0), 0);
  g.write_u8(out.addr(4), 0);
  call_guest(g, sym::image_frame, handle, frame, out.addr(0), out.addr(4));
  return FrameRef{g.u32(out.addr(0)), g.u8(out.addr(4))};
}

// Tile 0 becomes a w x h I4 texture at texture-memory 0.
inline void load_texture_i(Guest& g, uint32_t texels, uint32_t w, uint32_t h) {
  call_guest(g, sym::dl_load_texture_i, texels, w, h);
}

}  // namespace game::screen
