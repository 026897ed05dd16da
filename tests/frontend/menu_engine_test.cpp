// The menu engine over fixture descriptors: open and set-up, the five
// states, input with its sounds, the cursor walk, back, and the managers'
// walks.
#include <gtest/gtest.h>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "tests/frontend/support/menu_fixture.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using game::guest::call_guest;
using guest::Guest;
using I = MenuInstance;
using S = MenuItemState;
using Lines = std::vector<std::string>;

// Button bits for press, whose arguments are the navigation bits, the buttons newly pressed and
// the bits held down. A and B go in the second.
constexpr uint32_t kA = 0x8000, kB = 0x4000;
// Navigation bits are a separate word from the buttons, so a cursor move and a button can arrive
// in the same frame.
constexpr uint32_t kNavLeft = 0x200, kNavRight = 0x100, kNavUp = 0x800, kNavDown = 0x400;

class MenuEngineTest : public MenuTest {
 protected:
  // Without a function the callback just logs its name and returns 0, which leaves the menu active
  // when the item is chosen.
  uint32_t selectable_item(const std::string& name, std::function<int32_t(Guest&)> fn = nullptr) {
    return callback(name, std::move(fn));
  }
  // n selectable text items in a column (up -1, down +1).
  MenuSpec column(int n) {
    // Each item logs "select i" when chosen, so the log shows which one the engine called.
    MenuSpec m;
    for (int i = 0; i < n; i++)
      m.items.push_back({.value = text("item"), .select = selectable_item("select " + std::to_string(i))});
    return m;
  }
  // Drops the lines that begin with "draw ", so a test can list the callbacks it cares about,
  // whether or not the update also drew something.
  Lines without_draws() const {
    Lines out;
    for (const std::string& l : calls.lines())
      if (l.rfind("draw ", 0) != 0) out.push_back(l);
    return out;
  }
};

TEST_F(MenuEngineTest, OpenAllocatesHeadStatesAndPreviewBlocks) {
  MenuSpec m;
  m.items = {{.kind = kKindText}, {.kind = kKindModel}, {.kind = kKindText}, {.kind = kKindPickup}};
  const uint32_t inst = open(descriptor(m));
  ASSERT_NE(inst, 0u);
  ASSERT_EQ(alloc_sizes.size(), 1u);
  // One allocation holds everything: a 472-byte head, four states of 40 bytes, then 1072 for the
  // model item's block and 440 for the pickup's. Text items get no block.
  EXPECT_EQ(alloc_sizes[0], 472u + 160u + 1072u + 440u);
  EXPECT_EQ(alloc_flags[0], 0x3Bu);
  // The blocks follow the states in item order, so item 1's comes first and item 3's 1072 bytes
  // later.
  const uint32_t blocks = inst + 472 + 160;
  EXPECT_EQ(g.read(state(inst, 1), S::block), blocks);
  EXPECT_EQ(g.u32(blocks + 0x424), 1u);
  EXPECT_EQ(g.read(state(inst, 3), S::block), blocks + 1072);
  EXPECT_EQ(g.u32(blocks + 1072 + 0x1B0), 1u);
  EXPECT_EQ(g.read(state(inst, 2), S::flags), 0xC0000u);
  EXPECT_EQ(g.read(state(inst, 2), S::index), 2);
  EXPECT_EQ(g.read(state(inst, 2), S::unk_1C), -1);
  EXPECT_EQ(g.read(state(inst, 2), S::instance), inst);
  EXPECT_EQ(g.read(inst, I::user), 0x11u);
  EXPECT_EQ(g.read(inst, I::user2), 0x22u);
  EXPECT_EQ(g.read(inst, I::view), kView);
  EXPECT_EQ(g.read(kManager, MenuManager::head), inst);
}

// Neither the count nor the sequence moves, so a failed open uses up no number.
TEST_F(MenuEngineTest, FailedAllocationLeavesTheManagerAlone) {
  fail_alloc = true;
  EXPECT_EQ(open(descriptor(column(2))), 0u);
  EXPECT_EQ(g.read(kManager, MenuManager::count), 0);
  EXPECT_EQ(g.read(kManager, MenuManager::sequence), 0);
}

