// The game options' defaults over memory that holds a pattern, and the music
// ducks beside them.
#include <gtest/gtest.h>

#include "game/behaviour/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/sound/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;
using game::guest::call_guest;
using guest::Guest;

// The expected offsets in the tests below count from this guest address, which is also the
// argument handed to the init routine.
constexpr uint32_t kOptions = 0x800CF710;
constexpr uint32_t kRecordDefaults = 0x800B2028;
constexpr uint8_t kPattern = 0xA5;
// The record ends at 0x7C + 160 = 0x11C, so 0x140 leaves 36 guard bytes behind it that show a copy
// running too far.
constexpr uint32_t kPatternBytes = 0x140;  // the record and what follows it

class GameOptionsTest : public tftest::GuestTest {
 protected:
  // The fill has to come before the init call. A byte that init skips then still reads 0xA5, while
  // one it sets to 0 reads 0, and zeroed memory could not tell the two apart.
  void SetUp() override {
    GuestTest::SetUp();
    g.fill(kOptions, kPattern, kPatternBytes);
    // 7 is odd, so i * 7 + 1 gives 160 different bytes modulo 256, and a copy shifted by even one
    // byte fails to match.
    for (uint32_t i = 0; i < 160; i++) g.write_u8(kRecordDefaults + i, static_cast<uint8_t>(i * 7 + 1));
    call_guest(g, sym::game_options_init, kOptions);
  }
};

TEST_F(GameOptionsTest, WritesEveryDefault) {
  EXPECT_EQ(g.u32(kOptions + 0x00), 0u);
  EXPECT_EQ(g.u32(kOptions + 0x04), 0u);
  EXPECT_EQ(g.s32(kOptions + 0x08), 15);
  EXPECT_EQ(g.u16(kOptions + 0x0C), 128);
  EXPECT_EQ(g.u16(kOptions + 0x0E), 256);
  EXPECT_EQ(g.u16(kOptions + 0x10), 256);
  // Offset 0x17 is listed with the pattern because init leaves that byte alone. The last four
  // offsets, 0x1F to 0x22, are already the start of entry 0, which the next test covers in full.
  const std::pair<uint32_t, uint8_t> bytes[] = {{0x12, 1}, {0x13, 0}, {0x14, 0}, {0x15, 0}, {0x16, 0}, {0x17, kPattern},
                                                {0x18, 0}, {0x19, 1}, {0x1A, 0}, {0x1B, 5}, {0x1C, 0}, {0x1D, 255},
                                                {0x1E, 2}, {0x1F, 1}, {0x20, 0}, {0x21, 0}, {0x22, 0}};
  for (const auto& [off, v] : bytes) EXPECT_EQ(g.u8(kOptions + off), v) << "byte +0x" << std::hex << off;
  EXPECT_EQ(g.read(kOptions, GameOptions::level_choice), game::behaviour::kLevelChoiceNone);
}

TEST_F(GameOptionsTest, EachEntryHoldsItsIndexAndTheResetLeavesBytes7And17) {
  for (uint32_t k = 0; k <= 4; k++) {
    SCOPED_TRACE(k);
    const uint32_t e = kOptions + 0x1F + 18 * k;
    // Entries 0 and 1 both hold index 0, and from there the index trails the entry number by one,
    // so entry 4 holds 3.
    const uint8_t index = k == 0 ? 0 : static_cast<uint8_t>(k - 1);
    for (uint32_t b = 0; b < 18; b++) {
      uint8_t want = 0;
      if (b == 2 || b == 3) want = index;
      if (b == 7 || b == 17) want = kPattern;
      if (k == 0 && b == 0) want = 1;
      EXPECT_EQ(g.u8(e + b), want) << "byte " << b;
    }
  }
  // 0x55 is 0x1F + 18 * 3. The literal checks the loop's address formula independently.
  EXPECT_EQ(g.u8(kOptions + 0x55 + 2), 2) << "entry 3";
  // Five entries of 18 bytes end at 0x79 and the copied block starts at 0x7C. The three bytes
  // between them are not written.
  for (uint32_t off = 0x79; off <= 0x7B; off++) EXPECT_EQ(g.u8(kOptions + off), kPattern);
}

TEST_F(GameOptionsTest, CopiesTheTenFrontEndRecordsAndStopsAtTheRecordsEnd) {
  for (uint32_t i = 0; i < 160; i++) EXPECT_EQ(g.u8(kOptions + 0x7C + i), static_cast<uint8_t>(i * 7 + 1)) << i;
  for (uint32_t off = 0x11C; off < kPatternBytes; off++) EXPECT_EQ(g.u8(kOptions + off), kPattern) << off;
}

// The fakes only log their calls, so the expected line shows which of the two routines was chosen.
// Outside mode 13 neither may run, whatever the flag.
TEST_F(GameOptionsTest, TheDuckByFlagUnducksOnThreeInPlayAndReturnsZero) {
  tftest::CallLog calls;
  fake(sym::music_duck, [&](Guest&) { calls.note("duck"); });
  fake(sym::music_unduck, [&](Guest&) { calls.note("unduck"); });
  struct Case {
    const char* name;
    int32_t mode;
    int16_t flag;
    const char* call;
  };
  const Case cases[] = {
      {"play mode, 3", 13, 3, "unduck"},
      {"play mode, 2", 13, 2, "duck"},
      {"another mode, 3", 12, 3, nullptr},
      {"another mode, 2", 12, 2, nullptr},
  };
  constexpr uint32_t kRec = 0x80400000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, c.mode);
    g.write_s16(kRec, c.flag);
    // A nonzero value is left in the return register, so a result of 0 has to be written by the
    // routine itself, including on the paths that call nothing.
    g.set_v0(0x55);
    EXPECT_EQ(call_guest<int32_t>(g, sym::music_duck_by_flag, kRec), 0);
    EXPECT_EQ(calls.lines(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
  }
  // This variant takes no record and looks at the mode alone: it ducks in 13 and does nothing in
  // 12.
  for (int32_t mode : {13, 12}) {
    calls.clear();
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, mode);
    call_guest(g, sym::music_duck_in_mode13);
    EXPECT_EQ(calls.count("duck"), mode == 13 ? 1 : 0) << mode;
  }
}

}  // namespace
