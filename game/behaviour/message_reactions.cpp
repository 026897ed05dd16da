// Message reactions that play, show and shake (0x00263A7C floor_area_set_at
// .. 0x00264330 msg_spawn_object_filtered): sounds, object spawns, floor
// areas, view flashes, the player's fire message, shakes, texts and rumble.
// Every handler has the handler shape of messages.h and returns 0.
#include "game/actor/sym.h"
#include "game/behaviour/messages.h"
#include "game/behaviour/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/message_handlers.h"
#include "game/records/kernel/controllers.h"
#include "game/records/player/player.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::player::Player;
using game::screen::Screen;
using game::screen::View;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using C = game::actor::ActorStateController;
namespace mf = message_fields;
namespace md = message_data;

namespace {

constexpr uint32_t kNone = 0;

using message_records::descriptor_kind;
using message_records::is_actor;
using message_records::is_player_actor;

uint8_t kind_of(const Guest& g, uint32_t record) { return g.read(record, Actor::kind); }

float p0(const Message& m) { return payload::f32(m.payload[0]); }
float p1(const Message& m) { return payload::f32(m.payload[1]); }
float p2(const Message& m) { return payload::f32(m.payload[2]); }
uint32_t p3(const Message& m) { return m.payload[3]; }
uint32_t p4(const Message& m) { return m.payload[4]; }
int32_t sound_id(const Message& m) { return payload::lo(p3(m)); }

void play_at(Guest& g, const Message& m, uint32_t followed, uint32_t owner) {
  call_guest(g, sym::sound_play_at, sound_id(m), p0(m), p1(m), p2(m), followed, owner);
}

void spawn_object(Guest& g, const Message& m) {
  call_guest(g, sym::actor_spawn_object, m.receiver, p3(m), p0(m), p1(m), p2(m));
}

template <int32_t Mark>
uint32_t floor_area(Guest& g, const Message& m) {
  call_guest(g, sym::floor_area_set_at, m.receiver, p0(m), p1(m), p2(m), Mark);
  return 0;
}

uint32_t nothing(Guest&, const Message&) { return 0; }

// The sound and spawn filters: an actor sender by bit P4 of its part mask,
// a sender of kind 0 by a byte of the receiver, any other sender always.
template <bool Spawn>
bool filter_passes(const Guest& g, const Message& m) {
  const uint8_t kind = kind_of(g, m.sender);
  if (kind == game::actor::kRecordActor)
    return (g.read(m.sender + Actor::controller, C::part_mask) & (1u << (p4(m) & 31))) != 0;
  if (kind != game::actor::kRecordKind0) return true;
  const int32_t value = Spawn ? int32_t{g.read(m.receiver, mf::record_byte1)}
                              : int32_t{g.s8(g.read(m.receiver, Actor::descriptor) + ActorDescriptor::part_variants)};
  return value == static_cast<int32_t>(p4(m));
}

uint32_t play_sound_at(Guest& g, const Message& m) {
  if (is_actor(g, m.sender)) {
    if (descriptor_kind(g, m.sender) == game::actor::kDescTrigger6 && g.read(m.sender, mf::sound_suppressed) != 0) {
      g.write(m.sender, mf::sound_suppressed, 0u);
      return 0;
    }
    play_at(g, m, m.receiver + Actor::position.off, m.sender);
  } else {
    call_guest(g, sym::sound_play_at_tagged, sound_id(m), p0(m), p1(m), p2(m), kNone, kNone,
               g.read(m.sender, game::actor::kind0_record::sound_tag));
  }
  return 0;
}

uint32_t spawn(Guest& g, const Message& m) {
  spawn_object(g, m);
  return 0;
}

uint32_t flash_views(Guest& g, const Message& m) {
  using payload::byte;
  for (uint32_t v = g.read(Screen::base, Screen::first_active); v != 0; v = g.read(v, View::link_next)) {
    if (call_guest<uint32_t>(g, sym::view_point_visible, v, p0(m), p1(m), p2(m)) == 0) continue;
    call_guest(g, sym::view_flash_start, v, byte(p3(m), 0), byte(p3(m), 1), byte(p3(m), 2), byte(p3(m), 3),
               byte(p4(m), 0), byte(p4(m), 1), byte(p4(m), 2));
  }
  return 0;
}

uint32_t player_fire_at(Guest& g, const Message& m) {
  const uint32_t p = g.read(m.sender + Actor::controller, C::owner);
  g.write(p, Player::last_position[0], p0(m));
  g.write(p, Player::last_position[1], p1(m));
  g.write(p, Player::last_position[2], p2(m));
  call_guest(g, sym::held_item_fire_if_requested, m.sender, guest::unread, p3(m));
  return 0;
}

template <int32_t Mode>
uint32_t shake(Guest& g, const Message& m) {
  using payload::hi;
  using payload::lo;
  const float scale = Mode == 1 ? md::kShakeRadiusMode1.get(g) : md::kShakeRadiusMode0.get(g);
  call_guest(g, sym::shake_source_start, Screen::base, static_cast<float>(hi(p3(m))), static_cast<float>(lo(p3(m))),
             static_cast<float>(hi(p4(m))), static_cast<float>(lo(p4(m))) * scale, Mode, p0(m), p1(m), p2(m));
  return 0;
}

uint32_t show_text(Guest& g, const Message& m) {
  const uint32_t record = g.u32(md::kTextTable + md::kTextEntrySize * p3(m));
  const uint32_t text = g.u32(record);
  const uint32_t view = is_player_actor(g, m.sender)
                            ? g.read(g.read(m.sender + Actor::controller, C::owner), Player::view)
                            : game::screen::kRootView;
  call_guest(g, sym::view_message_add, Screen::base, view, text);
  return 0;
}

uint32_t rumble(Guest& g, const Message& m) {
  uint32_t state = md::kLevelRumbleState;
  float x = p0(m), y = p1(m), z = p2(m);
  if (is_player_actor(g, m.receiver)) {
    const uint32_t player = g.read(m.receiver + Actor::controller, C::owner);
    state = g.read(player + Player::input, kernel::PlayerInput::controller) + kernel::ControllerRecord::rumble_pool;
    x = y = z = 0.0f;
  }
  const float strength = static_cast<float>(payload::hi(p4(m))) * md::kRumbleStrength.get(g);
  const float length = static_cast<float>(payload::byte(p4(m), 2)) * md::kRumbleLength.get(g);
  call_guest(g, sym::world_rumble_trigger, game::world::World::base, state, p3(m), x, y, z, strength, length);
  return 0;
}

uint32_t play_sound_filtered(Guest& g, const Message& m) {
  if (filter_passes<false>(g, m)) play_at(g, m, kNone, kNone);
  return 0;
}

uint32_t spawn_object_filtered(Guest& g, const Message& m) {
  if (filter_passes<true>(g, m)) spawn_object(g, m);
  return 0;
}

}  // namespace

