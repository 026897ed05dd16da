// The players' radars: the blip map, the dial and arrow matrices and the
// radar's draw: guest 0x00269A74 .. 0x0026A408.
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/indicator.h"
#include "game/screen/matrix_pool.h"
#include "game/screen/view.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

using actor::Actor;
using guest::f32_to_s32;
using player::Player;
using world::World;
namespace id = indicator_data;

constexpr Global<uint8_t> kShowPlayers =
    guest::global(behaviour::GameOptions::base, behaviour::GameOptions::play_style);

constexpr int32_t kMapSize = 64, kMapCentre = 32;
constexpr uint32_t kBlipFlags = actor::kActorModelKnown | actor::kActorActive;
constexpr uint32_t kFlashOffBits = 0xC;  // of the low byte of the mode's frame count: both clear, kind 1 blinks off

// Fields of level actors that choose their blip.
constexpr Field<int16_t> kHitPoints{actor::actor_offset(actor::ActorStateController::hit_points)};
constexpr uint32_t kBehaviourSlot0 = Actor::controller + actor::behaviour_slots::ids.off;
static_assert(kHitPoints.off == 0x16C && kBehaviourSlot0 == 0x2DC);

// Palette indices per blip kind: the first colour, the second.
struct BlipColours {
  uint8_t c, r;
  bool large;
};
constexpr BlipColours kBlips[kBlipKinds] = {{9, 10, false}, {1, 2, true},   {7, 8, false},
                                            {5, 6, false},  {3, 4, false},  {11, 11, true},
                                            {12, 12, true}, {13, 13, true}, {14, 14, true}};

// Render state of the blip map.
constexpr int32_t kMapCombineMode = 24, kMapRenderMode = 21;
constexpr uint32_t kPaletteTmem = 0x100;  // 64-bit words: the upper half of texture memory
constexpr uint32_t kPaletteEntries = 16;
constexpr uint32_t kLoadTile = 7;
constexpr int32_t kClipRatio = 4;
constexpr uint32_t kEnvGrey = 0x64646400;

// The blip map's texel at (x, y), inside the map only.
void put_texel(Guest& g, uint32_t map, int32_t x, int32_t y, uint8_t colour) {
  // deviation: a large blip at 1 or 62 reaches -1 or 64; those texels are left out.
  if (x < 0 || y < 0 || x >= kMapSize || y >= kMapSize) return;
  const uint32_t at =
      map + static_cast<uint32_t>(y) * PlayerIndicator::picture_row_bytes + static_cast<uint32_t>(x) / 2;
  const uint8_t old = g.u8(at);
  g.write_u8(
      at, x % 2 == 0 ? static_cast<uint8_t>((old & 0x0F) | colour << 4) : static_cast<uint8_t>((old & 0xF0) | colour));
}

// The blip kind of a level actor, or -1.
int32_t actor_blip(Guest& g, uint32_t a) {
  const uint32_t desc = g.read(a, Actor::descriptor);
  // deviation: the console reads the category at address 0 for an actor without a descriptor; no blip.
  if (desc == 0) return -1;
  switch (g.read(desc, actor::ActorDescriptor::kind)) {
    case actor::kDescItem: return 2;
    case actor::kDescCreature12: return 1;
    case actor::kDescCreature: break;
    default: return -1;
  }
  if (g.read(a, kHitPoints) == 0) return -1;
  const uint16_t sub = g.read(a, Actor::type_id);
  if (sub >= 0x65 && sub <= 0x68) return 3;
  if (g.u8(a + kBehaviourSlot0) == 10) return 4;
  if (sub >= 0x4B2 && sub <= 0x4B4) return 0;
  if (sub == 0x3FF) return 2;
  return -1;
}

