// Level completion and the results tally: the finishing player's four level
// counters are frozen into targets, the results menu counts the shown values
// up to them, and its continue goes to the bonus level or on through the
// level order, with the save menu or a one-time unlock notice.
#include <algorithm>
#include <cstdint>

#include "game/frontend/save_screen.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace game::frontend {

using guest::call_guest;
using kernel::GameState;
using player::Player;
using player::RosterEntries;
using world::World;

namespace {

constexpr uint32_t kButtonAOrStart = kernel::kButtonA | kernel::kButtonStart;
constexpr int32_t kFastStep = 4;
constexpr int32_t kResultsMusic = 13;
constexpr int32_t kFixupEpisode = 1, kFixupStage = 3;
constexpr uint32_t kFixupSlot = 3;

void print_line(Guest& g, const tally::Pair& p, uint32_t format, bool with_value) {
  if (with_value)
    call_guest<int32_t>(g, sym::sprintf, p.line, format, p.label.get(g), p.shown.get(g));
  else
    call_guest<int32_t>(g, sym::sprintf, p.line, format, p.label.get(g));
}

// Episode 1, stage 3 leaves roster slot 3 behind: its ids move into the
// first free id words of slots 0 to 2; an id without room stays.
void merge_last_roster_slot(Guest& g) {
  player::roster_slots[kFixupSlot].set(g, 0);
  const uint32_t last = RosterEntries::slot(kFixupSlot);
  auto place = [&](int32_t id) {
    for (uint32_t k = 0; k < kFixupSlot; k++)
      for (guest::Field<int32_t> to : {RosterEntries::entry_a, RosterEntries::entry_b})
        if (g.read(RosterEntries::slot(k), to) == player::kRosterFree) {
          g.write(RosterEntries::slot(k), to, id);
          return true;
        }
    return false;
  };
  for (guest::Field<int32_t> from : {RosterEntries::entry_a, RosterEntries::entry_b}) {
    const int32_t id = g.read(last, from);
    if (id >= 0 && place(id)) g.write(last, from, player::kRosterFree);
  }
}

int32_t level_index(const Guest& g, int32_t level) {
  for (int32_t i = 0; i < tally::kComparedLevels; i++)
    if (g.s16(tally::kLevelIds + 2 * static_cast<uint32_t>(i)) == level) return i;
  return tally::kComparedLevels;
}

}  // namespace

/// 0x00407AD4 level_complete (player_notice_show): a0 Player. Freezes its
/// four level counters into the tally and requests the level results mode.
void level_complete(Guest& g, uint32_t player) {
  tally::finisher.set(g, player);
  for (uint32_t i = 0; i < 4; i++) {
    tally::kPairs[i].target.set(g, g.read(player, Player::counters[i]));
    tally::kPairs[i].shown.set(g, 0);
  }
  for (const tally::Pair& p : tally::kPairs) print_line(g, p, tally::kLabelFormat, false);
  tally::continue_done.set(g, 0);
  tally::started.set(g, 0);
  tally::all_shown.set(g, 0);
  tally::finish_level.set(g, static_cast<int32_t>(g.read(World::base, World::destination_key)));
  tally::finish_episode.set(g, static_cast<int32_t>(g.read(World::base, World::episode)));
  if (g.read(World::base, World::episode) == kFixupEpisode && g.read(World::base, World::stage) == kFixupStage)
    merge_last_roster_slot(g);
  if (tally::finish_level.get(g) != tally::kBonusLevel) tally::last_level.set(g, tally::finish_level.get(g));
  call_guest(g, sym::game_mode_request, GameState::base, kernel::kModePlayerNotice);
}
GUEST_ROUTINE(level_complete);

