// The world item pool: set-up with the default descriptor, spawn, take and
// release, the sweep and step, the collision pass, the per-View draw and
// the drop from an actor. The item's own update and draw, the mover, the
// frustum, the light sample and the type look-ups are faked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/math/random.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "game/world/spawn_pools.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using namespace game::world;
using game::guest::call_guest;
using worldtest::hex;
using D = ActorDescriptor;
using W = WorldItem;
using PI = PooledItem;
using game::render::ModelTint;

constexpr uint32_t kW = World::base;
constexpr uint32_t kPool = kW + World::item_pool;
// The pool's slots are laid out here back to back, so slot(i) is the address of the i-th
// PooledItem, and a test can name the slot it expects before the pool hands it out.
constexpr uint32_t kRecords = 0x80300000;
constexpr uint32_t kCounter = 0x802F0200;
constexpr uint32_t kView = 0x802F1000;
constexpr uint32_t kFloor = 0x80123450;

uint32_t slot(uint32_t i) { return kRecords + i * PI::size; }

// The four floats are written in the order low x, low z, high x, high z. The world's active area
// and a View's frustum bounds both take this layout.
void set_rect(guest::Guest& g, uint32_t at, float x0, float z0, float x1, float z1) {
  const float v[4] = {x0, z0, x1, z1};
  for (uint32_t i = 0; i < 4; i++) g.write_f32(at + 4 * i, v[i]);
}

class ItemPoolTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The index is the type modulo 100, so type 105 gives 5 and a caller that confuses type with
    // index shows up. Type 999 stands for an unknown type and gives 0xFFFFFFFF.
    fake(sym::world_type_index, [](guest::Guest& f) { f.set_v0(f.a1() == 999 ? 0xFFFFFFFFu : f.a1() % 100); });
    fake(sym::world_type_data_key, [](guest::Guest& f) { f.set_v0(0x00A00000 + f.a1()); });
    fake(sym::world_item_update, [this](guest::Guest& f) { log.note("update " + hex(f.a0())); });
    // Logs the first float argument and the mover record passed as stack argument 4. It writes no
    // position, so an item stays where it was spawned and the boxes in the sweep test can be
    // worked out by hand.
    fake(sym::collide_move, [this](guest::Guest& f) {
      log.note("move " + hex(f.a0()) + " " + std::to_string(std::bit_cast<float>(f.a1())) + " " + hex(f.stack_arg(4)));
      f.set_v0(0);
    });
    fake(sym::actor_is_collidable, [this](guest::Guest& f) { f.set_v0(f.a0() != not_collidable); });
    // The look-up receives the address of the item's box, not of the item, hence the added box
    // offset. While outside_frustum is 0 the compared address is just that offset, which matches
    // no slot, so every box passes.
    fake(sym::box_in_frustum, [this](guest::Guest& f) {
      EXPECT_EQ(f.a0(), kView + game::screen::View::frustum_planes);
      f.set_v0(f.a1() != outside_frustum + W::box.off);
    });
    // With this height of 10 and a light height factor of 0.5, an item spawned at y 20 is sampled
    // at 20 + 10 * 0.5 = 25, the number in the draw test's log.
    fake(sym::actor_collision_height, [](guest::Guest& f) { f.set_fpr_f32(0, 10.0f); });
    fake(sym::world_light_sample,
         [this](guest::Guest& f) { log.note("light " + std::to_string(f.f32(f.a1() + 4)) + " " + hex(f.a2())); });
    // The tint is read at the moment of the draw call, because the fade is global state set around
    // each item and would be gone by the end of the pass.
    fake(sym::world_item_draw, [this](guest::Guest& f) {
      log.note("draw " + hex(f.a0()) + " fade " + std::to_string(f.read(ModelTint::base, ModelTint::mode)) + " " +
               std::to_string(f.read(ModelTint::base, ModelTint::alpha)));
    });
    fake(sym::frame_render_reset, [this](guest::Guest&) { log.note("reset"); });
    fake(sym::scene_render,
         [this](guest::Guest& f) { log.note("render " + std::to_string(f.a0()) + " " + std::to_string(f.a1())); });
    // The records pointer must be in the header before the init call, which builds its free list
    // over the slots found there.
    g.write(kPool, PoolHeader::records, kRecords);
    call_guest(g, sym::world_item_pool_init, kPool);
    // The active area runs from 0 to 100 on both axes. Tests put an item at x -2 or 500 to have it
    // count as outside.
    set_rect(g, game::screen::kWorldActiveArea, 0.0f, 0.0f, 100.0f, 100.0f);
    game::kernel::words::frame_step.set(g, 1.0f);
    // The two half sizes differ so that a box tells which step last wrote it: x 10 gives 8 to 12
    // after a spawn and 7 to 13 after a sweep.
    pool_data::kItemSpawnHalfSize.set(g, 2.0f);
    pool_data::kItemStepHalfSize.set(g, 3.0f);
    pool_data::kItemSpawnValue13C.set(g, 0.75f);
  }
  // Velocity is fixed at (1, 2, 3) and y and z at 20 and 30, so tests vary x alone. A lifetime of
  // 0 means the item does not age, and a counter of 0 means no counter word is kept for it.
  uint32_t spawn(float x = 10.0f, float lifetime = 0.0f, uint32_t counter = 0, uint32_t type = 5) {
    return call_guest<uint32_t>(g, sym::world_item_spawn, kPool, counter, type, 1.0f, 2.0f, 3.0f, x, 20.0f, 30.0f,
                                kFloor, lifetime);
  }
  // Follows the links with the list's own next offset and keeps the list order, which matters to
  // the callers: the free list is checked from head to tail, and the active list has the newest
  // spawn first.
  std::vector<uint32_t> walk(uint32_t list) {
    std::vector<uint32_t> out;
    for (uint32_t r = g.read(list, game::kernel::ListHeader::head); r != 0; r = game::kernel::list_next(g, list, r))
      out.push_back(r);
    return out;
  }
  std::vector<uint32_t> active() { return walk(kPool + PoolHeader::active_list); }

  tftest::CallLog log;
  // Address of the one item that the matching fake refuses. Zero refuses none.
  uint32_t not_collidable = 0, outside_frustum = 0;
};

