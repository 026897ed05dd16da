// The front end's small menu callbacks (0x00404F38 .. 0x0040DE68) that are
// no part of a larger screen: constant and empty ones, sub-menu openers, the
// level select, the Controller Pak notices and the save menu openers. The
// menu data names each by its guest address, so a routine that the game has
// at several addresses is registered at each, under the address-suffixed
// name.
#include "game/frontend/front_screens.h"
#include "game/frontend/menu_draw.h"
#include "game/frontend/save_screen.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::frontend {

using guest::call_guest;
using kernel::GameState;
using world::World;

namespace {

constexpr int32_t kPakScreenMode = 1;
constexpr int32_t kLoadDoneMode = 12;
constexpr int32_t kRepairFailed = -12;  // save_pak_result: repairing the id area failed

int32_t mode(const Guest& g) { return g.read(GameState::base, GameState::mode); }
void request_mode(Guest& g, int32_t m) { call_guest(g, sym::game_mode_request, GameState::base, m); }
uint32_t open_sub(Guest& g, uint32_t manager, uint32_t inst, uint32_t desc) {
  return call_guest<uint32_t>(g, sym::menu_open_sub, manager, inst, desc);
}
void draw_panel(Guest& g, uint32_t inst, uint32_t manager) { call_guest(g, sym::menu_draw_panel, inst, manager); }

// An item select that opens one sub-menu and closes; the game has one copy
// per descriptor.
template <uint32_t Descriptor>
int32_t open_sub_and_close(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  open_sub(g, manager, inst, Descriptor);
  return 1;
}

// The first port's controller holding A or Start, 0 for none.
uint32_t controller_holding_a(Guest& g) {
  for (uint32_t port = 0; port < kPortCount; port++) {
    const uint32_t c = kernel::input::controller(port);
    if (call_guest<int32_t>(g, sym::pad_held_start_or_a, c) != 0) return c;
  }
  return 0;
}

void step_level(Guest& g, int32_t by) {
  int32_t i = g.read(World::base, World::level_order_index) + by;
  if (i > levelsel::kLastIndex) i = 0;
  if (i < 0) i = levelsel::kLastIndex;
  g.write(World::base, World::level_order_index, i);
  levelsel::changed.set(g, 1);
  const uint32_t code = call_guest<uint32_t>(g, sym::level_order_current, World::base);
  call_guest(g, sym::level_select_by_code, World::base, code);
}

void label(Guest& g, uint32_t state, uint32_t value) {
  const uint32_t text = menu_item_text(g, state);
  const int32_t n = call_guest<int32_t>(g, sym::menu_item_text_length, state);
  call_guest<int32_t>(g, sym::sprintf, text + static_cast<uint32_t>(n - 3), levelsel::kLabelFormat, value);
}

// A pak notice acts unless the port's pak changed under it, except on the
// start-up's pak screen.
bool notice_acts(Guest& g) {
  const uint32_t latched = call_guest<uint32_t>(g, sym::pad_latch_peek, static_cast<uint32_t>(save_input_port.get(g)));
  return latched == 0 || mode(g) == kPakScreenMode;
}

void open_check_notice(Guest& g, uint32_t inst, uint32_t manager) {
  if (mode(g) != kPakScreenMode) return;
  const uint32_t desc = call_guest<uint32_t>(g, sym::pak_check_notice);
  if (desc != 0) open_sub(g, manager, inst, desc);
}

int32_t answer(Guest& g, int32_t a) {
  save_answer.set(g, a);
  return 1;
}

}  // namespace

/// 0x00404F38 menu_cb_restart_play: stops the music and returns to the
/// front end.
int32_t menu_cb_restart_play(Guest& g) {
  call_guest(g, sym::music_play, -1, 0u);
  call_guest(g, sym::music_unduck);
  call_guest(g, sym::music_stop);
  const bool multiplayer = g.read(behaviour::GameOptions::base, behaviour::GameOptions::play_style) != 0;
  call_guest(g, multiplayer ? sym::play_restart_request_alt : sym::play_restart_request, GameState::base);
  return 1;
}
GUEST_ROUTINE(menu_cb_restart_play);

