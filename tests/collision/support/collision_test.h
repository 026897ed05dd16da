// Offers: a fixture for tests of collision queries: fresh guest memory with
// the data of collision_data.h written and world_area_record faked.
#pragma once

#include "tests/collision/support/collision_data.h"
#include "tests/collision/support/mesh_builder.h"
#include "tests/support/guest_test.h"

namespace colltest {

// world_area_record, until the world's own lands: 0 for the null triangle,
// else entry 0 of the collision block + 8 + area index x 100.
void fake_world_area_record(tftest::Fakes& fakes);

class CollisionTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    write_collision_data(g);
    fake_world_area_record(fakes);
  }
};

}  // namespace colltest
