// The level backdrop: guest 0x00283E58 .. 0x00284AD0.
#include "game/render/backdrop.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/matrix.h"
#include "game/records/math/vector.h"
#include "game/records/render/blocks.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "lib/guest/numeric.h"

namespace game::render {

using guest::call_guest;
using guest::Guest;
namespace bd = backdrop;
using game::world::World;

namespace {

constexpr uint32_t kWorld = World::base;
constexpr uint32_t kWeight = 0x80;  // backdrop_weight, after the two matrices

uint32_t image_data(const Guest& g) { return g.u32(bd::image.get(g)); }

// Side image k's ArrayBlock of tiles.
uint32_t side_image(const Guest& g, uint32_t k) {
  const uint32_t images = block_at(g, image_data(g), bd::kEntryImages);
  return images + bd::kArrayRecords + k * g.u32(images);
}

uint32_t alpha_byte(float scale, float weight) {
  return static_cast<uint32_t>(guest::f32_to_s32(scale * weight)) & 0xFF;
}

}  // namespace

/// 0x00283E58 backdrop_load: the current level's backdrop, when it names
/// one: the image (held until backdrop_free), the globals and the vertices.
void backdrop_load(Guest& g) {
  const uint32_t table = g.read(kWorld, World::backdrop_table);
  const uint32_t count = block_count(g, table);
  const int32_t index = g.read(g.read(kWorld, World::level_info), game::world::LevelInfo::backdrop_index);
  // deviation: an index below -1 would read before the table; it means no
  // backdrop, as -1 does.
  if (count == 0 || index < 0 || static_cast<uint32_t>(index) >= count) {
    bd::loaded.set(g, 0);
    return;
  }
  bd::loaded.set(g, 1);
  guest::GuestFrame frame(g, 4);
  const uint32_t key = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, table, g.read(kWorld, World::rom_sub18),
                                            index, frame.addr());
  const uint32_t size = g.u32(frame.addr());
  const uint32_t image = call_guest<uint32_t>(g, sym::res_get, guest::unread, key, size,
                                              static_cast<uint32_t>(bd::kLoadFlags), 0u, 0u, guest::unread, 1);
  bd::image.set(g, image);
  // deviation: the game reads the image without looking at the handle; with
  // no memory left the level goes without a backdrop.
  if (image == 0) {
    bd::loaded.set(g, 0);
    return;
  }
  const uint32_t header = block_at(g, image_data(g), bd::kEntryHeader);
  const int32_t width = g.read(header, bd::Header::width), height = g.read(header, bd::Header::height);
  bd::width.set(g, width);
  bd::height.set(g, height);
  bd::y_offset.set(g, g.read(header, bd::Header::y_offset));
  for (uint32_t k = 0; k < 3; k++) g.write_u8(bd::kCapColour + k, g.u8(header + bd::Header::cap + k));
  g.write_u8(bd::kCapColour + 3, 0xFF);
  bd::columns.set(g, guest::div_s32(width, bd::kTileWidth));
  bd::rows.set(g, guest::div_s32(height, bd::kTileHeight));
  if (bd::columns.get(g) == 0 || bd::rows.get(g) == 0) {
    bd::loaded.set(g, 0);
    return;
  }
  backdrop_build_vertices(g);
}
GUEST_ROUTINE(backdrop_load);

/// 0x00283F9C backdrop_build_vertices: the four sides' tiles, row by row,
/// 100 units wide in all, then the cap: the first vertex of each side.
void backdrop_build_vertices(Guest& g) {
  if (bd::loaded.get(g) == 0) return;
  const int32_t columns = bd::columns.get(g), rows = bd::rows.get(g);
  const uint32_t n = static_cast<uint32_t>(columns * rows);
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, static_cast<int32_t>(n * 256 + bd::kCapBytes),
                           static_cast<uint32_t>(bd::kLoadFlags), guest::unread);
  bd::vertex_handle.set(g, handle);
  // deviation: the game fills the buffer without looking at the handle; with
  // no memory left the level goes without a backdrop.
  if (handle == 0) {
    bd::loaded.set(g, 0);
    return;
  }
  const uint32_t base = g.u32(handle);
  bd::vertices.set(g, base);
  const float w = static_cast<float>(guest::div_s32(100, columns));
  const float hstep = -(w * bd::tile_height_factor.get(g));
  uint32_t vtx = base;
  for (uint32_t s = 0; s < bd::kSides; s++) {
    float y = -hstep * static_cast<float>(rows);
    for (int32_t row = 0; row < rows; row++) {
      float x = bd::first_column_x.get(g);
      for (int32_t col = 0; col < columns; col++) {
        backdrop_tile_vertices(g, vtx, x, y, bd::side_z.get(g), w, hstep, guest::unread, static_cast<int32_t>(s));
        vtx += bd::kTileBytes;
        x = x + w;
      }
      y = y + hstep;
    }
  }
  for (uint32_t s = 0; s < bd::kSides; s++) {
    const uint32_t cap = vtx + s * gbi::kVertexBytes;
    g.copy(cap, base + s * n * bd::kTileBytes, gbi::kVertexBytes);
    for (uint32_t k = 0; k < 3; k++)
      g.write_u8(cap + Vertex::c0.off + k, static_cast<uint8_t>(bd::kCapVertexColour[k]));
  }
}
GUEST_ROUTINE(backdrop_build_vertices);

