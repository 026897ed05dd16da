// The shots of the weapons as model objects: a bolt, its heavy twin and the
// spin-up weapon's stream fly straight from the muzzle, hit what they meet
// with a direct hit and leave a spark where they meet the level; and the
// constants the objects' spawn, update and motion read.
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/object_update_data.h"
#include "tools/testcart/combat.h"
#include "tools/testcart/level.h"
#include "tools/testcart/objects.h"

namespace testcart {

namespace {

using namespace combat;
namespace po = game::player;

uint32_t strength(int16_t range, int16_t damage) {
  return static_cast<uint32_t>(static_cast<uint16_t>(range)) << 16 | static_cast<uint16_t>(damage);
}

// A shot: it flies along its direction at `speed`, strikes the records it
// meets (every class of record) and sparks on the level (every surface kind).
ObjectTypeSpec shot(int16_t id, float speed, int16_t damage, int16_t life) {
  ObjectTypeSpec s;
  s.id = id;
  // Its hits spare the player who fired it; it flies clear of any floor and
  // meets the level through its models.
  s.flags = po::kTypeSparesOwner | po::kTypeMoverFlag2;
  s.speed = {speed, 0.0f};
  s.life = life;
  // From the muzzle: ahead of the player's cylinder, at the height of a creature's chest.
  s.offsets = {{{0.0f, 0.0f}, {-kMuzzleDrop, 0.0f}, {-kMuzzleAhead, 0.0f}}};
  // Drawn as the level's small grey box, with its trail and light.
  s.actor_type = level::kTypeTrigger;
  s.model = 0;
  s.light = 0;
  for (uint32_t e = 0; e < kObjectEvents; e++) s.events[e].child = static_cast<uint16_t>(kShotSpark);
  for (uint32_t cls = 0; cls <= 5; cls++) {
    s.events[cls].message = kMessageShotHit;
    s.events[cls].word0 = strength(kBoltRange, damage);
    s.events[cls].child = 0xFFFF;
  }
  // Event 5 is the blast that rumbles (it goes out with every hit).
  s.events[5] = {static_cast<uint32_t>(kRumbleShot), static_cast<uint32_t>(kRumbleRadius) << 16 | 20u << 8, 0xFFFF,
                 kMessageRumble, 0xFFFF};
  for (uint32_t e : {10u, 11u, 12u, 13u}) s.events[e] = {};  // no expiry or tick events
  s.events[2] = {};                                          // nor at the water's surface
  return s;
}

ObjectTypeSpec spark() {
  ObjectTypeSpec s;
  s.id = kShotSpark;
  s.flags = po::kTypeIdentity;
  s.directions = {};
  s.life = 8;
  s.draw_class = po::kNotDrawn;
  return s;
}

}  // namespace

std::vector<ObjectTypeSpec> combat_object_types() {
  return {shot(kShotBolt, kBoltSpeed, kBoltDamage, 60), shot(kShotHeavy, kBoltSpeed * 0.75f, kHeavyDamage, 80),
          shot(kShotStream, kBoltSpeed, kBoltDamage / 2, 30), spark()};
}

namespace combat {

// The spawn, update and motion constants of every object: sizes and sway
// unscaled, no size limits short of 100 times, the weightless swept while
// they move at all.
void object_constants(Cart& c) {
  namespace od = po::object_data;
  namespace ou = po::object_update_data;
  c.put(od::sway_phase_factor, 1.0f), c.put(od::sway_rate_factor, 1.0f);
  c.put(od::near_player_d2, 1.0e6f), c.put(od::far_player_d2, 1.0e6f);
  c.put(od::parent_sprite_scale, 1.0f), c.put(od::parent_model_scale, 1.0f), c.put(od::actor_parent_scale, 1.0f);
  c.put(od::draw_alpha, 255.0f);
  // Their transform: unscaled models facing their motion, without sway.
  c.put(od::view_size_factor, 1.0f), c.put(od::no_view_size_factor, 1.0f);
  c.put(od::model_size_factor, 1.0f), c.put(od::model_depth_factor, 1.0f), c.put(od::sprite_depth_factor, 1.0f);
  c.put(od::free_up, 1.0f), c.put(od::sway_full_ramp, 1.0f), c.put(od::sway_up_1, 1.0f), c.put(od::sway_up_2, 1.0f);
  c.put(ou::frame_pos_factor, 1.0f);
  c.put(ou::additive_size_factor, 1.0f);
  c.put(ou::additive_limit_xy, 100.0f), c.put(ou::additive_limit_z, 100.0f);
  c.put(ou::proportional_limit_xy, 100.0f), c.put(ou::proportional_limit_z, 100.0f);
  c.put(ou::sweep_speed2, 0.01f);
  c.put(ou::stick_life_factor, 30.0f);
  c.put(ou::pickup_reach, 20.0f);
  c.put(ou::light_radius_per_alpha, 1.0f / 255.0f);
}

}  // namespace combat

}  // namespace testcart
