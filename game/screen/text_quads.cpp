// The text quad buffer and the quads drawn from it: guest 0x00264888 ..
// 0x0026965C. The RSP reads the vertices when the frame's list is rendered,
// so each quad of a pass has vertices of its own.
#include "game/screen/text_quads.h"

#include "game/guest/registry.h"
#include "game/records/kernel/resource.h"
#include "game/records/screen/text_state.h"
#include "game/screen/draw2d_calls.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

constexpr uint32_t kQuadBufferBytes = kQuadVertexCount * QuadVertex::size;
static_assert(kQuadBufferBytes == 0x8000);
constexpr uint32_t kQuadBufferFlags = kernel::MH_TOP | kernel::MH_PERSIST | kernel::MH_PINNED;
constexpr int16_t kQuadZ = -300;

// The unit square the buffer starts with, corner m = i mod 4 of vertex i.
constexpr QuadCorner kInitialCorners[4] = {{-1, 1, 0, 0}, {1, 1, 2048, 0}, {1, -1, 2048, 2048}, {-1, -1, 0, 2048}};

}  // namespace

/// 0x00264888 quad_vertices_alloc: rec is the TextState. Allocates the 512
/// quads and writes the unit square into each; quad_count is left alone. On
/// failure only the handle word is cleared.
void quad_vertices_alloc(Guest& g, uint32_t rec) {
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, kQuadBufferBytes, kQuadBufferFlags, guest::unread);
  g.write(rec, TextState::quad_vertex_handle, handle);
  if (handle == 0) return;
  const uint32_t vertices = g.read(handle, kernel::MemHandle::data);
  g.write(rec, TextState::quad_vertices, vertices);
  for (uint32_t i = 0; i < kQuadVertexCount; i++)
    write_white_vertex(g, vertices + QuadVertex::size * i, kInitialCorners[i % 4], kQuadZ);
}
GUEST_ROUTINE(quad_vertices_alloc);

/// 0x00267B98 glyph_quad_draw: the first tile of an intensity frame as the
/// next quad of the buffer, top-left at (x, y). The caller checks the limit.
void glyph_quad_draw(Guest& g, uint32_t frame, int16_t x, int16_t y, float sx, float sy) {
  const int16_t slot = g.read(TextState::base, TextState::quad_count);
  g.write(TextState::base, TextState::quad_count, static_cast<int16_t>(slot + 1));
  const uint32_t quad = g.read(TextState::base, TextState::quad_vertices) +
                        4 * QuadVertex::size * static_cast<uint32_t>(static_cast<int32_t>(slot));
  const Tile t = tile_at(g, frame + ImageFrame::tiles);
  load_texture_i(g, t.texels(), t.w, t.h);
  const auto x2 = static_cast<int16_t>(guest::f32_to_s32(static_cast<float>(x) + static_cast<float>(t.w) * sx));
  const auto y2 = static_cast<int16_t>(guest::f32_to_s32(static_cast<float>(y) + static_cast<float>(t.h) * sy));
  // s10.5 at twice the texel count: the 2D pass's texture scale of one half.
  const auto s = static_cast<int16_t>(t.w * 64), tt = static_cast<int16_t>(t.h * 64);
  write_corner(g, quad + 0 * QuadVertex::size, {x, y, 0, 0});
  write_corner(g, quad + 1 * QuadVertex::size, {x2, y, s, 0});
  write_corner(g, quad + 2 * QuadVertex::size, {x2, y2, s, tt});
  write_corner(g, quad + 3 * QuadVertex::size, {x, y2, 0, tt});
  dl_append(g, gbi::vtx(quad, 4, 0));
  dl_append(g, gbi::tri2(2, 1, 0, 0, 3, 2));
}
GUEST_ROUTINE(glyph_quad_draw);

/// 0x00268B68 quad_vertices_free: frees the buffer when there is one and
/// clears both words.
void quad_vertices_free(Guest& g, uint32_t rec) {
  const uint32_t handle = g.read(rec, TextState::quad_vertex_handle);
  if (handle != 0) call_guest(g, sym::mem_free, guest::unread, handle);
  g.write(rec, TextState::quad_vertex_handle, 0);
  g.write(rec, TextState::quad_vertices, 0);
}
GUEST_ROUTINE(quad_vertices_free);

/// 0x0026965C image_draw_quad: a level image frame as one quad, always read
/// as an intensity frame whatever its kind.
void image_draw_quad(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy) {
  if (g.read(TextState::base, TextState::quad_vertices) == 0) return;
  if (g.read(TextState::base, TextState::quad_count) >= kQuadLimit) return;
  const uint32_t handle = level_image(g, id, kImageLoadFlags);
  if (handle == 0) return;
  const FrameRef f = image_frame_of(g, handle, frame);
  if (f.addr != 0) {
    glyph_quad_draw(g, f.addr, static_cast<int16_t>(x), static_cast<int16_t>(y), sx, sy);
    touch(g, handle);
  }
  release(g, handle);
}
GUEST_ROUTINE(image_draw_quad);

}  // namespace game::screen
