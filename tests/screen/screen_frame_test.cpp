// The Screen's per-frame update and render, with the Views' own routines and
// the drawing of other parts recorded: the split layout, the update order,
// the union of the active areas, the countdown and the shakes freed; the
// frame's display-list start, the colour clear and its timer, the per-View
// order, the fades and the root View's layer.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "game/frontend/memory_map_setup.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/options_entry.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "lib/guest/gbi.h"
#include "tests/screen/support/view_fixture.h"

namespace {

using game::screen::Screen;
using game::screen::ShakeSource;
using game::screen::View;
using game::guest::call_guest;
using guest::Guest;
using game::kernel::ListHeader;
using screentest::hex;
using screentest::typed_fake;
namespace vd = game::screen::view_data;

constexpr uint32_t S = Screen::base;
constexpr uint32_t kRoot = game::screen::kRootView;
// Just handed through to view_draw_world, whose fake logs it as W.
constexpr uint32_t kWorld = 0x800C4A80;
// The frame start fills the image at kDepth, and the optional colour clear fills the one at
// kColourBuffer; distinct addresses tell the two fills apart in the list.
constexpr uint32_t kDepth = 0x803DA800, kFrame = 0x80390000, kColourBuffer = 0x80300000;
constexpr float kScissor = 4.0f, kRearm = 30.0f;
// The two fades get different values, so a test notices if the root View is faded with the numbers
// of the others.
constexpr float kFadeFull = 1.0f, kFadeScale = 200.0f, kRootFadeFull = 2.0f, kRootFadeScale = 100.0f;

// The fields stand in the order in which view_rect_slide takes its arguments, size before
// position.
struct Rect {
  int32_t w, h, x, y;
};

// The fixture runs the real screen_update and screen_render while the routines they call per View
// are replaced by fakes. Most fakes write a line to viewing.log, so the order of calls can be
// compared as text; view_rect_slide fills slides instead. Since those fakes draw nothing, the
// display list holds just what screen_render emits itself.
class ScreenFrameTest : public screentest::Draw2dTest {
 protected:
  screentest::ViewBench viewing{g, fakes};
  void SetUp() override {
    Draw2dTest::SetUp();
    viewing.set_up();
    tftest::DataImageWriter d(g);
    d.put(vd::scissor_scale, kScissor);
    d.put(vd::clear_timer_rearm, kRearm);
    d.put(vd::kViewFade.full, kFadeFull);
    d.put(vd::kViewFade.scale, kFadeScale);
    d.put(vd::kRootFade.full, kRootFadeFull);
    d.put(vd::kRootFade.scale, kRootFadeScale);
    game::frontend::memmap::depth_image.set(g, kDepth);
    // The colour buffer is reached in two steps: the game state points to the current frame's
    // record, and that record holds the buffer's address.
    g.write(game::kernel::GameState::base, game::kernel::GameState::current_frame, kFrame);
    g.write(kFrame, game::kernel::FrameRecord::frame_buffer, kColourBuffer);

    auto note = [this](std::string line) { viewing.log.note(std::move(line)); };
    typed_fake<uint32_t, int32_t, int32_t, int32_t, int32_t>(
        fakes, sym::view_rect_slide, [this](Guest&, uint32_t v, int32_t w, int32_t h, int32_t x, int32_t y) {
          slides.push_back({name(v), {w, h, x, y}});
        });
    // Builds the fake for a routine that takes one address and logs its name followed by that
    // address in readable form.
    auto one = [this, note](const char* what) {
      return [this, note, what](Guest&, uint32_t a) { note(std::string(what) + " " + name(a)); };
    };
    typed_fake<uint32_t>(fakes, sym::view_update, one("view_update"));
    typed_fake<uint32_t>(fakes, sym::view_frame_setup, one("view_frame_setup"));
    typed_fake<uint32_t>(fakes, sym::view_overlays_draw, one("view_overlays_draw"));
    typed_fake<uint32_t>(fakes, sym::view_border_draw, one("view_border_draw"));
    typed_fake<uint32_t>(fakes, sym::menus_draw, one("menus_draw"));
    typed_fake<uint32_t>(fakes, sym::voice_speakers_draw, one("voice_speakers_draw"));
    typed_fake<uint32_t, uint32_t>(fakes, sym::view_draw_world, [this, note](Guest&, uint32_t v, uint32_t w) {
      note("view_draw_world " + name(v) + " " + name(w));
    });
    typed_fake<uint32_t, uint32_t>(fakes, sym::view_messages_draw, [this, note](Guest&, uint32_t s, uint32_t v) {
      note("view_messages_draw " + name(s) + " " + name(v));
    });
    // The first argument is declared unread, so just the View in the second one is logged.
    fake(sym::player_mode13_overlay,
         [this, note](guest::Unread, uint32_t v) { note("player_mode13_overlay " + name(v)); });
    typed_fake<>(fakes, sym::results_models_draw, [note](Guest&) { note("results_models_draw"); });
    typed_fake<>(fakes, sym::dyn_lights_prepare, [note](Guest&) { note("dyn_lights_prepare"); });
    // The colour comes as the address of four bytes in guest memory, so they are read during the
    // call, while they still hold what the caller put there.
    fake(sym::draw_colour_rect,
         [note](Guest& fg, guest::Unread, uint32_t c, int32_t l, int32_t t, int32_t r, int32_t b) {
           // The longest line is 16 characters of name, four times 4 for the bytes and four times
           // 12 for the coordinates, 80 in all, so it is not cut.
           char s[128];
           std::snprintf(s, sizeof s, "draw_colour_rect %u %u %u %u %d %d %d %d", fg.u8(c), fg.u8(c + 1), fg.u8(c + 2),
                         fg.u8(c + 3), l, t, r, b);
           note(s);
         });
  }

