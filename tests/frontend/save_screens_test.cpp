// The save screens over the real menu engine and pak file system: fixture
// dialogs at the save dialogs' addresses whose one item answers as the
// game's dialogs do, one in-memory pak per port, and the drawing's 2D calls
// recorded by the menu fixture.
#include <cstring>
#include <string>
#include <vector>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "tests/frontend/support/menu_fixture.h"
#include "tests/frontend/support/port_paks.h"
#include "tests/math/support/data_image.h"

namespace {

namespace fe = game::frontend;
namespace menus = fe::save_menus;
using frontendtest::ItemSpec;
using frontendtest::kController;
using frontendtest::MenuSpec;
using fe::kRootMenuManager;
using fe::MenuInstance;
using game::guest::call_guest;
using game::kernel::GameState;

// The addresses stored in the save menu's four callback fields. They are no real code here:
// binding registers host functions for them, and tear_down takes these out again.
constexpr uint32_t kSlots[4] = {0x00416E80, 0x00416E84, 0x00416E88, 0x00416E8C};  // the save menu's callbacks
constexpr uint32_t kSection1Data = 0x00410000;
constexpr uint32_t kPlayer = 0x80240000;
// Room for pak calls a test makes by itself, apart from the handle the save screen uses.
constexpr uint32_t kHandle = 0x80300000, kScratch = 0x80300100;
constexpr uint32_t kButtonA = game::kernel::kButtonA, kButtonB = game::kernel::kButtonB, kButtonZ = 0x2000;
constexpr uint32_t kNavDown = 0x0400;

// The save screens on the menu fixture holding them: the pak I/O on one
// in-memory pak per port, the fakes, texts and data the screens read, the
// save menu and its dialogs at their addresses, and the frames that drive
// them.
struct SaveScreens {
  // Holds references to the fixture and its guest memory, so it must not outlive the fixture; the
  // test classes keep it as a member for that reason.
  explicit SaveScreens(frontendtest::MenuTest& fixture) : fx(fixture), g(fixture.g) {}
  // The order matters. The memory at the game's data addresses must exist before anything is
  // placed there, and the save menu and dialogs must be in place with their callback addresses
  // before savegame_bind_menu_callbacks reads them.
  void set_up() {
    ASSERT_TRUE(rt::commit_vm_region(kSection1Data, 0x10000));
    fe::set_pak_block_io(&paks);
    // A fixed count, so whatever is derived from it comes out the same in each run.
    fx.fake(sym::get_count_recomp, [](guest::Guest& fg) { fg.set_v0(tftest::kCount); });
    fx.fake(sym::pad_lock, [](guest::Guest& fg) { fg.set_v0(1); });
    fx.fake(sym::pad_unlock, [](guest::Guest&) {});
    fx.fake(sym::input_read_now, [](guest::Guest&) {});
    fx.fake(sym::motor_init_recomp, [](guest::Guest& fg) { fg.set_v0(1); });
    mathtest::write_print_tables(g);
    put_text(fe::save_data::kInvalidNameFormat, "???");
    put_text(fe::save_data::kEmptyLineFormat, "EMPTY");
    put_text(fe::save_data::kEmptyExtFormat, "-");
    put_text(fe::save_data::kPortFormat, "%d");
    put_text(fe::save_data::kSaveName, "TUMBLEFORD");
    // Letters start at code 26, which is 0x1A, so the 0x1A that the tests write as a file name's
    // first byte reads as "A".
    for (int i = 0; i < 26; i++) g.write_u8(fe::save_data::kCodeTable + 26 + i, static_cast<uint8_t>('A' + i));
    const uint32_t root = GameState::base + GameState::root_view;
    g.write(root, game::screen::View::screen_scale_x, 1.0f);
    g.write(root, game::screen::View::screen_scale_y, 1.0f);
    fe::video::screen_width.set(g, 320);
    draw_texts();
    fe::save_screen_data::panel_start.set(g, 1.0f);
    fe::save_screen_data::panel_fade_rate.set(g, 0.25f);

    // The save screen takes the buttons itself: its item holds the input.
    const ItemSpec still{.flags = fe::kItemHoldsInput, .up = 0, .down = 0};
    main_menu = fx.descriptor(MenuSpec{{still}});
    MenuSpec save{{still}};
    // The menu to return to; the load kind opens it when the screen is left without a mode to
    // switch to.
    save.back = main_menu;
    place(menus::kSaveMenu, fx.descriptor(save));
    // The four callback words start at offset 0x0C of the descriptor. They are written after
    // place(), which copies the whole descriptor and would overwrite them.
    for (int i = 0; i < 4; i++) g.write_u32(menus::kSaveMenu + 0x0C + 4 * i, kSlots[i]);
    // Stands in for the dialogs' own answers: it stores the value the test chose in next_answer,
    // whichever dialog is up, and returns 1. The value is read when the item is pressed, so
    // answer() can set it just before.
    const uint32_t answer = fx.callback("answer", [this](guest::Guest& fg) {
      fe::save_answer.set(fg, next_answer);
      return 1;
    });
    // All dialogs share one shape but have separate addresses, so dialog() can tell by the
    // descriptor which one was opened.
    for (uint32_t d : menus::kDialogs)
      place(d, fx.descriptor(MenuSpec{{ItemSpec{.up = 0, .down = 0, .select = answer}}}));
    // An empty text means success; otherwise it names the callback that could not be registered.
    ASSERT_EQ(fe::savegame_bind_menu_callbacks(g), "");
    fe::save_controller.set(g, kController);
  }
  // The registered functions and the pak pointer are held outside this object. The pointer must be
  // cleared because it refers to paks, which is destroyed together with the fixture.
  void tear_down() {
    for (uint32_t s : kSlots) rt::function_lookup().set(s, nullptr);
    fe::set_pak_block_io(nullptr);
  }
  // Puts a text with its terminating zero at a fixed address where the game expects it, while
  // fx.text chooses the address itself.
  void put_text(uint32_t at, const char* s) { g.copy_from_host(at, s, std::strlen(s) + 1); }
  // The texts the drawing shows: notice lines "N<notice>.<line>", options
  // "O<kind>.<i>", headers "H<j>", labels and both formats.
  void draw_texts() {
    namespace d = fe::save_draw_data;
    const uint32_t notices = fx.word(0);
    for (int n = 0; n < 4; n++)
      for (int k = 0; k < 4; k++)
        g.write_u32(notices + 16 * n + 4 * k, fx.text("N" + std::to_string(n) + "." + std::to_string(k)));
    for (int n = 0; n < 16 * 4 - 1; n++) fx.word(0);
    d::notice_table.set(g, notices);
    // The number of options for each kind: two for load, three for save, two for manage.
    const int counts[] = {2, 3, 2};
    for (int kind = 0; kind < 3; kind++)
      for (int i = 0; i < counts[kind]; i++)
        g.write_u32(d::kOptionTexts[kind] + 4 * i, fx.text("O" + std::to_string(kind) + "." + std::to_string(i)));
    for (int j = 0; j < 4; j++) g.write_u32(d::kListHeaders + 4 * j, fx.text("H" + std::to_string(j)));
    d::needed_label.set(g, fx.text("need"));
    d::free_label.set(g, fx.text("free"));
    d::port_label.set(g, fx.text("port"));
    put_text(d::kNumberFormat, "%d");
    put_text(d::kInfoFormat, "%s %d");
    fe::save_data::default_name.set(g, fx.text("NONAME"));
  }
  // Copies a descriptor built by the fixture to the fixed address at which the game's code looks
  // it up.
  void place(uint32_t at, uint32_t desc) { g.copy(at, desc, fe::MenuDescriptor::size); }

