// object_spawn: the random draws in their order, the call's set-up, the id
// cases, and the colour routines.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>

#include "game/actor/floor_queries.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/records/player/weapon_table.h"
#include "game/sound/sym.h"
#include "tests/player/support/object_fixture.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::actor::Actor;
using game::guest::call_guest;
using O = ObjectInstance;
using P = ObjectSpawnParams;
namespace od = game::player::object_data;

// Tests the routine that turns a type id into live objects, from the random draws to the fields of
// the finished record. A test adds type records, edits them, calls build_types, spawns, and reads
// the newest object from the front of active list 0. Random behaviour is checked by replaying the
// generator on the host or by running the same guest routine from the same seed. Tables whose
// cases need a fresh guest call TearDown and SetUp between cases. The later tests call the colour,
// random and resource routines on their own.
constexpr uint32_t kGlobalResult = 0x800ECA08;
constexpr uint32_t kSource = kObjectMisc + 0x400;  // a plain actor

// Packs two floats into one word by keeping the upper 16 bits of each, the base above the range:
// packed(100, 1) is 0x42C83F80. Values that need the lower mantissa bits, such as 0.1f, come out
// slightly changed.
uint32_t packed(float base, float range = 0.0f) {
  return (std::bit_cast<uint32_t>(base) & 0xFFFF0000u) | (std::bit_cast<uint32_t>(range) >> 16);
}

class ObjectSpawnTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    tftest::DataImageWriter d(g);
    // With a scale of 1, launch speeds arrive in the velocity unchanged; one test below sets 0.25
    // to make the scaling visible.
    d.put(od::launch_speed_scale, 1.0f);
    g.write_u8(kSource, kRecordActor);
  }
  uint32_t result_pointer() const { return g.u32(game::actor::probe::kResultPointer.addr); }
  // A quaternion of (0, 0, 0, 1) turns nothing, so directions and offsets keep the values in the
  // type.
  SpawnArgs identity() const {
    SpawnArgs a;
    a.quat[3] = 1.0f;
    return a;
  }
};

// --- the random draws ---

enum class Refusal { none, owner, distance, selector };
// The defaults make one object without a single draw: a chance of 100 and ranges of zero skip the
// generator. A case therefore states just the fields that cost draws or stop the creation.
struct Rec {
  int8_t chance = 100, count = 1, count_range = 0;
  int16_t life = 10, life_range = 0;
  int8_t delay = 0;
  bool random_frame = false;
  Refusal refusal = Refusal::none;
};
struct RandCase {
  const char* name;
  std::vector<Rec> recs;
};

// Steps B.5, B.7, C.1, C.7 and C.9 on the host, the only draws of records
// whose ranges are zero: the state afterwards and the objects made.
std::pair<uint32_t, int32_t> model(uint32_t state, const std::vector<Rec>& recs) {
  HostRandom rnd(state);
  int32_t made = 0;
  auto range = [&](int32_t base, int32_t r) {
    // A range of zero returns before the draw, so it must not move the generator.
    if (r == 0) return base;
    const int32_t v = rnd.next();
    // A range of -1 uses up a draw but gives the base, which also avoids dividing by r + 1 = 0.
    // Otherwise the top is included: a base of 2 with a range of 2 gives 2 to 4.
    return r == -1 ? base : base + v % (r + 1);
  };
  for (const Rec& r : recs) {
    // The draw gives 1 to 1000, so a chance of 50 passes for 1 to 500 and a chance of 0 fails for
    // the lowest value too. The test for 100 comes first so that no draw is made.
    if (r.chance != 100 && rnd.next() % 1000 + 1 > 10 * r.chance) continue;
    // A refusal comes after the chance draw, so a refused record with a chance of 60 still moves
    // the generator once.
    if (r.refusal != Refusal::none) continue;
    // The count is drawn once for the record, the life again for each repetition.
    const int32_t n = range(r.count, r.count_range);
    for (int32_t k = 0; k < n; k++) {
      const int32_t life = range(r.life, r.life_range);
      // A life of 0 uses up its repetition without making an object, and skips the two draws
      // below.
      if (life == 0) continue;
      made++;
      // The results are dropped: just the number and order of the steps matter to the final state.
      if (r.delay > 0) rnd.next();
      if (r.random_frame) rnd.next();
    }
  }
  return {rnd.state(), made};
}