  // Addresses as the log names them.
  std::string name(uint32_t a) const {
    if (a == S) return "S";
    if (a == kRoot) return "root";
    if (a == kRoot + View::menus) return "root.menus";
    if (a == kWorld) return "W";
    if (a == game::kernel::ext::kSpeakerPool) return "speakers";
    // Views are named by their place in the array, not in the active list, so a changed list order
    // shows in the log.
    for (uint32_t i = 0; i < screentest::kMaxViews; i++) {
      if (a == viewing.view_at(i)) return "V" + std::to_string(i);
      if (a == viewing.view_at(i) + View::menus) return "V" + std::to_string(i) + ".menus";
    }
    // Any other address, such as that of a shake channel, appears as a hex number.
    return hex(a);
  }
  // The Screen with n Views, all active, and the log cleared.
  std::vector<uint32_t> active(uint32_t n) {
    viewing.screen_with_views(n);
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < n; i++) v.push_back(call_guest<uint32_t>(g, sym::view_acquire, S));
    // Cleared last, so that a test sees just the lines and slides caused by its own calls.
    viewing.log.clear();
    slides.clear();
    return v;
  }
  void set_area(uint32_t v, float x0, float z0, float x1, float z1) {
    const float a[4] = {x0, z0, x1, z1};
    for (uint32_t i = 0; i < 4; i++) g.write_f32(v + View::reach_bounds_xz + 4 * i, a[i]);
  }
  // The area is returned as raw words rather than floats, because -0.0 and 0.0 compare equal as
  // floats and the tests must tell them apart.
  std::vector<uint32_t> world_area() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 4; i++) out.push_back(g.u32(game::screen::kWorldActiveArea + 4 * i));
    return out;
  }
  static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
  void update() { call_guest(g, sym::screen_update, S); }
  void render() {
    // The list and the log start anew on each call, so a test may render several times and compare
    // each frame alone.
    restart_list();
    viewing.log.clear();
    call_guest(g, sym::screen_render, S, kWorld);
  }
  std::vector<std::string> lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    // Matches at the start of the line only; a name in the middle of a line doesn't count.
    for (const std::string& l : viewing.log_lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // The eleven commands of the frame start for a screen w wide, viewport at vp.
  static std::vector<gbi::Cmd> frame_start(uint32_t w, uint32_t vp, uint32_t scissor, uint32_t fill) {
    // The fill goes to the depth image first: it is set as the colour image, w pixels wide, and
    // filled with 0xFFFC in both halves of the fill word. The scissor and fill words are passed in
    // ready made, since they depend on the screen size.
    return {gbi::dl(0x800B1020),
            gbi::dl(0x800B1050),
            gbi::pipe_sync(),
            gbi::set_cycle_type(gbi::kCycleFill),
            gbi::viewport(vp),
            gbi::Cmd{0xED000000, scissor},
            gbi::set_combine(0xFFFFFF, 0xFFFE793C),
            gbi::set_render_mode(0),
            gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, w, kDepth),
            gbi::set_fill_color(0xFFFCFFFC),
            gbi::Cmd{fill, 0}};
  }

  struct Slide {
    std::string view;
    Rect r;
  };
  // Kept apart from the log so that the rectangles can be compared as numbers.
  std::vector<Slide> slides;
};