  // Opens the save menu on the main manager as the openers do and lets the
  // watch find the pak in port 0.
  uint32_t open_kind(int32_t kind, int32_t after_done = 12, int32_t after_cancel = 12) {
    // The kind and both follow-up modes are set before the menu opens. A mode of -1 means that no
    // mode is requested and the back menu opens instead.
    fe::save_menu_kind.set(g, kind);
    fe::save_mode_after_done.set(g, after_done);
    fe::save_mode_after_cancel.set(g, after_cancel);
    fe::save_input_port.set(g, 0);
    const uint32_t inst =
        call_guest<uint32_t>(g, sym::menu_open, kRootMenuManager, menus::kSaveMenu, 0u, kController, 0u);
    fe::save_menu.set(g, inst);
    // As over the menu that opened it: the opener is counted at the open.
    fe::save_base_menus.set(g, 1);
    // Thirty frames leave time for the menu to open and for the pak check to finish, so a test can
    // go on with save_pak_result and the list filled.
    for (int i = 0; i < 30; i++) frame();
    return inst;
  }
  // One game frame: input, update, draw, release. Releasing at the end makes the same button in
  // the next frame count as a new press. The draw belongs to it, since it is what moves save_blink
  // on.
  void frame(uint32_t nav = 0, uint32_t buttons = 0) {
    fx.press(nav, buttons);
    call_guest(g, sym::menus_update, kRootMenuManager);
    call_guest(g, sym::menus_draw, kRootMenuManager);
    fx.press(0);
  }
  int32_t open_count() { return call_guest<int32_t>(g, sym::menu_count_open, kRootMenuManager); }
  // The newest menu above the save menu, 0 when none.
  uint32_t dialog() {
    // Compares with the count from before any dialog, 1 after open_kind, so the save menu itself
    // is not reported as one.
    if (open_count() <= fe::save_base_menus.get(g)) return 0;
    return g.read(g.read(kRootMenuManager, fe::MenuManager::head), MenuInstance::descriptor);
  }
  // Answers the dialog on top through its item and runs frames until it is gone.
  void answer(int32_t value) {
    // Waits until the dialog is active before pressing A, then runs frames until the open count is
    // back at its base. Both waits stop after 20 frames, so a dialog that hangs ends in a failed
    // check and not in an endless loop.
    next_answer = value;
    const uint32_t top = g.read(kRootMenuManager, fe::MenuManager::head);
    for (int i = 0; i < 20 && fx.menu_state(top) != fe::kActive; i++) frame();
    frame(0, kButtonA);
    for (int i = 0; i < 20 && open_count() > fe::save_base_menus.get(g); i++) frame();
    ASSERT_EQ(open_count(), fe::save_base_menus.get(g));
  }
  int32_t selected_line() const { return g.read(fe::PakNoteList::base, fe::PakNoteList::selected); }
  // Writes a 300-byte file with foreign company and game codes straight to the pak. The pak must
  // be plugged in first, and the screen must be opened afterwards so that its check finds the
  // note.
  void other_game_note(uint32_t port) {
    ASSERT_EQ(fe::pak_init(g, game::kernel::input::kSiQueue, kHandle, static_cast<int32_t>(port)), 0);
    // Clears the name, the extension and the result word in one go, so both names are a single
    // letter followed by zeros.
    g.fill(kScratch, 0, 0x40);
    g.write_u8(kScratch + 0x10, 0x1A);
    g.write_u8(kScratch + 0x20, 0x1A);
    ASSERT_EQ(
        fe::pak_file_allocate(g, kHandle, 0x3130, 0x41424344, kScratch + 0x10, kScratch + 0x20, 300, kScratch + 0x30),
        0);
  }

  tftest::PortPaks paks;
  uint32_t main_menu = 0;
  int32_t next_answer = fe::kAnswerYes;

 private:
  frontendtest::MenuTest& fx;
  guest::Guest& g;
};

// Adds the save screens to the menu fixture. Tear-down runs in reverse order: the callbacks and
// the pak link go first, while the guest memory of the base fixture still exists.
class SaveScreen : public frontendtest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    screens.set_up();
  }
  void TearDown() override {
    screens.tear_down();
    MenuTest::TearDown();
  }
  // Declared before the two references, which bind to its members; members are initialised in this
  // order.
  SaveScreens screens{*this};
  tftest::PortPaks& paks = screens.paks;
  uint32_t& main_menu = screens.main_menu;
};

// What counts is the View's shown byte at the moment of opening. Its fade mode makes no
// difference, as the second and third cases show, and the start screen gives 0 even with a shown
// View.
TEST_F(SaveScreen, TheFadeBackIsTheFirstViewsShownByteUnlessOpenedFromTheStartScreen) {
  using game::screen::View;
  fake(sym::game_first_view, [](guest::Guest& fg) { fg.set_v0(frontendtest::kView); });
  fake(sym::fade_start_out, [](guest::Guest&) {});
  struct Case {
    const char* name;
    uint8_t shown;
    int8_t fade_mode;
    int32_t mode, back;
  };
  const Case kCases[] = {
      {"a shown View", 1, 0, game::kernel::kModePlay, 1},
      {"a faded-out View already fading in", 0, 2, game::kernel::kModePlay, 0},
      {"a shown View fading out", 1, 1, game::kernel::kModePlay, 1},
      {"from the start screen", 1, 0, game::kernel::kModeStartPressed, 0},
  };
  for (const Case& c : kCases) {
    g.write(frontendtest::kView, View::shown, c.shown);
    g.write(frontendtest::kView, View::fade_mode, c.fade_mode);
    g.write(GameState::base, GameState::mode, c.mode);
    fe::savegame_screen_open(g);
    EXPECT_EQ(fe::save_fade_back.get(g), c.back) << c.name;
    // Closed again so that the next case goes through a fresh opening.
    fe::savegame_screen_close(g);
  }
}

