// Hit records and hooks, item drops and objects spawned at a record.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/actor_init.h"
#include "game/actor/hit_records.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;

// Fixed guest addresses, spaced 0x100 apart so that the record, the dropped word and the table
// don't overlap. The hook is an address to fake at instead, so it's taken from the callback range.
constexpr uint32_t kHit = 0x80280000;
constexpr uint32_t kHook = actortest::kCallbackBase + 0x100;
constexpr uint32_t kDropped = 0x80280100;
constexpr uint32_t kTable = 0x80280200;

// Each test starts with a creature actor at position 1, 2, 3. The random draw and the item drop
// are fakes writing to one shared log, so a single comparison checks arguments, number of calls
// and their order.
class HitRecordsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescCreature});
    g.write(actor(), Actor::position[0], 1.0f);
    g.write(actor(), Actor::position[1], 2.0f);
    g.write(actor(), Actor::position[2], 3.0f);
    // Returns 1, 2, 3 and so on rather than a value between the two limits. The number that later
    // reaches a drop therefore tells which draw it came from.
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      log.note("rand_lerp " + std::to_string(g.fpr_f32(12)) + " " + std::to_string(g.fpr_f32(14)));
      g.set_fpr_f32(0, static_cast<float>(++draws));
    });
    // The position arrives as raw float bits in integer registers. The item id and the value are
    // stack arguments 4 and 5, the value again as float bits.
    fake(sym::world_item_drop, [this](guest::Guest& g) {
      log.note("drop " + hex(g.a0()) + " " + point(g.a1(), g.a2(), g.a3()) + " " + std::to_string(g.stack_arg(4)) +
               " " + std::to_string(std::bit_cast<float>(g.stack_arg(5))));
    });
  }
  // Takes float bits, not floats, so 0x3F800000 prints as 1.000000.
  static std::string point(uint32_t x, uint32_t y, uint32_t z) {
    return std::to_string(std::bit_cast<float>(x)) + "," + std::to_string(std::bit_cast<float>(y)) + "," +
           std::to_string(std::bit_cast<float>(z));
  }
  // Item table rows {mask, id}, ended by mask 0.
  void table(uint32_t at, const std::vector<std::pair<uint32_t, uint32_t>>& rows) {
    uint32_t e = at;
    for (const auto& [mask, id] : rows) {
      g.write(e, ItemDrop::mask, mask);
      g.write(e, ItemDrop::item_id, id);
      e += ItemDrop::size;
    }
    // The end row carries a recognisable id: a walk that used a row before checking its mask for 0
    // would put 57005 in the log.
    g.write(e, ItemDrop::mask, 0);
    g.write(e, ItemDrop::item_id, 0xDEAD);
  }
  int draws = 0;
};

TEST_F(HitRecordsTest, FillWritesTheFiveWordsInOrder) {
  call_guest(g, sym::hit_record_fill, kHit, actor(), int32_t{5}, 25.599998f, 0x80000u, 0x1234u);
  EXPECT_EQ(g.read(kHit, HitRecord::source), actor());
  EXPECT_EQ(g.read(kHit, HitRecord::kind), 5);
  EXPECT_EQ(g.u32(kHit + HitRecord::amount.off), 0x41CCCCCCu);
  EXPECT_EQ(g.read(kHit, HitRecord::flags), 0x80000u);
  EXPECT_EQ(g.read(kHit, HitRecord::extra), 0x1234u);
}

// Without a hook the call returns 0 and runs nothing. With one, the hook gets actor, controller
// and record address in that order, and its own result is handed back.
TEST_F(HitRecordsTest, CallHook) {
  const uint32_t a = actor(), c = controller();
  g.write(c, C::hit_hook, 0);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_call_hook, a, c, kHit), 0u) << "no hook";
  EXPECT_TRUE(log.lines().empty());

  fake(kHook, [this](guest::Guest& g) {
    log.note("hook " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.a2()));
    g.set_v0(0x77);
  });
  g.write(c, C::hit_hook, kHook);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_call_hook, a, c, kHit), 0x77u);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"hook " + hex(a) + " " + hex(c) + " " + hex(kHit)});
}

