// Handlers of the modes before the menu (0x0020A188..0x0020ADAC): the
// Controller Pak screens at boot, the wait, the title and the intro
// cut-scenes.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/controllers.h"
#include "game/kernel/game_modes.h"
#include "game/kernel/sym.h"
#include "game/kernel/sys_init.h"
#include "game/player/sym.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::kernel {

using guest::call_guest;
using guest::f32_to_s32;
using namespace mode_words;

namespace {

using namespace mode_intro_data;

constexpr uint32_t kMenuPakManager = 0x00415EB8;
constexpr int32_t kPakCheckTextAlphaStart = 265;
constexpr int32_t kModeAfterTitle = kModeFirstIntro;

// The cut-scenes of the intro: id, then the mode that follows at its end or
// when it is skipped.
constexpr int32_t kCutscene85 = 85, kCutscene100 = 100, kCutscene90 = 90, kCutscene110 = 110, kCutscene111 = 111;
constexpr int32_t kAfter85 = 6, kAfter100 = 7, kAfter90 = 4, kAfter110 = 9, kAfter111 = kModeMenu;

constexpr int32_t kFontLarge = 4;
constexpr uint32_t kWhite = 255;

void music_off(Guest& g) { call_guest(g, sym::music_play, -1, 0); }

void text_setup(Guest& g, uint32_t gs) {
  call_guest(g, sym::draw2d_begin);
  modes::text_scale_from_root(g, gs, 1.0f, 1.0f);
  game::screen::text_font_kind.set(g, kFontLarge);
}

int32_t line_y(const Guest& g, uint32_t gs, Global<float> k) {
  return f32_to_s32(modes::root_scale_y(g, gs) * k.get(g));
}

}  // namespace

/// 0x0020A188 func_0020A188: init of the Controller Pak manager screen.
void func_0020A188(Guest& g, uint32_t gs) {
  call_guest(g, sym::scene_reset, gs + GameState::screen, 1);
  call_guest(g, sym::players_create, gs + GameState::player_manager, 1);
  game::frontend::save_input_port.set(g, 0);
  game::frontend::save_menu_kind.set(g, game::frontend::kSaveKindManage);
  game::frontend::save_mode_after_done.set(g, kModeFirst);
  game::frontend::save_mode_after_cancel.set(g, kModeFirst);
  const uint32_t menu = modes::open_menu(g, gs, kMenuPakManager);
  game::frontend::save_base_menus.set(g, 1);
  // deviation: the save menu's instance, the parent of its dialogs, is kept
  // here; the word held a constant 2, so every dialog opened under a record
  // at address 2.
  game::frontend::save_menu.set(g, menu);
}
GUEST_ROUTINE(func_0020A188);

/// 0x0020A224 func_0020A224: returns at once.
void func_0020A224(Guest&) {}
GUEST_ROUTINE(func_0020A224);

/// 0x0020A22C func_0020A22C: draw of the scene.
void func_0020A22C(Guest& g, uint32_t gs) {
  call_guest(g, sym::screen_render, gs + GameState::screen, gs + GameState::world);
}
GUEST_ROUTINE(func_0020A22C);

/// 0x0020A254 func_0020A254: init of the boot Controller Pak check.
void func_0020A254(Guest& g, guest::Unread) {
  pak_check_state.set(g, 0);
  pak_check_text_alpha.set(g, kPakCheckTextAlphaStart);
  pak_check_stopped.set(g, 0);
  call_guest(g, sym::savegame_begin);
}
GUEST_ROUTINE(func_0020A254);

/// 0x0020A28C func_0020A28C: returns at once.
void func_0020A28C(Guest&) {}
GUEST_ROUTINE(func_0020A28C);

/// 0x0020A294 func_0020A294: init of the wait after the check.
void func_0020A294(Guest& g, guest::Unread) {
  call_guest(g, sym::savegame_end);
  mode_timer.set(g, kWaitTime.get(g));
  music_off(g);
}
GUEST_ROUTINE(func_0020A294);

/// 0x0020A2CC func_0020A2CC: update of the wait: when its time is up, mode 5
/// with 4 MiB of memory, else mode 3.
void func_0020A2CC(Guest& g, uint32_t gs) {
  const float left = mode_timer.get(g) - words::frame_step.get(g);
  mode_timer.set(g, left);
  if (left > 0.0f) return;
  mode_timer.set(g, 0.0f);
  const bool small = g.read(SysMemory::base, SysMemory::ram_size) == guest::kBaseRdramSize;
  game_mode_request(g, gs, small ? kModeAfterWait4Mb : kModeAfterWait);
}
GUEST_ROUTINE(func_0020A2CC);

/// 0x0020A358 func_0020A358: returns at once.
void func_0020A358(Guest&) {}
GUEST_ROUTINE(func_0020A358);

/// 0x0020A360 func_0020A360: update of a wait that A or START end early;
/// once ended, every later visit goes on to mode 5 at once.
void func_0020A360(Guest& g, uint32_t gs) {
  if (modes::a_or_start(g)) {
    wait_skipped.set(g, 1);
    modes::clear_buttons(g);
  }
  if (wait_skipped.get(g) == 1 || g.read(gs, GameState::mode_time) > kSkippableWaitTime.get(g)) {
    game_mode_request(g, gs, kModeAfterWait4Mb);
    wait_skipped.set(g, 1);
  }
}
GUEST_ROUTINE(func_0020A360);

