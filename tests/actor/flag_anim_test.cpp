// Flag-selected animation tables and their selectors, over a model whose
// clips are a set of ids (actor_find_anim faked) and scripted draws.
#include <gtest/gtest.h>

#include <set>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "tests/actor/model_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;

// Runs the guest routine that picks an animation id from a table of mask and id rows, and the
// selectors that pair such a table with a flag word in a descriptor. Each test writes its rows or
// descriptor words into guest memory, calls the guest routine and compares the id it returns. Clip
// lookups are answered from the fixture's model set, so a test has to fill that set as well as the
// table. Where a draw decides between candidates, script_rand must supply it before the call.
constexpr uint32_t kTable = 0x80284000;
constexpr uint32_t kEnd = 0xFFFFFFFF;

class FlagAnimTest : public actortest::ActorTest {
 protected:
  actortest::ModelBench models{*this};
  // References rather than copies, so they show whatever the bench holds at the time of use. They
  // bind to members of models, which therefore has to be declared first.
  uint32_t &a = models.a, &c = models.c;  // the model's actor and controller
  void SetUp() override {
    ActorTest::SetUp();
    models.set_up();
    // The reply is 0 for an id in the set and -1 for one outside it, so changing model between
    // calls changes which matches survive. Every lookup must also pass -1 as its third argument.
    fake(sym::actor_find_anim, [this](guest::Guest& f) {
      EXPECT_EQ(f.a2(), 0xFFFFFFFFu);
      f.set_v0(model.count(static_cast<int32_t>(f.a1())) != 0 ? 0 : 0xFFFFFFFFu);
    });
  }
  // A row takes 8 bytes, the mask word first and the signed id 4 bytes later. No terminator is
  // added here, so callers put the kEnd row in themselves.
  void table(uint32_t at, const std::vector<std::pair<uint32_t, int32_t>>& entries) {
    for (size_t i = 0; i < entries.size(); i++) {
      g.write_u32(at + 8 * static_cast<uint32_t>(i), entries[i].first);
      g.write_s32(at + 8 * static_cast<uint32_t>(i) + 4, entries[i].second);
    }
  }
  int32_t pick(uint32_t flags) {
    return call_guest<int32_t>(g, sym::actor_pick_flag_anim, a, guest::unread, kTable, flags);
  }

  std::set<int32_t> model;
};

TEST_F(FlagAnimTest, DefaultsAndGroups) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, int32_t>> entries;
    std::set<int32_t> model;
    uint32_t flags;
    std::vector<int32_t> draws;
    int32_t expected;
  };
  // The first row's id doubles as the default, which is why 500 comes back even though only 600 is
  // in the model. A candidate weighs 10: with 100 and 101 both matching, draws 0 to 9 give 100 and
  // 10 to 19 give 101. In the zero-mask case the draw of 15 would reach 200 if the second group
  // had joined in. Id 0x9000 as a signed half is -28672, which the set lacks.
  const Case cases[] = {
      {"first mask ends the table: its default, unchecked", {{kEnd, 500}}, {}, 0xFFFF, {0}, 500},
      {"no mask met: the default the model lacks", {{1, 500}, {2, 600}, {kEnd, 0}}, {600}, 4, {0}, 500},
      {"a match ends at the zero mask", {{1, 100}, {0, 0}, {2, 200}, {kEnd, 0}}, {100, 200}, 3, {15}, 100},
      {"a zero mask before a match skips to the next group",
       {{1, 100}, {0, 0}, {2, 200}, {kEnd, 0}},
       {100, 200},
       2,
       {0},
       200},
      {"a match without its clip is left out", {{1, 100}, {1, 150}, {kEnd, 0}}, {150}, 1, {0}, 150},
      {"an id above 0x7FFF keeps its low half: the default",
       {{4, 100}, {1, 0x9000}, {kEnd, 0}},
       {100, 0x9000},
       1,
       {0},
       100},
      {"equal weights: the second of two", {{1, 100}, {1, 101}, {kEnd, 0}}, {100, 101}, 1, {10}, 101},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    table(kTable, k.entries);
    model = k.model;
    models.script_rand(k.draws);
    EXPECT_EQ(pick(k.flags), k.expected);
  }
}

