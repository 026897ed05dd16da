// TF_WATCH, TF_CHEATS, TF_CHEATS_ON and TF_POKE as the controller read applies
// them to guest memory, and the pointer and text helpers of the diagnostics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/diag/debug_watch.h"
#include "src/diag/diag_state.h"
#include "src/settings/settings_state.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using tf::DebugWatch;
using tf::PokeEntry;

// The watch messages take the mode at their end from this word: with 13 stored here the lines read
// "mode 13".
constexpr uint32_t kModeRequest = 0x800CF834;
constexpr uint32_t kOptionBits = 0x800CF710;
constexpr uint32_t kOptionBits2 = 0x800CF714;

using DebugWatchTest = tftest::GuestTest;

// Each message ends in a newline, so the newlines count the messages.
size_t count_lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Each watched word starts out remembered as DEADBEEF, so the first read prints both words, even
// the one that is 0. The read at 1016 ms finds nothing changed and prints nothing, and the read at
// 1033 ms prints only the word that went from 0 to 5.
TEST_F(DebugWatchTest, WatchedWordsPrintAtTheFirstReadThenOnlyChanges) {
  setenv("TF_WATCH", "800cf834, 800CF830", 1);
  DebugWatch::Config c;
  c.watch = tf::load_watch_list();
  // The environment belongs to the whole process, so the variable goes as soon as the list is
  // loaded and later tests do not see it.
  unsetenv("TF_WATCH");
  ASSERT_EQ(c.watch, (std::vector<uint32_t>{0x800CF834, 0x800CF830}));
  DebugWatch w(c);
  g.write_u32(kModeRequest, 13);
  g.write_u32(0x800CF830, 0);

  CaptureStderr();
  w.watch(rdram, 1000);
  w.watch(rdram, 1016);
  g.write_u32(0x800CF830, 5);
  w.watch(rdram, 1033);
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] watch 1000 ms: 800CF834 = 0000000D (was DEADBEEF), mode 13\n"
            "[tf] watch 1000 ms: 800CF830 = 00000000 (was DEADBEEF), mode 13\n"
            "[tf] watch 1033 ms: 800CF830 = 00000005 (was 00000000), mode 13\n");
}

// The remembered start value is an ordinary number, so a word that really holds DEADBEEF at the
// first read looks unchanged and gives no line.
TEST_F(DebugWatchTest, AWordThatHoldsTheStartValueIsNotPrintedAtFirst) {
  DebugWatch w({{0x80001000}, 0, 0, {}});
  g.write_u32(0x80001000, 0xDEADBEEF);
  CaptureStderr();
  w.watch(rdram, 5);
  EXPECT_EQ(GetCapturedStderr(), "");
}

// The value differs on each of the 401 reads, so without the limit there would be 401 lines.
TEST_F(DebugWatchTest, WatchStopsPrintingAfter400LinesButKeepsTracking) {
  DebugWatch w({{0x80001000}, 0, 0, {}});
  CaptureStderr();
  for (uint32_t i = 1; i <= 401; i++) {
    g.write_u32(0x80001000, i);
    w.watch(rdram, i);
  }
  std::string err = GetCapturedStderr();
  EXPECT_EQ(count_lines(err), 400u);
  // 0x190 is 400 and 0x18F is 399, so the last line belongs to the 400th change and the 401st is
  // silent.
  EXPECT_THAT(err, testing::EndsWith("= 00000190 (was 0000018F), mode 0\n"));
}

// Only the low 24 bits pick the memory, rounded down to a word: 81001003 gives offset 001003, then
// 001000, the same word as 80001000. The message still shows the address as it was configured.
TEST_F(DebugWatchTest, WatchAddressesAreWordAlignedBelow16MiB) {
  DebugWatch w({{0x81001003}, 0, 0, {}});
  g.write_u32(0x80001000, 0x1234);
  CaptureStderr();
  w.watch(rdram, 0);
  EXPECT_EQ(GetCapturedStderr(), "[tf] watch 0 ms: 81001003 = 00001234 (was DEADBEEF), mode 0\n");
}

