// Offers: bodies, MoverParams and hook lists for the tests of the body
// mover, its contacts, edge rules and mesh hooks, over the data values of
// mover_data.h.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/collision/support/collision_data.h"
#include "tests/collision/support/mover_data.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"

namespace colltest {

// Test memory for bodies, descriptors and params records, away from the
// mesh (kMeshBase) and below the test stack.
inline constexpr uint32_t kBodyArea = 0x80300000;

struct BodySpec {
  uint8_t kind = 1;
  float x = 0, y = 0, z = 0;
  uint32_t floor = 0;
  int32_t descriptor_kind = 1;  // 0: no descriptor word
  float wall_radius = 0.0f;     // creature +0x28, player +0x2C
  uint32_t creature_flags = 0;  // +0x3C
  uint32_t actor_flags = 0;     // +0xF4
};
// A zeroed Actor-sized record at at with its descriptor 0x400 bytes above it.
uint32_t make_body(guest::Guest& g, uint32_t at, const BodySpec& spec);

struct ParamsSpec {
  uint32_t flags = 0;
  int8_t object_response = 0, mesh_response = 0, floor_response = 0;
  float gravity = 0, elasticity = 0, friction = 0, drag = 0, liquid_drag = 0;
};
void write_params(guest::Guest& g, uint32_t at, const ParamsSpec& spec);

// The collision hook list (game data at its guest address), 0-terminated.
void write_hook_list(guest::Guest& g, const std::vector<uint32_t>& hooks);

// Fresh guest memory with the collision and mover data, an empty hook list
// and the result pointer at its home record; the world's and actor
// system's own routines answer the area and descriptor queries.
class MoverTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;
};

}  // namespace colltest