TEST_F(FlagAnimTest, OnlyTheFirst24MatchesTakePart) {
  std::vector<std::pair<uint32_t, int32_t>> entries;
  for (int32_t i = 1; i <= 30; i++) {
    entries.push_back({1, i});
    model.insert(i);
  }
  entries.push_back({kEnd, 0});
  table(kTable, entries);
  // With a total weight of 240, both draws land in the last band, 230 to 239: the first at its
  // top, and 1430 at its bottom, since 1430 mod 240 is 230.
  models.script_rand({239, 240 * 5 + 230});
  EXPECT_EQ(pick(1), 24) << "the last of 24 pairs of weight 10";
  EXPECT_EQ(pick(1), 24);
}

TEST_F(FlagAnimTest, EverySelectorFindsItsTableAndFlagWord) {
  struct Selector {
    uint32_t addr, table, word;
  };
  const Selector selectors[] = {
      {0x00242830, 0x800AE5F0, 0x58}, {0x002428A4, 0x800AE6E0, 0x72}, {0x002429D8, 0x800AE8C0, 0x5A},
      {0x00242A78, 0x800AE9B0, 0x5A}, {0x00242AC0, 0x800AE9E0, 0x5A}, {0x00242B08, 0x800AEA10, 0x5A},
      {0x00242B50, 0x800AEAA0, 0x5A}, {0x00242F80, 0x800AEBF8, 0x68}, {0x00243010, 0x800AEC58, 0x5E},
      {0x00243058, 0x800AEC88, 0x5E}, {0x002430A0, 0x800AECB8, 0x60}, {0x002430E8, 0x800AECE8, 0x60},
      {0x00243328, 0x800AEE68, 0x66}, {0x00243370, 0x800AEEC0, 0x66}, {0x002433B8, 0x800AEEF0, 0x66},
      {0x00243448, 0x800AEF50, 0x6A}, {0x00243520, 0x800AEFE0, 0x6C}, {0x00243568, 0x800AF010, 0x6C},
      {0x002435B0, 0x800AF040, 0x6E}, {0x002435F8, 0x800AF070, 0x6E}, {0x002437F0, 0x800AF1C0, 0x5C},
      {0x00243838, 0x800AF1F0, 0x5C}, {0x002438C8, 0x800AF250, 0x5C}, {0x00243910, 0x800AF280, 0x5A},
      {0x00243958, 0x800AF2B0, 0x5A}, {0x002439A0, 0x800AF2E0, 0x5A}, {0x002439E8, 0x800AF310, 0x5A},
      {0x00243A30, 0x800AF340, 0x5A},
  };
  const uint32_t desc = w.descriptors[0];
  int32_t n = 0;
  for (const Selector& s : selectors) {
    SCOPED_TRACE(n);
    // Clearing the descriptor leaves the word under test as the only source of flags. A selector
    // that read a different word would see 0, match nothing and return the default 7000.
    for (uint32_t off = 0; off < 0x80; off += 4) g.write_u32(desc + off, 0);
    g.write_u16(desc + s.word, 0x0004);
    // The matching id differs for each selector. Rows from earlier rounds stay in memory, but
    // their 8000-range ids are no longer in the model, so reading an earlier table also ends at
    // 7000.
    table(s.table, {{0x0002, 7000}, {0x0004, 8000 + n}, {kEnd, 0}});
    model = {7000, 8000 + n};
    EXPECT_EQ(call_guest<int32_t>(g, s.addr, a, c), 8000 + n);
    n++;
  }
}

TEST_F(FlagAnimTest, OneOfThreeSelectorsByTheirChanceBits) {
  fake(sym::func_00242FC8, [](guest::Guest& f) { f.set_v0(11); });
  fake(sym::func_002430A0, [](guest::Guest& f) { f.set_v0(22); });
  fake(sym::func_00243328, [](guest::Guest& f) { f.set_v0(33); });
  const uint32_t desc = w.descriptors[0];
  struct Case {
    const char* name;
    uint16_t a, b, c;
    int32_t draw, expected;
  };
  // Only the low five bits of each word count: 0xFFE0 has all the others set and still gives -1,
  // while 0x0010, the highest of the five, is enough to enable the third.
  const Case cases[] = {
      {"no low bits: none", 0xFFE0, 0xFFE0, 0xFFE0, 0, -1},
      {"the second alone", 0, 0x0001, 0, 0, 22},
      {"the third alone", 0, 0, 0x0010, 0, 33},
      {"all three, the third drawn", 1, 1, 1, 25, 33},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.write_u16(desc + 0x5E, k.a);
    g.write_u16(desc + 0x60, k.b);
    g.write_u16(desc + 0x66, k.c);
    models.script_rand({k.draw});
    EXPECT_EQ(call_guest<int32_t>(g, sym::func_00242CB8, a, c), k.expected);
  }
}

}  // namespace
