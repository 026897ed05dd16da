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
void add_yard(Cart& c);  // the combat yard (tools/testcart/combat_level.cpp)
// The shots' trail and light: main entries 10 (the model record
// definitions) and 11 (the light definitions), and their data.
levelkit::Blob trail_definitions();
levelkit::Blob light_definitions();
// The level rumble triggers: main entries 12 (curves), 13 (records), 14 (ids).
levelkit::Blob rumble_envelopes();
levelkit::Blob rumble_records();
levelkit::Blob rumble_trigger_ids();
void effect_data(Cart& c);

}  // namespace testcart::combat
