// The options menu's callbacks over fixture options, text slots and a
// one-item menu of the menu fixture.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sys_init.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/options_menu.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "lib/guest/os.h"
#include "tests/frontend/support/menu_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using namespace game::frontend::options_data;
using game::behaviour::GameOptions;
using game::guest::call_guest;
using guest::Guest;
using O = GameOptions;

constexpr uint32_t kNavLeft = 0x200, kNavRight = 0x100;
constexpr uint32_t kOpt = GameOptions::base;
constexpr uint32_t kLayout = kOpt + 0x20;
// Read and written as a whole 32-bit word. Tests zero it before a change, so a later non-zero
// value can only come from the callback under test.
constexpr uint32_t kRelayoutWord = game::screen::Screen::base + game::screen::Screen::layout_countdown.off;
// Marker stored in the pair's right word. If it is still there after a text callback ran, the
// callback chose no text.
constexpr uint32_t kUntouched = 0xDEAD0000;

class OptionsMenuTest : public MenuTest {
 protected:
  // The pair has to hold its marker before the menu opens on it. The one item's state and instance
  // are then kept as the arguments for every callback run.
  void SetUp() override {
    MenuTest::SetUp();
    pair = kData + 0x8000;
    g.write(pair, MenuPairSpec::right, kUntouched);
    MenuSpec m;
    m.items = {{.kind = kKindTextSlot, .value = pair}};
    inst = open(descriptor(m));
    st = state(inst, 0);
    // Gives each volume slot its own text buffer, spaced by the low four bits of the slot's
    // address: a slot ending in 4 points at word(0) + 0x400. The slots must differ in those bits,
    // or their buffers would coincide.
    for (uint32_t slot : {kVolumeASlot, kVolumeBSlot, kVolumeCSlot}) g.write_u32(slot, word(0) + 0x100 * (slot & 0xF));
    // The volume texts are printed numbers, so the print tables and the format string must be in
    // guest memory before a volume text callback runs.
    mathtest::write_print_tables(g);
    write_text(kVolumeFormat, "%d");
    // The sound routines are replaced by notes of their name and arguments, which lets a test
    // compare both the calls and their order.
    fake(sym::sound_stop_all, [this](Guest&) { calls.note("sound_stop_all"); });
    fake(sym::sound_play,
         [this](Guest& fg) { calls.note("sound_play " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1())); });
    fake(sym::sound_play_stream, [this](Guest& fg) {
      calls.note("sound_play_stream " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1()));
    });
    // Drops whatever was noted while the menu was being opened.
    calls.clear();
  }
  // The loop runs one step past the last character to write the terminating zero that text_at
  // stops on.
  void write_text(uint32_t at, const std::string& s) {
    for (size_t i = 0; i <= s.size(); i++)
      g.write_u8(at + static_cast<uint32_t>(i), i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  std::string text_at(uint32_t t) const {
    std::string s;
    for (char c; (c = static_cast<char>(g.u8(t))) != 0; t++) s += c;
    return s;
  }
  // Calls a callback the way the menu does for an item, with its state, the instance and the
  // manager. A change callback also depends on the last press().
  int32_t run(uint32_t callback) { return call_guest<int32_t>(g, callback, st, inst, kManager); }
  uint32_t shown() const { return g.read(pair, MenuPairSpec::right); }

  uint32_t pair = 0, inst = 0, st = 0;
};

// One step of a volume: the 16-bit value at kOpt + offset goes from before to after, and shows is
// the printed text.
struct VolumeCase {
  uint32_t change, text, slot;
  uint32_t offset;
  uint16_t before;
  uint32_t nav;
  uint16_t after;
  const char* shows;
  std::vector<std::string> sounds;
};

// The stored range is 0 to 256 in steps of 8, and the text is the value divided by 8 without its
// remainder: 100 steps to 108, and 108 / 8 = 13.5 shows as "13".
TEST_F(OptionsMenuTest, VolumesStepByEightWithinRangeAndShowAsEighths) {
  // Expected sounds after a change: volume b first stops everything and then plays a sample,
  // volume c starts a stream, and volume a stays silent.
  const std::vector<std::string> b = {"sound_stop_all", "sound_play 353 0"}, c = {"sound_play_stream 1055 0"};
  const VolumeCase cases[] = {
      {sym::option_volume_a_change, sym::option_volume_a_text, kVolumeASlot, 0x0C, 256, kNavRight, 256, "32", {}},
      {sym::option_volume_a_change, sym::option_volume_a_text, kVolumeASlot, 0x0C, 0, kNavLeft, 0, "0", {}},
      {sym::option_volume_a_change, sym::option_volume_a_text, kVolumeASlot, 0x0C, 100, kNavRight, 108, "13", {}},
      {sym::option_volume_b_change, sym::option_volume_b_text, kVolumeBSlot, 0x0E, 128, kNavLeft, 120, "15", b},
      {sym::option_volume_c_change, sym::option_volume_c_text, kVolumeCSlot, 0x10, 248, kNavRight, 256, "32", c},
  };
  for (const VolumeCase& k : cases) {
    SCOPED_TRACE(k.slot);
    calls.clear();
    g.write_u16(kOpt + k.offset, k.before);
    // Zeroed so that the 1 expected below is set by this change. It is expected even at a limit,
    // where 256 stays 256.
    menu_words::menu_select_quiet.set(g, 0);
    press(k.nav);
    EXPECT_EQ(run(k.change), 0);
    EXPECT_EQ(g.u16(kOpt + k.offset), k.after);
    EXPECT_EQ(menu_words::menu_select_quiet.get(g), 1);
    EXPECT_EQ(calls.lines(), k.sounds);
    EXPECT_EQ(run(k.text), 0);
    // The pair receives the address of the slot, not of the text. The characters are found through
    // the pointer stored in the slot.
    EXPECT_EQ(shown(), k.slot);
    EXPECT_EQ(text_at(g.u32(k.slot)), k.shows);
  }
}

struct WrapCase {
  uint32_t change, text;
  uint32_t at;
  uint8_t before;
  uint32_t nav;
  uint8_t after;
  uint32_t shows;  // kUntouched: the item keeps its text
};

// With only two values, left and right lead to the same result: from 0 both give 1, and right from
// 1 wraps to 0.
TEST_F(OptionsMenuTest, LayoutAndOrientationWrapAndNameOnlyTheirTwoValues) {
  const uint32_t split = kOpt + O::split_orientation.off;
  const WrapCase cases[] = {
      {sym::option_layout_change, sym::option_layout_text, kLayout, 1, kNavRight, 0, kLayoutSlots[0]},
      {sym::option_layout_change, sym::option_layout_text, kLayout, 0, kNavLeft, 1, kLayoutSlots[1]},
      {sym::option_layout_change, sym::option_layout_text, kLayout, 0, kNavRight, 1, kLayoutSlots[1]},
      {sym::option_split_change, sym::option_split_text, split, 0, kNavRight, 1, kSplitSlots[1]},
      {sym::option_split_change, sym::option_split_text, split, 0, kNavLeft, 1, kSplitSlots[1]},
      {sym::option_split_change, sym::option_split_text, split, 1, kNavRight, 0, kSplitSlots[0]},
  };
  for (const WrapCase& c : cases) {
    // Only a label that tells the cases apart in a failure message; right from 1 adds 0x10 + 0x100
    // to the address.
    SCOPED_TRACE(c.at + c.before * 0x10 + c.nav);
    g.write_u32(kRelayoutWord, 0);
    g.write_u8(c.at, c.before);
    press(c.nav);
    run(c.change);
    EXPECT_EQ(g.u8(c.at), c.after);
    // Changing the split orientation starts the screen's layout countdown, while changing the
    // layout option must leave it at zero.
    EXPECT_EQ(g.u32(kRelayoutWord), c.change == sym::option_split_change ? 0x100u : 0u);
    run(c.text);
    EXPECT_EQ(shown(), c.shows);
  }
  // Values outside 0 and 1 have no text. 0x80 and 0xFF also cover bytes that would be negative if
  // read as signed.
  for (uint8_t odd : {2, 0xFF, 0x80}) {
    for (uint32_t at : {kLayout, split}) {
      SCOPED_TRACE(at + odd);
      // The earlier cases left a slot address here, so the marker has to be restored before each
      // run.
      g.write(pair, MenuPairSpec::right, kUntouched);
      g.write_u8(at, odd);
      run(at == kLayout ? sym::option_layout_text : sym::option_split_text);
      EXPECT_EQ(shown(), kUntouched);
    }
  }
}

struct ToggleCase {
  uint32_t toggle, text, offset, off_slot, on_slot;
};

// A toggle turns zero into 1 and anything else into 0, so 7 becomes 0 and not 6 as flipping a
// single bit would give. The text treats each non-zero value as on.
TEST_F(OptionsMenuTest, TogglesFlipAndShowOffOnlyForZero) {
  const ToggleCase cases[] = {
      {sym::option_sound_mode_toggle, sym::option_sound_mode_text, O::stereo.off, kMonoSlot, kStereoSlot},
      {sym::option_subtitles_toggle, sym::option_subtitles_text, O::line_text.off, kOffSlot, kOnSlot},
      {sym::option_hud_toggle, sym::option_hud_text, O::unk_14.off, kOffSlot, kOnSlot},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.offset);
    g.write_u8(kOpt + c.offset, 0);
    EXPECT_EQ(run(c.toggle), 0);
    EXPECT_EQ(g.u8(kOpt + c.offset), 1);
    run(c.text);
    EXPECT_EQ(shown(), c.on_slot);
    run(c.toggle);
    EXPECT_EQ(g.u8(kOpt + c.offset), 0);
    run(c.text);
    EXPECT_EQ(shown(), c.off_slot);
    g.write_u8(kOpt + c.offset, 7);
    run(c.text);
    EXPECT_EQ(shown(), c.on_slot);
    run(c.toggle);
    EXPECT_EQ(g.u8(kOpt + c.offset), 0);
  }
}

