// The level actor array builder (0x00413770): the load callback of level
// entry 3 turns the placements into the level's actors, spawns them and
// the players, sizes the voice speakers and links actors to partners.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/actor_init.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/level_lifecycle.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::world {

using actor::Actor;
using actor::ActorPlacement;
using guest::call_guest;
using guest::Guest;
using kernel::LoadRequest;
using kernel::MemHandle;
using math::ArrayBlock;
using D = actor::ActorDescriptor;
using C = actor::ActorStateController;

namespace {

constexpr uint32_t kKeepInPlace = 1;
constexpr int32_t kModeActorsOutOfPlay = 12;  // the game mode whose level actors start out of play
constexpr auto kPartner = C::owner;

uint32_t placement_descriptor(Guest& g, uint32_t world, uint32_t p) {
  return call_guest<uint32_t>(g, sym::world_placement, world,
                              static_cast<int32_t>(g.read(p, ActorPlacement::descriptor_index)));
}

int32_t kind_of(Guest& g, uint32_t a) { return g.read(g.read(a, Actor::descriptor), D::kind); }

// Placement 0 gets the World's stored start: its start value, heading
// (wrapped, clamped to the s16 range) and position.
void placement_from_stored_start(Guest& g, uint32_t world, uint32_t p) {
  g.write(p, ActorPlacement::floor_index, g.read(world, World::stored_start_word));
  call_guest(g, sym::angle_wrap, world + World::stored_start_heading.off);
  const float heading = g.read(world, World::stored_start_heading);
  int16_t angle;
  if (heading > lifecycle_data::kAngleMax.get(g))
    angle = 0x7FFF;
  else if (heading < lifecycle_data::kAngleMin.get(g))
    angle = -0x7FFF;
  else
    angle = static_cast<int16_t>(guest::f32_to_s32(heading * lifecycle_data::kAngleToLevelUnits.get(g)));
  g.write(p, ActorPlacement::heading, angle);
  for (uint32_t k = 0; k < 3; k++)
    g.write(p, ActorPlacement::position[k], g.read(world, World::stored_start_position[k]));
}

// The nearest other ordinary actor of a's kind that may be a partner, the
// earlier one on a tie; 0 when there is none.
uint32_t nearest_partner(Guest& g, uint32_t actors, int32_t first, int32_t n, uint32_t a) {
  const int32_t kind = kind_of(g, a);
  uint32_t best = 0;
  float best_d = 0.0f;
  for (int32_t j = first; j < n; j++) {
    const uint32_t b = actors + static_cast<uint32_t>(j) * Actor::size;
    if (b == a || kind_of(g, b) != kind || call_guest<uint32_t>(g, sym::actor_desc_bit14_0001, b) == 0) continue;
    const float d = call_guest<float>(g, sym::actor_dist2_to_point, a, g.read(b, Actor::position[0]),
                                      g.read(b, Actor::position[1]), g.read(b, Actor::position[2]));
    if (best == 0 || d < best_d) {
      best = b;
      best_d = d;
    }
  }
  return best;
}

}  // namespace

/// 0x00413770 level_actors_load: a0 World, a1 LoadRequest of level entry 3
/// (the planar placements). The request ends with the actor array {872, n}
/// in a new handle, or without data when there is no room for it; the
/// players are spawned from placement 0.
void level_actors_load(Guest& g, uint32_t world, uint32_t request) {
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, kKeepInPlace) == 0) return;
  const uint32_t floor = call_guest<uint32_t>(g, sym::world_surface, world, 0);
  const uint32_t placements = g.read(g.read(request, LoadRequest::handle), MemHandle::data);
  const int32_t n = static_cast<int32_t>(g.read(placements, ArrayBlock::record_count));
  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request,
                                          static_cast<uint32_t>(n) * Actor::size + ArrayBlock::header_size);
  if (h != 0) {
    const uint32_t block = g.read(h, MemHandle::data);
    call_guest(g, sym::array_block_transpose, placements, block, 1);
    g.write(block, ArrayBlock::record_size, Actor::size);
    g.write(block, ArrayBlock::record_count, static_cast<uint32_t>(n));
    const uint32_t actors = block + ArrayBlock::records;
    g.write(world, World::actors, actors);
    g.write(world, World::actor_count, n);
    const auto placement = [&](int32_t i) {
      return placements + ArrayBlock::records + static_cast<uint32_t>(i) * ActorPlacement::size;
    };
    const auto actor_at = [&](int32_t i) { return actors + static_cast<uint32_t>(i) * Actor::size; };

    int32_t speakers = 0;
    for (int32_t i = 0; i < n; i++)
      if ((g.read(placement_descriptor(g, world, placement(i)), D::flags) & actor::kDescVoice) != 0) speakers++;
    call_guest(g, sym::voice_speakers_alloc, kernel::ext::kSpeakerPool, speakers + lifecycle::kSpeakersBeyondActors);

    for (int32_t i = 0; i < n; i++) {
      g.write(actor_at(i), Actor::descriptor, placement_descriptor(g, world, placement(i)));
      g.write(actor_at(i), Actor::flags, 0u);
    }
    g.write(world, World::first_non_player, 0);
    for (int32_t i = 0; i < n; i++) {
      if (kind_of(g, actor_at(i)) == actor::kDescPlayer)
        g.write(world, World::first_non_player, g.read(world, World::first_non_player) + 1);
      else
        call_guest(g, sym::actor_spawn_placement, actor_at(i), placement(i), floor, guest::unread);
    }

    // deviation: without placements the console rewrites and spawns from the
    // 8-byte header's end; no player is spawned then.
    const uint32_t manager = player::PlayerManager::base;
    const int32_t players = n > 0 ? g.read(manager, player::PlayerManager::record_count) : 0;
    for (int32_t p = 0; p < players; p++) {
      if (g.read(world, World::use_stored_start) != 0) placement_from_stored_start(g, world, placement(0));
      call_guest(g, sym::player_spawn_actors,
                 g.read(manager, player::PlayerManager::player_array) + static_cast<uint32_t>(p) * player::Player::size,
                 placement(0), floor, guest::unread);
    }
    g.write(screen::kRootView, screen::View::floor_surface, 0u);

    const int32_t first = g.read(world, World::first_non_player);
    for (int32_t i = first; i < n; i++) {
      const uint32_t a = actor_at(i);
      g.write(a + Actor::controller, kPartner, 0u);
      if (call_guest<uint32_t>(g, sym::actor_desc_bit14_0002, a) != 0)
        g.write(a + Actor::controller, kPartner, nearest_partner(g, actors, first, n, a));
    }
  }
  call_guest(g, sym::res_replace, guest::unread, request, h);
  g.write(world, World::creature_round_robin, 0);
  if (g.read(kernel::GameState::base, kernel::GameState::mode) == kModeActorsOutOfPlay) {
    const int32_t end = g.read(world, World::actor_count);
    for (int32_t i = g.read(world, World::first_non_player); i < end; i++) {
      const uint32_t a = g.read(world, World::actors) + static_cast<uint32_t>(i) * Actor::size;
      g.write(a, Actor::flags, g.read(a, Actor::flags) & ~actor::kActorActive);
    }
  }
}
GUEST_ROUTINE(level_actors_load);

}  // namespace game::world
