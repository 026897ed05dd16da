// Texture handles, texture resource requests and loads into TMEM.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::render {

void tex_handle_init(guest::Guest& g, uint32_t handle);
// The trail draw passes the nonzero tex_request_load result as mem and the chosen animation frame
// as image.
void tex_load(guest::Guest& g, uint32_t handle, uint32_t mem, int32_t image, int32_t palette, int32_t s_scale,
              int32_t t_scale, uint32_t s_flags, uint32_t t_flags, uint32_t shift);
void tex_handle_set(guest::Guest& g, uint32_t handle, uint32_t key, uint32_t size);
// Trail callers skip this for index -1, which means no texture.
void tex_handle_set_world(guest::Guest& g, uint32_t handle, int32_t index);
// On 0 model_draw skips the record; a nonzero result goes to tex_resolve and tex_load, then to
// res_release once drawn.
uint32_t tex_request_load(guest::Guest& g, uint32_t handle, uint32_t load_flags, int32_t sync);
// Fills desc, caller storage of TexDesc::size bytes, from a nonzero tex_request_load result.
void tex_resolve(guest::Guest& g, uint32_t mem, uint32_t desc);
void tex_cache_invalidate(guest::Guest& g);
void tex_unpack_callback(guest::Guest& g, guest::Unread, uint32_t request);

}  // namespace game::render
