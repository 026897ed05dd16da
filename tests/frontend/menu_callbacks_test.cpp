// The small menu callbacks: the level select over a faked level order, the
// Controller Pak notices over faked latches and checks, the save menu
// openers, the constant ones, and a table of every callback address the
// menu data names, each looked up through the runtime.
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "game/frontend/save_screen.h"
#include "game/frontend/sym.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/runtime/sections.h"
#include "tests/frontend/support/guest_texts.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace {

namespace fe = game::frontend;
using game::world::World;
using game::guest::call_guest;
using game::kernel::GameState;

constexpr uint32_t kInstance = 0x80200000, kManager = 0x80201000, kState = 0x80202000;
constexpr uint32_t kTexts = 0x80210000;

// The world's level fields are kept by the faked level order and selection, and the menu calls go
// to a log. Most tests set a mode or a level, call a callback by its guest address through
// select(), and check the return value, the words it wrote and the logged calls.
class MenuCallbacks : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_print_tables(g);
    // The code follows the index, so index 5 gives 10500. The faked selection below undoes this
    // step.
    fake(sym::level_order_current, [](guest::Guest& fg) {
      fg.set_v0(10000 + 100 * static_cast<uint32_t>(fg.read(World::base, World::level_order_index)));
    });
    // Four stages an episode, in order.
    fake(sym::level_select_by_code, [](guest::Guest& fg) {
      // Turns the code back into its index: 10500 gives 5, which is episode 5 / 4 + 1 = 2 and
      // stage 5 % 4 + 1 = 2. Index 16 is the first stage of episode 5.
      const uint32_t i = (fg.a1() - 10000) / 100;
      fg.write(World::base, World::episode, i / 4 + 1);
      fg.write(World::base, World::stage, i % 4 + 1);
    });
    fake(sym::game_mode_request,
         [this](guest::Guest& fg) { log.note("game_mode_request " + std::to_string(fg.a1())); });
    fake(sym::menu_open_sub, [this](guest::Guest& fg) {
      // Logs the manager, the instance and the menu description, in this order. The fixed return
      // value is what a caller gets as the opened menu, and one test looks for it in save_menu.
      log.note("menu_open_sub " + hex(fg.a0()) + " " + hex(fg.a1()) + " " + hex(fg.a2()));
      fg.set_v0(0x80240000);
    });
    // Only port 2 ever reports a latched change, so a test that sets latch must also make 2 the
    // save input port.
    fake(sym::pad_latch_peek, [this](guest::Guest& fg) { fg.set_v0(fg.a0() == 2 ? latch : 0); });
    fake(sym::pak_check_notice, [this](guest::Guest& fg) {
      log.note("pak_check_notice");
      fg.set_v0(check_notice);
    });
  }
  static std::string hex(uint32_t v) { return frontendtest::hex8(v); }
  std::string str(uint32_t a) const { return frontendtest::read_text(g, a); }
  // Passes the arguments in the order of an item callback. A result of 1 closes the menu and 0
  // keeps it open.
  int32_t select(uint32_t addr) { return call_guest<int32_t>(g, addr, kState, kInstance, kManager); }
  // Writes the index together with the episode and stage that the faked selection would derive
  // from it, so the three never disagree at the start of a test.
  void at_level(int32_t index) {
    g.write(World::base, World::level_order_index, index);
    g.write(World::base, World::episode, static_cast<uint32_t>(index / 4 + 1));
    g.write(World::base, World::stage, static_cast<uint32_t>(index % 4 + 1));
  }
  int32_t index() const { return g.read(World::base, World::level_order_index); }
  void set_mode(int32_t m) { g.write(GameState::base, GameState::mode, m); }

  tftest::CallLog log;
  uint32_t latch = 0, check_notice = 0;
};

TEST_F(MenuCallbacks, LevelSelectWrapsAtBothEndsOfTheOrder) {
  // The order has 17 levels, index 0 to 16, so 16 is the last one and the next step must come back
  // to 0.
  at_level(16);
  EXPECT_EQ(select(sym::levelsel_next), 0);
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(g.read(World::base, World::episode), 1u);
  EXPECT_EQ(select(sym::levelsel_prev), 0);
  EXPECT_EQ(index(), 16);
  EXPECT_EQ(g.read(World::base, World::episode), 5u);
  EXPECT_EQ(fe::levelsel::changed.get(g), 1);
}

