// Game over, continues and high scores (0x00405308 .. 0x004054FC and
// 0x0040D564 .. 0x0040DDE4): the game-over menu waits for its delay or a
// button, freezes the players and goes on to the name entry of a new high
// score, the continue menu, or back to the front end. The ten-entry table
// lives in the options; its menu is shown after a game and as an attract
// screen of the title.
#include "game/frontend/front_screens.h"
#include "game/frontend/menu_engine.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/hud_slide.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using behaviour::GameOptions;
using guest::call_guest;
using guest::f32_to_s32;
using kernel::GameState;
using player::Player;
using H = HighScoreEntry;
using namespace gameover;

namespace {

constexpr uint32_t kTable = GameOptions::base + GameOptions::front_end_records;
constexpr uint32_t kButtonsAct = kernel::kButtonA | kernel::kButtonB | kernel::kButtonStart;
constexpr uint32_t kTyped = TextEntryState::base + TextEntryState::text;
constexpr int32_t kFrontEndMode = 10;
constexpr float kFadeOut = 0.1f, kFadeInResume = 0.2f, kFadeInRespawn = 0.1f;
static_assert(GameOptions::kFrontEndRecords == kHighScores && GameOptions::kFrontEndRecordSize == H::size);

uint32_t entry(int32_t i) { return kTable + H::size * static_cast<uint32_t>(i); }
uint32_t user(const Guest& g, uint32_t inst) { return g.read(inst, MenuInstance::user); }
uint32_t view_of(const Guest& g, uint32_t inst) { return g.read(inst, MenuInstance::view); }
int16_t continues(const Guest& g, uint32_t p) { return g.read(p, Player::unk_a80); }
bool in_front_end(const Guest& g) { return g.read(GameState::base, GameState::mode) == kFrontEndMode; }
void restart_play(Guest& g) { call_guest(g, sym::play_restart_request, GameState::base); }

uint32_t open_menu(Guest& g, uint32_t manager, uint32_t desc, uint32_t p, uint32_t controller) {
  return call_guest<uint32_t>(g, sym::menu_open, manager, desc, p, controller, 0u);
}

void set_timer(Guest& g, float v) { table_timer.set(g, v); }

void leave_table(Guest& g, uint32_t inst, uint32_t manager) {
  call_guest<uint32_t>(g, sym::menu_open_back, manager, inst);
  attract::shown.set(g, 0);
}

}  // namespace

/// 0x00405308 continue_open: on_open of the continue menu.
void continue_open(Guest& g) {
  spent.set(g, 0);
  reset_asked.set(g, 0);
}
GUEST_ROUTINE(continue_open);

/// 0x00405320 continue_update: the continue line; once a continue was spent,
/// asks for the roster reset once and closes.
int32_t continue_update(Guest& g, uint32_t inst) {
  const uint32_t p = user(g, inst);
  call_guest<int32_t>(g, sym::sprintf, kContinueLine, kContinueFormat, continue_label.get(g),
                      static_cast<uint32_t>(static_cast<uint16_t>(continues(g, p))));
  if (spent.get(g) == 0 || reset_asked.get(g) != 0) return 0;
  call_guest(g, sym::players_roster_reset_request, GameState::base);
  reset_asked.set(g, 1);
  return 1;
}
GUEST_ROUTINE(continue_update);

/// 0x00405398 continue_select: spends one continue, once per menu.
int32_t continue_select(Guest& g, guest::Unread, uint32_t inst) {
  if (spent.get(g) != 0) return 0;
  const uint32_t p = user(g, inst);
  g.write(p, Player::unk_a80, static_cast<int16_t>(continues(g, p) - 1));
  g.write(p, Player::score, 0u);
  spent.set(g, 1);
  g.write(p, Player::shown_score, 0u);
  return 0;
}
GUEST_ROUTINE(continue_select);

