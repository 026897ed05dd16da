// The small descriptor and flag queries.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

constexpr int32_t kNoDescriptor = -100;

struct Object {
  uint8_t record = kRecordActor;
  int32_t kind = kDescCreature;  // kNoDescriptor: none
  uint32_t flags = kActorActive;
  uint16_t hit_points = 10;
  bool entry = true;
  uint32_t flags04 = 0;
  uint32_t flags14 = 0;
  uint32_t creature_flags = 0;
};

struct Case {
  const char* name;
  uint32_t query;
  Object object;
  uint32_t expected;
};

class DescriptorQueriesTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    actortest::ActorTest::SetUp();
    build({0});
  }
  uint32_t make(const Object& o) {
    const uint32_t a = actor(), d = w.descriptors[0];
    g.write(a, Actor::kind, o.record);
    g.write(a, Actor::descriptor, o.kind == kNoDescriptor ? 0 : d);
    g.write(a, Actor::flags, o.flags);
    g.write(a + Actor::controller, C::hit_points, o.hit_points);
    g.write(a + Actor::controller, C::entry, o.entry ? 0x80281020 : 0);
    g.write(d, D::kind, o.kind);
    g.write(d, D::flags, o.flags04);
    g.write(d, D::flags14, o.flags14);
    g.write(d, D::creature_flags, o.creature_flags);
    g.write(d, D::size_34, 52.0f);
    return a;
  }
};

TEST_F(DescriptorQueriesTest, Answers) {
  const Case kCases[] = {
      {"live creature", sym::actor_is_live_creature, {}, 1},
      {"live creature: kind 12", sym::actor_is_live_creature, {.kind = 12}, 1},
      {"live creature: no hit points", sym::actor_is_live_creature, {.hit_points = 0}, 0},
      {"live creature: inactive", sym::actor_is_live_creature, {.flags = 0}, 0},
      {"live creature: no entry", sym::actor_is_live_creature, {.entry = false}, 0},
      {"live creature: any living non-creature", sym::actor_is_live_creature,
       {.kind = 5, .flags = 0, .hit_points = 0, .entry = false}, 1},
      {"live creature: world item", sym::actor_is_live_creature, {.record = kRecordWorldItem}, 0},
      {"creature kind 1", sym::actor_is_creature_kind, {}, 1},
      {"creature kind 5", sym::actor_is_creature_kind, {.kind = 5}, 1},
      {"creature kind 12", sym::actor_is_creature_kind, {.kind = 12}, 1},
      {"creature kind: 4", sym::actor_is_creature_kind, {.kind = 4}, 0},
      {"creature kind: a player's actor", sym::actor_is_creature_kind, {.flags = 0x8000000}, 0},
      {"creature kind: the other player bit", sym::actor_is_creature_kind, {.flags = 0x10000000}, 0},
      {"creature kind: world item with those bits", sym::actor_is_creature_kind,
       {.record = kRecordWorldItem, .flags = 0x18000000}, 1},
      {"creature kind: no descriptor", sym::actor_is_creature_kind, {.kind = kNoDescriptor}, 0},
      {"bit14 0x10: kind 11", sym::actor_desc_bit14_0010, {.kind = 11, .flags14 = 0xFFFFFFFF}, 0},
      {"bit14 0x10: kind 4", sym::actor_desc_bit14_0010, {.kind = 4, .flags14 = 0x30}, 0x10},
      {"bit14 0x10: kind 12", sym::actor_desc_bit14_0010, {.kind = 12, .flags14 = 0x10}, 0x10},
      {"bit14 0x10: kind 1 clear", sym::actor_desc_bit14_0010, {.flags14 = 0xFFEF}, 0},
      {"bit14 0x10: no descriptor", sym::actor_desc_bit14_0010, {.kind = kNoDescriptor}, 0},
      {"player kind", sym::actor_is_player_kind, {.kind = 11}, 1},
      {"player kind: 1", sym::actor_is_player_kind, {}, 0},
      {"bit3c 0x8", sym::actor_desc_bit3c_0008, {.creature_flags = 0xFFFF}, 0x8},
      {"bit3c 0x1000", sym::actor_desc_bit3c_1000, {.kind = 12, .creature_flags = 0xFFFF}, 0x1000},
      {"bit3c 0x200", sym::actor_desc_bit3c_0200, {.creature_flags = 0xFFFF}, 0x200},
      {"bit3c: kind 4", sym::actor_desc_bit3c_0008, {.kind = 4, .creature_flags = 0xFFFF}, 0},
      {"bit3c: no descriptor", sym::actor_desc_bit3c_0200, {.kind = kNoDescriptor}, 0},
      {"always true", sym::actor_query_true, {.kind = kNoDescriptor}, 1},
      {"bit04 0x4", sym::actor_desc_bit04_0004, {.kind = 3, .flags04 = 0x4}, 1},
      {"bit04: clear", sym::actor_desc_bit04_0004, {.flags04 = 0xFFFB}, 0},
      {"bit04: no descriptor", sym::actor_desc_bit04_0004, {.kind = kNoDescriptor}, 0},
      {"flag 0x1", sym::actor_flag_0001, {.flags = 0x3}, 1},
      {"flag 0x1: world item", sym::actor_flag_0001, {.record = kRecordWorldItem, .flags = 0x1}, 0},
  };
  for (const Case& k : kCases) EXPECT_EQ(call_guest<uint32_t>(g, k.query, make(k.object)), k.expected) << k.name;
}

TEST_F(DescriptorQueriesTest, Value34OfCreatures) {
  const struct {
    const char* name;
    int32_t kind;
    float expected;
  } kCases[] = {{"kind 1", 1, 52.0f}, {"kind 12", 12, 52.0f}, {"kind 4", 4, 0.0f}, {"none", kNoDescriptor, 0.0f}};
  for (const auto& k : kCases)
    EXPECT_EQ(call_guest<float>(g, sym::actor_desc_value34, make({.kind = k.kind})), k.expected) << k.name;
}

}  // namespace