// A blip for whatever stands at (x, z) when it lies in range and on the map.
void blip_at(Guest& g, uint32_t ind, uint32_t from, uint32_t at, const id::BlipScale& k, int32_t kind) {
  const float dx = g.read(at, Actor::position[0]) - g.read(from, Actor::position[0]);
  const float dz = g.read(at, Actor::position[2]) - g.read(from, Actor::position[2]);
  const float xx = dx * dx, zz = dz * dz;
  if (!(xx + zz < k.range_sq.get(g))) return;
  const float scale = k.scale.get(g), offset = k.offset.get(g);
  const int32_t mx = f32_to_s32(dx * scale + offset), mz = f32_to_s32(dz * scale + offset);
  if (!(static_cast<float>(mx * mx + mz * mz) < k.radius_sq.get(g))) return;
  radar_blip_plot(g, ind, kind, mx + kMapCentre, mz + kMapCentre);
}

uint32_t target_shown(Guest& g) {
  const uint32_t t = g.read(World::base, World::radar_target);
  return t != 0 && (g.read(t, Actor::flags) & actor::kActorModelKnown) != 0 ? t : 0;
}

int32_t alpha_of(Guest& g, uint32_t ind) { return f32_to_s32(g.read(ind, PlayerIndicator::alpha)); }

}  // namespace

/// 0x00269A74 radar_blip_plot: a blip of kind 0..8 centred on texel (x, y) of
/// the blip map, over what lies there; nothing unless 1 <= x, y <= 62.
void radar_blip_plot(Guest& g, uint32_t ind, int32_t kind, int32_t x, int32_t y) {
  if (x < 1 || x > kMapSize - 2 || y < 1 || y > kMapSize - 2) return;
  // deviation: kinds outside 0..8 index past the console's colour table; they plot nothing.
  if (kind < 0 || kind >= kBlipKinds) return;
  const BlipColours& b = kBlips[kind];
  uint8_t c = b.c, r = b.r;
  if (kind == 1 && (kernel::words::mode_frame_count.get(g) & kFlashOffBits) == 0) c = r = 0;
  const uint32_t map = ind + PlayerIndicator::picture;
  for (int32_t dy = -1; dy <= 1; dy++)
    for (int32_t dx = -1; dx <= 1; dx++) put_texel(g, map, x + dx, y + dy, b.large || dx == 0 || dy == 0 ? c : r);
  if (b.large) {
    put_texel(g, map, x, y - 2, c);
    put_texel(g, map, x, y + 2, c);
    put_texel(g, map, x - 2, y, r);
    put_texel(g, map, x + 2, y, r);
  }
}
GUEST_ROUTINE(radar_blip_plot);

