// World item set-up from a placement, its matrix, spin and shadow; the
// World's look-ups, the light sample and the shadow's neighbours faked, the
// math the game's own.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/matrix.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using W = WorldItem;
using P = ItemPlacement;
using Mtx = std::array<float, 16>;

// Guest addresses for the records the tests build by hand. kTriangles is the base that a
// placement's floor index is counted from, and kScratch receives a reference rotation to compare
// against.
constexpr uint32_t kItem = 0x80290000, kPlacement = 0x80290200, kTriangles = 0x80291000;
constexpr uint32_t kDesc = 0x80292000, kScratch = 0x80293000;

// Fakes what the item code asks of other systems and leaves the matrix and trigonometry routines
// real, so the tests check finished numbers. The data words get simple fractions, which keeps the
// expected results easy to work out by hand.
class WorldItemTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // The real math routines read their constants from guest memory, so these tables must be in
    // place before any matrix is built.
    mathtest::write_matrix_units(g);
    mathtest::write_trig_data(g);
    item_data::kHeadingUnit.set(g, 0.5f);
    item_data::kInitialScale.set(g, 0.25f);
    // Scales the collision height to find where the light is sampled: y = 20 + 6 * 0.5 = 23, the
    // figure expected in the log.
    item_data::kLightHeight.set(g, 0.5f);
    fake(sym::world_placement, [this](guest::Guest& f) {
      log.note("world_placement " + hex(f.a0()) + " " + std::to_string(f.a1()));
      f.set_v0(kDesc);
    });
    // The expectation inside the fake checks an order of steps: the item's descriptor must already
    // be stored when its height is asked for.
    fake(sym::actor_collision_height, [this](guest::Guest& f) {
      EXPECT_EQ(f.read(f.a0(), W::descriptor), kDesc) << "the descriptor is set before";
      f.set_fpr_f32(0, 6.0f);
    });
    // Notes the y of the sampled point, then fills the six output words with distinct values, so
    // that a word copied to the wrong place would show.
    fake(sym::world_light_sample, [this](guest::Guest& f) {
      log.note("light " + hex(f.a0()) + " " + std::to_string(f.f32(f.a1() + 4)) + " " + hex(f.a2()));
      for (uint32_t k = 0; k < 24; k += 4) f.write_u32(f.a2() + k, 0x1000 + k);
    });
  }
  // Writes a whole placement; only the floor index and the flags differ between tests. The heading
  // is a negative signed byte, so a reader that took it as unsigned would give 96 instead of -32.
  void placement(uint16_t floor, uint16_t flags) {
    g.write(kPlacement, P::visibility, 0x00F0);
    g.write(kPlacement, P::position[0], 100.0f);
    g.write(kPlacement, P::position[1], 20.0f);
    g.write(kPlacement, P::position[2], -30.0f);
    g.write(kPlacement, P::radius, 5.0f);
    g.write(kPlacement, P::type_index, 17);
    g.write(kPlacement, P::floor_index, floor);
    g.write(kPlacement, P::flags, flags);
    g.write(kPlacement, P::persist_index, 9);
    g.write(kPlacement, P::descriptor_index, 4);
    g.write(kPlacement, P::heading, static_cast<int8_t>(-64));
  }
  // Rebuilds floats from a fixed-point matrix that keeps integer and fraction parts in separate
  // arrays. An integer part of 1 with a fraction of 32768 gives 1 + 32768 / 65536 = 1.5.
  Mtx fixed(uint32_t at) const {
    Mtx m;
    for (uint32_t k = 0; k < 16; k++)
      m[k] = static_cast<float>(g.read(at, game::math::MtxFixed::int_part[k])) +
             static_cast<float>(g.read(at, game::math::MtxFixed::frac_part[k])) / 65536.0f;
    return m;
  }
};

