// The small descriptor and flag queries.
#include <gtest/gtest.h>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/actor/descriptor_queries.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// Stands for a missing descriptor. It lies outside the kinds the tables use, the lowest of which
// is -2, so make() can tell it from a real kind.
constexpr int32_t kNoDescriptor = -100;

// The defaults describe an active creature of kind 1 with 10 hit points and an entry, so a row
// names only what differs from that. Designated initialisers must follow the order of declaration
// here; moving a field breaks the rows that name it together with others.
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

// The query is the guest address handed to call_guest. The whole result word is compared, so a
// query that returns its masked bit, such as 0x10, is told apart from one that returns 1.
struct Case {
  const char* name;
  uint32_t query;
  Object object;
  uint32_t expected;
};

class DescriptorQueriesTest : public actortest::ActorTest {
 protected:
  // The base fixture is set up before anything is built on it. One actor is enough, as make()
  // rewrites its fields and its descriptor's kind for each row.
  void SetUp() override {
    actortest::ActorTest::SetUp();
    build({0});
  }
  // Reuses the same actor and descriptor for every row and returns the same address each time. A
  // row is independent of the one before only in the fields written here; a query that reads
  // another field needs that field added, or the test must set it itself.
  uint32_t make(const Object& o) {
    const uint32_t a = actor(), d = w.descriptors[0];
    g.write(a, Actor::kind, o.record);
    // Without a descriptor the actor's pointer is 0. The descriptor record itself is still filled
    // in below, but the actor no longer leads to it.
    g.write(a, Actor::descriptor, o.kind == kNoDescriptor ? 0 : d);
    g.write(a, Actor::flags, o.flags);
    g.write(a + Actor::controller, C::hit_points, o.hit_points);
    // The rows vary only whether this word is zero.
    g.write(a + Actor::controller, C::entry, o.entry ? 0x80281020 : 0);
    g.write(d, D::kind, o.kind);
    g.write(d, D::flags, o.flags04);
    g.write(d, D::flags14, o.flags14);
    g.write(d, D::creature_flags, o.creature_flags);
    // The same for every row. Value34OfCreatures expects exactly this number back for kinds 1 and
    // 12.
    g.write(d, D::size_34, 52.0f);
    return a;
  }
};