/// 0x00284280 backdrop_tile_vertices: a0 four vertices, a1..a3 x, y, z of
/// the tile's top-left corner, then tile width, height step (negative), an
/// unread word and the side 0..3 on the stack. The tile is turned about the
/// vertical axis by quarter turns and coloured by side.
void backdrop_tile_vertices(Guest& g, uint32_t vtx, float x, float y, float z, float w, float hstep,
                            guest::Unread /*unused*/, int32_t side) {
  const int32_t xs[4] = {guest::f32_to_s32(x), guest::f32_to_s32(x + w), guest::f32_to_s32(x + w),
                         guest::f32_to_s32(x)};
  const int32_t ys[4] = {guest::f32_to_s32(y), guest::f32_to_s32(y), guest::f32_to_s32(y + hstep),
                         guest::f32_to_s32(y + hstep)};
  constexpr int16_t kS[4] = {0, 0x1000, 0x1000, 0}, kT[4] = {0, 0, 0x0800, 0x0800};
  const int16_t zs = static_cast<int16_t>(guest::f32_to_s32(z));
  const float scale = bd::colour_scale.get(g), a = bd::colour_a.get(g), b = bd::colour_b.get(g);
  const float colours[4][3] = {{0.0f, 0.0f, a}, {a, 0.0f, 0.0f}, {0.0f, 0.0f, b}, {b, 0.0f, 0.0f}};
  const uint32_t s = static_cast<uint32_t>(side) & 3;
  for (uint32_t k = 0; k < 4; k++) {
    const uint32_t v = vtx + k * gbi::kVertexBytes;
    const int16_t X = static_cast<int16_t>(xs[k]), Z = zs;
    int16_t rx = X, rz = Z;
    switch (s) {
      case 1: rx = Z, rz = static_cast<int16_t>(-X); break;
      case 2: rx = static_cast<int16_t>(-X), rz = static_cast<int16_t>(-Z); break;
      case 3: rx = static_cast<int16_t>(-Z), rz = X; break;
      default: break;
    }
    g.write(v, Vertex::x, rx);
    g.write(v, Vertex::y, static_cast<int16_t>(ys[k]));
    g.write(v, Vertex::z, rz);
    g.write(v, Vertex::flag, 0);
    g.write(v, Vertex::s, kS[k]);
    g.write(v, Vertex::t, kT[k]);
    for (uint32_t c = 0; c < 3; c++)
      g.write_u8(v + Vertex::c0.off + c, static_cast<uint8_t>(guest::f32_to_s32(scale * colours[s][c])));
    g.write(v, Vertex::c3, 0xFF);
  }
}
GUEST_ROUTINE(backdrop_tile_vertices);

