// Game modes: the switch through mode 16 with the real main thread and its
// fade, and the requests and handlers called on their own with every
// neighbouring service faked.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "game/collision/sym.h"
#include "game/frontend/save_screen.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/game_modes.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/sym.h"
#include "game/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/kernel/support/kernel_test.h"
#include "tests/support/guest_test.h"

namespace {

using game::player::Player;
using game::player::PlayerManager;
using game::guest::call_guest;
using guest::Guest;
using game::kernel::GameModeRow;
using game::kernel::GameModeTable;
using game::kernel::GameState;
namespace mw = game::kernel::mode_words;

constexpr uint32_t kGs = GameState::base;
constexpr uint32_t kInits[2] = {0x0029F840, 0x0029F844};  // fake inits of modes 3 and 5, in free code space

// --- the switch on the real main thread ---

class ModeSwitchTest : public rttest::RuntimeTest {
 protected:
  // Supplies the real main thread with faked services round it. The test moves that thread on
  // through retrace() and answer_frames().
  kerneltest::MainLoop main_loop{g, fakes, runtime, threads};
  void SetUp() override {
    RuntimeTest::SetUp();
    main_loop.set_up();
    // Written after main_loop.set_up(), so that this row ends up with the real switch handler, the
    // code under test here.
    g.write(GameModeTable::row(game::kernel::kModeSwitching), GameModeRow::update, sym::mode_switch_update);
    g.write(GameModeTable::row(3), GameModeRow::init, kInits[0]);
    g.write(GameModeTable::row(5), GameModeRow::init, kInits[1]);
    // i is captured by value because the fakes run long after this loop has ended. Modes 3 and 5
    // each get a counter, so a test can tell which target was really entered.
    for (int i = 0; i < 2; i++) fake(kInits[i], [this, i](Guest&) { m_inits[i]++; });
    // A switch calls cutscene_stop once, so counting that call counts the switches.
    fake(sym::cutscene_stop, [this](Guest&) { m_switches++; });
    fake(sym::music_fade_out, [](Guest&) {});
    fake(sym::menu_destroy, [](Guest&) {});
  }
  // One full turn of the main loop: the retrace lets it run, and answering the frames returns them
  // as finished. Leaving out the answer keeps frames in flight, which the second test below relies
  // on.
  void step() {
    main_loop.retrace();
    main_loop.answer_frames();
  }
  // Boot into mode 1 and let its fade-in end.
  void start_in_mode_1() {
    // The wait is limited to 40 steps, so a main thread that never settles fails the two
    // assertions instead of hanging the run. Mode and fade are both checked because mode 1 is
    // already current while its fade-in is running.
    main_loop.start_main_thread();
    for (int i = 0; i < 40 && !(main_loop.state(GameState::mode) == 1 && main_loop.state(GameState::fade_state) == 0);
         i++)
      step();
    ASSERT_EQ(main_loop.state(GameState::mode), 1);
    ASSERT_EQ(main_loop.state(GameState::fade_state), 0);
  }
  // Atomic because the fakes count on the guest's main thread while the test thread reads.
  std::atomic<int> m_inits[2] = {0, 0};
  std::atomic<int> m_switches{0};
};

// The target is kept apart from the fade: a request for 3 starts the fade-out, and one for 5 in
// the middle of it replaces the target without starting anything again. Mode 3 must therefore
// never be initialised.
TEST_F(ModeSwitchTest, RequestsDuringTheFadeOutOnlyChangeTheTargetAndTheSwitchHappensOnce) {
  start_in_mode_1();
  // Switches made while booting are counted too, so the test compares the difference from here.
  const int switches = m_switches.load();
  call_guest(g, sym::game_mode_request, kGs, 3);
  step();
  ASSERT_EQ(main_loop.state(GameState::mode), 1) << "the mode runs on while the screen fades out";
  ASSERT_EQ(main_loop.state(GameState::fade_state), 2);
  call_guest(g, sym::game_mode_request, kGs, 5);
  // Covers the rest of the fade-out and the passage through mode 16. The bound of 40 keeps a
  // switch that never comes from looping for ever.
  for (int i = 0; i < 40 && main_loop.state(GameState::mode) != 5; i++) step();
  EXPECT_EQ(main_loop.state(GameState::mode), 5);
  EXPECT_EQ(m_switches.load() - switches, 1);
  EXPECT_EQ(m_inits[0].load(), 0);
  EXPECT_EQ(m_inits[1].load(), 1);
  EXPECT_EQ(g.read(kGs + GameState::root_view, game::screen::View::shown), 1);
}

// game_mode_set_now puts the switching mode in place straight away, but the handler still waits
// until both frames are free. The first retrace is left unanswered to show that wait.
TEST_F(ModeSwitchTest, SetNowSwitchesAtTheNextRetraceWithNoFrameInFlightWithoutAFadeOut) {
  start_in_mode_1();
  call_guest(g, sym::game_mode_set_now, kGs, 5);
  EXPECT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching);
  main_loop.retrace();
  EXPECT_EQ(main_loop.state(GameState::mode), game::kernel::kModeSwitching) << "frames are still in flight";
  main_loop.answer_frames();
  // Two free frames means none is in flight, the condition the switch waits for. Answering frames
  // does not switch by itself; the handler has to run again on the next retrace.
  EXPECT_EQ(game::kernel::words::free_frames.get(g), 2);
  main_loop.retrace();
  EXPECT_EQ(main_loop.state(GameState::mode), 5);
  EXPECT_EQ(m_inits[1].load(), 1);
  EXPECT_EQ(main_loop.state(GameState::fade_state), 1) << "fading in, never out";
}

