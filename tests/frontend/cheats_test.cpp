// Cheat codes over a fixture table of 26 rows, and the cheats menu's
// toggles and visibility, with the menus faked at their guest addresses.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "tests/frontend/support/guest_texts.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
using fe::CheatCode;
using game::behaviour::GameOptions;
using game::guest::call_guest;

// Guest addresses handed to the routines as menu instance, manager and item state, and the area
// that holds the texts of the table.
constexpr uint32_t kInstance = 0x80200000, kManager = 0x80201000, kState = 0x80202000;
constexpr uint32_t kTexts = 0x80210000;
constexpr uint32_t kOptions = GameOptions::base;

// Works on two words of the game options: option_word1 holds the unlocked cheats and option_word0
// the active ones, one bit for each. The menu routines are faked, so a test decides which menus
// are open and reads from the log what was opened.
class Cheats : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_print_tables(g);
    text(fe::cheat_data::kNoticeFormat, "Got %s");
    // Rows 0 and 3 hold codes, the others are empty.
    row(0, "ALPHA", "Alpha", 0x001);
    row(3, "BETA", "Beta", 0x1000);
    fake(sym::menu_is_open, [this](guest::Guest& fg) { fg.set_v0(open_menus.count(fg.a1()) != 0 ? 1 : 0); });
    // Notes the third argument, which tells which menu is opened, and returns a nonzero address as
    // the result.
    fake(sym::menu_open_sub, [this](guest::Guest& fg) {
      log.note("menu_open_sub " + hex(fg.a2()));
      fg.set_v0(0x80230000);
    });
    fake(sym::menu_open_back, [this](guest::Guest& fg) { log.note("menu_open_back " + hex(fg.a1())); });
    fake(sym::text_entry_update, [this](guest::Guest& fg) { fg.set_v0(entry_done); });
  }
  uint32_t text(uint32_t at, const std::string& s) { return frontendtest::put_text(g, at, s); }
  // Fills one row of the table, with 64 bytes of text space: the code at 0, a pointer to the name
  // at 32 and the name at 40. The code thus has room for 31 characters and the name for 23.
  // name_slot holds the address of the pointer, not of the name.
  void row(int i, const std::string& code, const std::string& name, uint32_t mask) {
    const uint32_t r = CheatCode::base + CheatCode::size * static_cast<uint32_t>(i);
    const uint32_t t = kTexts + 64 * static_cast<uint32_t>(i);
    g.write(r, CheatCode::code, text(t, code));
    g.write_u32(t + 32, text(t + 40, name));
    g.write(r, CheatCode::name_slot, t + 32);
    g.write(r, CheatCode::mask, mask);
  }
  // Puts the text straight into the entry's buffer, as if the player had finished typing it.
  void typed(const std::string& s) { text(fe::TextEntryState::base + fe::TextEntryState::text, s); }
  int32_t check() { return call_guest<int32_t>(g, sym::cheat_code_check, kInstance, kManager); }
  int32_t entry_update() { return call_guest<int32_t>(g, sym::cheat_entry_update, kInstance, kManager); }
  uint32_t active() const { return g.read(kOptions, GameOptions::option_word0); }
  uint32_t unlocked() const { return g.read(kOptions, GameOptions::option_word1); }
  std::string notice() const {
    std::string s;
    for (uint32_t a = fe::cheat_data::kNotice; g.u8(a) != 0; a++) s += static_cast<char>(g.u8(a));
    return s;
  }
  static std::string hex(uint32_t v) { return frontendtest::hex8(v); }

  tftest::CallLog log;
  std::set<uint32_t> open_menus;
  // What the faked text entry returns: 1 when the entry is finished, 0 while it still runs.
  uint32_t entry_done = 1;
};

// The mask of BETA goes into both words. A third word takes the mask shifted right by 7, 0x1000 >>
// 7 = 0x20, and keeps the bits it had, so 0x3 becomes 0x23.
TEST_F(Cheats, ATypedCodeUnlocksActivatesAndShowsTheNotice) {
  g.write(kOptions, GameOptions::unk_08, 0x3);
  typed("BETA");
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(unlocked(), 0x1000u);
  EXPECT_EQ(active(), 0x1000u);
  EXPECT_EQ(g.read(kOptions, GameOptions::unk_08), 0x3 | (0x1000 >> 7));
  EXPECT_EQ(notice(), "Got Beta");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_sub 00415620"});
}