/// 0x00404FA4 menu_cb_select_row3: on_open.
void menu_cb_select_row3(Guest& g, uint32_t inst) { g.write(inst, MenuInstance::selected, int16_t{3}); }
GUEST_ROUTINE(menu_cb_select_row3);

/// 0x00404FB0 levelsel_open: remembers the episode and stage.
void levelsel_open(Guest& g) {
  levelsel::episode.set(g, g.read(World::base, World::episode));
  levelsel::stage.set(g, g.read(World::base, World::stage));
  levelsel::changed.set(g, 0);
}
GUEST_ROUTINE(levelsel_open);

/// 0x00404FE0 levelsel_close: a changed level switches the mode; changing
/// back to the one at open does not.
void levelsel_close(Guest& g) {
  if (levelsel::changed.get(g) == 0) return;
  if (g.read(World::base, World::episode) != levelsel::episode.get(g) ||
      g.read(World::base, World::stage) != levelsel::stage.get(g)) {
    request_mode(g, levelsel::kChangedMode);
  }
}
GUEST_ROUTINE(levelsel_close);

/// 0x00405038 levelsel_next: the next level of the order, wrapping.
int32_t levelsel_next(Guest& g) {
  step_level(g, 1);
  return 0;
}
GUEST_ROUTINE(levelsel_next);

/// 0x0040509C levelsel_prev: the previous level, wrapping.
int32_t levelsel_prev(Guest& g) {
  step_level(g, -1);
  return 0;
}
GUEST_ROUTINE(levelsel_prev);

/// 0x00405100 levelsel_episode_label: item update; the label ends in the
/// episode.
int32_t levelsel_episode_label(Guest& g, uint32_t state) {
  label(g, state, g.read(World::base, World::episode));
  return 0;
}
GUEST_ROUTINE(levelsel_episode_label);

/// 0x0040514C levelsel_stage_label: the same with the stage.
int32_t levelsel_stage_label(Guest& g, uint32_t state) {
  label(g, state, g.read(World::base, World::stage));
  return 0;
}
GUEST_ROUTINE(levelsel_stage_label);

/// 0x00405198 menu_cb_close: 1, the menu closes.
int32_t menu_cb_close(Guest&) { return 1; }
GUEST_ROUTINE(menu_cb_close);

// Sub-menu openers: item selects that open one descriptor and close.

/// 0x004051A0 menu_cb_open_sub: descriptor 0x00414C18.
GUEST_ROUTINE_AS(menu_cb_open_sub, open_sub_and_close<sub_menus::D_00414C18>);

/// 0x004051CC menu_cb_open_sub_004051CC: descriptor 0x004157F0.
GUEST_ROUTINE_AS(menu_cb_open_sub_004051CC, open_sub_and_close<sub_menus::D_004157F0>);

/// 0x0040522C menu_cb_open_sub_0040522C: descriptor 0x004152D8.
GUEST_ROUTINE_AS(menu_cb_open_sub_0040522C, open_sub_and_close<sub_menus::D_004152D8>);

/// 0x00405258 menu_cb_open_sub_00405258: descriptor 0x004153C0.
GUEST_ROUTINE_AS(menu_cb_open_sub_00405258, open_sub_and_close<sub_menus::D_004153C0>);

/// 0x004052D8 menu_cb_select_row1: on_open.
void menu_cb_select_row1(Guest& g, uint32_t inst) { g.write(inst, MenuInstance::selected, int16_t{1}); }
GUEST_ROUTINE(menu_cb_select_row1);

/// 0x004052E4 menu_cb_nop
void menu_cb_nop(Guest&) {}
GUEST_ROUTINE(menu_cb_nop);

/// 0x004052EC menu_cb_draw_panel: draw; the panel alone.
void menu_cb_draw_panel(Guest& g, uint32_t inst, uint32_t manager) { draw_panel(g, inst, manager); }
GUEST_ROUTINE(menu_cb_draw_panel);

