// The HUD slide: guest 0x00268A64 .. 0x00268A84.
#include "game/screen/hud_slide.h"

#include "game/guest/registry.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/kernel/frame_step.h"
#include "game/screen/sym.h"

namespace game::screen {

namespace {

// While set, the HUD stays where it is.
constexpr Global<uint8_t> slide_frozen =
    guest::global(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style);

}  // namespace

/// 0x00268A64 hud_slide_reset: hidden, at the resting level.
void hud_slide_reset(Guest& g) {
  hud_slide_state.set(g, kHudHidden);
  hud_slide_level.set(g, hud_slide_data::reset_level.get(g));
}
GUEST_ROUTINE(hud_slide_reset);

/// 0x00268A84 hud_slide_step: one frame of a slide out (to the maximum,
/// then hidden) or in (to 0, then shown); the resting states keep the level.
void hud_slide_step(Guest& g) {
  if (slide_frozen.get(g) != 0) return;
  const float step = g.f32(kernel::kFrameStep);
  switch (hud_slide_state.get(g)) {
    case kHudSlidingOut: {
      const float level = hud_slide_level.get(g) + step * hud_slide_data::out_rate.get(g);
      const float max = hud_slide_data::max_level.get(g);
      if (level >= max) {
        hud_slide_level.set(g, max);
        hud_slide_state.set(g, kHudHidden);
      } else {
        hud_slide_level.set(g, level);
      }
      break;
    }
    case kHudSlidingIn: {
      const float level = hud_slide_level.get(g) - step * hud_slide_data::in_rate.get(g);
      if (level <= 0.0f) {
        hud_slide_level.set(g, 0.0f);
        hud_slide_state.set(g, kHudShown);
      } else {
        hud_slide_level.set(g, level);
      }
      break;
    }
    default: break;
  }
}
GUEST_ROUTINE(hud_slide_step);

}  // namespace game::screen
