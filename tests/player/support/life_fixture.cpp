/*
 * Prepares guest memory and neighbours so that the real routines for a player's damage, respawn
 * and environment steps can run in a test. The constructor hands the fixture the addresses of the
 * routines that stay real. set_up then fills the data they read, builds a name for each of 20
 * characters and installs fakes that record calls. Texts are zero-terminated bytes in guest
 * memory: set_name replaces a character's name, and text_at reads back whatever text a routine
 * points to.
 */
#include "tests/player/support/life_fixture.h"

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/player/turn_look.h"
#include "game/records/player/life_data.h"
#include "game/records/player/player_data.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace playertest {

namespace data = game::player::data;
using guest::Guest;

namespace {
// The loop runs one step past the last character to write the closing zero, so "fell" takes five
// bytes. Nothing checks the length: the caller must know that the target has room.
void put_text(Guest& g, uint32_t at, const std::string& t) {
  for (size_t i = 0; i <= t.size(); i++)
    g.write_u8(at + static_cast<uint32_t>(i), i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
}
}  // namespace

LifeBench::LifeBench(PlayerTest& t) : m_t(t) {
  // This assigns the whole set instead of adding to it, so entries put into real before the bench
  // is constructed do not survive.
  t.real = {sym::player_reset_life,
            sym::player_view_overlay_reset,
            sym::player_extra_actors_activate,
            sym::player_move_to_start,
            sym::player_respawn,
            sym::player_take_damage,
            sym::player_try_free_move,
            sym::player_try_launch,
            sym::player_try_swim,
            sym::player_try_climb,
            sym::player_zoom_update,
            sym::player_view_overlay_update,
            sym::player_step_factor_update,
            sym::player_area_view_height_update,
            sym::player_area_hazards,
            sym::player_update_stub_a,
            sym::player_update_stub_b};
}

void LifeBench::set_up() {
  guest::Guest& g = m_t.g;
  using namespace life_values;
  tftest::DataImageWriter d(g);
  d.put(data::zoom_in_target, kZoomInTarget);
  d.put(data::zoom_further_step, kZoomFurtherStep);
  d.put(data::zoom_further_max, kZoomFurtherMax);
  d.put(data::zoom_snap_below, kZoomSnap);
  d.put(data::suffocation_rate, kSuffocationRate);
  d.put(data::suffocation_limit, kSuffocationLimit);
  d.put(data::suffocation_relief, kRelief);
  d.put(data::suffocation_relief_min, kReliefMin);
  d.put(data::gasp_rate, kGaspRate);
  d.put(data::gasp_period, kGaspPeriod);
  d.put(data::swim_sink_limit, kSinkLimit);
  d.put(data::view_height_fraction, kViewHeightFraction);
  d.put(data::low_state_step_factor, kLowStepFactor);
  d.put(data::overlay_x, kOverlayX);
  d.put(data::overlay_hold_start_y, kOverlayHoldStartY);
  d.put(data::overlay_flicker_below, kOverlayFlickerBelow);
  d.put(data::overlay_hold_y, kOverlayHoldY);
  d.put(data::overlay_run_down_below, kOverlayRunDownBelow);
  d.put(data::overlay_run_down_y, kOverlayRunDownY);
  d.put(data::overlay_flicker_range, kOverlayFlickerRange);
  d.put(data::overlay_flicker_y, kOverlayFlickerY);
  d.put(data::overlay_reset_x, kOverlayResetX);
  d.put(data::overlay_reset_y, kOverlayResetY);
  d.put(data::overlay_start_x, kOverlayStartX);
  d.put(data::overlay_start_y, kOverlayStartY);
  d.put(data::hit_rumble_gain, kRumbleGain);
  d.put(data::hit_rumble_cap, kRumbleCap);
  d.put(data::hit_rumble_time, kRumbleTime);
  // The data image gets the address of the text here; the characters themselves are written
  // further down with put_text.
  d.put(data::self_kill_text, kSelfKillText);
  d.put(data::kill_text, kKillText);
  d.put(data::ease_out_end, kEaseEnd);
  d.put(data::climb_pitch, kClimbPitch);
  d.put(data::far_distance, kFarDistance);
  d.put(data::unscaled_factor, kUnscaledFactor);
  d.put(data::life_reset_value, kLifeResetValue);
  d.put(data::respawn_distance, kRespawnDistance);
  d.put(data::respawn_protection, kRespawnProtection);
  d.put(data::lose_life_protection, kLoseLifeProtection);
  d.put(data::eye_scale, kEyeScale);
  d.put(data::eye_factor, kEyeFactor);
  d.put(data::eye_scale_bare, kEyeScaleBare);
  d.put(data::eye_height_bare, kEyeHeightBare);
  d.put(data::height_scale, kHeightScale);
  d.put(data::height_scale_bare, kHeightScaleBare);
  d.put(data::height_bare, kHeightBare);
  d.put(data::voice_cue_cooldown_1, kCue1);
  d.put(data::voice_cue_cooldown_2, kCue2);
  d.put(data::voice_cue_cooldown_3, kCue3);
  // The level reset's floats: each routine's set differs.
  const game::player::LevelResetConstants* sets[] = {&game::player::kLevelStartReset, &game::player::kMoveToStartReset,
                                                     &game::player::kRespawnPointReset,
                                                     &game::player::kLevelStateReset};
  // The hundreds digit tells the field and the last digit the set: kRespawnPointReset is index 2
  // and gets 102, 202 and 302. A value found in a player thus shows which routine's constants were
  // used.
  for (int i = 0; i < 4; i++) {
    d.put(sets[i]->meter_x, 100.0f + static_cast<float>(i));
    d.put(sets[i]->meter_y, 200.0f + static_cast<float>(i));
    d.put(sets[i]->countdown, 300.0f + static_cast<float>(i));
  }
  // Character 3 has its text "P3" at 0x803621C0 and its name word at 0x8036280C. The 20 slots of
  // 64 bytes end at 0x80362600, below the name words; many more characters would run into them.
  for (uint32_t k = 0; k < 20; k++) {
    g.write_u32(kNameWords + 4 * k, name(k));
    // The table entry holds the address of the name word, not of the text, so a reader follows two
    // pointers to reach the characters.
    g.write_u32(
        game::player::kCharacterTable + game::player::CharacterEntry::size * k + game::player::CharacterEntry::name.off,
        kNameWords + 4 * k);
    set_name(k, "P" + std::to_string(k));
  }
  put_text(g, kSelfKillText, "fell");
  put_text(g, kKillText, "beat");

  struct Row {
    uint32_t addr;
    const char* name;
    int words;
  };
  // These fakes have no action of their own; a routine that needs an answer worked out from its
  // arguments gets a separate record call, as the link's damage does below.
  static const Row kRows[] = {
      {sym::actor_resize_double, "actor_resize_double", 2},
      {sym::actor_resize_effect_start, "actor_resize_effect_start", 1},
      {sym::actor_transform_effect_start, "actor_transform_effect_start", 2},
      {sym::voice_comment_on_target, "voice_comment_on_target", 2},
      {sym::voice_say_idle_line, "voice_say_idle_line", 1},
      {sym::sound_play_at, "sound_play_at", 6},
      {sym::world_rumble_trigger, "world_rumble_trigger", 8},
      {sym::view_flash_start, "view_flash_start", 8},
      {sym::fade_start_out, "fade_start_out", 2},
      {sym::rumble_init_one, "rumble_init_one", 1},
      {sym::input_set_mode_one, "input_set_mode_one", 2},
      {sym::world_set_mode_params, "world_set_mode_params", 3},
      {sym::level_variant_value, "level_variant_value", 1},
      {sym::world_surface, "world_surface", 2},
      {sym::player_link_destroy, "player_link_destroy", 1},
      {sym::emitter_stop, "emitter_stop", 2},
      {sym::emitter_start, "emitter_start", 5},
      {sym::sound_stop_id, "sound_stop_id", 1},
      {sym::sound_pick_variant, "sound_pick_variant", 3},
      {sym::sound_play_voice, "sound_play_voice", 2},
      {sym::voice_channel_start, "voice_channel_start", 4},
      {sym::mtx_postrotate_x, "mtx_postrotate_x", 2},
  };
  for (const Row& r : kRows) m_t.record(r.addr, r.name, r.words);
  // The link passes the damage on unless a result is scripted.
  m_t.record(sym::player_link_absorb_damage, "player_link_absorb_damage", 3, [this](Guest& tg) {
    // Looked up at each call, so a test can script the result after set_up. Without one, the third
    // argument comes back unchanged: damage 5 in gives 5 out. A scripted 0 still counts as a
    // result, since the test is for the key and not for its value.
    if (!m_t.result.count("player_link_absorb_damage")) tg.set_v0(tg.a2());
  });
}

// Writes from the start of the slot without clearing the rest. Replacing "P12" by "A" leaves old
// bytes behind the new closing zero, where a reader that stops at the zero does not see them. With
// 64 characters or more, the text would spill into the next character's slot.
void LifeBench::set_name(uint32_t k, const std::string& text) { put_text(m_t.g, name(k), text); }

std::string LifeBench::text_at(uint32_t addr) const {
  std::string out;
  // Stops at the zero byte or after 256 characters, so a wrong address or an unterminated text
  // gives a long string instead of an endless loop.
  for (uint32_t a = addr; out.size() < 256; a++) {
    const uint8_t c = m_t.g.u8(a);
    if (c == 0) break;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace playertest