// --- screen_update ---

TEST_F(ScreenFrameTest, SplitLayoutTargetsWithIntegerHalves) {
  // Odd sizes show how the halves are rounded: 321 / 2 gives 160 and 241 / 2 gives 120, for the
  // size as well as for the offset.
  game::frontend::video::screen_width.set(g, 321);
  game::frontend::video::screen_height.set(g, 241);
  struct Case {
    uint32_t views;
    uint8_t side_by_side;
    std::vector<Rect> targets;
  };
  // Quarters in reading order: top left, top right, bottom left, bottom right. Three Views use the
  // first three and leave the last one empty.
  const Rect q[4] = {{160, 120, 0, 0}, {160, 120, 160, 0}, {160, 120, 0, 120}, {160, 120, 160, 120}};
  // The orientation matters for two Views alone. Five Views have no layout, so no slide is asked
  // for.
  const Case cases[] = {
      {1, 0, {{321, 241, 0, 0}}},
      {1, 1, {{321, 241, 0, 0}}},
      {2, 0, {{321, 120, 0, 0}, {321, 120, 0, 120}}},
      {2, 1, {{160, 241, 0, 0}, {160, 241, 160, 0}}},
      {3, 0, {q[0], q[1], q[2]}},
      {3, 1, {q[0], q[1], q[2]}},
      {4, 1, {q[0], q[1], q[2], q[3]}},
      {5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.views) + " Views, orientation " + std::to_string(c.side_by_side));
    tftest::DataImageWriter(g).put(vd::split_orientation, c.side_by_side);
    active(c.views);
    update();
    ASSERT_EQ(slides.size(), c.targets.size());
    for (size_t i = 0; i < slides.size(); i++) {
      EXPECT_EQ(slides[i].view, "V" + std::to_string(i));
      const Rect& e = c.targets[i];
      const Rect& r = slides[i].r;
      EXPECT_EQ(std::vector<int32_t>({r.w, r.h, r.x, r.y}), std::vector<int32_t>({e.w, e.h, e.x, e.y})) << i;
    }
    // The root View always gets the whole screen, even in the case of five Views, where the others
    // get no target.
    EXPECT_EQ(g.read(kRoot, View::vp_width), 321.0f);
    EXPECT_EQ(g.read(kRoot, View::vp_height), 241.0f);
    EXPECT_EQ(g.read(kRoot, View::vp_x), 0.0f);
    EXPECT_EQ(g.read(kRoot, View::vp_y), 0.0f);
  }
}

TEST_F(ScreenFrameTest, UpdatesTheRootViewFirstThenTheActiveOnesInListOrder) {
  const std::vector<uint32_t> v = active(3);
  // Moving V0 to the tail makes the list order differ from the array order, so the test can tell
  // which one the update follows.
  call_guest(g, sym::list_remove, S + Screen::active_views, v[0]);
  call_guest(g, sym::list_push_tail, S + Screen::active_views, v[0]);  // V1, V2, V0
  update();
  EXPECT_EQ(lines_starting("view_update"),
            (std::vector<std::string>{"view_update root", "view_update V1", "view_update V2", "view_update V0"}));
}