TEST_F(WorldItemTest, InitFromThePlacement) {
  placement(3, 0x41);
  // Only the low byte counts for the stamps: 0x05 - 1 = 4. Both stamps start one behind the
  // current frame.
  game::kernel::words::frame_counter.set(g, 0x1205);
  call_guest(g, sym::world_item_init, kItem, kPlacement, 0x00ABC000u, kTriangles);
  EXPECT_EQ(g.read(kItem, W::kind), kRecordWorldItem);
  EXPECT_EQ(g.read(kItem, W::type_index), 17);
  EXPECT_EQ(g.read(kItem, W::visibility), 0xF0u);
  EXPECT_EQ(g.read(kItem, W::position[0]), 100.0f);
  // The placement's -64 times the heading unit of 0.5.
  EXPECT_EQ(g.read(kItem, W::heading), -32.0f);
  EXPECT_EQ(g.read(kItem, W::lift), 0.0f);
  EXPECT_EQ(g.read(kItem, W::scale), 0.25f);
  const float box[6] = {95, 15, -35, 105, 25, -25};
  for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(g.read(kItem, W::box[k]), box[k]) << "a cube of half-size r";
  EXPECT_EQ(g.read(kItem, W::model_key), 0x00ABC000u);
  EXPECT_EQ(g.read(kItem, W::descriptor), kDesc);
  // Floor index 3 becomes a pointer, at 32 bytes per triangle: the base plus 0x60.
  EXPECT_EQ(g.read(kItem, W::floor), kTriangles + 3 * 32);
  // The placement's 0x41 with kItemInitialised (0x2) added.
  EXPECT_EQ(g.read(kItem, W::flags), 0x43);
  EXPECT_EQ(g.read(kItem, W::persist_index), 9);
  EXPECT_EQ(g.read(kItem, W::matrix_stamp), 4);
  EXPECT_EQ(g.read(kItem, W::update_stamp), 4);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"world_placement " + hex(World::base) + " 4",
                                      "light " + hex(World::base) + " 23.000000 " + hex(kItem + W::light)}));
  // The sample is requested once, as the log shows, yet its six words must be found in light_copy
  // too.
  for (uint32_t k = 0; k < 24; k += 4) EXPECT_EQ(g.u32(kItem + W::light_copy + k), 0x1000 + k) << "both samples";
}

TEST_F(WorldItemTest, InitWithoutFloorAndAFrameCounterLowByteOfZero) {
  placement(kNoItemFloor, 0x02);
  // A stale pointer is planted so that the test fails if init merely skips the field when there is
  // no floor.
  g.write(kItem, W::floor, 0x12345678);
  // The low byte is 0 here, so one less wraps round to 255 in the byte-sized stamps.
  game::kernel::words::frame_counter.set(g, 0x300);
  call_guest(g, sym::world_item_init, kItem, kPlacement, 0u, kTriangles);
  EXPECT_EQ(g.read(kItem, W::floor), 0u);
  EXPECT_EQ(g.read(kItem, W::flags), kItemInitialised) << "flag 0x2 always";
  EXPECT_EQ(g.read(kItem, W::matrix_stamp), 255);
  EXPECT_EQ(g.read(kItem, W::update_stamp), 255);
}

// Builds the matrix twice, once for a kind that turns by its own heading and once for the kind
// that takes the World's shared rotation. Each build goes to the slot chosen by the frame parity.
TEST_F(WorldItemTest, MatrixTurnsByHeadingOrTheSharedRotationAndCutsThePosition) {
  g.write(kItem, W::descriptor, kDesc);
  g.write(kItem, W::scale, 2.0f);
  g.write(kItem, W::lift, 1.5f);
  g.write(kItem, W::heading, 0.5f);
  // The position is 50000 long (30000, 0, 40000), beyond the 20000 limit. It is scaled by 20000 /
  // 50000 = 0.4 to (12000, 0, 16000).
  g.write(kItem, W::position[0], 30000.0f);
  g.write(kItem, W::position[1], 0.0f);
  g.write(kItem, W::position[2], 40000.0f);
  g.write(kDesc, ActorDescriptor::kind, kDescCreature);
  // Parity 1 selects the second 64-byte matrix, which is why the result is read at + 64.
  game::kernel::words::frame_parity.set(g, 1);
  call_guest(g, sym::world_item_matrix, kItem);
  EXPECT_NEAR(g.read(kItem, W::position[0]), 12000.0f, 0.01f) << "in the record itself";
  EXPECT_NEAR(g.read(kItem, W::position[2]), 16000.0f, 0.01f);
  const Mtx m = fixed(kItem + W::matrices + 64);
  // The game's own rotation by the same angle serves as the reference, so the test depends on no
  // sign convention of its own.
  call_guest(g, sym::mtx_rotation_y, kScratch + 0x100, 0.5f);
  // Scaled by 2, rows 1 and 2 exchanged.
  for (uint32_t k = 0; k < 4; k++) {
    EXPECT_NEAR(m[k], 2.0f * g.f32(kScratch + 0x100 + 4 * k), 1e-4);
    EXPECT_NEAR(m[4 + k], 2.0f * g.f32(kScratch + 0x100 + 32 + 4 * k), 1e-4);
    EXPECT_NEAR(m[8 + k], 2.0f * g.f32(kScratch + 0x100 + 16 + 4 * k), 1e-4);
  }
  EXPECT_NEAR(m[12], 12000.0f, 0.01f);
  // The lift is not shortened with the position; scaled by 0.4 it would come out as 0.6.
  EXPECT_EQ(m[13], 1.5f);
  EXPECT_EQ(g.u32(kItem + W::matrices), 0u) << "the other parity's slot is left";

  g.write(kDesc, ActorDescriptor::kind, kDescItem);
  // The identity rotation, with w last. Scaled by 2 and with rows 1 and 2 exchanged, its non-zero
  // entries land at 0, 6 and 9. The item's heading is still 0.5, so using it by mistake would make
  // s[0] about 1.76.
  const float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (uint32_t k = 0; k < 4; k++) g.write(World::base, World::spin_quat[k], spin[k]);
  game::kernel::words::frame_parity.set(g, 0);
  call_guest(g, sym::world_item_matrix, kItem);
  const Mtx s = fixed(kItem + W::matrices);
  EXPECT_EQ(s[0], 2.0f) << "kind 8 takes the shared rotation, not the heading";
  EXPECT_EQ(s[6], 2.0f);
  EXPECT_EQ(s[9], 2.0f);
}