// Many rows set more than the query should look at. Kind 5 counts as live with no flags, hit
// points or entry, which shows that those three tests apply to creatures alone; kind 11 answers 0
// to bit14 0x10 even with all 32 bits set, so there the kind decides before the word does.
TEST_F(DescriptorQueriesTest, Answers) {
  const Case kCases[] = {
      {"live creature", sym::actor_is_live_creature, {}, 1},
      {"live creature: kind 12", sym::actor_is_live_creature, {.kind = 12}, 1},
      {"live creature: no hit points", sym::actor_is_live_creature, {.hit_points = 0}, 0},
      {"live creature: inactive", sym::actor_is_live_creature, {.flags = 0}, 0},
      {"live creature: no entry", sym::actor_is_live_creature, {.entry = false}, 0},
      {"live creature: any living non-creature",
       sym::actor_is_live_creature,
       {.kind = 5, .flags = 0, .hit_points = 0, .entry = false},
       1},
      {"live creature: world item", sym::actor_is_live_creature, {.record = kRecordWorldItem}, 0},
      {"creature kind 1", sym::actor_is_creature_kind, {}, 1},
      {"creature kind 5", sym::actor_is_creature_kind, {.kind = 5}, 1},
      {"creature kind 12", sym::actor_is_creature_kind, {.kind = 12}, 1},
      {"creature kind: 4", sym::actor_is_creature_kind, {.kind = 4}, 0},
      {"creature kind: a player's actor", sym::actor_is_creature_kind, {.flags = 0x8000000}, 0},
      {"creature kind: the other player bit", sym::actor_is_creature_kind, {.flags = 0x10000000}, 0},
      {"creature kind: world item with those bits",
       sym::actor_is_creature_kind,
       {.record = kRecordWorldItem, .flags = 0x18000000},
       1},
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
  // make() runs while the arguments are evaluated, so the actor holds the row's values before the
  // guest call starts.
  for (const Case& k : kCases) EXPECT_EQ(call_guest<uint32_t>(g, k.query, make(k.object)), k.expected) << k.name;
}

// The descriptor holds 52 in every row where it can be reached, so the 0 for kind 4 comes from the
// kind test and not from an empty field.
TEST_F(DescriptorQueriesTest, Value34OfCreatures) {
  const struct {
    const char* name;
    int32_t kind;
    float expected;
  } kCases[] = {{"kind 1", 1, 52.0f}, {"kind 12", 12, 52.0f}, {"kind 4", 4, 0.0f}, {"none", kNoDescriptor, 0.0f}};
  for (const auto& k : kCases)
    EXPECT_EQ(call_guest<float>(g, sym::actor_desc_value34, make({.kind = k.kind})), k.expected) << k.name;
}

// The flag queries' rules, row for row: word, bit, the kinds tested, what a
// player character answers, whether a dead creature answers 1, and whether
// the answer is the masked bit or 0/1.
TEST_F(DescriptorQueriesTest, FlagQueriesByKindBitAndHitPoints) {
  // The two words are the descriptor's creature_flags, when word3c is true, and its flags14. The
  // kind11 answer is fixed: neither the bit nor the hit points change it.
  struct Rule {
    uint32_t query;
    bool word3c;
    uint32_t bit;
    bool kind4;
    uint32_t kind11;
    bool dead;
    bool masked;
  };
  // Thirteen rules by ten kinds, by bit set or clear, by alive or dead, make 520 calls. A new
  // query with the same shape needs only a row here.
  const Rule kRules[] = {
      {sym::actor_desc_bit14_0001, false, 0x1, false, 0, false, true},
      {sym::actor_desc_bit14_0002, false, 0x2, false, 0, false, true},
      {sym::actor_desc_bit14_0020, false, 0x20, true, 0, false, true},
      {sym::actor_desc_bit14_0080, false, 0x80, true, 1, false, true},
      {sym::actor_desc_bit14_0100, false, 0x100, true, 1, false, true},
      {sym::actor_desc_bit14_0200, false, 0x200, false, 1, false, true},
      {sym::actor_desc_bit3c_0001, true, 0x1, false, 1, false, false},
      {sym::actor_desc_bit3c_0002, true, 0x2, false, 1, true, false},
      {sym::actor_desc_bit3c_0004, true, 0x4, false, 0, true, false},
      {sym::actor_desc_bit3c_0010, true, 0x10, false, 0, true, false},
      {sym::actor_desc_bit3c_0020, true, 0x20, false, 0, false, true},
      {sym::actor_desc_bit3c_0400, true, 0x400, false, 0, false, true},
      {sym::actor_desc_bit3c_0800, true, 0x800, false, 0, true, false},
  };
  // Kinds 0, 5, 8, 14 and 15 and the missing descriptor must answer 0 under every rule, even with
  // the bit set.
  const int32_t kKinds[] = {kNoDescriptor, 0, 1, 4, 5, 8, 11, 12, 14, 15};
  for (const Rule& r : kRules) {
    for (int32_t kind : kKinds) {
      for (bool set : {true, false}) {
        for (bool dead : {false, true}) {
          // The clear case keeps all the other bits set: for bit 0x20 the word is 0xFFFFFFDF. A
          // query that tested a neighbouring bit would then answer non-zero and fail.
          const uint32_t word = set ? 0xFFFFFFFF : ~r.bit;
          Object o{.kind = kind, .hit_points = static_cast<uint16_t>(dead ? 0 : 10)};
          (r.word3c ? o.creature_flags : o.flags14) = word;
          uint32_t expected = 0;
          // The order of the tests matters. For actor_desc_bit3c_0002 on kind 1, a dead creature
          // expects 1 even with the bit clear, while a living one expects 0 when clear and 1 when
          // set. For actor_desc_bit14_0080 a set bit expects 0x80 on kinds 1, 4 and 12, but kind
          // 11 expects 1 whatever the word holds.
          if (kind == kDescPlayer)
            expected = r.kind11;
          else if (kind == 1 || kind == 12 || (r.kind4 && kind == 4))
            expected = r.dead && dead ? 1 : !set ? 0 : r.masked ? r.bit : 1;
          EXPECT_EQ(call_guest<uint32_t>(g, r.query, make(o)), expected)
              << std::hex << "query 0x" << r.query << std::dec << " kind " << kind << (set ? " set" : " clear")
              << (dead ? " dead" : " alive");
        }
      }
    }
  }
}

TEST_F(DescriptorQueriesTest, SizesByKind) {
  using namespace shadow_data;
  // Four different values, none of them equal to a descriptor size below, so the shadow radius
  // alone tells which source was read.
  kShadowCreature.set(g, 1.5f);
  kShadowBox.set(g, 2.5f);
  kShadowPooledItem.set(g, 3.5f);
  kShadowOther.set(g, 4.5f);
  // Hides the Case of the enclosing namespace within this test.
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t flags14;
    bool box_shape;
    float wall, low, f40, shadow;
  };
  // Sizes: +0x18 18, +0x1C 28, +0x28 40, +0x2C 44, +0x30 48, +0x34 52, +0x40 64.
  const Case kCases[] = {
      {"kind 0", 0, 0, true, 0, 0, 0, 4.5f},
      {"kind 1", 1, 0, true, 40, 48, 64, 1.5f},
      {"box with a shape", 2, 0, true, 0, 0, 0, 28},
      {"box without", 2, 0, false, 0, 0, 0, 2.5f},
      {"kind 4", 4, 0, true, 40, 48, 0, 4.5f},
      {"kind 5", 5, 0, true, 18, 0, 0, 18},
      {"pooled item", 8, 0x1, true, 0, 0, 0, 3.5f},
      {"other item", 8, 0, true, 0, 0, 0, 18},
      {"player character", 11, 0, true, 44, 52, 0, 1.5f},
      {"kind 12", 12, 0, true, 40, 48, 64, 1.5f},
      {"kind 14", 14, 0, true, 0, 0, 0, 4.5f},
      {"kind 15", 15, 0, true, 0, 0, 0, 4.5f},
      {"kind -2", -2, 0, true, 0, 0, 0, 4.5f},
      {"no descriptor", kNoDescriptor, 0, true, 0, 0, 0, 0},
  };
  // Each row checks four queries against one state of the descriptor. Kind 11 reads +0x2C and
  // +0x34 where kinds 1, 4 and 12 read +0x28 and +0x30.
  for (const Case& k : kCases) {
    const uint32_t a = make({.kind = k.kind, .flags14 = k.flags14});
    const uint32_t d = w.descriptors[0];
    const std::pair<uint32_t, float> sizes[] = {{0x18, 18}, {0x1C, 28}, {0x28, 40}, {0x2C, 44},
                                                {0x30, 48}, {0x34, 52}, {0x40, 64}};
    // Written by raw offset after make(), which also writes size_34, so the values listed here are
    // the ones that hold.
    for (const auto& [off, v] : sizes) g.write_f32(d + off, v);
    // The zero comes after the sizes so that they cannot overwrite it. No later row is a box, so
    // nothing has to put the old value back.
    if (!k.box_shape) g.write(d, D::box_sub_kind, 0);
    EXPECT_EQ(call_guest<float>(g, sym::actor_wall_radius, a), k.wall) << k.name;
    EXPECT_EQ(call_guest<float>(g, sym::actor_collision_height_low, a), k.low) << k.name;
    EXPECT_EQ(call_guest<float>(g, sym::actor_desc_float_40, a), k.f40) << k.name;
    EXPECT_EQ(call_guest<float>(g, sym::actor_shadow_radius, a), k.shadow) << k.name;
  }
}

