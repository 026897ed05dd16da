// The front-end menus that boot reaches: the title menu, the main and
// single-player menus, the options, the level results and level menu, the
// save screens with their dialogs and callback slots; the 2D drawing's
// constants, the font and the menu pictures.
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/save_screen.h"
#include "game/frontend/sym.h"
#include "game/kernel/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/options_menu.h"
#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/screen/hud_slide.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/font.h"
#include "tools/testcart/image.h"
#include "tools/testcart/menu_kit.h"
#include "tools/testcart/menus.h"
#include "tools/testcart/menus_parts.h"
#include "tools/testcart/multiplayer.h"
#include "tools/testcart/parts.h"

namespace testcart {

namespace {

using namespace game::frontend;
using namespace menu_kit;
using guest::Global;

// --- 2D drawing ---

void draw2d_constants(Cart& c) {
  namespace im = game::screen::image_data;
  namespace tx = game::screen::text_data;
  namespace hs = game::screen::hud_slide_data;
  c.put(im::rgba16_coord_scale, 4.0f);  // pixels to 10.2 fixed point
  c.put(im::i4_coord_scale, 4.0f);
  c.put(im::centring, 0.5f);
  for (const im::CountDown& d : {im::kColourCountDown, im::kIntensityCountDown}) {
    c.put(d.first, 1.0f);
    c.put(d.row, 1.0f);
    c.put(d.tile, 1.0f);
  }
  c.put(im::meter_full, 1.0f);
  c.put(im::meter_coord_scale_v, 4.0f);
  c.put(im::meter_coord_scale_h, 4.0f);
  c.put(im::number_shadow_offset, 1.0f);
  for (uint32_t d = 0; d < 10; d++) c.data().put_u16(im::kDigitWidths + 2 * d, kGlyphAdvance);
  c.put(im::raw_row_bytes, 0.125f);
  c.put(im::raw_column_bytes, 0.125f);
  c.put(tx::centring_print, 0.5f);
  c.put(tx::centring_print_alt, 0.5f);
  c.put(tx::begin_scale, 1.0f);
  c.put(tx::tilted_scale, 1.0f);
  c.put(tx::tilted_depth, 300.0f);
  c.put(tx::tilted_depth_hires, 300.0f);
  c.put(hs::reset_level, 0.0f);
  c.put(hs::out_rate, 0.1f);
  c.put(hs::max_level, 1.0f);
  c.put(hs::in_rate, 0.1f);
}

// One font for all five kinds; the menu background and the title banner.
void pictures(Cart& c) {
  const Blob rows = font_map_rows();
  for (uint32_t source : game::screen::text_data::kFontSources) c.data().put_bytes(source, rows.data(), rows.size());
  for (const game::screen::FontKind& k : game::screen::kFontKinds) c.add_image(k.image_id, font_image());

  // The panel background: a dark blue wash, lighter at the top.
  Picture panel = Picture::filled(32, 32, 0);
  for (uint32_t y = 0; y < 32; y++)
    for (uint32_t x = 0; x < 32; x++)
      panel.at(x, y) = (0x10u + (31 - y)) << 24 | (0x20u + (31 - y)) << 16 | 0x60u << 8 | 0xD0;
  c.add_image(menu_data::kBackgroundImage, image_resource({panel}));

  // The title banner: a gold bar with a red band.
  Picture banner = Picture::filled(192, 40, 0xD0A020FF);
  for (uint32_t y = 0; y < 40; y++)
    for (uint32_t x = 0; x < 192; x++) {
      if (y < 3 || y >= 37 || x < 3 || x >= 189)
        banner.at(x, y) = 0x603010FF;
      else if (y >= 16 && y < 24)
        banner.at(x, y) = 0xC02020FF;
    }
  c.add_image(title_data::kBanner, image_resource({banner}));
}

// --- the menu engine's data ---

void engine_constants(Cart& c) {
  namespace d = menu_data;
  c.put(d::appear_limit, 1.0f);
  c.put(d::opening_rate, 0.25f);
  c.put(d::open_limit, 1.0f);
  c.put(d::closing_rate, 0.25f);
  c.put(d::anchor, 0.5f);
  c.put(d::frame_alpha, 220.0f);
  c.put(d::pulse_k1, 0.01f);
  c.put(d::pulse_k2, 1.0f);
  c.put(d::pulse_k3, 40.0f);
  c.put(d::bright_selected, 1.0f);
  c.put(d::bright_enabled, 0.75f);
  c.put(d::bright_disabled, 0.4f);
  c.put(d::text_alpha, 255.0f);
  c.put(d::pair_alpha, 255.0f);
  c.put(d::image_mode_alpha, 255.0f);
  c.put(d::image_tint_alpha, 255.0f);
  c.put(menu_words::menu_draw_mode, kDrawModeNone);
  // Styles 4..7: plain, highlighted, large, small; all in font kind 1.
  struct Style {
    int32_t line;
    float sx, sy;
    uint8_t shadow, r, g, b;
  };
  const Style styles[8] = {{10, 1, 1, 1, 255, 255, 255}, {10, 1, 1, 1, 255, 255, 255},
                           {10, 1, 1, 1, 255, 255, 255}, {10, 1, 1, 1, 255, 255, 255},
                           {12, 1, 1, 1, 255, 255, 255}, {12, 1, 1, 1, 255, 220, 80},
                           {20, 2, 2, 2, 255, 255, 255}, {9, 0.75f, 0.75f, 0, 220, 220, 220}};
  for (uint32_t i = 0; i < 8; i++) {
    const uint32_t s = d::kTextStyles + MenuTextStyle::size * i;
    c.put(s, MenuTextStyle::font_kind, 1);
    c.put(s, MenuTextStyle::blank_width, 8);
    c.put(s, MenuTextStyle::line_height, styles[i].line);
    c.put(s, MenuTextStyle::scale_x, styles[i].sx);
    c.put(s, MenuTextStyle::scale_y, styles[i].sy);
    c.put(s, MenuTextStyle::shadow, styles[i].shadow);
    c.put(s, MenuTextStyle::red, styles[i].r);
    c.put(s, MenuTextStyle::green, styles[i].g);
    c.put(s, MenuTextStyle::blue, styles[i].b);
  }
  const float rows[8][3] = {{255, 255, 255}, {255, 220, 80}, {255, 80, 80},   {80, 255, 80},
                            {120, 160, 255}, {255, 160, 40}, {180, 180, 180}, {80, 80, 80}};
  for (uint32_t i = 0; i < 8; i++)
    for (uint32_t k = 0; k < 3; k++) c.data().put_f32(d::kColourRows + d::kColourRowSize * i + 4 * k, rows[i][k]);
}

using namespace testcart::menus;

void front_menus(Cart& c) {
  c.put(title_data::caption, c.text("TEST CARTRIDGE"));
  Menu title;
  title.items = {choice(c, "PRESS START", sym::title_open_main)};
  title.on_open = sym::title_idle_open;
  title.update = sym::title_idle_update;
  title.draw = sym::title_banner_draw;
  title.y = 50;
  put_menu(c, kTitle, title);
  Menu main;
  main.items = {caption(c, "MAIN MENU", 0x40), choice(c, "START GAME", sym::single_menu_enter),
                choice(c, "LOAD GAME", sym::savegame_open_load_menu),
                choice(c, "OPTIONS", sym::menu_cb_open_sub_0040522C), multiplayer::main_menu_item(c)};
  main.initial = 1;
  main.flags = kMenuFrame | kMenuBack;
  main.back = kTitle;
  put_menu(c, kMain, main);

  Menu single;
  single.items = {caption(c, "ONE PLAYER", 0x40), choice(c, "START", sym::single_start)};
  single.initial = 1;
  single.flags = kMenuFrame | kMenuBack;
  single.back = kMain;
  put_menu(c, kSingle, single);
}

void option_texts(Cart& c) {
  namespace o = options_data;
  c.put(guest::Global<uint32_t>{o::kLayoutSlots[0]}, c.text("STANDARD"));
  c.put(guest::Global<uint32_t>{o::kLayoutSlots[1]}, c.text("ALTERNATIVE"));
  c.put(guest::Global<uint32_t>{o::kSplitSlots[0]}, c.text("ABOVE AND BELOW"));
  c.put(guest::Global<uint32_t>{o::kSplitSlots[1]}, c.text("SIDE BY SIDE"));
  for (uint32_t slot : {o::kVolumeASlot, o::kVolumeBSlot, o::kVolumeCSlot}) c.data().put_u32(slot, c.alloc(8, 4));
  c.put(guest::Global<uint32_t>{o::kStereoSlot}, c.text("STEREO"));
  c.put(guest::Global<uint32_t>{o::kMonoSlot}, c.text("MONO"));
  c.put(guest::Global<uint32_t>{o::kOnSlot}, c.text("ON"));
  c.put(guest::Global<uint32_t>{o::kOffSlot}, c.text("OFF"));
  c.data().put_text(o::kVolumeFormat, "%d");
}

void option_menus(Cart& c) {
  option_texts(c);
  Item video = choice(c, "PICTURE", sym::option_video_mode_change);
  video.update = sym::option_video_mode_text;
  Menu options;
  options.items = {caption(c, "OPTIONS", 0x40),
                   option(c, "MUSIC", sym::option_volume_a_change, sym::option_volume_a_text),
                   option(c, "EFFECTS", sym::option_volume_b_change, sym::option_volume_b_text),
                   option(c, "SPEECH", sym::option_volume_c_change, sym::option_volume_c_text),
                   option(c, "SOUND", sym::option_sound_mode_toggle, sym::option_sound_mode_text),
                   option(c, "SUBTITLES", sym::option_subtitles_toggle, sym::option_subtitles_text),
                   option(c, "DISPLAY", sym::option_hud_toggle, sym::option_hud_text),
                   option(c, "SPLIT SCREEN", sym::option_split_change, sym::option_split_text),
                   option(c, "CONTROLS", sym::option_layout_change, sym::option_layout_text),
                   video,
                   choice(c, "EXTRAS", sym::menu_cb_open_sub_0040D5C0),
                   choice(c, "BACK", sym::menu_cb_back_default)};
  options.initial = 1;
  options.flags = kMenuFrame | kMenuBack;
  options.back = kMain;
  // BACK returns to whoever opened it: the main menu or the pause menu.
  options.items.back().select = sym::menu_select_back;
  put_menu(c, kOptions, options);
  options.items.back().select = sym::menu_cb_back_default;
  options.back = kTitle;
  put_menu(c, kOptionsScreen, options);
}

void level_menus(Cart& c) {
  Menu results;
  // One entry at two addresses counts up (the update) and moves on (the select).
  results.items = {caption(c, "LEVEL COMPLETE", 0x40), choice(c, "CONTINUE", sym::tally_entry_004077AC)};
  results.initial = 1;
  results.update = sym::tally_entry;
  put_menu(c, kResults, results);
  // The tally counts a step every few frames; its timer must start above 0
  // for the first tally to count at all.
  c.put(tally::step_timer, 4.0f);
  c.put(tally::step_interval, 4.0f);
  // Before a level: its briefing's texts are built as the menu opens (the
  // level menu keeps its plain panel; the bonus level's shows the briefing).
  for (uint32_t at : {kLevel, kBonusLevel}) {
    Menu level;
    level.items = {caption(c, "NEXT LEVEL", 0x40), choice(c, "PLAY", sym::single_start)};
    level.initial = 1;
    level.on_open = sym::briefing_open;
    level.on_close = sym::briefing_close;
    level.update = sym::menu_cb_stay_00407CE8;
    if (at == kBonusLevel) {
      level.items[0] = slot_line(slot_of(c, briefing::kTitle), kItemCentred | kItemFollowY | kItemBoxOff | 0x40);
      level.draw = sym::briefing_draw;
    }
    put_menu(c, at, level);
  }
  add_briefing_texts(c);
}

// The save screens: the save menu itself (its callbacks bound by the front
// end), the save question before it, and the notices and dialogs.
void save_menus(Cart& c) {
  namespace s = game::frontend::save_menus;
  Menu save;
  // The screen's own logic reads the pad: its one item holds the engine's input.
  save.items = {caption(c, "CONTROLLER PAK", kItemHoldsInput)};
  save.on_open = kSaveMenuOpen;
  save.on_close = kSaveMenuClose;
  save.draw = kSaveMenuDraw;
  save.update = kSaveMenuUpdate;
  save.flags = 0;
  save.y = -90;
  put_menu(c, s::kSaveMenu, save);

  Menu question;
  // NO goes on without saving, to where the save would have led.
  question.items = {caption(c, "SAVE THE GAME?"), choice(c, "YES", sym::savegame_open_menu),
                    choice(c, "NO", sym::savegame_cancel_mode)};
  question.initial = 1;
  question.update = sym::menu_cb_stay_0040BD40;
  put_menu(c, s::kSaveQuestion, question);

  // Yes/no dialogs answer through save_answer; notices close on A.
  struct Dialog {
    uint32_t at;
    const char* text;
    bool ask;
  };
  const Dialog dialogs[] = {{s::kNotPak, "NOT A CONTROLLER PAK", false},
                            {s::kFull, "THE PAK IS FULL", false},
                            {s::kConfirmDelete, "DELETE THIS NOTE?", true},
                            {s::kConfirmNew, "SAVE HERE?", true},
                            {s::kConfirmOver, "SAVE OVER THIS NOTE?", true},
                            {s::kPakChanged, "THE PAK WAS CHANGED", false},
                            {s::kDeleted, "NOTE DELETED", false},
                            {s::kLoaded, "GAME LOADED", false},
                            {s::kSaved, "GAME SAVED", false},
                            {s::kLoadFailed, "LOADING FAILED", false},
                            {s::kSaveFailed, "SAVING FAILED", false},
                            {s::kOtherGame, "ANOTHER GAME'S NOTE", false},
                            {s::kRumbleLeft, "A RUMBLE PAK WAS IN", false},
                            {s::kOtherFault, "CONTROLLER PAK ERROR", false},
                            {s::kUnlockNotice, "A NEW LEVEL IS OPEN", false}};
  for (const Dialog& d : dialogs) {
    Menu m;
    m.items = {caption(c, d.text)};
    if (d.ask) {
      // Each question answers through a pair of the answer routines of its own.
      const bool fresh = d.at == s::kConfirmNew, over = d.at == s::kConfirmOver;
      m.items.push_back(choice(c, "YES",
                               fresh  ? sym::pak_answer_set_0040C070
                               : over ? sym::pak_answer_set_0040C094
                                      : sym::pak_answer_set));
      m.items.push_back(choice(c, "NO",
                               fresh  ? sym::pak_answer_set_0040C084
                               : over ? sym::pak_answer_set_0040C0A8
                                      : sym::pak_answer_set_0040C060));
    } else if (d.at == s::kNotPak) {
      // A pak whose id area cannot be read looks like none: it may be
      // repaired, looked at again, or (on the save screens) left.
      m.items.push_back(choice(c, "REPAIR", sym::pak_notice_repair));
      m.items.push_back(choice(c, "OK", sym::pak_notice_no));
      m.items.push_back(choice(c, "RETRY", sym::pak_notice_retry));
      m.items.push_back(choice(c, "LEAVE", sym::pak_answer_set_0040BFB8));
      m.update = sym::menu_cb_stay_0040BD68;
    } else {
      m.items.push_back(choice(c, "OK", sym::pak_notice_no));
    }
    m.initial = 1;
    put_menu(c, d.at, m);
  }
  // The boot check's notices and what their answers open.
  const std::pair<uint32_t, const char*> boot_notices[] = {{0x00415FC0, "NO CONTROLLER"},
                                                           {0x00416328, "THE PAK IS FULL"},
                                                           {sub_menus::kPakRepaired, "THE PAK COULD NOT BE REPAIRED"}};
  for (const auto& [at, text] : boot_notices) {
    Menu m;
    m.items = {caption(c, text), choice(c, "OK", sym::pak_notice_no)};
    m.initial = 1;
    put_menu(c, at, m);
  }
  // Without a pak the game may go on without saving, or look again.
  Menu none;
  none.items = {caption(c, "NO CONTROLLER PAK"), choice(c, "CONTINUE", sym::pak_notice_yes),
                choice(c, "RETRY", sym::pak_notice_retry)};
  none.initial = 1;
  none.update = sym::menu_cb_stay_0040BD48;
  put_menu(c, kNoPakNotice, none);
  // Going on without saving is told for a moment, or until A.
  Menu without;
  without.items = {caption(c, "CONTINUING WITHOUT SAVING"), choice(c, "OK", sym::menu_cb_close_0040C044)};
  without.initial = 1;
  without.on_open = sym::pak_notice_timer_open;
  without.update = sym::pak_notice_timer_update;
  put_menu(c, sub_menus::kPakYes, without);
}

}  // namespace

void add_menus(Cart& c) {
  draw2d_constants(c);
  pictures(c);
  engine_constants(c);
  front_menus(c);
  option_menus(c);
  level_menus(c);
  save_menus(c);
  add_save_data(c);
  add_play_menus(c);
  add_extras_menus(c);
  add_story_pages(c);
  add_score_menus(c);
  add_mode_screens(c);
}

}  // namespace testcart
