// Menu values over a table of the nine types, the steppers and the texts.
#include <gtest/gtest.h>

#include <bit>

#include "game/frontend/menu_values.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/records/frontend/menu.h"
#include "tests/frontend/support/menu_fixture.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using game::guest::call_guest;
using guest::Guest;
using V = MenuValueSpec;

// Runs the game's menu value routines on one menu item backed by a single guest word, and checks
// what they read, store and print. The spec names a getter that returns the word's address, so a
// test picks a type, writes the raw word, calls a routine and compares the word afterwards. Spec
// and word keep their contents between calls, so a case first sets the fields it depends on.
constexpr uint32_t kNavLeft = 0x200, kNavRight = 0x100, kA = 0x8000;

class MenuValuesTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    value = word(0);
    spec = kData + 0x8000;
    // The getter hands the guest the address of the word, not its contents; the routines then read
    // or write through it.
    getter = callback("get", [this](Guest&) { return static_cast<int32_t>(value); });
    g.write(spec, V::get, getter);
    g.write(spec, V::divisor, 1.0f);
    g.write(spec, V::step, 1.0f);
    g.write(spec, V::minimum, 0.0f);
    g.write(spec, V::maximum, 255.0f);
    MenuSpec m;
    m.items = {{.kind = kKindValue, .value = spec}};
    inst = open(descriptor(m));
    st = state(inst, 0);
  }
  float get() { return call_guest<float>(g, sym::menu_value_get, st); }
  void set(float v) { call_guest(g, sym::menu_value_set, st, v); }
  // The text comes back at one fixed guest address, so it is copied to a host string, up to its
  // zero byte, before a later call can overwrite it.
  std::string format() {
    uint32_t t = call_guest<uint32_t>(g, sym::menu_format_value, st);
    EXPECT_EQ(t, value_words::kResultText);
    std::string s;
    for (char c; (c = static_cast<char>(g.u8(t))) != 0; t++) s += c;
    return s;
  }
  uint32_t value = 0, spec = 0, getter = 0, inst = 0, st = 0;
};

struct TypeCase {
  int32_t type;
  uint32_t stored;  // word at the value's address before
  float read;       // what menu_value_get gives
  float written;    // what menu_value_set stores
  uint32_t after;   // the word afterwards
};

TEST_F(MenuValuesTest, EveryTypeReadsAndStoresByItsWidth) {
  // Guest words are big-endian, so a byte or halfword at the value's address is the top of the
  // word: 300 as a halfword gives 0x012C0000. Stores truncate toward zero (-7.9 becomes -7,
  // 0xFFFFFFF9) and keep the low bits (256 as a byte becomes 0). Type 9 reads as 0 and a store
  // leaves the word alone.
  const TypeCase cases[] = {
      {kValueF32, std::bit_cast<uint32_t>(2.5f), 2.5f, -1.25f, std::bit_cast<uint32_t>(-1.25f)},
      {kValueS32a, 0xFFFFFFFE, -2.0f, -7.9f, 0xFFFFFFF9},
      {kValueS32b, 5, 5.0f, 6.5f, 6},
      {kValueS8, 0xFF000000, -1.0f, -3.0f, 0xFD000000},
      {kValueS16, 0x80000000, -32768.0f, 300.0f, 0x012C0000},
      {kValueS32c, 7, 7.0f, 8.0f, 8},
      {kValueU8, 0xFF000000, 255.0f, 256.0f, 0x00000000},
      {kValueU16, 0xFFFF0000, 65535.0f, 2.0f, 0x00020000},
      {kValueU32, 0xC0000000, 3221225472.0f, 3221225472.0f + 256.0f, 0xC0000100},
      {9, 0x12345678, 0.0f, 4.0f, 0x12345678},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    g.write(spec, V::type, c.type);
    g.write_u32(value, c.stored);
    EXPECT_EQ(get(), c.read);
    set(c.written);
    EXPECT_EQ(g.u32(value), c.after);
  }
}

