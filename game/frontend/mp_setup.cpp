// Multi-player set-up and match limits (0x00405F60 .. 0x004075D8): the
// player count, level and limit steppers with their texts, the side screen
// with its ready toggles, the single player's controller and the match
// start that turns the two limits into the match record.
#include "game/frontend/mp_setup.h"

#include <algorithm>
#include <array>

#include "game/frontend/menu_engine.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using behaviour::GameOptions;
using behaviour::OptionsEntry;
using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using kernel::GameState;
using S = MenuItemState;
using namespace mp_data;

namespace {

constexpr uint32_t kOptions = GameOptions::base;
constexpr uint32_t kGameState = GameState::base;
constexpr int32_t kFontKind = 1;
constexpr uint32_t kLineBuffer = 64;

uint32_t entry(uint32_t i) { return kOptions + GameOptions::score_entry(i); }
uint32_t single_entry() { return kOptions + GameOptions::entry0; }

int32_t player_count(const Guest& g) { return g.s8(kOptions + GameOptions::score_entries.off); }
void set_player_count(Guest& g, int32_t n) {
  g.write_s8(kOptions + GameOptions::score_entries.off, static_cast<int8_t>(n));
}
int32_t connected_count(const Guest& g) { return kernel::input::present_count.get(g); }
// deviation: the loops over the players stop at the four entries, where a
// larger stored count (a save note carries any byte) runs the console's
// over the options that follow them.
int32_t entries_in_play(const Guest& g) {
  return std::min(player_count(g), static_cast<int32_t>(GameOptions::kScoreEntries));
}

void entries_inactive(Guest& g) {
  for (uint32_t i = 0; i < GameOptions::kScoreEntries; i++) g.write(entry(i), OptionsEntry::present, uint8_t{0});
}

void set_style(Guest& g, uint8_t multi, uint8_t views) {
  g.write(kOptions, GameOptions::play_style, multi);
  g.write(kOptions, GameOptions::player_count, views);
}

// An item showing a slot: the slot goes into its pair record's right word.
void show(Guest& g, uint32_t state, uint32_t slot) { g.write(g.read(state, S::value), MenuPairSpec::right, slot); }

int32_t step(Guest& g, uint32_t inst, int32_t value, int32_t minimum, int32_t maximum) {
  return call_guest<int32_t>(g, sym::menu_step_value, inst, value, 1, minimum, maximum, 1);
}

int32_t step_choice(Guest& g, uint32_t inst, Field<int8_t> f, int32_t minimum, int32_t maximum) {
  g.write(kOptions, f, static_cast<int8_t>(step(g, inst, g.read(kOptions, f), minimum, maximum)));
  return 0;
}

// A limit: its number in the slot's buffer, or the no-limit text for 0.
void show_limit(Guest& g, uint32_t state, int32_t v, uint32_t slot, uint32_t format) {
  if (v == 0) return show(g, state, kNoLimitSlot);
  call_guest<int32_t>(g, sym::sprintf, g.u32(slot), format, v);
  show(g, state, slot);
}

int32_t open_sub(Guest& g, uint32_t inst, uint32_t manager, uint32_t desc) {
  call_guest<uint32_t>(g, sym::menu_open_sub, manager, inst, desc);
  return 1;
}

// The shared menu in RAM, leading back to `back`.
int32_t open_shared(Guest& g, uint32_t inst, uint32_t manager, uint32_t back) {
  g.write(kShared, MenuDescriptor::back, back);
  return open_sub(g, inst, manager, kShared);
}

bool pad(Guest& g, uint32_t query, uint32_t port) {
  return call_guest<int32_t>(g, query, kernel::input::controller(port)) != 0;
}

Field<int8_t> time_choice() { return Field<int8_t>{GameOptions::unk_1B.off}; }
Field<int8_t> score_choice() { return Field<int8_t>{GameOptions::unk_1C.off}; }

// Both limit routines: time x scale, where 0 means no time limit and the
// no-limit time.
void limits(Guest& g, float time, float scale, float no_time, int32_t score) {
  g.write(kGameState, GameState::end_countdown, 0.0f);
  g.write(kGameState, GameState::score_limit, score);
  g.write(kGameState, GameState::play_ended, 0);
  g.write(kGameState, GameState::time_limit_on, 1);
  const float t = time * scale;
  g.write(kGameState, GameState::time_left, t);
  if (t == 0.0f) {
    g.write(kGameState, GameState::time_limit_on, 0);
    g.write(kGameState, GameState::time_left, no_time);
  }
}

}  // namespace

