// The target meter (0x00200630): how much of a level's targets is left, as
// a bar under a blinking frame whose colour pulses from red back to white.
#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/world/world.h"
#include "game/screen/image_tiles.h"
#include "game/screen/overlays.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;
using kernel::dl_append;

/// 0x00200630 target_meter_draw: a0 World, a1 the View drawn. Refreshes
/// the remaining amount and fraction; the first time none is left the
/// View's owner (if any) enters the emptied state, once per level.
void target_meter_draw(Guest& g, uint32_t world, uint32_t v) {
  namespace md = meter_data;
  using W = world::World;
  const int32_t remaining = call_guest<int32_t>(g, sym::world_targets_remaining, world);
  g.write(world, W::target_strength_left, remaining);
  //! faithful: a total of 0 gives an infinite or NaN fraction; levels that show the meter have targets.
  const float fraction = static_cast<float>(remaining) / static_cast<float>(g.read(world, W::target_strength_total));
  g.write(world, W::target_meter_ratio, fraction);
  if (remaining < 1 && md::emptied.get(g) == 0) {
    md::emptied.set(g, 1);
    const uint32_t player = call_guest<uint32_t>(g, sym::player_of_view, v);
    if (player != 0) call_guest(g, sym::player_set_state, player, player, md::kEmptiedState);
  }
  draw2d_image_mode(g, 255);
  if (md::request.get(g) != 0) {
    md::pulse_target.set(g, 0.0f);
    md::request.set(g, 0);
    call_guest(g, sym::voice_first_player_line_by_value, g.read(world, W::target_meter_ratio));
  }
  call_guest(g, sym::approach_smooth, md::pulse_level.addr, md::pulse_target.get(g), md::kPulseRate);
  const uint32_t a = guest::f32_to_u32_through(md::pulse_level.get(g), md::unsigned_threshold.get(g)) & 0xFF;
  dl_append(g, gbi::set_env_color(0xFF000000u | a << 16 | a << 8 | 0xFF));
  if (a < md::kPulseLow) md::pulse_target.set(g, md::pulse_rest.get(g));
  const float timer = md::blink_timer.get(g) - kernel::words::frame_step.get(g);
  md::blink_timer.set(g, timer);
  if (timer < 0.0f) {
    md::blink_timer.set(g, md::blink_period.get(g));
    md::blink_phase.set(g, md::blink_phase.get(g) == 0 ? 1 : 0);
  }
  const float sx = g.read(v, View::screen_scale_x), sy = g.read(v, View::screen_scale_y);
  const int32_t x = guest::f32_to_s32(g.read(world, W::target_meter_k1) * sx);
  const int32_t y = guest::f32_to_s32(g.read(world, W::target_meter_k2) * sy);
  call_guest(g, sym::image_draw, md::kFrameImage, md::blink_phase.get(g), static_cast<int32_t>(static_cast<int16_t>(x)),
             static_cast<int32_t>(static_cast<int16_t>(y)), sx, sy, 0);
  dl_append(g, gbi::set_env_color(0xFFFFFFFFu));
  call_guest(g, sym::image_draw_scaled, md::kBarImage, 0, x, y, g.read(world, W::target_meter_ratio), 1);
}
GUEST_ROUTINE(target_meter_draw);

}  // namespace game::screen