// Three outcomes of binding: an address already bound by an earlier call is accepted, a new
// address in a dialog's draw field gets a working function, and an address that is 0 or belongs to
// another function is refused with a message.
TEST_F(SaveScreen, TheSaveMenuBindsItsCallbacksAndADialogsUnboundDrawSlotAndRefusesASlotOf0) {
  // The fixture bound the four slots; binding again finds them bound.
  EXPECT_EQ(fe::savegame_bind_menu_callbacks(g), "");
  // An address just past the four slots, with nothing registered for it yet.
  const uint32_t unbound = 0x00416E90;
  g.write(menus::kDeleted, fe::MenuDescriptor::draw, unbound);
  EXPECT_EQ(fe::savegame_bind_menu_callbacks(g), "");
  ASSERT_NE(rt::function_lookup().find(unbound), nullptr);
  const uint32_t dlg = call_guest<uint32_t>(g, sym::menu_open, kRootMenuManager, menus::kDeleted, 0u, kController, 0u);
  calls.clear();
  call_guest(g, unbound, dlg, kRootMenuManager);
  EXPECT_FALSE(calls.lines().empty()) << "the panel and its item were drawn";
  // tear_down clears only the four slots, so this fifth address must be removed here or it would
  // still be registered for later tests.
  rt::function_lookup().set(unbound, nullptr);

  g.write(menus::kSaveMenu, fe::MenuDescriptor::update, 0u);
  // The message gives the address in hex, so a refused callback can be found in the data.
  EXPECT_EQ(fe::savegame_bind_menu_callbacks(g),
            "The save menu's update callback at 0x00000000 cannot be registered; the game data does not match.");
  g.write(menus::kSaveMenu, fe::MenuDescriptor::update, sym::menu_draw_panel);
  EXPECT_EQ(fe::savegame_bind_menu_callbacks(g),
            "The save menu's update callback at 0x00402928 cannot be registered; the game data does not match.")
      << "an address already taken";
}

// An open dialog holds back the screen's input but not its drawing: three frames with down pressed
// leave the option at 0 while the blink counter rises by 3. Once the dialog is answered, the same
// press moves the option to 1.
TEST_F(SaveScreen, WhileADialogIsUpTheScreenOnlyDraws) {
  paks.plug(g, 0);
  screens.open_kind(fe::kSaveKindSave);
  ASSERT_EQ(fe::save_pak_result.get(g), 0);
  fe::savegame_open_dialog(g, menus::kOtherFault);
  const int32_t blink = fe::save_blink.get(g);
  for (int i = 0; i < 3; i++) screens.frame(kNavDown);
  EXPECT_EQ(fe::save_option.get(g), 0) << "no input taken";
  EXPECT_EQ(fe::save_blink.get(g), blink + 3) << "still drawn";
  screens.answer(fe::kAnswerNo);
  screens.frame(kNavDown);
  EXPECT_EQ(fe::save_option.get(g), 1);
}

// The first A goes from the options into the list, the second picks the empty first line and asks
// whether to create a note. After the answer the save stays pending while save_delay runs down,
// and it is carried out in the frame after the count has reached 0.
TEST_F(SaveScreen, AConfirmDialogDelaysTheLogicFourFramesThenTheSaveRuns) {
  tftest::MemoryPak& pak = paks.plug(g, 0);
  screens.open_kind(fe::kSaveKindSave);
  screens.frame(0, kButtonA);
  ASSERT_EQ(fe::save_in_list.get(g), 1);
  screens.frame(0, kButtonA);
  EXPECT_EQ(screens.dialog(), menus::kConfirmNew);
  EXPECT_EQ(fe::save_pending.get(g), fe::kPendingSave);
  screens.answer(fe::kAnswerYes);
  // Read after answer(), whose closing frames may already have used up part of the delay.
  const int32_t left = fe::save_delay.get(g);
  // Drops the writes made while the pak was checked, so a write found later belongs to the save.
  pak.writes.clear();
  for (int i = 0; i < left; i++) {
    screens.frame();
    EXPECT_TRUE(pak.writes.empty()) << "frame " << i;
  }
  EXPECT_EQ(fe::save_delay.get(g), 0);
  screens.frame();
  EXPECT_FALSE(pak.writes.empty());
  EXPECT_EQ(screens.dialog(), menus::kSaved);
  EXPECT_EQ(fe::save_done.get(g), 1);
  EXPECT_EQ(fe::save_pending.get(g), fe::kPendingLeave);
}

// The note belongs to another game and can still be deleted; the manage kind does not ask whose it
// is. The empty line is tried first to show that A opens nothing there.
TEST_F(SaveScreen, DeleteIsOfferedForAnotherGamesNoteAndAnEmptyLineDoesNothing) {
  paks.plug(g, 0);
  screens.other_game_note(0);
  screens.open_kind(fe::kSaveKindManage, 1, 1);
  screens.frame(0, kButtonA);
  ASSERT_EQ(fe::save_in_list.get(g), 1);
  screens.frame(kNavDown, kButtonA);
  EXPECT_EQ(screens.selected_line(), 1);
  EXPECT_EQ(screens.dialog(), 0u) << "an empty line";
  screens.frame(0x0800 /* up */, kButtonA);
  EXPECT_EQ(screens.dialog(), menus::kConfirmDelete);
  EXPECT_EQ(fe::save_pending.get(g), fe::kPendingDelete);
  EXPECT_EQ(fe::save_delay.get(g), 4);
  screens.answer(fe::kAnswerYes);
  // Six frames cover the delay of four, the frame that deletes and one to spare.
  for (int i = 0; i < 6; i++) screens.frame();
  EXPECT_EQ(screens.dialog(), menus::kDeleted);
  EXPECT_EQ(fe::savegame_note_check(g, 0), -3);
}

// With the load kind the owner does matter: choosing the foreign note brings up a notice and
// leaves the screen browsing, with nothing loaded. On the empty line no action is started at all.
TEST_F(SaveScreen, LoadingAnotherGamesNoteShowsItsNoticeAndAnEmptyLineDoesNothing) {
  paks.plug(g, 0);
  screens.other_game_note(0);
  screens.open_kind(fe::kSaveKindLoad, 12, -1);
  screens.frame(0, kButtonA);
  screens.frame(kNavDown, kButtonA);
  EXPECT_EQ(screens.dialog(), 0u);
  EXPECT_EQ(fe::save_action.get(g), 0);
  screens.frame(0x0800, kButtonA);
  EXPECT_EQ(screens.dialog(), menus::kOtherGame);
  EXPECT_EQ(fe::save_pending.get(g), fe::kPendingBrowse);
}

