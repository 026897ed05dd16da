// A View's flash, fades and the overlays drawn after its world: guest
// 0x0025ADA8, 0x0025AF1C, 0x0025F67C, 0x0025F68C, 0x002605C0 and
// 0x00260610.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/player/sym.h"
#include "game/records/actor/controller.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "game/screen/view_env.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;
namespace ed = env_data;

namespace {

// draw_colour_rect reads its colour from guest memory.
void fill_rgba(Guest& g, uint32_t v, const uint8_t (&rgba)[4]) {
  guest::GuestFrame colour(g, 4);
  for (uint32_t i = 0; i < 4; i++) g.write_u8(colour.addr(i), rgba[i]);
  view_rect_fill(g, v, colour.addr());
}

uint8_t flash_byte(float v, float threshold) { return static_cast<uint8_t>(guest::f32_to_u32_through(v, threshold)); }

}  // namespace

void view_rect_fill(Guest& g, uint32_t v, uint32_t colour) {
  const float x = g.read(v, View::vp_x), y = g.read(v, View::vp_y);
  call_guest(g, sym::draw_colour_rect, guest::unread, colour, guest::f32_to_s32(x), guest::f32_to_s32(y),
             guest::f32_to_s32(x + g.read(v, View::vp_width)), guest::f32_to_s32(y + g.read(v, View::vp_height)));
}

/// 0x0025ADA8 view_flash_step: a0 View. One frame of the flash: rising
/// over the rise length, the peak for the hold length, falling over the
/// decay length, then off; a phase of length 0 passes in the same call. The
/// time grows by the frame step in every phase, off included.
void view_flash_step(Guest& g, uint32_t v) {
  const float peak = static_cast<float>(g.read(v, View::flash_peak));
  int32_t phase = g.read(v, View::flash_phase);
  float time = g.read(v, View::flash_time);
  if (phase == 1) {
    const float rise = static_cast<float>(g.read(v, View::flash_rise));
    if (!(time >= rise)) {
      g.write(v, View::flash_alpha, flash_byte(peak * (time / (rise + 1.0f)), ed::flash_rise_threshold.get(g)));
    } else {
      phase = 2;
      time = 0.0f;
    }
  }
  if (phase == 2) {
    if (time < static_cast<float>(g.read(v, View::flash_hold))) {
      g.write(v, View::flash_alpha, g.read(v, View::flash_peak));
    } else {
      phase = 3;
      time = 0.0f;
    }
  }
  if (phase == 3) {
    const float decay = static_cast<float>(g.read(v, View::flash_decay));
    if (time >= decay) {
      phase = 0;
      time = 0.0f;
    } else {
      g.write(v, View::flash_alpha,
              flash_byte(peak - (time / (decay + 1.0f)) * peak, ed::flash_decay_threshold.get(g)));
    }
  }
  g.write(v, View::flash_phase, phase);
  g.write(v, View::flash_time, time + kernel::words::frame_step.get(g));
}
GUEST_ROUTINE(view_flash_step);

/// 0x0025AF1C view_overlays_draw: a0 View. Only for a View a Player owns:
/// its controller flags are published, then (outside a cut-scene window)
/// the tint, the flash and in play mode the HUD; the cut-scene's overlay
/// last.
void view_overlays_draw(Guest& g, uint32_t v) {
  const uint32_t owner = view_owner(g, v);
  if (owner == 0) return;
  const uint32_t flags =
      g.read(player::controller_of(owner + player::Player::body), actor::ActorStateController::flags);
  overlay_controller_flags.set(g, flags);
  if (call_guest<int32_t>(g, sym::cutscene_in_window) == 0) {
    if ((flags & ed::kTintFlags) != 0) {
      uint8_t tint[4];
      for (uint32_t i = 0; i < 4; i++) tint[i] = g.u8(v + View::env_colour + i) & ed::kTintMask;
      fill_rgba(g, v, tint);
    }
    call_guest(g, sym::view_flash_step, v);
    if (g.read(v, View::flash_phase) != 0) view_rect_fill(g, v, v + View::flash_colour);
    if (g.read(kernel::GameState::base, kernel::GameState::mode) == kernel::kModePlay)
      call_guest(g, sym::players_draw_hud, player::PlayerManager::base, v);
  }
  call_guest(g, sym::cutscene_view, v);
}
GUEST_ROUTINE(view_overlays_draw);

/// 0x0025F67C fade_start_in: a0 View, a1 speed (float bits); from the
/// level the View has.
void fade_start_in(Guest& g, uint32_t v, float speed) {
  g.write(v, View::fade_mode, 2);
  g.write(v, View::fade_speed, speed);
}
GUEST_ROUTINE(fade_start_in);

/// 0x0025F68C fade_start_out: a0 View, a1 speed (float bits).
void fade_start_out(Guest& g, uint32_t v, float speed) {
  g.write(v, View::fade_mode, 1);
  g.write(v, View::fade_speed, speed);
}
GUEST_ROUTINE(fade_start_out);

/// 0x002605C0 value_step_toward: a1 current, a2 target, a3 step (a0 not
/// read). A step toward the target, never past it; any move keeps the
/// screen clearing a while longer.
int32_t value_step_toward(Guest& g, guest::Unread /*unused*/, int32_t current, int32_t target, int32_t step) {
  const auto wrap = [](uint32_t v) { return static_cast<int32_t>(v); };
  if (current < target) {
    current = wrap(static_cast<uint32_t>(current) + static_cast<uint32_t>(step));
    view_resize_timer.set(g, ed::step_grow_timer.get(g));
    if (current > target) current = target;
  } else if (current > target) {
    current = wrap(static_cast<uint32_t>(current) - static_cast<uint32_t>(step));
    view_resize_timer.set(g, ed::step_shrink_timer.get(g));
    if (current < target) current = target;
  }
  return current;
}
GUEST_ROUTINE(value_step_toward);

/// 0x00260610 view_fade_draw: a0 View. While a fade runs, black over the
/// View's rectangle with the alpha of its level.
void view_fade_draw(Guest& g, uint32_t v) {
  if (g.read(v, View::fade_mode) == 0) return;
  const float level = g.read(v, View::fade_level);
  uint8_t alpha;
  if (level < 0.0f)
    alpha = 0;
  else if (level > ed::fade_full.get(g))
    alpha = 255;
  else
    alpha = static_cast<uint8_t>(guest::f32_to_s32(level * ed::fade_alpha_scale.get(g)));
  fill_rgba(g, v, {0, 0, 0, alpha});
}
GUEST_ROUTINE(view_fade_draw);

}  // namespace game::screen
