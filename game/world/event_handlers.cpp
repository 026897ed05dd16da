// Placement event handlers (0x0021B88C .. 0x0021BC80), reached only through
// the game's handler tables by event_run. Actor handlers take (actor, its
// state controller, event), event handlers the event alone. The sound,
// music, voice and cut-scene handlers are gated: while the cut-scene player
// fires a sequence's own events they do nothing, and otherwise they clear
// the event's persistence bit, so that an effect that only plays is not
// replayed at the next level start.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/frontend/cutscene.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/persist.h"
#include "game/world/placement_event.h"
#include "game/world/sym.h"

namespace game::world {

using actor::Actor;
using guest::call_guest;
using guest::Guest;
using E = PlacementEvent;

namespace {

constexpr uint16_t kEventLines[] = {24000, 24001};  // the selected character's own lines

bool gated(const Guest& g) { return frontend::words::event_flush.get(g) != 0; }
void clear_bit(Guest& g, uint32_t e) { persist_event_bit_write(g, World::base, e, 0); }

void music(Guest& g, uint32_t e) {
  call_guest<void>(g, sym::music_play, static_cast<uint32_t>(g.read(e, E::value)), 0u);
}
void ambient(Guest& g, uint32_t e) {
  call_guest<void>(g, sym::sound_set_ambient, static_cast<uint32_t>(g.read(e, E::value)));
}

}  // namespace

/// 0x0021B88C event_actor_clear_flag: the actor leaves the per-frame update
/// and drawing (flag 0x100000); its other flags stay.
void event_actor_clear_flag(Guest& g, uint32_t actor, guest::Unread, guest::Unread) {
  g.write(actor, Actor::flags, g.read(actor, Actor::flags) & ~actor::kActorActive);
}
GUEST_ROUTINE(event_actor_clear_flag);

/// 0x0021B8A4 event_cutscene_actor: speaks the item line of an item kind
/// (and lets the event fire again) or requests the actor's cut-scene.
void event_cutscene_actor(Guest& g, uint32_t actor, guest::Unread, uint32_t e) {
  if (gated(g)) return;
  const uint16_t scene = g.read(e, E::scene_value);
  if (scene == kEventRetireScene) call_guest<void>(g, sym::level_actors_retire);
  if (call_guest<int32_t>(g, sym::voice_say_item_line, static_cast<int32_t>(scene), 1) != 0) {
    // An item line keeps the persistence bit: the event stays live for this level and the next start.
    g.write(e, E::flags, static_cast<uint8_t>(g.read(e, E::flags) & ~kEventTriggered));
    return;
  }
  call_guest<void>(g, sym::cutscene_request_for, actor, e);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_cutscene_actor);

/// 0x0021B938 event_cutscene: requests the event's cut-scene with no reference object.
void event_cutscene(Guest& g, uint32_t e) {
  if (gated(g)) return;
  call_guest<void>(g, sym::cutscene_request_for, 0u, e);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_cutscene);

/// 0x0021B984 event_music_actor: requests the music track of the event's value.
void event_music_actor(Guest& g, guest::Unread, guest::Unread, uint32_t e) {
  if (gated(g)) return;
  music(g, e);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_music_actor);

/// 0x0021B9D0 event_sound_actor: the sound at the actor's position; inside a
/// cut-scene window non-positional, still owned by the actor.
void event_sound_actor(Guest& g, uint32_t actor, guest::Unread, uint32_t e) {
  if (gated(g)) return;
  const int32_t sound = static_cast<int16_t>(g.read(e, E::value));
  if (call_guest<int32_t>(g, sym::cutscene_in_window) != 0)
    call_guest<void>(g, sym::sound_play, sound, actor);
  else
    call_guest<int32_t>(g, sym::sound_play_at, sound, g.read(actor, Actor::position[0]),
                        g.read(actor, Actor::position[1]), g.read(actor, Actor::position[2]), 0u, actor);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_sound_actor);

/// 0x0021BA60 event_music: as event_music_actor, for an event of another level's actor.
void event_music(Guest& g, uint32_t e) {
  if (gated(g)) return;
  music(g, e);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_music);

/// 0x0021BAAC event_sound: the event's sound, non-positional and unowned.
void event_sound(Guest& g, uint32_t e) {
  if (gated(g)) return;
  call_guest<void>(g, sym::sound_play, static_cast<int32_t>(static_cast<int16_t>(g.read(e, E::value))), 0u);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_sound);

/// 0x0021BAF8 event_ambient_actor: sets the ambience the sound update repeats.
void event_ambient_actor(Guest& g, guest::Unread, guest::Unread, uint32_t e) {
  if (gated(g)) return;
  ambient(g, e);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_ambient_actor);

/// 0x0021BB44 event_ambient: as event_ambient_actor.
void event_ambient(Guest& g, uint32_t e) {
  if (gated(g)) return;
  ambient(g, e);
  clear_bit(g, e);
}
GUEST_ROUTINE(event_ambient);

/// 0x0021BB90 event_voice_actor: the two event line ids go to the selected
/// character; any other value is a line the actor's group speaks.
void event_voice_actor(Guest& g, uint32_t actor, guest::Unread, uint32_t e) {
  if (gated(g)) return;
  const uint16_t line = g.read(e, E::value);
  if (line == kEventLines[0] || line == kEventLines[1])
    call_guest<void>(g, sym::voice_say_event_line, static_cast<uint32_t>(line));
  else
    call_guest<void>(g, sym::voice_say_group_line, actor, static_cast<uint32_t>(line));
  clear_bit(g, e);
}
GUEST_ROUTINE(event_voice_actor);

/// 0x0021BC04 event_voice: a group line with no owner.
void event_voice(Guest& g, uint32_t e) {
  if (gated(g)) return;
  call_guest<void>(g, sym::voice_say_group_line, 0u, static_cast<uint32_t>(g.read(e, E::value)));
  clear_bit(g, e);
}
GUEST_ROUTINE(event_voice);

/// 0x0021BC50 event_set_start_key: the first player moves to the start point
/// of the event's scene value when the cut-scene ends.
void event_set_start_key(Guest& g, guest::Unread, guest::Unread, uint32_t e) {
  frontend::words::stop_respawn.set(g, g.read(e, E::scene_value));
}
GUEST_ROUTINE(event_set_start_key);

/// 0x0021BC64 event_nop: a table entry that does nothing (also 0x0021BC80).
void event_nop(Guest&) {}
GUEST_ROUTINE(event_nop);

/// 0x0021BC6C event_set_end_request: the first player's end notice shows
/// when the cut-scene ends. Either form; no argument is read.
void event_set_end_request(Guest& g) { frontend::words::stop_level_end.set(g, 1); }
GUEST_ROUTINE(event_set_end_request);

/// 0x0021BC80 func_0021BC80: a second event_nop.
void func_0021BC80(Guest&) {}
GUEST_ROUTINE(func_0021BC80);

}  // namespace game::world