// The confirmation was given for the pak that was in the port then. If it has been swapped since,
// a yes must not write to the new one: the pending save is dropped, the cursor leaves the list and
// the check starts over.
TEST_F(SaveScreen, APakChangedUnderAConfirmDialogCancelsAndReChecks) {
  tftest::MemoryPak& pak = paks.plug(g, 0);
  screens.open_kind(fe::kSaveKindSave);
  screens.frame(0, kButtonA);
  screens.frame(0, kButtonA);
  ASSERT_EQ(screens.dialog(), menus::kConfirmNew);
  g.write_u32(game::kernel::input::kPakLatch, 1);  // port 0's pak went out and back
  screens.answer(fe::kAnswerYes);
  // Emptied after the answer, so the check below covers the frames in which the save would have
  // run.
  pak.writes.clear();
  for (int i = 0; i < 5; i++) screens.frame();
  EXPECT_EQ(screens.dialog(), menus::kPakChanged);
  EXPECT_TRUE(pak.writes.empty());
  EXPECT_EQ(fe::save_pending.get(g), fe::kPendingBrowse);
  EXPECT_EQ(fe::save_in_list.get(g), 0);
  EXPECT_EQ(g.read(fe::SaveScreenState::base, fe::SaveScreenState::rotations_left), 3) << "a forced re-check";
}

// Pressed while the cursor is in the list, the deeper of the two input states, and the screen
// still moves from port 0 to port 1.
TEST_F(SaveScreen, ZMovesToTheNextPortAtAnyTime) {
  paks.plug(g, 0);
  screens.open_kind(fe::kSaveKindSave);
  screens.frame(0, kButtonA);
  ASSERT_EQ(fe::save_in_list.get(g), 1);
  screens.frame(0, kButtonZ);
  EXPECT_EQ(g.read(fe::SaveScreenState::base, fe::SaveScreenState::port), 1);
}

// Calls savegame_show_result directly with a status and an action, where 1 is a save and 2 a load.
// Some statuses have a notice of their own whatever the action. The remaining failures, positive
// or negative, are worded by the action: loading failed, saving failed, or another fault when
// there was no action.
TEST_F(SaveScreen, TheResultNoticeForEveryStatusAndAction) {
  struct Case {
    int32_t status, action;
    uint32_t notice;
    int16_t pending;
    int32_t done;
  };
  // Pending 3 is the state after the not-a-pak notice and 4 leaves the screen. Only a finished
  // save or load sets 4 together with done; status 0 without an action shows nothing.
  const Case kCases[] = {{-11, 0, menus::kOtherGame, 0, 0},
                         {-10, 1, menus::kFull, 0, 0},
                         {-9, 2, menus::kFull, 0, 0},
                         {-4, 0, menus::kNotPak, 3, 0},
                         {-3, 2, 0, 0, 0},
                         {0, 2, menus::kLoaded, 4, 1},
                         {0, 1, menus::kSaved, 4, 1},
                         {0, 0, 0, 0, 0},
                         {-6, 2, menus::kLoadFailed, 0, 0},
                         {-7, 1, menus::kSaveFailed, 0, 0},
                         {-8, 0, menus::kOtherFault, 0, 0},
                         {-1, 0, menus::kOtherFault, 0, 0},
                         {5, 2, menus::kLoadFailed, 0, 0},
                         {-12, 1, menus::kSaveFailed, 0, 0}};
  paks.plug(g, 0);
  const uint32_t inst = screens.open_kind(fe::kSaveKindSave);
  for (const Case& c : kCases) {
    // Both words are cleared for each case, since the call leaves them alone when it has nothing
    // to set and an old value would pass for a new one.
    fe::save_pending.set(g, 0);
    fe::save_done.set(g, 0);
    game::kernel::mode_words::recreate_players.set(g, 0);
    game::kernel::mode_words::apply_loaded_save.set(g, 0);
    fe::savegame_show_result(g, c.status, c.action);
    const std::string name = std::to_string(c.status) + " action " + std::to_string(c.action);
    EXPECT_EQ(screens.dialog(), c.notice) << name;
    EXPECT_EQ(fe::save_pending.get(g), c.pending) << name;
    EXPECT_EQ(fe::save_done.get(g), c.done) << name;
    // These two flags make the game take over a loaded save, so they may be set by a successful
    // load and not by a successful save.
    const uint32_t loaded = c.notice == menus::kLoaded ? 1 : 0;
    EXPECT_EQ(game::kernel::mode_words::recreate_players.get(g), loaded) << name;
    EXPECT_EQ(game::kernel::mode_words::apply_loaded_save.get(g), loaded) << name;
    // Closes whatever was opened above the save menu; otherwise the next case's dialog() would
    // report the old one.
    for (uint32_t m; (m = g.read(kRootMenuManager, fe::MenuManager::head)) != inst;)
      call_guest(g, sym::menu_destroy, kRootMenuManager, m);
  }
}

// The two ways out. The manage kind was opened with 1 as its follow-up mode and requests it once
// the menu has closed; the load kind with -1 requests no mode and returns to the menu it came
// from.
TEST_F(SaveScreen, LeavingTheManageKindRequestsMode1AndTheLoadKindOpensTheBackMenuOnce) {
  paks.plug(g, 0);
  const uint32_t inst = screens.open_kind(fe::kSaveKindManage, 1, 1);
  // The manage kind has two options, so one step down reaches the last one, which leaves.
  screens.frame(kNavDown);
  screens.frame(0, kButtonA);
  EXPECT_EQ(fe::save_pending.get(g), fe::kPendingLeave);
  screens.frame();
  EXPECT_EQ(fe::save_screen_active.get(g), 0);
  EXPECT_EQ(game::kernel::input::pak_screen.get(g), 0);
  for (int i = 0; i < 20 && menu_state(inst) != fe::kClosed; i++) screens.frame();
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), 1);
  EXPECT_EQ(fe::save_panel_level.get(g), 0.0f);
  EXPECT_EQ(g.read(GameState::base, GameState::paused), 0);

  const uint32_t load = screens.open_kind(fe::kSaveKindLoad, 12, -1);
  // These three lines set up by hand the state of a screen already left and faded out, so the
  // callback can be called without running frames.
  g.write(GameState::base, GameState::mode_request, 0);
  fe::save_screen_active.set(g, 0);
  fe::save_panel_level.set(g, 0.0f);
  // The callback may be called again before the menu is gone. It answers 1 both times, and the
  // count below shows the back menu was opened by the first call only.
  EXPECT_EQ(call_guest<int32_t>(g, kSlots[3], load, kRootMenuManager), 1);
  EXPECT_EQ(call_guest<int32_t>(g, kSlots[3], load, kRootMenuManager), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_is_open, kRootMenuManager, main_menu), 1);
  int mains = 0;
  // Walks the manager's list from its head and counts the instances made from main_menu.
  for (uint32_t m = g.read(kRootMenuManager, fe::MenuManager::head); m != 0; m = g.read(m, MenuInstance::next))
    mains += g.read(m, MenuInstance::descriptor) == main_menu;
  EXPECT_EQ(mains, 1);
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), 0);
}

