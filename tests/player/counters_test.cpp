// The first player's score counters: who gets the credit, the once-only
// kind-12 count, the marker levels' next marker and the comment.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/marker_level.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/player/support/weapon_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::player::controller_of;
using game::player::Player;
using game::player::PlayerManager;
using game::world::World;
using game::guest::call_guest;
using namespace playertest;
namespace ml = game::world::marker_level;

constexpr uint32_t kStartPoints = 0x80398600;  // 20-byte records

// Each test prepares a defeated actor x with its controller c, names an attacker in last_hitter,
// and calls the guest's counter update. Results are read from the four counter bytes of the first
// player, from the world's kind-12 count and from the recorded calls. The default is a kind-12
// actor hit by the first player.
class CountersTest : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  WeaponBench weapons{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    weapons.set_up();
    build_manager(2, {0, 1});
    // The attacker's kind is checked before any credit is given, so both players and the held item
    // are marked as proper actors; a refusal in the tests then has another cause.
    for (uint32_t a : {p1, p1 + Player::held, player(1)}) g.write(a, Actor::kind, game::actor::kRecordActor);
    record(sym::world_start_points_find, "world_start_points_find", 4, [](guest::Guest& tg) {
      tg.write_s32(tg.a2(), 1);
      tg.write_s32(tg.a3(), 6);
      tg.set_v0(kStartPoints);
    });
    // The order table runs backwards, 5 down to 0, so an index used without going through the
    // table picks a different record.
    for (uint32_t i = 0; i < 6; i++) g.write_s32(ml::kOrderTable + 4 * i, static_cast<int32_t>(5 - i));
    // Every word holds its own index, five words to a record, so the coordinates passed on reveal
    // the record: record 2 starts with 10, 11, 12.
    for (uint32_t w = 0; w < 8 * 5; w++) g.write_f32(kStartPoints + 4 * w, static_cast<float>(w));
    // These two values come back as the last arguments of the spawn call, 0x21 and 0x25F.
    g.write_u32(ml::actor_type_index.addr, 33);
    g.write_u32(ml::placement_sub_id.addr, 607);
    x = weapons.make_actor(0, 12, 0.0f, 0.0f, 0.0f);
    c = controller_of(x);
    g.write(c, ActorStateController::last_hitter, p1);
    g.write(World::base, World::kind12_count, 4);
  }
  void defeat() { call_guest(g, sym::player_update_counters, x, c); }
  uint8_t counter(uint32_t i) const { return g.read(p1, Player::counters[i]); }
  void set_counters(uint8_t a, uint8_t b, uint8_t cc, uint8_t d) {
    g.write(p1, Player::counters[0], a), g.write(p1, Player::counters[1], b);
    g.write(p1, Player::counters[2], cc), g.write(p1, Player::counters[3], d);
  }
  std::vector<int> counters() const { return {counter(0), counter(1), counter(2), counter(3)}; }
  uint32_t p1 = player(0);
  uint32_t x = 0, c = 0;
};

TEST_F(CountersTest, OnlyTheFirstPlayersBodyOrHeldItemGetsTheCredit) {
  const uint32_t other_item = 0x80398900;
  g.write(other_item, Actor::kind, uint8_t{3});
  struct Case {
    const char* name;
    uint32_t attacker;
    int32_t records;
    bool counted;
  };
  const Case cases[] = {{"body", p1, 2, true},
                        {"held item", p1 + Player::held, 2, true},
                        {"the copy", p1 + Player::held_copy, 2, false},
                        {"another player", player(1), 2, false},
                        {"nobody", 0, 2, false},
                        {"no player records", p1, 0, false}};
  for (const Case& k : cases) {
    log.clear();
    set_counters(0, 0, 0, 0);
    // A counted kind-12 actor is marked in these flags. Without the reset, only the first case
    // could raise the counter.
    g.write(c, ActorStateController::creature_flags2, 0u);
    g.write(c, ActorStateController::last_hitter, k.attacker);
    g.write(PlayerManager::base, PlayerManager::record_count, k.records);
    defeat();
    EXPECT_EQ(counter(0), k.counted ? 1 : 0) << k.name;
    EXPECT_EQ(calls_named("voice_comment_on_score").size(), k.counted ? 1u : 0u) << k.name;
  }
  // The last case left the record count at 0, which alone would refuse the credit; it is restored
  // so that the attacker's kind is the only reason left.
  g.write(PlayerManager::base, PlayerManager::record_count, 2);
  g.write(p1, Actor::kind, uint8_t{2});
  g.write(c, ActorStateController::last_hitter, p1);
  defeat();
  EXPECT_EQ(counter(0), 0) << "the attacker is no actor";
}