// An item counts as far as its hexadecimal digits reach: "10g" gives 0x10 and "zz", with no digit
// at all, gives 0 instead of being dropped. Empty items between commas add nothing, and blanks
// before an item and a 0x prefix are accepted.
TEST(DebugWatchParse, WatchItemsAreHexadecimalPrefixes) {
  struct Case {
    const char* text;
    std::vector<uint32_t> list;
  };
  const Case cases[] = {{"800cf834, 800CF830", {0x800CF834, 0x800CF830}},
                        {" \t0x80001000\t,,", {0x80001000}},
                        {"zz,10g", {0, 0x10}},
                        {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(tf::parse_watch_list(c.text), c.list) << c.text;
  EXPECT_TRUE(tf::parse_watch_list(nullptr).empty());
}

// An entry is delay, address, size and value, the delay in decimal and the address and value in
// hexadecimal. "bad", the empty item and "1:2:3" lack fields and are skipped, without stopping the
// entries after them.
TEST(DebugWatchParse, PokeItemsNeedAllFourFields) {
  std::vector<PokeEntry> list = tf::parse_poke_list("5000:800CF710:4:FF;bad;100:80000000:1:7;;1:2:3");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].delay, 5000u);
  EXPECT_EQ(list[0].address, 0x800CF710u);
  EXPECT_EQ(list[0].size, 4u);
  EXPECT_EQ(list[0].value, 0xFFu);
  EXPECT_EQ(list[1].delay, 100u);
  EXPECT_EQ(list[1].address, 0x80000000u);
  EXPECT_EQ(list[1].size, 1u);
  EXPECT_EQ(list[1].value, 7u);
  EXPECT_EQ(list[0].done + list[1].done, 0);
  EXPECT_TRUE(tf::parse_poke_list(nullptr).empty());
}

// Delays count from the first poke call with guest memory, here at 2000 ms, so the entries fall
// due at 2100 and 7000 ms in order of time, not of text. The messages give the time since that
// start, not the clock.
TEST_F(DebugWatchTest, PokesAreWrittenOnceWhenTheirDelayHasPassed) {
  setenv("TF_POKE", "5000:800CF710:4:FF;bad;100:80000000:1:7", 1);
  DebugWatch::Config c;
  c.pokes = tf::load_poke_list();
  unsetenv("TF_POKE");
  DebugWatch w(c);

  CaptureStderr();
  w.poke(rdram, 2000);  // the start time
  w.poke(rdram, 2099);
  EXPECT_EQ(g.u8(0x80000000), 0);
  w.poke(rdram, 2100);
  EXPECT_EQ(g.u8(0x80000000), 7);
  EXPECT_EQ(g.u32(kOptionBits), 0u);
  // The byte is cleared so that a repeated write by one of the later calls would show.
  g.write_u8(0x80000000, 0);
  w.poke(rdram, 6999);
  w.poke(rdram, 7000);
  w.poke(rdram, 9000);
  EXPECT_EQ(g.u32(kOptionBits), 0xFFu);
  EXPECT_EQ(g.u8(0x80000000), 0) << "each entry once";
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] poke at 100 ms: 80000000 = 7 (size 1)\n"
            "[tf] poke at 5000 ms: 800CF710 = FF (size 4)\n");
}

// The low 24 bits are the offset: 81000010 becomes 000010 and is written, while 80800000 becomes
// 800000, exactly 8 MiB, and is skipped without a message.
TEST_F(DebugWatchTest, OnlyTheLow24BitsOfAPokeAddressCountAndOnlyBelow8MiB) {
  DebugWatch w({{}, 0, 0, {{0, 0x80800000, 4, 0x11, 0}, {0, 0x81000010, 4, 0x22, 0}, {0, 0x80000102, 2, 0xABCD, 0}}});
  CaptureStderr();
  w.poke(rdram, 0);
  // The late second call shows that the skipped entry is not merely delayed and that the written
  // ones do not repeat.
  w.poke(rdram, 100000);
  EXPECT_EQ(g.u32(0x80800000), 0u) << "offset 0x800000 is never written";
  EXPECT_EQ(g.u32(0x80000010), 0x22u);
  EXPECT_EQ(g.u16(0x80000102), 0xABCDu);
  // The other halfword of the same word must stay untouched by a size 2 write.
  EXPECT_EQ(g.u16(0x80000100), 0u);
  EXPECT_EQ(GetCapturedStderr(),
            "[tf] poke at 0 ms: 81000010 = 22 (size 4)\n"
            "[tf] poke at 0 ms: 80000102 = ABCD (size 2)\n");
}

// The null calls must neither print nor use up the poke entry, which is still written at the first
// call with memory.
TEST_F(DebugWatchTest, NothingHappensWithoutGuestMemory) {
  DebugWatch w({{0x80001000}, 1, 1, {{0, 0x80000000, 1, 7, 0}}});
  CaptureStderr();
  w.watch(nullptr, 0);
  w.force_option_bits(nullptr);
  w.poke(nullptr, 0);
  EXPECT_EQ(GetCapturedStderr(), "");
  // The poke clock starts at the first read with guest memory.
  w.poke(rdram, 500);
  EXPECT_EQ(g.u8(0x80000000), 7);
}

