// Message reactions that steer, switch off or remove actors and make players
// speak (0x002643B0 msg_owner_go_to_point .. 0x0026484C msg_stop_state_sound).
// Every handler has the handler shape of messages.h and returns 0.
#include "game/actor/sym.h"
#include "game/behaviour/hits.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/message_handlers.h"
#include "game/records/collision/mesh.h"
#include "game/records/game_state.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::collision::CollisionTriangle;
using game::player::controller_of;
using game::player::PlayerManager;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace mf = message_fields;

namespace {

constexpr uint32_t kGoToPoint = 0x10;  // controller word +0x20
constexpr uint32_t kFloorBarsGoTo = game::collision::kTriLiquid | game::collision::kTriSteep;
constexpr uint32_t kStateWordGoTo = 3;            // state bytes 0, 0, 0, 3
constexpr uint32_t kStateWordGoToOwnPlace = 1;    // state bytes 0, 0, 0, 1
constexpr uint16_t kTypeStaysPut = 1018;          // a go-to sender of this type stays where it is
constexpr uint16_t kTypeUncounted = 1015;         // its removal updates no player counters
constexpr uint32_t kNoAlternative = 0xFFFFFFFFu;  // -1
constexpr int32_t kStartPointFlag = 1;

using message_records::descriptor_kind;
using message_records::is_actor;

float p(const Message& m, int i) { return payload::f32(m.payload[static_cast<size_t>(i)]); }

// deviation: an actor without a floor triangle reads as unbarred instead of reading guest address 2.
bool floor_bars_go_to(const Guest& g, uint32_t actor) {
  const uint32_t t = g.read(actor, Actor::floor);
  return t != 0 && (g.read(t, CollisionTriangle::flags) & kFloorBarsGoTo) != 0;
}

void set_target_point(Guest& g, uint32_t actor, float x, float y, float z) {
  const uint32_t c = controller_of(actor);
  g.write(c, C::target_point[0], x);
  g.write(c, C::target_point[1], y);
  g.write(c, C::target_point[2], z);
}

void go_to(Guest& g, uint32_t actor, float x, float y, float z) {
  const uint32_t c = controller_of(actor);
  g.write(c, C::unk_20, g.read(c, C::unk_20) | kGoToPoint);
  set_target_point(g, actor, x, y, z);
}

void clear_flags(Guest& g, uint32_t actor, uint32_t bits) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~bits);
}

bool kind12_in_relaxed_world(const Guest& g, uint32_t actor) {
  return descriptor_kind(g, actor) == game::actor::kDescCreature12 &&
         static_cast<int32_t>(g.read(World::base, World::destination_key)) == kWorldRelaxedAreaTest;
}

uint32_t owner_go_to_point(Guest& g, const Message& m) {
  const uint32_t owner = g.read(m.sender, game::player::ObjectInstance::source);
  if (owner == 0 || floor_bars_go_to(g, m.receiver)) return 0;
  const float y = call_guest<float>(g, sym::surface_height, g.read(m.receiver, Actor::floor), p(m, 0), p(m, 2));
  go_to(g, owner, p(m, 0), y, p(m, 2));
  g.write(controller_of(owner), C::state_word, kStateWordGoTo);
  return 0;
}

uint32_t clear_sender_words(Guest& g, const Message& m) {
  for (uint32_t i = 0; i < mf::kClearedWordCount; i++) g.write_u32(m.sender + mf::kClearedWords + 4 * i, 0);
  return 0;
}

uint32_t spawn_object_once(Guest& g, const Message& m) {
  const uint32_t c = controller_of(m.receiver);
  if (g.read(c, C::unk_f4) == 0 || floor_bars_go_to(g, m.receiver)) return 0;
  call_guest(g, sym::actor_spawn_object, m.receiver, m.payload[3], p(m, 0), p(m, 1), p(m, 2));
  g.write(c, C::unk_f4, 0u);
  g.write(c, C::state_word, kStateWordGoTo);
  return 0;
}

