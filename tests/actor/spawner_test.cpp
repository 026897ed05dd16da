// The spawner's set-up, delay and spawns. The pools, the placement and type
// tables, the floor queries and the random draws are fakes that note the
// words they are given.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/actor/level_objects.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using Words = std::vector<uint32_t>;

// The two floors must differ, so that the calls show whether a spawn used the spawner's own floor
// or the one found under a scattered point.
constexpr uint32_t kFloor = 0x80290000;   // the spawner's floor
constexpr uint32_t kRegion = 0x80290100;  // what the region query finds
constexpr uint32_t kTemplate = 0x80291000;
constexpr uint32_t kItem = 0x80292000;
constexpr uint32_t kTypeId = 0x1234;
constexpr uint32_t kChild = 0xFFFFFFFE;  // stands for the child actor in the cases
// The first is a squared speed, compared without taking a root. The second is the upward speed
// given to an item when the spawner is at rest.
constexpr float kStill2 = 0.01f, kThrow = 6.0f;

// Floats are compared as raw words, so the match is exact and the argument lists can mix floats,
// addresses and integers.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// a0..a3 and the stack words after them.
Words args(const guest::Guest& g, int n) {
  Words w;
  // The stack index counts from the first argument, so i = 4 is the fifth word and n is the total
  // number of words.
  for (int i = 0; i < n; i++) w.push_back(i < 4 ? g.gpr(reg::a0 + i) : g.stack_arg(i));
  return w;
}

// Holds a spawner and a second actor that plays the child. Each fake adds a line to calls, and the
// three spawn fakes also keep their full argument list in words, so a test checks the order of the
// steps and the exact data passed.
class SpawnerTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescSpawner, kDescCreature});
    a = actor(0);
    c = controller(0);
    child = actor(1);
    desc = g.read(a, Actor::descriptor);
    // These go into the guest's data where the spawner code reads them, so the tests choose the
    // thresholds and the scatter range themselves.
    spawner_data::kItemStillSpeed2.set(g, kStill2);
    spawner_data::kItemThrowSpeed.set(g, kThrow);
    spawner_data::kScatterLow.set(g, -8.0f);
    spawner_data::kScatterHigh.set(g, 8.0f);
    // The fields get mostly different values, so a word in the wrong place of an argument list
    // shows up.
    const float pos[3] = {5.0f, 2.0f, 7.0f}, tilt[4] = {0.1f, 0.2f, 0.3f, 0.9f};
    for (uint32_t i = 0; i < 3; i++) g.write(a, Actor::position[i], pos[i]);
    for (uint32_t i = 0; i < 4; i++) g.write(a, Actor::tilt[i], tilt[i]);
    g.write(a, Actor::heading, 0.5f);
    g.write(a, Actor::floor, kFloor);
    g.write(a, Actor::type_id, uint16_t{3000});
    g.write(desc, spawner::spawns, int16_t{5});
    g.write(desc, spawner::object_kind, int16_t{9});
    g.write(desc, spawner::child_type, int16_t{3});
    g.write(desc, spawner::child_placement, int16_t{4});
    for (uint32_t i = 0; i < 3; i++) g.write(desc, spawner::child_scale[i], 1.5f + static_cast<float>(i));
    // The spawn routine is called directly, without the set-up that would copy this count from the
    // descriptor.
    g.write(c, parent_counts::spawns_to_come, 5);

    fake(sym::object_spawn, [this](guest::Guest& g) {
      calls.push_back("object_spawn");
      // Must cover the routine's whole argument list, since the tests compare the vector as a
      // whole. The two fakes after this one take 11 and 16 words for the same reason.
      words = args(g, 20);
      g.set_v0(result);
    });
    fake(sym::world_item_spawn, [this](guest::Guest& g) {
      calls.push_back("world_item_spawn");
      words = args(g, 11);
      g.set_v0(result);
    });
    fake(sym::actor_spawn_pooled, [this](guest::Guest& g) {
      calls.push_back("actor_spawn_pooled");
      words = args(g, 16);
      g.set_v0(result);
    });
    // Index -1 finds nothing, as for a spawner without a template, and other indices find the one
    // template.
    fake(sym::world_placement, [this](guest::Guest& g) {
      calls.push_back("world_placement " + std::to_string(static_cast<int32_t>(g.a1())));
      EXPECT_EQ(g.a0(), World::base);
      g.set_v0(static_cast<int32_t>(g.a1()) == -1 ? 0u : kTemplate);
    });
    fake(sym::world_type_id, [this](guest::Guest& g) {
      calls.push_back("world_type_id " + std::to_string(g.a1()));
      g.set_v0(kTypeId);
    });
    // The query takes a pointer to three floats, so the point is read from guest memory during the
    // call.
    fake(sym::region_query, [this](guest::Guest& g) {
      calls.push_back("region_query " + std::to_string(g.f32(g.a1())) + " " + std::to_string(g.f32(g.a1() + 4)) + " " +
                      std::to_string(g.f32(g.a1() + 8)));
      g.set_v0(region);
    });
    // Takes the floor, x and z as words in integer registers and returns the height in
    // floating-point register 0.
    fake(sym::surface_height, [this](guest::Guest& g) {
      calls.push_back("surface_height " + hex(g.a0()) + " " + std::to_string(std::bit_cast<float>(g.a1())) + " " +
                      std::to_string(std::bit_cast<float>(g.a2())));
      g.set_fpr_f32(0, height);
    });
    // The bounds arrive in floating-point registers 12 and 14. Draws are handed out in turn and
    // start again at the end, and an empty list gives 0, which also avoids a remainder by zero.
    fake(sym::rand_lerp, [this](guest::Guest& g) {
      calls.push_back("rand " + std::to_string(g.fpr_f32(12)) + " " + std::to_string(g.fpr_f32(14)));
      g.set_fpr_f32(0, draws.empty() ? 0.0f : draws[draw++ % draws.size()]);
    });
  }
  void velocity(float x, float y, float z) {
    g.write(a, Actor::velocity[0], x);
    g.write(a, Actor::velocity[1], y);
    g.write(a, Actor::velocity[2], z);
  }
  // Clears both records first, so that a case in which nothing is spawned ends with an empty words
  // instead of the previous case's.
  void spawn() {
    calls.clear();
    words.clear();
    call_guest(g, sym::spawner_spawn_one, a, c);
  }
  int32_t left() { return g.read(c, parent_counts::spawns_to_come); }
  int32_t live_actors() { return g.read(c, parent_counts::live_children); }
  // The address of the spawner's live count, not its value. It is handed to the spawned thing, and
  // is separate from the live_children count that live_actors reads.
  uint32_t counter() const { return c + spawner::live.off; }

  uint32_t a = 0, c = 0, child = 0, desc = 0;
  uint32_t result = 0, region = 0;
  float height = 1.0f;
  std::vector<float> draws;
  size_t draw = 0;
  std::vector<std::string> calls;
  Words words;
};