/// 0x00405618 menu_cb_stay: 0, the menu stays.
int32_t menu_cb_stay(Guest&) { return 0; }
GUEST_ROUTINE(menu_cb_stay);

/// 0x004057B8 menu_cb_back_default: back to the descriptor's own back menu.
int32_t menu_cb_back_default(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  g.write(inst, MenuInstance::back, 0u);
  call_guest<uint32_t>(g, sym::menu_open_back, manager, inst);
  return 1;
}
GUEST_ROUTINE(menu_cb_back_default);

/// 0x00405878 menu_cb_draw_panel_00405878: menu_cb_draw_panel.
GUEST_ROUTINE_AS(menu_cb_draw_panel_00405878, menu_cb_draw_panel);

/// 0x004059A8 menu_cb_draw_entry_panel: the panel and the text entry with
/// its text line.
void menu_cb_draw_entry_panel(Guest& g, uint32_t inst, uint32_t manager) {
  draw_panel(g, inst, manager);
  call_guest(g, sym::text_entry_draw, inst, 1);
}
GUEST_ROUTINE(menu_cb_draw_entry_panel);

/// 0x004059D8 menu_cb_stay_004059D8
GUEST_ROUTINE_AS(menu_cb_stay_004059D8, menu_cb_stay);

/// 0x00406664 menu_cb_nop_00406664
GUEST_ROUTINE_AS(menu_cb_nop_00406664, menu_cb_nop);

/// 0x0040666C menu_cb_stay_0040666C
GUEST_ROUTINE_AS(menu_cb_stay_0040666C, menu_cb_stay);

/// 0x004068EC menu_cb_open_sub_004068EC: descriptor 0x00415858.
GUEST_ROUTINE_AS(menu_cb_open_sub_004068EC, open_sub_and_close<sub_menus::D_00415858>);

/// 0x00406918 menu_cb_open_sub_00406918: descriptor 0x00416DB0.
GUEST_ROUTINE_AS(menu_cb_open_sub_00406918, open_sub_and_close<sub_menus::D_00416DB0>);

/// 0x00406A80 menu_cb_open_sub_00406A80: descriptor 0x00414C18.
GUEST_ROUTINE_AS(menu_cb_open_sub_00406A80, open_sub_and_close<sub_menus::D_00414C18>);

/// 0x00406AAC menu_cb_open_sub_00406AAC: descriptor 0x00415668.
GUEST_ROUTINE_AS(menu_cb_open_sub_00406AAC, open_sub_and_close<sub_menus::D_00415668>);

/// 0x00406AD8 menu_cb_open_sub_00406AD8: descriptor 0x004157F0.
GUEST_ROUTINE_AS(menu_cb_open_sub_00406AD8, open_sub_and_close<sub_menus::D_004157F0>);

/// 0x00406B64 menu_cb_mode15
int32_t menu_cb_mode15(Guest& g) {
  request_mode(g, 15);
  return 1;
}
GUEST_ROUTINE(menu_cb_mode15);

/// 0x00406C5C savegame_open_load_menu: the save menu in its load kind,
/// driven by the controller holding A or Start; a load leads to mode 12, a
/// cancel back to the opener.
int32_t savegame_open_load_menu(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  save_controller.set(g, 0);
  save_controller.set(g, controller_holding_a(g));
  save_mode_after_done.set(g, kLoadDoneMode);
  save_input_port.set(g, 0);
  save_menu_kind.set(g, kSaveKindLoad);
  save_mode_after_cancel.set(g, -1);
  save_menu.set(g, open_sub(g, manager, inst, save_menus::kSaveMenu));
  return 1;
}
GUEST_ROUTINE(savegame_open_load_menu);

/// 0x00406F1C menu_cb_open_sub_00406F1C: descriptor 0x00415AA8.
GUEST_ROUTINE_AS(menu_cb_open_sub_00406F1C, open_sub_and_close<cheat_data::kMainMenu>);