TEST_F(ScreenFrameTest, ActiveAreasUniteAndTheRootCountsOnlyAlone) {
  const std::vector<uint32_t> v = active(2);
  // The root View's area is larger than both others, so it would show in the result if it were
  // counted while Views are active.
  set_area(kRoot, -100.0f, -100.0f, 100.0f, 100.0f);
  g.write(v[0], View::area_mask, 0x1u);
  g.write(v[1], View::area_mask, 0x4u);
  // Touching along x = 10; V1's -0.0 equals V0's 0.0 and changes nothing.
  set_area(v[0], 0.0f, 0.0f, 10.0f, 10.0f);
  set_area(v[1], 10.0f, -0.0f, 20.0f, 5.0f);
  update();
  // The smaller minimum and the larger maximum win on each axis: x runs from 0 to 20 and z from 0
  // to 10. The masks are joined by OR, 0x1 with 0x4 giving 0x5.
  EXPECT_EQ(world_area(), (std::vector<uint32_t>{bits(0.0f), bits(0.0f), bits(20.0f), bits(10.0f)}));
  EXPECT_EQ(game::screen::views_area_mask.get(g), 0x5u);

  // Now each View supplies some of the edges: V1 gives x from -5 and z up to 30, V0 gives x up to
  // 10. The 0.0 is V0's again, not V1's -0.0.
  set_area(v[1], -5.0f, -0.0f, 8.0f, 30.0f);
  update();
  EXPECT_EQ(world_area(), (std::vector<uint32_t>{bits(-5.0f), bits(0.0f), bits(10.0f), bits(30.0f)}));

  // With no active View, the area and the mask are those of the root View.
  active(0);
  set_area(kRoot, -100.0f, -50.0f, 100.0f, 50.0f);
  update();
  EXPECT_EQ(world_area(), (std::vector<uint32_t>{bits(-100.0f), bits(-50.0f), bits(100.0f), bits(50.0f)}));
  EXPECT_EQ(game::screen::views_area_mask.get(g), screentest::kDefaultAreaMask);
}

TEST_F(ScreenFrameTest, TheCountdownRestartsOnACountChangeAndFallsToZero) {
  active(2);
  // The stored count of 1 differs from the two active Views, so the next update counts as a change
  // and the 5 below is dropped for a fresh start.
  g.write(S, Screen::active_count_seen, 1);
  g.write(S, Screen::layout_countdown, 5);
  update();
  EXPECT_EQ(g.read(S, Screen::layout_countdown), 127);
  EXPECT_EQ(g.read(S, Screen::active_count_seen), 2);
  update();
  EXPECT_EQ(g.read(S, Screen::layout_countdown), 126);
  // Set close to the end to show that the value stops at 0 and doesn't go negative on the update
  // after that.
  g.write(S, Screen::layout_countdown, 1);
  update();
  EXPECT_EQ(g.read(S, Screen::layout_countdown), 0);
  update();
  EXPECT_EQ(g.read(S, Screen::layout_countdown), 0);
}