TEST_F(MenuCallbacks, ClosingTheLevelSelectSwitchesModeOnlyForADifferentLevel) {
  struct Case {
    const char* name;
    std::vector<uint32_t> steps;
    int requests;
  };
  // Index 5 is episode 2, stage 2, and the steps reach at most stage 4 of the same episode. A
  // difference in the stage alone must therefore be enough, while going there and back counts as
  // no change.
  const Case cases[] = {{"unchanged", {}, 0},
                        {"there and back", {sym::levelsel_next, sym::levelsel_prev}, 0},
                        {"next", {sym::levelsel_next}, 1},
                        {"next stage twice", {sym::levelsel_next, sym::levelsel_next}, 1}};
  for (const Case& c : cases) {
    log.clear();
    // Comes before the open, so that the menu opens on the level the steps start from.
    at_level(5);
    call_guest(g, sym::levelsel_open);
    for (uint32_t s : c.steps) select(s);
    call_guest(g, sym::levelsel_close);
    EXPECT_EQ(log.count("game_mode_request 12"), c.requests) << c.name;
  }
}

TEST_F(MenuCallbacks, TheEpisodeAndStageLabelsEndInTheirNumbers) {
  // The format makes three digits, and these replace the last three characters of the text. The
  // lengths passed here and below include the terminator.
  g.copy_from_host(fe::levelsel::kLabelFormat, "%03d", 5);
  g.copy_from_host(kTexts + 16, "Episode ???", 12);
  g.write(kState, fe::MenuItemState::kind, int16_t{fe::kKindText});
  g.write(kState, fe::MenuItemState::value, kTexts + 16);
  // Index 9 is episode 9 / 4 + 1 = 3 and stage 9 % 4 + 1 = 2. Both labels are written into the
  // same text, so the second result shows that only the digits change and the words before them
  // are kept.
  at_level(9);
  EXPECT_EQ(call_guest<int32_t>(g, sym::levelsel_episode_label, kState), 0);
  EXPECT_EQ(str(kTexts + 16), "Episode 003");
  EXPECT_EQ(call_guest<int32_t>(g, sym::levelsel_stage_label, kState), 0);
  EXPECT_EQ(str(kTexts + 16), "Episode 002");
}

TEST_F(MenuCallbacks, APakNoticeUnderALatchedPakChangeOutsideThePakScreenOnlyCloses) {
  fe::save_input_port.set(g, 2);
  latch = 1;
  set_mode(10);
  for (uint32_t addr : std::initializer_list<uint32_t>{sym::pak_notice_yes, sym::pak_notice_retry, sym::pak_notice_no,
                                                       sym::pak_notice_repair}) {
    // 7 is none of the answers the callbacks store, so finding it again proves that nothing was
    // written.
    fe::save_answer.set(g, 7);
    EXPECT_EQ(select(addr), 1) << hex(addr);
    EXPECT_EQ(fe::save_answer.get(g), 7) << hex(addr);
  }
  EXPECT_TRUE(log.lines().empty());
  // On the pak screen the latch does not hold it.
  set_mode(1);
  // The latch is still set here and only the mode differs: in mode 1 the answer 0 is stored as
  // usual.
  EXPECT_EQ(select(sym::pak_notice_no), 1);
  EXPECT_EQ(fe::save_answer.get(g), 0);
  // Nor with no change latched.
  set_mode(10);
  // Still outside the pak screen, but without a latched change the yes stores 1 and also opens its
  // sub-menu.
  latch = 0;
  EXPECT_EQ(select(sym::pak_notice_yes), 1);
  EXPECT_EQ(fe::save_answer.get(g), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_sub 80201000 80200000 004161D8"});
}

TEST_F(MenuCallbacks, RetryOnThePakScreenOpensTheCheckNotice) {
  // The faked check returns this as the menu description to open. A result of 0 stands for nothing
  // to show, and the last part of the test expects no menu then.
  check_notice = 0x00416110;
  // In mode 10 the retry stores its answer 2 and closes, but runs no check. Only in mode 1 does it
  // call pak_check_notice.
  set_mode(10);
  EXPECT_EQ(select(sym::pak_notice_retry), 1);
  EXPECT_EQ(fe::save_answer.get(g), 2);
  EXPECT_TRUE(log.lines().empty());
  set_mode(1);
  EXPECT_EQ(select(sym::pak_notice_retry), 1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"pak_check_notice", "menu_open_sub 80201000 80200000 00416110"}));
  log.clear();
  check_notice = 0;
  EXPECT_EQ(select(sym::pak_notice_retry), 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"pak_check_notice"});
}