TEST_F(HitRecordsTest, DropsOncePerBitWithAFreshValueForEachItem) {
  drop_data::kDropValueLow.set(g, 10.0f);
  drop_data::kDropValueHigh.set(g, 20.0f);
  // The selector 0x3 picks rows by overlap: 0x1 and 0x2 match, 0x6 matches through bit 0x2, and
  // 0x8 does not. Row 103 must also cost no draw, which is why 104 gets value 3 and not 4.
  table(drop_data::kDropTable, {{0x1, 101}, {0x6, 102}, {0x8, 103}, {0x2, 104}});
  const uint32_t a = actor();
  // The word starts with an unrelated bit set, so the result 0x110 shows that the new bit is
  // merged in and the old one kept.
  g.write_u32(kDropped, 0x100);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_drop_items, a, kDropped, 0x10u, 0x3u), 0u);
  EXPECT_EQ(g.u32(kDropped), 0x110u);
  const std::string at = hex(a) + " " + point(0x3F800000, 0x40000000, 0x40400000);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "rand_lerp 10.000000 20.000000",
                             "drop " + at + " 101 1.000000",
                             "rand_lerp 10.000000 20.000000",
                             "drop " + at + " 102 2.000000",
                             "rand_lerp 10.000000 20.000000",
                             "drop " + at + " 104 3.000000",
                         }));

  log.clear();
  // 0x110 & 0x30 is 0x10, so one bit already present blocks the whole call: nothing drops, and
  // 0x20 isn't recorded either.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_drop_items, a, kDropped, 0x30u, 0xFFFFFFFFu), 0x10u)
      << "a bit already dropped: the non-zero (*a1 & a2)";
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(g.u32(kDropped), 0x110u);

  table(drop_data::kDropTable, {});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_drop_items, a, kDropped, 0x1u, 0xFFFFFFFFu), 0u);
  EXPECT_TRUE(log.lines().empty()) << "a table whose first mask is 0";
  EXPECT_EQ(g.u32(kDropped), 0x111u) << "still marks the bit";
}

// This variant takes its table from the caller and its draw limits from a separate pair, 1 and 2.
// Selector 0x4 matches just the first row, so there is one draw and one drop.
TEST_F(HitRecordsTest, DropsFromAGivenTable) {
  drop_data::kFromValueLow.set(g, 1.0f);
  drop_data::kFromValueHigh.set(g, 2.0f);
  table(kTable, {{0x4, 7}, {0x1, 8}});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_drop_items_from, actor(), guest::unread, 0x4u, kTable), 0u);
  const std::string at = hex(actor()) + " " + point(0x3F800000, 0x40000000, 0x40400000);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"rand_lerp 1.000000 2.000000", "drop " + at + " 7 1.000000"}));
}