TEST_F(ObjectSpawnTest, TheGeneratorStepsAsTheHostModelOfTheSteps) {
  const RandCase kCases[] = {
      {"three records make three groups", {Rec{}, Rec{}, Rec{}}},
      {"chance 100 draws nothing", {Rec{}}},
      {"chance 0 draws once and creates nothing", {Rec{.chance = 0}}},
      {"chance 50 with count and life ranges", {Rec{.chance = 50, .count = 2, .count_range = 2, .life_range = 3}}},
      {"refused by one per owner", {Rec{.chance = 60, .refusal = Refusal::owner}, Rec{}}},
      {"refused by the player distance", {Rec{.chance = 60, .refusal = Refusal::distance}}},
      {"refused by selector 3 with a negative mode", {Rec{.chance = 60, .refusal = Refusal::selector}}},
      {"life 0 counts as a repetition", {Rec{.count = 3, .life = 0}, Rec{.count = 1}}},
      {"ranges of -1", {Rec{.count = 2, .count_range = -1, .life_range = -1}}},
      {"delay and random frame", {Rec{.count = 2, .delay = 4, .random_frame = true}}},
  };
  for (const RandCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the guest for each case, so that types, objects and the generator do not carry
    // over.
    PlayerTest::TearDown();
    SetUp();
    std::vector<uint32_t> types;
    for (const Rec& r : c.recs) {
      // The records share id 20, so a single spawn call runs through them in order, as the host
      // model does.
      const uint32_t t = objects.add_type(20);
      types.push_back(t);
      const uint32_t p = objects.params(t);
      g.write(p, P::chance, r.chance);
      g.write(p, P::count, r.count);
      g.write(p, P::count_range, r.count_range);
      g.write(p, P::life, r.life);
      g.write(p, P::life_range, r.life_range);
      g.write(p, P::start_delay, r.delay);
      uint32_t flags = r.random_frame ? kTypeRandomFrame : 0u;
      if (r.refusal == Refusal::owner) flags |= kTypeOnePerOwner;
      if (r.refusal == Refusal::distance) flags |= kTypeNearPlayer;  // threshold 0: never near enough
      if (r.refusal == Refusal::selector) g.write(p, P::selector, 3);
      g.write(t, ObjectType::flags, flags);
    }
    objects.build_types();
    for (size_t i = 0; i < c.recs.size(); i++) {
      if (c.recs[i].refusal != Refusal::owner) continue;
      // Plants an object with the same owner and type, which is what makes the one-per-owner
      // record refuse.
      const uint32_t o = call_guest<uint32_t>(g, sym::object_alloc, objects.pool, 0u);
      g.write(o, O::owner, kSource);
      g.write(o, O::type, types[i]);
    }
    const uint32_t start = 0x1234567u;
    // Seeded after the set-up, so that the spawn's draws are the ones compared.
    objects.set_rand_state(start);
    SpawnArgs a = identity();
    a.source = kSource;
    // The negative mode is what selector 3 refuses.
    a.mode = -1;
    const int32_t made = objects.spawn(20, a);
    const auto [state, expected] = model(start, c.recs);
    // Equal states mean no draw was missed or added, which the count of objects alone would not
    // show.
    EXPECT_EQ(objects.rand_state(), state);
    EXPECT_EQ(made, expected);
  }
}

// --- the call's set-up ---

TEST_F(ObjectSpawnTest, TheGuestEntryReadsEveryStackWord) {
  const uint32_t t = objects.add_type(32);
  // Without this flag the caller's velocity would not have to reach the object, and the check of
  // vel[2] would prove nothing.
  g.write(t, ObjectType::flags, kTypeAddVelocity);
  objects.build_types();
  const uint32_t target = kObjectMisc + 0x10, counter = kObjectMisc + 0x20, floor = kObjectMisc + 0x30;
  // The words run: pool, source, counter, target, id, velocity, quaternion, position, floor, mode
  // and flags, with a zero after the pool. Their values differ where they are checked, so a word
  // read from the wrong place shows up in a field below.
  const int32_t n =
      call_guest<int32_t>(g, sym::object_spawn, objects.pool, 0u, kSource, counter, target, 32, 1.0f, 2.0f, 3.0f, 0.0f,
                          0.0f, 0.0f, 1.0f, 4.0f, 5.0f, 6.0f, floor, -6, 0x4000u, guest::unread);
  ASSERT_EQ(n, 1);
  const uint32_t o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::target), target);
  EXPECT_EQ(g.read(o, O::counter), counter);
  EXPECT_EQ(g.read(o, O::source), kSource);
  // The source is stored twice, as the source and as the owner.
  EXPECT_EQ(g.read(o, O::owner), kSource);
  EXPECT_EQ(g.read(o, O::type_id), 32);
  EXPECT_EQ(g.read(o, O::vel[2]), 3.0f);
  EXPECT_EQ(g.read(o, O::pos[0]), 4.0f);
  EXPECT_EQ(g.read(o, O::pos[2]), 6.0f);
  EXPECT_EQ(g.read(o, O::floor), floor);
  EXPECT_EQ(g.read(o, O::mode), -6);
  EXPECT_EQ(g.read(o, O::flags), kObjectLive | 0x4000u);
}