/// 0x0020A3E8 func_0020A3E8: init of the title.
void func_0020A3E8(Guest& g, guest::Unread) {
  title_active.set(g, 1);
  title_leaving.set(g, 0);
  mode_timer.set(g, kTitleTime.get(g));
  music_off(g);
}
GUEST_ROUTINE(func_0020A3E8);

/// 0x0020A42C func_0020A42C: update of the title: after its time, the first
/// intro cut-scene; A or START go straight to the menu, but only once the
/// main menu has been reached.
void func_0020A42C(Guest& g, uint32_t gs) {
  const float left = mode_timer.get(g) - words::frame_step.get(g);
  mode_timer.set(g, left);
  const bool skip = modes::a_or_start(g) && menu_reached.get(g) == 1;
  if (!skip && left > 0.0f) return;
  if (title_leaving.get(g) != 0) return;
  mode_timer.set(g, 0.0f);
  game_mode_request(g, gs, skip ? kModeMenu : kModeAfterTitle);
  title_leaving.set(g, 1);
  title_active.set(g, 0);
}
GUEST_ROUTINE(func_0020A42C);

/// 0x0020A518 func_0020A518: init of cut-scene 85.
void func_0020A518(Guest& g, uint32_t gs) { modes::cutscene_init(g, gs, kCutscene85); }
GUEST_ROUTINE(func_0020A518);

/// 0x0020A590 func_0020A590: update of cut-scene 85.
void func_0020A590(Guest& g, uint32_t gs) { modes::cutscene_update(g, gs, kAfter85, kAfter85); }
GUEST_ROUTINE(func_0020A590);

/// 0x0020A670 func_0020A670: draw of cut-scene 85 with two lines of text.
void func_0020A670(Guest& g, uint32_t gs) {
  mode_draw_world(g, gs);
  text_setup(g, gs);
  call_guest(g, sym::text_set_colour, kWhite, kWhite, kWhite);
  for (uint32_t i = 0; i < 2; i++) text_print_centred(g, g.u32(kTitleLines[i]), line_y(g, gs, kTitleLineY[i]));
}
GUEST_ROUTINE(func_0020A670);

/// 0x0020A748 func_0020A748: init of cut-scene 100.
void func_0020A748(Guest& g, uint32_t gs) { modes::cutscene_init(g, gs, kCutscene100); }
GUEST_ROUTINE(func_0020A748);

/// 0x0020A7C0 func_0020A7C0: update of cut-scene 100.
void func_0020A7C0(Guest& g, uint32_t gs) { modes::cutscene_update(g, gs, kAfter100, kAfter100); }
GUEST_ROUTINE(func_0020A7C0);

/// 0x0020A8A0 func_0020A8A0: draw of cut-scene 100 with one line that fades
/// with the screen.
void func_0020A8A0(Guest& g, uint32_t gs) {
  mode_draw_world(g, gs);
  call_guest(g, sym::draw2d_begin);
  game::screen::text_font_kind.set(g, kFontLarge);
  const int32_t grey = f32_to_s32(g.read(gs, GameState::fade_level) * kGreyFromFade.get(g));
  call_guest(g, sym::text_set_colour, grey, grey, grey);
  modes::text_scale_from_root(g, gs, 1.0f, 1.0f);
  text_print_centred(g, g.u32(kGreyLine), line_y(g, gs, kGreyLineY));
}
GUEST_ROUTINE(func_0020A8A0);

/// 0x0020A958 func_0020A958: init of cut-scene 90.
void func_0020A958(Guest& g, uint32_t gs) { modes::cutscene_init(g, gs, kCutscene90); }
GUEST_ROUTINE(func_0020A958);

/// 0x0020A9D0 func_0020A9D0: update of cut-scene 90.
void func_0020A9D0(Guest& g, uint32_t gs) { modes::cutscene_update(g, gs, kAfter90, kAfter90); }
GUEST_ROUTINE(func_0020A9D0);

/// 0x0020AAB0 func_0020AAB0: draw of cut-scene 90.
void func_0020AAB0(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020AAB0);

/// 0x0020AACC func_0020AACC: init of cut-scene 110.
void func_0020AACC(Guest& g, uint32_t gs) { modes::cutscene_init(g, gs, kCutscene110); }
GUEST_ROUTINE(func_0020AACC);

/// 0x0020AB44 func_0020AB44: update of cut-scene 110.
void func_0020AB44(Guest& g, uint32_t gs) { modes::cutscene_update(g, gs, kAfter110, kAfter110); }
GUEST_ROUTINE(func_0020AB44);

/// 0x0020AC24 func_0020AC24: draw of cut-scene 110.
void func_0020AC24(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020AC24);

/// 0x0020AC40 func_0020AC40: init of cut-scene 111.
void func_0020AC40(Guest& g, uint32_t gs) { modes::cutscene_init(g, gs, kCutscene111); }
GUEST_ROUTINE(func_0020AC40);

/// 0x0020ACB8 func_0020ACB8: update of cut-scene 111.
void func_0020ACB8(Guest& g, uint32_t gs) { modes::cutscene_update(g, gs, kAfter111, kAfter111); }
GUEST_ROUTINE(func_0020ACB8);

/// 0x0020ADAC func_0020ADAC: draw of cut-scene 111.
void func_0020ADAC(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020ADAC);

}  // namespace game::kernel