uint32_t deactivate_actor(Guest& g, const Message& m) {
  const uint32_t a = m.receiver;
  call_guest(g, sym::actor_state_emitter_stop, a, controller_of(a));
  clear_flags(g, a, game::actor::kActorCollides | game::actor::kActorActive);
  if (kind12_in_relaxed_world(g, a)) call_guest(g, sym::check_kind12_actors_cleared);
  return 0;
}

uint32_t show_player_notice(Guest& g, const Message&) {
  const uint32_t pm = PlayerManager::base;
  const uint32_t first = g.read(pm, PlayerManager::player_array);
  if (g.read(pm, PlayerManager::record_count) > 0 && first != 0) call_guest(g, sym::player_notice_show, first);
  return 0;
}

uint32_t sender_go_to_point(Guest& g, const Message& m) {
  if (floor_bars_go_to(g, m.receiver)) return 0;
  const uint32_t s = m.sender;
  go_to(g, s, p(m, 0), p(m, 1), p(m, 2));
  if (g.read(s, Actor::type_id) == kTypeStaysPut) {
    g.write(controller_of(s), C::state_word, kStateWordGoToOwnPlace);
    set_target_point(g, s, g.read(s, Actor::position[0]), g.read(s, Actor::position[1]), g.read(s, Actor::position[2]));
  }
  return 0;
}

uint32_t remove_actor(Guest& g, const Message& m) {
  using namespace game::actor;
  const uint32_t a = m.receiver, c = controller_of(a);
  // Every descriptor has the flags word, so it is read for every kind.
  const uint32_t desc_flags = g.read(g.read(a, Actor::descriptor), ActorDescriptor::flags14);
  call_guest(g, sym::actor_state_emitter_stop, a, c);
  g.write(c, C::flags, g.read(c, C::flags) | kControllerOutOfPlay);
  clear_flags(g, a, kActorCollides | kActorActive);
  if (const uint32_t handle = g.read(c, C::route_handle); handle != 0) {
    call_guest(g, sym::mem_free, guest::unread, handle);
    g.write(c, C::route_handle, 0u);
  }
  if (g.read(c, C::parent) != 0) call_guest(g, sym::actor_notify_parent, guest::unread, c);
  const uint32_t hitter = g.read(c, C::last_hitter);
  if (hitter != 0 && is_actor(g, hitter) && g.read(a, Actor::type_id) != kTypeUncounted)
    call_guest(g, sym::player_update_counters, a, c);
  if (kind12_in_relaxed_world(g, a)) call_guest(g, sym::check_kind12_actors_cleared);
  if ((desc_flags & kDescKeepsInUse) == 0) clear_flags(g, a, kActorInUse);
  if (g.read(a, Actor::flags) & kActorPooled) call_guest(g, sym::actor_release_pooled, a);
  return 0;
}

uint32_t set_model_variant(Guest& g, const Message& m) {
  g.write(controller_of(m.receiver), C::part_override, m.payload[3]);
  return 0;
}

uint32_t first_player_say(Guest& g, const Message& m) {
  call_guest(g, sym::voice_first_player_say, m.payload[3], kNoAlternative);
  return 0;
}

uint32_t group_line(Guest& g, const Message& m) {
  call_guest(g, sym::voice_say_group_line, m.sender, m.payload[3]);
  return 0;
}

uint32_t move_first_player_to_start(Guest& g, const Message& m) {
  const uint32_t first = g.read(PlayerManager::base, PlayerManager::play_head);
  if (first != 0) call_guest(g, sym::player_move_to_start, first, m.payload[3], kStartPointFlag);
  return 0;
}

uint32_t start_state_sound(Guest& g, const Message& m) {
  if (kernel::state::paused.get(g) != 0 || !is_actor(g, m.sender)) return 0;
  call_guest(g, sym::actor_state_emitter_start, m.sender, controller_of(m.sender), m.payload[3]);
  return 0;
}

uint32_t stop_state_sound(Guest& g, const Message& m) {
  if (is_actor(g, m.sender)) call_guest(g, sym::actor_state_emitter_stop, m.sender, controller_of(m.sender));
  return 0;
}

}  // namespace

