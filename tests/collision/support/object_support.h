// Offers: collidable objects for the tests of the object hooks: actors and
// world items with descriptors, their cylinders answered by fakes of the
// actor system's shape queries, and the World's two collidable lists.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/collision/support/mover_support.h"
#include "tests/support/guest_test.h"

namespace colltest {

struct Cylinder {
  float radius = 0, height = 0, offset = 0;
};

struct ObjectSpec {
  uint8_t kind = 1;
  float x = 0, y = 0, z = 0;
  int32_t descriptor_kind = 1;
  uint32_t descriptor_flags = 0;  // +0x04
  uint16_t type_id = 0;
  uint16_t hit_points = 100;
  uint32_t actor_flags = 0;
  Cylinder cylinder{};
};

// An Actor-sized record at at, its descriptor 0x400 above it (make_body).
uint32_t make_object(guest::Guest& g, uint32_t at, const ObjectSpec& spec);

// The World's collidable list (World +0x17C) and its second list (+0x980).
void set_collidable(guest::Guest& g, const std::vector<uint32_t>& objects);
void set_second_list(guest::Guest& g, const std::vector<uint32_t>& objects);

// The objects' side of a MoverTest, as a member: set_up (after the
// fixture's SetUp) fakes actor_collision_radius, _height and _offset from
// cylinders (0 for records not listed); object makes one and lists its record.
class ObjectHooks {
 public:
  ObjectHooks(guest::Guest& g, tftest::Fakes& fakes) : m_g(g), m_fakes(fakes) {}
  void set_up();
  uint32_t object(uint32_t at, const ObjectSpec& spec) {
    cylinders[at] = spec.cylinder;
    return make_object(m_g, at, spec);
  }
  // Times each record's height was asked: the hook asks an object's only
  // once it passed the filters and the bounds test.
  int heights_asked(uint32_t rec) const {
    const auto it = m_heights_asked.find(rec);
    return it == m_heights_asked.end() ? 0 : it->second;
  }
  std::map<uint32_t, Cylinder> cylinders;

 private:
  guest::Guest& m_g;
  tftest::Fakes& m_fakes;
  std::map<uint32_t, int> m_heights_asked;
};

}  // namespace colltest
