// The World's frame steps and transition requests (0x002055A4 .. 0x002067B4):
// the transition reset and fade, level and variant requests, the instance
// tick, the actor update pass, the target meter's parameters and the
// players' copy of the kind-12 count.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_manager.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "lib/guest/numeric.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Guest;
using player::PlayerManager;

namespace {

// The level variant byte of the game options: the last variant tried.
constexpr guest::Global<int8_t> variant_byte =
    guest::global(behaviour::GameOptions::base, behaviour::GameOptions::level_choice);

void request_transition(Guest& g, uint32_t world, uint32_t key) {
  g.write(world, World::destination_key, key);
  call_guest(g, sym::world_set_mode_params, world, key, 0);
}

// The first variant L = level_variant_pick(v) over up to 17 tries of next(v)
// that has a start point, 0 when none has. The pick's record goes to a
// scratch record of this frame, never to the World's stored start.
template <class Next>
uint32_t variant_with_start_point(Guest& g, uint32_t world, Next next) {
  constexpr uint32_t kStartPointBytes = 20;
  guest::GuestFrame scratch(g, kStartPointBytes);
  for (int32_t i = 0; i < kVariantTries; i++) {
    const int8_t v = next();
    variant_byte.set(g, v);
    const uint32_t level = call_guest<uint32_t>(g, sym::level_variant_pick, world, static_cast<int32_t>(v));
    if (call_guest<int32_t>(g, sym::world_start_point_pick, world, level, scratch.addr()) != 0) return level;
  }
  return 0;
}

void update_actor(Guest& g, uint32_t a) {
  const float step = kernel::words::frame_step.get(g);
  call_guest(g, sym::actor_state_update, a);
  if ((g.read(a, Actor::flags) & actor::kActorActive) != 0) call_guest(g, sym::actor_update, a);
  kernel::words::frame_step.set(g, step);
}

}  // namespace

/// 0x002055A4 world_transition_reset: a0 World. No transition and no
/// destination; kind 2. Returns 2.
uint32_t world_transition_reset(Guest& g, uint32_t world) {
  constexpr int32_t kResetKind = 2;
  g.write(world, World::transition_kind, kResetKind);
  g.write(world, World::transition_state, 0);
  g.write(world, World::transition_timer, 0.0f);
  g.write(world, World::use_stored_start, 0);
  g.write(world, World::destination_key, 0u);
  g.write(world, World::requested_key, 0u);
  g.write(world, World::return_flag, 0);
  g.write(world, World::return_key, 0);
  return kResetKind;
}
GUEST_ROUTINE(world_transition_reset);

/// 0x002055CC world_fade_draw: a0 World. While leaving or arriving, a
/// full-screen rectangle in the kind's colour whose alpha follows the timer;
/// nothing for a kind of duration 0.
void world_fade_draw(Guest& g, uint32_t world) {
  const int32_t state = g.read(world, World::transition_state);
  if (state != 1 && state != 2) return;
  const uint32_t kind =
      kTransitionTable + static_cast<uint32_t>(g.read(world, World::transition_kind)) * TransitionKind::size;
  const float duration = g.read(kind, TransitionKind::duration);
  if (duration == 0.0f) return;
  const float scaled = g.read(world, World::transition_timer) * frame_data::kFadeAlpha.get(g);
  const uint32_t alpha = guest::f32_to_u32(scaled / duration) & 0xFF;
  guest::GuestFrame colour(g, 4);
  g.write_u8(colour.addr(0), g.read(kind, TransitionKind::red));
  g.write_u8(colour.addr(1), g.read(kind, TransitionKind::green));
  g.write_u8(colour.addr(2), g.read(kind, TransitionKind::blue));
  g.write_u8(colour.addr(3), static_cast<uint8_t>(alpha));
  call_guest(g, sym::draw_colour_rect, guest::unread, colour.addr(), 0, 0, frontend::video::screen_width.get(g),
             frontend::video::screen_height.get(g));
}
GUEST_ROUTINE(world_fade_draw);

/// 0x002056C4 world_level_change_request: a0 level index. An index past the
/// last level wraps (signed remainder); the World leaves for that level
/// with kind 0. Returns the index requested.
int32_t world_level_change_request(Guest& g, int32_t index) {
  const uint32_t world = World::base;
  const int32_t levels = g.s32(g.read(world, World::level_directory_table));
  if (index > levels - 1) index = guest::mod_s32(index, levels);
  g.write(world, World::transition_state, 1);
  g.write(world, World::transition_kind, 0);
  g.write(world, World::requested_key, static_cast<uint32_t>(index));
  return index;
}
GUEST_ROUTINE(world_level_change_request);

/// 0x002058AC level_variant_random_request: a0 World. Up to 17 random
/// variants; the first whose level has a start point is requested, else 0.
void level_variant_random_request(Guest& g, uint32_t world) {
  const uint32_t level = variant_with_start_point(g, world, [&] {
    return static_cast<int8_t>(guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), kVariantTries));
  });
  request_transition(g, world, level);
}
GUEST_ROUTINE(level_variant_random_request);

