// The title's attract timer and main entry, the level briefing and the
// full-screen backdrop (0x00407150 .. 0x00407CF0). The title's idle timer
// opens the high-score table as an attract screen and, on its second
// expiry, switches to the attract mode; the briefing shows the next level's
// title, episode and seven lines of description on a tilted plane.
#include "game/frontend/front_screens.h"
#include "game/frontend/menu_draw.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using guest::call_guest;
using guest::f32_to_s32;
using kernel::GameState;
using world::World;
using namespace briefing;

namespace {

// The first description entry of each episode's stages, seven lines a stage.
int32_t description_base(int32_t episode) {
  switch (episode) {
    case 1: return 0;
    case 2: return 28;
    case 3: return 49;
    case 4: return 77;
    case 5: return 98;
    default: return 119;
  }
}

void print_text(Guest& g, uint32_t buffer, uint32_t text) {
  call_guest<int32_t>(g, sym::sprintf, buffer, kTextFormat, text);
}

}  // namespace

int32_t tilted_panel_text(Guest& g, uint32_t inst, uint32_t manager, int32_t align, float factor) {
  call_guest(g, sym::menu_draw_panel, inst, manager);
  call_guest(g, sym::draw2d_begin_tilted);
  screen::text_font_kind.set(g, 3);
  call_guest(g, sym::text_set_colour, 30, 20, 30);
  screen::text_shadow_on.set(g, 0);
  screen::text_align.set(g, align);
  return f32_to_s32(g.read(inst, MenuInstance::appear) * g.read(inst, MenuInstance::open) * factor);
}

/// 0x00407150 title_open_main: item select; the main menu, unless the
/// attract screen has been shown.
int32_t title_open_main(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  if (attract::shown.get(g) != 0) return 0;
  call_guest<uint32_t>(g, sym::menu_open_sub, manager, inst, cheat_data::kMainMenu);
  return 1;
}
GUEST_ROUTINE(title_open_main);

/// 0x00407190 title_idle_open
void title_idle_open(Guest& g) { attract::idle_timer.set(g, attract::idle_start.get(g)); }
GUEST_ROUTINE(title_idle_open);

/// 0x004071B0 title_idle_update: stands while the main menu is open; the
/// first expiry shows the high-score table, the second starts the attract
/// mode.
int32_t title_idle_update(Guest& g, uint32_t inst, uint32_t manager) {
  using namespace attract;
  if (call_guest<int32_t>(g, sym::menu_is_open, manager, cheat_data::kMainMenu) != 0) return 0;
  idle_timer.set(g, idle_timer.get(g) - kernel::words::frame_step.get(g));
  if (idle_timer.get(g) >= 0.0f) return 0;
  expiries.set(g, expiries.get(g) + 1);
  idle_timer.set(g, idle_again.get(g));
  if (expiries.get(g) == 1) {
    call_guest<uint32_t>(g, sym::menu_open_sub, manager, inst, gameover::kTableMenu);
    shown.set(g, 1);
    return 1;
  }
  expiries.set(g, 0);
  call_guest(g, sym::game_mode_request, GameState::base, kAttractMode);
  return 1;
}
GUEST_ROUTINE(title_idle_update);

/// 0x004072A0 briefing_open: the next level's episode and stage, then its
/// texts.
void briefing_open(Guest& g) {
  const uint32_t code = call_guest<uint32_t>(g, sym::level_order_current, World::base);
  call_guest(g, sym::level_select_by_code, World::base, code);
  const int32_t e = static_cast<int32_t>(g.read(World::base, World::episode));
  const int32_t s = static_cast<int32_t>(g.read(World::base, World::stage));
  call_guest<int32_t>(g, sym::sprintf, kTitle, kTitleFormat, title_label.get(g), e, stage_label.get(g), s);
  const uint32_t record = episodes.get(g) + 8 * static_cast<uint32_t>(e);
  print_text(g, kName, g.u32(record));
  print_text(g, kSubtitle, g.u32(record + 4));
  const int32_t first = description_base(e) + 7 * (s - 1);
  for (int32_t i = 0; i < kLineCount; i++) {
    print_text(g, kLines + kTextSize * static_cast<uint32_t>(i),
               g.u32(descriptions.get(g) + 4 * static_cast<uint32_t>(first + i)));
  }
  call_guest(g, sym::quad_vertices_alloc, screen::TextState::base);
}
GUEST_ROUTINE(briefing_open);

