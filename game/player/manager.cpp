// The player manager and the players of a game mode: creation (0x00234FF4),
// the manager's set-up, the per-player set-up steps creation is made of, and
// the teardown (0x00236794..0x002392A0).
#include <algorithm>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/player_steps.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/list.h"
#include "game/records/kernel/resource.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "lib/runtime/error.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using kernel::GameState;

namespace {

constexpr uint32_t kArrayAllocFlags = 0x23;  // from the top of the heap, kept, pinned
constexpr uint32_t kMultiPlayerSlots = 4;
constexpr int32_t kLevelOrderSwap = 3;  // character 3 plays character 0 at this level-order index
constexpr int32_t kCharacterSwapped = 3;
constexpr int16_t kActivationUnkA80 = 5;

constexpr uint32_t screen() { return GameState::at(GameState::screen); }
uint32_t player_at(const Guest& g, uint32_t manager, uint32_t i) {
  return g.read(manager, PlayerManager::player_array) + Player::size * i;
}
uint32_t controller_record(uint32_t pad) { return kernel::input::controller(pad); }

// players_create's steps 1 and 2: every record's indicator, then the array.
void free_players(Guest& g, uint32_t manager) {
  call_guest(g, sym::input_set_mode, 0u);
  call_guest(g, sym::res_purge_all);
  const uint32_t handle = g.read(manager, PlayerManager::array_handle);
  if (handle == 0) return;
  // deviation: the game frees the indicators of the players in play only, so
  // idle records (absent slots, players who dropped out) leak their image
  // grids; every record's goes, once. One never set up has no grids to free.
  const int32_t count = g.read(manager, PlayerManager::record_count);
  for (int32_t i = 0; i < count; i++)
    call_guest(g, sym::player_indicator_free, player_at(g, manager, static_cast<uint32_t>(i)) + Player::indicator);
  call_guest(g, sym::mem_free, guest::unread, handle);
  g.write(manager, PlayerManager::array_handle, 0);
  g.write(manager, PlayerManager::player_array, 0);
  g.write(manager, PlayerManager::record_count, 0);
}

// players_create's step 5 without the idle list.
void alloc_players(Guest& g, uint32_t manager, uint32_t n) {
  g.write(manager, PlayerManager::record_count, static_cast<int32_t>(n));
  const uint32_t bytes = n * Player::size;
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, bytes, kArrayAllocFlags, guest::unread);
  // deviation: the game reads through the missing handle; without its players
  // a game mode cannot go on, so the failure ends the game with a sentence.
  if (handle == 0) {
    rt::error_report("The player records could not be allocated: %u bytes were asked for.", bytes);
    RT_FATAL(1);
  }
  g.write(manager, PlayerManager::array_handle, handle);
  const uint32_t array = g.read(handle, kernel::MemHandle::data);
  g.write(manager, PlayerManager::player_array, array);
  call_guest(g, sym::mem_set, array, 0u, bytes);
}

void init_lists(Guest& g, uint32_t manager) {
  call_guest(g, sym::list_init, manager + PlayerManager::idle_list, Player::list_prev.off, Player::list_next.off);
  call_guest(g, sym::list_init, manager + PlayerManager::play_list, Player::list_prev.off, Player::list_next.off);
}

void put_in_play(Guest& g, uint32_t manager, uint32_t p) {
  call_guest(g, sym::list_remove, manager + PlayerManager::idle_list, p);
  call_guest(g, sym::list_push_head, manager + PlayerManager::play_list, p);
}

}  // namespace

/// 0x00234FF4 players_create: a0 PlayerManager, a1 n (1, or GameOptions'
/// player count in multi-player). Frees the last mode's players, then makes
/// n records on the idle list and puts the playing ones in play.
void players_create(Guest& g, uint32_t manager, uint32_t n) {
  free_players(g, manager);
  init_lists(g, manager);
  if (n == 0) return;
  alloc_players(g, manager, n);
  for (uint32_t i = 0; i < n; i++)
    call_guest(g, sym::list_push_tail, manager + PlayerManager::idle_list, player_at(g, manager, i));
  if (!is_multi_player(g)) {
    const uint32_t p = player_at(g, manager, 0);
    const uint32_t r = kSinglePlayerOptions;
    player_init_with(g, p, g.read(r, GameOptionsPlayer::controller), r, data::create_protection);
    player_activate(g, p, g.read(r, GameOptionsPlayer::character));
    put_in_play(g, manager, p);
    return;
  }
  // deviation: the game sets up four records whatever n is, writing past a
  // shorter array; n is 4 in the normal flow.
  const uint32_t slots = std::min(n, kMultiPlayerSlots);
  for (uint32_t i = 0; i < slots; i++) {
    const uint32_t p = player_at(g, manager, i);
    const uint32_t r = multi_player_options(i);
    player_init_with(g, p, g.read(r, GameOptionsPlayer::controller), r, data::create_protection);
    if (g.read(r, GameOptionsPlayer::present) == 0) continue;
    player_activate(g, p, g.read(r, GameOptionsPlayer::character));
    put_in_play(g, manager, p);
  }
}
GUEST_ROUTINE(players_create);

/// 0x00236794 player_manager_init: a0 PlayerManager; empty, no array.
void player_manager_init(Guest& g, uint32_t manager) {
  g.fill(manager, 0, PlayerManager::size);
  init_lists(g, manager);
  g.write(manager, PlayerManager::array_handle, 0);
  g.write(manager, PlayerManager::player_array, 0);
  g.write(manager, PlayerManager::record_count, 0);
  g.write(manager, PlayerManager::kill_message_index, 0);
}
GUEST_ROUTINE(player_manager_init);