// --- handlers on their own ---

class ModeHandlerTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    game::frontend::video::screen_width.set(g, 320);
    game::frontend::video::screen_height.set(g, 240);
    // A step of 1 makes timers easy to follow: one call to a handler takes exactly 1.0 off its
    // timer.
    game::kernel::words::frame_step.set(g, 1.0f);
    const std::pair<uint32_t, const char*> services[] = {
        {sym::menu_destroy, "menu_destroy"},
        {sym::cutscene_stop, "cutscene_stop"},
        {sym::sound_stream_stop, "sound_stream_stop"},
        {sym::sound_stop_all, "sound_stop_all"},
        {sym::music_play, "music_play"},
        {sym::music_fade_out, "music_fade_out"},
        {sym::rumble_init_all, "rumble_init_all"},
        {sym::input_set_mode, "input_set_mode"},
        {sym::menu_open, "menu_open"},
        {sym::view_release, "view_release"},
        {sym::views_layout, "views_layout"},
        {sym::fade_start_in, "fade_start_in"},
        {sym::results_rank_entries, "results_rank_entries"},
        {sym::results_start_cutscene, "results_start_cutscene"},
        {sym::collision_results_init, "collision_results_init"},
        {sym::hud_slide_reset, "hud_slide_reset"},
        {sym::menu_manager_init, "menu_manager_init"},
        {sym::world_set_mode_params, "world_set_mode_params"},
        {sym::model_system_init, "model_system_init"},
        {sym::pak_presence_update, "pak_presence_update"},
        {sym::screen_render, "screen_render"},
        {sym::draw2d_begin, "draw2d_begin"},
        {sym::text_set_scale, "text_set_scale"},
        {sym::text_print, "text_print"},
        {sym::savegame_check_paks, "savegame_check_paks"},
        {sym::pak_inserted, "pak_inserted"},
        {sym::menu_count_open, "menu_count_open"},
        {sym::cutscene_idle, "cutscene_idle"},
        {sym::savegame_begin, "savegame_begin"},
        {sym::players_respawn, "players_respawn"},
        {sym::scene_reset, "scene_reset"},
        {sym::players_create, "players_create"},
        {sym::savegame_apply, "savegame_apply"},
        {sym::world_reload_data, "world_reload_data"},
        {sym::level_order_current, "level_order_current"},
        {sym::level_variant_pick, "level_variant_pick"},
        {sym::level_info_value, "level_info_value"},
        {sym::view_message_add_timed, "view_message_add_timed"},
        {sym::world_start_point_pick, "world_start_point_pick"},
    };
    // Gives each service the same fake: log the name, log a0 and a1, return the value set in
    // results or 0. The name is copied into a std::string owned by the fake, and results is
    // searched at call time, so a test can change an answer between two calls.
    for (const auto& [addr, name] : services) {
      std::string n = name;
      fake(addr, [this, n](Guest& fg) {
        calls.push_back(n);
        args.emplace_back(fg.a0(), fg.a1());
        auto r = results.find(n);
        fg.set_v0(r == results.end() ? 0 : static_cast<uint32_t>(r->second));
      });
    }
  }
  // Adds one for each entry equal to the name, as the comparison yields 0 or 1. A test that loops
  // over cases has to clear calls first, or the earlier cases are counted too.
  int count(const std::string& name) {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
  // The buttons stay pressed until the code under test clears them or the next press() overwrites
  // them; nothing here releases them between two handler calls.
  void press(uint32_t buttons) {
    g.write(game::kernel::input::kAnyController, game::kernel::ControllerRecord::pub_pressed, buttons);
  }
  uint32_t buttons() {
    return g.read(game::kernel::input::kAnyController, game::kernel::ControllerRecord::pub_pressed);
  }
  // The last request: the mode asked for with a fade-out, or -1.
  int32_t requested() { return g.read(kGs, GameState::fade_state) == 2 ? g.read(kGs, GameState::mode_request) : -1; }
  // Puts back mode 1 with no fade and no target, so a request left by an earlier case or call
  // cannot pass for a new one.
  void clear_request() {
    g.write(kGs, GameState::fade_state, 0);
    g.write(kGs, GameState::mode_request, -1);
    g.write(kGs, GameState::mode, 1);
  }

  std::vector<std::string> calls;                   // every faked service called, in order
  // Filled together with calls, so the same index in both describes one call.
  std::vector<std::pair<uint32_t, uint32_t>> args;  // a0 and a1 of each
  // Return values by service name; a missing name returns 0. An entry stays until it is
  // overwritten, also from one case to the next.
  std::map<std::string, int32_t> results;
};