ConnectedPorts connected_ports(const Guest& g) {
  ConnectedPorts p;
  for (uint32_t c = 0; c < kernel::input::kChannels; c++)
    if (g.read(kernel::input::controller(c), kernel::ControllerRecord::connected) != 0) p.port[p.n++] = c;
  return p;
}

void mp_entries_reset(Guest& g) {
  set_style(g, 1, 4);
  entries_inactive(g);
  const ConnectedPorts ports = connected_ports(g);
  for (int32_t i = 0; i < entries_in_play(g); i++) {
    const uint32_t e = entry(static_cast<uint32_t>(i));
    g.write(e, OptionsEntry::present, uint8_t{1});
    // deviation: the console reads past the ports it listed when fewer are
    // connected than the count asks for; such an entry keeps its port.
    if (static_cast<uint32_t>(i) < ports.n) g.write(e, OptionsEntry::controller, static_cast<uint8_t>(ports.port[i]));
  }
}

void single_pick_controller(Guest& g) {
  entries_inactive(g);
  for (uint32_t c = 0; c < kernel::input::kChannels; c++) {
    if (!pad(g, sym::pad_held_start_or_a, c)) continue;
    g.write(single_entry(), OptionsEntry::present, uint8_t{1});
    g.write(single_entry(), OptionsEntry::controller, static_cast<uint8_t>(c));
    return;
  }
}

void match_limits_set(Guest& g, float time, int32_t score) {
  limits(g, time, limits_time_scale.get(g), limits_no_time.get(g), score);
}

/// 0x00405F60 mp_ready_update: menu update of the side screen. Each player's
/// controller moves his side and toggles his ready flag; once all are
/// ready the back menu opens, once.
int32_t mp_ready_update(Guest& g, uint32_t inst, uint32_t manager) {
  const ConnectedPorts ports = connected_ports(g);
  const int32_t n = entries_in_play(g);
  bool all_ready = true;
  for (int32_t i = 0; i < n; i++) {
    const uint32_t e = entry(static_cast<uint32_t>(i));
    const uint32_t ready = kReady + static_cast<uint32_t>(i);
    if (static_cast<uint32_t>(i) < ports.n) {
      const uint32_t port = ports.port[i];
      int32_t side = g.read(e, OptionsEntry::side);
      if (pad(g, sym::pad_nav_left, port) && --side < 0) side = 1;
      if (pad(g, sym::pad_nav_right, port) && ++side >= 2) side = 0;
      g.write(e, OptionsEntry::side, static_cast<uint8_t>(side));
      if (pad(g, sym::pad_held_start_or_a, port)) g.write_u8(ready, g.u8(ready) == 0 ? 1 : 0);
    }
    if (g.u8(ready) == 0) all_ready = false;
  }
  if (n > 0 && !all_ready) return 0;
  if (advanced.get(g) != 0) return 0;
  advanced.set(g, 1);
  call_guest<uint32_t>(g, sym::menu_open_back, manager, inst);
  return 1;
}
GUEST_ROUTINE(mp_ready_update);

