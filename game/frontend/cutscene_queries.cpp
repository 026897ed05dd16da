// The cut-scene player's queries, its reset and switches, the accessors of
// the loaded sequence and the requests by placement record. Guest
// 0x0028E3B0 .. 0x0028EF84 (the camera's and the overlay's routines among
// them live with those).
#include "game/frontend/cutscene.h"
#include "game/frontend/cutscene_calls.h"
#include "game/frontend/cutscene_table.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/world/placement_event.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

namespace {

using guest::call_guest;
using S = CutsceneSequence;
using world::World;

constexpr uint32_t W = World::base;

int32_t playing_word(const Guest& g) { return g.read(sequence(g), S::playing); }
uint32_t data_of(const Guest& g) { return g.read(sequence(g), S::data); }
uint32_t shots_of(Guest& g) { return calls::block_entry(g, data_of(g), kDataShots); }
uint32_t shot_flags(Guest& g, int32_t shot) { return calls::block_entry(g, cutscene_shot(g, shot), kShotFlags); }

}  // namespace

TableEntry table_entry(Guest& g, int32_t i) {
  const uint32_t table = g.read(W, kCutsceneTable), rom = g.read(W, kCutsceneTableRom);
  // deviation: the console reads a level's table words untested; a level
  // without a table answers as for a missing one.
  if (table == 0 || rom == 0) return {0, 0};
  guest::GuestFrame f(g, 4);
  const uint32_t addr = call_guest<uint32_t>(g, sym::block_entry_rebased_sized, table, rom, i, f.addr());
  return {addr, g.u32(f.addr())};
}

uint32_t table_fetch(Guest& g, int32_t i, uint32_t callback) {
  const TableEntry e = table_entry(g, i);
  if (e.addr == 0) return 0;
  return call_guest<uint32_t>(g, sym::res_get, guest::unread, e.addr, e.size, kCutsceneLoadFlags, 0u, callback,
                              guest::unread, 1u);
}

uint32_t table_row(const Guest& g, uint32_t table, int32_t row) {
  return g.read(table, kernel::MemHandle::data) + math::ArrayBlock::records +
         static_cast<uint32_t>(row) * CutsceneEntry::size;
}

int32_t table_rows(Guest& g) { return static_cast<int32_t>(calls::block_count(g, g.read(W, kCutsceneTable))) - 1; }

void cutscene_reset(Guest& g, float bar_aspect) {
  const uint32_t s = sequence(g);
  words::ready.set(g, 1);
  g.write(s, S::camera_view, 0u);
  g.write(s, S::time, 0.0f);
  g.write(s, S::playing, 0);
  g.write(s, S::reserved, 0);
  g.write(s, S::req_row, -1);
  g.write(s, S::req_level, -1);
  g.write(s, S::bar_aspect, bar_aspect);
}

void cutscene_fire_due(Guest& g) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) return;
  const float prev = g.read(s, S::prev_time), time = g.read(s, S::time);
  if (prev > time) {
    cutscene_fire_events(g, prev, g.read(s, S::last_time), 0);
    cutscene_fire_events(g, g.read(s, S::first_time), time, 0);
  } else {
    cutscene_fire_events(g, prev, time, 0);
  }
}

/// 0x0028E3B0 cutscene_pending: 1 while a row is requested.
int32_t cutscene_pending(Guest& g) { return g.read(sequence(g), S::req_row) != -1 ? 1 : 0; }
GUEST_ROUTINE(cutscene_pending);

/// 0x0028E3C8 cutscene_row_count: the rows of the level's table.
int32_t cutscene_row_count(Guest& g) { return table_rows(g); }
GUEST_ROUTINE(cutscene_row_count);

/// 0x0028E3DC cutscene_playing: 1 while a sequence plays.
int32_t cutscene_playing(Guest& g) { return playing_word(g); }
GUEST_ROUTINE(cutscene_playing);

/// 0x0028E3F0 cutscene_in_window: 1 while playing inside the camera window
/// (its ends included).
int32_t cutscene_in_window(Guest& g) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) return 0;
  const float t = g.read(s, S::time);
  return g.read(s, S::window_start) <= t && t <= g.read(s, S::window_end) ? 1 : 0;
}
GUEST_ROUTINE(cutscene_in_window);