// The switch goes ahead when both frames are free and sound_mute is 0. Until then the handler
// makes no call and leaves the mode alone, so it can be tried again each frame.
TEST_F(ModeHandlerTest, SwitchWaitsForNoFrameAndNoMuteThenClosesMenusAndSkipsAZeroInit) {
  constexpr uint32_t kInit = 0x0029F848;
  int inits = 0;
  fake(kInit, [&](Guest& fg) {
    inits++;
    EXPECT_EQ(fg.a0(), kGs);
  });
  g.write(GameModeTable::row(6), GameModeRow::init, kInit);
  // A row with an init of 0 must be skipped; calling it would jump to address 0.
  g.write(GameModeTable::row(7), GameModeRow::init, 0);
  // Two menus on the game's list and one on an active View's.
  constexpr uint32_t kMenus[3] = {0x80440000, 0x80440400, 0x80440800}, kView = 0x80441000;
  const uint32_t list = kGs + GameState::menu_manager;
  // The first menu is the list's head word and the next is linked at 0x1D4 inside it. The third
  // hangs at 0x528 in a View that is itself reached from the screen at 0x20. menu_destroy is faked
  // and unlinks nothing, so the lists are still whole for the second case that switches.
  g.write_u32(list, kMenus[0]);
  g.write_u32(kMenus[0] + 0x1D4, kMenus[1]);
  g.write_u32(kGs + GameState::screen + 0x20, kView);
  g.write_u32(kView + 0x528, kMenus[2]);

  struct Case {
    const char* name;
    int32_t free_frames, muted, target;
    bool switches;
    int inits;
  };
  const Case cases[] = {{"a frame in flight", 1, 0, 6, false, 0},
                        {"sound muted for good", 2, 1, 6, false, 0},
                        {"into a mode with an init", 2, 0, 6, true, 1},
                        {"into a mode without one", 2, 0, 7, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    args.clear();
    inits = 0;
    game::kernel::words::free_frames.set(g, c.free_frames);
    g.write(kGs, GameState::sound_mute, c.muted);
    g.write(kGs, GameState::mode, game::kernel::kModeSwitching);
    g.write(kGs, GameState::mode_request, c.target);
    // Any value but 0 will do: it shows that the switch resets the new mode's time.
    g.write(kGs, GameState::mode_time, 3.0f);
    call_guest(g, sym::mode_switch_update, kGs);
    EXPECT_EQ(g.read(kGs, GameState::mode), c.switches ? c.target : game::kernel::kModeSwitching);
    EXPECT_EQ(inits, c.inits);
    if (!c.switches) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    EXPECT_EQ(g.read(kGs, GameState::mode_time), 0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu_destroy", "menu_destroy", "menu_destroy", "cutscene_stop",
                                               "sound_stream_stop", "sound_stop_all", "music_play", "music_fade_out",
                                               "rumble_init_all", "input_set_mode"}));
    // The indexed checks below need one args entry for each logged call. Their indices follow the
    // order just compared: 0 to 2 are the menus, 6 is music_play and 9 is input_set_mode.
    ASSERT_EQ(args.size(), calls.size());
    using Args = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(args[0], (Args{list, kMenus[0]}));
    EXPECT_EQ(args[1], (Args{list, kMenus[1]}));
    // For a menu on a View the list handed over is the address of the View's own list word, not
    // the game's list.
    EXPECT_EQ(args[2], (Args{kView + 0x528, kMenus[2]}));
    EXPECT_EQ(args[6], (Args{0xFFFFFFFF, 0})) << "no music";
    EXPECT_EQ(args[9].first, 0u) << "input off";
  }
}