// The whole road: save after a level, clear the game state, load it back.
class SaveAndLoad : public frontendtest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // set_up uses fatal checks, which only return from set_up itself; the wrapper stops SetUp as
    // well.
    ASSERT_NO_FATAL_FAILURE(screens.set_up());
    // The player's block is saved from and loaded into the player at the head of this list.
    g.write(game::player::PlayerManager::base, game::player::PlayerManager::play_head, kPlayer);
    // Seed 7 is the state that gets saved; the tests use other seeds to overwrite it.
    fill_state(7);
  }
  // Fills each saved area with a pattern that depends on the seed, so a byte that was not
  // restored, or was restored to the wrong place, differs. Values wrap at 256: with seed 7,
  // options byte 249 is 0 again. The player block starts at 3 x the seed, 21 for seed 7, to keep
  // it apart from the options.
  void fill_state(uint8_t seed) {
    for (uint32_t i = 0; i < 284; i++)
      g.write_u8(game::behaviour::GameOptions::base + i, static_cast<uint8_t>(seed + i));
    for (uint32_t i = 0; i < 56; i++) g.write_u8(kPlayer + 0xA74 + i, static_cast<uint8_t>(seed * 3 + i));
    g.write(game::world::World::base, game::world::World::level_order_index, static_cast<int32_t>(seed));
    for (uint32_t i = 0; i < 48; i++)
      g.write_u8(game::player::RosterEntries::base + i, static_cast<uint8_t>(seed + 2 * i));
    for (uint32_t k = 0; k < 4; k++) game::player::roster_slots[k].set(g, static_cast<int32_t>(seed + k));
  }
  void TearDown() override {
    screens.tear_down();
    MenuTest::TearDown();
  }
  // A copy on the host side that later guest writes cannot change.
  std::vector<uint8_t> bytes(uint32_t at, uint32_t n) const {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; i++) v[i] = g.u8(at + i);
    return v;
  }
  SaveScreens screens{*this};
  tftest::PortPaks& paks = screens.paks;
  uint32_t& main_menu = screens.main_menu;
};

// Saves through the menus, overwrites the live state with seed 0, loads through the menus and
// compares with the copies taken first. All areas must come back unchanged but for the player's
// health, which a load sets to 100.
TEST_F(SaveAndLoad, ASavedGameComesBackWithFullHealth) {
  paks.plug(g, 0);
  const uint32_t opener = call_guest<uint32_t>(g, sym::menu_open, kRootMenuManager, main_menu, 0u, kController, 0u);
  EXPECT_NE(fe::savegame_open_save_menu_from(g, opener, kRootMenuManager), 0u);
  EXPECT_EQ(fe::save_menu_kind.get(g), fe::kSaveKindSave);
  // The opener function was tried for its own sake. Its menu and the one below it are removed,
  // because open_kind opens its own and counts on one base menu.
  call_guest(g, sym::menu_destroy, kRootMenuManager, g.read(kRootMenuManager, fe::MenuManager::head));
  call_guest(g, sym::menu_destroy, kRootMenuManager, opener);

  const auto options = bytes(game::behaviour::GameOptions::base, 284);
  const auto block = bytes(kPlayer + 0xA74, 56);
  const auto roster = bytes(game::player::RosterEntries::base, 48);
  screens.open_kind(fe::kSaveKindSave);
  screens.frame(0, kButtonA);
  screens.frame(0, kButtonA);
  ASSERT_EQ(screens.dialog(), menus::kConfirmNew);
  screens.answer(fe::kAnswerYes);
  // Runs until the result appears, at most six frames, since the save waits out its delay first.
  for (int i = 0; i < 6 && screens.dialog() == 0; i++) screens.frame();
  ASSERT_EQ(screens.dialog(), menus::kSaved);
  screens.answer(fe::kAnswerYes);
  // 12 is open_kind's default follow-up mode; it is requested only after the notice is answered
  // and the menu has faded.
  for (int i = 0; i < 30 && g.read(GameState::base, GameState::mode_request) != 12; i++) screens.frame();
  EXPECT_EQ(g.read(GameState::base, GameState::mode_request), 12);
  // The mode switch ends the menus.
  g.write(GameState::base, GameState::fade_state, uint16_t{0});
  for (uint32_t m; (m = g.read(kRootMenuManager, fe::MenuManager::head)) != 0;)
    call_guest(g, sym::menu_destroy, kRootMenuManager, m);

  fill_state(0);
  // A low health that is neither the saved value nor 100, so the check can tell a reset from a
  // value left as it was.
  g.write(kPlayer, game::player::Player::hit_points, int16_t{5});
  screens.open_kind(fe::kSaveKindLoad, 12, -1);
  screens.frame(0, kButtonA);
  // The first line holds this game's note, so loading starts at once without a question; the
  // action is 2 in this frame and the result is shown in the next.
  screens.frame(0, kButtonA);
  EXPECT_EQ(fe::save_action.get(g), 2);
  screens.frame();
  EXPECT_EQ(screens.dialog(), menus::kLoaded);
  EXPECT_EQ(game::kernel::mode_words::recreate_players.get(g), 1u);
  EXPECT_EQ(game::kernel::mode_words::apply_loaded_save.get(g), 1u);
  EXPECT_EQ(bytes(game::behaviour::GameOptions::base, 284), options);
  auto want = block;
  // The block's first two bytes were 21 and 22 when saved.
  want[0] = 0, want[1] = 100;  // the s16 health, big-endian
  EXPECT_EQ(bytes(kPlayer + 0xA74, 56), want);
  EXPECT_EQ(g.read(kPlayer, game::player::Player::shown_score), g.read(kPlayer, game::player::Player::score));
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_order_index), 7);
  EXPECT_EQ(bytes(game::player::RosterEntries::base, 48), roster);
  for (uint32_t k = 0; k < 4; k++) EXPECT_EQ(game::player::roster_slots[k].get(g), static_cast<int32_t>(7 + k));
}

