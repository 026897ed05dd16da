// Handlers of the menu and front-end modes and of the results screen
// (0x0020ADC8..0x0020B704), the common draw of the modes that show the
// world, and the centred text line.
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/game_modes.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/frontend/results.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::kernel {

using guest::call_guest;

namespace {

using namespace mode_menus_data;

constexpr uint32_t kSceneMenu = 100, kSceneFrontEnd = 200, kScenePlayFromFrontEnd = 500;
constexpr uint32_t kMenuOptions = 0x00416D68, kMenuFrontEnd = 0x00415CC0;
constexpr uint32_t kMenuLevels = 0x00415DE8, kMenuLevelsAfterPlay = 0x00415E70;
constexpr float kFrontEndFadeSpeed = 0.5f;
constexpr uint32_t kMusicTextPages = 20;
constexpr uint32_t kVideoFeatures = 2;
constexpr uint8_t kTextAlphaFull = 255;

uint32_t world(uint32_t gs) { return gs + GameState::world; }

}  // namespace

/// 0x0020ADC8 func_0020ADC8: returns at once.
void func_0020ADC8(Guest&) {}
GUEST_ROUTINE(func_0020ADC8);

/// 0x0020ADD0 func_0020ADD0: draw of the world.
void func_0020ADD0(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020ADD0);

/// 0x0020ADEC func_0020ADEC: init of a front-end menu over scene 200.
void func_0020ADEC(Guest& g, uint32_t gs) {
  modes::set_scene_key(g, gs, kSceneFrontEnd);
  modes::scene_init(g, gs, kScaleOptions);
  modes::open_menu(g, gs, kMenuOptions);
}
GUEST_ROUTINE(func_0020ADEC);

/// 0x0020AEB4 func_0020AEB4: returns at once.
void func_0020AEB4(Guest&) {}
GUEST_ROUTINE(func_0020AEB4);

/// 0x0020AEBC func_0020AEBC: draw of the world.
void func_0020AEBC(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020AEBC);

/// 0x0020AED8 func_0020AED8: init of a front-end menu over scene 200, with
/// the Views fading in.
void func_0020AED8(Guest& g, uint32_t gs) {
  modes::set_scene_key(g, gs, kSceneFrontEnd);
  modes::scene_init(g, gs, kScaleFrontEnd);
  modes::fade_in_active_views(g, gs, kFrontEndFadeSpeed);
  modes::open_menu(g, gs, kMenuFrontEnd);
}
GUEST_ROUTINE(func_0020AED8);

/// 0x0020AFCC func_0020AFCC: returns at once.
void func_0020AFCC(Guest&) {}
GUEST_ROUTINE(func_0020AFCC);

/// 0x0020AFD4 func_0020AFD4: draw of the world.
void func_0020AFD4(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020AFD4);

/// 0x0020AFF0 func_0020AFF0: returns at once.
void func_0020AFF0(Guest&) {}
GUEST_ROUTINE(func_0020AFF0);

/// 0x0020AFF8 mode_draw_world: the World's update and drawing.
void mode_draw_world(Guest& g, uint32_t gs) {
  call_guest(g, sym::world_update, world(gs));
  call_guest(g, sym::draw2d_nop);
}
GUEST_ROUTINE(mode_draw_world);

/// 0x0020B028 func_0020B028: init of the level menu over scene 100; coming
/// from scene 500 it opens its other descriptor.
void func_0020B028(Guest& g, uint32_t gs) {
  const uint32_t menu = modes::scene_key(g, gs) == kScenePlayFromFrontEnd ? kMenuLevelsAfterPlay : kMenuLevels;
  modes::set_scene_key(g, gs, kSceneMenu);
  modes::scene_init(g, gs, kScaleLevelMenu);
  modes::open_menu(g, gs, menu);
}
GUEST_ROUTINE(func_0020B028);

/// 0x0020B10C func_0020B10C: returns at once.
void func_0020B10C(Guest&) {}
GUEST_ROUTINE(func_0020B10C);

/// 0x0020B114 func_0020B114: the same as mode_draw_world.
void func_0020B114(Guest& g, uint32_t gs) {
  call_guest(g, sym::world_update, world(gs));
  call_guest(g, sym::draw2d_nop);
}
GUEST_ROUTINE(func_0020B114);

/// 0x0020B144 func_0020B144: init of the text pages over scene 200.
void func_0020B144(Guest& g, uint32_t gs) {
  modes::set_scene_key(g, gs, kSceneFrontEnd);
  modes::scene_init(g, gs, kScaleTextPages);
  call_guest(g, sym::text_pages_init);
  call_guest(g, sym::music_play, kMusicTextPages, 0);
}
GUEST_ROUTINE(func_0020B144);

/// 0x0020B1FC func_0020B1FC: update of the text pages.
void func_0020B1FC(Guest& g, guest::Unread) { call_guest(g, sym::text_pages_update); }
GUEST_ROUTINE(func_0020B1FC);

/// 0x0020B218 func_0020B218: draw of the text pages over the world.
void func_0020B218(Guest& g, uint32_t gs) {
  call_guest(g, sym::world_update, world(gs));
  call_guest(g, sym::draw2d_nop);
  call_guest(g, sym::text_pages_draw);
}
GUEST_ROUTINE(func_0020B218);

/// 0x0020B250 func_0020B250: once sound is muted for good, the video mode
/// again for the screen's resolution.
void func_0020B250(Guest& g, uint32_t gs) {
  if (g.read(gs, GameState::sound_mute) == 0) return;
  call_guest(g, sym::vi_set_mode_recomp,
             game::frontend::video::video_mode_index.get(g) != 0 ? kVideoModeHigh : kVideoModeLow);
  call_guest(g, sym::vi_set_y_scale_recomp, kVideoYScale.get(g));
  call_guest(g, sym::vi_set_special_features_recomp, kVideoFeatures);
}
GUEST_ROUTINE(func_0020B250);

/// 0x0020B2B8 func_0020B2B8: returns at once.
void func_0020B2B8(Guest&) {}
GUEST_ROUTINE(func_0020B2B8);

/// 0x0020B2C0 func_0020B2C0: update of the results screen, once its stage is
/// set up: to the menu when its cut-scene has left its window, or a restart
/// once its last line has been shown.
void func_0020B2C0(Guest& g, uint32_t gs) {
  if (mode_words::results_countdown.get(g) >= 0) return;
  if (game::frontend::results::clear_loser.get(g) == 0) {
    if (call_guest<int32_t>(g, sym::cutscene_in_window) == 0) {
      mode_words::recreate_players.set(g, 2);
      game_mode_set_now(g, gs, kModeMenu);
    }
  } else if (call_guest<int32_t>(g, sym::results_line_done) != 0) {
    play_restart_request_alt(g, gs);
  }
}
GUEST_ROUTINE(func_0020B2C0);

/// 0x0020B35C func_0020B35C: draw of the results screen; its stage is set
/// up at the second frame.
void func_0020B35C(Guest& g, uint32_t gs) {
  const int32_t left = mode_words::results_countdown.get(g) - 1;
  mode_words::results_countdown.set(g, left);
  if (left == 0) call_guest(g, sym::results_stage_setup, world(gs));
  call_guest(g, sym::world_update, world(gs));
  call_guest(g, sym::draw2d_nop);
  call_guest(g, sym::results_draw, gs);
}
GUEST_ROUTINE(func_0020B35C);

/// 0x0020B3BC func_0020B3BC: init of the front end's cut-scene mode, the
/// cut-scene in its id word.
void func_0020B3BC(Guest& g, uint32_t gs) {
  modes::cutscene_init(g, gs, static_cast<int32_t>(ext::cutscene_id.get(g)));
}
GUEST_ROUTINE(func_0020B3BC);

/// 0x0020B444 func_0020B444: its update; the menu follows.
void func_0020B444(Guest& g, uint32_t gs) { modes::cutscene_update(g, gs, kModeMenu, kModeMenu); }
GUEST_ROUTINE(func_0020B444);

/// 0x0020B538 func_0020B538: its draw.
void func_0020B538(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020B538);

/// 0x0020B554 func_0020B554: requests the level restart (mode 11).
void func_0020B554(Guest& g) { game_mode_request(g, GameState::base, kModeLevelRestart); }
GUEST_ROUTINE(func_0020B554);

/// 0x0020B574 func_0020B574: a1 cut-scene id; init of a cut-scene mode.
void func_0020B574(Guest& g, uint32_t gs, int32_t id) { modes::cutscene_init(g, gs, id); }
GUEST_ROUTINE(func_0020B574);

/// 0x0020B5F4 func_0020B5F4: a1 the mode at the end, a2 the mode when
/// skipped; update of a cut-scene mode.
void func_0020B5F4(Guest& g, uint32_t gs, int32_t end_mode, int32_t skip_mode) {
  modes::cutscene_update(g, gs, end_mode, skip_mode);
}
GUEST_ROUTINE(func_0020B5F4);

/// 0x0020B6E8 func_0020B6E8: draw of a cut-scene mode.
void func_0020B6E8(Guest& g, uint32_t gs) { mode_draw_world(g, gs); }
GUEST_ROUTINE(func_0020B6E8);

/// 0x0020B704 text_print_centred: a0 text, a1 y; printed at the screen's
/// centre, fully opaque.
void text_print_centred(Guest& g, uint32_t text, int32_t y) {
  call_guest(g, sym::text_print, text, game::frontend::video::screen_width.get(g) / 2, y, kTextAlphaFull);
}
GUEST_ROUTINE(text_print_centred);

}  // namespace game::kernel
