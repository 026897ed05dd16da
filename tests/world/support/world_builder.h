// Offers: a World at its fixed address with n actors and their descriptors.
//
// For tests of the world, actor, collision and behaviour code. The actors
// are zeroed 872-byte records in one array (World +0xEC, count +0xF4), each
// of record kind 1, active and in use, with its own descriptor of the kind
// asked for; the descriptors are the entries of an OffsetBlock at World
// +0x44, as the main container's descriptor table is. World +0xF0 counts the
// player descriptors (kind 11) at the head, where the level's actor array
// keeps them. Nothing else of the World is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/guest.h"

namespace worldtest {

// Guest memory the builder uses, above the fixed regions and below the test stack.
inline constexpr uint32_t kArena = 0x80200000;
inline constexpr uint32_t kDescriptorBytes = 0x80;  // room for every field the actor code reads

struct BuiltWorld {
  uint32_t actors = 0;                // first Actor of the array
  std::vector<uint32_t> descriptors;  // descriptor of actor i
  uint32_t descriptor_table = 0;      // the OffsetBlock at World +0x44
  uint32_t end = 0;                   // first free byte after what was built

  uint32_t actor(uint32_t i) const;
  uint32_t controller(uint32_t i) const;  // actor i's ActorStateController
};

// Actor i stands at (10 i, 0, 0) with heading 0 and no floor.
// Eight upper-case hex digits, for call lines.
std::string hex(uint32_t v);

BuiltWorld build_world(guest::Guest& g, const std::vector<int32_t>& descriptor_kinds, uint32_t at = kArena);

}  // namespace worldtest