// All five menus stay open, so the first and the last carry the same number at the same time. A
// sequence number alone does not identify a menu.
TEST_F(MenuEngineTest, SequenceNumbersWrapAfterFour) {
  const uint32_t d = descriptor(column(1));
  std::vector<int16_t> seq;
  for (int i = 0; i < 5; i++) seq.push_back(g.read(open(d), I::sequence));
  EXPECT_EQ(seq, (std::vector<int16_t>{0, 1, 2, 3, 0}));
}

TEST_F(MenuEngineTest, SetUpClearsTheControllerThenOpensAndSelectsMarkedItems) {
  MenuSpec m;
  // Looks at the controller at the moment of the call, which shows that the press was cleared
  // before the callback ran and not merely by the end of the open.
  auto seen_clear = [this](const char* name) {
    return callback(name, [this](Guest& fg) {
      calls.note(fg.read(kController, game::kernel::ControllerRecord::pub_pressed) == 0 ? "cleared" : "not cleared");
      return 1;
    });
  };
  m.on_open = seen_clear("on_open");
  // Item 1 has a callback but no mark, and item 2 a mark but no callback. Neither may show up in
  // the log.
  m.items = {{.flags = kItemSelectAtOpen, .select = seen_clear("select 0")},
             {.select = callback("select 1")},
             {.flags = kItemSelectAtOpen, .select = 0},
             {.flags = kItemSelectAtOpen, .select = callback("select 3")}};
  // A press left over from choosing the previous menu's item would otherwise act on the new menu
  // at once.
  press(0, kA, kA);
  g.write(kController, game::kernel::ControllerRecord::pub_doubled, kA);
  const uint32_t inst = open(descriptor(m));
  EXPECT_EQ(without_draws(), (Lines{"on_open", "cleared", "select 0", "cleared", "select 3"}));
  EXPECT_EQ(g.read(kController, game::kernel::ControllerRecord::pub_held), 0u);
  EXPECT_EQ(g.read(kController, game::kernel::ControllerRecord::pub_doubled), 0u);
  EXPECT_EQ(menu_state(inst), kAppearing);  // the results are ignored
}

TEST_F(MenuEngineTest, StatesRunTheirCourseAndDestroyCallsOnClose) {
  MenuSpec m = column(1);
  // Must run only when the menu is finished, not when closing begins.
  m.on_close = callback("on_close");
  const uint32_t inst = open(descriptor(m));
  // appear 0.5, 1.0 -> opening; open += 1.0 -> active.
  std::vector<int16_t> states;
  for (int i = 0; i < 3; i++) {
    update();
    states.push_back(menu_state(inst));
  }
  EXPECT_EQ(states, (std::vector<int16_t>{kAppearing, kOpening, kActive}));
  EXPECT_FLOAT_EQ(g.read(inst, I::appear), kAppearLimit);
  EXPECT_FLOAT_EQ(g.read(inst, I::open), kOpenLimit);
  EXPECT_FLOAT_EQ(g.read(inst, I::age), 3 * kStep);
  press(0, kA);
  update();
  EXPECT_EQ(menu_state(inst), kActive);  // the select callback returned 0
  // Closing undoes the opening in reverse: open falls to 0 in one update, which gives the closed
  // state, and then appear goes from 1.0 to 0.5 to 0 over two more.
  g.write(inst, I::state, kClosing);
  update();
  EXPECT_EQ(menu_state(inst), kClosed);
  EXPECT_FLOAT_EQ(g.read(inst, I::open), 0.0f);
  update();  // appear 0.5
  EXPECT_TRUE(freed.empty());
  // Emptied just before the last update, so the on_close line can only come from the step that
  // finishes the menu.
  calls.clear();
  update();  // appear 0: finished
  EXPECT_EQ(without_draws(), (Lines{"on_close"}));
  ASSERT_EQ(freed.size(), 1u);
  EXPECT_EQ(freed[0], g.read(inst, I::handle));
  EXPECT_EQ(g.read(kManager, MenuManager::count), 0);
}