TEST_F(ItemPoolTest, InitBuildsTheDefaultDescriptorAndResetsEverySlot) {
  const uint32_t d = kDefaultItemDescriptor;
  // SetUp has already run the init once, so this is a second run over used memory. The stray
  // descriptor bit 0x40 and the in-use mark on slot 3 must both be overwritten, not merged with
  // the defaults.
  g.write(d, D::flags14, 0x40u);
  g.write(slot(3), PI::pool_flags, 1u);
  call_guest(g, sym::world_item_pool_init, kPool);
  EXPECT_EQ(g.read(d, D::kind), kDescItem);
  EXPECT_EQ(g.read(d, D::flags), 5u);
  EXPECT_EQ(g.read(d, D::sub_id), 0);
  EXPECT_EQ(g.read(d, D::draw_param), 0);
  EXPECT_EQ(g.read(d, D::flags14), 1u);
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < kPoolSlots; i++) {
    expected.push_back(slot(i));
    EXPECT_EQ(g.read(slot(i), W::kind), kRecordWorldItem) << i;
    EXPECT_EQ(g.read(slot(i), W::descriptor), d) << i;
    EXPECT_EQ(g.read(slot(i), PI::pool_flags), 0u) << i;
  }
  // The free list must be in slot order. Other tests lean on this when they expect the first spawn
  // after an init to get slot 0.
  EXPECT_EQ(walk(kPool + PoolHeader::free_list), expected);
  EXPECT_EQ(g.read(kPool + PoolHeader::free_list, game::kernel::ListHeader::next_offset), 0x1C0u);
  EXPECT_TRUE(active().empty());
}

