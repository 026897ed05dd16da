// The character selection screen's callbacks, reached the way its menu
// data reaches them, over fixture options, controllers and game data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/frontend/mp_select.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_data.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "tests/frontend/support/menu_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using namespace game::frontend::mpsel;
using namespace game::frontend::mpsel_data;
using game::behaviour::GameOptions;
using game::behaviour::OptionsEntry;
using game::guest::call_guest;
using guest::Guest;
using game::kernel::ControllerRecord;

// Checks the character selection screen through its init, update, ready check and draw routines,
// with voice, fades, random numbers and the way out replaced by fakes that note their calls or
// return fixed values. A test usually calls players() to write the options and run mpsel_init,
// then frame() to feed one player's pad into mpsel_update. The state that must agree throughout is
// each player's character in the options, the taken table that maps a character back to its
// holder, and the ready flags with their count.
constexpr uint32_t kNavLeft = 0x200, kNavRight = 0x100, kA = 0x8000, kB = 0x4000;
constexpr uint32_t kOpt = GameOptions::base;
constexpr uint32_t kUnlock = kOpt + 0x08;
// The two lengths differ so that a test can tell which event started the countdown.
constexpr float kBackCountdown = 1.0f, kReadyCountdown = 3.0f;

uint32_t character_addr(uint32_t p) { return kOpt + GameOptions::score_entry(p) + OptionsEntry::character.off; }
uint32_t pad(uint32_t port) { return game::kernel::input::controller(port); }

class MpSelectTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    MenuSpec m;
    m.items = {{.kind = kKindText, .value = text("x")}};
    inst = open(descriptor(m));
    // The portrait order runs backwards while the navigation order runs forwards, so mixing up the
    // two tables changes the results. Positions, image numbers and names are derived from the
    // character number, which lets an expected line be worked out by hand.
    for (uint32_t k = 0; k < 20; k++) {
      g.write_s8(kNavOrder + k, static_cast<int8_t>(k));
      g.write_s8(kPortraitOrder + k, static_cast<int8_t>(19 - k));
      g.write_s16(kPortraitXY + 4 * k, static_cast<int16_t>(10 * k));
      g.write_s16(kPortraitXY + 4 * k + 2, static_cast<int16_t>(5 * k));
      const uint32_t rec = game::player::kCharacterTable + 12 * k;
      g.write(rec, game::player::CharacterEntry::portrait, static_cast<uint16_t>(400 + k));
      g.write(rec, game::player::CharacterEntry::name, word(text("C" + std::to_string(k))));
    }
    back_countdown.set(g, kBackCountdown);
    ready_countdown.set(g, kReadyCountdown);
    label_scale_x.set(g, 0.5f);
    // Six characters and the closing zero byte make 7.
    g.copy_from_host(kLabelFormat, "P%d %s", 7);
    mathtest::write_print_tables(g);
    // Three bytes a player: player 0 gets 10 11 12, player 1 gets 13 14 15.
    for (uint32_t k = 0; k < 12; k++) g.write_u8(kLabelColours + k, static_cast<uint8_t>(10 + k));
    // Builds a fake that logs its name and first two arguments. The inner lambda copies this and
    // the name, so it stays usable after SetUp returns.
    auto note = [this](const char* name) {
      return [this, name](Guest& fg) {
        calls.note(std::string(name) + " " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1()));
      };
    };
    fake(sym::voice_say_bank_line, note("voice_say_bank_line"));
    // Logs whether the right instance and manager arrived rather than their addresses, so a
    // correct call reads \"1 1\" wherever the menu was placed.
    fake(sym::menu_select_back, [this](guest::Unread, uint32_t i, uint32_t manager) {
      calls.note("menu_select_back " + std::to_string(i == inst) + " " + std::to_string(manager == kManager));
      return 1;
    });
    fake(sym::game_first_view, [](Guest& fg) { fg.set_v0(kView); });
    fake(sym::fade_start_out, [this](Guest& fg) { calls.note("fade_start_out " + std::to_string(fg.a0() == kView)); });
    fake(sym::fade_start_in, [this](Guest& fg) { calls.note("fade_start_in " + std::to_string(fg.a0() == kView)); });
    fake(sym::rand_next, [](Guest& fg) { fg.set_v0(7); });
  }

  // Players on consecutive connected ports with these characters.
  void players(std::vector<int8_t> chars, uint32_t unlock = 0xFFFFFFFF, uint32_t cheats = 0) {
    // The options must be complete before mpsel_init, which builds the taken table from them. Logs
    // are cleared afterwards so that a test sees only what its own frames cause. Calling this
    // again within a test starts the screen afresh.
    g.write_s8(kOpt + 0x1E, static_cast<int8_t>(chars.size()));
    for (uint32_t p = 0; p < chars.size(); p++) g.write_s8(character_addr(p), chars[p]);
    for (uint32_t p = 0; p < 4; p++) g.write(pad(p), ControllerRecord::connected, p < chars.size() ? 1u : 0u);
    g.write_u32(kUnlock, unlock);
    g.write_u32(kOpt, cheats);
    mpsel_init(g);
    calls.clear();
    sounds.clear();
  }
  int32_t frame(uint32_t p, uint32_t nav, uint32_t buttons = 0) {
    // Every pad is written on each call, so a press from the last frame cannot linger on another
    // port. Port and player number are the same here because players() connects ports from 0
    // upwards.
    for (uint32_t q = 0; q < 4; q++) {
      g.write(pad(q), ControllerRecord::pub_repeated, q == p ? nav : 0);
      g.write(pad(q), ControllerRecord::pub_pressed, q == p ? buttons : 0);
    }
    return mpsel_update(g, inst, kManager);
  }
  int8_t character(uint32_t p) const { return g.s8(character_addr(p)); }
  // The player who holds character c, or -1 when nobody does.
  int8_t taken(int32_t c) const { return g.s8(kTaken + static_cast<uint32_t>(c)); }

  uint32_t inst = 0;
};

