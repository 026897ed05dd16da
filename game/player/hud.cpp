// The player HUD in its View: one player's portraits, gauges, ammunition,
// numbers, score and direction indicator (0x0022FC8C), the View's walk of
// the players in play (0x00236A3C) and the ammunition icon (0x0023742C).
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/player/player_draw.h"
#include "game/player/sym.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/player/weapon_table.h"
#include "game/records/screen/hud_slide.h"
#include "game/records/screen/image.h"
#include "game/records/screen/indicator.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/records/world/world_frame.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::player {

using game::screen::View;
using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using kernel::dl_append;
namespace pd = player_draw_data;
namespace video = game::frontend::video;

namespace {

constexpr int32_t kOpaque = 255;

// Whole-number places of a multi-player HUD on the low-resolution screen.
struct Margins {
  // The portrait and gauge members are offsets in unscaled units, multiplied by the View's scale
  // where they are used. indicator_y is different: in multi-player it is the whole height below
  // the top, not a correction to a base.
  int32_t portrait_dx, portrait_dy, gauge_dx, gauge_dy, indicator_dx, indicator_y;
};

// All zeros in single-player or in any video mode but index 0, so callers can add the members
// without testing the mode.
Margins margins(Guest& g, uint32_t p) {
  if (multi_player.get(g) == 0 || video::video_mode_index.get(g) != 0) return {};
  const uint32_t array = g.read(PlayerManager::base, PlayerManager::player_array);
  // The index is the player's place in the array, not in the play list, so a player keeps the same
  // corner when another leaves play. A Player two records past the array's start gives 2.
  const int32_t i = guest::div_s32(static_cast<int32_t>(p - array), static_cast<int32_t>(Player::size));
  const bool two = g.read(PlayerManager::base, PlayerManager::player_count) == 2;
  const bool side_by_side = game::screen::view_data::split_orientation.get(g) != 0;
  switch (i) {
    case 0:
      // With two players the split direction picks the row. Side by side, the first player's
      // portrait moves by 32, 4 and the gauge by 24, -6; otherwise by 8, 16 and 0, 0.
      if (two) return side_by_side ? Margins{32, 4, 24, -6, 0, 12} : Margins{8, 16, 0, 0, -8, 24};
      return {32, 16, 20, 0, 0, 16};
    case 1:
      if (two) return side_by_side ? Margins{0, 4, 0, -6, -26, 12} : Margins{8, 0, 0, -26, -8, 16};
      return {0, 16, 0, 0, -20, 16};
    case 2: return {32, 16, 20, -26, 0, 16};
    case 3: return {0, 16, 0, -26, -20, 16};
    default: return {};
  }
}

// Only the low 16 bits are kept, sign-extended, so a place beyond the 16-bit range wraps: 40000
// becomes -25536.
int32_t s16_of(float v) { return static_cast<int16_t>(f32_to_s32(v)); }

void image(Guest& g, int32_t id, int32_t frame, float x, float y, float sx, float sy) {
  call_guest(g, sym::image_draw, id, frame, s16_of(x), s16_of(y), sx, sy, 0);
}

void number(Guest& g, int32_t value, float x, float y, float sx, float sy, int32_t right_align) {
  call_guest(g, sym::number_draw, value, x, y, sx, sy, right_align, 1, 0);
}

// Frames of a level image, 0 when the level has none.
int32_t frame_count(Guest& g, int32_t id) {
  // The handle got here has to be released again, so the count is read out first and the release
  // follows on the one path where the handle is non-zero.
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::world_image_get, screen::kWorld, id, screen::kImageLoadFlags, screen::kLoadSync);
  if (handle == 0) return 0;
  const int32_t n = g.read(g.read(handle, kernel::MemHandle::data), screen::ImageResource::frame_count);
  call_guest(g, sym::res_release, guest::unread, handle);
  return n;
}

// Single-player shows the whole roster in a row that slides with level; multi-player shows only
// the player's own character, moved by the margins and never slid.
void portraits(Guest& g, uint32_t p, const Margins& mg, float x, float y, float sx, float sy, float level) {
  if (multi_player.get(g) == 0) {
    // k counts only the filled slots, so empty ones leave no gap. With slots 0 and 2 filled, slot
    // 2 is drawn one kPortraitStep after slot 0 but still uses image frame 2.
    int32_t k = 0;
    for (uint32_t s = 0; s < kRosterSlots; s++) {
      if (roster_slots[s].get(g) == 0) continue;
      const bool own = static_cast<int32_t>(s) == g.read(p, Player::character);
      dl_append(g, gbi::set_env_color(own ? pd::kOpaqueWhite : pd::kPortraitDim));
      image(g, pd::kImagePortraits, static_cast<int32_t>(s),
            x + sx * (pd::sp_portrait_x.get(g) + static_cast<float>(pd::kPortraitStep * k)),
            y + sy * pd::sp_portrait_y.get(g) - sy * pd::sp_portrait_slide.get(g) * level, sx, sy);
      k++;
    }
  } else {
    image(g, pd::kImagePortraits, g.read(p, Player::character),
          x + sx * (pd::mp_portrait_x.get(g) + static_cast<float>(mg.portrait_dx)),
          y + sy * (static_cast<float>(mg.portrait_dy) + pd::mp_portrait_y.get(g)), sx, sy);
  }
  // The environment colour stays in force until it is set again, and the last portrait may have
  // been a dimmed one; without this the gauges would inherit the dim colour.
  dl_append(g, gbi::set_env_color(pd::kOpaqueWhite));
}

}  // namespace