TEST_F(ObjectSpawnTest, SelectorTwoSettlesTheModeAndSnapsOnlyWhenItReplacesIt) {
  tftest::DataImageWriter(g).put(od::floor_snap_lift, 0.5f);
  const uint32_t t = objects.add_type(2038);
  g.write(objects.params(t), P::selector, 2);
  objects.build_types();
  // The snapped height is the surface plus the lift, 3 + 0.5 = 3.5, far from the starting height
  // of 100.
  fresult["surface_height"] = 3.0f;
  // The region returned here is what a snapped object must hold as its floor.
  result["region_query"] = kObjectMisc + 0x800;
  struct Case {
    int32_t mode_arg;
    int8_t mode;
    bool snapped;
  };
  for (Case c : {Case{-4, kModeFloor, true}, Case{-2, kModeCeiling, false}, Case{-5, kModeFlat, false}}) {
    // Clears the recorded calls, so that the query count below belongs to this case.
    log.clear();
    SpawnArgs a = identity();
    a.mode = c.mode_arg;
    a.position[1] = 100.0f;
    ASSERT_EQ(objects.spawn(2038, a), 1);
    const uint32_t o = objects.active(0).front();
    EXPECT_EQ(g.read(o, O::mode), c.mode) << c.mode_arg;
    EXPECT_EQ(calls_named("region_query").size(), c.snapped ? 1u : 0u) << c.mode_arg;
    EXPECT_EQ(g.read(o, O::pos[1]), c.snapped ? 3.5f : 100.0f) << c.mode_arg;
    EXPECT_EQ(g.read(o, O::floor), c.snapped ? kObjectMisc + 0x800 : 0u) << c.mode_arg;
  }
}

// Selector 7 matches no rule, so -6 must pass through untouched.
TEST_F(ObjectSpawnTest, AFirstRecordWithAnUnknownSelectorKeepsTheModeArgument) {
  g.write(objects.params(objects.add_type(30)), P::selector, 7);
  objects.build_types();
  SpawnArgs a = identity();
  a.mode = -6;
  ASSERT_EQ(objects.spawn(30, a), 1);
  EXPECT_EQ(g.read(objects.active(0).front(), O::mode), -6);
}

TEST_F(ObjectSpawnTest, TheResultPointerIsTheGlobalRecordAfterEveryReturnAndScratchInside) {
  const uint32_t t = objects.add_type(31);
  g.write(t, ObjectType::sound, 77);
  objects.build_types();
  uint32_t inside = 0;
  record(sym::sound_play_at, "sound_play_at", 6, [&](guest::Guest&) { inside = result_pointer(); });
  // An odd starting value shows that even a spawn which finds no type writes the pointer.
  g.write_u32(game::actor::probe::kResultPointer.addr, 0x80001234u);
  EXPECT_EQ(objects.spawn(99), 0);  // absent id
  EXPECT_EQ(result_pointer(), kGlobalResult);
  ASSERT_EQ(objects.spawn(31, identity()), 1);
  EXPECT_NE(inside, 0u);
  EXPECT_NE(inside, kGlobalResult);
  EXPECT_EQ(result_pointer(), kGlobalResult);
  // Pool exhausted (class 0 with only a pinned tail).
  for (int i = 0; i < 127; i++) objects.spawn(31, identity());
  // With each object pinned, the oldest cannot be recycled and the spawn has to fail.
  for (uint32_t o : objects.active(0)) g.write(o, O::flags, g.read(o, O::flags) | kObjectPinned);
  g.write_u32(game::actor::probe::kResultPointer.addr, 0x80001234u);
  EXPECT_EQ(objects.spawn(31, identity()), 0);
  EXPECT_EQ(result_pointer(), kGlobalResult);
  // Paused: untouched.
  g.write(game::kernel::GameState::base, game::kernel::GameState::paused, 1);
  g.write_u32(game::actor::probe::kResultPointer.addr, 0x80001234u);
  EXPECT_EQ(objects.spawn(31, identity()), 0);
  EXPECT_EQ(result_pointer(), 0x80001234u);
}

TEST_F(ObjectSpawnTest, AParentTransformedThisFrameIsNotRebuilt) {
  const uint32_t parent_type = objects.add_type(40);
  const uint32_t child_type = objects.add_type(41);
  g.write(child_type, ObjectType::flags, kTypeAttachParent);
  objects.build_types();
  ASSERT_EQ(objects.spawn(40, identity()), 1);
  const uint32_t parent = objects.active(0).front();
  (void)parent_type;
  const uint32_t slot = object_matrix_slot(g, parent);
  for (bool built : {true, false}) {
    // The pattern shows whether the matrix was written: it survives when the parent already
    // carries the transformed flag and is replaced when it does not.
    g.fill(slot, 0x11, 64);
    g.write(parent, O::flags, g.read(parent, O::flags) & ~kObjectTransformed);
    if (built) g.write(parent, O::flags, g.read(parent, O::flags) | kObjectTransformed);
    SpawnArgs a = identity();
    a.parent = parent;
    ASSERT_EQ(objects.spawn(41, a), 1);
    EXPECT_EQ(g.u32(slot) == 0x11111111u, built) << built;
    // The flag is set after both cases, so a second child in the same frame would find the matrix
    // ready.
    EXPECT_NE(g.read(parent, O::flags) & kObjectTransformed, 0u);
  }
}

TEST_F(ObjectSpawnTest, Id2121PlaysItsSoundOncePerCall) {
  // A count of 3 tells a sound per call from a sound per object.
  g.write(objects.params(objects.add_type(2121)), P::count, 3);
  objects.build_types();
  EXPECT_EQ(objects.spawn(2121, identity()), 3);
  EXPECT_EQ(calls_named("sound_play_at").size(), 1u);
  EXPECT_EQ(objects.spawn(2121, identity()), 3);
  EXPECT_EQ(calls_named("sound_play_at").size(), 2u);
  // 22 characters cover the name, a space and the eight digits of the first argument.
  EXPECT_EQ(calls_named("sound_play_at").at(0).substr(0, 22), "sound_play_at 00000201");
  EXPECT_TRUE(calls_named("mem_alloc").size() == 1u);  // the pool's own, at set-up
}

