// The pieces of the combat data that other modules of the cartridge put in
// their records: the held item's clips (the level's held-item model) and
// the weapons' own records (add_weapons, called by the level's player data).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelkit/clip.h"
#include "tools/testcart/cart.h"

namespace testcart::combat {

struct HeldClip {
  int32_t id;
  uint16_t frames;
  std::vector<levelkit::EventSpec> events;
  float kick = 0.0f;  // the root's swing up and back over the clip: the recoil
  int32_t codec = 2;  // of its track (tools/testcart/level_models.cpp)
};
// The held item's clips beyond its idle one, ids ascending.
std::vector<HeldClip> held_clips();

// The weapons' records, the objects' constants; the cartridge's module.
void add_weapons(Cart& c);
void object_constants(Cart& c);
void add_combat(Cart& c);

}  // namespace testcart::combat