/// 0x00406130 mp_ready_draw: the panel, then one line per player with his
/// side, grey once he is ready.
void mp_ready_draw(Guest& g, uint32_t inst, uint32_t manager) {
  call_guest(g, sym::menu_draw_panel, inst, manager);
  call_guest(g, sym::draw2d_begin);
  screen::text_font_kind.set(g, kFontKind);
  const uint32_t view = g.read(inst, MenuInstance::view);
  const float sy = g.read(view, screen::View::screen_scale_y);
  int32_t y = f32_to_s32(sy * side_top.get(g));
  guest::GuestFrame line(g, kLineBuffer);
  for (int32_t i = 0; i < entries_in_play(g); i++) {
    const bool ready = g.u8(kReady + static_cast<uint32_t>(i)) != 0;
    if (ready)
      call_guest(g, sym::text_set_colour, 150, 150, 150);
    else
      call_guest(g, sym::text_set_colour, 255, 255, 0);
    const uint8_t side = g.read(entry(static_cast<uint32_t>(i)), OptionsEntry::side);
    call_guest<int32_t>(g, sym::sprintf, line.addr(), kSideLineFormat, i + 1, g.u32(kSideSlots[side & 1]));
    call_guest(g, sym::text_print, line.addr(), guest::div_s32(video::screen_width.get(g), 2), y,
               f32_to_s32(g.read(inst, MenuInstance::open) * side_alpha.get(g)));
    y = f32_to_s32(static_cast<float>(y) + sy * side_line.get(g));
  }
}
GUEST_ROUTINE(mp_ready_draw);

/// 0x0040638C mp_player_count_select: steps the count from 2 to the
/// connected controllers, wrapping, and gives players who share a character
/// the lowest free one of 0..3 (4 when all are taken).
int32_t mp_player_count_select(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  set_player_count(g, step(g, inst, player_count(g), kMinPlayers, connected_count(g)));
  // A counter for every byte value, so any stored number is counted.
  std::array<uint32_t, 256> held{};
  for (int32_t i = 0; i < entries_in_play(g); i++) {
    const uint32_t e = entry(static_cast<uint32_t>(i));
    uint8_t c = g.read(e, OptionsEntry::character);
    if (held[c] != 0) {
      c = 0;
      while (c < 4 && held[c] != 0) c++;
      g.write(e, OptionsEntry::character, c);
    }
    held[c]++;
  }
  return 0;
}
GUEST_ROUTINE(mp_player_count_select);

/// 0x0040649C mp_level_text: the level choice's name; others keep the text.
int32_t mp_level_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  const uint32_t k = static_cast<uint32_t>(g.read(kOptions, GameOptions::level_choice) + 1);
  if (k < kLevelChoiceLast + 2) show(g, state, kLevelSlots + 4 * k);
  return 0;
}
GUEST_ROUTINE(mp_level_text);

/// 0x0040663C mp_ready_open: nobody ready, not moved on.
void mp_ready_open(Guest& g, guest::Unread, guest::Unread) {
  for (uint32_t i = 0; i < GameOptions::kScoreEntries; i++) g.write_u8(kReady + i, 0);
  advanced.set(g, 0);
}
GUEST_ROUTINE(mp_ready_open);

/// 0x00406674 mp_count_text: the count kept to the connected controllers
/// and to 2..4, and its name.
int32_t mp_count_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  if (player_count(g) > connected_count(g)) set_player_count(g, connected_count(g));
  const int32_t n = player_count(g);
  if (n < kMinPlayers || n > kMinPlayers + 2) set_player_count(g, kMinPlayers);
  show(g, state, kCountSlots[player_count(g) - kMinPlayers]);
  return 0;
}
GUEST_ROUTINE(mp_count_text);

/// 0x00406718 mp_level_step: -1 (any) to 16, wrapping.
int32_t mp_level_step(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  return step_choice(g, inst, GameOptions::level_choice, behaviour::kLevelChoiceNone, kLevelChoiceLast);
}
GUEST_ROUTINE(mp_level_step);

/// 0x0040676C mp_time_step: 0 (none) to 30, wrapping.
int32_t mp_time_step(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  return step_choice(g, inst, time_choice(), 0, kMaxTimeChoice);
}
GUEST_ROUTINE(mp_time_step);