/// 0x002059A4 level_variant_next_request: a0 World. As the random request,
/// stepping the variant byte instead: 16 and above (signed) wrap to 0,
/// anything else goes up by one.
void level_variant_next_request(Guest& g, uint32_t world) {
  const uint32_t level = variant_with_start_point(g, world, [&] {
    const int8_t v = variant_byte.get(g);
    return static_cast<int8_t>(v >= kLastTriedVariant ? 0 : v + 1);
  });
  request_transition(g, world, level);
}
GUEST_ROUTINE(level_variant_next_request);

/// 0x00205A8C level_variant_request: a0 World, a1 variant, a2 destination
/// key. Records the variant and leaves for the key; the variant's level
/// value is not used.
void level_variant_request(Guest& g, uint32_t world, int32_t variant, uint32_t key) {
  variant_byte.set(g, static_cast<int8_t>(variant));
  call_guest<uint32_t>(g, sym::level_variant_pick, world, static_cast<int32_t>(static_cast<int8_t>(variant)));
  request_transition(g, world, key);
}
GUEST_ROUTINE(level_variant_request);

/// 0x00205C70 world_instances_tick: a0 World. A tick is due when the
/// accumulator passes 0, which then drops by its integer part plus one;
/// every animated instance of the frame fires its event points, all of them
/// on a due tick, else only those of message 8.
void world_instances_tick(Guest& g, uint32_t world) {
  float acc = g.read(world, World::instance_tick_accumulator) + kernel::words::frame_step.get(g);
  const bool due = acc > 0.0f;
  if (due) acc = acc - static_cast<float>(guest::f32_to_s32(acc) + 1);
  g.write(world, World::instance_tick_accumulator, acc);
  const int32_t n = g.read(world, World::ticked_instance_count);
  for (int32_t i = 0; i < n; i++)
    call_guest(g, sym::model_instance_fire_points, g.read(world, World::ticked_instances[static_cast<uint32_t>(i)]),
               due ? 1 : 0);
}
GUEST_ROUTINE(world_instances_tick);

/// 0x00205D2C world_actors_update: a0 World. The frame's actors in list
/// order, each with the frame's step: the leading boxes (kind 2), then in
/// play mode the players, then the rest; last the sound emitters.
void world_actors_update(Guest& g, uint32_t world) {
  int32_t i = 0;
  for (; i < g.read(world, World::frame_actor_count); i++) {
    const uint32_t a = g.read(world, World::frame_actors[static_cast<uint32_t>(i)]);
    if (g.read(g.read(a, Actor::descriptor), actor::ActorDescriptor::kind) != actor::kDescBox) break;
    update_actor(g, a);
  }
  if (g.read(kernel::GameState::base, kernel::GameState::mode) == kernel::kModePlay)
    call_guest(g, sym::players_update, PlayerManager::base);
  for (; i < g.read(world, World::frame_actor_count); i++)
    update_actor(g, g.read(world, World::frame_actors[static_cast<uint32_t>(i)]));
  call_guest(g, sym::emitter_pool_update, call_guest<uint32_t>(g, sym::emitter_pool_get));
}
GUEST_ROUTINE(world_actors_update);

/// 0x00206718 world_target_ratio_params: a0 World, a1 TargetMeterParams.
/// The remaining share of the targets' strength and the meter's place.
void world_target_ratio_params(Guest& g, uint32_t world, uint32_t params) {
  //! faithful: a total of 0 stores 0/0 or x/0 (float division does not trap); levels with the meter have targets.
  const float ratio = static_cast<float>(g.read(world, World::target_strength_left)) /
                      static_cast<float>(g.read(world, World::target_strength_total));
  g.write(params, TargetMeterParams::ratio, ratio);
  g.write(params, TargetMeterParams::k1, frame_data::kTargetMeterK1.get(g));
  g.write(params, TargetMeterParams::k2, frame_data::kTargetMeterK2.get(g));
}
GUEST_ROUTINE(world_target_ratio_params);

/// 0x002067B4 players_world_byte_copy: a0 World. Outside the target levels
/// every player gets the low byte of the level's kind-12 count.
void players_world_byte_copy(Guest& g, uint32_t world) {
  if (g.read(World::base, World::destination_key) == kTargetMeterKey) return;
  const uint32_t m = PlayerManager::base;
  const uint32_t first = g.read(m, PlayerManager::player_array);
  const int32_t n = g.read(m, PlayerManager::record_count);
  for (int32_t i = 0; i < n; i++)
    g.write(first + static_cast<uint32_t>(i) * player::Player::size, player::Player::counters[1],
            g.read(world, World::kind12_count_low));
}
GUEST_ROUTINE(players_world_byte_copy);

}  // namespace game::world