TEST_F(ObjectSpawnTest, Id2124FromAPlayerAndFromAPlainActor) {
  tftest::DataImageWriter d(g);
  d.put(od::trigger_time_2124, 5.0f);
  d.put(od::ammo_time_2124, 2.0f);
  objects.add_type(2124);
  objects.build_types();
  // A plain actor: the default trigger time, nothing written past it.
  g.write_u32(kSource + 0x684, 0xABCDu);
  SpawnArgs a = identity();
  a.source = kSource;
  ASSERT_EQ(objects.spawn(2124, a), 1);
  uint32_t o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::trigger_time), 5.0f);
  EXPECT_EQ(g.read(o, O::source), kSource);
  EXPECT_EQ(g.u32(kSource + 0x684), 0xABCDu);
  EXPECT_EQ(g.read(o, O::stamp), objects.clock);
  EXPECT_EQ(g.read(o, O::sound_stamp), objects.clock);
  // A player's body: the ammunition of its weapon sets the time.
  build_manager(1, {0});
  const uint32_t p = player(0);
  g.write(p, Actor::kind, kRecordActor);
  g.write(p, Actor::flags, game::actor::kActorPlayerBody);
  g.write(controller_of(p), game::actor::ActorStateController::owner, p);
  // The ammunition is found in steps: weapon 2 in hand, its table entry, ammo index 1, then 7
  // rounds. The time is 7 x 2 = 14 instead of the default 5.
  g.write(p, Player::weapon_in_hand, 2);
  const uint32_t weapon = kObjectMisc + 0x900;
  g.write_u32(WeaponTable::entry(2), weapon);
  g.write(weapon, WeaponRecord::ammo_index, 1);
  g.write(p, Player::ammo[1], 7);
  g.write(p, Actor::position[1], 4.0f);
  a.source = p;
  ASSERT_EQ(objects.spawn(2124, a), 1);
  o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::trigger_time), 14.0f);
  EXPECT_EQ(g.read(o, O::source), p);
  EXPECT_EQ(g.u32(p + 0x684), 1u);
  EXPECT_EQ(g.read(o, O::mode), kModeFloor);
  // The height comes from the body's position, since the call itself gives none.
  EXPECT_EQ(g.read(o, O::pos[1]), 4.0f);
  EXPECT_EQ(g.read(o, O::flags) & (kObjectDropped | kObjectSticks), kObjectDropped);
}

TEST_F(ObjectSpawnTest, Id112TurnsByTheEyeHeadingOnlyOfAPlayerWithAView) {
  tftest::DataImageWriter(g).put(od::pitch_112_base, 0.25f);
  const uint32_t t = objects.add_type(112);
  // Sets the type's own value for angle[1], which the first two cases must keep.
  g.write_u32(objects.sub(t, ObjectType::angles.off) + 8, packed(0.75f));
  objects.build_types();
  build_manager(2, {0, 1});
  const uint32_t p = player(0);
  g.write(p, Actor::kind, kRecordActor);
  g.write(p, Actor::flags, game::actor::kActorPlayerBody);
  g.write(controller_of(p), game::actor::ActorStateController::owner, p);
  g.write(view(0), game::screen::View::eye_heading, 2.0f);
  struct Case {
    const char* name;
    uint32_t source, view;
    float pitch;
  } const kCases[] = {
      {"a plain actor", kSource, view(0), 0.75f},
      {"a player without a View", p, 0, 0.75f},
      {"a player with a View", p, view(0), 2.25f},
  };
  for (const Case& c : kCases) {
    g.write(p, Player::view, c.view);
    SpawnArgs a = identity();
    a.source = c.source;
    ASSERT_EQ(objects.spawn(112, a), 1);
    EXPECT_EQ(g.read(objects.active(0).front(), O::angle[1]), c.pitch) << c.name;
  }
}

// The arguments carry no source, so the object takes the common path: direction 1 x speed 2 x
// scale 1 gives a velocity of 2.
TEST_F(ObjectSpawnTest, Id2058WithoutASourceMovesLikeAnyOtherType) {
  const uint32_t t = objects.add_type(2058);
  g.write_u32(objects.sub(t, ObjectType::directions.off), packed(1.0f));
  g.write_u32(objects.sub(t, ObjectType::motion.off) + 4, packed(2.0f));
  objects.build_types();
  ASSERT_EQ(objects.spawn(2058, identity()), 1);
  const uint32_t o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::vel[0]), 2.0f);
  EXPECT_EQ(g.read(o, O::vel[1]), 0.0f);
  EXPECT_EQ(g.read(o, O::dir[0]), 1.0f);
}