/// 0x004067C0 mp_time_text
int32_t mp_time_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_limit(g, state, g.read(kOptions, time_choice()), kTimeSlot, kTimeFormat);
  return 0;
}
GUEST_ROUTINE(mp_time_text);

/// 0x0040682C mp_score_step: 0 (none) to 99, wrapping.
int32_t mp_score_step(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  return step_choice(g, inst, score_choice(), 0, kMaxScoreChoice);
}
GUEST_ROUTINE(mp_score_step);

/// 0x00406880 mp_score_text
int32_t mp_score_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_limit(g, state, g.read(kOptions, score_choice()), kScoreSlot, kScoreFormat);
  return 0;
}
GUEST_ROUTINE(mp_score_text);

/// 0x00406944 mp_shared_menu_open: the shared menu, back to the multi-player one.
int32_t mp_shared_menu_open(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  return open_shared(g, inst, manager, kMultiMenu);
}
GUEST_ROUTINE(mp_shared_menu_open);

/// 0x0040697C single_mode_reset: back to one player, unless play is about
/// to start.
int32_t single_mode_reset(Guest& g, guest::Unread, guest::Unread, guest::Unread) {
  if (g.read(kGameState, GameState::mode_request) != kernel::kModePlay) set_style(g, 0, 1);
  return 1;
}
GUEST_ROUTINE(single_mode_reset);

/// 0x004069A4 single_menu_enter
int32_t single_menu_enter(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  set_style(g, 0, 1);
  return open_sub(g, inst, manager, kSingleMenu);
}
GUEST_ROUTINE(single_menu_enter);

/// 0x004069E0 mp_item_needs_two_pads: enabled only with two controllers.
int32_t mp_item_needs_two_pads(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  menu_item_set_flags(g, state, kItemEnabled, connected_count(g) >= kMinPlayers);
  return 0;
}
GUEST_ROUTINE(mp_item_needs_two_pads);

/// 0x00406A1C mp_menu_enter
int32_t mp_menu_enter(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  set_style(g, 1, 4);
  entries_inactive(g);
  return open_sub(g, inst, manager, kMultiMenu);
}
GUEST_ROUTINE(mp_menu_enter);

/// 0x00406B8C single_pick_controller_open: the controller that chose, then
/// the shared menu, back to the single-player one.
int32_t single_pick_controller_open(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  single_pick_controller(g);
  return open_shared(g, inst, manager, kSingleMenu);
}
GUEST_ROUTINE(single_pick_controller_open);

/// 0x00406E0C mp_match_start: from behind the multi-player menu the limits
/// and entries are set; the level restarts in any case.
int32_t mp_match_start(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  if (g.read(inst, MenuInstance::back) == kMultiMenu) {
    limits(g, static_cast<float>(g.read(kOptions, time_choice())), start_time_scale.get(g), start_no_time.get(g),
           g.read(kOptions, score_choice()));
    mp_entries_reset(g);
  }
  call_guest(g, sym::level_restart_request, kGameState);
  return 0;
}
GUEST_ROUTINE(mp_match_start);

/// 0x00406EC0 mp_all_joined: menu update; the connected count once every
/// connected port's entry is active, else 0.
int32_t mp_all_joined(Guest& g, guest::Unread, guest::Unread) {
  int32_t n = 0;
  for (uint32_t c = 0; c < kernel::input::kChannels; c++) {
    if (g.read(kernel::input::controller(c), kernel::ControllerRecord::connected) == 0) continue;
    if (g.read(entry(c), OptionsEntry::present) == 0) return 0;
    n++;
  }
  return n;
}
GUEST_ROUTINE(mp_all_joined);

/// 0x004075D8 single_start: the controller that chose, then play.
int32_t single_start(Guest& g, guest::Unread, guest::Unread, guest::Unread) {
  single_pick_controller(g);
  call_guest(g, sym::game_mode_request, kGameState, kernel::kModePlay);
  return 0;
}
GUEST_ROUTINE(single_start);

}  // namespace game::frontend
