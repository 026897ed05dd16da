// The Screen and its Views: set-up, hand-out, level reset and layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/math/quat.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::screen::CameraModeEntry;
using game::screen::kRootView;
using game::screen::Screen;
using game::screen::View;
using game::guest::call_guest;
using game::kernel::ListHeader;
using game::render::SortedItemBlock;
using screentest::hex;

// Runs the Screen routines on guest memory and checks the result through the View lists, the
// viewport rectangles and the bench's call log. Views move between a free and an active list;
// acquiring one also initialises it, and the layout then gives rectangles to the active ones and
// to the root View.
class ViewsTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
  }
  // Walks the active list from its head through link_next. It stops after 8 entries, so a list
  // damaged into a loop fails a comparison instead of hanging the test.
  std::vector<uint32_t> active() const {
    std::vector<uint32_t> out;
    for (uint32_t v = g.read(Screen::base, Screen::first_active); v != 0 && out.size() < 8;
         v = g.read(v, View::link_next))
      out.push_back(v);
    return out;
  }
  // In the order x, y, width, height, the same order set_rect() takes.
  std::array<float, 4> rect(uint32_t v) const {
    return {g.read(v, View::vp_x), g.read(v, View::vp_y), g.read(v, View::vp_width), g.read(v, View::vp_height)};
  }
  void set_rect(uint32_t v, std::array<float, 4> r) {
    g.write(v, View::vp_x, r[0]);
    g.write(v, View::vp_y, r[1]);
    g.write(v, View::vp_width, r[2]);
    g.write(v, View::vp_height, r[3]);
  }
};

TEST_F(ViewsTest, ScreenInitClearsListsAndSetsUpTheRootViewOnce) {
  // The fill makes a field that screen_init forgets show up as garbage rather than pass as an
  // accidental zero.
  g.fill(Screen::base, 0x5A, Screen::size);
  call_guest(g, sym::screen_init, Screen::base);
  const uint32_t s = Screen::base;
  for (uint32_t list : {Screen::free_views, Screen::active_views, Screen::free_messages}) {
    EXPECT_EQ(g.read(s + list, ListHeader::head), 0u);
    EXPECT_EQ(g.read(s + list, ListHeader::count), 0);
    // List headers carry the offsets of the link words inside their items: previous at 0 and next
    // at 4, matching link_prev and link_next at the start of a View.
    EXPECT_EQ(g.read(s + list, ListHeader::prev_offset), 0u);
    EXPECT_EQ(g.read(s + list, ListHeader::next_offset), 4u);
  }
  EXPECT_EQ(g.read(s, Screen::view_array_handle), 0u);
  EXPECT_EQ(g.read(s, Screen::view_array), 0u);
  EXPECT_EQ(g.read(s, Screen::view_count), 0);
  EXPECT_EQ(g.read(s, Screen::message_pool), 0u);
  EXPECT_EQ(g.read(s, Screen::message_count), 0);
  EXPECT_EQ(g.read(s, Screen::active_count_seen), 0);
  EXPECT_EQ(g.read(s, Screen::layout_countdown), 2);
  EXPECT_EQ(g.u32(s + Screen::shakes + 0x14), 0u) << "shakes left zeroed";
  // Unlike the View and message lists, this header still has a next offset of 0 after screen_init,
  // so the shake lists are not usable yet at this point.
  EXPECT_EQ(g.u32(s + Screen::active_shakes + ListHeader::next_offset.off), 0u);
  EXPECT_EQ(g.read(kRootView, View::shown), 1);
  EXPECT_EQ(g.read(kRootView, View::area_index), -1);
  // menus_update is logged by view_update, so one such line stands for one complete update of the
  // root View.
  EXPECT_EQ(viewing.log.count("menus_update " + hex(kRootView + View::menus)), 1) << "the root View updated once";
  const std::vector<std::string> lines = viewing.log_lines();
  const auto init = std::find(lines.begin(), lines.end(), "menu_manager_init " + hex(kRootView + View::menus));
  const auto update = std::find(lines.begin(), lines.end(), "area_music_update " + hex(kRootView));
  // A missing line makes std::find return end, and either absence then fails this check: the first
  // through the comparison, the second through the test against end.
  EXPECT_TRUE(init < update && update != lines.end()) << "updated after its set-up";
}