// The record is well placed and belongs to this game but carries a different tag. Loading must
// reject it before copying anything, so the options still hold seed 1 afterwards.
TEST_F(SaveAndLoad, ALoadedRecordWithAnotherTagShowsLoadingFailedAndChangesNothing) {
  paks.plug(g, 0);
  fe::save_pak_result.set(g, 0);
  // Does by hand what the screen does on finding a pak: initialise the screen's own handle and
  // read the 16 directory lines. The save call below works on both.
  ASSERT_EQ(fe::pak_init(g, game::kernel::input::kSiQueue, fe::SaveScreenState::base + fe::SaveScreenState::pak, 0), 0);
  ASSERT_EQ(fe::savegame_read_directory(g, fe::PakNoteList::base, fe::kSaveListBytes), 16);
  fe::savegame_build(g);
  // Changed between building and saving, so the wrong tag is what reaches the pak.
  g.write(fe::save_buffer, fe::SaveRecord::tag, 12);
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  fill_state(1);
  // Copied after the new fill and before the load, so it stands for the state that must survive.
  const auto options = bytes(game::behaviour::GameOptions::base, 284);
  screens.open_kind(fe::kSaveKindLoad, 12, -1);
  screens.frame(0, kButtonA);
  screens.frame(0, kButtonA);
  EXPECT_EQ(screens.dialog(), menus::kLoadFailed);
  EXPECT_EQ(bytes(game::behaviour::GameOptions::base, 284), options);
  EXPECT_EQ(fe::save_done.get(g), 0);
}

}  // namespace

