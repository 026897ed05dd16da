// One View's part of the frame: view_frame_setup (0x0025C61C) prepares its
// viewport, scissor, fog clear, backdrop, projection and lights;
// view_draw_world (0x0025CDE8) fixes the order of the world's layers in it.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/matrix.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player_manager.h"
#include "game/records/render/trail.h"
#include "game/records/screen/view_frame.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using kernel::dl_append;
namespace fd = frame_setup_data;

namespace {

constexpr uint32_t kShadeCombineHigh = 0xFFFFFF, kShadeCombineLow = 0xFFFE793C;
constexpr uint32_t kProjectionLoad = gbi::kMtxProjection | gbi::kMtxLoad;
constexpr uint8_t kFogColourMask = 0xF8;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kFarDepth = 0xFFFF;

uint32_t scissor_coord(int16_t v, float k8) {
  return static_cast<uint32_t>(f32_to_s32(static_cast<float>(v) * k8)) & 0xFFF;
}

uint32_t rect_coord(int16_t v) { return gbi::fixed_coord(static_cast<uint32_t>(static_cast<int32_t>(v))); }

// The fog of the depth range [start, kFogEnd]: multiplier and offset of the
// microcode's fog word. Through the guest divider, so that a start of
// kFogEnd cannot trap; view_init and the area blend keep it below.
gbi::Cmd fog_word(int32_t start) {
  const int32_t range = fd::kFogEnd - start;
  return gbi::fog(guest::div_s32(128000, range), guest::div_s32((500 - start) * 256, range));
}

// The sky's projection: the View's camera rotation, the perspective at the
// screen's aspect and a mirror in x; loaded with its normalisation.
void backdrop_projection(Guest& g, uint32_t v, uint32_t parity, int32_t sw, int32_t sh) {
  using math::Mtx44;
  guest::GuestFrame frame(g, 4 * Mtx44::size + 8);
  const uint32_t persp = frame.addr(), mirror = frame.addr(Mtx44::size), rotated = frame.addr(2 * Mtx44::size),
                 m = frame.addr(3 * Mtx44::size), norm = frame.addr(4 * Mtx44::size);
  const float scale = fd::backdrop_scale.get(g);
  call_guest(g, sym::mtxf_perspective, persp, norm, fd::kBackdropFov, static_cast<float>(sw) / static_cast<float>(sh),
             fd::backdrop_near.get(g), fd::backdrop_far.get(g), scale);
  call_guest(g, sym::mtx_scaling, mirror, -1.0f, scale, scale);
  call_guest(g, sym::mtx_mul, rotated, v + View::view_mtx, persp);
  call_guest(g, sym::mtx_mul, m, rotated, mirror);
  call_guest(g, sym::mtx_clamp, m);
  const uint32_t slot = v + View::backdrop_proj_fixed + parity * math::MtxFixed::size;
  call_guest(g, sym::mtx_to_fixed, m, slot);
  dl_append(g, gbi::mtx(slot, kProjectionLoad));
  dl_append(g, gbi::persp_norm(g.u16(norm)));
  call_guest(g, sym::backdrop_draw, v + View::backdrop_mtx);
}

// The clear of a world View's rectangle to its fog colour, with the fog set up.
void fog_clear(Guest& g, uint32_t v, int32_t sw, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  const uint32_t r = g.u8(v + View::env_colour) & kFogColourMask, gr = g.u8(v + View::env_colour + 1) & kFogColourMask,
                 b = g.u8(v + View::env_colour + 2) & kFogColourMask;
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycleFill));
  dl_append(g, gbi::set_combine(kShadeCombineHigh, kShadeCombineLow));
  call_guest(g, sym::set_render_mode, fd::kFogSetupRenderMode);
  dl_append(g, gbi::geometry_mode(0, gbi::kGeomFog));
  // The low half of the fog word is the start on the depth scale.
  dl_append(g, fog_word(static_cast<uint16_t>(g.read(v, View::fog_near))));
  dl_append(g, gbi::set_fog_color(r << 24 | gr << 16 | b << 8 | 0xFF));
  const uint32_t frame = g.read(kernel::GameState::base, kernel::GameState::current_frame);
  dl_append(g, gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, static_cast<uint32_t>(sw),
                                    g.read(frame, kernel::FrameRecord::frame_buffer)));
  const uint32_t c = r << 8 | gr << 3 | b >> 2 | 1;
  dl_append(g, gbi::set_fill_color(c << 16 | c));
  dl_append(g, gbi::fill_rect(rect_coord(x0), rect_coord(y0), rect_coord(x1), rect_coord(y1)));
}

bool cutscene_window(Guest& g) { return call_guest<int32_t>(g, sym::cutscene_in_window) != 0; }

}  // namespace