TEST_F(ScreenFrameTest, AShakeWhoseChannelsAllFinishIsFreedAtTheHead) {
  active(1);
  const uint32_t a = S + Screen::shakes, b = a + ShakeSource::size, c = b + ShakeSource::size;
  // Both lists are set up empty here, since this test places the shakes by hand: c is free from
  // the start, a and b are running.
  for (uint32_t list : {S + Screen::free_shakes, S + Screen::active_shakes})
    call_guest(g, sym::list_init, list, ShakeSource::link_prev.off, ShakeSource::link_next.off);
  call_guest(g, sym::list_push_tail, S + Screen::free_shakes, c);
  call_guest(g, sym::list_push_tail, S + Screen::active_shakes, a);
  call_guest(g, sym::list_push_tail, S + Screen::active_shakes, b);
  // The fake step reports this one channel as unfinished, which is enough to keep the whole of b
  // active.
  viewing.channel_rest[ShakeSource::channel(b, 2)] = 0;  // b's last channel still runs
  update();
  std::vector<std::string> expected;
  // Every channel of both sources is stepped, in list order. This holds for b too, although a
  // leaves the active list in the same update.
  for (uint32_t src : {a, b})
    for (uint32_t i = 0; i < 3; i++) expected.push_back("shake_channel_step " + hex(ShakeSource::channel(src, i)));
  EXPECT_EQ(lines_starting("shake_channel_step"), expected);
  // The freed a goes in front of c, so it is the next one to be taken.
  EXPECT_EQ(g.read(S + Screen::free_shakes, ListHeader::head), a);
  EXPECT_EQ(g.read(S + Screen::free_shakes, ListHeader::count), 2);
  EXPECT_EQ(g.read(S + Screen::active_shakes, ListHeader::head), b);
  EXPECT_EQ(g.read(S + Screen::active_shakes, ListHeader::count), 1);
}

// --- screen_render ---

TEST_F(ScreenFrameTest, TheFrameStartsWithElevenCommandsAndTheRootViewport) {
  struct Case {
    int32_t w, h;
    uint32_t parity, scissor, fill;
  };
  // The scissor ends at the last pixel in quarters: 0x4FC is 319 * 4 and 0x3BC is 239 * 4. The
  // fill rectangle uses the full size: 0x500 is 320 * 4 and 0x3C0 is 240 * 4.
  for (const Case& c : {Case{320, 240, 1, 0x004FC3BC, 0xF65003C0}, Case{640, 480, 0, 0x009FC77C, 0xF6A00780}}) {
    SCOPED_TRACE(c.w);
    game::frontend::video::screen_width.set(g, c.w);
    game::frontend::video::screen_height.set(g, c.h);
    game::kernel::words::frame_parity.set(g, c.parity);
    active(1);
    // The root View keeps two viewports and the frame parity picks the one written, so the other
    // frame's stays as it was.
    const uint32_t vp = kRoot + View::viewports + c.parity * View::viewport_size;
    const uint32_t other = kRoot + View::viewports + (1 - c.parity) * View::viewport_size;
    // A marker value: the render must write x and y and leave z alone.
    g.write(vp, View::viewport_trans_z, static_cast<int16_t>(77));
    const std::vector<uint32_t> before_other = {g.u32(other), g.u32(other + 4), g.u32(other + 8), g.u32(other + 12)};
    render();
    EXPECT_EQ(list(), frame_start(static_cast<uint32_t>(c.w), vp, c.scissor, c.fill));
    // The viewport is in quarter pixels, and both its scale and its centre are half the screen, so
    // 320 gives 160 * 4 = 640, or 2 * w.
    EXPECT_EQ(g.read(vp, View::viewport_scale_x), 2 * c.w);
    EXPECT_EQ(g.read(vp, View::viewport_scale_y), 2 * c.h);
    EXPECT_EQ(g.read(vp, View::viewport_trans_x), 2 * c.w);
    EXPECT_EQ(g.read(vp, View::viewport_trans_y), 2 * c.h);
    EXPECT_EQ(g.read(vp, View::viewport_scale_z), 1023) << "z untouched";
    EXPECT_EQ(g.read(vp, View::viewport_trans_z), 77);
    EXPECT_EQ((std::vector<uint32_t>{g.u32(other), g.u32(other + 4), g.u32(other + 8), g.u32(other + 12)}),
              before_other);
    // Both caches hold -1 afterwards, so no mode remembered from before the frame start remains in
    // them.
    EXPECT_EQ(game::render::combine_mode_cache.get(g), -1);
    EXPECT_EQ(game::render::render_mode_cache.get(g), -1);
  }
}

