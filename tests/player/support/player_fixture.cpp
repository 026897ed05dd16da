/*
 * Sets up a guest in which player code runs against recorders instead of its neighbours. SetUp
 * writes the data values, fills the state table with recorded enter and update routines, starts a
 * heap and installs the recorders; build_manager then lays out player records and their two lists.
 * A recorded call passes through answer, which notes a line of name and argument words, sets the
 * default results and runs an optional extra step. Tests steer the answers through result,
 * fresult, next_move and the on_enter and on_update hooks, and read the log back with calls.
 */
#include "tests/player/support/player_fixture.h"

#include <bit>
#include <cstdio>

#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/kernel/heap.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/state_table.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/kernel/support/invariants.h"

namespace playertest {

using game::player::Player;
using game::player::PlayerManager;
using game::player::PlayerStateEntry;
using guest::Guest;
namespace data = game::player::data;

namespace {

constexpr uint32_t kHeapRecord = kHeap;
// The heap's own record takes the first 0x10 bytes, so the blocks start behind it.
constexpr uint32_t kHeapStart = kHeap + 0x10;
constexpr uint32_t kHandleBytes = 40;

}  // namespace

// Pads to eight digits, so 0x1F gives "0000001F" and log lines can be compared as plain text. The
// buffer holds the eight digits and the terminator.
std::string hex(uint32_t v) {
  char b[12];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}
// Shows the bits, not a rounded decimal: 1.0f gives "3F800000", and 0.0f and -0.0f stay different.
std::string hexf(float v) { return hex(std::bit_cast<uint32_t>(v)); }

void write_player_data(tftest::DataImageWriter d) {
  using namespace values;
  using game::player::kUpdateSphere;
  using game::player::kUpdateViewDrop;
  d.put(data::spawn_scale, kSpawnScale);
  d.put(data::create_protection, kCreateProtection);
  d.put(data::init_protection, kInitProtection);
  d.put(data::reset_protection, kResetProtection);
  d.put(data::time_limit_countdown, kTimeLimitCountdown);
  d.put(data::score_limit_countdown, kScoreLimitCountdown);
  d.put(data::camera_last, kCameraLast);
  d.put(data::bob_rate_gain, kBobRateGain);
  d.put(data::bob_amplitude_gain, kBobAmplitudeGain);
  d.put(data::contact_speed_factor, kContactSpeedFactor);
  d.put(data::checkpoint_text, kCheckpointText);
  d.put(data::area_text_b, kAreaTextB);
  d.put(kUpdateViewDrop.narrow_target, kViewDropTarget);
  d.put(kUpdateViewDrop.narrow_rate, kViewDropRate);
  d.put(kUpdateViewDrop.open_rate, kViewDropOpenRate);
  d.put(kUpdateViewDrop.eye_base, kEyeBase);
  d.put(kUpdateViewDrop.band_low, kBandLow);
  d.put(kUpdateViewDrop.band_high, kBandHigh);
  d.put(kUpdateSphere.radius_squared, kSphereRadius2);
  d.put(kUpdateSphere.floor_drop, kSphereDrop);
  d.put(data::jump_factor, kJumpFactor);
  d.put(data::float_depth, kFloatDepth);
  d.put(data::float_depth_2, kFloatDepth2);
  d.put(data::liquid_speed_factor, kLiquidSpeed);
  d.put(data::liquid_fall_factor, kLiquidFall);
  d.put(data::liquid_fall_floor, kLiquidFallFloor);
  d.put(data::damp_speed_factor, kDampSpeed);
  d.put(data::damp_fall_factor, kDampFall);
  d.put(data::damp_fall_floor, kDampFallFloor);
  d.put(data::climb_hand_start, kClimbHand);
  d.put(data::dying_time, kDyingTime);
  d.put(data::swim_fast, kSwimFast);
  d.put(data::swim_back, kSwimBack);
  // Only the halfword at the start of each entry is written. The ids count up from
  // kCharacterIdBase, so an id found in a test leads back to its entry.
  for (uint32_t k = 0; k < 20; k++)
    d.put_u16(game::player::kCharacterTable + game::player::CharacterEntry::size * k,
              static_cast<uint16_t>(kCharacterIdBase + k));
}

void PlayerTest::SetUp() {
  m_guest.set_up();
  write_player_data(tftest::DataImageWriter(g));
  // State s gets animation 500 + s, so state 7 shows up as 507 and cannot be mistaken for the
  // state number.
  for (int s = 0; s < game::player::kPlayerStateCount; s++) set_entry(s, true, true, 500 + s);
  for (int s = 0; s < game::player::kPlayerStateCount; s++) {
    // The hook is looked up when the routine is called, not now, so a test can add it after SetUp.
    // s is captured by value because the loop variable is gone by then.
    record(enter_routine(s), "enter" + std::to_string(s), 3, [this, s](Guest& tg) {
      if (auto it = on_enter.find(s); it != on_enter.end()) it->second(tg);
    });
    record(update_routine(s), "update" + std::to_string(s), 2, [this, s](Guest& tg) {
      if (auto it = on_update.find(s); it != on_update.end()) it->second(tg);
    });
  }
  // The size leaves out the 0x10 bytes of the record, so the heap ends at kHeap + kHeapBytes, the
  // same end that heap_faults checks up to.
  game::kernel::heap_init(g, kHeapRecord, kHeapStart, kHeapBytes - 0x10);
  // The collide_move recorder writes its result through this pointer, so it must be set before the
  // first sweep.
  g.write_u32(game::actor::probe::kResultPointer.addr, game::collision::kHomeResult);
  record_neighbours();
}

// A false enter or update stores a null routine, which lets a test cover states that lack one. The
// value word is 0x100 + s, so state 5 holds 0x105 and differs from both its number and its
// animation.
void PlayerTest::set_entry(int s, bool enter, bool update, int32_t animation) {
  const uint32_t e = game::player::state_entry(s);
  g.write(e, PlayerStateEntry::enter, enter ? enter_routine(s) : 0);
  g.write(e, PlayerStateEntry::update, update ? update_routine(s) : 0);
  g.write(e, PlayerStateEntry::mover, mover(s));
  g.write(e, PlayerStateEntry::value, 0x100u + static_cast<uint32_t>(s));
  g.write(e, PlayerStateEntry::animation, animation);
}

void PlayerTest::record(uint32_t addr, const std::string& name, int words, Then then) {
  // An address in real keeps its own routine: nothing is faked and nothing is logged for it. The
  // set therefore has to be filled before the recorders are installed.
  if (real.count(addr)) return;
  fake(addr, [this, name, words, then](Guest& tg) {
    std::string line = name;
    // The first four words come from a0 to a3 and the rest from the stack. stack_arg counts from
    // the first argument, so the fifth word is stack_arg(4), not stack_arg(0).
    for (int k = 0; k < words; k++) line += " " + hex(k < 4 ? tg.gpr(reg::a0 + k) : tg.stack_arg(k));
    answer(tg, name, line, then);
  });
}

// The order matters: the line is noted first, so an extra step that counts calls already sees its
// own, and the defaults are set before that step, so it can replace them. A name without an entry
// in result or fresult answers 0 and 0.0.
void PlayerTest::answer(Guest& tg, const std::string& name, const std::string& line, const Then& then) {
  log.note(line);
  auto r = result.find(name);
  tg.set_v0(r != result.end() ? r->second : 0);
  auto f = fresult.find(name);
  tg.set_fpr_f32(0, f != fresult.end() ? f->second : 0.0f);
  if (then) then(tg);
}

void PlayerTest::record_neighbours() {
  struct Row {
    uint32_t addr;
    const char* name;
    int words;
  };
  // The third column is how many argument words the log line shows. Changing it changes the text
  // that tests compare, not what the routine answers.
  static const Row kRows[] = {
      // kernel (the lists, the controller record set-up and mem_set run for real)
      {sym::input_set_mode, "input_set_mode", 1},
      {sym::res_purge_all, "res_purge_all", 1},
      {sym::res_touch, "res_touch", 2},
      {sym::action_map, "action_map", 2},
      {sym::pad_held_start, "pad_held_start", 1},
      {sym::rumble_init_all, "rumble_init_all", 0},
      {sym::rumble_stop_all, "rumble_stop_all", 1},
      {sym::game_mode_request, "game_mode_request", 2},
      {sym::game_first_view, "game_first_view", 1},
      // scene views
      {sym::view_acquire, "view_acquire", 1},
      {sym::view_release, "view_release", 2},
      {sym::view_set_camera, "view_set_camera", 17},
      {sym::view_message_add, "view_message_add", 3},
      {sym::view_camera_defaults, "view_camera_defaults", 1},
      {sym::player_indicator_create, "player_indicator_create", 3},
      {sym::player_indicator_free, "player_indicator_free", 1},
      // actors
      {sym::actor_spawn_placement, "actor_spawn_placement", 4},
      {sym::actor_set_state, "actor_set_state", 3},
      {sym::actor_state_update, "actor_state_update", 1},
      {sym::actor_update, "actor_update", 1},
      {sym::actor_frame_reset, "actor_frame_reset", 1},
      {sym::actor_surface_flags_update, "actor_surface_flags_update", 2},
      {sym::actor_ride_platform, "actor_ride_platform", 2},
      {sym::actor_apply_area_flow, "actor_apply_area_flow", 4},
      {sym::actor_is_on_ground, "actor_is_on_ground", 1},
      {sym::actor_floor_height, "actor_floor_height", 2},
      {sym::actor_status_clear, "actor_status_clear", 1},
      {sym::actor_resize_effect_update, "actor_resize_effect_update", 1},
      {sym::actor_resize_effect_push, "actor_resize_effect_push", 2},
      {sym::actor_play_anim, "actor_play_anim", 3},
      {sym::hit_record_fill, "hit_record_fill", 6},
      {sym::actor_call_hook, "actor_call_hook", 3},
      {sym::actor_platform_below, "actor_platform_below", 1},
      {sym::actor_frame_motion, "actor_frame_motion", 2},
      {sym::actor_floor_liquid_level, "actor_floor_liquid_level", 1},
      // world
      {sym::actor_set_type, "actor_set_type", 4},
      {sym::world_placement_find, "world_placement_find", 3},
      {sym::world_trigger_check, "world_trigger_check", 4},
      // collision
      {sym::surface_height, "surface_height", 3},
      // behaviours
      {sym::player_subactor_set_state, "player_subactor_set_state", 3},
      {sym::player_pickup_effects_update, "player_pickup_effects_update", 1},
      {sym::pickup_try_collect, "pickup_try_collect", 2},
      // sound
      {sym::sound_stop_all, "sound_stop_all", 0},
      {sym::sound_stream_stop, "sound_stream_stop", 0},
      {sym::sound_ambient_off, "sound_ambient_off", 0},
      {sym::music_duck, "music_duck", 0},
      {sym::emitter_pool_get, "emitter_pool_get", 0},
      {sym::emitter_pool_pause, "emitter_pool_pause", 1},
      {sym::voice_say_line, "voice_say_line", 4},
      {sym::voice_say_line_or_sound, "voice_say_line_or_sound", 2},
      // front end
      {sym::menu_count_open, "menu_count_open", 1},
      {sym::menu_open, "menu_open", 5},
      {sym::player_notice_show, "player_notice_show", 1},
      {sym::cutscene_playing, "cutscene_playing", 0},
      {sym::cutscene_in_window, "cutscene_in_window", 0},
      {sym::cutscene_stop, "cutscene_stop", 0},
      // the players' later routines
      {sym::roster_reset, "roster_reset", 0},
      {sym::roster_assign, "roster_assign", 1},
      {sym::roster_all_active, "roster_all_active", 1},
      {sym::player_inventory_reset, "player_inventory_reset", 1},
      {sym::player_reset_life, "player_reset_life", 1},
      {sym::player_view_overlay_reset, "player_view_overlay_reset", 2},
      {sym::player_extra_actors_activate, "player_extra_actors_activate", 1},
      {sym::player_move_to_start, "player_move_to_start", 3},
      {sym::player_respawn, "player_respawn", 1},
      {sym::player_try_free_move, "player_try_free_move", 2},
      {sym::player_try_launch, "player_try_launch", 2},
      {sym::player_try_swim, "player_try_swim", 2},
      {sym::player_try_climb, "player_try_climb", 2},
      {sym::player_zoom_update, "player_zoom_update", 1},
      {sym::player_view_overlay_update, "player_view_overlay_update", 1},
      {sym::player_step_factor_update, "player_step_factor_update", 3},
      {sym::player_area_view_height_update, "player_area_view_height_update", 2},
      {sym::player_area_hazards, "player_area_hazards", 3},
      {sym::player_update_stub_a, "player_update_stub_a", 3},
      {sym::player_update_stub_b, "player_update_stub_b", 3},
      {sym::player_weapon_cycle, "player_weapon_cycle", 3},
      {sym::player_aim_update, "player_aim_update", 1},
  };
  for (const Row& r : kRows) record(r.addr, r.name, r.words);
  record(sym::events_fire_for_id, "events_fire_for_id");
  record(sym::events_fire_for_actor, "events_fire_for_actor");
  record(sym::actor_despawn, "actor_despawn");
  record(sym::player_take_damage, "player_take_damage");
  // Set on each SetUp because the bench's reset empties result.
  result["emitter_pool_get"] = kEmitterPool;

  record(sym::actor_area_record, "actor_area_record", 1, [this](Guest& tg) {
    // Without scripted areas the default answer from result stays in v0.
    if (m_areas.empty()) return;
    // Hands out the areas in order and then repeats the last one: with areas A and B, four calls
    // get A, B, B, B.
    tg.set_v0(m_areas[std::min(m_area_calls++, m_areas.size() - 1)]);
  });
  record(sym::collide_move, "collide_move", 5, [this](Guest& tg) {
    using game::collision::CollisionResult;
    const uint32_t body = tg.a0();
    const uint32_t r = tg.u32(game::actor::probe::kResultPointer.addr);
    // Cleared first so that nothing of an earlier sweep stays in the fields that next_move does
    // not set.
    tg.fill(r, 0, CollisionResult::size);
    tg.write(r, CollisionResult::object, next_move.touched);
    tg.write(r, CollisionResult::wall_floor, next_move.event_key);
    tg.write(r, CollisionResult::surface_kind, next_move.contact_kind);
    // The goal in a1 to a3 is stored as raw bits in the body's position words. This happens
    // whatever next_move.passes says, so the body also moves when the answer is 0.
    tg.write_u32(body + 0x04, tg.a1());
    tg.write_u32(body + 0x08, tg.a2());
    tg.write_u32(body + 0x0C, tg.a3());
    // A zero floor means "leave it": the body keeps the floor it had.
    if (next_move.floor != 0) tg.write(body, game::actor::Actor::floor, next_move.floor);
    tg.set_v0(next_move.passes);
  });
  record(sym::mem_alloc, "mem_alloc", [this](Guest& tg) {
    // The presence of the key decides, not its value, so an entry of 0 makes the allocation fail
    // as well.
    if (result.count("mem_alloc_fails")) return tg.set_v0(0);
    const uint32_t block = game::kernel::heap_alloc(tg, kHeapRecord, tg.a1());
    // A guard block right above, whose header a write past the data would break.
    game::kernel::heap_alloc(tg, kHeapRecord, 16);
    // This call is already in the log, so the first handle is kHandles + 40 and the one at
    // kHandles stays free for the player array in build_manager. Emptying the log restarts the
    // count, and later allocations then reuse the handles of earlier ones.
    const uint32_t h = kHandles + kHandleBytes * static_cast<uint32_t>(calls_named("mem_alloc").size());
    tg.write(h, game::kernel::MemHandle::data, block);
    tg.set_v0(h);
  });
  // Frees only the data block behind the handle; the guard block allocated with it stays in the
  // heap.
  record(sym::mem_free, "mem_free",
         [](Guest& tg) { game::kernel::heap_free(tg, kHeapRecord, tg.read(tg.a1(), game::kernel::MemHandle::data)); });
}

// Compares the whole first word of a line, so "voice_say_line" does not match
// "voice_say_line_or_sound"; a line without arguments has no space and is taken whole. The result
// follows the order of the log, not that of names, and a name given twice returns its lines twice.
std::vector<std::string> PlayerTest::calls(const std::vector<std::string>& names) const {
  std::vector<std::string> out;
  for (const std::string& l : log.lines()) {
    const std::string name = l.substr(0, l.find(' '));
    for (const std::string& n : names)
      if (name == n) out.push_back(l);
  }
  return out;
}

// Puts every record on the idle list in index order, then moves those of in_play to the play list.
// Each index in in_play must be below records and appear once, since it is removed from the idle
// list.
void PlayerTest::build_manager(uint32_t records, const std::vector<uint32_t>& in_play) {
  const uint32_t pm = PlayerManager::base;
  game::guest::call_guest(g, sym::player_manager_init, pm);
  g.write(pm, PlayerManager::array_handle, kHandles);
  // The player array sits at a fixed address behind a handle written by hand, so it takes nothing
  // from the test heap.
  g.write(kHandles, game::kernel::MemHandle::data, kPlayers);
  g.write(pm, PlayerManager::player_array, kPlayers);
  g.write(pm, PlayerManager::record_count, static_cast<int32_t>(records));
  for (uint32_t i = 0; i < records; i++) {
    const uint32_t p = player(i);
    game::guest::call_guest(g, sym::list_push_tail, pm + PlayerManager::idle_list, p);
    // Players stand 10 apart on the first axis, so player 2 is at 20 and positions tell them
    // apart.
    g.write(p, game::actor::Actor::position[0], 10.0f * static_cast<float>(i));
    g.write(p + Player::input, game::kernel::PlayerInput::controller, game::kernel::input::controller(i));
  }
  // Goes backwards because each player is pushed at the head: for {2, 0}, player 0 goes in first
  // and then 2 before it, so the list reads 2, 0 as given.
  for (auto it = in_play.rbegin(); it != in_play.rend(); ++it) {
    const uint32_t p = player(*it);
    game::guest::call_guest(g, sym::list_remove, pm + PlayerManager::idle_list, p);
    game::guest::call_guest(g, sym::list_push_head, pm + PlayerManager::play_list, p);
    g.write(p, Player::control, 1);
    g.write(p, Player::view, view(*it));
    g.write(p, Player::hit_points, 100);
    // Written straight into the record, so the state's enter routine does not run and leaves no
    // line in the log.
    g.write(p, Player::state, game::player::kStateStand);
  }
}

namespace {
// Stops after eight players, so a list that loops back on itself ends the walk instead of hanging
// the test.
std::vector<uint32_t> walk(const Guest& g, uint32_t list) {
  std::vector<uint32_t> out;
  for (uint32_t p = g.read(list, game::kernel::ListHeader::head); p != 0 && out.size() < 8;
       p = g.read(p, Player::list_next))
    out.push_back(p);
  return out;
}
}  // namespace

std::vector<uint32_t> PlayerTest::play_list() const { return walk(g, PlayerManager::base + PlayerManager::play_list); }
std::vector<uint32_t> PlayerTest::idle_list() const { return walk(g, PlayerManager::base + PlayerManager::idle_list); }

std::string PlayerTest::heap_faults() const { return kerneltest::heap_faults(g, kHeapRecord, kHeap + kHeapBytes); }

}  // namespace playertest