/// 0x0028451C backdrop_draw: a0 the View's backdrop_mtx. The tiles, each
/// loaded on its own as a 64 x 32 colour-indexed tile, then the cap, faded
/// by the View's backdrop weight.
void backdrop_draw(Guest& g, uint32_t mtx) {
  using namespace gbi;
  if (bd::loaded.get(g) == 0) return;
  auto emit = [&g](Cmd c) { kernel::dl_append(g, c); };
  emit(pipe_sync());
  emit(set_cycle_type(kCycle1));
  emit(geometry_mode(kGeomFog | kGeomLighting | kGeomTextureGen, 0));
  emit(geometry_mode(kGeomCullFront | kGeomCullBack, 0));
  emit(set_texture_lut(kTlutRgba16));
  emit(texture(0x8000, 0x8000, 0, 0, true));
  emit(set_texture_filter(kFilterBilinear));
  emit(set_texture_persp(true));
  const float weight = g.f32(mtx + kWeight);
  if (weight != bd::opaque_weight.get(g)) {
    call_guest(g, sym::set_combine_mode, 24);
    call_guest(g, sym::set_render_mode, 21);
  } else {
    call_guest(g, sym::set_render_mode, 30);
    call_guest(g, sym::set_combine_mode, 40);
  }
  emit(gbi::mtx(mtx + kernel::words::frame_parity.get(g) * game::math::MtxFixed::size, kMtxLoad));

  const uint32_t palette = block_at(g, image_data(g), bd::kEntryPalette) + bd::kArrayRecords;
  emit(set_texture_image(kFmtRgba, kSiz16, 1, palette));
  emit(tile_sync());
  emit(set_tile(TileDesc{.tmem = 0x100, .tile = 7}));
  emit(load_sync());
  emit(load_tlut(7, 256));
  emit(pipe_sync());

  const uint32_t tiles = static_cast<uint32_t>(bd::columns.get(g) * bd::rows.get(g));
  const uint32_t prim = 0xFF00FF00u | alpha_byte(bd::side_alpha_scale.get(g), weight);
  uint32_t vtx = bd::vertices.get(g);
  for (uint32_t s = 0; s < bd::kSides; s++) {
    const uint32_t image = side_image(g, s % 2);
    const uint32_t tile_size = g.u32(image);
    for (uint32_t i = 0; i < tiles; i++, vtx += bd::kTileBytes) {
      emit(set_texture_image(kFmtCi, kSiz16, 1, image + bd::kArrayRecords + i * tile_size));
      emit(set_tile(TileDesc{.fmt = kFmtCi, .siz = kSiz16, .tile = 7, .cmt = kTexClamp, .cms = kTexClamp}));
      emit(load_sync());
      emit(load_block(7, 0, 0, 0x3FF, 0x100));
      emit(pipe_sync());
      emit(set_tile(TileDesc{.fmt = kFmtCi, .siz = kSiz8, .line = 8, .cmt = kTexClamp, .cms = kTexClamp}));
      emit(set_tile_size(0, 0, 0, (bd::kTileWidth - 1) << 2, (bd::kTileHeight - 1) << 2));
      emit(set_prim_color(0, 0, prim));
      emit(gbi::vtx(vtx, 4, 0));
      emit(tri2(0, 1, 2, 2, 3, 0));
    }
  }
  emit(pipe_sync());
  const uint32_t cap = static_cast<uint32_t>(g.u8(bd::kCapColour)) << 24 |
                       static_cast<uint32_t>(g.u8(bd::kCapColour + 1)) << 16 |
                       static_cast<uint32_t>(g.u8(bd::kCapColour + 2)) << 8;
  emit(set_prim_color(0, 0, cap | alpha_byte(bd::cap_alpha_scale.get(g), weight)));
  call_guest(g, sym::set_combine_mode, 25);
  emit(gbi::vtx(vtx, 4, 0));
  emit(tri2(0, 1, 2, 2, 3, 0));
}
GUEST_ROUTINE(backdrop_draw);

/// 0x00284A60 backdrop_reset: forgets the backdrop without freeing it (boot).
void backdrop_reset(Guest& g) {
  bd::image.set(g, 0);
  bd::vertex_handle.set(g, 0);
  bd::loaded.set(g, 0);
}
GUEST_ROUTINE(backdrop_reset);

/// 0x00284A80 backdrop_free: frees the image and the vertices; loaded is
/// left for the next backdrop_load to set.
void backdrop_free(Guest& g) {
  for (Global<uint32_t> h : {bd::image, bd::vertex_handle}) {
    if (h.get(g) == 0) continue;
    call_guest(g, sym::mem_free, guest::unread, h.get(g));
    h.set(g, 0);
  }
}
GUEST_ROUTINE(backdrop_free);

/// 0x00284AD0 backdrop_update: a0 the View's backdrop_mtx, a1 the camera
/// position. This frame's matrix: the box scaled and centred on the camera
/// in x and z, its height following the camera by a share only.
void backdrop_update(Guest& g, uint32_t mtx, uint32_t camera) {
  if (bd::loaded.get(g) == 0) return;
  guest::GuestFrame frame(g, game::math::Mtx44::size);
  const float s = bd::box_scale.get(g);
  call_guest(g, sym::mtx_scaling, frame.addr(), s, s, s);
  const int32_t q = guest::div_s32(1400, bd::columns.get(g));
  const float f = (static_cast<float>(q) * bd::offset_factor_a.get(g)) * bd::offset_factor_b.get(g);
  const game::math::Vec3Value c = game::math::read_vec3(g, camera);
  const float ty = (c.y + static_cast<float>(bd::y_offset.get(g)) * f) - bd::camera_height_share.get(g) * c.y;
  call_guest(g, sym::mtx_add_translation, frame.addr(), c.x, ty, c.z);
  call_guest(g, sym::mtx_to_fixed, frame.addr(), mtx + kernel::words::frame_parity.get(g) * game::math::MtxFixed::size);
}
GUEST_ROUTINE(backdrop_update);

}  // namespace game::render