/// 0x00263A7C floor_area_set_at: a0 actor, a1..a3 a point, stack +0x10
/// non-zero to switch the area on. The floor found under the point for the
/// actor has its area switched on or off.
void floor_area_set_at(Guest& g, uint32_t actor, float x, float y, float z, int32_t mark) {
  GuestFrame frame(g, 16);
  const uint32_t position = frame.addr(0), floor = frame.addr(12);
  g.write_u32(floor, 0);
  call_guest(g, sym::actor_place_at, actor, x, y, z, position, floor, 0u, 0u);
  call_guest(g, mark != 0 ? sym::tri_area_mark : sym::tri_area_unmark, g.u32(floor));
}
GUEST_ROUTINE(floor_area_set_at);

/// 0x00263AEC msg_play_sound_at: sound P3.lo at the point. An actor sender
/// owns it and it follows the receiver, unless the sender is of descriptor
/// kind 6 with its suppression word set, which swallows this one message.
/// Other senders play it unowned, tagged with their word +0x80.
void msg_play_sound_at(uint8_t* rdram, recomp_context* ctx) { handler_entry<play_sound_at>(rdram, ctx); }
GUEST_HOOK(msg_play_sound_at);

/// 0x00263B9C msg_spawn_object: model object type P3 at the point, for the receiver.
void msg_spawn_object(uint8_t* rdram, recomp_context* ctx) { handler_entry<spawn>(rdram, ctx); }
GUEST_HOOK(msg_spawn_object);