/// 0x0022FC8C player_hud_draw: a0 Player, a1 View. The overlay, aim
/// markers, foe meter and targets meter always; the rest unless the HUD is
/// slid out.
void player_hud_draw(Guest& g, uint32_t p, uint32_t view) {
  const Margins mg = margins(g, p);
  call_guest(g, sym::player_view_overlay_draw, p + Player::view_overlay, view);
  call_guest(g, sym::player_aim_markers_draw, p, view);
  call_guest(g, sym::draw2d_image_mode, kOpaque);
  call_guest(g, sym::player_foe_meter_update, guest::unread, p + Player::foe_meter);
  call_guest(g, sym::player_foe_meter_draw, p, view);
  if (world::frame_words::target_meter_shown.get(g) != 0 &&
      g.read(kernel::GameState::base, kernel::GameState::mode) == kernel::kModePlay)
    call_guest(g, sym::target_meter_draw, world::World::base, view);
  // Only the fully hidden state stops here. While the HUD is sliding it is still drawn, displaced
  // by level. The score's count-up and the indicator's update are below, so they also wait while
  // it is hidden.
  if (screen::hud_slide_state.get(g) == screen::kHudHidden) return;

  const bool single = multi_player.get(g) == 0;
  const float x = g.read(view, View::vp_x), y = g.read(view, View::vp_y);
  const float w = g.read(view, View::vp_width), h = g.read(view, View::vp_height);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const float level = screen::hud_slide_level.get(g);
  portraits(g, p, mg, x, y, sx, sy, level);

  float gx, gy;
  if (single) {
    gx = x + sx * pd::sp_gauge_x.get(g);
    // Measured from the viewport's bottom edge, unlike the portraits, which hang from its top.
    // Only single-player adds the slide.
    gy = y + h + sy * pd::sp_gauge_y.get(g) + sy * pd::sp_gauge_slide.get(g) * level;
  } else {
    gx = x + sx * (pd::mp_gauge_x.get(g) + static_cast<float>(mg.gauge_dx));
    gy = y + h + sy * (static_cast<float>(mg.gauge_dy) + pd::mp_gauge_y.get(g));
  }
  const float gy2 = gy - sy * pd::bonus_lift.get(g);
  const int16_t hp = g.read(p, Player::hit_points);
  // The gauge has a frame for each ten points, the fullest first: 100 and 95 both give frame 0, 47
  // gives 5, and 9 gives 9. A missing image counts 0 frames, so the test below then draws nothing.
  const int16_t q = static_cast<int16_t>(hp / 10);
  const int32_t frame = q <= 9 ? 9 - q : 0;
  // Hit points below -9 ask for frames past the gauge's last; image_draw would wrap them.
  if (frame < frame_count(g, pd::kImageHealth)) image(g, pd::kImageHealth, frame, gx, gy, sx, sy);
  if (!(g.read(p, Player::protection_timer) == 0.0f)) {
    // The two frames alternate in an eight-frame cycle: counts 0 to 3 show frame 0, counts 4 to 7
    // show frame 1.
    const int32_t blink = (kernel::words::mode_frame_count.get(g) & 7) >= 4 ? 1 : 0;
    image(g, pd::kImageProtection, blink, gx, gy, sx, sy);
  }
  const int16_t armor = g.read(p, Player::armor);
  if (armor != 0) image(g, pd::kImageBonus, 0, gx, gy2, sx, sy);

  const int32_t ammo =
      ammo_count(call_guest(g, sym::player_weapon_ammo, p, static_cast<uint32_t>(g.read(p, Player::weapon_in_hand))));
  const int32_t icon = player_ammo_icon(g, p);
  const float ix = x + sx * pd::icon_x.get(g);
  // gauge_dy is zero in single-player, so one formula serves both modes and only the slide is
  // added separately. The horizontal place takes no margin.
  float iy = y + h + sy * (static_cast<float>(mg.gauge_dy) + pd::icon_y.get(g));
  if (single) iy = iy + sy * pd::sp_icon_slide.get(g) * level;
  if (icon != -1) {
    int32_t icon_frame;
    // For this icon the frame comes from a word of the held item plus one. The sum is unsigned, so
    // a word of all ones wraps to frame 0.
    if (icon == pd::kImageAmmoMultiFrame)
      icon_frame = single ? 0 : static_cast<int32_t>(g.u32(p + Player::held + pd::kHeldItemWord) + 1);
    else
      icon_frame = static_cast<int32_t>(g.read(p, Player::ammo_icon_frame));
    image(g, icon, icon_frame, ix, iy, sx, sy);
  }

  call_guest(g, sym::draw2d_begin);
  // One offset serves both rows, so the hit points and armor numbers keep the same place relative
  // to their own gauge image.
  const float nx = sx * pd::gauge_number_x.get(g), ny = sy * pd::gauge_number_y.get(g);
  number(g, hp, gx + nx, gy + ny, sx, sy, 0);
  if (armor != 0) number(g, armor, gx + nx, gy2 + ny, sx, sy, 0);
  if (ammo != -1) number(g, ammo, ix + sx * pd::ammo_number_x.get(g), iy + sy * pd::ammo_number_y.get(g), sx, sy, 0);

  if (single) {
    const uint32_t score = g.read(p, Player::score);
    // The shown score climbs by kScoreStep per draw and is capped at the real one. It is stored
    // back in the Player, so a second draw in the same frame would make it climb twice as fast.
    uint32_t shown = g.read(p, Player::shown_score);
    if (shown < score) {
      shown += pd::kScoreStep;
      if (score < shown) shown = score;
      g.write(p, Player::shown_score, shown);
    }
    // Placed from the screen's width rather than the viewport's, and right-aligned, so the number
    // grows to the left as digits are added.
    number(g, static_cast<int32_t>(shown), static_cast<float>(video::screen_width.get(g)) + sx * pd::score_x.get(g),
           sy * pd::score_y.get(g) - sy * pd::score_slide.get(g) * level, sx, sy, 1);
  }

  const uint32_t ind = p + Player::indicator;
  if (single) {
    g.write(ind, screen::PlayerIndicator::x, pd::sp_indicator_x.get(g) - sx * pd::sp_indicator_slide.get(g) * level);
    g.write(ind, screen::PlayerIndicator::y,
            static_cast<float>(video::screen_height.get(g)) + sy * pd::sp_indicator_y.get(g));
  } else {
    // Once multi-player play has ended the indicator is neither updated nor drawn; everything
    // above still is.
    if (g.read(kernel::GameState::base, kernel::GameState::play_ended) != 0) return;
    // Relative to the View: its width is used without vp_x, while the images above add the
    // viewport's origin themselves.
    g.write(ind, screen::PlayerIndicator::x, w + sx * static_cast<float>(mg.indicator_dx - pd::kIndicatorInset));
    g.write(ind, screen::PlayerIndicator::y, sy * static_cast<float>(mg.indicator_y));
  }
  // The position has to be written before these two calls, which work on the indicator record
  // itself.
  call_guest(g, sym::player_indicator_update, ind, p);
  call_guest(g, sym::player_indicator_draw, ind, view);
}
GUEST_ROUTINE(player_hud_draw);