/// 0x004053DC gameover_resume: back to the front end in the one-player
/// kind, else the player leaves the menu's control; the View fades in.
int32_t gameover_resume(Guest& g, guest::Unread, uint32_t inst) {
  if (g.read(player::PlayerManager::base, player::PlayerManager::player_count) == 1) {
    restart_play(g);
  } else {
    g.write(user(g, inst), Player::control, int16_t{0});
  }
  call_guest(g, sym::fade_start_in, view_of(g, inst), kFadeInResume);
  return 1;
}
GUEST_ROUTINE(gameover_resume);

/// 0x00405444 gameover_open: on_open; the View fades out, rumble and input
/// stop; the bonus level's menu waits less and offers item 1.
void gameover_open(Guest& g, uint32_t inst) {
  call_guest(g, sym::fade_start_out, view_of(g, inst), kFadeOut);
  acted.set(g, 0);
  screen::hud_slide_state.set(g, 2);
  call_guest(g, sym::rumble_init_all);
  call_guest(g, sym::input_set_mode, 0);
  const bool bonus = static_cast<int32_t>(g.read(world::World::base, world::World::destination_key)) == kBonusLevel;
  delay.set(g, bonus ? delay_bonus.get(g) : delay_level.get(g));
  menu_item_set_flags(g, menu_item_state(g, inst, 1), kItemOpenFlags, bonus);
}
GUEST_ROUTINE(gameover_open);

/// 0x004054FC gameover_update: after the delay, or at once on A, B or
/// Start, freezes the players and opens the name entry, the continue menu,
/// or returns to the front end.
int32_t gameover_update(Guest& g, uint32_t inst) {
  delay.set(g, delay.get(g) - kernel::words::frame_step.get(g));
  if (acted.get(g) != 0) return 0;
  const uint32_t held = g.read(g.read(inst, MenuInstance::controller), kernel::ControllerRecord::pub_held);
  if (delay.get(g) >= 0.0f && (held & kButtonsAct) == 0) return 0;
  g.write(GameState::base, GameState::paused, 1);
  acted.set(g, 1);
  const uint32_t p = user(g, inst);
  const uint32_t score = g.read(p, Player::score);
  uint32_t next;
  if (call_guest<int32_t>(g, sym::hiscore_qualifies, score) != 0) {
    call_guest(g, sym::hiscore_pending_set, kPending, score);
    next = kNameEntryMenu;
  } else if (continues(g, p) == 0) {
    restart_play(g);
    return 1;
  } else {
    next = kContinueMenu;
  }
  const uint32_t controller = g.read(p + Player::input, kernel::PlayerInput::controller);
  open_menu(g, g.read(p, Player::view) + screen::View::menus, next, p, controller);
  return 1;
}
GUEST_ROUTINE(gameover_update);

/// 0x0040D564 menu_cb_respawn_player: the menu's Player plays on.
int32_t menu_cb_respawn_player(Guest& g, guest::Unread, uint32_t inst) {
  const uint32_t p = user(g, inst);
  call_guest(g, sym::fade_start_in, view_of(g, inst), kFadeInRespawn);
  call_guest(g, sym::player_respawn, p);
  call_guest(g, sym::player_inventory_reset, p);
  call_guest(g, sym::voice_say_random_line, p);
  return 1;
}
GUEST_ROUTINE(menu_cb_respawn_player);