TEST_F(MenuEngineTest, ACursorMoveAndABothInOneFrameSelectTheOldItem) {
  // Navigation moves the selection to item 1, but the A press in the same frame still goes to item
  // 0, the one selected when the frame began. The cursor sound comes before the select sound.
  const uint32_t inst = open(descriptor(column(3)));
  open_fully(inst);
  calls.clear();
  press(kNavDown, kA);
  update();
  EXPECT_EQ(selected(inst), 1);
  EXPECT_EQ(without_draws(), (Lines{"select 0"}));
  EXPECT_EQ(sounds, (std::vector<int32_t>{kSoundCursor, kSoundSelect}));
}

TEST_F(MenuEngineTest, TheWalkSkipsWhatCannotBeSelectedAndWraps) {
  MenuSpec m = column(5);
  // From item 0 downwards the walk passes 1 (disabled), 2 (no callback) and 3 (invisible) and
  // lands on 4.
  m.items[1].flags = 0;
  m.items[2].select = 0;
  const uint32_t inst = open(descriptor(m));
  g.write(state(inst, 1), S::flags, kItemVisible);  // disabled
  g.write(state(inst, 3), S::flags, kItemEnabled);  // invisible
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kDown});
  EXPECT_EQ(selected(inst), 4);
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kDown});  // 5 wraps to 0
  EXPECT_EQ(selected(inst), 0);
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kUp});  // -1 wraps to 4
  EXPECT_EQ(selected(inst), 4);
  // One sound for each move, however many items the walk passed over.
  EXPECT_EQ(sounds, (std::vector<int32_t>{kSoundCursor, kSoundCursor, kSoundCursor}));
}

TEST_F(MenuEngineTest, TheWalkRewritesStepsBack) {
  MenuSpec m = column(3);
  // Moving right from item 0 jumps two items. On arrival, the back-left flag makes item 2's left
  // step -2, so pressing left returns to where the cursor came from.
  m.items[0].right = 2;
  m.items[2].flags = kItemBackLeft;
  const uint32_t inst = open(descriptor(m));
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kRight});
  EXPECT_EQ(selected(inst), 2);
  // The direction constants are also the offsets of the signed step bytes within an item's state.
  EXPECT_EQ(g.s8(state(inst, 2) + kLeft), -2);
  EXPECT_EQ(g.s8(state(inst, 2) + kDown), 1);  // untouched
}

TEST_F(MenuEngineTest, AWalkWithNothingSelectableGivesUpAndKeepsTheSelection) {
  MenuSpec m = column(3);
  m.items[1].select = 0;
  m.items[2].select = 0;
  m.items[0].down = 1;
  const uint32_t inst = open(descriptor(m));
  g.write(inst, I::selected, 1);
  // With a step of 0 the walk stays on an item that cannot be selected. It has to stop after a
  // limited number of tries, or this call would never return.
  g.write_s8(state(inst, 1) + kDown, 0);  // never leaves item 1
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kDown});
  EXPECT_EQ(selected(inst), 1);
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kUp});  // 1 -> 0, selectable
  EXPECT_EQ(selected(inst), 0);
  g.write(inst, I::selected, 0);
  // With the step restored, the walk goes all the way round and finds only its starting item. As
  // the selection has not changed, there is no cursor sound.
  g.write_s8(state(inst, 1) + kDown, 1);
  sounds.clear();
  call_guest(g, sym::menu_move_cursor, inst, int32_t{kDown});  // 0, 1, 2, wraps to 0: round to itself, no sound
  EXPECT_EQ(selected(inst), 0);
  EXPECT_TRUE(sounds.empty());
}

// The flag mutes the sounds but not the input: the cursor still moves.
TEST_F(MenuEngineTest, ASilentMenuMakesNoSounds) {
  MenuSpec m = column(2);
  m.flags = kMenuSilent;
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  press(kNavDown, kA);
  update();
  EXPECT_EQ(selected(inst), 1);
  EXPECT_TRUE(sounds.empty());
}