TEST_F(HitRecordsTest, SpawnObjectBySourceKind) {
  constexpr uint32_t kFloor = 0x80290000, kTarget = 0x80290100, kObject = 0x80290200;
  // Set to 0.5 while the tilt identity below is 1.0, so the expected quaternion shows which of the
  // two identities a kind used.
  drop_data::kSpawnIdentityW.set(g, 0.5f);
  const uint32_t src = actor();
  g.write(src, Actor::velocity[0], 4.0f);
  g.write(src, Actor::velocity[1], 5.0f);
  g.write(src, Actor::velocity[2], 6.0f);
  // With no floor under the source, the world item case falls back to the identity tilt. The floor
  // handed to the spawn is still the one the placement fake reports.
  g.write(src, Actor::floor, 0);
  g.write(src + Actor::controller, C::target_actor, kTarget);
  // Writes its answers through the pointers in stack arguments 4 and 5. The answer 7, 8, 9 differs
  // from the requested 1, 2, 3, so the spawn is seen to use the placed position.
  fake(sym::actor_place_at, [this](guest::Guest& g) {
    log.note("probe " + hex(g.a0()) + " " + point(g.a1(), g.a2(), g.a3()) + " " + std::to_string(g.stack_arg(6)) + " " +
             std::to_string(g.stack_arg(7)));
    g.write_f32(g.stack_arg(4), 7.0f);
    g.write_f32(g.stack_arg(4) + 4, 8.0f);
    g.write_f32(g.stack_arg(4) + 8, 9.0f);
    g.write_u32(g.stack_arg(5), kFloor);
  });
  fake(sym::actor_orientation_quat, [](guest::Guest& g) {
    for (uint32_t i = 0; i < 4; i++) g.write_f32(g.a0() + 4 * i, 0.25f * static_cast<float>(i + 1));
  });
  // Integers and float bits go into one list of words, letting the whole argument list be compared
  // exactly in one step.
  std::vector<uint32_t> args;
  fake(sym::object_spawn, [&](uint32_t pool, uint32_t parent, uint32_t source, uint32_t counter, uint32_t target,
                              int32_t type_id, float vx, float vy, float vz, float qx, float qy, float qz, float qw,
                              float x, float y, float z, uint32_t floor, int32_t mode, uint32_t flags, guest::Unread) {
    args = {pool, parent, source, counter, target, static_cast<uint32_t>(type_id)};
    for (float f : {vx, vy, vz, qx, qy, qz, qw, x, y, z}) args.push_back(std::bit_cast<uint32_t>(f));
    for (uint32_t w : {floor, static_cast<uint32_t>(mode), flags}) args.push_back(w);
    return static_cast<int32_t>(kObject);
  });

  struct Case {
    const char* name;
    uint8_t kind;
    std::vector<float> velocity, quat;
    uint32_t target;
  };
  // An actor passes on velocity, orientation and target; a world item keeps velocity but has no
  // target; the rest spawn at rest with the 0.5 identity.
  const Case kCases[] = {
      {"actor", kRecordActor, {4, 5, 6}, {0.25f, 0.5f, 0.75f, 1.0f}, kTarget},
      {"world item: its ground tilt (no floor: the identity)", kRecordWorldItem, {4, 5, 6}, {0, 0, 0, 1}, 0},
      {"model object", kRecordObject, {0, 0, 0}, {0, 0, 0, 0.5f}, 0},
      {"kind 0", kRecordKind0, {0, 0, 0}, {0, 0, 0, 0.5f}, 0},
      {"kind 7 as kinds 0 and 2", 7, {0, 0, 0}, {0, 0, 0, 0.5f}, 0},
  };
  init_data::kTiltIdentityW.set(g, 1.0f);
  for (const Case& k : kCases) {
    // Only the kind changes between rounds. Velocity and target stay set on the source, so the
    // zeros expected for other kinds come from the routine's choice and not from empty fields.
    g.write(src, Actor::kind, k.kind);
    log.clear();
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_spawn_object, src, 2093u, 1.0f, 2.0f, 3.0f), kObject) << k.name;
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"probe " + hex(src) + " " + point(0x3F800000, 0x40000000, 0x40400000) + " 0 1"})
        << k.name;
    // The source actor is expected twice, as parent and as source, followed by a counter of 0. The
    // list ends with the floor, mode -1 and flags 1.
    std::vector<uint32_t> expected = {World::base + World::object_pool, src, src, 0, k.target, 2093};
    for (float v : k.velocity) expected.push_back(std::bit_cast<uint32_t>(v));
    for (float q : k.quat) expected.push_back(std::bit_cast<uint32_t>(q));
    for (float p : {7.0f, 8.0f, 9.0f}) expected.push_back(std::bit_cast<uint32_t>(p));
    for (uint32_t w : {kFloor, 0xFFFFFFFFu, 1u}) expected.push_back(w);
    EXPECT_EQ(args, expected) << k.name;
  }
}

}  // namespace
