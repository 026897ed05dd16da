// The flag-masked animation selectors: each hands its table and mask word to
// the flag-table walk (a fake at its guest address); the composites draw
// among three other selectors (fakes) through the real weighted choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/anim_selectors.h"
#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// The id the faked walk returns, so that a result taken from the walk can be told from an id the
// selector supplies itself.
constexpr int32_t kPicked = 0x1234;

// How a selector treats its mask word: creature hands 0 to the walk unless the descriptor is one
// of the two creature kinds, any hands the word over for each kind tested, and is_signed does the
// same but sign-extends it to 32 bits.
enum class MaskKind { creature, any, is_signed };

struct Member {
  const char* name;
  uint32_t addr;
  uint32_t table;
  uint32_t mask_off;
  MaskKind kind;
};

// Tables are not unique to a row: anim_pick_60_a, anim_pick_60_b and anim_pick_60_c share
// 0x800AED18 and the word at +0x60, so only the called address tells them apart.
const Member kMembers[] = {
    {"anim_pick_58_a", sym::anim_pick_58_a, 0x800AE590, 0x58, MaskKind::creature},
    {"anim_pick_58_b", sym::anim_pick_58_b, 0x800AE5C0, 0x58, MaskKind::creature},
    {"anim_pick_72_a", sym::anim_pick_72_a, 0x800AE6B0, 0x72, MaskKind::is_signed},
    {"anim_pick_72_b", sym::anim_pick_72_b, 0x800AE710, 0x72, MaskKind::is_signed},
    {"anim_pick_74_a", sym::anim_pick_74_a, 0x800AE740, 0x74, MaskKind::is_signed},
    {"anim_pick_74_b", sym::anim_pick_74_b, 0x800AE770, 0x74, MaskKind::is_signed},
    {"anim_pick_74_c", sym::anim_pick_74_c, 0x800AE7A0, 0x74, MaskKind::is_signed},
    {"anim_pick_5a_a", sym::anim_pick_5a_a, 0x800AE7D0, 0x5A, MaskKind::any},
    {"anim_pick_5a_b", sym::anim_pick_5a_b, 0x800AE860, 0x5A, MaskKind::any},
    {"anim_pick_5a_t1017", sym::anim_pick_5a_t1017, 0x800AE920, 0x5A, MaskKind::creature},
    {"anim_pick_5a_c", sym::anim_pick_5a_c, 0x800AEAD0, 0x5A, MaskKind::creature},
    {"anim_pick_5a_d", sym::anim_pick_5a_d, 0x800AEB00, 0x5A, MaskKind::creature},
    {"anim_pick_5a_e", sym::anim_pick_5a_e, 0x800AEB38, 0x5A, MaskKind::creature},
    {"anim_pick_5a_f", sym::anim_pick_5a_f, 0x800AEB68, 0x5A, MaskKind::creature},
    {"anim_pick_68_a", sym::anim_pick_68_a, 0x800AEB98, 0x68, MaskKind::creature},
    {"anim_pick_68_b", sym::anim_pick_68_b, 0x800AEBC8, 0x68, MaskKind::creature},
    {"anim_pick_5e_a", sym::anim_pick_5e_a, 0x800AEC28, 0x5E, MaskKind::creature},
    {"anim_pick_60_a", sym::anim_pick_60_a, 0x800AED18, 0x60, MaskKind::creature},
    {"anim_pick_62_a", sym::anim_pick_62_a, 0x800AED48, 0x62, MaskKind::creature},
    {"anim_pick_62_b", sym::anim_pick_62_b, 0x800AED78, 0x62, MaskKind::creature},
    {"anim_pick_60_b", sym::anim_pick_60_b, 0x800AED18, 0x60, MaskKind::creature},
    {"anim_pick_64_a", sym::anim_pick_64_a, 0x800AEDD8, 0x64, MaskKind::creature},
    {"anim_pick_64_b", sym::anim_pick_64_b, 0x800AEE08, 0x64, MaskKind::creature},
    {"anim_pick_60_c", sym::anim_pick_60_c, 0x800AED18, 0x60, MaskKind::creature},
    {"anim_pick_6a_a", sym::anim_pick_6a_a, 0x800AEF20, 0x6A, MaskKind::creature},
    {"anim_pick_6a_b", sym::anim_pick_6a_b, 0x800AEF80, 0x6A, MaskKind::creature},
    {"anim_pick_6c_a", sym::anim_pick_6c_a, 0x800AEFB0, 0x6C, MaskKind::creature},
    {"anim_pick_6e_a", sym::anim_pick_6e_a, 0x800AF0A0, 0x6E, MaskKind::creature},
    {"anim_pick_70_a", sym::anim_pick_70_a, 0x800AF0D0, 0x70, MaskKind::creature},
    {"anim_pick_70_b", sym::anim_pick_70_b, 0x800AF100, 0x70, MaskKind::creature},
    {"anim_pick_70_c", sym::anim_pick_70_c, 0x800AF130, 0x70, MaskKind::creature},
    {"anim_pick_5c_a", sym::anim_pick_5c_a, 0x800AF160, 0x5C, MaskKind::creature},
    {"anim_pick_5c_b", sym::anim_pick_5c_b, 0x800AF190, 0x5C, MaskKind::creature},
    {"anim_pick_5c_c", sym::anim_pick_5c_c, 0x800AF220, 0x5C, MaskKind::creature},
    {"anim_pick_5a_g", sym::anim_pick_5a_g, 0x800AF370, 0x5A, MaskKind::creature},
};

class AnimSelectorsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    build({kDescCreature});
    a = actor();
    c = controller();
    desc = w.descriptors[0];
    // The walk is replaced by a recorder, so the tests see which table and mask a selector handed
    // over, and no table contents are needed.
    fake(sym::actor_pick_flag_anim, [this](uint32_t actor, guest::Unread, uint32_t table, uint32_t flags) {
      log.note("flag_table " + hex(actor) + " " + hex(table) + " " + hex(flags));
      return kPicked;
    });
  }
  // Every mask word a value of its own; +0x72 widens, +0x74 does not.
  void fill_masks(int32_t kind) {
    g.write(desc, D::kind, kind);
    // Values derived from the offset expose a selector that reads the wrong word: +0x58 holds
    // 0x158 and +0x70 holds 0x170.
    for (uint32_t off = 0x58; off <= 0x70; off += 2) g.write_u16(desc + off, static_cast<uint16_t>(0x100 + off));
    // With the top bit set, sign extension gives 0xFFFF8000 where zero extension would give
    // 0x00008000.
    g.write_u16(desc + 0x72, 0x8000);
    g.write_u16(desc + 0x74, 0x0174);
  }
  int32_t pick(uint32_t addr) { return call_guest<int32_t>(g, addr, a, c); }
  // Has to match the text the fake walk notes, as the logs are compared as whole lines.
  std::string walk(uint32_t table, uint32_t mask) const {
    return "flag_table " + hex(a) + " " + hex(table) + " " + hex(mask);
  }

  uint32_t a = 0, c = 0, desc = 0;
};

TEST_F(AnimSelectorsTest, EveryMemberHandsItsTableAndMask) {
  for (const int32_t kind : {kDescCreature, kDescCreature12, kDescBox, kDescPlayer}) {
    fill_masks(kind);
    const bool creature = kind == kDescCreature || kind == kDescCreature12;
    for (const Member& m : kMembers) {
      // The expected mask follows fill_masks: for the word at +0x5E it is 0x15E. Signed words
      // replace it, and a creature selector hands over 0 for kDescBox and kDescPlayer.
      uint32_t mask = 0x100 + m.mask_off;
      if (m.kind == MaskKind::is_signed) mask = m.mask_off == 0x72 ? 0xFFFF8000u : 0x0174u;
      if (m.kind == MaskKind::creature && !creature) mask = 0;
      log.clear();
      EXPECT_EQ(pick(m.addr), kPicked) << m.name;
      EXPECT_EQ(log.lines(), (std::vector<std::string>{walk(m.table, mask)})) << m.name << " kind " << kind;
    }
  }
}

TEST_F(AnimSelectorsTest, The58Or7MemberSetsItsBitsForGood) {
  fill_masks(kDescBox);
  // 0x0010 | 7 is 0x0017, and the result is written back, so it outlasts the call. For the same
  // box descriptor anim_pick_58_a, which uses the same table, would hand over 0.
  g.write_u16(desc + 0x58, 0x0010);
  EXPECT_EQ(pick(sym::anim_pick_58_or7), kPicked);
  EXPECT_EQ(g.u16(desc + 0x58), 0x0017) << "stored in the shared descriptor";
  EXPECT_EQ(log.lines(), (std::vector<std::string>{walk(0x800AE590, 0x17)})) << "no kind test";
}