// Starts from stale counts of 4 and 2, which set-up must clear. The note shows 7 left at the
// moment the state is set, so the count has to be copied from the descriptor before that.
TEST_F(SpawnerTest, InitCountsFromTheDescriptorAndStartsWithNoDelay) {
  g.write(desc, spawner::spawns, int16_t{7});
  g.write(c, spawner::live, 4);
  g.write(c, parent_counts::live_children, 2);
  fake(sym::actor_set_state, [this](guest::Guest& g) {
    calls.push_back("state " + std::to_string(g.a2()) + " left " + std::to_string(left()));
    // Set-up must zero the delay after entering the state. If it did so earlier, this 5 would
    // survive and the first spawn would have to wait.
    g.write(c, spawner::delay, 5.0f);  // as the on-enter slot draws one
  });
  call_guest(g, sym::spawner_init, a, c);
  EXPECT_EQ(calls, std::vector<std::string>{"state 0 left 7"});
  EXPECT_EQ(g.read(c, C::tables), kSpawnerTables);
  EXPECT_EQ(g.read(c, C::update_cb), sym::spawner_update);
  EXPECT_EQ(g.read(c, spawner::live), 0);
  EXPECT_EQ(live_actors(), 0);
  EXPECT_EQ(g.read(c, spawner::delay), 0.0f);
}

// The two bounds reach the draw in the order low, high, and the result is stored unchanged.
TEST_F(SpawnerTest, DelayIsDrawnBetweenTheDescriptorsBounds) {
  g.write(desc, spawner::delay_low, 30.0f);
  g.write(desc, spawner::delay_high, 90.0f);
  draws = {42.5f};
  call_guest(g, sym::spawner_delay_start, a, c);
  EXPECT_EQ(calls, std::vector<std::string>{"rand 30.000000 90.000000"});
  EXPECT_EQ(g.read(c, spawner::delay), 42.5f);
}