TEST_F(ScreenFrameTest, TheColourClearAndItsTimer) {
  struct Case {
    const char* name;
    uint32_t views;
    int hidden_view;  // index of an active View not drawing the world, -1 none
    bool root_hidden, paused;
    float timer;
    bool cleared;
    float timer_after;
  };
  // The timer loses 1 per render and stops at 0, so 0.75 ends at 0 and no longer causes a clear.
  // More than two Views or the pause set it to 30 before that step, which leaves 29. A missing or
  // hidden View forces the clear without touching the timer.
  const Case cases[] = {
      {"every part drawn", 2, -1, false, false, 0.0f, false, 0.0f},
      {"the timer running", 1, -1, false, false, 5.0f, true, 4.0f},
      {"the timer reaching exactly 0", 1, -1, false, false, 0.75f, false, 0.0f},
      {"no active View", 0, -1, false, false, 0.0f, true, 0.0f},
      {"an active View not drawing", 2, 1, false, false, 0.0f, true, 0.0f},
      {"the root View not drawing", 1, -1, true, false, 0.0f, true, 0.0f},
      {"three Views re-arm the timer", 3, -1, false, false, 0.0f, true, kRearm - 1.0f},
      {"the pause re-arms the timer", 1, -1, false, true, 0.0f, true, kRearm - 1.0f},
  };
  // The same rectangle as the depth fill, now on the frame's colour buffer. Each half of the fill
  // word is one 16-bit pixel: black with its lowest bit set.
  const std::vector<gbi::Cmd> clear = {gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, 320, kColourBuffer),
                                       gbi::set_fill_color(0x00010001), gbi::Cmd{0xF65003C0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> v = active(c.views);
    if (c.hidden_view >= 0) g.write(v[static_cast<size_t>(c.hidden_view)], View::shown, 0);
    g.write(kRoot, View::shown, c.root_hidden ? 0 : 1);
    game::kernel::state::paused.set(g, c.paused ? 1 : 0);
    game::screen::view_resize_timer.set(g, c.timer);
    render();
    // The frame parity is not set in this test, and the first of the two viewports is expected.
    std::vector<gbi::Cmd> expected = frame_start(320, kRoot + View::viewports, 0x004FC3BC, 0xF65003C0);
    if (c.cleared) expected.insert(expected.end(), clear.begin(), clear.end());
    EXPECT_EQ(list(), expected);
    EXPECT_EQ(game::screen::view_resize_timer.get(g), c.timer_after);
  }
}

TEST_F(ScreenFrameTest, EachViewInOrderThenTheRootLayer) {
  const std::vector<uint32_t> v = active(2);
  // V1 stays active but hidden: it loses its world, overlays and messages, yet keeps its frame
  // setup, menus and border.
  g.write(v[1], View::shown, 0);
  // With a level of 0.5 and a scale of 200 the alpha is 100. The fade comes after the View's
  // messages and before its menus, so it darkens the former and leaves the latter clear.
  g.write(v[0], View::fade_mode, static_cast<int8_t>(2));
  g.write(v[0], View::fade_level, 0.5f);
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModeEndOfPlay);
  render();
  EXPECT_EQ(viewing.log_lines(), (std::vector<std::string>{
                                     "dyn_lights_prepare",
                                     "view_frame_setup V0",
                                     "view_draw_world V0 W",
                                     "results_models_draw",
                                     "view_overlays_draw V0",
                                     "view_messages_draw S V0",
                                     "draw_colour_rect 0 0 0 100 0 0 320 240",
                                     "menus_draw V0.menus",
                                     "view_border_draw V0",
                                     "view_frame_setup V1",
                                     "menus_draw V1.menus",
                                     "view_border_draw V1",
                                     "view_frame_setup root",
                                     "view_messages_draw S root",
                                     "voice_speakers_draw speakers",
                                     "menus_draw root.menus",
                                 }));

  // The second render turns the conditions around: the results models must vanish and the overlay
  // for several players must appear, once, for the root View.
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModePlay);
  g.write(v[1], View::shown, 1);
  tftest::DataImageWriter(g).put(game::player::multi_player, static_cast<uint8_t>(1));
  render();
  EXPECT_EQ(lines_starting("results_models_draw"), std::vector<std::string>{}) << "only in mode 17";
  EXPECT_EQ(lines_starting("player_mode13_overlay"), std::vector<std::string>{"player_mode13_overlay root"});
  const std::vector<std::string> lines = viewing.log_lines();
  // The last line is the root View's menus, so the overlay comes directly before them.
  EXPECT_EQ(lines[lines.size() - 2], "player_mode13_overlay root");
}

