// Offers: players in play for tests of code that walks them.
//
// Each Player is a zeroed 5568-byte record whose body Actor (record kind 1,
// descriptor kind 11, both player flag bits, active and in use) and held-item
// Actor (+0x368, record kind 1) have the Player as owner; the Players are
// linked through +0x159C in the given order and form the PlayerManager's
// in-play list (head and count). Player i's body stands at (0, 0, 100 i).
#pragma once

#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"

namespace behaviourtest {

inline constexpr uint32_t kPlayerSize = 5568;

struct BuiltPlayers {
  std::vector<uint32_t> players;
  uint32_t descriptor = 0;  // the body actors' shared descriptor
  uint32_t end = 0;         // first free byte after what was built
};

BuiltPlayers build_players(guest::Guest& g, uint32_t count, uint32_t at);

}  // namespace behaviourtest