// On an actor record either player bit is enough, even with kind 4 or no descriptor. Without the
// bits the kind decides, and kind 11 is not among those that cast. On a world item the bits count
// for nothing, which is why that row uses kind 4.
TEST_F(DescriptorQueriesTest, CastsShadow) {
  const Case kCases[] = {
      {"player without a descriptor", sym::actor_casts_shadow, {.kind = kNoDescriptor, .flags = 0x8000000}, 1},
      {"other player bit, kind 4", sym::actor_casts_shadow, {.kind = 4, .flags = 0x10000000}, 1},
      {"kind 1", sym::actor_casts_shadow, {}, 1},
      {"kind 5", sym::actor_casts_shadow, {.kind = 5}, 1},
      {"kind 8", sym::actor_casts_shadow, {.kind = 8}, 1},
      {"kind 12", sym::actor_casts_shadow, {.kind = 12}, 1},
      {"kind 4", sym::actor_casts_shadow, {.kind = 4}, 0},
      {"kind 11 without the player bits", sym::actor_casts_shadow, {.kind = 11}, 0},
      {"world item with the player bits",
       sym::actor_casts_shadow,
       {.record = kRecordWorldItem, .kind = 4, .flags = 0x18000000},
       0},
      {"no descriptor", sym::actor_casts_shadow, {.kind = kNoDescriptor}, 0},
  };
  for (const Case& k : kCases) EXPECT_EQ(call_guest<uint32_t>(g, k.query, make(k.object)), k.expected) << k.name;
}

// An actor answers with its own type_id, while the other two records answer with the level's type
// list at type_index.
TEST_F(DescriptorQueriesTest, TypeIdOfAnActorAndOfOtherRecords) {
  const actortest::BuiltLevel level = actortest::build_level(g, {{.kind = kDescItem}}, {1000, 2093, 7300}, {});
  actortest::fake_world_tables(fakes);
  const uint32_t a = level.world.actor(0);
  // Index 1 would give 2093 and type_id gives 1014, so the two sources cannot be confused. Both
  // stay in place when the record kind changes below, which leaves the kind as the only cause of
  // the new answer.
  g.write(a, Actor::type_index, 1);
  g.write(a, Actor::type_id, 1014);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_type_id, a), 1014u) << "actor";
  g.write(a, Actor::kind, kRecordWorldItem);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_type_id, a), 2093u) << "world item";
  g.write(a, Actor::kind, kRecordObject);
  // Moving to entry 2 makes the answer 7300, so it cannot be left over from the world item's call.
  g.write(a, Actor::type_index, 2);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_type_id, a), 7300u) << "model object";
}

}  // namespace