TEST_F(AnimSelectorsTest, Type1017GetsItsIdWithoutTheTable) {
  fill_masks(kDescCreature);
  // For this type the id depends on one controller flag: 2010 while it is off and 2011 once it is
  // on. The empty log at the end covers both calls.
  g.write(a, Actor::type_id, kType1017);
  EXPECT_EQ(pick(sym::anim_pick_5a_t1017), 2010);
  g.write(c, C::creature_flags2, kCreatureFlag2Raised);
  EXPECT_EQ(pick(sym::anim_pick_5a_t1017), 2011);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimSelectorsTest, CompositesDrawAmongThreeSelectorsInOrder) {
  struct Composite {
    const char* name;
    uint32_t addr;
    std::vector<uint32_t> selectors;
  };
  // anim_pick_60_a in the second row is a selector with a table of its own; the loop below puts a
  // fake in its place, so its walk does not show in the log.
  const Composite composites[] = {
      {"a", sym::anim_pick_one_of_three_a, {sym::func_00243010, sym::func_002430E8, sym::func_00243370}},
      {"b", sym::anim_pick_one_of_three_b, {sym::func_00243058, sym::anim_pick_60_a, sym::func_002433B8}},
  };
  // The third pick's low 16 bits are negative: the result is sign-extended.
  const uint32_t results[3] = {21, 22, 0x00058001};
  // 0x8001 is 32769, and 32769 - 65536 is -32767; the 5 in the upper half is dropped.
  const int32_t expected[3] = {21, 22, -32767};
  uint32_t drawn = 0;
  fake(sym::rand_next, [&drawn](guest::Guest& g) { g.set_v0(drawn); });
  for (const Composite& k : composites) {
    for (int i = 0; i < 3; i++) {
      fake(k.selectors[i], [this, i, &results](guest::Guest& g) {
        log.note("selector " + std::to_string(i) + " " + hex(g.a0()) + " " + hex(g.a1()));
        g.set_v0(results[i]);
      });
    }
    // Weights of 10 each, sum 30: draws in the middle of each pair's share.
    for (int i = 0; i < 3; i++) {
      // Draws 5, 15 and 25 fall in the shares 0 to 9, 10 to 19 and 20 to 29.
      drawn = static_cast<uint32_t>(5 + 10 * i);
      log.clear();
      EXPECT_EQ(pick(k.addr), expected[i]) << k.name << " draw " << drawn;
      const std::vector<std::string> order = {"selector 0 " + hex(a) + " " + hex(c),
                                              "selector 1 " + hex(a) + " " + hex(c),
                                              "selector 2 " + hex(a) + " " + hex(c)};
      // All three selectors run on each draw, whichever result is returned, so a side effect of a
      // selector happens even when its id is not the one drawn.
      EXPECT_EQ(log.lines(), order) << k.name;
    }
  }
}

TEST_F(AnimSelectorsTest, ByModeTakesTheFixedIdFirst) {
  // The last resort, called when neither the fixed id nor a byte decides. Its 58 differs from
  // kPicked, so the result alone shows which way was taken.
  fake(sym::func_00242830, [this](uint32_t actor, guest::Unread) {
    log.note("58_c " + hex(actor));
    return 58;
  });
  struct Case {
    const char* name;
    int32_t kind;
    int32_t fixed;
    uint8_t byte0, byte1;
    int32_t result;
    // The one log line expected; empty means that nothing was called.
    std::string call;
  };
  fill_masks(kDescCreature);
  const uint32_t mask58 = 0x158;
  // The rows give the order of the tests: a nonzero fixed id on a creature kind wins over both
  // bytes, then byte 0 wins over byte 1, as the third row sets both. For kDescBox the fixed id 900
  // is passed over.
  const Case cases[] = {
      {"fixed id", kDescCreature, 900, 1, 1, 900, ""},
      {"fixed id, kind 12", kDescCreature12, 901, 0, 0, 901, ""},
      {"byte 0", kDescCreature, 0, 3, 1, kPicked, walk(0x800AE590, mask58)},
      {"byte 1", kDescCreature, 0, 0, 4, kPicked, walk(0x800AE5C0, mask58)},
      {"neither", kDescCreature, 0, 0, 0, 58, "58_c " + hex(a)},
      {"no creature block", kDescBox, 900, 0, 0, 58, "58_c " + hex(a)},
  };
  for (const Case& k : cases) {
    g.write(desc, D::kind, k.kind);
    g.write(desc, desc_masks::fixed_anim, k.fixed);
    g.write(c, behaviour_slots::ids[0], k.byte0);
    g.write(c, behaviour_slots::ids[1], k.byte1);
    log.clear();
    EXPECT_EQ(pick(sym::anim_pick_by_mode), k.result) << k.name;
    EXPECT_EQ(log.lines(), k.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.call}) << k.name;
  }
}

}  // namespace