TEST_F(ScreenFrameTest, ARootViewNotDrawingSetsUpNoView) {
  active(2);
  // Hiding the root View drops the whole per-View pass, even though both Views are active and
  // shown; the root layer is still drawn.
  g.write(kRoot, View::shown, 0);
  render();
  EXPECT_EQ(viewing.log_lines(),
            (std::vector<std::string>{"dyn_lights_prepare", "view_frame_setup root", "view_messages_draw S root",
                                      "voice_speakers_draw speakers", "menus_draw root.menus"}));
}

TEST_F(ScreenFrameTest, FadeAlphaAndRectangle) {
  struct Case {
    float level;
    unsigned alpha, root_alpha;
  };
  // Alpha is level * scale, held between 0 and 255: for the View 1.5 * 200 = 300 becomes 255. A
  // level above the full value gives 255 as well, as the root shows at 2.5, where the product
  // would be just 250.
  const Case cases[] = {{-0.25f, 0, 0},   {0.0f, 0, 0},     {0.5f, 100, 50},
                        {1.0f, 200, 100}, {1.5f, 255, 150}, {2.5f, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const std::vector<uint32_t> v = active(1);
    for (uint32_t view : {v[0], kRoot}) {
      g.write(view, View::fade_mode, static_cast<int8_t>(1));
      g.write(view, View::fade_level, c.level);
    }
    // The right and bottom edges are summed before the fraction is dropped: 10.75 + 100.5 gives
    // 111 and 20.5 + 50.75 gives 71. Dropping the fractions first would give 110 and 70.
    g.write(v[0], View::vp_x, 10.75f);
    g.write(v[0], View::vp_y, 20.5f);
    g.write(v[0], View::vp_width, 100.5f);
    g.write(v[0], View::vp_height, 50.75f);
    render();
    EXPECT_EQ(lines_starting("draw_colour_rect"),
              (std::vector<std::string>{"draw_colour_rect 0 0 0 " + std::to_string(c.alpha) + " 10 20 111 71",
                                        "draw_colour_rect 0 0 0 " + std::to_string(c.root_alpha) + " 0 0 320 240"}));
  }
  // Views set up anew have fade mode 0, and then no rectangle is drawn at all, not even one with
  // alpha 0.
  active(1);
  render();
  EXPECT_EQ(lines_starting("draw_colour_rect"), std::vector<std::string>{}) << "fade mode 0";
}

TEST_F(ScreenFrameTest, TheViewArrayIsTouchedAndTheRootClearColourCleared) {
  active(1);
  // Four different non-zero bytes show which ones the render clears: the three colours go to 0 and
  // the fourth keeps its 0x43.
  for (uint32_t i = 0; i < 4; i++) g.write_u8(kRoot + View::env_colour + i, static_cast<uint8_t>(0x40 + i));
  render();
  EXPECT_EQ(services.calls.lines(), std::vector<std::string>{}) << "no array handle";
  EXPECT_EQ(std::vector<int>({g.u8(kRoot + View::env_colour), g.u8(kRoot + View::env_colour + 1),
                              g.u8(kRoot + View::env_colour + 2), g.u8(kRoot + View::env_colour + 3)}),
            std::vector<int>({0, 0, 0, 0x43}));
  // Once the Screen holds a handle, each render touches the array's resource; with the handle at
  // 0, as above, the call is left out.
  g.write(S, Screen::view_array_handle, services.make_handle(screentest::kViews, 4 * View::size, "views"));
  render();
  EXPECT_EQ(services.calls.lines(), std::vector<std::string>{"res_touch views"});
}

}  // namespace
