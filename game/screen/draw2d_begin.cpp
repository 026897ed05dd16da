// The 2D pass set-up: guest 0x0026603C .. 0x00268B60. Render state for
// text and the text defaults; the tilted variant adds the matrix that lays
// the text quads on a plane leaning away from the viewer.
#include <bit>

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/screen/text_state.h"
#include "game/render/sym.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/text_setup.h"
#include "game/screen/view.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

constexpr int32_t kTextCombineMode = 29, kTextRenderMode = 21;
constexpr uint32_t kScaleHalf = 0x8000;  // G_TEXTURE scale 0.5 in s and t
constexpr int32_t kTextR = 200, kTextG = 200, kTextB = 50;
constexpr int32_t kShadowOffset = 2;
constexpr int32_t kDefaultFontKind = 1, kAlignCentred = 1;
constexpr int32_t kHiresVideoMode = 1;
constexpr uint32_t kTiltAngleBits = 0xBF1C61AB;  // -35 degrees in radians
constexpr uint32_t kFloatMtxBytes = 64;

void begin(Guest& g, bool perspective, Global<float> scale) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  call_guest(g, sym::set_combine_mode, kTextCombineMode);
  call_guest(g, sym::set_render_mode, kTextRenderMode);
  text_font_kind.set(g, kDefaultFontKind);
  dl_append(g, gbi::texture(kScaleHalf, kScaleHalf, 0, 0, true));
  dl_append(g, gbi::set_texture_lut(gbi::kTlutNone));
  dl_append(g, gbi::set_texture_persp(perspective));
  dl_append(g, gbi::set_texture_filter(gbi::kFilterBilinear));
  call_guest(g, sym::text_set_colour, kTextR, kTextG, kTextB);
  const float s = scale.get(g);
  text_set_scale(g, s, s);
  g.write(TextState::base, TextState::shadow_x, kShadowOffset);
  g.write(TextState::base, TextState::shadow_y, kShadowOffset);
  text_shadow_on.set(g, 1);
  text_align.set(g, kAlignCentred);
}

}  // namespace

/// 0x0026603C draw2d_begin: one-cycle bilinear text without perspective
/// correction, and the text defaults.
void draw2d_begin(Guest& g) { begin(g, false, text_data::begin_scale); }
GUEST_ROUTINE(draw2d_begin);

/// 0x00266170 draw2d_begin_tilted: draw2d_begin with perspective correction
/// and its own scale, an empty quad count, the root View's projection and a
/// modelview that tilts the screen's plane back about its lower edge. Both
/// parity slots get the matrix, so either frame finds one.
void draw2d_begin_tilted(Guest& g) {
  begin(g, true, text_data::tilted_scale);
  g.write(TextState::base, TextState::quad_count, int16_t{0});
  call_guest(g, sym::view_emit_projection, Screen::base + Screen::root_view);
  const float z = (frontend::video::video_mode_index.get(g) == kHiresVideoMode ? text_data::tilted_depth_hires
                                                                               : text_data::tilted_depth)
                      .get(g);
  const auto h = static_cast<float>(guest::div_s32(-frontend::video::screen_height.get(g), 2));
  guest::GuestFrame m(g, kFloatMtxBytes);
  call_guest(g, sym::mtx_rotation_x, m.addr(), std::bit_cast<float>(kTiltAngleBits));
  call_guest(g, sym::mtx_pretranslate, m.addr(), 0.0f, 0.0f, z);
  call_guest(g, sym::mtx_add_translation, m.addr(), 0.0f, h, -z);
  const uint32_t slots = TextState::base + TextState::tilted_mtx;
  call_guest(g, sym::mtx_to_fixed, m.addr(), slots);
  call_guest(g, sym::mtx_to_fixed, m.addr(), slots + gbi::kMtxBytes);
  dl_append(g, gbi::mtx(slots + gbi::kMtxBytes * kernel::words::frame_parity.get(g), gbi::kMtxLoad));
  dl_append(g, gbi::geometry_mode(gbi::kGeomCullBack, 0));
}
GUEST_ROUTINE(draw2d_begin_tilted);

/// 0x00268B60 draw2d_nop: kept for the kernel's drawing routines that call it.
void draw2d_nop(Guest&) {}
GUEST_ROUTINE(draw2d_nop);

}  // namespace game::screen