/// 0x0025C61C view_frame_setup: a0 View. Viewport (this parity's record),
/// scissor clamped to the screen, for a split View that draws the world a
/// clear to its fog colour and the sky backdrop, then projection, look-at,
/// dithers and (not for the root View) the dynamic lights.
void view_frame_setup(Guest& g, uint32_t v) {
  const uint32_t parity = kernel::words::frame_parity.get(g);
  const int32_t sw = frontend::video::screen_width.get(g), sh = frontend::video::screen_height.get(g);
  const float k8 = fd::pixel_to_fixed.get(g);
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::dl(kernel::data::kFrameStaticList1));
  dl_append(g, gbi::geometry_mode(0, gbi::kGeomClipping));
  dl_append(g, gbi::dl(kernel::data::kFrameStaticList2));

  const float x = g.read(v, View::vp_x), y = g.read(v, View::vp_y);
  const float w = g.read(v, View::vp_width), h = g.read(v, View::vp_height);
  auto s16 = [](float f) { return static_cast<int16_t>(f32_to_s32(f)); };
  int16_t x0 = s16(x), y0 = s16(y), x1 = s16(x + w), y1 = s16(y + h);
  const int16_t w2 = s16(2.0f * w), h2 = s16(2.0f * h);
  const auto right = static_cast<int16_t>(sw - 1), bottom = static_cast<int16_t>(sh - 1);
  if (x1 > right) x1 = right;
  if (y1 > bottom) y1 = bottom;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;

  const uint32_t vp = v + View::viewports + parity * View::viewport_size;
  const float k4 = fd::viewport_centre.get(g);
  g.write(vp, View::viewport_scale_x, w2);
  g.write(vp, View::viewport_scale_y, h2);
  g.write(vp, View::viewport_trans_x, s16((x + k4 * static_cast<float>(w2)) * k8));
  g.write(vp, View::viewport_trans_y, s16((y + k4 * static_cast<float>(h2)) * k8));
  dl_append(g, gbi::viewport(vp));
  dl_append(g, gbi::set_scissor(0, scissor_coord(x0, k8), scissor_coord(y0, k8), scissor_coord(x1, k8),
                                scissor_coord(y1, k8)));
  call_guest(g, sym::tex_cache_invalidate);

  const bool root = v == kRootView;
  if (!root && g.read(v, View::shown) != 0) {
    fog_clear(g, v, sw, x0, y0, x1, y1);
    if (g.read(v, View::backdrop_weight) != 0.0f) backdrop_projection(g, v, parity, sw, sh);
  }

  dl_append(g, gbi::mtx(v + View::view_proj_fixed + parity * math::MtxFixed::size, kProjectionLoad));
  dl_append(g, gbi::persp_norm(g.read(v, View::persp_norm)));
  const uint32_t look_at = v + View::look_ats + parity * 32;
  dl_append(g, gbi::look_at_x(look_at));
  dl_append(g, gbi::look_at_y(look_at + 16));
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
  // 0 magic square, 1 Bayer: the high-resolution mode dithers by the matrix.
  dl_append(g, gbi::set_other_mode_h_field<gbi::RgbDitherBits>(frontend::video::video_mode_index.get(g) != 0 ? 1 : 0));
  dl_append(g, gbi::set_other_mode_h_field<gbi::AlphaDitherBits>(1));  // not-pattern
  if (!root) call_guest(g, sym::dyn_lights_emit, v);
  dl_append(g, gbi::pipe_sync());
}
GUEST_ROUTINE(view_frame_setup);

/// 0x0025CDE8 view_draw_world: a0 View, a1 World. The world's layers in
/// their order: cells, the players' extra actors, the other players, the
/// actor list, the depth-sorted list, world items, the View's sorted items,
/// objects, model records and first-person items; then, with the options'
/// overlay bit, a white depth rectangle over the View.
void view_draw_world(Guest& g, uint32_t v, uint32_t world) {
  using player::PlayerManager;
  const bool play = g.read(kernel::GameState::base, kernel::GameState::mode) == kernel::kModePlay;
  call_guest(g, sym::world_cells_draw, world, v);
  if (!cutscene_window(g)) call_guest(g, sym::players_draw_extra_actors, PlayerManager::base, v);
  if (play) call_guest(g, sym::players_draw_in_view, PlayerManager::base, v);
  call_guest(g, sym::world_actor_list_draw, world, v);
  call_guest(g, sym::world_draw_sorted, world, v);
  call_guest(g, sym::world_items_draw, world + world::World::item_pool, v);
  if (player::multi_player.get(g) == 0) call_guest(g, sym::sortdraw_view_items, v + View::sorted_items, v);
  call_guest(g, sym::world_objects_draw, world, v);
  call_guest(g, sym::models_draw, render::ModelSystem::base, v);
  if (!cutscene_window(g) && play) call_guest(g, sym::players_draw_first_person, PlayerManager::base, v);

  const uint32_t options = g.read(behaviour::GameOptions::base, behaviour::GameOptions::option_word0);
  if ((options & fd::kOptionOverlay) == 0) return;
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  dl_append(g, gbi::set_blend_color(kWhite));
  dl_append(g, gbi::set_prim_depth(kFarDepth, kFarDepth));
  dl_append(g, gbi::set_other_mode_l(2, 1, gbi::DepthSourceBits::set(0, 1)));
  call_guest(g, sym::set_render_mode, fd::kOverlayRenderMode);
  const float x = g.read(v, View::vp_x), y = g.read(v, View::vp_y);
  auto u = [](float f, const guest::Global<float>& threshold, Guest& gg) {
    return gbi::fixed_coord(guest::f32_to_u32_through(f, threshold.get(gg)));
  };
  const uint32_t lrx = u(x + g.read(v, View::vp_width), fd::overlay_right_threshold, g);
  const uint32_t lry = u(y + g.read(v, View::vp_height), fd::overlay_bottom_threshold, g);
  const uint32_t ulx = u(x, fd::overlay_left_threshold, g), uly = u(y, fd::overlay_top_threshold, g);
  dl_append(g, gbi::fill_rect(ulx, uly, lrx, lry));
}
GUEST_ROUTINE(view_draw_world);

}  // namespace game::screen
