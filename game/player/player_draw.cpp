// Players in the split-screen Views: the body's draw callback (0x0022EB40),
// a body from outside with the held item on its hand bone (0x0022ED28), the
// held item in first person (0x0022EEB4), the actors' matrix refresh before
// a View's world (0x00235EAC, 0x0023937C) and the two walks of the play list
// (0x00236964, 0x002369E0).
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/player_draw.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_draw_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/weapon_table.h"
#include "game/records/render/records.h"
#include "game/records/screen/view.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using actor::DrawRecord;
using game::screen::View;
using guest::call_guest;
using guest::Guest;
using kernel::dl_append;
using C = actor::ActorStateController;
namespace pd = player_draw_data;

namespace {

constexpr uint32_t kMtxBytes = 64;
constexpr uint32_t kBankFlags = 8;

uint32_t parity(const Guest& g) { return kernel::words::frame_parity.get(g); }

void emit_fog(Guest& g) { dl_append(g, gbi::geometry_mode(0, gbi::kGeomFog)); }

bool casts_no_shadow(Guest& g, uint32_t p) {
  const int16_t c = g.read(p, Player::character);
  return c == pd::kCharacterNoShadowA || c == pd::kCharacterNoShadowB ||
         call_guest<uint32_t>(g, sym::actor_is_resized, p) != 0;
}

// One refresh step: the actor's matrix from its model's packed block, and
// with shadow non-zero a held item's ground shadow under its View's eye.
void refresh(Guest& g, uint32_t a, uint32_t shadow) {
  if ((g.read(a, Actor::flags) & actor::kActorModelKnown) == 0) return;
  const uint32_t res = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(a, Actor::bank_key),
                                            g.read(a, Actor::bank_size), kBankFlags, 0u, 0u, guest::unread, 1u);
  if (res == 0) return;
  call_guest(g, sym::actor_matrix_update, a, call_guest<uint32_t>(g, sym::block_entry, g.u32(res), 0));
  if (shadow != 0) {
    // The game hands the shadow an offset toward the View's eye, but the
    // shadow routine never reads it: the shadow stays under the held item.
    const uint32_t owner = g.read(controller_of(a), C::owner);
    if (!casts_no_shadow(g, owner)) call_guest(g, sym::actor_draw_shadow, a, guest::unread, shadow);
  }
  call_guest(g, sym::res_release, guest::unread, res);
}

template <class Fn>
void each_in_play(Guest& g, uint32_t manager, Fn fn) {
  for (uint32_t p = g.read(manager, PlayerManager::play_head); p != 0; p = g.read(p, Player::list_next)) fn(p);
}

}  // namespace

bool player_hidden_in_first_person(Guest& g, uint32_t p) {
  return call_guest<uint32_t>(g, sym::actor_is_transformed, p + Player::body) != 0 ||
         g.read(p, Player::animation) == pd::kAnimationHidden || g.read(p, Player::state) == pd::kStateHidden;
}

/// 0x0022EB40 player_body_draw (also func_0022EB40): the body actor's draw
/// callback; a0 body, a1 its controller, a2 DrawRecord. The model with the
/// body's pose, tinted while a pickup effect asks for it.
void player_body_draw(Guest& g, uint32_t a, uint32_t c, uint32_t rec) {
  call_guest(g, sym::actor_model_variant, a, g.read(rec, DrawRecord::part), rec + DrawRecord::variant.off,
             rec + DrawRecord::variant_override.off);
  g.write(c, C::part_mask, guest::shl32(1, static_cast<uint32_t>(g.read(rec, DrawRecord::variant))));
  const uint32_t owner = g.read(c, C::owner);
  if (g.read(rec, DrawRecord::shadow) != 0 && !casts_no_shadow(g, owner))
    call_guest(g, sym::actor_draw_shadow_if_floored, a, guest::unread, guest::unread);
  const auto tint = guest::global(render::ModelTint::base, render::ModelTint::mode);
  if (g.read(owner, Player::tint_on) != 0) {
    const uint32_t t = render::ModelTint::base;
    tint.set(g, pd::kTintMode);
    g.write(t, render::ModelTint::r, static_cast<float>(g.read(owner, Player::tint_rgb[0])));
    g.write(t, render::ModelTint::g, static_cast<float>(g.read(owner, Player::tint_rgb[1])));
    g.write(t, render::ModelTint::b, static_cast<float>(g.read(owner, Player::tint_rgb[2])));
    g.write(t, render::ModelTint::alpha, pd::tint_alpha.get(g));
  }
  if (g.read(rec, DrawRecord::draw) != 0) {
    const uint32_t bones = g.read(a, Actor::node_matrices);
    const uint32_t lights = a + Actor::light_even + Actor::light_sample_size * parity(g);
    const uint32_t lit = g.read(a, Actor::flags) & actor::kActorLit;
    const int8_t group = g.read(rec, DrawRecord::variant_byte);
    const int8_t colour = static_cast<int8_t>(g.read(c, C::draw_param));
    const uint32_t speaker = g.read(a, Actor::speaker);
    if (speaker != 0)
      call_guest(g, sym::model_draw_mtx_colours, 0, 1, speaker, g.read(rec, DrawRecord::model), bones, 1u, lights, lit,
                 0u, group, colour, 0u);
    else
      call_guest(g, sym::model_draw_mtx, 0, 1, g.read(rec, DrawRecord::model), bones, 1u, lights, lit, 0u, group,
                 colour, 0u);
  }
  tint.set(g, 0);
}
GUEST_ROUTINE(player_body_draw);

