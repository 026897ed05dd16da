// The target level's set-up (0x00200E54): the level entered through
// destination key 500 totals its targets' strength for the meter and sends
// in up to three creatures of the episode the player came from.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/marker_level.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/world/level_lifecycle.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "lib/guest/numeric.h"

namespace game::world {

using guest::call_guest;
using guest::Guest;
namespace ml = marker_level;

namespace {

struct EpisodeCreature {
  uint16_t type_id;
  int32_t sub_id;
};
// By episode 1..5.
constexpr EpisodeCreature kEpisodeCreatures[] = {{1003, 602}, {1021, 604}, {1018, 601}, {1012, 605}, {1017, 606}};

constexpr int32_t kPicks = static_cast<int32_t>(ml::kOrderCount);

uint32_t pick_slot(int32_t j) { return ml::kOrderTable + 4u * static_cast<uint32_t>(j); }

// Six picks among span points, pairwise distinct as long as unused points remain.
void pick_start_points(Guest& g, int32_t span) {
  for (int32_t j = 0; j < kPicks; j++) g.write_s32(pick_slot(j), -1);
  for (int32_t j = 0; j < kPicks; j++) {
    // deviation: the console insists on distinct picks and never ends with fewer than six points.
    const bool distinct = j < span;
    bool taken;
    do {
      const int32_t r = guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), span);
      g.write_s32(pick_slot(j), r);
      taken = false;
      for (int32_t k = 0; k < kPicks && distinct; k++)
        if (k != j && g.s32(pick_slot(k)) == r) taken = true;
    } while (taken);
  }
}

}  // namespace

/// 0x00200E54 target_level_setup: a0 World. The targets' total strength and
/// the meter's values; then, for an episode 1..5 and start points of key
/// 501, as many of the episode's creatures as the first Player's counter
/// byte allows (up to three), which keeps the rest.
void target_level_setup(Guest& g, uint32_t world) {
  const int32_t total = targets_strength(g, world, lifecycle_data::kTargetShare.get(g));
  g.write(world, World::target_strength_total, total);
  g.write(world, World::target_strength_left, total);
  //! faithful: a total of 0 stores 0/0 (float division does not trap).
  g.write(world, World::target_meter_ratio,
          static_cast<float>(g.read(world, World::target_strength_left)) /
              static_cast<float>(g.read(world, World::target_strength_total)));
  g.write(world, World::target_meter_k1, lifecycle_data::kTargetMeterK1.get(g));
  g.write(world, World::target_meter_k2, lifecycle_data::kTargetMeterK2.get(g));

  const uint32_t episode = g.read(world, World::previous_episode);
  // deviation: the console leaves the type and sub-id unset for another episode and spawns with them.
  if (episode < 1 || episode > 5) return;
  const EpisodeCreature& creature = kEpisodeCreatures[episode - 1];
  ml::placement_sub_id.set(g, static_cast<uint32_t>(creature.sub_id));
  ml::actor_type_index.set(g, call_guest<uint32_t>(g, sym::world_type_index, world, uint32_t{creature.type_id}));

  guest::GuestFrame frame(g, 8);
  const uint32_t records = call_guest<uint32_t>(
      g, sym::world_start_points_find, world, static_cast<uint32_t>(ml::kMarkerPointKey), frame.addr(), frame.addr(4));
  if (records == 0) return;
  const int32_t first = g.s32(frame.addr());
  pick_start_points(g, g.s32(frame.addr(4)) - first + 1);

  const uint32_t player = g.read(player::PlayerManager::base, player::PlayerManager::player_array);
  const auto counter = player::Player::counters[1];
  const uint8_t b = g.read(player, counter);
  int32_t count;
  if (b < 4) {
    count = b;
    g.write(player, counter, uint8_t{0});
  } else {
    count = lifecycle::kMaxTargetCreatures;
    g.write(player, counter, static_cast<uint8_t>(b < 6 ? b - 3 : 3));
  }
  for (int32_t j = 0; j < count; j++) {
    const uint32_t p = records + static_cast<uint32_t>(first + g.s32(pick_slot(j))) * StartPoint::size;
    marker_actor_spawn(g, world, g.read(p, StartPoint::position[0]), g.read(p, StartPoint::position[1]),
                       g.read(p, StartPoint::position[2]), static_cast<int32_t>(ml::actor_type_index.get(g)),
                       creature.sub_id, lifecycle_data::kTargetCreatureScale.get(g));
  }
}
GUEST_ROUTINE(target_level_setup);

}  // namespace game::world