TEST_F(MpSelectTest, SetUpMarksEachPlayersCharacterClearsTheFlagsAndFadesOut) {
  g.write_u8(kTaken + 25, 0x55);  // past the table: a character number of 25 must not reach it
  // Stale flags are planted first, so the checks below prove that mpsel_init clears them.
  for (uint32_t p = 0; p < 4; p++) g.write_u8(kReady + p, 1);
  leaving.set(g, 1);
  g.write_s8(kOpt + 0x1E, 3);
  g.write_s8(character_addr(0), 4);
  g.write_s8(character_addr(1), 7);
  g.write_s8(character_addr(2), 25);
  g.write_u32(kUnlock, 0x3);
  g.write_u32(kOpt, 0);
  mpsel_init(g);
  for (int32_t c = 0; c < 20; c++) EXPECT_EQ(taken(c), c == 4 ? 0 : c == 7 ? 1 : -1) << c;
  EXPECT_EQ(g.u8(kTaken + 25), 0x55);
  EXPECT_EQ(ready_count.get(g), 0);
  for (uint32_t p = 0; p < 4; p++) EXPECT_EQ(g.u8(kReady + p), 0);
  EXPECT_EQ(backdrop.get(g), 3);
  EXPECT_EQ(leaving.get(g), 0);
  // With the option word at 0 the unlock mask must come through unchanged; the cheat test covers
  // the other case.
  EXPECT_EQ(g.u32(kUnlock), 0x3u);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"fade_start_out 1"});
  calls.clear();
  mpsel_fade_in(g);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"fade_start_in 1"});
}