/// 0x0028E438 cutscene_window_passed: 0 while playing up to the window's
/// end, else 1.
int32_t cutscene_window_passed(Guest& g) {
  const uint32_t s = sequence(g);
  return g.read(s, S::playing) != 0 && g.read(s, S::time) <= g.read(s, S::window_end) ? 0 : 1;
}
GUEST_ROUTINE(cutscene_window_passed);

/// 0x0028E46C cutscene_idle: 1 when nothing plays and nothing is requested.
int32_t cutscene_idle(Guest& g) { return playing_word(g) == 0 && g.read(sequence(g), S::req_row) == -1 ? 1 : 0; }
GUEST_ROUTINE(cutscene_idle);

/// 0x0028E62C cutscene_init: the first reset at game start; nothing once the
/// record was reset.
void cutscene_init(Guest& g) {
  if (words::ready.get(g) != 0) return;
  cutscene_reset(g, data::bar_aspect_init.get(g));
}
GUEST_ROUTINE(cutscene_init);

/// 0x0028E67C cutscene_enable, 0x0028E690 cutscene_disable: open or close
/// the door to requests.
void cutscene_enable(Guest& g) { words::enabled.set(g, 1); }
GUEST_ROUTINE(cutscene_enable);
void cutscene_disable(Guest& g) { words::enabled.set(g, 0); }
GUEST_ROUTINE(cutscene_disable);

/// 0x0028E6A0 cutscene_is_enabled.
int32_t cutscene_is_enabled(Guest& g) { return words::enabled.get(g); }
GUEST_ROUTINE(cutscene_is_enabled);

/// 0x0028E718 cutscene_holds_music, 0x0028E740 cutscene_holds_ambience: the
/// row's hold words while playing, else 0.
int32_t cutscene_holds_music(Guest& g) { return playing_word(g) != 0 ? g.read(sequence(g), S::hold_music) : 0; }
GUEST_ROUTINE(cutscene_holds_music);
int32_t cutscene_holds_ambience(Guest& g) { return playing_word(g) != 0 ? g.read(sequence(g), S::hold_ambience) : 0; }
GUEST_ROUTINE(cutscene_holds_ambience);

/// 0x0028E848 cutscene_shot_count: the shots of the loaded sequence.
uint32_t cutscene_shot_count(Guest& g) { return calls::block_count(g, shots_of(g)); }
GUEST_ROUTINE(cutscene_shot_count);

/// 0x0028E874 cutscene_shot_position_curve: a0 shot; its position curve.
uint32_t cutscene_shot_position_curve(Guest& g, int32_t shot) {
  return calls::block_entry(g, cutscene_shot(g, shot), kShotPosition);
}
GUEST_ROUTINE(cutscene_shot_position_curve);

/// 0x0028E8C0 cutscene_overlay_track: the loaded sequence's overlay keys.
uint32_t cutscene_overlay_track(Guest& g) { return calls::block_entry(g, data_of(g), kDataOverlay); }
GUEST_ROUTINE(cutscene_overlay_track);

/// 0x0028E8E8 bit_array_test: a0 word array, a1 bit; non-zero when set.
uint32_t bit_array_test(Guest& g, uint32_t words, int32_t bit) {
  const uint32_t word = g.u32(words + 4u * static_cast<uint32_t>(guest::sar32(bit, 5)));
  return word & guest::shl32(1u, static_cast<uint32_t>(bit) & 31u);
}
GUEST_ROUTINE(bit_array_test);

/// 0x0028E90C cutscene_is_playing: as cutscene_playing.
int32_t cutscene_is_playing(Guest& g) { return playing_word(g); }
GUEST_ROUTINE(cutscene_is_playing);

