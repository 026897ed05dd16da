// Read-only questions about the Views: guest 0x0025F11C, 0x0025F2B4,
// 0x0025F410, 0x0025F4D8, 0x0025F634 and 0x0025F928.
#include "game/guest/call.h"
#include "game/guest/convert.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/math/vector.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/screen/view_camera.h"
#include "game/screen/view_env.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;
namespace ed = env_data;

/// 0x0025F11C view_nop: returns at once.
void view_nop(Guest& /*g*/) {}
GUEST_ROUTINE(view_nop);

/// 0x0025F2B4 view_get_position: a0 three floats out, a1 View; the View's
/// eye point (the culling pyramid's apex). Returns a0.
uint32_t view_get_position(Guest& g, uint32_t out, uint32_t v) {
  math::write_vec3(g, out, math::read_vec3(g, v + View::frustum_apex));
  return out;
}
GUEST_ROUTINE(view_get_position);

/// 0x0025F410 view_fog_colour_get: a0 View, a1..a3 the red, green and blue
/// bytes out, each to the 5 bits the fog colour keeps.
void view_fog_colour_get(Guest& g, uint32_t v, uint32_t r, uint32_t gr, uint32_t b) {
  const uint32_t out[3] = {r, gr, b};
  for (uint32_t i = 0; i < 3; i++) g.write_u8(out[i], g.u8(v + View::env_colour + i) & ed::kFogColourMask);
}
GUEST_ROUTINE(view_fog_colour_get);

/// 0x0025F4D8 player_of_view: a0 View; the first Player in play whose View
/// it is, 0 none. The audio thread asks it too.
uint32_t player_of_view(Guest& g, uint32_t v) { return view_owner(g, v); }
GUEST_ROUTINE(player_of_view);

/// 0x0025F634 view_distance: a0 View, a1 point; from the View's camera.
float view_distance(Guest& g, uint32_t v, uint32_t point) {
  guest::GuestFrame frame(g, math::Vec3::size);
  call_guest(g, sym::vec3_sub, frame.addr(), v + View::eye, point);
  const math::Vec3Value d = math::read_vec3(g, frame.addr());
  return call_guest<float>(g, sym::sqrtf, (d.y * d.y + d.x * d.x) + d.z * d.z);
}
GUEST_ROUTINE(view_distance);

/// 0x0025F928 view_nearest: a0 Screen, a1 point; the active View whose
/// camera is nearest, by the squared distance truncated to an unsigned key
/// (the first of equal keys wins, and the first View is always taken);
/// the root View when none is active. Also called on the audio thread, so
/// it keeps nothing between calls.
uint32_t view_nearest(Guest& g, uint32_t s, uint32_t point) {
  const math::Vec3Value p = math::read_vec3(g, point);
  uint32_t best = 0, best_key = 0x7FFFFFFF;
  for (uint32_t v = g.read(s, Screen::first_active); v != 0; v = g.read(v, View::link_next)) {
    const math::Vec3Value e = math::read_vec3(g, v + View::eye);
    const float dx = p.x - e.x, dy = p.y - e.y, dz = p.z - e.z;
    const uint32_t key = guest::f32_to_u32_through((dx * dx + dy * dy) + dz * dz, ed::nearest_key_threshold.get(g));
    if (best == 0 || key < best_key) {
      best = v;
      best_key = key;
    }
  }
  return best != 0 ? best : s + Screen::root_view;
}
GUEST_ROUTINE(view_nearest);

}  // namespace game::screen