/// 0x00269DC0 player_indicator_update: this frame's blips, the dial turned
/// with the player's facing and, while the level's target is shown, the
/// arrow around the dial pointing at it. The matrices map the radar's
/// pixels into the player's View at its screen scale.
void player_indicator_update(Guest& g, uint32_t ind, uint32_t player) {
  const uint32_t view = g.read(player, Player::view);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const float k = id::depth_scale.get(g);
  const float rx = g.read(ind, PlayerIndicator::x), ry = g.read(ind, PlayerIndicator::y);
  const float kx = k / sx, ky = k / sy;
  const float at_x = kx * rx, at_y = ky * (g.read(view, View::vp_height) - ry);
  indicator_image_clear(g, ind);

  const float phi = g.read(player, Actor::heading) + id::facing_offset.get(g);
  const uint32_t m1 = ind + PlayerIndicator::dial_mtx;
  call_guest(g, sym::mtx_rotation_z, m1, phi);
  call_guest(g, sym::mtx_pretranslate, m1, -31.0f, id::dial_offset_y.get(g), 0.0f);
  call_guest(g, sym::mtx_add_translation, m1, id::dial_offset_x.get(g), 32.0f, 0.0f);
  call_guest(g, sym::mtx_add_translation, m1, at_x, at_y - id::dial_lift.get(g), 0.0f);
  call_guest(g, sym::mtx_postscale, m1, sx, sy, k);

  if (const uint32_t t = target_shown(g); t != 0) {
    guest::GuestFrame d(g, 16);
    call_guest(g, sym::vec3_sub, d.addr(), player + Actor::position.off, t + Actor::position.off);
    g.write_f32(d.addr(4), 0.0f);
    call_guest(g, sym::vec3_normalize, d.addr());
    const float dx = g.f32(d.addr(0)), dz = g.f32(d.addr(8));
    const float s = call_guest<float>(g, sym::sinf, phi), c = call_guest<float>(g, sym::cosf, phi);
    const float dot = s * dx + c * dz, cross = c * dx - s * dz;
    float theta = call_guest<float>(g, sym::acos_lookup, dot);
    if (cross > 0.0f) theta = -theta;
    const float radius = id::arrow_radius.get(g);
    const float orbit_x = call_guest<float>(g, sym::sinf, theta) * radius + id::dial_offset_x.get(g);
    const float orbit_y = id::dial_offset_y.get(g) - call_guest<float>(g, sym::cosf, theta) * radius;
    const uint32_t m2 = ind + PlayerIndicator::arrow_mtx;
    call_guest(g, sym::mtx_rotation_z, m2, theta);
    call_guest(g, sym::mtx_pretranslate, m2, -7.0f, -16.0f, 0.0f);
    call_guest(g, sym::mtx_add_translation, m2, at_x, at_y, 0.0f);
    call_guest(g, sym::mtx_add_translation, m2, orbit_x, orbit_y, 0.0f);
    call_guest(g, sym::mtx_postscale, m2, sx, sy, k);
  }

  if (kShowPlayers.get(g) == 0) {
    const int32_t n = g.read(World::base, World::frame_actor_count);
    for (int32_t i = 0; i < n; i++) {
      const uint32_t a = g.read(World::base, World::frame_actors[static_cast<uint32_t>(i)]);
      if ((g.read(a, Actor::flags) & kBlipFlags) != kBlipFlags) continue;
      const int32_t kind = actor_blip(g, a);
      if (kind >= 0) blip_at(g, ind, player, a, id::kActorBlips, kind);
    }
  } else {
    const int32_t kind = kPlayerBlip0 + g.read(player, Player::pad);
    for (uint32_t q = g.read(player::PlayerManager::base, player::PlayerManager::play_head); q != 0;
         q = g.read(q, Player::list_next)) {
      if (q == player || (g.read(q, Actor::flags) & kBlipFlags) != kBlipFlags) continue;
      blip_at(g, ind, player, q, id::kPlayerBlips, kind);
    }
  }
}
GUEST_ROUTINE(player_indicator_update);