TEST_F(MpSelectTest, MovesSkipHeldAndLockedCharactersAndWrap) {
  players({1, 3}, ~(1u << 2));
  EXPECT_EQ(frame(0, kNavRight), 0);
  EXPECT_EQ(character(0), 4);  // 2 is locked, 3 is held
  EXPECT_EQ(taken(1), -1);
  EXPECT_EQ(taken(4), 0);
  EXPECT_EQ(sounds, std::vector<int32_t>{kSoundCursor});
  // The first press goes from 4 back to 1, past held 3 and locked 2; the second reaches 0, the
  // start of the order, from which the next press wraps to 19.
  frame(0, kNavLeft);
  frame(0, kNavLeft);
  EXPECT_EQ(character(0), 0);
  frame(0, kNavLeft);
  EXPECT_EQ(character(0), 19);
  frame(0, kNavRight);
  EXPECT_EQ(character(0), 0);
  // In a navigation order of its own.
  const int8_t order[20] = {5, 9, 1, 3, 0, 2, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  for (uint32_t k = 0; k < 20; k++) g.write_s8(kNavOrder + k, order[k]);
  // Right from 5 passes 9, which player 1 holds, and lands on 1. That frees 5, so player 1 can
  // step left onto it, and from there, at the front of the order, left wraps to its last entry,
  // 19.
  players({5, 9});
  frame(0, kNavRight);
  EXPECT_EQ(character(0), 1);
  frame(1, kNavLeft);
  EXPECT_EQ(character(1), 5);
  frame(1, kNavLeft);
  EXPECT_EQ(character(1), 19);
}

TEST_F(MpSelectTest, TwoPlayersNeverHoldOneCharacter) {
  // The mask unlocks 14 characters: 0, 1, 4 to 7 and 12 to 19. With four of them held, ten stay
  // free to move to.
  players({0, 1, 4, 5}, 0x000FF0F3);
  uint32_t seed = 12345;
  for (int i = 0; i < 400; i++) {
    // A fixed seed makes the walk the same on every run. Bits 16 and 17 choose the player, bit 20
    // the direction.
    seed = seed * 1103515245u + 12345u;
    frame((seed >> 16) & 3, (seed >> 20) & 1 ? kNavRight : kNavLeft);
    std::set<int8_t> held;
    for (uint32_t p = 0; p < 4; p++) {
      const int8_t c = character(p);
      EXPECT_TRUE(held.insert(c).second) << i;
      EXPECT_EQ(taken(c), static_cast<int8_t>(p)) << i;
      EXPECT_NE(g.u32(kUnlock) & (1u << c), 0u) << i;
    }
    // Exactly four entries may be in use; a fifth would mean that a move marked the new character
    // without releasing the old one.
    int held_entries = 0;
    for (int32_t c = 0; c < 20; c++) held_entries += taken(c) != -1;
    ASSERT_EQ(held_entries, 4);
  }
}

TEST_F(MpSelectTest, AReadyPlayerCannotMoveAndReadyTogglesWithTheCharactersLine) {
  players({6, 8});
  frame(1, 0, kA);
  EXPECT_EQ(g.u8(kReady + 1), 1);
  EXPECT_EQ(ready_count.get(g), 1);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"voice_say_bank_line 8 136"});
  // The blocked press must be silent as well: the sound list further down holds only the two
  // select sounds, with no cursor sound between them.
  frame(1, kNavRight);
  EXPECT_EQ(character(1), 8);
  frame(1, 0, kA);
  EXPECT_EQ(g.u8(kReady + 1), 0);
  EXPECT_EQ(ready_count.get(g), 0);
  EXPECT_EQ(sounds, (std::vector<int32_t>{kSoundSelect, kSoundSelect}));
  frame(1, kNavRight);
  EXPECT_EQ(character(1), 9);
}

TEST_F(MpSelectTest, TheCheatUnlocksEveryCharacterForGood) {
  // Only character 0 starts unlocked. Bit 0x2 of the option word makes mpsel_init write the full
  // mask into the options themselves, so the later moves reach 1 to 19 in turn.
  players({0}, 0x1, 0x2);
  EXPECT_EQ(g.u32(kUnlock), 0xFFFFFFFFu);
  for (int8_t c = 1; c < 20; c++) {
    frame(0, kNavRight);
    EXPECT_EQ(character(0), c);
  }
}

TEST_F(MpSelectTest, AnOwnCharacterThatIsLockedWithNothingFreeIsKept) {
  // With an empty mask the search finds nothing, not even the player's own character, so the move
  // has to fall back to where it began, without a sound.
  players({5}, 0);
  EXPECT_EQ(frame(0, kNavRight), 0);
  EXPECT_EQ(character(0), 5);
  EXPECT_EQ(taken(5), 0);
  EXPECT_TRUE(sounds.empty());
  // Nor does a character outside the order and the table move.
  players({25}, 0);
  frame(0, kNavLeft);
  EXPECT_EQ(character(0), 25);
  EXPECT_EQ(mpsel_next_free(g, 25, 1), 25);
  // Once one character is unlocked, a search from 25, which has no place in the order, finds it in
  // either direction.
  players({25}, 1u << 7);
  EXPECT_EQ(mpsel_next_free(g, 25, 1), 7);
  EXPECT_EQ(mpsel_next_free(g, 25, -1), 7);
}