/// 0x0040D5F0 hiscore_entry_draw: item draw of the name entry: the place,
/// the name typed so far and the score on the item's row.
void hiscore_entry_draw(Guest& g, uint32_t state, uint32_t item_box, guest::Unread, uint32_t inst) {
  const float s = g.read(call_guest<uint32_t>(g, sym::game_first_view, GameState::base), screen::View::screen_scale_x);
  const float left = s * entry_x.get(g);
  const int32_t xs[3] = {f32_to_s32(left - s * entry_place_shift.get(g)),
                         f32_to_s32(left + s * entry_place_shift.get(g)),
                         f32_to_s32(left + s * entry_score_shift.get(g))};
  guest::GuestFrame f(g, MenuBox::size + 2 * 16);
  const uint32_t box = f.addr(0), place = f.addr(MenuBox::size), score = place + 16;
  call_guest<int32_t>(g, sym::sprintf, place, kPlaceFormat, pending_index.get(g) + 1);
  call_guest<int32_t>(g, sym::sprintf, score, kScoreFormat, g.read(kPending, H::score));
  const uint32_t texts[3] = {place, kPending + H::name, score};
  for (int i = 0; i < 3; i++) {
    g.copy(box, item_box, MenuBox::size);
    g.write(box, MenuBox::x0, xs[i]);
    call_guest(g, sym::menu_draw_item_text, state, box, guest::unread, inst, texts[i]);
  }
}
GUEST_ROUTINE(hiscore_entry_draw);

/// 0x0040D84C hiscore_rank_of: a0 score; the first entry it beats
/// (unsigned), -1 for none. Nothing calls it; the others share it.
int32_t hiscore_rank_of(Guest& g, uint32_t score) {
  for (int32_t i = 0; i < kHighScores; i++) {
    if (g.read(entry(i), H::score) < score) return i;
  }
  return -1;
}
GUEST_ROUTINE(hiscore_rank_of);

/// 0x0040D888 hiscore_qualifies: a0 score; 1 when it beats an entry (an
/// equal score does not).
int32_t hiscore_qualifies(Guest& g, uint32_t score) { return hiscore_rank_of(g, score) >= 0 ? 1 : 0; }
GUEST_ROUTINE(hiscore_qualifies);

/// 0x0040D8CC hiscore_pending_set: a0 entry, a1 score; the default name,
/// the score, and the place it will take.
void hiscore_pending_set(Guest& g, uint32_t e, uint32_t score) {
  call_guest<int32_t>(g, sym::sprintf, e + H::name, kDefaultNameFormat);
  g.write(e, H::score, score);
  pending_index.set(g, hiscore_rank_of(g, score));
}
GUEST_ROUTINE(hiscore_pending_set);

/// 0x0040D948 hiscore_insert: the 16-byte entry by value in a0..a3 (name
/// bytes in a0..a2, score in a3); the lower entries move down one and the
/// last falls off. A score that does not qualify is not inserted.
void hiscore_insert(Guest& g, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t score) {
  const int32_t k = hiscore_rank_of(g, score);
  if (k < 0) return;
  call_guest(g, sym::mem_move, entry(k + 1), entry(k), static_cast<uint32_t>(144 - 16 * k));
  const uint32_t words[3] = {w0, w1, w2};
  // Name and terminator; bytes 9..11 keep what the move left.
  for (uint32_t i = 0; i <= kNameRoom; i++) {
    g.write_u8(entry(k) + H::name + i, static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4))));
  }
  g.write(entry(k), H::score, score);
}
GUEST_ROUTINE(hiscore_insert);

/// 0x0040DA00 hiscore_entry_open: on_open of the name entry.
void hiscore_entry_open(Guest& g) {
  entry_done.set(g, 0);
  table_menu.set(g, 0);
  call_guest(g, sym::text_entry_init, kNameRoom);
}
GUEST_ROUTINE(hiscore_entry_open);

/// 0x0040DA2C hiscore_entry_update: the typed name into the pending entry;
/// once finished, stores it once and opens the table. Closes when finished.
int32_t hiscore_entry_update(Guest& g, uint32_t inst, uint32_t manager) {
  g.copy(kPending + H::name, kTyped, kNameRoom);
  if (call_guest<int32_t>(g, sym::text_entry_update, inst) != 0) entry_done.set(g, 1);
  if (entry_done.get(g) != 0 && table_menu.get(g) == 0) {
    call_guest(g, sym::hiscore_insert, g.u32(kPending), g.u32(kPending + 4), g.u32(kPending + 8),
               g.read(kPending, H::score));
    table_menu.set(g, open_menu(g, manager, kTableMenu, user(g, inst), g.read(inst, MenuInstance::controller)));
  }
  return entry_done.get(g);
}
GUEST_ROUTINE(hiscore_entry_update);

