// Player: the 5568-byte record of one player: three whole Actors (the body,
// the held item and the copy of the held item shown to the others in
// multi-player), then the player's own fields. A player's actors reach it
// through their owner word (Actor +0x1CC). The records live in the
// PlayerManager's array (player_manager.h); every offset is from the
// record's start, so a body field is the Actor field at the same offset.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "game/records/kernel/controllers.h"
#include "lib/guest/field.h"

namespace game::player {

using guest::ArrayField;
using guest::Field;

struct Player {
  static constexpr uint32_t body = 0x000;            // Actor; its controller at +0x168
  static constexpr uint32_t held = 0x368;            // Actor: the held item
  static constexpr Field<uint32_t> trap_set{0x684};  // a word of held's: 1 once the player has laid a trap
  static constexpr uint32_t held_copy = 0x6D0;       // Actor: byte copy of held, kept in multi-player
  static constexpr ArrayField<float, 3> base_scale{
      0xA38};                                         // the body's scale at spawn; the size pulse eases back to it
  static constexpr Field<float> pulse_phase{0xA44};   // of the size pulse of pickup 5100
  static constexpr Field<int16_t> control{0xA48};     // 0 not in play, 1 under a controller, 2 a further mode
  static constexpr Field<int16_t> character{0xA4A};   // CharacterTable index
  static constexpr Field<int16_t> pad{0xA4C};         // controller index 0..3
  static constexpr Field<uint32_t> options{0xA50};    // its GameOptionsPlayer record
  static constexpr Field<uint32_t> view{0xA54};       // the player's View, 0 none
  static constexpr uint32_t view_overlay = 0xA58;     // ViewOverlay, 28 bytes
  static constexpr Field<int16_t> hit_points{0xA74};  // dies at 0 or less
  static constexpr Field<int16_t> lives{0xA76};
  static constexpr Field<int16_t> armor{0xA78};
  static constexpr Field<uint32_t> score{0xA7C};
  static constexpr Field<int16_t> unk_a80{0xA80};       // 5 on activation
  static constexpr Field<uint32_t> checkpoint{0xA84};   // start-point key of the last checkpoint area
  static constexpr Field<uint32_t> area_text_b{0xA88};  // key of the last area with text B
  static constexpr ArrayField<int16_t, 9> ammo{0xA8C};  // by the weapon record's ammunition index
  static constexpr ArrayField<uint8_t, 9> weapons_owned{0xA9E};
  static constexpr Field<int16_t> weapon_in_hand{0xAA8};
  static constexpr Field<int16_t> state{0xAAC};            // PlayerStateTable index
  static constexpr Field<uint16_t> state_unsigned{0xAAC};  // as player_set_state reads the old state
  static constexpr Field<int16_t> previous_state{0xAAE};
  static constexpr Field<int16_t> frame_state{0xAB0};  // state when this frame's movement began
  static constexpr Field<float> state_time{0xAB4};
  static constexpr Field<uint32_t> frame_state_value{0xAB8};
  static constexpr Field<uint32_t> previous_state_value{0xABC};
  static constexpr Field<uint32_t> state_value{0xAC0};    // PlayerStateEntry::value of the state
  static constexpr Field<float> step{0xAC4};              // this frame's time step, area-scaled
  static constexpr Field<float> protection_timer{0xAC8};  // non-zero: only damage 999 applies
  static constexpr ArrayField<float, 3> effect_timers{0xACC};
  static constexpr Field<uint32_t> tint_on{0xAD8};
  static constexpr ArrayField<uint8_t, 3> tint_rgb{0xADC};
  static constexpr Field<uint8_t> tint_alpha{0xADF};
  static constexpr ArrayField<uint8_t, 4> tint_colour1{0xAE0};  // r, g, b, a the tint swings between
  static constexpr ArrayField<uint8_t, 4> tint_colour2{0xAE4};
  static constexpr Field<uint8_t> unk_ae8{0xAE8};   // cleared by the timed pickups
  static constexpr Field<uint32_t> unk_aec{0xAEC};  // 0 at every level reset
  static constexpr Field<uint32_t> unk_af0{0xAF0};  // 0 at every level reset
  static constexpr uint32_t input = 0xAF4;          // kernel::PlayerInput
  static constexpr Field<float> forward_speed{0xB20};
  static constexpr Field<float> side_speed{0xB24};
  static constexpr Field<float> speed{0xB28};  // length of (forward, side)
  static constexpr Field<float> dash_speed{0xB2C};
  static constexpr Field<float> side_dash_speed{0xB30};
  static constexpr Field<float> dash_cooldown{0xB34};
  static constexpr Field<float> climb_hand{0xB38};  // sign alternated while climbing
  static constexpr Field<float> air_time{0xB3C};
  static constexpr ArrayField<float, 3> move_target{0xB40};  // body position plus this frame's displacement
  static constexpr Field<float> pitch_offset{0xB4C};
  static constexpr Field<float> view_drop{0xB5C};  // smoothed downward eye offset
  static constexpr Field<float> look_pitch{0xB60};
  static constexpr Field<float> view_lean{0xB64};
  static constexpr Field<float> view_roll{0xB68};
  static constexpr ArrayField<float, 3> view_sway{0xB6C};   // added to pitch, lean and roll
  static constexpr ArrayField<float, 3> eye_offset{0xB78};  // x, height, z from the body position
  static constexpr ArrayField<float, 3> unk_b84{0xB84};     // 0 at the per-life reset
  static constexpr Field<float> unk_b90{0xB90};
  static constexpr Field<float> bob_amplitude{0xB94};
  static constexpr Field<float> bob_rate{0xB98};
  static constexpr Field<int16_t> selected_weapon{0xB9C};
  static constexpr ArrayField<float, 3> last_position{0xBA0};
  static constexpr Field<uint32_t> fire_request{0xBAC};  // consumed by the held item's animation event
  static constexpr Field<uint32_t> ammo_icon_frame{0xBB0};
  static constexpr Field<float> area_view_height{0xBB4};
  static constexpr Field<float> area_step_factor{0xBB8};
  static constexpr Field<uint32_t> unk_bbc{0xBBC};  // cleared on init
  static constexpr uint32_t aim_marker = 0xBC0;     // AimMarker, 0x4C bytes
  static constexpr Field<int32_t> zoom_mode{
      0xC0C};  // 0 none, 1 zoomed, 2 zooming further; non-zero keeps the View's default area mask
  static constexpr Field<float> zoom{0xC10};
  static constexpr Field<float> zoom_target{0xC14};
  static constexpr Field<float> arc_time{0xC18};
  static constexpr Field<uint32_t> arc_area{0xC1C};  // AreaRecord that launched the arc
  static constexpr ArrayField<float, 3> arc_start{0xC20};
  static constexpr Field<float> breath{0xC2C};
  static constexpr Field<float> suffocation{0xC30};
  static constexpr Field<float> gasp_timer{0xC34};
  static constexpr Field<int32_t> drowning{0xC38};
  static constexpr Field<int32_t> animation{0xC3C};  // the body's animation id; -1 after activation
  static constexpr uint32_t foe_meter = 0xC40;       // FoeMeter, 28 bytes
  static constexpr uint32_t indicator = 0xC60;       // PlayerIndicator (game/screen), 0x920 bytes
  static constexpr Field<uint32_t> weapon_rumble{0x1580};
  static constexpr ArrayField<uint8_t, 4> counters{0x1584};  // defeat tallies shown by the player notice
  static constexpr Field<uint32_t> shown_score{0x1588};
  static constexpr Field<uint32_t> turn_lock{0x158C};
  static constexpr Field<uint32_t> emitter{0x1590};  // SoundEmitter, 0 none
  static constexpr Field<float> swim_sound_timer{0x1594};
  static constexpr Field<uint32_t> list_prev{0x1598};  // links of whichever manager list holds it
  static constexpr Field<uint32_t> list_next{0x159C};
  static constexpr Field<int32_t> character_type{0x15A0};  // the character's id, -1 before activation
  static constexpr Field<uint32_t> link{0x15AC};           // a linked actor, 0 none
  static constexpr Field<float> voice_cooldown{0x15B0};
  static constexpr ArrayField<uint32_t, 2> unk_15b8{0x15B8};  // cleared on init
  static constexpr uint32_t size = 0x15C0;
};
static_assert(Player::held == Player::body + game::actor::Actor::size);
static_assert(Player::held_copy == Player::held + game::actor::Actor::size);
static_assert(Player::held < Player::trap_set.off && Player::trap_set.end() <= Player::held_copy);
static_assert(Player::held_copy + game::actor::Actor::size <= Player::base_scale.off);
static_assert(Player::input + kernel::PlayerInput::size == Player::forward_speed.off);
static_assert(Player::view_overlay + 28 == Player::hit_points.off);
static_assert(Player::aim_marker + 0x4C == Player::zoom_mode.off);
static_assert(Player::foe_meter + 28 <= Player::indicator);
static_assert(Player::indicator + 0x920 <= Player::weapon_rumble.off);
static_assert(Player::unk_15b8.end() == Player::size);
static_assert(Player::size == 5568);

// The Actor at offset a of the record, and its controller.
inline constexpr uint32_t controller_of(uint32_t actor) { return actor + game::actor::Actor::controller; }

// Characters whose hit points differ from kHitPoints.
inline constexpr int16_t kHitPoints = 100;
inline constexpr int16_t kCharacterFrail = 11, kHitPointsFrail = 25;
inline constexpr int16_t kCharacterSturdy = 19, kHitPointsSturdy = 50;
inline constexpr int16_t character_hit_points(int16_t character) {
  return character == kCharacterFrail ? kHitPointsFrail : character == kCharacterSturdy ? kHitPointsSturdy : kHitPoints;
}

// Lives at the start of a game.
inline constexpr int16_t kLivesSingle = 3, kLivesMulti = 1;

}  // namespace game::player
