// The player routines that other files of the players call in their typed
// form, and the steps several of them share.
#pragma once

#include <cstdint>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "lib/guest/guest.h"

namespace game::player {

using guest::Guest;

inline float frame_step(const Guest& g) { return g.f32(kernel::kFrameStep); }
inline void set_frame_step(Guest& g, float v) { g.write_f32(kernel::kFrameStep, v); }
inline bool is_multi_player(const Guest& g) { return multi_player.get(g) != 0; }

// The players in play, head first; the next one is read after f(p) returns.
template <class F>
void for_each_in_play(Guest& g, uint32_t manager, F f) {
  for (uint32_t p = g.read(manager, PlayerManager::play_head); p != 0;) {
    f(p);
    p = g.read(p, Player::list_next);
  }
}

// The actor's controller flags word (kController*).
inline uint32_t controller_flags(const Guest& g, uint32_t actor) {
  return g.read(controller_of(actor), actor::ActorStateController::flags);
}
// The floor area record under the actor, 0 none.
inline uint32_t area_of(Guest& g, uint32_t actor) {
  return guest::call_guest<uint32_t>(g, sym::actor_area_record, actor);
}

// Non-zero while a menu is open in the View (its menu list's count).
uint32_t view_menu_count(const Guest& g, uint32_t view);

// The held item (and copy) stand where the body stands: position, floor,
// heading and orientation.
void copy_pose(Guest& g, uint32_t from, uint32_t to);

// The eye drops toward its narrow-place target (any of the controller's
// narrow bits) or settles back, and the mover flag tells whether the eye
// lies in the band; c names the routine's own constants.
// flags is the address of the word with the narrow bits, mover of the
// MoverParams word that gets the band flag.
void view_drop_step(Guest& g, uint32_t p, uint32_t flags, uint32_t mover, const ViewDropConstants& c);
// A body outside the area's sphere is put back on it, then below its floor.
void keep_in_sphere(Guest& g, uint32_t p, const SphereConstants& c);

// The body's current over normal scale y while it is resized (false otherwise),
// and the same with the caller's default.
bool size_ratio(Guest& g, uint32_t p, float& ratio);
float ratio_or(Guest& g, uint32_t p, guest::Global<float> unscaled);

// The body eases to depth times the eye height below the liquid level and
// stops falling, unless it stands or rides.
void float_at_surface(Guest& g, uint32_t p, uint32_t body, guest::Global<float> depth);

// A fresh life where the player stands: the character's hit points, the
// per-life reset, in play, the held item empty-handed; in multi-player the
// protection time of the caller.
void player_refill(Guest& g, uint32_t p, guest::Global<float> protection);

// player_init's steps with the protection time of its caller.
void player_init_with(Guest& g, uint32_t p, uint32_t pad, uint32_t options, guest::Global<float> protection);

uint32_t player_set_state(Guest& g, uint32_t p, uint32_t a1, int32_t state);
void player_enter_reaction_state(Guest& g, uint32_t p);
void player_update(Guest& g, uint32_t p);
void player_camera_update(Guest& g, uint32_t p, uint32_t actor);
void player_update_extra_actors(Guest& g, uint32_t p);
void players_check_end_of_play(Guest& g, uint32_t manager);
void players_enter_end_state(Guest& g, uint32_t manager);
void player_init(Guest& g, uint32_t p, uint32_t pad, uint32_t options);
void player_activate(Guest& g, uint32_t p, int32_t character);
void player_reset(Guest& g, uint32_t p);

}  // namespace game::player