// With no back menu set, B still starts the closing. The count stays at 1, because a menu is
// removed only after its closing has run.
TEST_F(MenuEngineTest, BGoesBackWithASoundEvenWithoutABackMenu) {
  MenuSpec m = column(1);
  m.flags = kMenuBack;
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  press(0, kB);
  update();
  EXPECT_EQ(menu_state(inst), kClosing);
  EXPECT_EQ(sounds, (std::vector<int32_t>{kSoundSelect}));
  EXPECT_EQ(g.read(kManager, MenuManager::count), 1);
}

TEST_F(MenuEngineTest, BOpensTheBackMenuWithTheSourcesWords) {
  const uint32_t back = descriptor(column(1));
  MenuSpec m = column(1);
  m.flags = kMenuBack;
  m.back = back;
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  press(0, kB);
  update();
  // New menus go in at the manager's head, so a head other than the source shows that B opened
  // one.
  const uint32_t newest = g.read(kManager, MenuManager::head);
  ASSERT_NE(newest, inst);
  EXPECT_EQ(g.read(newest, I::descriptor), back);
  // The back menu inherits the user word and the controller from the menu it was opened from.
  EXPECT_EQ(g.read(newest, I::user), 0x11u);
  EXPECT_EQ(g.read(newest, I::controller), kController);
  EXPECT_EQ(menu_state(newest), kAppearing);
}

TEST_F(MenuEngineTest, ASelectWithoutCallbackClosesSilentlyAndAQuietSelectOnce) {
  MenuSpec m = column(2);
  // The callback asks for silence through a guest word that lasts for one select: the engine has
  // set it back to 0 after the update, and the next select sounds again.
  m.items[0].select = callback("quiet select", [](Guest& fg) {
    menu_words::menu_select_quiet.set(fg, 1);
    return 0;
  });
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  press(0, kA);
  update();
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(menu_words::menu_select_quiet.get(g), 0);
  g.write(inst, I::selected, 1);
  g.write(state(inst, 1), S::item, g.read(state(inst, 0), S::item) + MenuItem::size);
  press(0, kA);
  update();
  EXPECT_EQ(sounds, (std::vector<int32_t>{kSoundSelect}));
  // Still active, because the callback returned 0.
  EXPECT_EQ(menu_state(inst), kActive);
}

TEST_F(MenuEngineTest, AnItemOwningLeftAndRightIsChosenByThem) {
  MenuSpec m = column(2);
  m.items[0].flags = kItemOwnsLeftRight;
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  calls.clear();
  // A is not pressed; the right press alone chooses the item. The held right also keeps the down
  // press in the same frame from moving the cursor.
  press(kNavRight | kNavDown, 0, 0x100);  // held right: no vertical move
  update();
  EXPECT_EQ(selected(inst), 0);
  EXPECT_EQ(without_draws(), (Lines{"select 0"}));
}

TEST_F(MenuEngineTest, APendingModeChangeAnimatesButTakesNoInput) {
  MenuSpec m = column(2);
  // Returning 1 asks the menu to close. While the fade is pending, the callback is still called
  // each frame but its answer has no effect.
  m.update = callback("menu update", [](Guest&) { return 1; });
  const uint32_t inst = open(descriptor(m));
  g.write(game::kernel::GameState::base, game::kernel::GameState::fade_state, 2);
  for (int i = 0; i < 3; i++) {
    press(kNavDown, kA);
    update();
  }
  EXPECT_EQ(menu_state(inst), kActive);
  EXPECT_EQ(selected(inst), 0);
  EXPECT_EQ(calls.count("menu update"), 3);
  // Once the fade state is back at 0, the very next update acts on the callback's 1 and closing
  // begins.
  g.write(game::kernel::GameState::base, game::kernel::GameState::fade_state, 0);
  update();
  EXPECT_EQ(menu_state(inst), kClosing);
}

