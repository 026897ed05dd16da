/*
 * Lays out a shared descriptor followed by consecutive Player records, then publishes them as the
 * in-play list. The block begins at the given address and returns its end, so a caller can place
 * more data behind it.
 */
#include "tests/behaviour/support/players.h"

#include "game/records/actor/actor.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/game_state.h"
#include "game/records/player/player.h"
#include "tests/world/support/world_builder.h"

namespace behaviourtest {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::kernel::GameState;
using game::player::Player;
using game::player::PlayerManager;

BuiltPlayers build_players(guest::Guest& g, uint32_t count, uint32_t at) {
  BuiltPlayers b;
  b.descriptor = at;
  g.fill(b.descriptor, 0, worldtest::kDescriptorBytes);
  g.write(b.descriptor, game::actor::ActorDescriptor::kind, game::actor::kDescPlayer);
  const uint32_t first = at + worldtest::kDescriptorBytes;
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t p = first + i * kPlayerSize;
    // Clearing comes before any field is written; it also leaves list_next zero, which ends the
    // list at the last player.
    g.fill(p, 0, kPlayerSize);
    // The body Actor sits at the start of the Player and the held item inside it; both controllers
    // name the Player as owner.
    for (uint32_t a : {p, p + game::player::Player::held}) {
      g.write(a, Actor::kind, game::actor::kRecordActor);
      g.write(a + Actor::controller, ActorStateController::owner, p);
    }
    g.write(p, Actor::descriptor, b.descriptor);
    g.write(p, Actor::flags, game::actor::kActorPlayer | game::actor::kActorInUse | game::actor::kActorActive);
    g.write(p, Actor::position[2], 100.0f * static_cast<float>(i));
    // The previous player is linked before p is appended, while back() is still the predecessor.
    if (i > 0) g.write(b.players.back(), Player::list_next, p);
    b.players.push_back(p);
  }
  const uint32_t pm = GameState::at(GameState::player_manager);
  // With a count of zero the head is 0 and end lies just past the descriptor.
  g.write(pm, PlayerManager::play_head, b.players.empty() ? 0 : b.players.front());
  g.write(pm, PlayerManager::player_count, static_cast<int32_t>(count));
  b.end = first + count * kPlayerSize;
  return b;
}

}  // namespace behaviourtest