TEST_F(MenuValuesTest, AdjustStepsWithinTheRangeAndStoresEvenWhenUnchanged) {
  struct Case {
    int32_t type;
    float max;
    uint32_t nav, before, after;
  };
  const Case cases[] = {
      {kValueU8, 255.0f, kNavRight, 0xFF000000, 0xFF000000},             // stays 255
      {kValueU8, 300.0f, kNavRight, 0xFF000000, 0x00000000},             // 256's low byte
      {kValueU8, 255.0f, kNavLeft | kNavRight, 0x05000000, 0x04000000},  // left wins
      {kValueS32a, 255.0f, kNavLeft, 0, 0},
      {kValueU32, 4294967040.0f, kNavRight, 0x90000000, 0x90000000 + 0x100},  // steps of 1 vanish
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    g.write(spec, V::type, c.type);
    g.write(spec, V::maximum, c.max);
    // From 2^31 up to 2^32 floats lie 256 apart, so the unsigned case needs a step of 256 to move
    // at all; its maximum, 4294967040, is the largest float below 2^32.
    g.write(spec, V::step, c.type == kValueU32 ? 256.0f : 1.0f);
    g.write_u32(value, c.before);
    press(c.nav);
    calls.clear();
    EXPECT_EQ(call_guest<int32_t>(g, sym::menu_value_adjust, st, inst), 0);
    EXPECT_EQ(g.u32(value), c.after);
    // Two getter calls, even where the value stays the same, show that the store is not skipped.
    EXPECT_EQ(calls.count("get"), 2);
  }
  g.write(spec, V::type, 9);
  g.write_u32(value, 0xABCD);
  press(kNavRight);
  call_guest<int32_t>(g, sym::menu_value_adjust, st, inst);
  EXPECT_EQ(g.u32(value), 0xABCDu);
}

TEST_F(MenuValuesTest, StepValueWrapsOrStopsAndAAddsLikeRight) {
  struct Case {
    uint32_t nav, buttons;
    int32_t wrap, expected, expected_lr;
  };
  // Starting from 0 in the range 0 to 9, left gives 9 with wrap and stays at 0 without. A alone
  // moves only menu_step_value, to 1. With left and right together left wins, so without wrap the
  // value stays at 0.
  const Case cases[] = {
      {kNavLeft, 0, 1, 9, 9},
      {kNavLeft, 0, 0, 0, 0},
      {0, kA, 0, 1, 0},
      {kNavRight, 0, 0, 1, 1},
      {kNavLeft | kNavRight, 0, 1, 0, 0},
      {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nav | c.buttons);
    press(c.nav, c.buttons);
    EXPECT_EQ(call_guest<int32_t>(g, sym::menu_step_value, inst, 0, 1, 0, 9, c.wrap), c.expected);
    EXPECT_EQ(call_guest<int32_t>(g, sym::menu_step_value_lr, inst, 0, 1, 0, 9, c.wrap), c.expected_lr);
  }
  press(kNavRight);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_step_value, inst, 9, 1, 0, 9, 1), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_step_value_lr, inst, 9, 1, 0, 9, 0), 9);
}

// The game's print engine turns a float into its sign alone, so the
// number text of the game's sprintf is empty for values of 0 and more.
TEST_F(MenuValuesTest, TextsWithAndWithoutALabel) {
  g.write(spec, V::type, kValueS32a);
  g.write_u32(value, static_cast<uint32_t>(-50));
  g.write(spec, V::divisor, 10.0f);
  EXPECT_EQ(format(), "-");
  g.write(spec, V::label, text("Volume"));
  EXPECT_EQ(format(), "Volume -");
  g.write(spec, V::type, 9);
  EXPECT_EQ(format(), "Volume ");
  // Read as a signed word these bits would be negative and print a minus, so the missing sign
  // shows the unsigned read.
  g.write(spec, V::type, kValueU32);
  g.write_u32(value, 0x80000000);
  EXPECT_EQ(format(), "Volume ");  // a large positive number, no sign
}

}  // namespace