TEST_F(ObjectSpawnTest, ANodeAttachToAnUnposedTargetTakesTheNoNodeForm) {
  objects.add_type(2050);
  objects.build_types();
  const uint32_t target = kObjectMisc + 0x1000;
  g.write_u8(target, kRecordActor);
  // Indices 0, 5, 10 and 15 are the diagonal, so this is an identity matrix; the next line moves
  // it along x.
  for (uint32_t k = 0; k < 16; k++) g.write(target, Actor::world_matrix[k], (k % 5 == 0) ? 1.0f : 0.0f);
  g.write(target, Actor::world_matrix[12], 10.0f);  // at x = 10
  g.write_s32(kGlobalResult + 0x14, 2);             // node 2 hit, but no bone matrices
  g.write_f32(kGlobalResult + 0x08, 12.0f);         // contact point x
  g.write_f32(kGlobalResult + 0xD4, 1.0f);          // contact vector
  SpawnArgs a = identity();
  a.target = target;
  ASSERT_EQ(objects.spawn(2050, a), 1);
  const uint32_t o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::node), -1);
  EXPECT_EQ(g.read(o, O::target), target);
  // The contact point is kept in the target's frame: 12 - 10 = 2.
  EXPECT_EQ(g.read(o, O::attach_point[0]), 2.0f);
  EXPECT_EQ(g.read(o, O::vel[0]), 1.0f);
  EXPECT_NE(g.read(o, O::flags) & kObjectSticks, 0u);
}

// --- one instance's set-up ---

TEST_F(ObjectSpawnTest, SwayValuesAreDrawnInTheirOrderAndLandInTheirFields) {
  tftest::DataImageWriter d(g);
  d.put(od::sway_phase_factor, 2.0f);
  d.put(od::sway_rate_factor, 4.0f);
  const uint32_t t = objects.add_type(20);
  objects.build_types();
  // Every range draws; the base tells the slot, the draw its turn.
  const uint32_t sway = objects.sub(t, ObjectType::sway.off);
  // Bases from 100 to 600 with a range of 1 cannot overlap, so a value in the wrong field is plain
  // to see.
  for (uint32_t k = 0; k < 6; k++) g.write_u32(sway + 4 * k, packed(100.0f * static_cast<float>(k + 1), 1.0f));
  const uint32_t seed = 0x2468ACEu;
  objects.set_rand_state(seed);
  float drawn[6];  // by slot offset / 4, drawn amp1's ... phase2's turn as the spawn's steps name them
  // Works from the third slot of each group back to the first. Another order would hand the same
  // draws to different slots and break the comparison.
  for (uint32_t off : {0x08u, 0x04u, 0x00u, 0x14u, 0x10u, 0x0Cu})
    drawn[off / 4] = call_guest<float>(g, sym::rand_in_range16, g.u32(sway + off));
  // Goes back to the same seed, so the spawn repeats exactly the draws just taken.
  objects.set_rand_state(seed);
  ASSERT_EQ(objects.spawn(20, identity()), 1);
  const uint32_t o = objects.active(0).front();
  // Phases are multiplied by 2 and rates by 4, while the amplitudes are stored as drawn.
  EXPECT_EQ(g.read(o, O::sway_phase[0]), drawn[2] * 2.0f);
  EXPECT_EQ(g.read(o, O::sway_rate[0]), drawn[1] * 4.0f);
  EXPECT_EQ(g.read(o, O::sway_amp[0]), drawn[0]);
  EXPECT_EQ(g.read(o, O::sway_phase[1]), drawn[5] * 2.0f);
  EXPECT_EQ(g.read(o, O::sway_rate[1]), drawn[4] * 4.0f);
  EXPECT_EQ(g.read(o, O::sway_amp[1]), drawn[3]);
}

TEST_F(ObjectSpawnTest, TheHueSpreadIsCentredOnZeroAndSharedByBothColours) {
  tftest::DataImageWriter d(g);
  d.put(od::hue_k0, 0.01f);
  d.put(od::hue_k1, 0.02f);
  d.put(od::hue_k2, 0.005f);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(od::kHueThresholds + 4 * i, 2147483648.0f);
  const uint32_t t = objects.add_type(20);
  const uint32_t spec = objects.sub(t, ObjectType::colours.off);
  const uint8_t c1[3] = {200, 100, 30}, c2[3] = {30, 200, 100};
  for (uint32_t i = 0; i < 3; i++) {
    g.write(spec, ObjectColourSpec::colour1[i], c1[i]);
    g.write(spec, ObjectColourSpec::colour2[i], c2[i]);
  }
  // A spread of 10 turns draw % 10 into steps from -5 to 4.
  g.write(spec, ObjectColourSpec::hue_spread, int8_t{10});
  objects.build_types();
  // The hue draw is the instance's only one: 2 of 10 is 3 steps below the centre.
  uint32_t seed = 1;
  while (HostRandom(seed).next() % 10 != 2) seed++;
  objects.set_rand_state(seed);
  ASSERT_EQ(objects.spawn(20, identity()), 1);
  const uint32_t o = objects.active(0).front(), out = kObjectMisc + 0x2000;
  // The expected colours come from the game's own rotation by -3, so this test is about the amount
  // and its sharing, not the colour arithmetic.
  auto rotated = [&](const uint8_t(&c)[3]) {
    call_guest(g, sym::colour_rotate_hue, int32_t{-3}, uint32_t{c[0]}, uint32_t{c[1]}, uint32_t{c[2]}, out, out + 1,
               out + 2);
    return std::vector<int>{g.u8(out), g.u8(out + 1), g.u8(out + 2)};
  };
  auto colour = [&](ArrayField<uint8_t, 3> f) {
    return std::vector<int>{g.read(o, f[0]), g.read(o, f[1]), g.read(o, f[2])};
  };
  // Both colours must match the same -3; a second draw for colour2 would be likely to give another
  // hue.
  EXPECT_EQ(colour(O::colour1), rotated(c1));
  EXPECT_EQ(colour(O::colour2), rotated(c2));
  // If the rotation left the colour as it was, the two checks above would pass without proving a
  // thing.
  EXPECT_NE(rotated(c1), (std::vector<int>{200, 100, 30})) << "the case turns the colour";
}

