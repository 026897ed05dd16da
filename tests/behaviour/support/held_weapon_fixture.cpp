/*
 * Prepares a player with a held item, its copy and nine weapon slots in guest memory, then fakes
 * the routines around the held-weapon code. SetUp writes the records first and installs the fakes
 * afterwards. A test adjusts the scene with hold, in_state, press and set_row_weapon_state, and
 * enters the routine under test through run or run_v0. The fakes write their calls as text to one
 * shared log, so the order of calls to different neighbours can be checked as well as their
 * arguments.
 */
#include "tests/behaviour/support/held_weapon_fixture.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/state_table.h"
#include "game/records/player/weapon_table.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace behaviourtest {

using game::actor::Actor;
using game::player::Player;
using game::player::WeaponRecord;
using guest::Guest;
using C = game::actor::ActorStateController;

// Gives upper-case digits without prefix or padding, so 0x1F becomes "1F"; eight digits and the
// terminator fit the buffer easily.
std::string HeldWeaponTest::hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "%X", v);
  return s;
}

void HeldWeaponTest::SetUp() {
  // The guest has to be set up before any of the writes below.
  m_guest.set_up();
  // Both controllers name the player as owner, not the item actor they are embedded in.
  g.write(kHeldC, C::owner, kPlayer);
  g.write(kCopyC, C::owner, kPlayer);
  g.write(kPlayer, Player::view, kView);
  g.write(kPlayer + Player::input, game::kernel::PlayerInput::controller, kControllerRecord);
  g.write(kPlayer, Player::hit_points, 100);
  game::kernel::words::frame_step.set(g, 1.0f);
  game::kernel::words::mode_frame_count.set(g, 100);
  // Values differ by slot so that a log line shows which record was used: slot 3 has its record at
  // 0x80310300, its name entry at 0x80312030, and types 1003 and 2003.
  for (int i = 0; i < 9; ++i) {
    const uint32_t r = record(i);
    g.write_u32(game::player::WeaponTable::entry(i), r);
    // The first word of a name entry points to the text 8 bytes further on.
    g.write_u32(kNames + 0x10u * static_cast<uint32_t>(i), name_text(i));
    g.write(r, WeaponRecord::name, kNames + 0x10u * static_cast<uint32_t>(i));
    g.write(r, WeaponRecord::type_first_person, static_cast<uint16_t>(1000 + i));
    g.write(r, WeaponRecord::type_shown, static_cast<uint16_t>(2000 + i));
    g.write(r, WeaponRecord::flags, 0x4u);
    g.write(r, WeaponRecord::interval, 10.0f);
    g.write(r, WeaponRecord::ammo_index, static_cast<int16_t>(i));
    g.write(r, WeaponRecord::state_tables, kTables + 0x100u * static_cast<uint32_t>(i));
    g.write(r, WeaponRecord::unk_40, 0x4000u + static_cast<uint32_t>(i));
  }
  // Gives 22 player states the same weapon state, so a test needs to change just the rows it cares
  // about.
  for (int16_t s = 0; s < 22; ++s) set_row_weapon_state(s, 2);

  fake(sym::actor_set_state, [this](Guest& f) {
    const int s = static_cast<int32_t>(f.a2());
    log.note("set " + tag(f.a0()) + " " + std::to_string(s));
    const uint32_t c = f.a1();
    f.write(c, C::state, static_cast<int8_t>(s));
    // The loop count is cleared even when the requested state is already current, unlike in the
    // CreatureServices fake.
    f.write(c, C::loops, 0);
    auto it = entries_by_state.find(s);
    // A test can install its own entry for a state through entries_by_state; otherwise state 4
    // gets 0x80316080.
    f.write(c, C::entry, it != entries_by_state.end() ? it->second : entry(s));
    f.set_v0(1);
  });
  fake(sym::actor_set_type, [this](uint32_t, uint32_t actor, uint32_t type_id, int32_t initial_clip) {
    log.note("type " + tag(actor) + " " + std::to_string(type_id));
    // The clip is kept out of the log line, so tests that compare lines need not know it.
    type_clips.push_back(initial_clip);
  });
  fake(sym::player_weapon_ammo, [this](Guest& f) {
    log.note("ammo");
    // The default of -1 reaches the caller as 0xFFFFFFFF in v0.
    f.set_v0(static_cast<uint32_t>(ammo));
  });
  fake(sym::actor_is_transformed, [this](Guest& f) {
    log.note("transformed");
    f.set_v0(transformed);
  });
  fake(sym::player_fire_weapon, [this](Guest& f) { log.note("fire " + hex(f.a1())); });
  fake(sym::player_emitter_start, [this](Guest& f) { log.note("emitter start " + std::to_string(f.a1())); });
  fake(sym::player_emitter_stop, [this](Guest&) { log.note("emitter stop"); });
  fake(sym::player_emitter_silence, [this](Guest&) { log.note("emitter silence"); });
  fake(sym::player_weapon_cycle,
       [this](Guest& f) { log.note("cycle " + hex(f.a1()) + " " + std::to_string(static_cast<int32_t>(f.a2()))); });
  fake(sym::player_weapon_remove,
       [this](Guest& f) { log.note("remove " + std::to_string(f.a1()) + " " + std::to_string(f.a2())); });
  // The two cutscene queries leave no log line, so how often they are asked does not affect a
  // comparison of lines.
  fake(sym::cutscene_playing, [this](Guest& f) { f.set_v0(cutscene); });
  fake(sym::cutscene_in_window, [this](Guest& f) { f.set_v0(cutscene_window); });
  fake(sym::view_message_add, [this](Guest& f) { log.note("message " + hex(f.a1()) + " " + hex(f.a2())); });
  fake(sym::sound_play, [this](Guest& f) { log.note("sound " + std::to_string(f.a0()) + " " + hex(f.a1())); });
  fake(sym::get_time_recomp, [this](Guest& f) {
    // A 64-bit result is returned in two registers, high word in v0 and low word in v1:
    // 0x100000002 gives 1 and 2.
    f.set_v0(static_cast<uint32_t>(now >> 32));
    f.set_gpr(reg::v1, static_cast<uint32_t>(now));
  });
  // The draws note their argument words; signed ones as the words that carry them.
  auto draw_line = [this](std::string line, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) line += " " + hex(w);
    log.note(line);
  };
  // Builds a fake for the three tinted draws, which share one signature and differ in the name
  // that starts their line.
  auto tinted = [draw_line](std::string name) {
    return [draw_line, name](uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                             uint32_t segment2, int8_t group, int8_t colour) {
      // Casting a signed byte to a word extends its sign, so a colour of -1 is logged as FFFFFFFF.
      draw_line(name, {owner, model, segment1, lights, static_cast<uint32_t>(geometry), segment2,
                       static_cast<uint32_t>(group), static_cast<uint32_t>(colour)});
    };
  };
  fake(sym::model_draw_tinted_1, tinted("tinted_1"));
  fake(sym::model_draw_tinted_2, tinted("tinted_2"));
  fake(sym::model_draw_tinted_3, tinted("tinted_3"));
  // This variant has no owner argument and takes two colours, so it cannot use the shared builder.
  fake(sym::model_draw_tinted_args, [draw_line](uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                                                uint32_t segment2, int8_t group, int8_t colour_a, int8_t colour_b) {
    draw_line("tinted_args",
              {model, segment1, lights, static_cast<uint32_t>(geometry), segment2, static_cast<uint32_t>(group),
               static_cast<uint32_t>(colour_a), static_cast<uint32_t>(colour_b)});
  });
  fake(sym::draw_queue_push, [draw_line](uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                                         uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour) {
    draw_line("queue", {model, matrix, segment1, lights, geometry, segment2, static_cast<uint32_t>(group),
                        static_cast<uint32_t>(colour)});
  });
  fake(kCallbackA, [this](Guest& f) { log.note("callback A " + tag(f.a0())); });
  fake(kCallbackB, [this](Guest& f) { log.note("callback B " + tag(f.a0())); });
  fake(kHook, [this](Guest& f) { log.note("hook " + tag(f.a0()) + " " + hex(f.a1())); });
}

