// The cut-scene player's life: starting a row's sequence, stepping its time
// once per frame, firing its placement events and stopping it. Guest
// 0x0028C508 .. 0x0028C644 and 0x0028DAF4 .. 0x0028E2C0.
#include "game/frontend/cutscene.h"
#include "game/frontend/cutscene_calls.h"
#include "game/frontend/cutscene_table.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/world/placement_event.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::frontend {

namespace {

using guest::call_guest;
using S = CutsceneSequence;
using world::World;

constexpr uint32_t W = World::base;
constexpr int32_t kModeNoSoundStop = 9;  // the mode in which a starting sequence leaves the sounds playing
constexpr float kRespawnFadeSpeed = 0.05f;
constexpr int32_t kSyncLoadFrames = 10;    // frames of synchronous loads asked for while a sequence plays
constexpr uint8_t kEventTriggered = 0x10;  // PlacementEvent::flags

int32_t game_mode(const Guest& g) { return guest::global(kernel::GameState::base, kernel::GameState::mode).get(g); }
uint32_t first_player(const Guest& g) { return kernel::state::first_player_in_play.get(g); }

uint32_t events_of(Guest& g, uint32_t data) { return calls::block_entry(g, data, kDataEvents); }

// The PlacementEvent an event names.
uint32_t placement_of(const Guest& g, uint32_t event) {
  const int32_t list = g.read(event, CutsceneEvent::list);
  const uint32_t table = g.read(W, list == 0 ? World::actor_events : World::id_events);
  return table + static_cast<uint32_t>(g.read(event, CutsceneEvent::index)) * world::PlacementEvent::size;
}

void rumble_mode(Guest& g, int32_t mode) {
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::input_set_mode, mode);
}

}  // namespace

/// 0x0028C508 cutscene_stop: the remaining events fire with the flush word
/// set, the sequence is freed, then the stop requests left by placement
/// events (respawn, level end) and, in play mode, rumble come back.
void cutscene_stop(Guest& g) {
  const uint32_t s = sequence(g);
  cutscene_fire_events(g, g.read(s, S::time), g.read(s, S::last_time), 1);
  if (g.read(s, S::playing) != 0) {
    g.write(s, S::camera_view, 0u);
    const uint32_t h = g.read(s, S::handle);
    if (h != 0) calls::mem_free(g, h);
    g.write(s, S::handle, 0u);
    g.write(s, S::data, 0u);
    g.write(s, S::playing, 0);
  }
  const int32_t start = words::stop_respawn.get(g);
  if (start != 0) {
    const uint32_t player = first_player(g);
    call_guest(g, sym::player_move_to_start, player, start, 1);
    words::stop_respawn.set(g, 0);
    const uint32_t view = g.read(player, game::player::Player::view);
    g.write(view, game::screen::View::shown, 0);
    g.write(view, game::screen::View::fade_level, data::respawn_fade.get(g));
    call_guest(g, sym::fade_start_in, view, kRespawnFadeSpeed);
  }
  if (words::stop_level_end.get(g) != 0) {
    const uint32_t player = first_player(g);
    call_guest(g, sym::level_complete, player);
    const uint32_t view = g.read(player, game::player::Player::view);
    g.write(view, game::screen::View::shown, 0);
    g.write(view, game::screen::View::fade_level, data::level_end_fade.get(g));
    words::stop_level_end.set(g, 0);
  }
  if (game_mode(g) == kernel::kModePlay) rumble_mode(g, 1);
}
GUEST_ROUTINE(cutscene_stop);

/// 0x0028C644 cutscene_play: a0 row. Loads and expands the row's sequence,
/// sets its times from the shots and the overlay keys and switches the rest
/// of the game into cut-scene mode. Returns 1 when it started, else 0 (a
/// sequence that was playing has stopped all the same).
int32_t cutscene_play(Guest& g, int32_t row) {
  if (g.read(W, kCutsceneTable) == 0 || g.read(W, kCutsceneTableRom) == 0) return 0;
  words::stop_respawn.set(g, 0);
  words::stop_level_end.set(g, 0);
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) != 0) cutscene_stop(g);
  const uint32_t h = table_fetch(g, row + 1, sym::cutscene_data_expand);
  if (h == 0) return 0;
  const uint32_t d = g.read(h, kernel::MemHandle::data);
  g.write(s, S::handle, h);
  g.write(s, S::data, d);

  float total = 0.0f;
  const int32_t shots = static_cast<int32_t>(cutscene_shot_count(g));
  for (int32_t i = 0; i < shots; i++) {
    const uint32_t curve = cutscene_shot_position_curve(g, i);
    const uint32_t count = calls::record_count(g, curve);
    if (count != 0) total = total + g.read(array_records(g, curve) + (count - 1) * SplineKey::size, SplineKey::t);
  }
  float first = 0.0f, last = total;
  const uint32_t overlay = cutscene_overlay_track(g);
  const uint32_t keys = array_records(g, overlay), n = calls::record_count(g, overlay);
  for (uint32_t i = 0; i < n; i++) {
    const float t = g.read(keys + i * CutsceneOverlayKey::size, CutsceneOverlayKey::time);
    if (t < first) first = t;
    if (t > last) last = t;
  }
  g.write(s, S::window_start, 0.0f);
  g.write(s, S::window_end, total);
  g.write(s, S::first_time, first);
  g.write(s, S::last_time, last);

  const uint32_t table = cutscene_table_get(g);
  if (table != 0) {
    const uint32_t e = table_row(g, table, row);
    g.write(s, S::flags, g.read(e, CutsceneEntry::flags));
    g.write(s, S::bar_aspect, g.read(e, CutsceneEntry::bar_aspect));
    g.write(s, S::far_distance, g.read(e, CutsceneEntry::far_distance));
    g.write(s, S::hold_ambience, g.read(e, CutsceneEntry::hold_ambience));
    g.write(s, S::hold_music, g.read(e, CutsceneEntry::hold_music));
    calls::res_release(g, table);
  }
  g.write(s, S::playing, 1);
  g.write(s, S::time, first);
  g.write(s, S::prev_time, first);

  call_guest(g, sym::objects_free_all, W + World::object_pool);
  if (game_mode(g) != kModeNoSoundStop) {
    call_guest(g, sym::sound_stop_all);
    call_guest(g, sym::emitter_pool_stop_all, call_guest<uint32_t>(g, sym::emitter_pool_get));
  }
  for (uint32_t p = first_player(g); p != 0; p = g.read(p, game::player::Player::list_next))
    call_guest(g, sym::player_emitter_stop, p);
  rumble_mode(g, 0);
  return 1;
}
GUEST_ROUTINE(cutscene_play);