TEST_F(ObjectSpawnTest, TheMoverIsTheLevelsSeventhWithTheTypesBytesAndMotion) {
  const uint32_t t = objects.add_type(20);
  g.write(t, ObjectType::mover_a, int8_t{7});
  g.write(t, ObjectType::mover_b, int8_t{-3});
  g.write(t, ObjectType::mover_c, int8_t{9});
  const uint32_t motion = objects.sub(t, ObjectType::motion.off);
  g.write_u32(motion + MotionRanges::gravity, packed(-2.0f));
  // The four values are stored as the upper halves of floats and have to come out widened to 1, 2,
  // 3 and 4.
  const uint16_t halves[4] = {0x3F80, 0x4000, 0x4040, 0x4080};  // 1, 2, 3, 4
  for (uint32_t i = 0; i < 4; i++) g.write(motion, MotionRanges::mover_floats[i], halves[i]);
  objects.build_types();
  // Each byte gets its own value, so byte 7 must arrive as 0x47, while the three type bytes
  // replace what was copied under them.
  for (uint32_t i = 0; i < od::kMoverBytes; i++) g.write_u8(od::kLevelMover + i, static_cast<uint8_t>(0x40 + i));
  ASSERT_EQ(objects.spawn(20, identity()), 1);
  const uint32_t o = objects.active(0).front();
  EXPECT_EQ(g.read(o, O::mover_flags), g.u32(od::kLevelMover));
  EXPECT_EQ(g.read(o, O::mover_byte_a), 7);
  EXPECT_EQ(g.read(o, O::mover_byte_b), -3);
  EXPECT_EQ(g.read(o, O::mover_byte_c), 9);
  EXPECT_EQ(g.u8(o + O::mover + 7), 0x47) << "the level's byte";
  EXPECT_EQ(g.read(o, O::mover_gravity), -2.0f);
  for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(o, O::mover_floats[i]), static_cast<float>(i + 1)) << i;
}

// Starting from 0x00040005, the first type flag adds 0x00100000 and the second 0x00200000. Type
// 103 adds 0x10000000 and drops 0x00040000, and both flags still apply on top.
TEST_F(ObjectSpawnTest, TheMoverFlagsByTypeFlagAndType103) {
  struct Case {
    const char* name;
    int32_t id;
    uint32_t type_flags, mover_flags;
  } const kCases[] = {
      {"neither", 20, 0, 0x00040005},
      {"type flag 0x800", 20, kTypeMoverFlag1, 0x00140005},
      {"type flag 0x40000000", 20, kTypeMoverFlag2, 0x00240005},
      {"type 103", 103, 0, 0x10000005},
      {"type 103 with both flags", 103, kTypeMoverFlag1 | kTypeMoverFlag2, 0x10300005},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlayerTest::TearDown();
    SetUp();
    g.write(objects.add_type(c.id), ObjectType::flags, c.type_flags);
    objects.build_types();
    g.write_u32(od::kLevelMover, 0x00040005u);
    ASSERT_EQ(objects.spawn(c.id, identity()), 1);
    EXPECT_EQ(g.read(objects.active(0).front(), O::mover_flags), c.mover_flags);
  }
}