TEST_F(ItemPoolTest, SpawnFillsTheItem) {
  struct Case {
    uint32_t counter;
    // The stamp is the low byte of the frame counter less one, wrapping within the byte: 0x100
    // gives 0x00 - 1 = 0xFF and 0x1235 gives 0x34. Being one frame behind, it keeps a new item
    // from looking already handled in the current frame.
    uint8_t stamp;
  } const kCases[] = {{0x100, 0xFF}, {0x1235, 0x34}};
  for (const Case& c : kCases) {
    call_guest(g, sym::world_item_pool_init, kPool);
    game::kernel::words::frame_counter.set(g, c.counter);
    // Fills bytes 0x18 to 0x33 of the slot with ones, so a zero read back from that range must
    // have been written by the spawn.
    for (uint32_t k = 0x18; k < 0x34; k += 4) g.write_u32(slot(0) + k, 0xFFFFFFFF);
    g.write_u32(kCounter, 4);
    // Type 105 becomes index 5 in the fake, and the model key 0x00A00005 shows that the key
    // look-up is given the index, not the type.
    const uint32_t s = spawn(10.0f, 50.0f, kCounter, 105);
    ASSERT_EQ(s, slot(0));
    EXPECT_EQ(g.u32(kCounter), 5u);
    EXPECT_EQ(g.read(s, PI::counter), kCounter);
    EXPECT_EQ(g.read(s, W::model_key), 0x00A00005u);
    EXPECT_EQ(g.read(s, W::type_index), 5);
    EXPECT_EQ(g.read(s, W::descriptor), kDefaultItemDescriptor);
    EXPECT_EQ(g.read(s, PI::lifetime), 50.0f);
    EXPECT_EQ(g.read(s, PI::pool_flags), kItemInUse);
    // Low corner first, then high corner: the position (10, 20, 30) less and plus the spawn half
    // size of 2.
    const float box[6] = {8, 18, 28, 12, 22, 32};
    for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(g.read(s, W::box[k]), box[k]) << k;
    for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(g.read(s, W::velocity[k]), 1.0f + k);
    for (uint32_t k = 0; k < 4; k++) EXPECT_EQ(g.read(s, W::drift_words[k]), 0u);
    EXPECT_EQ(g.read(s, W::unk_13c), 0.75f);
    EXPECT_EQ(g.read(s, W::heading), 0.0f);
    EXPECT_EQ(g.read(s, W::scale), 0.0f);
    EXPECT_EQ(g.read(s, W::floor), kFloor);
    // 26 is 0x18 plus 0x2. The collect test writes 0x18 alone, and without the 0x2 bit the item is
    // no longer offered.
    EXPECT_EQ(g.read(s, W::flags), 26);
    EXPECT_EQ(g.read(s, W::matrix_stamp), c.stamp);
    EXPECT_EQ(g.read(s, W::update_stamp), c.stamp);
  }
  // An unknown type makes the spawn return 0 and leaves the active list with just the item of the
  // last case.
  EXPECT_EQ(spawn(10.0f, 0.0f, kCounter, 999), 0u);
  EXPECT_EQ(active().size(), 1u);
}

TEST_F(ItemPoolTest, ReleaseOnlyOnceTakeKeepsTheCounterWord) {
  const uint32_t s = spawn(10.0f, 0.0f, kCounter);
  call_guest(g, sym::world_item_release, s);
  EXPECT_EQ(g.u32(kCounter), 0u);
  // The second release goes through the other entry point, on an item already free. The counter
  // must stay at 0 instead of wrapping to 0xFFFFFFFF.
  call_guest(g, sym::world_item_release_from, kPool, s);
  EXPECT_EQ(g.u32(kCounter), 0u);
  EXPECT_TRUE(active().empty());
  // A released slot joins the tail of the free list, so it is reused last: the loop below gets
  // slots 1 and up before slot 0 comes back.
  EXPECT_EQ(walk(kPool + PoolHeader::free_list).back(), s);

  for (uint32_t i = 1; i < kPoolSlots; i++) EXPECT_EQ(call_guest<uint32_t>(g, sym::world_item_take, kPool), slot(i));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_item_take, kPool), s);
  // A bare take marks the slot as in use but neither clears nor raises the old counter link. Its
  // caller has to set the field, or a later release would act on the previous item's counter.
  EXPECT_EQ(g.read(s, PI::counter), kCounter) << "left for the caller";
  EXPECT_EQ(g.read(s, PI::pool_flags), kItemInUse);
  // With each slot taken, the pool answers 0 and does not recycle an active item.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_item_take, kPool), 0u);
}

TEST_F(ItemPoolTest, SweepAgesStepsAndDrops) {
  // One item for each outcome: no ageing, a lifetime that runs out in this frame (1 less a frame
  // step of 1), a place outside the active area, and a descriptor other than the default.
  const uint32_t forever = spawn(10.0f, 0.0f), one = spawn(20.0f, 1.0f), outside = spawn(-2.0f, 0.0f),
                 mine = spawn(30.0f, 0.0f);
  g.write(mine, W::descriptor, 0x80400000u);
  log.clear();
  call_guest(g, sym::world_item_pool_sweep, kPool);
  EXPECT_EQ(active(), (std::vector<uint32_t>{mine, forever}));
  // Each surviving item is updated and then moved before the next one is touched, newest first.
  // The two dropped items get neither call.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"update " + hex(mine), "move " + hex(mine) + " 30.000000 800ECC18",
                                      "update " + hex(forever), "move " + hex(forever) + " 10.000000 800ECC18"}));
  // The slot can still be read after its release, because giving it back leaves the aged lifetime
  // in the record.
  EXPECT_EQ(g.read(one, PI::lifetime), 0.0f);
  EXPECT_EQ(g.read(outside, PI::pool_flags), 0u);
  for (uint32_t k = 0; k < 3; k++) {
    EXPECT_EQ(g.read(mine, W::velocity[k]), 0.0f) << "its own descriptor: no drift";
    EXPECT_EQ(g.read(forever, W::velocity[k]), 1.0f + k);
  }
  // Same centre as at the spawn, now with the step half size of 3, so the sweep rebuilds the box.
  const float box[6] = {7, 17, 27, 13, 23, 33};
  for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(g.read(forever, W::box[k]), box[k]) << k;
}

