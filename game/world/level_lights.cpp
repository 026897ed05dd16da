// The level's global light (0x00412924, 0x004146DC).
#include "game/world/level_lights.h"

#include <cmath>

#include "game/guest/registry.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::world {

using guest::Guest;
namespace ll = level_lights;

/// 0x00412924 level_lights_setup: a0 World. The level info's ambient and
/// directional colours and direction go to the global light; the direction,
/// scaled to the fixed length, to World::light_direction, which a zero
/// direction leaves as it was.
void level_lights_setup(Guest& g, uint32_t world) {
  const uint32_t info = g.read(world, World::level_info);
  for (uint32_t k = 0; k < 3; k++) {
    const uint8_t ambient = g.u8(info + ll::kInfoAmbient + k);
    const uint8_t diffuse = g.u8(info + ll::kInfoDiffuse + k);
    g.write_u8(ll::kGlobalLight + ll::kAmbient + k, ambient);
    g.write_u8(ll::kGlobalLight + ll::kAmbientCopy + k, ambient);
    g.write_u8(ll::kGlobalLight + ll::kDiffuse + k, diffuse);
    g.write_u8(ll::kGlobalLight + ll::kDiffuseCopy + k, diffuse);
    g.write_u8(ll::kGlobalLight + ll::kDirection + k, g.u8(info + ll::kInfoDirection + k));
  }
  float d[3];
  for (uint32_t k = 0; k < 3; k++) d[k] = static_cast<float>(g.s8(ll::kGlobalLight + ll::kDirection + k));
  float sum = d[0] * d[0];
  sum = sum + d[1] * d[1];
  sum = sum + d[2] * d[2];
  const float length = std::sqrt(sum);
  if (length == 0.0f) return;
  const float scale = g.f32(ll::kDirectionScale) / length;
  for (uint32_t k = 0; k < 3; k++)
    g.write(world, World::light_direction[k], static_cast<int16_t>(guest::f32_to_s32(d[k] * scale)));
}
GUEST_ROUTINE(level_lights_setup);

/// 0x004146DC level_lights_refresh: a0 World. level_lights_setup again.
void level_lights_refresh(Guest& g, uint32_t world) { level_lights_setup(g, world); }
GUEST_ROUTINE(level_lights_refresh);

}  // namespace game::world
