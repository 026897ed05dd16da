// Message delivery (0x00262EB8 msg_broadcast, 0x002639B4 msg_send,
// 0x00263A18 msg_send_alt): one receiver, or every actor and then every
// player in play. Handlers may deliver further messages, so every walk reads
// the table entry's handler again for each receiver and keeps its position
// only in its own locals.
#include <bit>
#include "game/behaviour/messages.h"

#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"

namespace game::behaviour {

using game::actor::Actor;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using kernel::GameState;

namespace {

// Broadcasts are forced while a pause menu counts in play mode.
bool broadcasts_forced(const Guest& g) {
  return g.read(GameState::base, GameState::pause_menus) != 0 &&
         g.read(GameState::base, GameState::mode) == kernel::kModePlay;
}

// Delivers to one receiver of a walk through the handler as it stands now.
void deliver(Guest& g, uint32_t entry, uint32_t receiver, const Message& m) {
  const uint32_t handler = g.read(entry, MessageEntry::handler);
  if (handler == 0) return;
  Message to = m;
  to.receiver = receiver;
  call_handler(g, handler, to);
}

}  // namespace

Message read_handler_args(const Guest& g) {
  return Message{g.a0(), g.a1(), g.a2(), {g.a3(), g.stack_arg(4), g.stack_arg(5), g.stack_arg(6), g.stack_arg(7)}};
}

uint32_t call_handler(Guest& g, uint32_t handler, const Message& m) {
  const Payload& p = m.payload;
  return call_guest<uint32_t>(g, handler, m.receiver, m.sender, m.id, p[0], p[1], p[2], p[3], p[4]);
}

Message read_broadcast_args(const Guest& g) {
  return Message{
      g.a0(), g.a1(), g.a2(), {g.stack_arg(4), g.stack_arg(5), g.stack_arg(6), g.stack_arg(7), g.stack_arg(8)}};
}

void call_broadcast(Guest& g, const Message& m) {
  const Payload& p = m.payload;
  call_guest(g, sym::msg_broadcast, m.receiver, m.sender, m.id, guest::unread, std::bit_cast<float>(p[0]),
             std::bit_cast<float>(p[1]), std::bit_cast<float>(p[2]), p[3], p[4]);
}

/// 0x00262EB8 msg_broadcast: a0 target, a1 sender, a2 id, a3 not read,
/// payload words 0..4 at sp+0x10..+0x20. Without kMessageBroadcast (and not
/// forced) the target alone gets it; otherwise every actor of the array
/// (kMessageWholeArray, the count read once) or of the frame's actor list
/// (its count read once, each entry when reached), then every player in
/// play; a broadcast skips its target and a player whose body or held item
/// is the target. Forced without kMessageWholeArray: nobody.
void msg_broadcast(Guest& g, const Message& m) {
  const uint32_t entry = message_entry(m.id);
  const uint32_t flags = g.read(entry, MessageEntry::flags);
  const bool forced = broadcasts_forced(g);
  const uint32_t target = m.receiver;
  if ((flags & kMessageBroadcast) == 0 && !forced) {
    deliver(g, entry, target, m);
    return;
  }
  const uint32_t w = World::base;
  if (flags & kMessageWholeArray) {
    const uint32_t actors = g.read(w, World::actors);
    const int32_t count = g.read(w, World::actor_count);
    for (int32_t i = 0; i < count; i++) {
      const uint32_t r = actors + Actor::size * static_cast<uint32_t>(i);
      if (r != target) deliver(g, entry, r, m);
    }
  } else if (!forced) {
    const int32_t count = g.read(w, World::frame_actor_count);
    for (int32_t i = 0; i < count; i++) {
      const uint32_t r = g.read(w, World::frame_actors[static_cast<uint32_t>(i)]);
      if (r != target) deliver(g, entry, r, m);
    }
  } else {
    return;
  }
  const uint32_t pm = GameState::at(GameState::player_manager);
  for (uint32_t p = g.read(pm, game::player::PlayerManager::play_head); p != 0;
       p = g.read(p, game::player::Player::list_next)) {
    if (p != target && p + game::player::Player::held != target) deliver(g, entry, p, m);
  }
}
void msg_broadcast(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  msg_broadcast(g, read_broadcast_args(g));
}
GUEST_HOOK(msg_broadcast);

/// 0x002639B4 msg_send: handler shape; the id's handler with every argument
/// unchanged, whatever its delivery flags. Its v0, or 0 when it has none.
uint32_t msg_send(Guest& g, const Message& m) {
  const uint32_t handler = g.read(message_entry(m.id), MessageEntry::handler);
  return handler == 0 ? 0 : call_handler(g, handler, m);
}
void msg_send(uint8_t* rdram, recomp_context* ctx) { handler_entry<msg_send>(rdram, ctx); }
GUEST_HOOK(msg_send);

/// 0x00263A18 msg_send_alt: msg_send under a second address, which only the
/// game's data names.
void msg_send_alt(uint8_t* rdram, recomp_context* ctx) { handler_entry<msg_send>(rdram, ctx); }
GUEST_HOOK(msg_send_alt);

}  // namespace game::behaviour