namespace {

// The drawing alone, its 2D calls recorded: grey levels 100 + the pulse (row)
// and 100 + 2 x the pulse (option), every alpha 255 x the panel level.
class SaveDraw : public frontendtest::MenuTest {
 protected:
  // Builds the state the drawing reads without opening a menu. The layout is cleared and then
  // given round numbers, so an expected colour or position can be worked out by hand: a selected
  // option at pulse 5 has grey 100 + 2 x 5 = 110.
  void SetUp() override {
    MenuTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(screens.set_up());
    using L = fe::SaveLayout;
    for (uint32_t off = 0; off <= 0x110; off += 4) g.write_u32(L::base + off, 0);
    auto set = [&](guest::Field<float> f, float v) { g.write(L::base, f, v); };
    set(L::pulse_gain, 1.0f);
    for (auto f : {L::panel_alpha, L::bar_alpha, L::header_alpha, L::row_alpha, L::info_alpha, L::option_bar_alpha,
                   L::option_alpha})
      set(f, 255.0f);
    set(L::row_base, 100.0f);
    set(L::row_gain, 1.0f);
    set(L::option_base, 100.0f);
    set(L::option_gain, 2.0f);
    set(L::notice_scale_x, 1.0f);
    set(L::row_height, 10.0f);
    set(L::number_step, 10.0f);
    set(L::name_step, 10.0f);
    set(L::option_line, 12.0f);
    set(L::option_step, 12.0f);
    set(L::option_bar_width, 100.0f);
    set(L::option_bar_share, 0.5f);
    // Replaces the menu fixture's version to note all eight arguments: four from registers 4 to 7
    // and four from the stack. The last one is the alpha.
    fake(sym::draw_fill_rect, [this](guest::Guest& fg) {
      std::string s = "draw_fill_rect";
      for (int k = 0; k < 8; k++)
        s += " " + std::to_string(static_cast<int32_t>(k < 4 ? fg.gpr(4 + k) : fg.stack_arg(k)));
      calls.note(s);
    });
    fe::save_panel_level.set(g, 1.0f);
    fe::save_notice.set(g, fe::kNoticeNone);
    fe::save_pak_result.set(g, 0);
    fe::save_menu_kind.set(g, fe::kSaveKindSave);
    fe::save_blink.set(g, 0);
    fe::savegame_begin(g);
    // Line 0 holds this game's save (512 bytes), line 1 another game's note.
    for (int i = 0; i < 16; i++) name_line(i, "EMPTY", 0);
    // Only entry 0 gets this game's codes; entry 1 gets just a file name, which makes it a foreign
    // note.
    own_entry(0);
    name_line(0, "TUMBLEFORD", 512);
    g.write_u8(fe::SaveScreenState::dir_entry(1) + fe::PakFileState::file_name, 0x1A);
    name_line(1, "OTHER", 768);
    g.write(fe::PakNoteList::base, fe::PakNoteList::pages_needed, 2);
  }
  void TearDown() override {
    screens.tear_down();
    MenuTest::TearDown();
  }
  void name_line(int i, const char* name, uint32_t size) {
    const uint32_t l = fe::PakNoteList::line(i);
    g.write(l, fe::PakNoteLine::size_bytes, size);
    screens.put_text(l + fe::PakNoteLine::name, name);
    screens.put_text(l + fe::PakNoteLine::ext, "A");
  }
  void own_entry(int i) {
    const uint32_t d = fe::SaveScreenState::dir_entry(i);
    g.write_u8(d + fe::PakFileState::file_name, 0x1A);
    g.write(d, fe::PakFileState::company_code, fe::kSaveCompany);
    g.write(d, fe::PakFileState::game_code, fe::kSaveGame);
  }
  // Draws one frame and returns its calls alone. Each draw also moves the pulse on by one step, so
  // a test that draws repeatedly sees changing greys.
  std::vector<std::string> draw() {
    calls.clear();
    fe::savegame_menu_draw(g);
    return calls.lines();
  }
  // The colour set last before the print of text.
  static std::string colour_of(const std::vector<std::string>& lines, const std::string& text) {
    // Follows the colour through the calls: draw2d_begin puts back the default and text_set_colour
    // replaces it. The first print of the text decides. The closing quote is part of the match, so
    // looking for 1 does not find 12.
    std::string colour = "(draw2d_begin's)";
    for (const std::string& l : lines) {
      if (l == "draw2d_begin") colour = "(draw2d_begin's)";
      if (l.rfind("text_set_colour ", 0) == 0) colour = l.substr(16);
      if (l.rfind("text_print '" + text + "'", 0) == 0) return colour;
    }
    return "not printed";
  }
  static bool printed(const std::vector<std::string>& lines, const std::string& text) {
    return colour_of(lines, text) != "not printed";
  }
  static int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  SaveScreens screens{*this};
};

// The highlight climbs from 1 to 31 and falls from 31 to 0, which is 63 steps; one more 0 fills
// the 64. The pulse is worked back from the option's grey, so 162 means (162 - 100) / 2 = 31.
TEST_F(SaveDraw, ThePulseIsATriangleOver64FramesAndACursorMoveRestartsIt) {
  // With this result no list is drawn, which leaves the options as the only pulsing text.
  fe::save_pak_result.set(g, -3);
  std::vector<int> pulse;
  for (int i = 0; i < 64; i++) {
    const std::string c = colour_of(draw(), "O1.0");
    pulse.push_back((std::stoi(c) - 100) / 2);
  }
  std::vector<int> want;
  for (int q = 1; q < 32; q++) want.push_back(q);
  for (int q = 31; q >= 0; q--) want.push_back(q);
  want.push_back(0);
  want.resize(64);
  EXPECT_EQ(pulse, want);
  // Moves the counter away from 0, so the reset by the cursor move can be seen.
  for (int i = 0; i < 10; i++) draw();
  press(kNavDown);
  fe::savegame_option_nav(g);
  EXPECT_EQ(fe::save_blink.get(g), 0);
  EXPECT_EQ(colour_of(draw(), "O1.1"), "102 102 102") << "the highlight starts dark again";
}

TEST_F(SaveDraw, TheOptionAndListCursorsStopAtTheirEnds) {
  constexpr uint32_t kNavUp = 0x0800;
  struct Kind {
    int32_t kind;
    int16_t last;
  } const kinds[] = {{fe::kSaveKindLoad, 1}, {fe::kSaveKindSave, 2}, {fe::kSaveKindManage, 1}};
  for (const Kind& k : kinds) {
    fe::save_menu_kind.set(g, k.kind);
    fe::save_option.set(g, 0);
    sounds.clear();
    press(kNavDown);
    // Calls the cursor function directly with the press still held; without frames between them,
    // each call counts as one move. Four moves overrun the last option of each kind.
    for (int i = 0; i < 4; i++) fe::savegame_option_nav(g);
    EXPECT_EQ(fe::save_option.get(g), k.last) << k.kind;
    press(kNavUp);
    for (int i = 0; i < 4; i++) fe::savegame_option_nav(g);
    EXPECT_EQ(fe::save_option.get(g), 0) << k.kind;
    EXPECT_EQ(sounds.size(), 8u) << k.kind << ": a cursor sound for every move, also at an end";
  }

  using L = fe::PakNoteList;
  struct Step {
    uint32_t nav;
    int moves;
    int32_t selected, top;  // afterwards
  } const steps[] = {
      {kNavDown, 7, 7, 0}, {kNavDown, 1, 8, 1}, {kNavDown, 7, 15, 8}, {kNavDown, 2, 15, 8},
      {kNavUp, 7, 8, 8},   {kNavUp, 1, 7, 7},   {kNavUp, 7, 0, 0},    {kNavUp, 2, 0, 0},
  };
  g.write(L::base, L::selected, 0);
  g.write(L::base, L::top, 0);
  int done = 0;
  for (const Step& s : steps) {
    press(s.nav);
    for (int i = 0; i < s.moves; i++) fe::savegame_list_nav(g);
    done += s.moves;
    EXPECT_EQ(g.read(L::base, L::selected), s.selected) << "after " << done << " moves";
    EXPECT_EQ(g.read(L::base, L::top), s.top) << "after " << done << " moves";
  }
}

// The notice takes the place of the headers and rows, while the options stay so the player can
// still leave.
TEST_F(SaveDraw, ANoticeReplacesTheListInTheDefaultColour) {
  fe::save_notice.set(g, fe::kNoticeInsert);
  const auto lines = draw();
  for (int k = 0; k < 4; k++) EXPECT_EQ(colour_of(lines, "N2." + std::to_string(k)), "(draw2d_begin's)") << k;
  EXPECT_FALSE(printed(lines, "H0"));
  EXPECT_FALSE(printed(lines, "1"));
  EXPECT_TRUE(printed(lines, "O1.2"));
}

// Status -7 has no notice on this screen and no list to show. Three prints in all, one for each
// option, rule out stray labels or rows.
TEST_F(SaveDraw, AnUnusablePakShowsOnlyThePanelAndTheOptions) {
  fe::save_pak_result.set(g, -7);
  const auto lines = draw();
  EXPECT_EQ(count_prefix(lines, "image_draw 1000 at 0 0 scale 1 1 centre 0"), 1);
  EXPECT_EQ(count_prefix(lines, "text_print "), 3);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(printed(lines, "O1." + std::to_string(i)));
}

TEST_F(SaveDraw, TheListNumbersLinesFrom1SizesInPagesAndThisGamesNotesInYellow) {
  const auto lines = draw();
  for (int j = 0; j < 4; j++) EXPECT_EQ(colour_of(lines, "H" + std::to_string(j)), "55 200 200");
  EXPECT_EQ(colour_of(lines, "1"), "100 100 0") << "this game's note";
  EXPECT_EQ(colour_of(lines, "TUMBLEFORD"), "100 100 0");
  // Row 0 prints its size before row 1 prints its number, and the first print counts, so this is
  // the size: 512 bytes are two pages of 256. The second row's number 2 would be grey.
  EXPECT_EQ(colour_of(lines, "2"), "100 100 0") << "its size: two pages";
  EXPECT_EQ(colour_of(lines, "OTHER"), "100 100 100");
  EXPECT_EQ(colour_of(lines, "3"), "100 100 100") << "the other note's three pages";
  EXPECT_TRUE(printed(lines, "8"));
  // The list holds 16 lines, but the window starts at the first and ends with number 8.
  EXPECT_FALSE(printed(lines, "9")) << "eight lines are visible";
  EXPECT_EQ(colour_of(lines, "need 2"), "200 200 200");
  EXPECT_TRUE(printed(lines, "port 1"));
  EXPECT_EQ(count_prefix(lines, "draw_fill_rect"), 1) << "only the option bar";
  // The bar is centred from the screen width and its own width, 100 here.
  EXPECT_EQ(count_prefix(lines, "draw_fill_rect 110 "), 1) << "(320 - 100) / 2";
}

// The focus shows in two ways: the list gets the bar and the pulsing row, while the options go to
// a steady 64, or 255 for the one chosen before entering the list.
TEST_F(SaveDraw, WithTheCursorInTheListTheOptionsDimAndTheSelectedOneShowsFullWithoutItsBar) {
  fe::save_in_list.set(g, 1);
  fe::save_option.set(g, 1);
  g.write(fe::PakNoteList::base, fe::PakNoteList::selected, 1);
  const auto lines = draw();
  EXPECT_EQ(colour_of(lines, "O1.0"), "64 64 64");
  EXPECT_EQ(colour_of(lines, "O1.1"), "255 255 255");
  EXPECT_EQ(colour_of(lines, "O1.2"), "64 64 64");
  // The first draw after the reset has pulse 1, so the row's grey is 100 + 1.
  EXPECT_EQ(colour_of(lines, "OTHER"), "101 101 101") << "the selected row pulses";
  EXPECT_EQ(colour_of(lines, "TUMBLEFORD"), "100 100 0");
  ASSERT_EQ(count_prefix(lines, "draw_fill_rect"), 1) << "the list's bar only";
  EXPECT_EQ(count_prefix(lines, "draw_fill_rect 0 10 0 19 255 0 25 255"), 1);
}

// The whole screen fades with the panel level: texts, the panel picture and the bars. The product
// is cut to an integer, so level 0.5 gives 127 and not 128.
TEST_F(SaveDraw, EveryAlphaFollowsThePanelLevelDownTo0) {
  for (float level : {1.0f, 0.5f, 0.0f}) {
    fe::save_panel_level.set(g, level);
    fe::save_in_list.set(g, 0);
    const int want = static_cast<int>(level * 255.0f);
    const auto lines = draw();
    int prints = 0;
    for (const std::string& l : lines) {
      if (l.rfind("text_print ", 0) == 0) {
        prints++;
        // The alpha is the last number of a recorded line, whatever comes before it.
        EXPECT_EQ(l.substr(l.rfind(' ') + 1), std::to_string(want)) << l;
      }
      if (l.rfind("draw2d_image_mode ", 0) == 0) {
        EXPECT_EQ(l, "draw2d_image_mode " + std::to_string(want));
      }
      if (l.rfind("draw_fill_rect", 0) == 0) {
        EXPECT_EQ(l.substr(l.rfind(' ') + 1), std::to_string(want)) << l;
      }
    }
    // Makes sure the loop above had texts to check; a draw that printed nothing would otherwise
    // pass.
    EXPECT_GT(prints, 30);
  }
}

}  // namespace