// Covers both modes and the ways a spawn can come to nothing. The count to come falls only by what
// was really made, and the live children count and the parent link change for actor children
// alone.
TEST_F(SpawnerTest, Spawns) {
  const uint32_t kTiltWords[4] = {bits(0.1f), bits(0.2f), bits(0.3f), bits(0.9f)};
  // The 20 words for an object: the pool, the spawner twice, the live counter's address, the
  // object kind, then velocity, tilt, position and floor. The position is words 13 to 15 and the
  // floor word 16, which the scatter test relies on.
  const Words object_words = [&] {
    Words w = {World::base + World::object_pool, a, a, counter(), 0, 9, bits(1.0f), bits(2.0f), bits(3.0f)};
    w.insert(w.end(), kTiltWords, kTiltWords + 4);
    w.insert(w.end(), {bits(5.0f), bits(2.0f), bits(7.0f), kFloor, 0xFFFFFFFFu, 0, 0});
    return w;
  }();
  // The velocity is the only part that differs between the item cases, so it is the parameter.
  auto item_words = [&](float vx, float vy, float vz) {
    return Words{World::base + World::item_pool,
                 counter(),
                 kTypeId,
                 bits(vx),
                 bits(vy),
                 bits(vz),
                 bits(5.0f),
                 bits(2.0f),
                 bits(7.0f),
                 kFloor,
                 0};
  };
  // An actor gets the child type, the template, the floor, position, heading, velocity and the
  // descriptor's child scale of 1.5, 2.5 and 3.5, with the counter's address last.
  const Words actor_words = {0x800C619C, 3,          0,          kTemplate,  kFloor,     bits(5.0f),
                             bits(2.0f), bits(7.0f), bits(0.5f), bits(1.0f), bits(2.0f), bits(3.0f),
                             bits(1.5f), bits(2.5f), bits(3.5f), counter()};
  const std::vector<std::string> by_template = {"world_placement 4"};
  const std::vector<std::string> item_calls = {"world_placement 4", "world_type_id 3", "world_item_spawn"};
  const std::vector<std::string> actor_calls = {"world_placement 4", "actor_spawn_pooled"};
  struct Case {
    const char* what;
    uint32_t mode;
    int32_t kind;  // of the template; -1: no template
    bool moving;
    // What the faked pool returns. For objects it is the number made, so 3 leaves 5 - 3 = 2. For
    // items and actors it is an address, counted as one whatever its value, with 0 for none made.
    uint32_t result;
    int32_t left, live;
    std::vector<std::string> calls;
    Words words;
  };
  // Template kind 8 makes an item, while kinds 1 and 10 make an actor. Kinds 0 and 11 make
  // nothing, and the pool's answer of 1 in those rows shows that the count stays at 5 because no
  // pool was asked.
  const Case cases[] = {
      {"object, none made", kSpawnObject, 1, true, 0, 5, 0, {"object_spawn"}, object_words},
      {"object, one made", kSpawnObject, 1, true, 1, 4, 0, {"object_spawn"}, object_words},
      {"object, three made", kSpawnObject, 1, true, 3, 2, 0, {"object_spawn"}, object_words},
      {"item from a spawner at rest flies up", kSpawnTemplate, 8, false, kItem, 4, 0, item_calls,
       item_words(0.0f, kThrow, 0.0f)},
      {"item from a moving spawner", kSpawnTemplate, 8, true, kItem, 4, 0, item_calls, item_words(1.0f, 2.0f, 3.0f)},
      {"no item made", kSpawnTemplate, 8, true, 0, 5, 0, item_calls, item_words(1.0f, 2.0f, 3.0f)},
      {"actor child", kSpawnTemplate, 1, true, kChild, 4, 1, actor_calls, actor_words},
      {"actor child of kind 10", kSpawnTemplate, 10, true, kChild, 4, 1, actor_calls, actor_words},
      {"no actor made", kSpawnTemplate, 1, true, 0, 5, 0, actor_calls, actor_words},
      {"template kind 0", kSpawnTemplate, 0, true, 1, 5, 0, by_template, {}},
      {"template kind 11", kSpawnTemplate, 11, true, 1, 5, 0, by_template, {}},
      {"no template", kSpawnTemplate, -1, true, 1, 5, 0, {"world_placement -1"}, {}},
      {"unknown mode", 2, 1, true, 1, 5, 0, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(desc, spawner::mode, k.mode);
    g.write(desc, spawner::child_placement, int16_t(k.kind < 0 ? -1 : 4));
    g.write(kTemplate, ActorDescriptor::kind, k.kind);
    // A moving spawner has a squared speed of 1 + 4 + 9 = 14, far above the limit of 0.01, so its
    // item inherits the velocity. At rest the small velocity is dropped and the item gets (0, 6,
    // 0).
    if (k.moving)
      velocity(1.0f, 2.0f, 3.0f);
    else
      velocity(0.05f, 0.0f, -0.05f);  // squared speed 0.005, below the still speed
    g.write(c, parent_counts::spawns_to_come, 5);
    g.write(c, parent_counts::live_children, 0);
    // Unlinks the child again, so that a parent left by an earlier case cannot satisfy the check.
    g.write(child + Actor::controller, C::parent, 0u);
    result = k.result == kChild ? child : k.result;
    spawn();
    // The floor's height is asked for before the mode is looked at, so this line is expected even
    // when nothing is spawned. The height of 1 lies below the spawner's 2, so the position does
    // not change.
    std::vector<std::string> want = {"surface_height " + hex(kFloor) + " 5.000000 7.000000"};
    want.insert(want.end(), k.calls.begin(), k.calls.end());
    EXPECT_EQ(calls, want);
    EXPECT_EQ(words, k.words);
    EXPECT_EQ(left(), k.left);
    EXPECT_EQ(live_actors(), k.live);
    EXPECT_EQ(g.read(child + Actor::controller, C::parent), k.live ? a : 0u);
  }
}

// Spawner types 4010 to 4022 each give the child a type of their own. The numbers follow no simple
// offset, so they are listed in full. 4009 and 4023 lie just outside and leave the child's type
// alone.
TEST_F(SpawnerTest, ActorChildTakesItsSpawnersChildType) {
  g.write(desc, spawner::mode, kSpawnTemplate);
  g.write(kTemplate, ActorDescriptor::kind, kDescCreature);
  region = kRegion;  // for the scattering types
  struct Case {
    uint16_t spawner, child;
  };
  const Case cases[] = {{4010, 1002}, {4011, 1000}, {4012, 1001}, {4013, 1005}, {4014, 1006},
                        {4015, 1007}, {4016, 1008}, {4017, 1011}, {4018, 1013}, {4019, 1015},
                        {4020, 1016}, {4021, 1014}, {4022, 1023}, {4009, 777},  {4023, 777}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spawner);
    g.write(a, Actor::type_id, k.spawner);
    // Written afresh for each case, so an assignment that did not happen shows as 777 and not as
    // the type from the case before.
    g.write(child, Actor::type_id, uint16_t{777});  // as its set-up left it
    result = child;
    spawn();
    EXPECT_EQ(g.read(child, Actor::type_id), k.child);
  }
}

