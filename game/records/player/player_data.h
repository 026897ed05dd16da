// Values of the game's data image that the player records, the frame loop,
// the per-player update and the state routines read, and the few words of
// the data segment they share. The values come from the user's ROM; the code
// reads them at these addresses when it runs and carries no copies.
#pragma once

#include <cstdint>

#include "game/records/behaviour/pickups.h"
#include "game/records/screen/hud_slide.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"

namespace game::player {

using guest::Global;

namespace data {

// --- creation and spawn ---
inline constexpr Global<float> spawn_scale{0x800A8214};        // body scale and base_scale at spawn
inline constexpr Global<float> create_protection{0x800A8630};  // players_create's own player_init steps
inline constexpr Global<float> init_protection{0x800A8690};    // the stand-alone player_init
inline constexpr Global<float> reset_protection{0x800A86A0};   // player_reset

// --- frame loop ---
inline constexpr Global<float> time_limit_countdown{0x800A8644};   // end countdown after the time limit
inline constexpr Global<float> score_limit_countdown{0x800A8648};  // end countdown after the score limit
inline constexpr Global<float> camera_last{0x800ADA78};            // the camera's last float argument
inline constexpr uint32_t kPauseMenu = 0x004154A8;                 // the pause menu's descriptor (front-end data)

// --- per-player update ---
inline constexpr Global<float> bob_rate_gain{0x800A82F8};
inline constexpr Global<float> bob_amplitude_gain{0x800A82FC};
inline constexpr Global<float> contact_speed_factor{0x800A8318};    // contact kind 2 while rising or falling
inline constexpr Global<float> voice_prompt_countdown{0x800ADA7C};  // a variable: set by the level start
inline constexpr Global<uint32_t> checkpoint_text{0x800C1698};      // guest address of the text, or 0
inline constexpr Global<uint32_t> area_text_b{0x800C169C};

// --- state routines ---
inline constexpr Global<float> jump_factor{0x800A8718};  // times the descriptor's jump strength
inline constexpr Global<float> float_depth{0x800A871C};  // player_float_at_surface
inline constexpr Global<float> liquid_speed_factor{0x800A8720};
inline constexpr Global<float> liquid_fall_factor{0x800A8724};
inline constexpr Global<float> liquid_fall_floor{0x800A8728};
inline constexpr Global<float> damp_speed_factor{0x800A872C};
inline constexpr Global<float> damp_fall_factor{0x800A8730};
inline constexpr Global<float> damp_fall_floor{0x800A8734};
inline constexpr Global<float> climb_hand_start{0x800A8738};
inline constexpr Global<float> dying_time{0x800A873C};  // state 15 once state_time exceeds it
inline constexpr Global<float> swim_fast{0x800A8788};
inline constexpr Global<float> swim_back{0x800A878C};
inline constexpr Global<float> float_depth_2{0x800A8790};  // player_float_at_surface_2
}  // namespace data

// The view drop and mover band step: each routine that makes it names its own constants.
struct ViewDropConstants {
  Global<float> narrow_target, narrow_rate, open_rate, eye_base, band_low, band_high;
};
inline constexpr ViewDropConstants kUpdateViewDrop{{0x800A8300}, {0x800A8304}, {0x800A8308},
                                                   {0x800A830C}, {0x800A8310}, {0x800A8314}};

// The sphere bound: squared radius and the drop below the floor.
struct SphereConstants {
  Global<float> radius_squared, floor_drop;
};
inline constexpr SphereConstants kUpdateSphere{{0x800A831C}, {0x800A8320}};

// CharacterTable (game data): 12-byte records indexed by Player::character, unbounded.
struct CharacterEntry {
  static constexpr guest::Field<uint16_t> id{0x00};
  static constexpr guest::Field<uint16_t> portrait{0x02};  // image id of the selection screens
  static constexpr guest::Field<int8_t> hand_bone{0x04};   // body bone that carries the held item
  static constexpr guest::Field<uint32_t> name{0x08};      // address of the word holding the name text's address
  static constexpr uint32_t size = 12;
};
inline constexpr uint32_t kCharacterTable = 0x800ADA84;
inline constexpr uint32_t character_entry(int32_t c) {
  return kCharacterTable + CharacterEntry::size * static_cast<uint32_t>(c);
}

// The item tables are the pickups' (game/behaviour/pickups.h): the
// weapons' table, one entry per weapon slot, and the characters'.
struct WeaponItemEntry {
  static constexpr guest::Field<int16_t> item_id = game::behaviour::ItemDefinition::type_id;
  static constexpr guest::Field<uint32_t> pickup = game::behaviour::kWeaponItems.handler;  // non-zero = used up
  static constexpr uint32_t size = game::behaviour::kWeaponItems.entry_size;
};
inline constexpr uint32_t kWeaponItemTable = game::behaviour::kWeaponItems.base;
inline constexpr int kWeaponItemCount = static_cast<int>(game::behaviour::kWeaponItems.count);

struct CharacterPickupEntry {
  static constexpr guest::Field<int16_t> character_id = game::behaviour::ItemDefinition::type_id;
  static constexpr guest::Field<uint32_t> pickup = game::behaviour::kCharacterItems.handler;  // non-zero = used up
  static constexpr uint32_t size = game::behaviour::kCharacterItems.entry_size;
};
inline constexpr uint32_t kCharacterPickupTable = game::behaviour::kCharacterItems.base;
inline constexpr int kCharacterPickupCount = static_cast<int>(game::behaviour::kCharacterItems.count);

// The HUD slide state is 2D drawing's (game/screen/hud_slide.h).
inline constexpr Global<int32_t> hud_slide = game::screen::hud_slide_state;
using game::screen::kHudSlidingOut;

}  // namespace game::player