/// 0x00236A3C players_draw_hud: a0 PlayerManager, a1 View. The View's
/// projection, then the HUD of every player in play whose View it is.
void players_draw_hud(Guest& g, uint32_t manager, uint32_t view) {
  call_guest(g, sym::view_emit_projection, view);
  // The link is read after the player's HUD is drawn, so nothing called from the drawing may take
  // that player off the play list.
  for (uint32_t p = g.read(manager, PlayerManager::play_head); p != 0; p = g.read(p, Player::list_next))
    if (g.read(p, Player::view) == view) player_hud_draw(g, p, view);
}
GUEST_ROUTINE(players_draw_hud);

/// 0x0023742C player_ammo_icon: a0 Player; v0 the HUD icon image of the
/// weapon in hand's ammunition, entry 0 for the bare slot 0, else -1.
int32_t player_ammo_icon(Guest& g, uint32_t p) {
  const int16_t slot = g.read(p, Player::weapon_in_hand);
  // Sign extension turns an empty hand's -1 into 0xFFFFFFFF, which fails this one comparison along
  // with slots past the table's end.
  if (static_cast<uint32_t>(static_cast<int32_t>(slot)) < kWeaponSlots) {
    const int16_t k = g.read(g.u32(WeaponTable::entry(slot)), WeaponRecord::ammo_index);
    // Entries are signed 16-bit values, hence the doubling: ammunition index 3 is read at byte 6.
    if (k != -1) return g.s16(pd::kAmmoIcons + 2u * static_cast<uint32_t>(static_cast<int32_t>(k)));
  }
  // Slot 0 gets here when its weapon has no ammunition index, and still shows an icon; for -1
  // player_hud_draw draws none.
  return slot == 0 ? g.s16(pd::kAmmoIcons) : -1;
}
GUEST_ROUTINE(player_ammo_icon);

}  // namespace game::player