TEST_F(ViewsTest, ViewInitWritesItsColumnAndKeepsTheRest) {
  const uint32_t v = screentest::kViews;
  g.fill(v, 0x5A, View::size);
  // Any word of the filled View would do; it is what an untouched field must still read as after
  // view_init.
  const uint32_t garbage = g.u32(v);
  g.write(v, View::fade_mode, 2);
  // These two live outside the View but are reset with it, so they start with values that
  // view_init has to change.
  game::screen::view_resize_timer.set(g, 3.0f);
  game::screen::cutscene_latch.set(g, 1);
  call_guest(g, sym::view_init, v);

  // Fields are given by raw byte offset, which pins the record's layout as well as the values
  // view_init stores.
  struct Word {
    const char* name;
    uint32_t off, value;
  };
  // Words are compared as bits, so a float field is expected by its bit pattern; this also tells a
  // float 320 from an integer 320.
  auto f = [](float x) { return std::bit_cast<uint32_t>(x); };
  const Word words[] = {
      {"person_mode", 0x010, 0},
      {"heading", 0x014, 0},
      {"pivot y", 0x028, 0},
      {"eye_height", 0x030, 0},
      {"orientation x", 0x034, 0},
      {"orientation w", 0x040, f(screentest::kCameraQuatW)},
      {"floor_surface", 0x044, 0},
      {"fov_blend", 0x048, 0},
      {"fov_target", 0x04C, f(screentest::kFovTarget)},
      {"area_mask", 0x050, screentest::kDefaultAreaMask},
      {"word 0x64", 0x064, 0},
      {"word 0x68", 0x068, 0},
      {"word 0x9C", 0x09C, 0},
      {"word 0xA8", 0x0A8, 0},
      {"shake origin x", 0x0E0, 0},
      {"shake radius", 0x0EC, f(screentest::kOne)},
      {"channel 0 impulse", 0x0F4, 0},
      {"channel 2 phase", 0x128, 0},
      {"jitter_angle", 0x12C, 0},
      {"jitter_height", 0x130, 0},
      {"eye z", 0x13C, 0},
      {"eye_quat w", 0x158, f(screentest::kOne)},
      {"cam_to_world[0]", 0x16C, f(1.0f)},
      {"cam_to_world[1]", 0x170, 0},
      {"world_to_cam[15]", 0x1E8, f(1.0f)},
      {"view_proj[5]", 0x200, f(1.0f)},
      {"vp_width", 0x2A8, f(320.0f)},
      {"vp_height", 0x2AC, f(240.0f)},
      {"vp_x", 0x2B0, 0},
      {"vp_y", 0x2B4, 0},
      {"area_index", 0x4E0, 0xFFFFFFFF},
      {"area_blend", 0x4E4, f(screentest::kOne)},
      {"env_colour", 0x4E8, 0},
      {"env_colour_prev", 0x4EC, 0},
      {"far_dist", 0x4F0, f(screentest::kFarDist)},
      {"far_dist_prev", 0x4F4, f(screentest::kFarDist)},
      {"base_fov", 0x4F8, f(screentest::kBaseFov)},
      {"base_fov_prev", 0x4FC, f(screentest::kBaseFov)},
      {"fog_near", 0x504, 998},
      {"fog_near_prev", 0x508, 998},
      {"flash_phase", 0x50C, 0},
      {"fade_level", 0x514, 0},
      {"fade_speed", 0x518, f(screentest::kOne)},
      {"messages head", 0xDD0, 0},
      {"messages next offset", 0xDDC, 4},
      {"backdrop_weight", 0xE68, f(screentest::kOne)},
      {"backdrop_weight_prev", 0xE6C, f(screentest::kOne)},
      {"orient_mtx[0]", 0xEF0, f(1.0f)},
      {"heading_mtx[14]", 0xF68, 0},
      // Kept: links, wobble, flash settings and colour, flash time, the backdrop's matrices.
      {"link_prev", 0x000, garbage},
      {"link_next", 0x004, garbage},
      {"wobble_amp_x", 0x0C0, garbage},
      {"wobble_speed_y", 0x0D4, garbage},
      {"flash_time", 0x500, garbage},
      {"flash settings", 0x51C, garbage},
      {"flash_colour", 0x520, garbage},
      {"backdrop_mtx", 0xDE8, garbage},
      {"ortho_fixed", 0xF70, garbage},
  };
  for (const Word& w : words) EXPECT_EQ(g.u32(v + w.off), w.value) << w.name;
  EXPECT_EQ(g.read(v, View::camera_mode), 0);
  EXPECT_EQ(g.read(v, View::camera_mode_state), 0);
  EXPECT_EQ(g.read(v, View::unk_060), 0);
  EXPECT_EQ(g.read(v, View::shown), 1);
  EXPECT_EQ(g.read(v, View::fade_mode), 0);
  EXPECT_EQ(g.u32(v + 0x0D8 + 0x18), garbage) << "channel modes kept";
  // There are two viewport records of 16 bytes each. view_init stores only their z and w parts;
  // the first word, holding x and y, must still be garbage.
  for (uint32_t p = 0; p < 2; p++) {
    const uint32_t vp = v + View::viewports + 16 * p;
    EXPECT_EQ(g.read(vp, View::viewport_scale_z), 1023);
    EXPECT_EQ(g.read(vp, View::viewport_scale_w), 0);
    EXPECT_EQ(g.read(vp, View::viewport_trans_z), 0);
    EXPECT_EQ(g.read(vp, View::viewport_trans_w), 0);
    EXPECT_EQ(g.u32(vp), garbage) << "x and y words are the frame set-up's";
  }
  // The block of sorted items is rebuilt too: nothing active and all 4 items on its free list.
  EXPECT_EQ(g.read(v + View::sorted_items, SortedItemBlock::active_count), 0);
  EXPECT_EQ(g.read(v + View::sorted_items + SortedItemBlock::free_items, ListHeader::count), 4);
  EXPECT_EQ(g.read(v + View::sorted_items, SortedItemBlock::kind_mask), 0);
  EXPECT_EQ(game::screen::view_resize_timer.get(g), 0.0f);
  EXPECT_EQ(game::screen::cutscene_latch.get(g), 0);
  // Comparing the whole log fixes the order of the three calls and also that no other logged call
  // is made.
  EXPECT_EQ(viewing.log_lines(),
            (std::vector<std::string>{"mode_enter 0 " + hex(v), "menu_manager_init " + hex(v + 0x528),
                                      "view_items_reset " + hex(v)}));
}