/// 0x0040DB38 hiscore_item_update: in the front end the item shows the
/// table's text slot without a box.
int32_t hiscore_item_update(Guest& g, uint32_t state) {
  if (in_front_end(g)) {
    g.write(state, MenuItemState::value, kTableItemSlot);
    g.write(state, MenuItemState::flags, g.read(state, MenuItemState::flags) | kItemBoxOff);
  }
  return 0;
}
GUEST_ROUTINE(hiscore_item_update);

/// 0x0040DB6C hiscore_continue_select: the continue menu while the menu's
/// Player has continues left, else back to the front end.
int32_t hiscore_continue_select(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  const uint32_t p = user(g, inst);
  if (continues(g, p) != 0) {
    open_menu(g, manager, kContinueMenu, p, g.read(inst, MenuInstance::controller));
  } else {
    restart_play(g);
  }
  return 1;
}
GUEST_ROUTINE(hiscore_continue_select);

/// 0x0040DBC8 hiscore_back_select: back to the title.
int32_t hiscore_back_select(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  set_timer(g, timer_back.get(g));
  leave_table(g, inst, manager);
  return 1;
}
GUEST_ROUTINE(hiscore_back_select);

/// 0x0040DC00 hiscore_table_open: the tilted text's quads; the third item's
/// select leads back in the front end and on to a continue elsewhere.
//! faithful: the select slot is rewritten in the menu data in RAM, so the
//! descriptor keeps it for every later use.
void hiscore_table_open(Guest& g, uint32_t inst) {
  call_guest(g, sym::quad_vertices_alloc, screen::TextState::base);
  uint32_t select = sym::hiscore_continue_select;
  if (in_front_end(g)) {
    set_timer(g, timer_start.get(g));
    select = sym::hiscore_back_select;
  }
  g.write(g.read(menu_item_state(g, inst, 2), MenuItemState::item), MenuItem::select, select);
}
GUEST_ROUTINE(hiscore_table_open);

/// 0x0040DC80 hiscore_table_close
void hiscore_table_close(Guest& g) { call_guest(g, sym::quad_vertices_free, screen::TextState::base); }
GUEST_ROUTINE(hiscore_table_close);

/// 0x0040DCA4 hiscore_table_draw: the panel, then the ten entries on the
/// tilted plane.
void hiscore_table_draw(Guest& g, uint32_t inst, uint32_t manager) {
  const int32_t alpha = tilted_panel_text(g, inst, manager, 0, table_alpha.get(g));
  guest::GuestFrame f(g, 32);
  const uint32_t place = f.addr(0), score = f.addr(16);
  for (int32_t c = 0; c < kHighScores; c++) {
    const int32_t y = 20 * c + (c < 2 ? 72 : 82);
    call_guest<int32_t>(g, sym::sprintf, place, kPlaceFormat, c + 1);
    call_guest(g, sym::text_print_alt, place, -102, y, alpha);
    call_guest(g, sym::text_print_alt, entry(c) + H::name, -74, y, alpha);
    call_guest<int32_t>(g, sym::sprintf, score, kScoreFormat, g.read(entry(c), H::score));
    call_guest(g, sym::text_print_alt, score, 45, y, alpha);
  }
}
GUEST_ROUTINE(hiscore_table_draw);

/// 0x0040DDE4 hiscore_table_update: in the front end the table's timer
/// leads back to the title.
int32_t hiscore_table_update(Guest& g, uint32_t inst, uint32_t manager) {
  if (!in_front_end(g)) return 0;
  set_timer(g, table_timer.get(g) - kernel::words::frame_step.get(g));
  if (table_timer.get(g) >= 0.0f) return 0;
  set_timer(g, timer_again.get(g));
  leave_table(g, inst, manager);
  return 1;
}
GUEST_ROUTINE(hiscore_table_update);

}  // namespace game::frontend