int32_t tally_update(Guest& g, uint32_t instance, uint32_t) {
  const float frame_step = kernel::words::frame_step.get(g);
  if (tally::started.get(g) == 0) {
    tally::started.set(g, 1);
    tally::music_delay.set(g, tally::music_delay_start.get(g));
  }
  if (const float delay = tally::music_delay.get(g); delay > 0.0f) {
    const float left = delay - frame_step;
    tally::music_delay.set(g, left);
    if (left <= 0.0f) {
      tally::music_delay.set(g, 0.0f);
      call_guest(g, sym::music_play, kResultsMusic, 0);
    }
  }
  if (tally::all_shown.get(g) == 0 && std::all_of(std::begin(tally::kPairs), std::end(tally::kPairs),
                                                  [&](auto& p) { return p.target.get(g) == p.shown.get(g); }))
    tally::all_shown.set(g, 1);
  if (tally::all_shown.get(g) == 0 && tally::step_timer.get(g) > 0.0f) {
    const float left = tally::step_timer.get(g) - frame_step;
    tally::step_timer.set(g, left);
    if (left <= 0.0f) {
      const uint32_t held = g.read(g.read(instance, MenuInstance::controller), kernel::ControllerRecord::pub_held);
      const int32_t step = (held & kButtonAOrStart) != 0 ? kFastStep : 1;
      tally::step.set(g, step);
      tally::step_timer.set(g, tally::step_interval.get(g));
      for (const tally::Pair& p : tally::kPairs) {
        if (p.shown.get(g) == p.target.get(g)) continue;
        p.shown.set(g, std::min(p.shown.get(g) + step, p.target.get(g)));
        print_line(g, p, tally::kCountFormat, true);
        break;
      }
    }
  }
  tally::step.set(g, 1);
  return 0;
}

int32_t tally_continue(Guest& g, uint32_t, uint32_t instance, uint32_t manager) {
  if (tally::continue_done.get(g) != 0) return 0;
  const uint32_t player = tally::finisher.get(g);
  for (uint32_t i = 0; i < 4; i++) g.write(player, Player::counters[i], uint8_t{0});
  g.write(World::base, World::destination_key, static_cast<uint32_t>(tally::finish_level.get(g)));
  g.write(World::base, World::episode, static_cast<uint32_t>(tally::finish_episode.get(g)));
  if (tally::all_shown.get(g) != 1) return 0;
  if (const int32_t bonus = tally::kPairs[1].target.get(g); bonus != 0) {
    g.write(player, Player::counters[1], static_cast<uint8_t>(bonus));
    g.write(World::base, World::destination_key, static_cast<uint32_t>(tally::kBonusLevel));
    call_guest(g, sym::game_mode_request, GameState::base, kernel::kModePlay);
    kernel::mode_words::play_scene_500.set(g, 1);
    return 0;
  }
  kernel::mode_words::play_scene_500.set(g, 0);
  call_guest(g, sym::level_order_next, World::base);
  const uint32_t code = call_guest<uint32_t>(g, sym::level_order_current, World::base);
  call_guest(g, sym::level_select_by_code, World::base, code & 0xFFFF);
  if (g.read(World::base, World::previous_episode) != g.read(World::base, World::episode)) {
    call_guest(g, sym::roster_reset);
    const uint32_t entry = behaviour::GameOptions::base + behaviour::GameOptions::entry0;
    call_guest(g, sym::roster_assign, static_cast<int32_t>(g.s8(entry + behaviour::OptionsEntry::character.off)));
    call_guest(g, sym::player_inventory_reset, g.read(player::PlayerManager::base, player::PlayerManager::play_head));
  }
  savegame_level_done(g, manager, instance, level_index(g, tally::last_level.get(g)));
  tally::continue_done.set(g, 1);
  return 0;
}

/// 0x00407608 tally_entry: tally_update or tally_continue, told apart by the
/// call's shape (a select's a0 is an item state of the instance in a1).
int32_t tally_entry(Guest& g, uint32_t a0, uint32_t a1, uint32_t a2) {
  if (g.read(a0, MenuItemState::instance) == a1) return tally_continue(g, a0, a1, a2);
  return tally_update(g, a0, a1);
}
GUEST_ROUTINE(tally_entry);

/// 0x004077AC tally_entry_004077AC: the same entry at the pair's other address.
GUEST_ROUTINE_AS(tally_entry_004077AC, tally_entry);

}  // namespace game::frontend