void player_init_with(Guest& g, uint32_t p, uint32_t pad, uint32_t options, guest::Global<float> protection) {
  g.write(p, Player::control, 0);
  call_guest(g, sym::action_record_init, p + Player::input, controller_record(pad));
  g.write(p, Player::pad, static_cast<int16_t>(pad));
  g.write(p, Player::options, options);
  g.write(p, Player::emitter, 0);
  g.write(p, Player::fire_request, 0);
  g.write(p, Player::ammo_icon_frame, 0);
  g.write(p, Player::checkpoint, 0);
  g.write(p, Player::area_text_b, 0);
  g.write(p, Player::character_type, -1);
  call_guest(g, sym::roster_reset);
  call_guest(g, sym::player_indicator_create, p + Player::indicator, 0, 0);
  for (uint32_t i = 0; i < Player::counters.count; i++) g.write(p, Player::counters[i], 0);
  g.write(p, Player::link, 0);
  g.write(p, Player::unk_15b8[0], 0);
  g.write(p, Player::unk_15b8[1], 0);
  g.write(p, Player::voice_cooldown, 0.0f);
  if (is_multi_player(g)) g.write(p, Player::protection_timer, protection.get(g));
  call_guest(g, sym::actor_status_clear, p);
  g.write(p, Player::unk_bbc, 0);
}

/// 0x00236BD4 player_init: a0 Player, a1 controller index, a2 its
/// GameOptionsPlayer record. The set-up before activation.
void player_init(Guest& g, uint32_t p, uint32_t pad, uint32_t options) {
  player_init_with(g, p, pad, options, data::init_protection);
}
GUEST_ROUTINE(player_init);

/// 0x00236CD4 player_free_indicator: a0 Player.
void player_free_indicator(Guest& g, uint32_t p) { call_guest(g, sym::player_indicator_free, p + Player::indicator); }
GUEST_ROUTINE(player_free_indicator);

/// 0x00236CF0 player_activate: a0 Player, a1 character index. The character
/// goes into the Player, which takes a View and starts afresh.
void player_activate(Guest& g, uint32_t p, int32_t character) {
  if (character == kCharacterSwapped && g.read(world::World::base, world::World::level_order_index) == kLevelOrderSwap)
    character = 0;
  const bool multi = is_multi_player(g);
  g.write(p, Player::control, 1);
  g.write(p, Player::character, static_cast<int16_t>(character));
  if (!multi) call_guest(g, sym::roster_assign, character);
  //! faithful: the CharacterTable is indexed without a bound.
  const uint32_t entry = kCharacterTable + CharacterEntry::size * static_cast<uint32_t>(character);
  g.write(p, Player::character_type, g.read(entry, CharacterEntry::id));
  g.write(p, Player::view, call_guest<uint32_t>(g, sym::view_acquire, screen()));
  g.write(p, Player::lives, multi ? kLivesMulti : kLivesSingle);
  call_guest(g, sym::player_inventory_reset, p);
  g.write(p, Player::score, 0);
  g.write(p, Player::shown_score, 0);
  g.write(p, Player::unk_a80, kActivationUnkA80);
  const uint32_t r = g.read(p, Player::options);
  g.fill(r + GameOptionsPlayer::deaths_by.off, 0, 8);
  g.write(r, GameOptionsPlayer::self_kills, 0);
  g.write(r, GameOptionsPlayer::deaths, 0);
  g.write(r, GameOptionsPlayer::score, 0);
  g.write(r, GameOptionsPlayer::death_counted, 0);
  g.write(r, GameOptionsPlayer::ready, 0);
  g.write(p, Player::animation, -1);
  player_reset(g, p);
}
GUEST_ROUTINE(player_activate);

void player_refill(Guest& g, uint32_t p, guest::Global<float> protection) {
  const int16_t hp = character_hit_points(g.read(p, Player::character));
  g.write(p, Player::hit_points, hp);
  g.write(controller_of(p), actor::ActorStateController::hit_points, static_cast<uint16_t>(hp));
  call_guest(g, sym::player_reset_life, p);
  call_guest(g, sym::player_view_overlay_reset, p + Player::view_overlay);
  g.write(p, Actor::flags, g.read(p, Actor::flags) | actor::kActorActive);
  call_guest(g, sym::player_extra_actors_activate, p);
  call_guest(g, sym::actor_status_clear, p);
  if (is_multi_player(g)) g.write(p, Player::protection_timer, protection.get(g));
  g.write(p, Player::ammo_icon_frame, 0);
  g.write(p, Player::weapon_in_hand, 0);
  g.write(p, Player::selected_weapon, 0);
  call_guest(g, sym::player_subactor_set_state, p + Player::held, controller_of(p + Player::held), 0u);
}

/// 0x00236F6C player_reset: a0 Player. Full hit points, a fresh life, in play
/// and collidable, the held item empty-handed.
void player_reset(Guest& g, uint32_t p) { player_refill(g, p, data::reset_protection); }
GUEST_ROUTINE(player_reset);

/// 0x00239224 players_alloc: a0 PlayerManager, a1 n; the zeroed array, on no list.
void players_alloc(Guest& g, uint32_t manager, uint32_t n) { alloc_players(g, manager, n); }
GUEST_ROUTINE(players_alloc);

/// 0x002392A0 players_free: a0 PlayerManager; the players' teardown.
void players_free(Guest& g, uint32_t manager) { free_players(g, manager); }
GUEST_ROUTINE(players_free);

}  // namespace game::player
