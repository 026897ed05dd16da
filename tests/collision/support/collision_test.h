// Offers: a fixture for tests of collision queries: fresh guest memory with
// the data of collision_data.h written and world_area_record faked.
#pragma once

#include "tests/collision/support/collision_data.h"
#include "tests/collision/support/mesh_builder.h"
#include "tests/support/guest_test.h"

namespace colltest {

class CollisionTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    write_collision_data(g);
    fake_world_area_record(fakes);
  }
};

}  // namespace colltest