// A button counts once the menu has been reached, and it wins over the timer when both apply: with
// 0.5 left and A pressed, the timer goes to -0.5 but the request is for the menu, not the intro.
TEST_F(ModeHandlerTest, TitleIgnoresAOrStartUntilTheMainMenuHasBeenReached) {
  struct Case {
    const char* name;
    uint32_t menu_reached, pressed, leaving;
    float timer;
    int32_t request;
  };
  const Case cases[] = {
      {"A before the menu was reached", 0, game::kernel::kButtonA, 0, 10, -1},
      {"START once it was reached", 1, game::kernel::kButtonStart, 0, 10, game::kernel::kModeMenu},
      {"B does nothing", 1, game::kernel::kButtonB, 0, 10, -1},
      {"the title's time runs out", 0, 0, 0, 0.5f, game::kernel::kModeFirstIntro},
      {"A once reached, at the end of the time too", 1, game::kernel::kButtonA, 0, 0.5f, game::kernel::kModeMenu},
      {"the successor was already requested", 1, game::kernel::kButtonA, 1, 0.5f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_request();
    // Runs first because the words set below must replace whatever the init leaves in them.
    call_guest(g, sym::func_0020A3E8, guest::unread);  // the title's init
    mw::menu_reached.set(g, c.menu_reached);
    mw::title_leaving.set(g, c.leaving);
    mw::mode_timer.set(g, c.timer);
    press(c.pressed);
    call_guest(g, sym::func_0020A42C, kGs);
    EXPECT_EQ(requested(), c.request);
    if (c.request >= 0) {
      // Leaving sets title_leaving, which is what stops a second request: in the last case it is
      // already 1, and neither A nor the expired timer asks for anything.
      EXPECT_EQ(mw::title_leaving.get(g), 1u);
      EXPECT_EQ(mw::title_active.get(g), 0u);
      EXPECT_EQ(mw::mode_timer.get(g), 0.0f);
    } else {
      // The timer goes on falling when nothing is requested, even past zero: 0.5 becomes -0.5 in
      // the case that is already leaving.
      EXPECT_EQ(mw::mode_timer.get(g), c.timer - 1.0f);
    }
  }
}

// There are two ways out. A button asks for the next mode with a fade-out, while a cut-scene that
// has finished by itself switches at once.
TEST_F(ModeHandlerTest, CutsceneSkipsToTheMenuFromTheFirstIntroOnceReachedAndEndsAtOnce) {
  struct Case {
    const char* name;
    int32_t mode;
    uint32_t menu_reached, pressed;
    int32_t idle;
    int32_t request;  // with a fade-out
    int32_t set_now;  // at once, -1 none
  };
  const Case cases[] = {
      {"first intro, menu reached", game::kernel::kModeFirstIntro, 1, game::kernel::kButtonA, 0, 10, -1},
      {"first intro before the menu", game::kernel::kModeFirstIntro, 0, game::kernel::kButtonStart, 0, 7, -1},
      {"another intro mode", 12, 1, game::kernel::kButtonA, 0, 7, -1},
      {"the cut-scene is over", 12, 1, 0, 1, -1, 6},
      {"still playing", 12, 1, 0, 0, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_request();
    g.write(kGs, GameState::mode, c.mode);
    mw::menu_reached.set(g, c.menu_reached);
    press(c.pressed);
    results["cutscene_idle"] = c.idle;
    // 6 is the mode for a cut-scene that ends and 7 the one for a skip. The first intro replaces
    // the 7 with the menu's mode, 10, once the menu has been reached.
    call_guest(g, sym::func_0020B5F4, kGs, 6, 7);
    // requested() reports -1 for an immediate switch although mode_request holds 6, because the
    // fade state is 1 then and not 2. That is why set_now is checked apart.
    EXPECT_EQ(requested(), c.request);
    EXPECT_EQ(buttons(), 0u) << "used buttons are cleared";
    if (c.set_now >= 0) {
      EXPECT_EQ(g.read(kGs, GameState::mode), game::kernel::kModeSwitching);
      EXPECT_EQ(g.read(kGs, GameState::mode_request), c.set_now);
      EXPECT_EQ(g.read(kGs, GameState::fade_state), 1);
    } else {
      EXPECT_EQ(g.read(kGs, GameState::mode), c.mode);
    }
  }
}

// The wait time is 5: at a mode time of 1 nothing happens, at 6 mode 5 is requested. The second
// half keeps the time at 0, so the button and then the remembered skip are what end the wait.
TEST_F(ModeHandlerTest, WaitEndsOnAOrStartOrItsTimeAndEveryLaterVisitAtOnce) {
  constexpr uint32_t kWaitTime = 0x800A772C;
  g.write_f32(kWaitTime, 5.0f);
  g.write(kGs, GameState::mode_time, 1.0f);
  clear_request();
  call_guest(g, sym::func_0020A360, kGs);
  EXPECT_EQ(requested(), -1);
  g.write(kGs, GameState::mode_time, 6.0f);
  call_guest(g, sym::func_0020A360, kGs);
  EXPECT_EQ(requested(), 5) << "after its time";

  // Cleared so that the button press ends this wait and not the memory of an earlier one.
  mw::wait_skipped.set(g, 0);
  g.write(kGs, GameState::mode_time, 0.0f);
  clear_request();
  press(game::kernel::kButtonA);
  call_guest(g, sym::func_0020A360, kGs);
  EXPECT_EQ(requested(), 5);
  EXPECT_EQ(buttons(), 0u);
  clear_request();
  // No button is down and the mode time is 0, so the request can come just from wait_skipped,
  // which the visit before has set.
  call_guest(g, sym::func_0020A360, kGs);  // a later visit
  EXPECT_EQ(requested(), 5);
}

// Players leave from the front until one remains: of three, the third stays in play. The other two
// move to the idle list, where the second ends up at the head.
TEST_F(ModeHandlerTest, ResultsKeepOnlyTheLastPlayerOfThoseInPlay) {
  const uint32_t pm = kGs + GameState::player_manager;
  const uint32_t in_play = pm + PlayerManager::play_list;
  const uint32_t all = pm + PlayerManager::idle_list;
  // Both lists are given the same two link offsets inside a player, so a player can be on one of
  // them at a time and has to be taken off the play list before it joins the other.
  game::kernel::list_init(g, in_play, 0x1598, 0x159C);
  game::kernel::list_init(g, all, 0x1598, 0x159C);
  constexpr uint32_t kPlayers[3] = {0x80400000, 0x80402000, 0x80404000};
  // The third player has no View. It is the one that stays, so the two releases expected below
  // belong to the two players who are moved.
  constexpr uint32_t kViews[3] = {0x80410000, 0x80410800, 0};
  for (int i = 0; i < 3; i++) {
    game::kernel::list_push_tail(g, in_play, kPlayers[i]);
    g.write(kPlayers[i], Player::view, kViews[i]);
  }
  g.write_u32(kGs + GameState::screen + 0x20, kViews[0]);
  call_guest(g, sym::func_0020929C, kGs);
  EXPECT_EQ(g.read(in_play, game::kernel::ListHeader::head), kPlayers[2]);
  EXPECT_EQ(g.read(in_play, game::kernel::ListHeader::count), 1);
  EXPECT_EQ(g.read(all, game::kernel::ListHeader::head), kPlayers[1]);
  EXPECT_EQ(g.read(all, game::kernel::ListHeader::count), 2);
  EXPECT_EQ(count("view_release"), 2);
  EXPECT_EQ(g.read(kPlayers[0], Player::view), 0u);
  EXPECT_EQ(g.read(kPlayers[1], Player::view), 0u);
  EXPECT_EQ(count("views_layout"), 1);
  // The results are set up as a one-player scene whatever the number before: destination 650, a
  // player count of 1, and a countdown of 2 that the draw handler takes down.
  EXPECT_EQ(g.read(kGs + GameState::world, game::world::World::destination_key), 650u);
  EXPECT_EQ(g.read(kGs + GameState::game_options, game::kernel::GameOptions::player_count), 1);
  EXPECT_EQ(mw::results_countdown.get(g), 2);
}

TEST_F(ModeHandlerTest, ResultsDrawHandsTheGameStateToTheNameAndScoreColumns) {
  // Collects the argument of each results_draw call. Comparing the whole vector checks two things
  // at once: that there was one call, and that it was given the game state.
  std::vector<uint32_t> drawn;
  fake(sym::world_update, [](uint32_t) {});
  fake(sym::draw2d_nop, [] {});
  fake(sym::results_draw, [&](uint32_t gs) { drawn.push_back(gs); });
  mw::results_countdown.set(g, 5);
  ctx.r[reg::a0] = 0x12345678;
  call_guest(g, sym::func_0020B35C, kGs);
  EXPECT_EQ(drawn, std::vector<uint32_t>{kGs});
  // Each draw takes one off the countdown, here from 5 to 4.
  EXPECT_EQ(mw::results_countdown.get(g), 4);
}

// The key is chosen in this order: 500 if the front end asked for it, else the variant pick when
// play_style is set, else the level order. A failed start-point pick turns the key into 0.
TEST_F(ModeHandlerTest, PlayInitKeepsOrRebuildsThePlayersAndPicksTheScene) {
  const uint32_t options = kGs + GameState::game_options;
  const uint32_t pm = kGs + GameState::player_manager;
  constexpr uint32_t kPlayers[2] = {0x80400000, 0x80402000};
  // Two players linked by hand; the random-level case must send each of them one message, hence
  // the 2 in its row.
  g.write(pm, PlayerManager::play_head, kPlayers[0]);
  g.write(kPlayers[0], Player::list_next, kPlayers[1]);
  // Different keys for the two sources, so the stored key shows which one was used: 300 for the
  // level order, 400 for a variant.
  results["level_order_current"] = 300;
  results["level_variant_pick"] = 400;
  struct Case {
    const char* name;
    uint32_t recreate, loaded_save, front_end_500;
    uint8_t options_18;
    int8_t variant;
    int32_t start_found;
    uint32_t key;
    int messages;
  };
  const Case cases[] = {
      {"respawn in the level order", 0, 0, 0, 0, 0, 1, 300, 0},
      {"rebuilt with a loaded save", 1, 1, 0, 0, 0, 1, 300, 0},
      {"scene 500 from the front end", 0, 0, 1, 0, 0, 1, 500, 0},
      {"a chosen variant", 2, 0, 0, 1, 3, 1, 400, 0},
      {"a random level tells every player", 0, 0, 0, 1, game::kernel::kRandomLevel, 1, 400, 2},
      {"no start point for the key", 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    mw::recreate_players.set(g, c.recreate);
    mw::apply_loaded_save.set(g, c.loaded_save);
    mw::play_scene_500.set(g, c.front_end_500);
    g.write(options, game::kernel::GameOptions::play_style, c.options_18);
    g.write(options, game::kernel::GameOptions::level_choice, c.variant);
    g.write(options, game::kernel::GameOptions::player_count, 2);
    results["world_start_point_pick"] = c.start_found;
    call_guest(g, sym::func_00208EC0, kGs);
    EXPECT_EQ(g.read(kGs + GameState::world, game::world::World::destination_key), c.key);
    // A recreate_players of 0 keeps the players and respawns them; any other value, as the 2 in
    // one case, builds them again. Exactly one of the two calls is made.
    EXPECT_EQ(count("players_respawn"), c.recreate == 0 ? 1 : 0);
    EXPECT_EQ(count("players_create"), c.recreate != 0 ? 1 : 0);
    EXPECT_EQ(count("savegame_apply"), c.loaded_save);
    EXPECT_EQ(count("view_message_add_timed"), c.messages);
    // These are one-time requests: they are used up here, so that the next entry into play does
    // not rebuild the players or go to scene 500 again.
    EXPECT_EQ(mw::recreate_players.get(g), 0u);
    // The saved game is applied on the rebuild path, and that is where its flag is cleared.
    EXPECT_EQ(mw::apply_loaded_save.get(g), c.recreate != 0 ? 0u : c.loaded_save);
    EXPECT_EQ(mw::play_scene_500.get(g), 0u);
    EXPECT_EQ(count("rumble_init_all"), 1);
    EXPECT_EQ(game::screen::hud_slide_state.get(g), game::screen::kHudSlidingIn);
  }
}

// With no controller present the paks are not checked at all: 127 is stored as the result and has
// its own notice. Otherwise the check's result is stored unchanged and picks the descriptor, with
// 0 returned when the result is 0.
TEST_F(ModeHandlerTest, PakCheckNoticeChoosesTheNoticeForTheResult) {
  struct Case {
    uint8_t present;
    int32_t result;
    int32_t kept;
    uint32_t descriptor;
  };
  const Case cases[] = {
      {0, 0, 127, 0x00415FC0}, {1, -4, -4, 0x00416110}, {1, -9, -9, 0x00416328}, {1, -3, -3, 0x00416048}, {1, 0, 0, 0},
      {4, 2, 2, 0x004169F0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    calls.clear();
    game::kernel::input::present_mask.set(g, c.present);
    results["savegame_check_paks"] = c.result;
    EXPECT_EQ(call_guest<uint32_t>(g, sym::pak_check_notice), c.descriptor);
    EXPECT_EQ(game::frontend::save_pak_result.get(g), c.kept);
    EXPECT_EQ(count("savegame_check_paks"), c.present != 0 ? 1 : 0);
  }
}

// Follows the check through its states: the first call after the fade-in moves it to state 2, the
// second opens the notice and stops the check, and the rest just keep drawing.
TEST_F(ModeHandlerTest, BootPakCheckWithoutControllersShowsItsNoticeAndStops) {
  game::kernel::input::present_mask.set(g, 0);
  call_guest(g, sym::func_0020A254, guest::unread);  // the check's init
  // The check does not start while a fade is running, so the fade-in is ended by hand.
  g.write(kGs, GameState::fade_state, 0);
  call_guest(g, sym::func_00207EA4, kGs);  // the fade-in is over: the check starts
  EXPECT_EQ(mw::pak_check_state.get(g), 2u);
  EXPECT_EQ(count("pak_presence_update"), 0);
  // menu_open is faked and opens nothing, so the test itself reports one open menu here and none
  // once the notice is meant to be closed.
  results["menu_count_open"] = 1;
  call_guest(g, sym::func_00207EA4, kGs);
  EXPECT_EQ(count("menu_open"), 1);
  EXPECT_EQ(mw::pak_check_state.get(g), 1u);
  EXPECT_EQ(mw::pak_check_stopped.get(g), 1u);
  results["menu_count_open"] = 0;
  for (int i = 0; i < 5; i++) call_guest(g, sym::func_00207EA4, kGs);
  // One pak update in seven handler calls: closing the notice does not start the check again.
  EXPECT_EQ(count("pak_presence_update"), 1) << "no more checks";
  EXPECT_EQ(requested(), -1) << "mode 2 is never requested";
  EXPECT_EQ(count("text_print"), 0) << "no text without a controller";
  // The screen is drawn on each call, stopped or not: 1 + 1 + 5 = 7.
  EXPECT_EQ(count("screen_render"), 7);
}

}  // namespace