TEST_F(CountersTest, ByKind) {
  struct Case {
    const char* name;
    int32_t kind;
    int8_t attack;
    bool pooled;
    std::vector<int> after;  // from (5, 0, 5, 5)
    int32_t world_count;
  };
  // An ordinary kind 12 raises counter 0 and lowers counter 1 and the world's count. A pooled one
  // goes to counter 2 like other kinds. Attack 10 leads to counter 3 only for kind 1, as the last
  // row shows with kind 4.
  const Case cases[] = {
      {"kind 12", 12, 0, false, {6, 255, 5, 5}, 3},
      {"pooled kind 12", 12, 0, true, {5, 0, 6, 5}, 4},
      {"kind 1 by attack 10", 1, 10, false, {5, 0, 5, 6}, 4},
      {"kind 1 by another attack", 1, 9, false, {5, 0, 6, 5}, 4},
      {"other kind", 4, 10, false, {5, 0, 6, 5}, 4},
  };
  for (const Case& k : cases) {
    log.clear();
    // Counter 1 starts at 0, so lowering it wraps the byte to 255, the value expected in the first
    // row.
    set_counters(5, 0, 5, 5);
    g.write(World::base, World::kind12_count, 4);
    g.write_s32(g.read(x, Actor::descriptor), k.kind);
    g.write(x, Actor::flags, k.pooled ? game::actor::kActorPooled : 0u);
    g.write(c, ActorStateController::creature_flags2, 0u);
    g.write_u8(c + 0x174, static_cast<uint8_t>(k.attack));
    defeat();
    EXPECT_EQ(counters(), k.after) << k.name;
    EXPECT_EQ(g.read(World::base, World::kind12_count), k.world_count) << k.name;
    EXPECT_EQ(calls_named("voice_comment_on_score"),
              std::vector<std::string>{"voice_comment_on_score " + hex(p1) + " " + hex(x) + " 00000001"})
        << k.name;
    // Counted kinds without a once-only flag count again.
    if (k.kind != 12 || k.pooled) {
      defeat();
      EXPECT_NE(counters(), k.after) << k.name;
    }
  }
}

TEST_F(CountersTest, AKind12ActorIsCountedOnceAndCommentedTwice) {
  // The once-only rule is tried under both keys, since the marker level takes a path of its own.
  for (int32_t key : {0, ml::kEntryKey}) {
    log.clear();
    set_counters(0, 0, 0, 0);
    g.write(World::base, World::destination_key, static_cast<uint32_t>(key));
    // Bit 0 is set beforehand to show that the mark 0x100 is added to the flags and does not
    // replace them: 0x1 becomes 0x101.
    g.write(c, ActorStateController::creature_flags2, 0x1u);
    defeat();
    defeat();
    EXPECT_EQ(counter(0), 1) << key;
    EXPECT_EQ(g.read(c, ActorStateController::creature_flags2), 0x101u) << key;
    EXPECT_EQ(calls_named("voice_comment_on_score").size(), 2u) << key;
  }
}

TEST_F(CountersTest, MarkerLevelSpawnsTheNextMarker) {
  g.write(World::base, World::destination_key, static_cast<uint32_t>(ml::kEntryKey));
  set_counters(0, 2, 0, 0);
  defeat();
  // n = 2: entry 4 of the order table (1), so record first + 1 = 2.
  EXPECT_EQ(calls_named("world_spawn_marker_actor"),
            std::vector<std::string>{"world_spawn_marker_actor " + hex(World::base) + " " + hexf(10.0f) + " " +
                                     hexf(11.0f) + " " + hexf(12.0f) + " 00000021 0000025F"});
  const auto finds = calls_named("world_start_points_find");
  ASSERT_EQ(finds.size(), 1u);
  // Only the start of the call is compared, because the last two arguments are addresses for the
  // results, which the caller picks.
  EXPECT_EQ(finds[0].rfind("world_start_points_find " + hex(World::base) + " 000001F5 ", 0), 0u) << finds[0];
  EXPECT_EQ(counters(), (std::vector<int>{1, 1, 0, 0}));
  // The world's count keeps its 4 here, while the same defeat outside the marker level lowers it
  // to 3.
  EXPECT_EQ(g.read(World::base, World::kind12_count), 4);

  // None left: only the count rises.
  log.clear();
  set_counters(1, 0, 0, 0);
  // The same actor is defeated a second time, so its mark has to go first or the update would not
  // count it.
  g.write(c, ActorStateController::creature_flags2, 0u);
  defeat();
  EXPECT_TRUE(calls_named("world_spawn_marker_actor").empty());
  // With no marker left counter 1 stays at 0; here it does not wrap to 255 as it does outside the
  // marker level.
  EXPECT_EQ(counters(), (std::vector<int>{2, 0, 0, 0}));
}

}  // namespace