// Types 4018 to 4021 look for a floor at a random offset, and fall back to the spawner's position
// and floor when there is none. With a floor in hand, the height becomes the larger of the current
// one and the floor's: 3.5 lifts a spawn from 2, while 1 leaves it there.
TEST_F(SpawnerTest, FourTypesScatterAndOnlyEverRise) {
  g.write(desc, spawner::mode, kSpawnObject);
  // The first draw is added to x and the second to z: 5 + 2 = 7 and 7 - 3 = 4. The opposite signs
  // would give away a swap.
  draws = {2.0f, -3.0f};
  struct Case {
    const char* what;
    uint16_t type;
    uint32_t spawner_floor, region;
    float height;
    std::vector<std::string> calls;
    float x, y, z;
    uint32_t floor;
  };
  const std::string rands = "rand -8.000000 8.000000";
  const std::string query = "region_query 7.000000 2.000000 4.000000";
  auto at = [](uint32_t floor) { return "surface_height " + hex(floor) + " 5.000000 7.000000"; };
  // Rows without a floor expect no height query at all, so the 9 and the 4 given as heights there
  // must have no effect.
  const Case cases[] = {
      {"onto the floor found", 4018, kFloor, kRegion, 1.0f, {rands, rands, query, at(kRegion)}, 7, 2, 4, kRegion},
      {"raised to it", 4021, kFloor, kRegion, 3.5f, {rands, rands, query, at(kRegion)}, 7, 3.5f, 4, kRegion},
      {"no floor: back at the spawner", 4019, kFloor, 0, 1.0f, {rands, rands, query, at(kFloor)}, 5, 2, 7, kFloor},
      {"and raised on its floor", 4020, kFloor, 0, 2.5f, {rands, rands, query, at(kFloor)}, 5, 2.5f, 7, kFloor},
      {"no floor anywhere", 4018, 0, 0, 9.0f, {rands, rands, query}, 5, 2, 7, 0},
      {"others stay", 4017, kFloor, kRegion, 1.0f, {at(kFloor)}, 5, 2, 7, kFloor},
      {"others rise too", 4022, kFloor, kRegion, 4.0f, {at(kFloor)}, 5, 4, 7, kFloor},
      {"without a floor, as placed", 4022, 0, kRegion, 4.0f, {}, 5, 2, 7, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.write(a, Actor::type_id, k.type);
    g.write(a, Actor::floor, k.spawner_floor);
    region = k.region;
    height = k.height;
    // Starts the draws over, so each case scatters by 2 and then -3 whatever the one before it
    // used.
    draw = 0;
    spawn();
    std::vector<std::string> want = k.calls;
    want.push_back("object_spawn");
    EXPECT_EQ(calls, want);
    // Stops here if the spawn was not reached, since the words read next would not exist.
    ASSERT_EQ(words.size(), 20u);
    EXPECT_EQ((Words{words[13], words[14], words[15], words[16]}), (Words{bits(k.x), bits(k.y), bits(k.z), k.floor}));
  }
}

}  // namespace