/// 0x0022ED28 player_draw_body: a0 Player, a1 View. The body from outside,
/// then the item it carries placed on the hand bone's current pose.
void player_draw_body(Guest& g, uint32_t p, uint32_t view) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
  emit_fog(g);
  kernel::dl_append_clip_ratio(g, pd::kClipRatioWorld);
  call_guest(g, sym::actor_draw, p + Player::body, view);
  const bool held = multi_player.get(g) == 0 || g.read(p, Player::control) == pd::kControlMode2;
  const uint32_t carried = p + (held ? Player::held : Player::held_copy);
  const uint32_t bones = g.read(p + Player::body, Actor::node_matrices);
  if (bones != 0) {
    const int8_t bone = g.read(character_entry(g.read(p, Player::character)), CharacterEntry::hand_bone);
    call_guest(g, sym::mtxf_from_fixed, carried + Actor::world_matrix.off,
               bones + kMtxBytes * static_cast<uint32_t>(static_cast<int32_t>(bone)));
  }
  call_guest(g, sym::actor_draw, carried, view);
}
GUEST_ROUTINE(player_draw_body);

/// 0x0022EEB4 player_draw_first_person_item (also func_0022EEB4): a0
/// Player, a1 View. The held item in a draw pass of its own, after the depth
/// buffer is cleared in the weapon's screen rectangle.
void player_draw_first_person_item(Guest& g, uint32_t p, uint32_t view) {
  const int16_t slot = g.read(p, Player::weapon_in_hand);
  if (slot == -1) return;
  if (player_hidden_in_first_person(g, p)) return;
  dl_append(g, gbi::set_texture_filter(gbi::kFilterBilinear));
  dl_append(g, gbi::set_texture_persp(true));
  call_guest(g, sym::render_modes_invalidate);
  const uint32_t w = g.u32(WeaponTable::entry(slot));
  const float vw = g.read(view, View::vp_width), vh = g.read(view, View::vp_height);
  const float vx = g.read(view, View::vp_x), vy = g.read(view, View::vp_y);
  const auto edge = [&](guest::Field<uint16_t> f, float size, float origin) {
    return guest::f32_to_s32(static_cast<float>(g.read(w, f)) * size + origin);
  };
  call_guest(g, sym::screen_fill_rect, kernel::GameState::base, edge(WeaponRecord::screen_left, vw, vx),
             edge(WeaponRecord::screen_right, vw, vx), edge(WeaponRecord::screen_top, vh, vy),
             edge(WeaponRecord::screen_bottom, vh, vy));
  emit_fog(g);
  kernel::dl_append_clip_ratio(g, pd::kClipRatioFirstPerson);
  call_guest(g, sym::frame_render_reset);
  call_guest(g, sym::actor_draw, p + Player::held, view);
  call_guest(g, sym::scene_render, 0, 1);
}
GUEST_ROUTINE(player_draw_first_person_item);

/// 0x00235EAC players_draw_extra_actors: a0 PlayerManager, a1 View. Every
/// player's actor matrices before the View's world is drawn; the View's own
/// player in first person also casts its held item's shadow under the eye.
void players_draw_extra_actors(Guest& g, uint32_t manager, uint32_t view) {
  each_in_play(g, manager, [&](uint32_t p) {
    if (g.read(p, Player::view) == view) {
      if (g.read(view, View::person_mode) == 0) {
        refresh(g, p + Player::held, 1);
        refresh(g, p + Player::body, 0);
      } else {
        refresh(g, p + Player::body, 0);
        refresh(g, p + Player::held, 0);
      }
    } else {
      refresh(g, p + Player::held, 0);
      refresh(g, p + Player::body, 0);
      refresh(g, p + Player::held_copy, 0);
    }
  });
}
GUEST_ROUTINE(players_draw_extra_actors);

/// 0x00236964 players_draw_in_view: a0 PlayerManager, a1 View. The bodies
/// seen from outside in one draw pass: every other player's, and the View's
/// own in third person.
void players_draw_in_view(Guest& g, uint32_t manager, uint32_t view) {
  call_guest(g, sym::frame_render_reset);
  each_in_play(g, manager, [&](uint32_t p) {
    if (g.read(p, Player::view) != view || g.read(view, View::person_mode) == 1) player_draw_body(g, p, view);
  });
  call_guest(g, sym::scene_render, 0, 1);
}
GUEST_ROUTINE(players_draw_in_view);

/// 0x002369E0 players_draw_first_person: a0 PlayerManager, a1 View. The
/// View's own player's held item while the View is in first person.
void players_draw_first_person(Guest& g, uint32_t manager, uint32_t view) {
  each_in_play(g, manager, [&](uint32_t p) {
    if (g.read(p, Player::view) == view && g.read(view, View::person_mode) == 0)
      player_draw_first_person_item(g, p, view);
  });
}
GUEST_ROUTINE(players_draw_first_person);

/// 0x0023937C player_actor_matrix_refresh: a0 a player's actor, a1 shadow
/// flag. One refresh step; the first-person shadow only with a1 non-zero.
void player_actor_matrix_refresh(Guest& g, uint32_t a, uint32_t shadow) { refresh(g, a, shadow); }
GUEST_ROUTINE(player_actor_matrix_refresh);

}  // namespace game::player
