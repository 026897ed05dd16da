// The spawn of a player's actors from the level's player placement
// (0x0022D934): the body and the held item with the players' callbacks, and
// the copy of the held item.
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"

namespace game::player {

using actor::Actor;
using actor::ActorStateController;
using guest::call_guest;
using C = ActorStateController;

namespace {

constexpr uint32_t kPlayerPlacementKind = 11;
constexpr int32_t kCharacterPlacementBase = 200;  // player placement id of character k: k + 200
constexpr uint8_t kNoState = 0xFF;

void set_owner(Guest& g, uint32_t actor, uint32_t p) { g.write(controller_of(actor), C::owner, p); }
void add_flags(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) | bits);
}

}  // namespace

/// 0x0022D934 player_spawn_actors: a0 Player, a1 the player placement, a2 the
/// level value of every actor spawn (a3 not read). Called by the level loader
/// for every record of the array.
void player_spawn_actors(Guest& g, uint32_t p, uint32_t placement, uint32_t level, guest::Unread) {
  const uint32_t body = p + Player::body, held = p + Player::held;
  set_owner(g, body, p);
  call_guest(g, sym::actor_spawn_placement, body, placement, level, guest::unread);
  const uint32_t bc = controller_of(body);
  g.write(bc, C::draw_cb, sym::player_body_draw);
  g.write(bc, C::model_matrix_cb, sym::actor_transform_default);
  g.write(bc, C::part_matrix_cb, sym::player_body_node_pitch);
  g.write(bc, C::hit_hook, sym::player_hit_hook);
  g.write(bc, C::object_hit_cb, sym::player_subactor_object_hit);
  set_owner(g, body, p);
  set_owner(g, held, p);
  add_flags(g, body, actor::kActorPlayerBody | actor::kActorCollides);
  const float scale = data::spawn_scale.get(g);
  for (uint32_t i = 0; i < 3; i++) {
    g.write(body, Actor::scale[i], scale);
    g.write(p, Player::base_scale[i], scale);
  }

  call_guest(g, sym::actor_spawn_placement, held, placement, level, guest::unread);
  const uint32_t hc = controller_of(held);
  g.write(hc, C::model_matrix_cb, sym::held_item_transform);
  g.write(hc, C::hit_hook, sym::player_hit_hook);
  g.write(hc, C::object_hit_cb, sym::player_subactor_object_hit);
  set_owner(g, held, p);
  g.write(p, Player::weapon_in_hand, 0);
  add_flags(g, held, actor::kActorPlayerItem);
  g.write(hc, C::state_unsigned, kNoState);
  g.write(held, Actor::flags, g.read(held, Actor::flags) & ~actor::kActorCollides);
  call_guest(g, sym::actor_set_state, held, hc, 0u);

  player_camera_update(g, p, p);
  g.copy(p + Player::held_copy, held, Actor::size);
  if (!is_multi_player(g)) return;
  const int32_t id = g.read(p, Player::character) + kCharacterPlacementBase;
  const uint32_t d = call_guest<uint32_t>(g, sym::world_placement_find, world::World::base, kPlayerPlacementKind, id);
  if (d == 0) return;
  for (uint32_t actor : {body, held, p + Player::held_copy}) g.write(actor, Actor::descriptor, d);
}
GUEST_ROUTINE(player_spawn_actors);

}  // namespace game::player