namespace {

// The manager mode is entered through the game's own function, not through open_kind. It must
// record the menu it opened in save_menu, because a dialog takes its way back from there.
TEST_F(SaveScreen, TheNoteManagerModeKeepsTheSaveMenuAsTheParentOfItsDialogs) {
  // The mode's world and player set-up is switched off; only its menu work is looked at.
  fake(sym::scene_reset, [](guest::Guest&) {});
  fake(sym::players_create, [](guest::Guest&) {});
  paks.plug(g, 0);
  call_guest(g, sym::func_0020A188, GameState::base);
  const uint32_t inst = g.read(kRootMenuManager, fe::MenuManager::head);
  ASSERT_EQ(g.read(inst, MenuInstance::descriptor), menus::kSaveMenu);
  EXPECT_EQ(fe::save_menu.get(g), inst);
  EXPECT_EQ(fe::save_menu_kind.get(g), fe::kSaveKindManage);
  EXPECT_EQ(g.read(inst, MenuInstance::controller), kController) << "the save screens' controller";
  const uint32_t dlg = fe::savegame_open_dialog(g, menus::kConfirmDelete);
  EXPECT_EQ(g.read(dlg, MenuInstance::back), menus::kSaveMenu);
}

}  // namespace

namespace {

// The notice is up as soon as the check has met the device in port 0. A retry does not look at
// port 0 again but moves on to port 1 and starts a new round of checks; no and leave both end the
// screen with the port unchanged.
TEST_F(SaveScreen, AfterTheNotAPakNoticeRetryMovesToTheNextPortAndNoOrLeaveLeaves) {
  struct Case {
    const char* name;
    int32_t answer;
    int16_t pending;
  };
  for (const Case& c :
       {Case{"retry", fe::kAnswerRetry, fe::kPendingBrowse}, Case{"no", fe::kAnswerNo, fe::kPendingLeave},
        Case{"leave", fe::kAnswerLeave, fe::kPendingLeave}}) {
    paks.plug_other(g, 0, false);
    screens.open_kind(fe::kSaveKindSave);
    ASSERT_EQ(screens.dialog(), menus::kNotPak) << c.name;
    EXPECT_EQ(fe::save_pending.get(g), fe::kPendingNotPak) << c.name;
    screens.answer(c.answer);
    // Enough frames for the answer to be acted on after the dialog has closed.
    for (int i = 0; i < 5; i++) screens.frame();
    if (c.pending == fe::kPendingBrowse) {
      // A device that is no Controller Pak: the forced re-check moves on.
      EXPECT_EQ(g.read(fe::SaveScreenState::base, fe::SaveScreenState::port), 1) << c.name;
      EXPECT_EQ(g.read(fe::SaveScreenState::base, fe::SaveScreenState::rotations_left), 3) << c.name;
      EXPECT_EQ(fe::save_pending.get(g), fe::kPendingBrowse) << c.name;
    } else {
      EXPECT_EQ(g.read(fe::SaveScreenState::base, fe::SaveScreenState::port), 0) << c.name;
      EXPECT_EQ(fe::save_screen_active.get(g), 0) << c.name;
    }
    // Removes the save menu too, since the next case opens a new one and counts on a single base
    // menu.
    for (uint32_t m; (m = g.read(kRootMenuManager, fe::MenuManager::head)) != 0;)
      call_guest(g, sym::menu_destroy, kRootMenuManager, m);
  }
}

// Leaving takes one more step when a Rumble Pak was found earlier: the first frame after choosing
// to leave opens the notice and keeps the screen active, and only the frame after the answer ends
// it.
TEST_F(SaveScreen, LeavingAfterARumblePakWasInTheWayShowsTheRumbleNoticeFirst) {
  paks.plug(g, 0);
  screens.open_kind(fe::kSaveKindSave);
  fe::save_rumble_notice.set(g, 2);
  // Two steps down reach the third and last option of the save kind, the one that leaves.
  screens.frame(kNavDown);
  screens.frame(kNavDown);
  screens.frame(0, kButtonA);
  ASSERT_EQ(fe::save_pending.get(g), fe::kPendingLeave);
  screens.frame();
  EXPECT_EQ(screens.dialog(), menus::kRumbleLeft);
  EXPECT_EQ(fe::save_screen_active.get(g), 1);
  screens.answer(fe::kAnswerYes);
  screens.frame();
  EXPECT_EQ(fe::save_screen_active.get(g), 0);
}

}  // namespace