/// 0x004071A8 menu_cb_nop_004071A8
GUEST_ROUTINE_AS(menu_cb_nop_004071A8, menu_cb_nop);

/// 0x004075D0 menu_cb_stay_004075D0
GUEST_ROUTINE_AS(menu_cb_stay_004075D0, menu_cb_stay);

/// 0x00407CE8 menu_cb_stay_00407CE8
GUEST_ROUTINE_AS(menu_cb_stay_00407CE8, menu_cb_stay);

/// 0x0040BD40 menu_cb_stay_0040BD40
GUEST_ROUTINE_AS(menu_cb_stay_0040BD40, menu_cb_stay);

/// 0x0040BD48 menu_cb_stay_0040BD48
GUEST_ROUTINE_AS(menu_cb_stay_0040BD48, menu_cb_stay);

/// 0x0040BD50 pak_notice_timer_open: on_open of a timed notice.
void pak_notice_timer_open(Guest& g) { save_notice_timer.set(g, save_screen_data::notice_time.get(g)); }
GUEST_ROUTINE(pak_notice_timer_open);

/// 0x0040BD68 menu_cb_stay_0040BD68
GUEST_ROUTINE_AS(menu_cb_stay_0040BD68, menu_cb_stay);

/// 0x0040BD70 pak_notice_timer_update: the notice closes itself once its
/// time is out.
int32_t pak_notice_timer_update(Guest& g) {
  save_notice_timer.set(g, save_notice_timer.get(g) - kernel::words::frame_step.get(g));
  return save_notice_timer.get(g) < 0.0f ? 1 : 0;
}
GUEST_ROUTINE(pak_notice_timer_update);

/// 0x0040BDA8 pak_notice_yes: answers yes and opens the follow-up.
int32_t pak_notice_yes(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  if (notice_acts(g)) {
    save_answer.set(g, kAnswerYes);
    open_sub(g, manager, inst, sub_menus::kPakYes);
  }
  return 1;
}
GUEST_ROUTINE(pak_notice_yes);

/// 0x0040BE1C pak_notice_retry: answers retry; on the start-up's pak screen
/// the check runs again and its notice opens.
int32_t pak_notice_retry(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  if (notice_acts(g)) {
    save_answer.set(g, kAnswerRetry);
    open_check_notice(g, inst, manager);
  }
  return 1;
}
GUEST_ROUTINE(pak_notice_retry);

/// 0x0040BEAC pak_notice_no
int32_t pak_notice_no(Guest& g) {
  if (notice_acts(g)) save_answer.set(g, kAnswerNo);
  return 1;
}
GUEST_ROUTINE(pak_notice_no);

/// 0x0040BEF4 menu_cb_nop_0040BEF4
GUEST_ROUTINE_AS(menu_cb_nop_0040BEF4, menu_cb_nop);

/// 0x0040BEFC pak_notice_repair: repairs the pak's id area. When the repair
/// fails, its notice; when it succeeds (on the pak screen) the check's
/// notice for the repaired pak, if it still has one.
int32_t pak_notice_repair(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  if (!notice_acts(g)) return 1;
  if (savegame_repair_pak(g) != 0) {
    save_pak_result.set(g, kRepairFailed);
    open_sub(g, manager, inst, sub_menus::kPakRepaired);
  } else {
    open_check_notice(g, inst, manager);
  }
  return 1;
}
GUEST_ROUTINE(pak_notice_repair);

/// 0x0040BFB0 menu_cb_stay_0040BFB0
GUEST_ROUTINE_AS(menu_cb_stay_0040BFB0, menu_cb_stay);

/// 0x0040BFB8 pak_answer_set_0040BFB8: answers leave.
int32_t pak_answer_set_0040BFB8(Guest& g) { return answer(g, kAnswerLeave); }
GUEST_ROUTINE(pak_answer_set_0040BFB8);