/// 0x0028E920 cutscene_abort: ends a playing sequence at once, without its
/// events, stop requests or rumble.
void cutscene_abort(Guest& g) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) return;
  g.write(s, S::camera_view, 0u);
  calls::mem_free(g, g.read(s, S::handle));
  g.write(s, S::handle, 0u);
  g.write(s, S::data, 0u);
  g.write(s, S::playing, 0);
}
GUEST_ROUTINE(cutscene_abort);

/// 0x0028E984 cutscene_advance_time: one frame of time while playing (none
/// while the game is paused), without events.
void cutscene_advance_time(Guest& g) {
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) == 0) return;
  g.write(s, S::prev_time, g.read(s, S::time));
  if (kernel::state::paused.get(g) == 0)
    g.write(s, S::time, g.read(s, S::time) + kernel::words::frame_step.get(g) * data::advance_rate.get(g));
}
GUEST_ROUTINE(cutscene_advance_time);

/// 0x0028E9E4 cutscene_table_get: the level's row table with a reference
/// (the caller releases it), 0 when it cannot be had.
uint32_t cutscene_table_get(Guest& g) { return table_fetch(g, 0, 0); }
GUEST_ROUTINE(cutscene_table_get);

/// 0x0028EAB8 cutscene_shot: a0 shot; its CutsceneShot.
uint32_t cutscene_shot(Guest& g, int32_t shot) { return calls::block_entry(g, shots_of(g), shot); }
GUEST_ROUTINE(cutscene_shot);

/// 0x0028EAF8 cutscene_shot_position_still, 0x0028EB48 cutscene_shot_target_still.
uint32_t cutscene_shot_position_still(Guest& g, int32_t shot) {
  return g.read(shot_flags(g, shot), CutsceneShotFlags::position_still);
}
GUEST_ROUTINE(cutscene_shot_position_still);
uint32_t cutscene_shot_target_still(Guest& g, int32_t shot) {
  return g.read(shot_flags(g, shot), CutsceneShotFlags::target_still);
}
GUEST_ROUTINE(cutscene_shot_target_still);

/// 0x0028EB98 cutscene_shot_target_curve: a0 shot; its target curve.
uint32_t cutscene_shot_target_curve(Guest& g, int32_t shot) {
  return calls::block_entry(g, cutscene_shot(g, shot), kShotTarget);
}
GUEST_ROUTINE(cutscene_shot_target_curve);

/// 0x0028EBE4 cutscene_fov_track: the loaded sequence's field-of-view keys.
uint32_t cutscene_fov_track(Guest& g) { return calls::block_entry(g, data_of(g), kDataFov); }
GUEST_ROUTINE(cutscene_fov_track);

/// 0x0028EE44 cutscene_request_for: a0 reference Actor, a1 PlacementEvent.
/// Requests the last row whose key and level are the record's, and that level.
void cutscene_request_for(Guest& g, uint32_t ref, uint32_t record) {
  if (words::enabled.get(g) == 0) return;
  call_guest(g, sym::voice_reset_all);
  const uint32_t table = cutscene_table_get(g);
  if (table == 0) return;
  if (g.read(table, kernel::MemHandle::data) != 0) {
    // The record's actor-slot word is the cut-scene key here.
    const int32_t key = g.read(record, world::PlacementEvent::actor_slot);
    const int32_t level = g.read(record, world::PlacementEvent::actor_level);
    int32_t found = -1;
    const int32_t n = table_rows(g);
    for (int32_t i = 0; i < n; i++) {
      const uint32_t e = table_row(g, table, i);
      if (g.read(e, CutsceneEntry::key) == key && g.read(e, CutsceneEntry::level) == level) found = i;
    }
    if (found != -1) {
      const uint32_t s = sequence(g);
      g.write(s, S::ref_object, ref);
      g.write(s, S::req_level, level);
      g.write(s, S::req_row, found);
    }
  }
  calls::res_release(g, table);
}
GUEST_ROUTINE(cutscene_request_for);

/// 0x0028EF84 cutscene_fire_due_events: while playing, the events between
/// prev_time and time (flush 0), as the step fires them.
void cutscene_fire_due_events(Guest& g) { cutscene_fire_due(g); }
GUEST_ROUTINE(cutscene_fire_due_events);

}  // namespace game::frontend