TEST_F(MenuCallbacks, TimedNoticesCloseThemselves) {
  fe::save_screen_data::notice_time.set(g, 1.0f);
  // The first update leaves 1.0 - 0.75 = 0.25 of the time, so the notice stays. The second goes
  // past the end and returns 1, which closes it.
  game::kernel::words::frame_step.set(g, 0.75f);
  call_guest(g, sym::pak_notice_timer_open);
  EXPECT_EQ(call_guest<int32_t>(g, sym::pak_notice_timer_update), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::pak_notice_timer_update), 1);
}

TEST_F(MenuCallbacks, EachAnswerRoutineStoresItsAnswer) {
  const std::pair<uint32_t, int32_t> cases[] = {{sym::pak_answer_set, 1},          {sym::pak_answer_set_0040C060, 0},
                                                {sym::pak_answer_set_0040C070, 1}, {sym::pak_answer_set_0040C084, 0},
                                                {sym::pak_answer_set_0040C094, 1}, {sym::pak_answer_set_0040C0A8, 0},
                                                {sym::pak_answer_set_0040BFB8, 3}};
  for (const auto& [addr, value] : cases) {
    // Set back to 7 before each routine, or one that stored nothing could pass on the answer of
    // the routine before it.
    fe::save_answer.set(g, 7);
    EXPECT_EQ(select(addr), 1) << hex(addr);
    EXPECT_EQ(fe::save_answer.get(g), value) << hex(addr);
  }
}

TEST_F(MenuCallbacks, ConstantCallbacksAndSubMenuOpeners) {
  for (uint32_t a : std::initializer_list<uint32_t>{
           sym::menu_cb_close, sym::menu_cb_close_0040C044, sym::menu_cb_close_0040C0B8, sym::menu_cb_close_0040C0C0,
           sym::menu_cb_close_0040C0C8, sym::menu_cb_close_0040C0D0, sym::menu_cb_close_0040C0D8,
           sym::menu_cb_close_0040C0E0, sym::menu_cb_close_0040C0E8, sym::menu_cb_close_0040C0F0}) {
    EXPECT_EQ(select(a), 1) << hex(a);
  }
  for (uint32_t a : std::initializer_list<uint32_t>{
           sym::menu_cb_stay, sym::menu_cb_stay_004059D8, sym::menu_cb_stay_0040666C, sym::menu_cb_stay_004075D0,
           sym::menu_cb_stay_00407CE8, sym::menu_cb_stay_0040BD40, sym::menu_cb_stay_0040BD48,
           sym::menu_cb_stay_0040BD68, sym::menu_cb_stay_0040BFB0, sym::menu_cb_stay_0040DE68}) {
    // Puts a value other than 0 in the return register first, so a routine that left the register
    // alone would not pass by chance.
    g.set_v0(5);
    EXPECT_EQ(select(a), 0) << hex(a);
  }
  fake(sym::menu_open_back, [this](guest::Guest& fg) { log.note("menu_open_back " + hex(fg.a1())); });
  // Must not be 0 beforehand, as the callback is expected to clear this word as well as to call
  // menu_open_back with the instance.
  g.write(kInstance, fe::MenuInstance::back, 0x00416000u);
  EXPECT_EQ(select(sym::menu_cb_back_default), 1);
  EXPECT_EQ(g.read(kInstance, fe::MenuInstance::back), 0u);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_back 80200000"});
  log.clear();
  // The two row routines take the instance as their first argument, so they are called directly
  // and not through select().
  call_guest(g, sym::menu_cb_select_row3, kInstance);
  EXPECT_EQ(g.read(kInstance, fe::MenuInstance::selected), 3);
  call_guest(g, sym::menu_cb_select_row1, kInstance);
  EXPECT_EQ(g.read(kInstance, fe::MenuInstance::selected), 1);

  // Pairs each opener with the menu description it must pass on. Several openers may name the same
  // one, as the first and the seventh do, so the address alone does not identify a menu.
  const std::pair<uint32_t, uint32_t> openers[] = {
      {sym::menu_cb_open_sub, 0x00414C18},          {sym::menu_cb_open_sub_004051CC, 0x004157F0},
      {sym::menu_cb_open_sub_0040522C, 0x004152D8}, {sym::menu_cb_open_sub_00405258, 0x004153C0},
      {sym::menu_cb_open_sub_004068EC, 0x00415858}, {sym::menu_cb_open_sub_00406918, 0x00416DB0},
      {sym::menu_cb_open_sub_00406A80, 0x00414C18}, {sym::menu_cb_open_sub_00406AAC, 0x00415668},
      {sym::menu_cb_open_sub_00406AD8, 0x004157F0}, {sym::menu_cb_open_sub_00406F1C, 0x00415AA8},
      {sym::menu_cb_open_sub_0040D5C0, 0x00416B20}};
  for (const auto& [addr, desc] : openers) {
    log.clear();
    EXPECT_EQ(select(addr), 1) << hex(addr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_sub 80201000 80200000 " + hex(desc)}) << hex(addr);
  }
}

TEST_F(MenuCallbacks, TheNoteManagerAndTheLoadMenuTakeTheControllerHoldingA) {
  const uint32_t port2 = game::kernel::input::controller(2);
  // A fresh press of Start on port 2 is enough to pick that controller. The callback stores the
  // address of the controller record and not the port number.
  g.write(port2, game::kernel::ControllerRecord::pub_pressed, game::kernel::kButtonStart);
  EXPECT_EQ(select(sym::menu_cb_mode0_controller), 0);
  EXPECT_EQ(fe::save_controller.get(g), port2);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"game_mode_request 0"});

  log.clear();
  // With no button pressed on this port and an old address in save_controller, the load menu must
  // replace the old value with 0 and not keep it.
  g.write(port2, game::kernel::ControllerRecord::pub_pressed, 0u);
  fe::save_controller.set(g, 0x80250000);
  EXPECT_EQ(select(sym::savegame_open_load_menu), 1);
  EXPECT_EQ(fe::save_controller.get(g), 0u);
  // For loading, mode 12 follows when the menu is done, and -1 is stored for a cancel.
  EXPECT_EQ(fe::save_mode_after_done.get(g), 12);
  EXPECT_EQ(fe::save_menu_kind.get(g), fe::kSaveKindLoad);
  EXPECT_EQ(fe::save_mode_after_cancel.get(g), -1);
  EXPECT_EQ(fe::save_menu.get(g), 0x80240000u);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"menu_open_sub 80201000 80200000 00415EB8"});

  // A cancel goes to its mode unless that is the current one.
  log.clear();
  fe::save_mode_after_cancel.set(g, 10);
  // The first call finds the game already in the cancel mode 10 and must request nothing. After
  // the change to mode 1 the same call requests 10, so the log holds just one line for the two
  // calls.
  set_mode(10);
  EXPECT_EQ(select(sym::savegame_cancel_mode), 0);
  set_mode(1);
  EXPECT_EQ(select(sym::savegame_cancel_mode), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"game_mode_request 10"});
}