/// 0x0040BFCC menu_cb_mode0_controller: the note manager, driven by the
/// controller holding A or Start. The menu stays.
int32_t menu_cb_mode0_controller(Guest& g) {
  save_controller.set(g, 0);
  save_controller.set(g, controller_holding_a(g));
  request_mode(g, 0);
  return 0;
}
GUEST_ROUTINE(menu_cb_mode0_controller);

/// 0x0040C044 menu_cb_close_0040C044
GUEST_ROUTINE_AS(menu_cb_close_0040C044, menu_cb_close);

// pak_answer_set: one small routine per answer and address.

/// 0x0040C04C pak_answer_set: answers yes.
int32_t pak_answer_set(Guest& g) { return answer(g, kAnswerYes); }
GUEST_ROUTINE(pak_answer_set);
/// 0x0040C060 pak_answer_set_0040C060: answers no.
int32_t pak_answer_set_0040C060(Guest& g) { return answer(g, kAnswerNo); }
GUEST_ROUTINE(pak_answer_set_0040C060);
/// 0x0040C070 pak_answer_set_0040C070: answers yes.
int32_t pak_answer_set_0040C070(Guest& g) { return answer(g, kAnswerYes); }
GUEST_ROUTINE(pak_answer_set_0040C070);
/// 0x0040C084 pak_answer_set_0040C084: answers no.
int32_t pak_answer_set_0040C084(Guest& g) { return answer(g, kAnswerNo); }
GUEST_ROUTINE(pak_answer_set_0040C084);
/// 0x0040C094 pak_answer_set_0040C094: answers yes.
int32_t pak_answer_set_0040C094(Guest& g) { return answer(g, kAnswerYes); }
GUEST_ROUTINE(pak_answer_set_0040C094);
/// 0x0040C0A8 pak_answer_set_0040C0A8: answers no.
int32_t pak_answer_set_0040C0A8(Guest& g) { return answer(g, kAnswerNo); }
GUEST_ROUTINE(pak_answer_set_0040C0A8);

/// 0x0040C0B8 .. 0x0040C0F0 menu_cb_close at eight more addresses.
GUEST_ROUTINE_AS(menu_cb_close_0040C0B8, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0C0, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0C8, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0D0, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0D8, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0E0, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0E8, menu_cb_close);
GUEST_ROUTINE_AS(menu_cb_close_0040C0F0, menu_cb_close);

/// 0x0040C0F8 savegame_open_menu: the save menu in the kind set before.
int32_t savegame_open_menu(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  save_menu.set(g, open_sub(g, manager, inst, save_menus::kSaveMenu));
  return 1;
}
GUEST_ROUTINE(savegame_open_menu);

/// 0x0040C12C savegame_cancel_mode: the mode a cancel leads to, unless it
/// is the current one.
int32_t savegame_cancel_mode(Guest& g) {
  if (mode(g) != save_mode_after_cancel.get(g)) request_mode(g, save_mode_after_cancel.get(g));
  return 0;
}
GUEST_ROUTINE(savegame_cancel_mode);

/// 0x0040D2F4 menu_cb_nop_0040D2F4
GUEST_ROUTINE_AS(menu_cb_nop_0040D2F4, menu_cb_nop);

/// 0x0040D5C0 menu_cb_open_sub_0040D5C0: descriptor 0x00416B20.
GUEST_ROUTINE_AS(menu_cb_open_sub_0040D5C0, open_sub_and_close<sub_menus::D_00416B20>);

/// 0x0040DB08 menu_cb_draw_entry_panel_0040DB08: the panel and the text
/// entry without its text line.
void menu_cb_draw_entry_panel_0040DB08(Guest& g, uint32_t inst, uint32_t manager) {
  draw_panel(g, inst, manager);
  call_guest(g, sym::text_entry_draw, inst, 0);
}
GUEST_ROUTINE(menu_cb_draw_entry_panel_0040DB08);

/// 0x0040DE68 menu_cb_stay_0040DE68
GUEST_ROUTINE_AS(menu_cb_stay_0040DE68, menu_cb_stay);

}  // namespace game::frontend