/// 0x0026A408 player_indicator_draw: the dial and the blip map through this
/// frame's copy of the dial matrix, then, when the radar shows level actors,
/// the bezel and the arrow. Without a matrix from the pool the radar is not
/// drawn; without the arrow's, only the arrow is left out.
void player_indicator_draw(Guest& g, uint32_t ind, uint32_t view) {
  using namespace gbi;
  call_guest(g, sym::view_emit_2d_projection, view);
  call_guest(g, sym::render_modes_invalidate);
  call_guest(g, sym::tex_cache_invalidate);
  // The grids and the map's square carry 128 a texel: 2D image mode's half scale, and the RDP's halving of
  // coordinates without perspective correction, draw them one texel a pixel.
  call_guest(g, sym::draw2d_image_mode, alpha_of(g, ind));
  kernel::dl_append_clip_ratio(g, kClipRatio);

  const bool levels = kShowPlayers.get(g) == 0;
  const uint32_t dial = call_guest<uint32_t>(g, sym::matrix_pool_take, kLevelMatrixPool, 1);
  g.write(ind, PlayerIndicator::dial_fixed, dial);
  if (dial != 0) call_guest(g, sym::mtx_to_fixed, ind + PlayerIndicator::dial_mtx, dial);
  uint32_t arrow = 0;
  if (levels) {
    arrow = call_guest<uint32_t>(g, sym::matrix_pool_take, kLevelMatrixPool, 1);
    g.write(ind, PlayerIndicator::arrow_fixed, arrow);
    if (arrow != 0) call_guest(g, sym::mtx_to_fixed, ind + PlayerIndicator::arrow_mtx, arrow);
  }
  // deviation: the console writes through and draws with a 0 from the exhausted pool.
  if (dial == 0) return;

  const float alpha = g.read(ind, PlayerIndicator::alpha);
  dl_append(g,
            set_env_color(kEnvGrey | (static_cast<uint32_t>(f32_to_s32(alpha * id::env_alpha_factor.get(g))) & 0xFF)));
  dl_append(g, mtx(dial, kMtxLoad));
  call_guest(g, sym::image_grid_draw, kIndicatorImage, kIndicatorFrames[0], ind + PlayerIndicator::grids[0]);

  dl_append(g, pipe_sync());
  dl_append(g, set_cycle_type(kCycle1));
  call_guest(g, sym::set_combine_mode, kMapCombineMode);
  call_guest(g, sym::set_render_mode, kMapRenderMode);
  dl_append(g, set_prim_color(0, 0, 0xFFFFFF00u | static_cast<uint32_t>(alpha_of(g, ind))));
  dl_append(g, set_texture_lut(kTlutRgba16));
  // The palette into the upper half of texture memory.
  dl_append(g, set_texture_image(kFmtRgba, kSiz16, 1, ind + PlayerIndicator::palette));
  dl_append(g, tile_sync());
  dl_append(g, set_tile(TileDesc{.fmt = kFmtRgba, .siz = kSiz4, .tmem = kPaletteTmem, .tile = kLoadTile}));
  dl_append(g, load_sync());
  dl_append(g, load_tlut(kLoadTile, kPaletteEntries));
  dl_append(g, pipe_sync());
  // The 64 x 64 CI4 map, loaded as 16-bit words four texels at a time.
  constexpr uint32_t kMapWords = kMapSize * kMapSize / 4, kRowWords = PlayerIndicator::picture_row_bytes / 8;
  dl_append(g, set_texture_image(kFmtCi, kSiz16, 1, ind + PlayerIndicator::picture));
  dl_append(g, set_tile(TileDesc{.fmt = kFmtCi, .siz = kSiz16, .tile = kLoadTile}));
  dl_append(g, load_sync());
  dl_append(g, load_block(kLoadTile, 0, 0, kMapWords - 1, (2047 + kRowWords) / kRowWords));
  dl_append(g, pipe_sync());
  dl_append(g, set_tile(TileDesc{.fmt = kFmtCi, .siz = kSiz4, .line = kRowWords}));
  dl_append(g, set_tile_size(0, 0, 0, (kMapSize - 1) << 2, (kMapSize - 1) << 2));
  dl_append(g, vtx(ind + PlayerIndicator::square, 4, 0));
  dl_append(g, tri2(0, 1, 2, 2, 3, 0));

  if (!levels) return;
  call_guest(g, sym::draw2d_image_mode, alpha_of(g, ind));
  const auto at = [](float v) { return int32_t{static_cast<int16_t>(f32_to_s32(v))}; };
  call_guest(g, sym::image_draw, kIndicatorImage, kBezelFrame,
             at(g.read(ind, PlayerIndicator::x) + g.read(view, View::vp_x)),
             at(g.read(ind, PlayerIndicator::y) + g.read(view, View::vp_y)), g.read(view, View::screen_scale_x),
             g.read(view, View::screen_scale_y), 0);
  // deviation: without a matrix for the arrow the console draws it through address 0; it is left out.
  if (target_shown(g) == 0 || arrow == 0) return;
  dl_append(g, mtx(arrow, kMtxLoad));
  call_guest(g, sym::image_grid_draw, kIndicatorImage, kIndicatorFrames[1], ind + PlayerIndicator::grids[1]);
}
GUEST_ROUTINE(player_indicator_draw);

}  // namespace game::screen