TEST_F(DebugWatchTest, OptionBitsAreForcedOnInBothWordsOnEveryRead) {
  // The second field is the mask for the word at 800CF714 and the third the mask for 800CF710.
  // Bits are added to what is there: 0x100 becomes 0x180 and 0x200 becomes 0x203.
  DebugWatch w({{}, 0x3, 0x80, {}});
  g.write_u32(kOptionBits, 0x100);
  g.write_u32(kOptionBits2, 0x200);
  w.force_option_bits(rdram);
  EXPECT_EQ(g.u32(kOptionBits), 0x180u);
  EXPECT_EQ(g.u32(kOptionBits2), 0x203u);
  g.write_u32(kOptionBits, 0);  // the game clears them: back on the next read
  g.write_u32(kOptionBits2, 0);
  w.force_option_bits(rdram);
  EXPECT_EQ(g.u32(kOptionBits), 0x80u);
  EXPECT_EQ(g.u32(kOptionBits2), 0x3u);
}

// The flag adds 0x80 to the mask from the environment, so "0x5" gives 0x85. Parsing stops at the
// first character that is no hexadecimal digit, so "1fz" gives 0x1F.
TEST(DebugWatchEnv, CheatMasksAreHexadecimalAndTheStartSettingAddsBit80) {
  unsetenv("TF_CHEATS");
  unsetenv("TF_CHEATS_ON");
  EXPECT_EQ(tf::cheat_bits_from_env(false), 0u);
  EXPECT_EQ(tf::cheat_bits_from_env(true), 0x80u);
  setenv("TF_CHEATS", "0x5", 1);
  setenv("TF_CHEATS_ON", "1fz", 1);
  EXPECT_EQ(tf::cheat_bits_from_env(true), 0x85u);
  EXPECT_EQ(tf::cheat_on_bits_from_env(false), 0x1Fu);
  unsetenv("TF_CHEATS");
  unsetenv("TF_CHEATS_ON");
}

// With both variables unset, the 0x80 found in the two words can come only from the start setting.
TEST_F(DebugWatchTest, StartLevelSettingForcesBit80IntoBothOptionWords) {
  unsetenv("TF_CHEATS");
  unsetenv("TF_CHEATS_ON");
  tftest::TestPort tp;
  tp.port.settings.make().record.start = "1-1";
  // The Port's watch is made at its first use, the first controller read,
  // which forces the option bits on every read.
  tp.port.diag.make(tp.port).controller_hooks.every_read(rdram);
  EXPECT_EQ(g.u32(kOptionBits), 0x80u);
  EXPECT_EQ(g.u32(kOptionBits2), 0x80u);
}

// 0x80000000 to 0x807FFFFF lose their top bits, and 0x00400000 to 0x00416FFF move to 0x780000 and
// up: 0x00416FFF gives 0x780000 + 0x16FFF = 0x796FFF. An address just outside either range gives
// 0.
TEST(GuestPointerOffset, CachedMemoryAndTheSecondCodeSection) {
  struct Case {
    uint32_t address, offset;
  };
  const Case cases[] = {{0x80123456, 0x123456}, {0x807FFFFF, 0x7FFFFF}, {0x80800000, 0},
                        {0x00400000, 0x780000}, {0x00416FFF, 0x796FFF}, {0x00417000, 0},
                        {0x003FFFFF, 0},        {0x00200400, 0},        {0xA0000010, 0}};
  for (const Case& c : cases) EXPECT_EQ(tf::guest_pointer_offset(c.address), c.offset) << std::hex << c.address;
}

// A run ends at the first unprintable byte: the tab cuts "tab\there" to "tab", which at three
// characters is just long enough, while "ok" is too short and gives nothing. The 30 character text
// is cut at 24, after X.
TEST_F(DebugWatchTest, GuestTextsArePrintableRunsOfThreeTo24Characters) {
  auto put = [&](uint32_t a, const std::string& text) {
    // The loop goes one past the text to write the terminating zero.
    for (size_t i = 0; i <= text.size(); i++) g.write_u8(a + static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  };
  put(0x80001000, "ok");
  put(0x80001100, "abc");
  put(0x80001200, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  put(0x80001300, "tab\there");
  put(0x80780010, "menu one");
  EXPECT_EQ(tf::read_guest_text(rdram, 0x80001000), "");
  EXPECT_EQ(tf::read_guest_text(rdram, 0x80001100), "abc");
  EXPECT_EQ(tf::read_guest_text(rdram, 0x80001200), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(tf::read_guest_text(rdram, 0x80001300), "tab");
  // 0x00400010 maps to offset 0x780010, where the text was put through 0x80780010.
  EXPECT_EQ(tf::read_guest_text(rdram, 0x00400010), "menu one");
  EXPECT_EQ(tf::read_guest_text(nullptr, 0x90000000), "") << "outside both ranges nothing is read";
}

}  // namespace