TEST_F(ObjectSpawnTest, DirectionOffsetAndLaunchGoThroughTheGroupsFrame) {
  const uint32_t item = kObjectMisc + 0x1800;  // a world item parent at (10, 20, 30)
  using V = std::array<float, 3>;
  // The direction is brought to length 1 before the frame is applied: (2, 0, 0) becomes (1, 0, 0).
  // Velocity is (direction x speed 1 + the caller's velocity) x 0.25, so 1 + 4 gives 1.25. When
  // attached, the item's (10, 20, 30) is added to the direction as well, giving (11, 20, 30) and a
  // velocity of (2.75, 5, 7.5). The offset of 4 is then taken from the item, 10 + 4 = 14, not from
  // the position.
  struct Case {
    const char* name;
    bool attached, turned, on_floor;
    V direction, offset, added_velocity;
    V dir, pos, vel;
  } const kCases[] = {
      {"unturned", false, false, false, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 3}, {0.25f, 0, 0}},
      {"half a turn about y",
       false,
       true,
       false,
       {2, 0, 0},
       {4, 0, 0},
       {0, 0, 0},
       {-1, 0, 0},
       {-3, 2, 3},
       {-0.25f, 0, 0}},
      {"the caller's velocity is scaled too",
       false,
       false,
       false,
       {2, 0, 0},
       {0, 0, 0},
       {4, 0, 0},
       {1, 0, 0},
       {1, 2, 3},
       {1.25f, 0, 0}},
      {"an offset from the position",
       false,
       false,
       false,
       {0, 0, 0},
       {4, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {5, 2, 3},
       {0, 0, 0}},
      {"an offset over a floor slides there",
       false,
       false,
       true,
       {0, 0, 0},
       {4, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {5, 2, 3},
       {0, 0, 0}},
      {"attached: the frame's translation, not the position",
       true,
       false,
       false,
       {2, 0, 0},
       {4, 0, 0},
       {0, 0, 0},
       {11, 20, 30},
       {14, 20, 30},
       {2.75f, 5, 7.5f}},
      {"attached with no direction: none",
       true,
       false,
       false,
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {1, 2, 3},
       {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlayerTest::TearDown();
    SetUp();
    log.clear();
    // Written after SetUp, which puts 1 there.
    tftest::DataImageWriter(g).put(od::launch_speed_scale, 0.25f);
    const uint32_t t = objects.add_type(20);
    g.write(t, ObjectType::flags, (c.attached ? kTypeAttachParent : 0u) | kTypeAddVelocity);
    for (uint32_t i = 0; i < 3; i++) {
      g.write_u32(objects.sub(t, ObjectType::directions.off) + 4 * i, packed(c.direction[i]));
      g.write_u32(objects.sub(t, ObjectType::offsets.off) + 4 * i, packed(c.offset[i]));
    }
    g.write_u32(objects.sub(t, ObjectType::motion.off) + MotionRanges::speed, packed(1.0f));
    objects.build_types();
    g.write_u8(item, kRecordWorldItem);
    g.write(item, O::pos[0], 10.0f);
    g.write(item, O::pos[1], 20.0f);
    g.write(item, O::pos[2], 30.0f);
    // Differs from the floor passed in below, so the object's floor shows which of the two was
    // kept.
    result["place_floor"] = kObjectMisc + 0x1900;
    SpawnArgs a = identity();
    // A quaternion with y = 1 and w = 0 is half a turn about y, so an offset of 4 becomes -4 and 1
    // - 4 = -3.
    if (c.turned) a.quat[1] = 1.0f, a.quat[3] = 0.0f;
    if (c.attached) a.parent = item;
    if (c.on_floor) a.floor = kObjectMisc + 0x1A00;
    for (uint32_t i = 0; i < 3; i++) a.velocity[i] = c.added_velocity[i];
    a.position[0] = 1.0f, a.position[1] = 2.0f, a.position[2] = 3.0f;
    ASSERT_EQ(objects.spawn(20, a), 1);
    const uint32_t o = objects.active(0).front();
    for (uint32_t i = 0; i < 3; i++) {
      EXPECT_EQ(g.read(o, O::dir[i]), c.dir[i]) << i;
      EXPECT_EQ(g.read(o, O::pos[i]), c.pos[i]) << i;
      // The previous position and the attach point start equal to the position, so a new object
      // has no movement behind it.
      EXPECT_EQ(g.read(o, O::prev_pos[i]), c.pos[i]) << i;
      EXPECT_EQ(g.read(o, O::attach_point[i]), c.pos[i]) << i;
      EXPECT_EQ(g.read(o, O::vel[i]), c.vel[i]) << i;
    }
    // The slide over the floor happens just when the caller names a floor; the same offset without
    // one is added directly.
    EXPECT_EQ(calls_named("actor_place_at").size(), c.on_floor ? 1u : 0u);
    EXPECT_EQ(g.read(o, O::floor), c.on_floor ? kObjectMisc + 0x1900 : 0u);
  }
}

// --- colours ---

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

class ColourTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
  }
  static constexpr uint32_t kOut = kObjectMisc + 0x2000;
  // The routines return their colour through three addresses, here three bytes in a row, so
  // results above 255 are seen as they are stored.
  Rgb run(uint32_t routine, int32_t amount, Rgb in) {
    call_guest(g, routine, amount, in.r, in.g, in.b, kOut, kOut + 1, kOut + 2);
    return {g.u8(kOut), g.u8(kOut + 1), g.u8(kOut + 2)};
  }
};

TEST_F(ColourTest, DarkenAndBlendToMax) {
  // Blending moves a channel towards the largest by the given percentage: 100 goes to 100 + 50% of
  // 100 = 150. At 150 percent nothing is clamped, so 0 becomes 300, which is stored as 300 - 256 =
  // 44.
  struct Case {
    const char* name;
    uint32_t routine;
    int32_t amount;
    Rgb in, out;
  } const kCases[] = {
      {"darken 50", sym::colour_darken, 50, {200, 100, 0}, {100, 50, 0}},
      {"darken 0 copies", sym::colour_darken, 0, {200, 100, 3}, {200, 100, 3}},
      {"blend 50", sym::colour_blend_to_max, 50, {200, 100, 0}, {200, 150, 100}},
      {"blend 150 passes the maximum", sym::colour_blend_to_max, 150, {200, 100, 0}, {200, 250, 44}},
      {"blend 0 copies", sym::colour_blend_to_max, 0, {200, 100, 3}, {200, 100, 3}},
      {"hue 0 copies", sym::colour_rotate_hue, 0, {200, 100, 3}, {200, 100, 3}},
  };
  for (const Case& c : kCases) EXPECT_EQ(run(c.routine, c.amount, c.in), c.out) << c.name;
}

TEST_F(ColourTest, HueRotationFollowsTheWeights) {
  const float k[3] = {0.01f, 0.02f, 0.005f};
  tftest::DataImageWriter d(g);
  d.put(od::hue_k0, k[0]);
  d.put(od::hue_k1, k[1]);
  d.put(od::hue_k2, k[2]);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(od::kHueThresholds + 4 * i, 2147483648.0f);
  const Rgb in{200, 100, 30};
  // 85 is where the weights turn, 100 lies beyond it, and -128 and 127 are the ends of a signed
  // byte.
  for (int h : {40, -40, 100, -100, 85, -128, 127}) {
    // Truncates to a whole weight, so the cast must stay after the multiplication.
    auto w = [&](int steps, float kk) { return static_cast<int>(static_cast<float>(100 * steps) * kk); };
    const int ah = h < 0 ? -h : h;
    // The channel's own weight falls to zero at 85 steps either way. One neighbour's weight rises
    // over the same 85 steps and then falls again; the sign of h decides which neighbour it is.
    const int w0 = ah <= 85 ? w(85 - ah, k[0]) : 0;
    const int w1 = h > 0 ? 0 : h >= -85 ? w(-h, k[1]) : w(h + 170, k[1]);
    const int w2 = h < 0 ? 0 : h <= 85 ? w(h, k[2]) : w(170 - h, k[2]);
    // For h = 40 the weights are 45, 0 and 20, so red is 45 x 200 + 20 x 100 = 11000, green 45 x
    // 100 + 20 x 30 = 5100 and blue 20 x 200 + 45 x 30 = 5350.
    const int c1[3] = {w0 * in.r + w2 * in.g + w1 * in.b, w1 * in.r + w0 * in.g + w2 * in.b,
                       w2 * in.r + w1 * in.g + w0 * in.b};
    // Scaling by this maximum keeps the brightest channel at the input's 200: 11000, 5100 and 5350
    // become 200, 92 and 97.
    const int m1 = std::max({c1[0], c1[1], c1[2]});
    int out[3];
    for (int i = 0; i < 3; i++)
      out[i] =
          static_cast<uint8_t>(static_cast<uint32_t>((200.0f * static_cast<float>(c1[i])) / static_cast<float>(m1)));
    // The amount goes in as an unsigned byte, -40 as 0xD8, so the routine has to extend the sign
    // itself.
    EXPECT_EQ(run(sym::colour_rotate_hue, h & 0xFF, in), (Rgb{out[0], out[1], out[2]})) << h;
  }
}

// --- utilities ---

TEST_F(ObjectTest, RandomUtilitiesLeaveTheGeneratorForZero) {
  objects.set_rand_state(99);
  EXPECT_EQ(call_guest<int32_t>(g, sym::rand_int_inclusive, 0), 0);
  EXPECT_EQ(call_guest<float>(g, sym::rand_float_or_zero, 0.0f), 0.0f);
  // The state is unchanged, so neither call with zero made a draw.
  EXPECT_EQ(objects.rand_state(), 99u);
  // -1 draws once and gives 0.
  EXPECT_EQ(call_guest<int32_t>(g, sym::rand_int_inclusive, -1), 0);
  HostRandom r(99);
  r.next();
  // Equal states show exactly one draw for -1, and also keep r in step for the comparison below.
  EXPECT_EQ(objects.rand_state(), r.state());
  const int32_t v = call_guest<int32_t>(g, sym::rand_int_inclusive, 6);
  // The upper end is included, so an argument of 6 divides by 7 and gives 0 to 6.
  EXPECT_EQ(v, r.next() % 7);
}

TEST_F(ObjectTest, AttachResourcesWithNothingOnlyWritesLightZero) {
  const uint32_t o = kObjectMisc + 0x3000, t = kObjectMisc + 0x3400;
  // The pattern fills the whole record, so a write to a field that should be left alone shows in
  // the loop below.
  g.fill(o, 0x5A, O::size);
  // A model and light of -1 and a sound of 0 stand for none, so no resource call may be logged.
  g.write(t, ObjectType::model, -1);
  g.write(t, ObjectType::light, -1);
  g.write(t, ObjectType::sound, 0);
  log.clear();
  call_guest(g, sym::object_attach_resources, o, t);
  EXPECT_TRUE(log.lines().empty());
  for (uint32_t i = 0; i < O::size; i += 4) EXPECT_EQ(g.u32(o + i), i == O::light.off ? 0u : 0x5A5A5A5Au) << i;
}

}  // namespace