TEST_F(ItemPoolTest, CollectOffersItemsThatMayCollide) {
  // Only the first item meets every condition. The others each fail one: marked as taken, outside
  // the active area, missing flag 0x2, or refused by the collidable look-up.
  const uint32_t a = spawn(10.0f), taken = spawn(20.0f), away = spawn(500.0f), plain = spawn(40.0f), no = spawn(50.0f);
  g.write(taken, W::flags, static_cast<uint16_t>(kItemInitialised | kItemTaken));
  g.write(plain, W::flags, uint16_t{0x18});
  not_collidable = no;
  g.write(kW, World::collidable_count, 0);
  call_guest(g, sym::world_item_pool_collect, kPool, kW);
  ASSERT_EQ(g.read(kW, World::collidable_count), 1);
  EXPECT_EQ(g.read(kW, World::collidable[0]), a);
  (void)away;

  // 512 entries is a full list. The first item still qualifies, yet the count must not grow past
  // the end of the array.
  g.write(kW, World::collidable_count, 512);
  call_guest(g, sym::world_item_pool_collect, kPool, kW);
  EXPECT_EQ(g.read(kW, World::collidable_count), 512);
}

TEST_F(ItemPoolTest, DrawCullsFadesAndLightsByParity) {
  // An item fades when its lifetime is above 0 and not over 10, with alpha equal to lifetime times
  // 2. Lifetime 10 therefore gives alpha 20, while 11 and the ageless 0 are drawn without a fade.
  pool_data::kItemFadeBelow.set(g, 10.0f);
  pool_data::kItemFadeFactor.set(g, 2.0f);
  pool_data::kItemLightHeight.set(g, 0.5f);
  // The x bound ends at 60, so the item at 70 is dropped by the bounds, while the one at 40 passes
  // them and is dropped by the frustum look-up.
  set_rect(g, kView + game::screen::View::frustum_bounds_xz, 0.0f, 0.0f, 60.0f, 100.0f);
  const uint32_t plain = spawn(10.0f, 0.0f), fading = spawn(20.0f, 10.0f), long_lived = spawn(30.0f, 11.0f),
                 beyond = spawn(70.0f), culled = spawn(40.0f);
  outside_frustum = culled;
  (void)beyond;
  // Odd parity selects the second of the item's two light records, 24 bytes further on.
  game::kernel::words::frame_parity.set(g, 1);
  g.write(ModelTint::base, ModelTint::mode, 0);
  log.clear();
  call_guest(g, sym::world_items_draw, kPool, kView);
  auto lit = [](uint32_t i) { return "light 25.000000 " + hex(i + W::light + 24); };
  // The fade mode is back at 0 for the item drawn after the fading one, though alpha keeps its 20:
  // the mode alone decides whether alpha counts. The reset comes before the first item and the
  // render call after the last.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"reset", lit(long_lived), "draw " + hex(long_lived) + " fade 0 0.000000",
                                      lit(fading), "draw " + hex(fading) + " fade 1 20.000000", lit(plain),
                                      "draw " + hex(plain) + " fade 0 20.000000", "render 0 1"}));
  EXPECT_EQ(g.read(ModelTint::base, ModelTint::mode), 0);
}