/// 0x00407438 briefing_close
void briefing_close(Guest& g) { call_guest(g, sym::quad_vertices_free, screen::TextState::base); }
GUEST_ROUTINE(briefing_close);

/// 0x0040745C briefing_draw: the panel, then the episode's name, subtitle
/// and the description lines on the tilted plane; empty lines close up.
void briefing_draw(Guest& g, uint32_t inst, uint32_t manager) {
  const int32_t a = tilted_panel_text(g, inst, manager, 1, alpha.get(g));
  call_guest(g, sym::text_set_scale, scale_x.get(g), name_scale_y.get(g));
  call_guest(g, sym::text_print_alt, kName, 0, 66, a);
  call_guest(g, sym::text_print_alt, kSubtitle, 0, 86, a);
  call_guest(g, sym::text_set_scale, scale_x.get(g), line_scale_y.get(g));
  float y = first_line.get(g);
  for (int32_t i = 0; i < kLineCount; i++) {
    const uint32_t line = kLines + kTextSize * static_cast<uint32_t>(i);
    call_guest(g, sym::text_print_alt, line, 0, f32_to_s32(y), a);
    y = y + (g.u8(line) != 0 ? line_step.get(g) : blank_step.get(g));
  }
}
GUEST_ROUTINE(briefing_draw);

/// 0x00406F48 title_banner_draw: the title banner centred across the screen,
/// its height eased in with the menu's open level, the caption under it in
/// font 1, then the panel.
void title_banner_draw(Guest& g, uint32_t inst, uint32_t manager) {
  using namespace title_data;
  const uint32_t view = g.read(inst, MenuInstance::view);
  const float sx = g.read(view, screen::View::screen_scale_x), sy = g.read(view, screen::View::screen_scale_y);
  call_guest(g, sym::draw2d_image_mode, 255);
  const ImageSize size = image_size(g, kBanner);
  const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
  const float ease = call_guest<float>(g, sym::sinf, g.read(inst, MenuInstance::open) * kBannerEase);
  const float scale_x = sx * kBannerScale, scale_y = sy * kBannerScale * ease;
  const float screen_w = static_cast<float>(video::screen_width.get(g));
  const float top = kBannerTop * sy;
  call_guest(g, sym::image_draw, kBanner, 0, f32_to_s32((screen_w - w * scale_x) * 0.5f), f32_to_s32(top), scale_x,
             scale_y, 0);
  call_guest(g, sym::draw2d_begin);
  screen::text_font_kind.set(g, 1);
  call_guest(g, sym::text_set_scale, sx, sy);
  screen::text_align.set(g, 1);
  if (const uint32_t text = caption.get(g); text != 0)
    call_guest(g, sym::text_print, text, f32_to_s32(screen_w * 0.5f),
               f32_to_s32(top + (h * scale_y + kCaptionGap * sy)), 255);
  call_guest(g, sym::menu_draw_panel, inst, manager);
}
GUEST_ROUTINE(title_banner_draw);

/// 0x00407CF0 backdrop_draw_00407CF0: the full-screen backdrop image at the
/// View's scale, then the panel.
void backdrop_draw_00407CF0(Guest& g, uint32_t inst, uint32_t manager) {
  const uint32_t view = g.read(inst, MenuInstance::view);
  call_guest(g, sym::draw2d_image_mode, 255);
  call_guest(g, sym::image_draw, title_data::kBackdrop, 0, 0, 0, g.read(view, screen::View::screen_scale_x),
             g.read(view, screen::View::screen_scale_y), 0);
  call_guest(g, sym::menu_draw_panel, inst, manager);
}
GUEST_ROUTINE(backdrop_draw_00407CF0);

}  // namespace game::frontend