TEST_F(ViewsTest, ViewInitSkipsAModeWithoutEnterHandler) {
  // The first word of entry 0 is the enter handler for mode 0, the mode a new View starts in. When
  // it is zero, view_init has to skip the call and go on with the menus.
  tftest::DataImageWriter(g).put_u32(CameraModeEntry::table, 0);
  call_guest(g, sym::view_init, screentest::kViews);
  EXPECT_EQ(viewing.log.count("mode_enter 0 " + hex(screentest::kViews)), 0);
  EXPECT_EQ(viewing.log.lines().front(), "menu_manager_init " + hex(screentest::kViews + View::menus));
}

TEST_F(ViewsTest, AcquireHandsOutFreeViewsAndReleaseGivesThemBack) {
  const uint32_t s = viewing.screen_with_views(2);
  const uint32_t a = call_guest<uint32_t>(g, sym::view_acquire, s);
  const uint32_t b = call_guest<uint32_t>(g, sym::view_acquire, s);
  EXPECT_EQ(a, viewing.view_at(0));
  EXPECT_EQ(b, viewing.view_at(1));
  // With both Views handed out the result is 0, and the checks below show that the failed request
  // left the active list and its count alone.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::view_acquire, s), 0u) << "none free";
  EXPECT_EQ(active(), (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(g.read(s, Screen::active_count), 2);

  call_guest(g, sym::view_release, s, a);
  EXPECT_EQ(active(), (std::vector<uint32_t>{b}));
  EXPECT_EQ(g.read(s + Screen::free_views, ListHeader::head), a);
  // Marks the released View with stale values, so the next acquire has to run view_init again to
  // clear them.
  g.write(a, View::shown, 0);
  g.write(a, View::area_index, 7);
  viewing.log.clear();
  EXPECT_EQ(call_guest<uint32_t>(g, sym::view_acquire, s), a);
  EXPECT_EQ(g.read(a, View::shown), 1) << "re-initialised";
  EXPECT_EQ(g.read(a, View::area_index), -1);
  // The View comes back behind b, so position in the active list follows the latest acquire and
  // not the address in the array.
  EXPECT_EQ(active(), (std::vector<uint32_t>{b, a})) << "at the tail";
  EXPECT_EQ(viewing.log.count("view_items_reset " + hex(a)), 1);
}

TEST_F(ViewsTest, LevelResetEmptiesEverySortedItemBlockThenLaysOut) {
  const uint32_t s = viewing.screen_with_views(3);
  // Leaves a View in each state, so the reset has to cover the active list, the free list and the
  // root View, which the vector below adds separately.
  call_guest<uint32_t>(g, sym::view_acquire, s);  // one active, two free
  const std::vector<uint32_t> views{viewing.view_at(0), viewing.view_at(1), viewing.view_at(2), kRootView};
  for (uint32_t v : views) {
    const uint32_t block = v + View::sorted_items;
    // Taking an item gives each block something to clear: one active item, which must be back
    // among the 4 free ones after the reset.
    call_guest<uint32_t>(g, sym::sortdraw_item_take, block);
    g.write(block, SortedItemBlock::kind_mask, 5);
    // An unlikely rectangle that shows whether the layout wrote to a View at all.
    set_rect(v, {1, 2, 3, 4});
  }
  call_guest(g, sym::views_level_reset, s);
  for (uint32_t v : views) {
    const uint32_t block = v + View::sorted_items;
    EXPECT_EQ(g.read(block, SortedItemBlock::kind_mask), 0) << hex(v);
    EXPECT_EQ(g.read(block, SortedItemBlock::active_count), 0) << hex(v);
    EXPECT_EQ(g.read(block + SortedItemBlock::free_items, ListHeader::count), 4) << hex(v);
  }
  EXPECT_EQ(rect(kRootView), (std::array<float, 4>{0, 0, 320, 240}));
  EXPECT_EQ(rect(viewing.view_at(0)), (std::array<float, 4>{0, 0, 320, 240})) << "the one active View";
  EXPECT_EQ(rect(viewing.view_at(1)), (std::array<float, 4>{1, 2, 3, 4})) << "a free View keeps its rectangle";
}

TEST_F(ViewsTest, LayoutSplitsTheScreenByTheActiveCount) {
  using R = std::array<float, 4>;
  // Marks rectangles the layout did not touch; no split of the screen produces these numbers.
  const R kept{1, 2, 3, 4};
  struct Case {
    const char* name;
    uint32_t n;
    uint8_t orientation;
    int32_t width;
    std::vector<R> rects;
  };
  // Three Views use the quadrants of the four-way split and leave the bottom right one empty. Five
  // have no arrangement, so only the root View is written. Halves are integer divisions: 321 / 2 =
  // 160 is both the width and the second View's x, so the last column belongs to neither.
  const Case cases[] = {
      {"none", 0, 0, 320, {}},
      {"one", 1, 0, 320, {{0, 0, 320, 240}}},
      {"two stacked", 2, 0, 320, {{0, 0, 320, 120}, {0, 120, 320, 120}}},
      {"two side by side", 2, 1, 320, {{0, 0, 160, 240}, {160, 0, 160, 240}}},
      {"three", 3, 0, 320, {{0, 0, 160, 120}, {160, 0, 160, 120}, {0, 120, 160, 120}}},
      {"four", 4, 0, 320, {{0, 0, 160, 120}, {160, 0, 160, 120}, {0, 120, 160, 120}, {160, 120, 160, 120}}},
      {"five: only the root", 5, 0, 320, {kept, kept, kept, kept, kept}},
      {"odd width", 2, 1, 321, {{0, 0, 160, 240}, {160, 0, 160, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::frontend::video::screen_width.set(g, c.width);
    // Set up again for each case, so Views acquired by the case before do not count towards this
    // one.
    const uint32_t s = viewing.screen_with_views(4);
    // A fifth View outside the array makes n = 5 possible.
    const uint32_t extra = screentest::kViews + 4 * View::size;
    call_guest(g, sym::list_push_tail, s + Screen::free_views, extra);
    for (uint32_t i = 0; i < c.n; i++) call_guest<uint32_t>(g, sym::view_acquire, s);
    // The marking must come after the acquires, because view_init writes a full-screen rectangle
    // of its own.
    for (uint32_t v : active()) set_rect(v, kept);
    set_rect(kRootView, kept);
    game::screen::view_data::split_orientation.set(g, c.orientation);
    call_guest(g, sym::views_layout, guest::unread);
    EXPECT_EQ(rect(kRootView), (R{0, 0, static_cast<float>(c.width), 240}));
    const std::vector<uint32_t> views = active();
    ASSERT_EQ(views.size(), c.n);
    for (uint32_t i = 0; i < c.n; i++) EXPECT_EQ(rect(views[i]), c.n == 0 ? kept : c.rects[i]) << "View " << i;
  }
}

TEST_F(ViewsTest, ViewportApproachMovesOnePixelAndArmsTheTimer) {
  const uint32_t v = screentest::kViews;
  set_rect(v, {0, 0, 320, 240});
  int calls = 0;
  // From 320 to 160 at one pixel per call takes 160 calls. The limit of 1000 ends the loop if the
  // width never reaches its target.
  while (g.read(v, View::vp_width) != 160.0f && calls < 1000) {
    call_guest(g, sym::view_viewport_approach, v, 160, 240, 0, 0);
    calls++;
  }
  EXPECT_EQ(calls, 160);
  EXPECT_EQ(game::screen::view_resize_timer.get(g), screentest::kShrink[0]);

  // Truncation turns x 0.5 into 0 and width 159.75 into 159, which already are the targets, so no
  // step follows and the timer keeps its marker of -1.
  set_rect(v, {0.5f, 0, 159.75f, 240});
  game::screen::view_resize_timer.set(g, -1.0f);
  call_guest(g, sym::view_viewport_approach, v, 159, 240, 0, 0);
  EXPECT_EQ(rect(v), (std::array<float, 4>{0, 0, 159, 240})) << "fractions dropped at once";
  EXPECT_EQ(game::screen::view_resize_timer.get(g), -1.0f) << "nothing moved";

  // Width grows, height shrinks, x grows, y stays: x's constant is left.
  set_rect(v, {10, 20, 100, 100});
  // One call moves each unequal side by one pixel: width 100 to 101, height 100 to 99, x 10 to 11.
  // Each move stores its own constant in the shared timer, so the last one to move decides what
  // remains; y is already at 20 and stores nothing.
  call_guest(g, sym::view_viewport_approach, v, 200, 50, 40, 20);
  EXPECT_EQ(rect(v), (std::array<float, 4>{11, 20, 101, 99}));
  EXPECT_EQ(game::screen::view_resize_timer.get(g), screentest::kGrow[2]);
}

}  // namespace