TEST_F(ItemPoolTest, DropSpawnsWhereTheProbeStopsAndLeavesTheActor) {
  worldtest::BuiltWorld w = worldtest::build_world(g, {kDescCreature});
  const uint32_t a = w.actor(0);
  g.write(a, Actor::position[0], 1.0f);
  g.write(a, Actor::position[1], 2.0f);
  g.write(a, Actor::position[2], 3.0f);
  g.write(a, Actor::floor, 0x80111110u);
  const uint32_t desc = g.read(a, Actor::descriptor);
  pool_data::kDropUp.set(g, 1.0f);
  // The random blend and the vector maths are not faked here, so the constants they read from
  // guest memory have to be filled in.
  g.write_f32(game::math::random_data::kBlendUnit, 1.0f);
  g.write_f32(game::math::random_data::kBlendDirUnit, 1.0f);
  g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
  game::collision::kResultPointer.set(g, 0x80222220u);
  const uint32_t mover = game::collision::kMoverProbe;
  g.write(mover, game::collision::MoverParams::object_response, int8_t{5});
  g.write(mover, game::collision::MoverParams::floor_response, int8_t{6});
  // The drop borrows the actor as the body of its probe. While the probe runs, both responses must
  // be 0 and the result pointer must be redirected. The fake then changes the actor's position,
  // floor and descriptor, so the checks after the call prove that each is put back.
  fake(sym::collide_move, [&](guest::Guest& f) {
    EXPECT_EQ(f.stack_arg(4), mover);
    EXPECT_EQ(f.read(mover, game::collision::MoverParams::object_response), 0);
    EXPECT_EQ(f.read(mover, game::collision::MoverParams::floor_response), 0);
    EXPECT_NE(game::collision::kResultPointer.get(f), 0x80222220u);
    // A wall halfway.
    f.write(f.a0(), Actor::position[0], 50.0f);
    f.write(f.a0(), Actor::position[1], 7.0f);
    f.write(f.a0(), Actor::position[2], 60.0f);
    f.write(f.a0(), Actor::floor, kFloor);
    f.write(f.a0(), Actor::descriptor, 0u);
  });
  const uint32_t s = call_guest<uint32_t>(g, sym::world_item_drop, a, 100.0f, 40.0f, 120.0f, 5u, 30.0f);
  ASSERT_EQ(s, slot(0));
  EXPECT_EQ(g.read(a, Actor::position[0]), 1.0f);
  EXPECT_EQ(g.read(a, Actor::position[1]), 2.0f);
  EXPECT_EQ(g.read(a, Actor::position[2]), 3.0f);
  EXPECT_EQ(g.read(a, Actor::floor), 0x80111110u);
  EXPECT_EQ(g.read(a, Actor::descriptor), desc);
  EXPECT_EQ(game::collision::kResultPointer.get(g), 0x80222220u);
  EXPECT_EQ(g.read(mover, game::collision::MoverParams::object_response), 5);
  EXPECT_EQ(g.read(mover, game::collision::MoverParams::floor_response), 6);
  // x and z come from where the probe stopped, but y is the 40 that was asked for, not the 7 the
  // probe left behind.
  EXPECT_EQ(g.read(s, W::position[0]), 50.0f);
  EXPECT_EQ(g.read(s, W::position[1]), 40.0f);
  EXPECT_EQ(g.read(s, W::position[2]), 60.0f);
  EXPECT_EQ(g.read(s, W::floor), kFloor);
  EXPECT_EQ(g.read(s, PI::lifetime), 30.0f);
  EXPECT_EQ(g.read(s, PI::counter), 0u);
  const float vx = g.read(s, W::velocity[0]), vy = g.read(s, W::velocity[1]), vz = g.read(s, W::velocity[2]);
  // The direction is random, so only the length of the velocity can be checked.
  EXPECT_NEAR(std::sqrt(vx * vx + vy * vy + vz * vz), 409.6f, 0.01f);
}

TEST_F(ItemPoolTest, ADropIsThrownAtTheGamesSpeed) {
  worldtest::BuiltWorld w = worldtest::build_world(g, {kDescCreature});
  pool_data::kDropUp.set(g, 1.0f);
  g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
  fake(sym::actor_place_at, [](guest::Guest&) {});
  fake(sym::vec3_random_blend, [](guest::Guest&) {});  // straight up
  const uint32_t s = call_guest<uint32_t>(g, sym::world_item_drop, w.actor(0), 0.0f, 0.0f, 0.0f, 5u, 30.0f);
  ASSERT_NE(s, 0u);
  // Compared bit by bit, because the float nearest to 409.6 is 0x43CCCCCD, one step higher, and a
  // check with a tolerance would accept either.
  EXPECT_EQ(std::bit_cast<uint32_t>(g.read(s, W::velocity[1])), 0x43CCCCCCu) << "409.59998, the game's bits";
}

}  // namespace