TEST_F(MenuEngineTest, AnItemHoldingInputStopsNavigationSelectAndBack) {
  MenuSpec m = column(2);
  m.flags = kMenuBack;
  // The menu allows B and both items can be selected, so it is this flag alone that blocks all
  // three inputs. It counts only because item 0 is the selected one.
  m.items[0].flags = kItemHoldsInput;
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  press(kNavDown, kA | kB);
  update();
  EXPECT_EQ(selected(inst), 0);
  EXPECT_EQ(menu_state(inst), kActive);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(MenuEngineTest, ASelectionOutOfRangeTakesNoItemInputButBackStillWorks) {
  MenuSpec m = column(2);
  m.flags = kMenuBack;
  const uint32_t inst = open(descriptor(m));
  open_fully(inst);
  // The menu has two items, so 7 has no state behind it. The engine leaves the value as it is
  // rather than bringing it back into range.
  g.write(inst, I::selected, 7);
  calls.clear();
  press(kNavDown, kA);
  update();
  EXPECT_EQ(selected(inst), 7);
  EXPECT_EQ(without_draws(), Lines{});
  // Back belongs to the menu and not to an item, so it works without a valid selection.
  press(0, kB);
  update();
  EXPECT_EQ(menu_state(inst), kClosing);
}

TEST_F(MenuEngineTest, TheRootManagersMenusAreModal) {
  const uint32_t d = descriptor(column(1));
  const uint32_t other = open(d);
  const uint32_t root = open(d, kRootMenuManager);
  // While the root manager has a menu, updating another manager does nothing: the age of its menu
  // stays at 0.
  update();
  EXPECT_EQ(g.read(other, I::age), 0.0f);
  update(kRootMenuManager);
  EXPECT_EQ(g.read(root, I::age), kStep);
  // Removing the root's last menu lifts the block, and the next update gives the other menu its
  // first step.
  call_guest(g, sym::menu_destroy, kRootMenuManager, root);
  update();
  EXPECT_EQ(g.read(other, I::age), kStep);
}

TEST_F(MenuEngineTest, MenusDrawOldestFirstAndQueriesSkipClosingOnes) {
  MenuSpec a = column(1), b = column(1);
  a.draw = callback("draw a");
  b.draw = callback("draw b");
  const uint32_t da = descriptor(a), db = descriptor(b);
  const uint32_t ia = open(da);
  open(db);
  calls.clear();
  // The newest menu is at the head, so drawing oldest first means walking from the far end; later
  // menus then cover earlier ones.
  call_guest(g, sym::menus_draw, kManager);
  EXPECT_EQ(calls.lines(), (Lines{"draw a", "draw b"}));
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_is_open, kManager, da), 1);
  // The two queries differ for a closing menu: menu_is_open already leaves it out, while
  // menu_count_open keeps counting it until it is closed.
  g.write(ia, I::state, kClosing);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_is_open, kManager, da), 0);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_count_open, kManager), 2);
  g.write(ia, I::state, kClosed);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_count_open, kManager), 1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::menu_manager_view, kManager), kView);
}

TEST_F(MenuEngineTest, OpenVariantsTakeTheirBackOverride) {
  const uint32_t back = descriptor(column(1));
  MenuSpec m = column(1);
  m.back = back;
  const uint32_t src_desc = descriptor(m);
  const uint32_t src =
      call_guest<uint32_t>(g, sym::menu_open_with_back, kManager, src_desc, 0x99u, 0x11u, kController, 0x22u);
  // The back word given to the call wins over the one in the descriptor. It is only stored here,
  // so any number will do.
  EXPECT_EQ(g.read(src, I::back), 0x99u);
  const uint32_t target = descriptor(column(1));
  // A sub-menu goes back to the menu that opened it, so its back is the source's descriptor. A
  // sibling takes the source's place and gets the source's own back, here the override 0x99 and
  // not the descriptor's.
  EXPECT_EQ(g.read(call_guest<uint32_t>(g, sym::menu_open_sub, kManager, src, target), I::back), src_desc);
  EXPECT_EQ(g.read(call_guest<uint32_t>(g, sym::menu_open_sibling, kManager, src, target), I::back), 0x99u);
  const uint32_t none = open(descriptor(column(1)));
  // With no back menu, the open returns 0 and adds nothing, and the select callback built on it
  // returns 0 too.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::menu_open_back, kManager, none), 0u);
  EXPECT_EQ(call_guest<int32_t>(g, sym::menu_select_back, guest::unread, none, kManager), 0);
}

}  // namespace