TEST_F(MenuCallbacks, RestartStopsTheMusicAndTakesTheMultiplayerRestart) {
  // The argument is made signed for the log, as -1 would otherwise be printed as 4294967295.
  fake(sym::music_play,
       [this](guest::Guest& fg) { log.note("music_play " + std::to_string(static_cast<int32_t>(fg.a0()))); });
  fake(sym::music_unduck, [this](guest::Guest&) { log.note("music_unduck"); });
  fake(sym::music_stop, [this](guest::Guest&) { log.note("music_stop"); });
  fake(sym::play_restart_request, [this](guest::Guest&) { log.note("play_restart_request"); });
  fake(sym::play_restart_request_alt, [this](guest::Guest&) { log.note("play_restart_request_alt"); });
  EXPECT_EQ(select(sym::menu_cb_restart_play), 1);
  // The first restart ran with the play style as set up, this one with style 1. The three music
  // calls are the same both times and come before the request; only the restart routine differs.
  g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style, uint8_t{1});
  EXPECT_EQ(select(sym::menu_cb_restart_play), 1);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"music_play -1", "music_unduck", "music_stop", "play_restart_request",
                                      "music_play -1", "music_unduck", "music_stop", "play_restart_request_alt"}));
}

// Every callback address of the menu data's two code ranges, by the screen
// that specifies it. A routine the game has at several addresses is at each.
struct Catalogue {
  // Used only in the failure message, to name the group an address belongs to.
  const char* part;
  std::vector<uint32_t> addrs;
};
// The addresses are written out as numbers and not taken from the symbol names, so the check does
// not depend on those names. An address added to the menu data belongs in the group of its screen.
const Catalogue kCatalogue[] = {
    {"constant", {0x00405198, 0x0040C044, 0x0040C0B8, 0x0040C0C0, 0x0040C0C8, 0x0040C0D0, 0x0040C0D8, 0x0040C0E0,
                  0x0040C0E8, 0x0040C0F0, 0x00405618, 0x004059D8, 0x0040666C, 0x004075D0, 0x00407CE8, 0x0040BD40,
                  0x0040BD48, 0x0040BD68, 0x0040BFB0, 0x0040DE68, 0x004052E4, 0x00406664, 0x004071A8, 0x0040BEF4,
                  0x0040D2F4, 0x00404FA4, 0x004052D8, 0x004052EC, 0x00405878, 0x004059A8, 0x0040DB08}},
    {"sub-menu openers",
     {0x004051A0, 0x004051CC, 0x0040522C, 0x00405258, 0x004068EC, 0x00406918, 0x00406A80, 0x00406AAC, 0x00406AD8,
      0x00406F1C, 0x0040D5C0}},
    {"general", {0x004057B8, 0x00406B64, 0x0040BFCC, 0x00404F38}},
    {"level select", {0x00404FB0, 0x00404FE0, 0x00405038, 0x0040509C, 0x00405100, 0x0040514C}},
    {"pak notices",
     {0x0040BD50, 0x0040BD70, 0x0040BDA8, 0x0040BE1C, 0x0040BEAC, 0x0040BEFC, 0x0040C04C, 0x0040C060, 0x0040C070,
      0x0040C084, 0x0040C094, 0x0040C0A8, 0x0040BFB8}},
    {"save menu openers", {0x00406C5C, 0x0040C0F8, 0x0040C12C}},
    {"game over and high scores", {0x00405308, 0x00405320, 0x00405398, 0x004053DC, 0x00405444, 0x004054FC, 0x0040D564,
                                   0x0040D5F0, 0x0040D84C, 0x0040D888, 0x0040D8CC, 0x0040D948, 0x0040DA00, 0x0040DA2C,
                                   0x0040DB38, 0x0040DB6C, 0x0040DBC8, 0x0040DC00, 0x0040DC80, 0x0040DCA4, 0x0040DDE4}},
    {"cheats", {0x004051F8, 0x00405284, 0x00405620, 0x004057DC, 0x00405894, 0x00405914, 0x00405930, 0x004059E0,
                0x00405A28, 0x00405A7C, 0x00405A98, 0x00405AB4, 0x00405B20, 0x00405B3C, 0x00405BA8, 0x00405BC4,
                0x00405C30, 0x00405C4C, 0x00405CB8, 0x00405CD4, 0x00405D40, 0x00405D5C, 0x00405DC8, 0x00405DE4,
                0x00405E50, 0x00405E6C, 0x00405ED8, 0x00405EF4, 0x00406B04, 0x00406B38}},
    {"multiplayer set-up", {0x00405F60, 0x00406130, 0x0040638C, 0x0040649C, 0x0040663C, 0x00406674, 0x00406718,
                            0x0040676C, 0x004067C0, 0x0040682C, 0x00406880, 0x00406944, 0x0040697C, 0x004069A4,
                            0x004069E0, 0x00406A1C, 0x00406B8C, 0x00406E0C, 0x00406EC0, 0x004075D8}},
    {"briefing and title",
     {0x00406F48, 0x00407150, 0x00407190, 0x004071B0, 0x004072A0, 0x00407438, 0x0040745C, 0x00407CF0}},
    {"level tally", {0x00407608, 0x004077AC, 0x00407AD4}},
    {"multiplayer results",
     {0x0040C4E8, 0x0040C9F0, 0x0040CDB4, 0x0040D03C, 0x0040D27C, 0x0040D2AC, 0x0040D2FC, 0x0040D374, 0x0040D384,
      0x0040D3A0, 0x0040D4D4, 0x0040D4FC, 0x0040D518, 0x0040D554}},
};

// Needs no guest memory and hence no fixture. It looks up each address and never calls the
// routine, so it shows that a routine is registered there but not that it is the right one.
TEST(MenuCallbackCatalogue, EveryAddressTheMenuDataNamesHasARoutine) {
  for (const Catalogue& c : kCatalogue) {
    for (uint32_t a : c.addrs) EXPECT_NE(rt::function_lookup().find(a), nullptr) << c.part << " " << std::hex << a;
  }
}

}  // namespace