/// 0x0028DAF4 cutscene_start: a0 id. Requests the last row with that id and,
/// when that row's flags are 0, its level. Returns the requested level: 0
/// when no row names one, when the table is missing or requests are refused.
int32_t cutscene_start(Guest& g, int32_t id) {
  if (words::enabled.get(g) == 0) return 0;
  const uint32_t s = sequence(g);
  g.write(s, S::req_level, 0);
  if (table_entry(g, 0).addr == 0) return 0;
  const uint32_t table = cutscene_table_get(g);
  if (table == 0) return g.read(s, S::req_level);
  const int32_t n = table_rows(g);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t e = table_row(g, table, i);
    if (g.read(e, CutsceneEntry::id) != id) continue;
    g.write(s, S::req_row, i);
    if (g.read(e, CutsceneEntry::flags) == 0) g.write(s, S::req_level, g.read(e, CutsceneEntry::level));
  }
  calls::res_release(g, table);
  return g.read(s, S::req_level);
}
GUEST_ROUTINE(cutscene_start);

/// 0x0028DC1C cutscene_fire_events: f12 from, f14 to, a2 flush. Triggers
/// every event not yet fired that is due (within [from, to], at or after
/// the end once the end is reached, at or before the start at the start)
/// and marks it fired; handlers see the flush word while they run.
void cutscene_fire_events(Guest& g, float from, float to, int32_t flush) {
  const uint32_t s = sequence(g);
  const uint32_t d = g.read(s, S::data);
  if (d == 0) return;
  const uint32_t events = events_of(g, d);
  const uint32_t n = calls::record_count(g, events);
  if (n == 0) return;
  words::event_flush.set(g, flush);
  const uint32_t records = array_records(g, events);
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t e = records + i * CutsceneEvent::size;
    if (g.read(e, CutsceneEvent::list) == kEventFired) continue;
    const float t = g.read(e, CutsceneEvent::time);
    const float time = g.read(s, S::time), first = g.read(s, S::first_time), last = g.read(s, S::last_time);
    const bool due =
        (from <= t && t <= to) || (time >= last && t >= last) || (time < last && time == first && t <= first);
    if (!due) continue;
    call_guest(g, sym::event_trigger, placement_of(g, e));
    g.write(e, CutsceneEvent::list, kEventFired);
  }
  words::event_flush.set(g, 0);
}
GUEST_ROUTINE(cutscene_fire_events);

/// 0x0028DED8 cutscene_step: once per frame (once per frame_counter value):
/// advances the time, fires the due events, carries out a requested row and
/// level, and stops the sequence when its end is reached.
void cutscene_step(Guest& g) {
  const int32_t frame = static_cast<int32_t>(kernel::words::frame_counter.get(g));
  if (frame == words::last_frame.get(g)) return;
  words::last_frame.set(g, frame);
  if (words::ready.get(g) == 0) cutscene_reset(g, data::bar_aspect_first_step.get(g));
  const uint32_t s = sequence(g);
  if (g.read(s, S::playing) != 0) {
    g.write(s, S::prev_time, g.read(s, S::time));
    if (kernel::state::paused.get(g) == 0)
      g.write(s, S::time, g.read(s, S::time) + kernel::words::frame_step.get(g) * data::step_rate.get(g));
  }
  cutscene_fire_due(g);
  const int32_t row = g.read(s, S::req_row);
  if (row != -1) {
    cutscene_play(g, row);
    g.write(s, S::req_row, -1);
  }
  const int32_t level = g.read(s, S::req_level);
  if (level != -1) {
    if (level != g.read(W, World::level_id)) call_guest(g, sym::level_start, W, level, 0);
    g.write(s, S::req_level, -1);
  }
  cutscene_fire_due(g);
  if (g.read(s, S::playing) != 0 && g.read(s, S::last_time) <= g.read(s, S::time)) cutscene_stop(g);
  if (g.read(s, S::playing) != 0) call_guest(g, sym::res_set_sync_loads, kSyncLoadFrames);
}
GUEST_ROUTINE(cutscene_step);

/// 0x0028E2C0 cutscene_reset_events: every event not yet fired clears its
/// placement record's triggered bit and persistence bit.
void cutscene_reset_events(Guest& g) {
  const uint32_t events = events_of(g, g.read(sequence(g), S::data));
  const uint32_t records = array_records(g, events), n = calls::record_count(g, events);
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t e = records + i * CutsceneEvent::size;
    if (g.read(e, CutsceneEvent::list) == kEventFired) continue;
    const uint32_t p = placement_of(g, e);
    g.write(p, world::PlacementEvent::flags, g.read(p, world::PlacementEvent::flags) & ~kEventTriggered);
    call_guest(g, sym::persist_event_bit_write, W, p, 0);
  }
}
GUEST_ROUTINE(cutscene_reset_events);

}  // namespace game::frontend