TEST_F(Cheats, AnUnlockedCodeIsActivatedAgainAndItsNoticeShownUnlessOneIsOpen) {
  g.write(kOptions, GameOptions::option_word1, 0x001u);
  typed("ALPHA");
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(active(), 0x001u);
  EXPECT_EQ(notice(), "Got Alpha");
  EXPECT_EQ(log.count("menu_open_sub 00415620"), 1);

  // Cleared so that the second check has to set the bit again. The notice menu now counts as open:
  // the cheat becomes active, but no second notice is opened.
  g.write(kOptions, GameOptions::option_word0, 0u);
  open_menus.insert(fe::cheat_data::kUnlockNoticeMenu);
  log.clear();
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(active(), 0x001u);
  EXPECT_TRUE(log.lines().empty());
}

// The update returns 1 for a finished entry even when the code matches no row. The way back is
// taken only if the main menu is not open.
TEST_F(Cheats, AWrongCodeGoesBackUnlessTheMainMenuIsOpen) {
  typed("GAMMA");
  EXPECT_EQ(entry_update(), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_back 80200000"});
  log.clear();
  open_menus.insert(fe::cheat_data::kMainMenu);
  EXPECT_EQ(entry_update(), 1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(unlocked(), 0u);
  // An empty text meets only empty rows, which are skipped.
  typed("");
  EXPECT_EQ(check(), 0);
  // While the entry runs nothing is checked.
  entry_done = 0;
  // A valid code this time, so the unlocked word staying at 0 shows that the check was skipped and
  // did not merely fail.
  typed("ALPHA");
  EXPECT_EQ(entry_update(), 0);
  EXPECT_EQ(unlocked(), 0u);
}

// The row is the number of the lowest unlocked bit plus one, looked for in bits 0 to 10: 0x009 has
// bits 0 and 3 and gives 1, 0x400 gives 11. Bits 11 and 12 in 0x1800 have no row, so the result is
// 1.
TEST_F(Cheats, TheCheatsMenuOpensOnTheLowestUnlockedRow) {
  struct Case {
    const char* name;
    uint32_t unlocked;
    int16_t row;
  };
  const Case cases[] = {
      {"bit 0", 0x009, 1}, {"only bit 3", 0x008, 4}, {"bit 10", 0x400, 11}, {"none of 0..10", 0x1800, 1}};
  for (const Case& c : cases) {
    g.write(kOptions, GameOptions::option_word1, c.unlocked);
    // A row that no case expects, so even the fallback to 1 must really be written.
    g.write(kInstance, fe::MenuInstance::selected, int16_t{7});
    call_guest(g, sym::cheat_first_unlocked_row, kInstance);
    EXPECT_EQ(g.read(kInstance, fe::MenuInstance::selected), c.row) << c.name;
  }
}

// Toggle k belongs to bit k, and the two tables must keep that order. An update sets the item's
// visibility and value from the option words; a select flips the active bit, and the value follows
// at the next update.
TEST_F(Cheats, EachToggleShowsItsCheatByTheUnlockedBitAndFlipsTheActiveBit) {
  const uint32_t updates[9] = {
      sym::cheat_toggle_update_00405AB4, sym::cheat_toggle_update_00405B3C, sym::cheat_toggle_update_00405BC4,
      sym::cheat_toggle_update_00405C4C, sym::cheat_toggle_update_00405CD4, sym::cheat_toggle_update_00405D5C,
      sym::cheat_toggle_update_00405DE4, sym::cheat_toggle_update_00405E6C, sym::cheat_toggle_update_00405EF4};
  const uint32_t selects[9] = {
      sym::cheat_toggle_select_00405A98, sym::cheat_toggle_select_00405B20, sym::cheat_toggle_select_00405BA8,
      sym::cheat_toggle_select_00405C30, sym::cheat_toggle_select_00405CB8, sym::cheat_toggle_select_00405D40,
      sym::cheat_toggle_select_00405DC8, sym::cheat_toggle_select_00405E50, sym::cheat_toggle_select_00405ED8};
  for (uint32_t k = 0; k < 9; k++) {
    // A toggle has two values 4 bytes apart: the first while the cheat is active, the second while
    // it is not.
    const uint32_t bit = 1u << k, texts = 0x800C1524 + 8 * k;
    g.write(kOptions, GameOptions::option_word1, bit);
    // All other bits start set, so after the flip the word must be all ones. A routine that
    // touched a second bit would leave a zero.
    g.write(kOptions, GameOptions::option_word0, ~bit);
    g.write(kState, fe::MenuItemState::flags, 0u);
    EXPECT_EQ(call_guest<int32_t>(g, updates[k], kState, kInstance, kManager), 0) << k;
    EXPECT_EQ(g.read(kState, fe::MenuItemState::flags), fe::kItemVisible) << k;
    EXPECT_EQ(g.read(kState, fe::MenuItemState::value), texts + 4) << k;

    EXPECT_EQ(call_guest<int32_t>(g, selects[k], kState, kInstance, kManager), 0) << k;
    EXPECT_EQ(g.read(kOptions, GameOptions::option_word0), 0xFFFFFFFFu) << k;
    call_guest<int32_t>(g, updates[k], kState, kInstance, kManager);
    EXPECT_EQ(g.read(kState, fe::MenuItemState::value), texts) << k;

    // Now this cheat alone is locked and the others are unlocked, so the item must look at its own
    // bit to hide itself.
    g.write(kOptions, GameOptions::option_word1, ~bit);
    call_guest<int32_t>(g, updates[k], kState, kInstance, kManager);
    EXPECT_EQ(g.read(kState, fe::MenuItemState::flags), 0u) << k;
  }
}

// Bits 0 to 10 have rows in the cheats menu; bits 11 to 26 set together do not show the entry,
// while bit 27 does.
TEST_F(Cheats, OnlyCheatsWithAMenuRowOrTheTopBitsShowTheCheatsEntry) {
  struct Case {
    const char* name;
    uint32_t unlocked;
    bool visible;
  };
  const Case cases[] = {
      {"none", 0, false}, {"bits 11..26", 0x07FFF800, false}, {"bit 0", 0x1, true}, {"bit 27", 1u << 27, true}};
  // Two routines at different addresses have to give the same answers.
  for (uint32_t addr : std::initializer_list<uint32_t>{sym::cheats_menu_visible, sym::cheats_menu_visible_00406B04}) {
    for (const Case& c : cases) {
      g.write(kOptions, GameOptions::option_word1, c.unlocked);
      // Both flags start set. Hiding clears the visible bit and must leave the enabled bit as it
      // was.
      g.write(kState, fe::MenuItemState::flags, fe::kItemVisible | fe::kItemEnabled);
      EXPECT_EQ(call_guest<int32_t>(g, addr, kState, kInstance, kManager), 0);
      EXPECT_EQ(g.read(kState, fe::MenuItemState::flags),
                c.visible ? fe::kItemVisible | fe::kItemEnabled : fe::kItemEnabled)
          << c.name;
    }
  }
}

// Cheat 8 is bit 7, 0x80, and cheat 9 is bit 8, 0x100. Cheat 8 decides whether its item is visible
// and, once it is, the play style decides whether it is enabled: with several players it stays
// visible but disabled.
TEST_F(Cheats, TheCheatItemsOfBits7And8FollowTheActiveBits) {
  struct Case {
    const char* name;
    uint32_t routine, active;
    uint8_t multiplayer;
    uint32_t before, after;
  };
  const uint32_t both = fe::kItemVisible | fe::kItemEnabled;
  const Case cases[] = {
      {"cheat 8 off", sym::cheat8_item_state, 0, 0, both, fe::kItemEnabled},
      {"cheat 8, one player", sym::cheat8_item_state, 0x80, 0, fe::kItemVisible, both},
      {"cheat 8, several players", sym::cheat8_item_state, 0x80, 1, both, fe::kItemVisible},
      {"cheat 9 off", sym::cheat9_item_visible, 0x80, 0, both, fe::kItemEnabled},
      {"cheat 9 on", sym::cheat9_item_visible, 0x100, 0, both, both},
  };
  for (const Case& c : cases) {
    g.write(kOptions, GameOptions::option_word0, c.active);
    g.write(kOptions, GameOptions::play_style, c.multiplayer);
    g.write(kState, fe::MenuItemState::flags, c.before);
    call_guest<int32_t>(g, c.routine, kState, kInstance, kManager);
    EXPECT_EQ(g.read(kState, fe::MenuItemState::flags), c.after) << c.name;
  }
}

// A null address on either side gives -1, so the result does not order null texts against others.
// The byte 0xC1 would be negative as a signed char and sort before "A"; as an unsigned byte it is
// 193 against 65 and gives 1.
TEST_F(Cheats, StrCompareOrdersUnsignedBytesAndRefusesNullTexts) {
  struct Case {
    const char* name;
    const char *a, *b;
    int32_t result;
  };
  const Case cases[] = {{"null a", nullptr, "A", -1},  {"null b", "A", nullptr, -1}, {"equal", "ABC", "ABC", 0},
                        {"prefix", "AB", "ABC", -1},   {"longer", "ABC", "AB", 1},   {"greater", "ABD", "ABC", 1},
                        {"high byte", "\xC1", "A", 1}, {"both empty", "", "", 0}};
  for (const Case& c : cases) {
    // The two texts lie 0x100 bytes apart and beyond the space of the table's rows, so they
    // overwrite neither each other nor a code.
    const uint32_t a = c.a ? text(kTexts + 0x1000, c.a) : 0, b = c.b ? text(kTexts + 0x1100, c.b) : 0;
    EXPECT_EQ(call_guest<int32_t>(g, sym::str_compare, a, b), c.result) << c.name;
  }
}

}  // namespace