TEST_F(OptionsMenuTest, VideoModeItemHidesOnSmallMemoryAndCyclesToTheNextMode) {
  using namespace video;
  const uint32_t ram = ::game::kernel::SysMemory::base;
  // With small memory the text callback reduces the item's flags to kItemEnabled, yet still stores
  // the mode's name as its value.
  g.write(ram, ::game::kernel::SysMemory::ram_size, kSmallRam);
  g.write(st, MenuItemState::flags, kItemOpenFlags);
  video_mode_index.set(g, 0);
  run(sym::option_video_mode_text);
  EXPECT_EQ(g.read(st, MenuItemState::flags), kItemEnabled);
  EXPECT_EQ(g.read(st, MenuItemState::value), video_data::kModeNames[0]);

  // 0x800000 bytes is 8 MiB. The same callback must bring the full flags back, not just leave the
  // reduced ones.
  g.write(ram, ::game::kernel::SysMemory::ram_size, 0x800000u);
  run(sym::option_video_mode_text);
  EXPECT_EQ(g.read(st, MenuItemState::flags), kItemOpenFlags);

  // Two modes of table 1, both within the larger budget.
  guest::os::tv_type.set(g, 1);
  mode_counts[0].set(g, 2);
  for (uint32_t i = 0; i < 2; i++) {
    g.write(video_data::kModeTable1 + i * VideoModeEntry::size, VideoModeEntry::width, 320);
    g.write(video_data::kModeTable1 + i * VideoModeEntry::size, VideoModeEntry::height, 240);
  }
  // Both words start at zero, so the values checked below come from the change callback.
  video_mode_countdown.set(g, 0);
  g.write_u32(kRelayoutWord, 0);
  // No press is made here: the callback advances from mode 0 to mode 1 by itself and stores the
  // new name without a run of the text callback.
  EXPECT_EQ(run(sym::option_video_mode_change), 0);
  EXPECT_EQ(video_mode_index.get(g), 1);
  EXPECT_EQ(video_mode_countdown.get(g), kCycleCountdown);
  EXPECT_EQ(g.read(st, MenuItemState::value), video_data::kModeNames[1]);
  EXPECT_EQ(g.u32(kRelayoutWord), 0x100u);
}

}  // namespace