/// 0x00263CE0 msg_ignore_1: no reaction.
void msg_ignore_1(uint8_t* rdram, recomp_context* ctx) { handler_entry<nothing>(rdram, ctx); }
GUEST_HOOK(msg_ignore_1);

/// 0x00263CE8 msg_floor_area_mark: switches on the floor area under the point.
void msg_floor_area_mark(uint8_t* rdram, recomp_context* ctx) { handler_entry<floor_area<1>>(rdram, ctx); }
GUEST_HOOK(msg_floor_area_mark);

/// 0x00263D1C msg_floor_area_unmark: switches it off.
void msg_floor_area_unmark(uint8_t* rdram, recomp_context* ctx) { handler_entry<floor_area<0>>(rdram, ctx); }
GUEST_HOOK(msg_floor_area_unmark);

/// 0x00263D4C msg_flash_views: every active View that sees the point, in
/// list order, flashes with alpha and colour from P3's bytes and rise, hold
/// and decay from P4's first three (all unsigned).
void msg_flash_views(uint8_t* rdram, recomp_context* ctx) { handler_entry<flash_views>(rdram, ctx); }
GUEST_HOOK(msg_flash_views);

/// 0x00263DD0 msg_ignore_2: no reaction.
void msg_ignore_2(uint8_t* rdram, recomp_context* ctx) { handler_entry<nothing>(rdram, ctx); }
GUEST_HOOK(msg_ignore_2);

/// 0x00263DD8 msg_player_fire_at: from a player's held item; the point
/// becomes its Player's aim point and the held item fires with argument P3
/// if a shot is requested.
void msg_player_fire_at(uint8_t* rdram, recomp_context* ctx) { handler_entry<player_fire_at>(rdram, ctx); }
GUEST_HOOK(msg_player_fire_at);

/// 0x00263E1C msg_shake_mode1: a positional shake with strengths P3.hi,
/// P3.lo, P4.hi and radius P4.lo, channel mode 1.
void msg_shake_mode1(uint8_t* rdram, recomp_context* ctx) { handler_entry<shake<1>>(rdram, ctx); }
GUEST_HOOK(msg_shake_mode1);

/// 0x00263EB0 msg_shake_mode0: as msg_shake_mode1 with its own radius scale, channel mode 0.
void msg_shake_mode0(uint8_t* rdram, recomp_context* ctx) { handler_entry<shake<0>>(rdram, ctx); }
GUEST_HOOK(msg_shake_mode0);

/// 0x00263F40 msg_show_text: text P3 of the text table on the View of the
/// sending player's actor, or on the root View.
void msg_show_text(uint8_t* rdram, recomp_context* ctx) { handler_entry<show_text>(rdram, ctx); }
GUEST_HOOK(msg_show_text);

/// 0x002641E4 msg_rumble: rumble effect P3 of the level. A player's actor
/// receives it on its own controller at (0, 0, 0); anything else on the
/// level's rumble state at the point.
void msg_rumble(uint8_t* rdram, recomp_context* ctx) { handler_entry<rumble>(rdram, ctx); }
GUEST_HOOK(msg_rumble);

/// 0x002642A0 msg_ignore_3: no reaction.
void msg_ignore_3(uint8_t* rdram, recomp_context* ctx) { handler_entry<nothing>(rdram, ctx); }
GUEST_HOOK(msg_ignore_3);

/// 0x002642A8 msg_play_sound_filtered: sound P3.lo at the point, unowned,
/// when the filter passes: an actor sender needs bit P4 (mod 32) of its
/// part mask, a sender of kind 0 needs the receiver's descriptor byte +0x0E
/// (signed) to equal P4.
void msg_play_sound_filtered(uint8_t* rdram, recomp_context* ctx) { handler_entry<play_sound_filtered>(rdram, ctx); }
GUEST_HOOK(msg_play_sound_filtered);

/// 0x00264330 msg_spawn_object_filtered: msg_spawn_object under the same
/// filter, a sender of kind 0 comparing the receiver's byte +0x01 (unsigned).
void msg_spawn_object_filtered(uint8_t* rdram, recomp_context* ctx) {
  handler_entry<spawn_object_filtered>(rdram, ctx);
}
GUEST_HOOK(msg_spawn_object_filtered);

}  // namespace game::behaviour