void HeldWeaponTest::set_row_weapon_state(int16_t player_state, int16_t weapon_state) {
  g.write(game::player::state_entry(player_state), game::player::PlayerStateEntry::weapon_state, weapon_state);
}

// Hand and selection get the same slot; for a pending weapon change a test must then write one of
// them separately.
void HeldWeaponTest::hold(int slot) {
  g.write(kPlayer, Player::weapon_in_hand, static_cast<int16_t>(slot));
  g.write(kPlayer, Player::selected_weapon, static_cast<int16_t>(slot));
}

// Writes the controller directly, so no "set" line is logged, and the entry is the default one
// even if entries_by_state names another.
void HeldWeaponTest::in_state(int s, uint8_t loops) {
  g.write(kHeldC, C::state, static_cast<int8_t>(s));
  g.write(kHeldC, C::loops, loops);
  g.write(kHeldC, C::entry, entry(s));
}

// Both words are overwritten, so leaving out pressed_bits clears earlier presses while the buttons
// stay held.
void HeldWeaponTest::press(uint32_t held_bits, uint32_t pressed_bits) {
  g.write_u32(kPlayer + 0xB0C, held_bits);
  g.write_u32(kPlayer + 0xB10, pressed_bits);
}

int HeldWeaponTest::state() const { return g.read(kHeldC, C::state); }

// Actors other than the held item and its copy appear in the log as their hex address.
std::string HeldWeaponTest::tag(uint32_t actor) const {
  return actor == kHeld ? "held" : actor == kCopy ? "copy" : hex(actor);
}

void HeldWeaponTest::run(uint32_t addr) { game::guest::call_guest(g, addr, kHeld, kHeldC); }
uint32_t HeldWeaponTest::run_v0(uint32_t addr) { return game::guest::call_guest<uint32_t>(g, addr, kHeld, kHeldC); }

}  // namespace behaviourtest