/// 0x002643B0 msg_owner_go_to_point: the owner of the sending model object
/// heads for the point, dropped onto the receiver's floor, unless that floor
/// bars it (flags 1 or 8).
void msg_owner_go_to_point(uint8_t* rdram, recomp_context* ctx) { handler_entry<owner_go_to_point>(rdram, ctx); }
GUEST_HOOK(msg_owner_go_to_point);

/// 0x0026444C msg_clear_sender_words: zeroes the sender's words +0x158..+0x16C.
void msg_clear_sender_words(uint8_t* rdram, recomp_context* ctx) { handler_entry<clear_sender_words>(rdram, ctx); }
GUEST_HOOK(msg_clear_sender_words);

/// 0x0026446C msg_spawn_object_once: msg_spawn_object while the receiver's
/// one-shot word is set and its floor does not bar it; clears the word.
void msg_spawn_object_once(uint8_t* rdram, recomp_context* ctx) { handler_entry<spawn_object_once>(rdram, ctx); }
GUEST_HOOK(msg_spawn_object_once);

/// 0x002644D4 msg_deactivate_actor: silences the receiver's state sound and
/// takes it out of collision and play; a kind-12 creature in a play-type-500
/// world checks whether all of its kind are done.
void msg_deactivate_actor(uint8_t* rdram, recomp_context* ctx) { handler_entry<deactivate_actor>(rdram, ctx); }
GUEST_HOOK(msg_deactivate_actor);

/// 0x0026454C msg_show_player_notice: the notice of the first Player of the array.
void msg_show_player_notice(uint8_t* rdram, recomp_context* ctx) { handler_entry<show_player_notice>(rdram, ctx); }
GUEST_HOOK(msg_show_player_notice);

/// 0x002645B0 msg_sender_go_to_point: the sender heads for the point unless
/// the receiver's floor bars it; a sender of type 1018 keeps its own place.
void msg_sender_go_to_point(uint8_t* rdram, recomp_context* ctx) { handler_entry<sender_go_to_point>(rdram, ctx); }
GUEST_HOOK(msg_sender_go_to_point);

/// 0x00264620 msg_remove_actor: takes the receiver out of play: state sound,
/// out-of-play mark, collision and play flags, route memory, parent notice,
/// the players' counters (when an actor hit it last, not for type 1015), the
/// kind-12 check, the in-use flag unless its descriptor keeps it, and last a
/// pooled record goes back to its pool.
void msg_remove_actor(uint8_t* rdram, recomp_context* ctx) { handler_entry<remove_actor>(rdram, ctx); }
GUEST_HOOK(msg_remove_actor);

/// 0x00264780 msg_set_model_variant: the receiver's model-variant override = P3.
void msg_set_model_variant(uint8_t* rdram, recomp_context* ctx) { handler_entry<set_model_variant>(rdram, ctx); }
GUEST_HOOK(msg_set_model_variant);

/// 0x00264790 msg_first_player_say: the first player says line P3.
void msg_first_player_say(uint8_t* rdram, recomp_context* ctx) { handler_entry<first_player_say>(rdram, ctx); }
GUEST_HOOK(msg_first_player_say);

/// 0x002647B4 msg_group_line: the sender's group says sound P3.
void msg_group_line(uint8_t* rdram, recomp_context* ctx) { handler_entry<group_line>(rdram, ctx); }
GUEST_HOOK(msg_group_line);

/// 0x002647D8 msg_move_first_player_to_start: the first player in play goes to start point P3.
void msg_move_first_player_to_start(uint8_t* rdram, recomp_context* ctx) {
  handler_entry<move_first_player_to_start>(rdram, ctx);
}
GUEST_HOOK(msg_move_first_player_to_start);

/// 0x00264804 msg_start_state_sound: an actor sender's state plays looping
/// sound P3, except while the game is paused.
void msg_start_state_sound(uint8_t* rdram, recomp_context* ctx) { handler_entry<start_state_sound>(rdram, ctx); }
GUEST_HOOK(msg_start_state_sound);

/// 0x0026484C msg_stop_state_sound: an actor sender's state sound stops.
void msg_stop_state_sound(uint8_t* rdram, recomp_context* ctx) { handler_entry<stop_state_sound>(rdram, ctx); }
GUEST_HOOK(msg_stop_state_sound);

}  // namespace game::behaviour