TEST_F(MpSelectTest, BOrAllReadyStartsTheCountdownAndTheBackTargetOpensOnlyOnce) {
  players({0, 1});
  EXPECT_EQ(frame(1, 0, kB), 0);
  EXPECT_EQ(leaving.get(g), 1);
  EXPECT_EQ(countdown.get(g), kBackCountdown);
  EXPECT_EQ(sounds, std::vector<int32_t>{kSoundSelect});
  EXPECT_EQ(frame(0, kNavRight), 0);  // counting down: no input
  EXPECT_EQ(character(0), 0);
  EXPECT_EQ(countdown.get(g), kBackCountdown - kStep);
  EXPECT_TRUE(calls.lines().empty());
  // The second frame uses up the rest of the 1.0 countdown. This is the one frame that returns 1
  // and calls menu_select_back; the three after it return 0 and add no call.
  EXPECT_EQ(frame(0, 0), 1);
  EXPECT_EQ(countdown.get(g), 0.0f);
  EXPECT_EQ(calls.lines(), std::vector<std::string>{"menu_select_back 1 1"});
  for (int i = 0; i < 3; i++) EXPECT_EQ(frame(0, 0), 0);
  EXPECT_EQ(calls.lines().size(), 1u);

  players({0, 1});
  // One ready player of two is not enough, so leaving stays 0 until the second one presses A.
  frame(0, 0, kA);
  mpsel_check_ready(g);
  EXPECT_EQ(leaving.get(g), 0);
  frame(1, 0, kA);
  EXPECT_EQ(mpsel_check_ready(g), 0);
  EXPECT_EQ(leaving.get(g), 1);
  EXPECT_EQ(countdown.get(g), kReadyCountdown);
  // A countdown already running must not be started again by a further check, or it would never
  // reach its end.
  countdown.set(g, 0.5f);
  mpsel_check_ready(g);
  EXPECT_EQ(countdown.get(g), 0.5f);
}

TEST_F(MpSelectTest, PortraitsAreShadedByStateAndEachPlayerShowsACursorOrHisLabel) {
  players({1, 2, 3}, ~1u);
  g.write(kView, game::screen::View::screen_scale_x, 2.0f);
  frame(1, 0, kA);  // player 1 ready on character 2
  // Image 403 is the portrait of character 3, which player 2 holds; its width of 12 feeds the
  // centring checked below.
  image_sizes[403] = {12, 20};
  video::screen_width.set(g, 320);
  calls.clear();
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  mpsel_draw(g, inst, kManager);
  std::vector<uint32_t> colours;
  // Walks the 8-byte commands that this draw appended and collects the second word of those that
  // set a portrait's colour.
  for (uint32_t a = head; a < game::kernel::words::display_list_head.get(g); a += 8)
    if (g.u32(a) == 0xFB000000) colours.push_back(g.u32(a + 4));
  ASSERT_EQ(colours.size(), 20u);
  for (uint32_t k = 0; k < 20; k++) {
    // Cells are drawn in the backwards portrait order, so colour 0 belongs to character 19. Locked
    // character 0 is black, held 1 to 3 are white, the free ones are grey.
    const int32_t c = 19 - static_cast<int32_t>(k);
    EXPECT_EQ(colours[k], c == 0 ? 0x000000FFu : c <= 3 ? 0xFFFFFFFFu : 0x7D7D7DFFu) << c;
  }
  const std::vector<std::string> lines = calls.lines();
  EXPECT_EQ(lines[1], "image_draw 363 at 0 0 scale 2 1 centre 0");  // backdrop 7 mod 4
  // The first portrait drawn is character 19, placed by its own number and not by its turn: 10 *
  // 19 doubled is 380, and 5 * 19 is 95.
  EXPECT_EQ(lines[2], "image_draw 419 at 380 95 scale 2 1 centre 0");
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Player 0 on character 1: his cursor over the portrait; player 2 (on 3)
  // centred over a 12-pixel frame 0.
  EXPECT_TRUE(has("image_draw 301 at 20 -5 scale 2 1 centre 1"));
  // Character 3 stands at x 30; half of its 12-pixel width makes 36, doubled to 72. Its y of 15
  // less 10 gives 5.
  EXPECT_TRUE(has("image_draw 301 at 72 5 scale 2 1 centre 1"));
  EXPECT_TRUE(has("text_print 'P2 C2' at 300 16 alpha 255"));
  EXPECT_TRUE(has("text_set_colour 13 14 15"));
  // The label's x scale of 0.5 times the view's 2.0 comes out as 1.
  EXPECT_TRUE(has("text_set_scale 1 1"));
}

}  // namespace