TEST_F(WorldItemTest, SpinFollowsTheFrameStep) {
  g.write(kItem, W::descriptor, kDesc);
  g.write(kDesc, ActorDescriptor::size_20, 1.5f);
  // A frame step of zero must leave the spin at zero. The next call then adds step times size_20:
  // 2 * 1.5 = 3.
  game::kernel::words::frame_step.set(g, 0.0f);
  call_guest(g, sym::world_item_spin_step, kItem);
  EXPECT_EQ(g.read(kItem, W::spin), 0.0f);
  game::kernel::words::frame_step.set(g, 2.0f);
  call_guest(g, sym::world_item_spin_step, kItem);
  EXPECT_EQ(g.read(kItem, W::spin), 3.0f);
}

// The shadow's matrix is placed at the floor point under the item and its size falls as the item
// rises. On the floor it is radius times k3, 4 * 2 = 8. It reaches 0 when the item is too high,
// and never exceeds 8 when the item is below the plane.
TEST_F(WorldItemTest, ShadowSizeShrinksWithHeight) {
  item_data::kShadowK1.set(g, 1.0f);
  item_data::kShadowK2.set(g, 0.5f);
  item_data::kShadowK3.set(g, 2.0f);
  item_data::kShadowK4.set(g, 0.25f);
  constexpr float kFloorY = 10.0f, kRadius = 4.0f;
  g.write(kItem, W::floor, kTriangles);
  g.write(kItem, W::position[0], 30000.0f);
  g.write(kItem, W::position[2], 40000.0f);
  // The height query must receive the full x of 30000, so it has to run before the position is
  // cut. The float arrives as raw bits in an integer register.
  fake(sym::surface_height, [this](guest::Guest& f) {
    EXPECT_EQ(f.a0(), kTriangles);
    EXPECT_EQ(std::bit_cast<float>(f.a1()), 30000.0f);
    f.set_fpr_f32(0, kFloorY);
  });
  fake(sym::actor_shadow_radius, [](guest::Guest& f) { f.set_fpr_f32(0, kRadius); });
  // Answers with the identity quaternion, a level floor. The matrix then has no tilt, and its
  // diagonal holds the plain sizes.
  fake(sym::actor_ground_tilt, [](guest::Guest& f) {
    for (uint32_t k = 0; k < 4; k++) f.write_f32(f.a0() + 4 * k, k == 3 ? 1.0f : 0.0f);
  });
  fake(sym::draw_shadow_quad, [this](guest::Guest& f) {
    log.note("shadow_quad " + hex(f.a0()) + " " + std::to_string(f.a1()) + " " + std::to_string(f.a2()));
  });
  game::kernel::words::frame_parity.set(g, 1);
  struct Case {
    const char* name;
    float dy, size;
  };
  const Case cases[] = {
      {"on the floor", 0.0f, 8.0f},
      {"above it", 2.0f, 7.5f},
      {"too high: none", 10.0f, 0.0f},
      {"below the plane: full size r k3", -4.0f, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only y is set again for each case. x and z can stay because the routine leaves the item's
    // own position unchanged.
    g.write(kItem, W::position[1], kFloorY + c.dy);
    log.clear();
    call_guest(g, sym::world_item_shadow_draw, kItem);
    const uint32_t slot = kItem + W::shadow_matrices + 64;
    // The quad is submitted in every case, even when the size has come out as 0. Only a missing
    // floor suppresses the call.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"shadow_quad " + hex(slot) + " 1 150"}));
    const Mtx m = fixed(slot);
    EXPECT_EQ(m[0], c.size);
    // The shadow shrinks along x and z only; its vertical axis keeps unit length.
    EXPECT_EQ(m[5], 1.0f);
    EXPECT_EQ(m[10], c.size);
    EXPECT_NEAR(m[12], 12000.0f, 0.01f);
    // The y comes from the floor at 10, not from the item, and shrinks with the rest: 10 * 0.4 =
    // 4.
    EXPECT_NEAR(m[13], kFloorY * 0.4f, 0.01f) << "the floor point, cut to 20000";
    EXPECT_EQ(g.read(kItem, W::position[0]), 30000.0f) << "only its own copy is cut";
  }
  g.write(kItem, W::floor, 0);
  log.clear();
  call_guest(g, sym::world_item_shadow_draw, kItem);
  EXPECT_TRUE(log.lines().empty()) << "no floor, no shadow";
}

}  // namespace
