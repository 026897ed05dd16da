// A View's frame set-up as decoded commands (rectangle, clamps, fog, colour,
// dithers, parity, backdrop projection) and the order of the world's layers
// in view_draw_world with the overlay rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/options_entry.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/view_frame.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_services.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tools/dlkit/dl.h"

namespace {

using game::screen::View;
using gbi::Cmd;
using game::guest::call_guest;
using guest::Guest;
using screentest::typed_fake;
namespace fd = game::screen::frame_setup_data;

// Start of the display list; the commands emitted are counted from here, at 8 bytes each.
constexpr uint32_t kList = 0x80200000;
constexpr uint32_t kView = 0x80380000;
constexpr uint32_t kRoot = game::screen::kRootView;
constexpr uint32_t kWorld = game::world::World::base;
constexpr uint32_t kFrame = 0x80390000, kColourBuffer = 0x80300000;
// Room for the matrices of the backdrop test, outside the Views and the display list.
constexpr uint32_t kScratch = 0x80392000;
// The width shows up in the expected colour image command as width - 1: 319 is 0x13F.
constexpr int32_t kW = 320, kH = 240;
constexpr float kNear = 10.0f, kFar = 2000.0f, kBackdropScale = 2.0f;

std::string hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

// Runs the frame set-up in guest memory and compares the commands it appends with lists built by
// the helpers below. The routines it calls are replaced by fakes that emit nothing and log their
// name with the number of commands emitted so far, so the log fixes the place of each call within
// the list.
class ViewFrameTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    tftest::DataImageWriter d(g);
    mathtest::write_matrix_units(d);
    mathtest::write_trig_data(d);
    namespace sm = game::math::sdk_mtx_data;
    // Constants of the perspective routine, which the backdrop projection runs for real: degrees
    // to radians, then the half angle.
    d.put(guest::Global<float>{sm::kPerspective.angle1}, 3.14159265f / 180.0f);
    d.put(guest::Global<float>{sm::kPerspective.angle2}, 0.5f);
    d.put(guest::Global<float>{sm::kPerspective.w}, -1.0f);
    d.put(guest::Global<float>{sm::kPerspective.min_sum}, 2.0f);
    d.put(guest::Global<float>{sm::kPerspective.numerator}, 131072.0f);
    d.put(guest::Global<float>{sm::kPerspective.threshold}, 2147483648.0f);
    d.put(fd::viewport_centre, 0.5f);
    // Pixels to quarter pixels, for the scissor as well as the viewport.
    d.put(fd::pixel_to_fixed, 4.0f);
    d.put(fd::backdrop_near, kNear);
    d.put(fd::backdrop_far, kFar);
    d.put(fd::backdrop_scale, kBackdropScale);
    game::frontend::video::screen_width.set(g, kW);
    game::frontend::video::screen_height.set(g, kH);
    game::kernel::words::display_list_head.set(g, kList);
    g.write(game::kernel::GameState::base, game::kernel::GameState::current_frame, kFrame);
    g.write(kFrame, game::kernel::FrameRecord::frame_buffer, kColourBuffer);
    // Both Views get the same fields, so a difference between their lists comes from which View it
    // is or from what a test changes. 0x1234 is easy to recognise in the perspective norm command,
    // and a fog start of 500 gives the fog word 0x01000000.
    for (uint32_t v : {kView, kRoot}) {
      place(v, 0.0f, 0.0f, 160.0f, 120.0f);
      g.write(v, View::persp_norm, uint16_t{0x1234});
      g.write(v, View::fog_near, 500);
    }

    typed_fake<>(fakes, sym::tex_cache_invalidate, [this](Guest&) { note("tex_cache_invalidate"); });
    // The fake adds no command, so the expected lists have none for the render mode; the log alone
    // shows where it was set.
    typed_fake<int32_t>(fakes, sym::set_render_mode,
                        [this](Guest&, int32_t id) { note("set_render_mode " + std::to_string(id)); });
    typed_fake<uint32_t>(fakes, sym::backdrop_draw, [this](Guest&, uint32_t b) { note("backdrop_draw " + hex(b)); });
    typed_fake<uint32_t>(fakes, sym::dyn_lights_emit,
                         [this](Guest&, uint32_t v) { note("dyn_lights_emit " + hex(v)); });
  }

  void place(uint32_t v, float x, float y, float w, float h) {
    g.write(v, View::vp_x, x);
    g.write(v, View::vp_y, y);
    g.write(v, View::vp_width, w);
    g.write(v, View::vp_height, h);
  }
  // A log line with the commands emitted so far.
  void note(const std::string& s) { log.note(s + " @" + std::to_string(emitted())); }
  size_t emitted() const { return (game::kernel::words::display_list_head.get(g) - kList) / 8; }
  // An empty list is returned directly, without asking the reader for zero commands.
  std::vector<Cmd> list() const { return emitted() == 0 ? std::vector<Cmd>{} : dlkit::read(rdram, kList, emitted()); }
  // Rewinds the list and clears the log first, so the indices and the @ counts start from 0 in
  // each case. Fields written to the View stay in force for later calls.
  std::vector<Cmd> setup(uint32_t v) {
    game::kernel::words::display_list_head.set(g, kList);
    log.clear();
    call_guest(g, sym::view_frame_setup, v);
    return list();
  }

  tftest::CallLog log;
};

// The first four commands of each set-up: a sync, and two static lists with a geometry mode change
// between them. The mask 0xFFFFFF clears no bit, so the change just adds 0x00800000.
std::vector<Cmd> static_start() {
  return {{0xE7000000, 0}, {0xDE000000, 0x800B1020}, {0xD9FFFFFF, 0x00800000}, {0xDE000000, 0x800B1050}};
}
// Viewport and scissor of a clamped rectangle in pixels (the scissor's factor is 4).
std::vector<Cmd> rect(uint32_t vp, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  // The viewport is passed by address, the scissor as quarter pixels: a right and bottom edge of
  // 160, 120 becomes 640 and 480, the word 0x002801E0.
  return {{0xDC080008, vp}, {0xED000000 | (x0 * 4) << 12 | (y0 * 4), (x1 * 4) << 12 | (y1 * 4)}};
}
// Fill mode, combiner, fog on, fog range and colour, then the colour image and the rectangle
// filled with the same colour. Nine commands; the render mode is set after the third of them. The
// rectangle command carries the lower right corner in its first word and the upper left in its
// second.
std::vector<Cmd> fog_clear(uint32_t fog, uint32_t colour, uint32_t fill, uint32_t x0, uint32_t y0, uint32_t x1,
                           uint32_t y1) {
  return {{0xE7000000, 0},
          {0xE3000A01, 0x00300000},
          {0xFCFFFFFF, 0xFFFE793C},
          {0xD9FFFFFF, 0x00010000},
          {0xDB080000, fog},
          {0xF8000000, colour},
          {0xFF10013F, kColourBuffer},
          {0xF7000000, fill},
          {0xF6000000 | x1 << 14 | y1 << 2, x0 << 14 | y0 << 2}};
}
// Slot p of each double-buffered block: matrices are 64 bytes apart and look-at pairs 32, the
// second half of a pair 16 bytes after the first. The last two commands set the colour dither, in
// bits 6 and 7, and the alpha dither, in bits 4 and 5.
std::vector<Cmd> projection(uint32_t v, uint32_t p, uint32_t dither) {
  const uint32_t la = v + View::look_ats + 32 * p;
  return {{0xDA380007, v + View::view_proj_fixed + 64 * p},
          {0xDB0E0000, 0x1234},
          {0xDC08000A, la},
          {0xDC08030A, la + 16},
          {0xE7000000, 0},
          {0xE3000A01, 0x00100000},
          {0xE3001801, dither},
          {0xE3001A01, 0x10}};
}
// Keeps the order of the parts; an empty part adds nothing, which is how a View without a fog
// clear is written.
std::vector<Cmd> join(std::initializer_list<std::vector<Cmd>> parts) {
  std::vector<Cmd> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The sync that closes each set-up. The lights are emitted just before it.
const Cmd kEnd{0xE7000000, 0};

// The fog clear needs a View that is shown and is not the root. The lights need just the second: a
// View that is not shown still gets them.
TEST_F(ViewFrameTest, WhichViewsGetTheFogClearAndTheLights) {
  struct Case {
    const char* name;
    uint32_t view;
    uint8_t shown;
    bool fog;
  };
  const Case cases[] = {
      {"root View drawing the world", kRoot, 1, false},
      {"world View without backdrop", kView, 1, true},
      {"View not drawing the world", kView, 0, false},
  };
  for (const Case& c : cases) {
    g.write(c.view, View::shown, c.shown);
    const uint32_t vp = c.view + View::viewports;
    const std::vector<Cmd> fog =
        c.fog ? fog_clear(0x01000000, 0x000000FF, 0x00010001, 0, 0, 160, 120) : std::vector<Cmd>{};
    const std::vector<Cmd> want =
        join({static_start(), rect(vp, 0, 0, 160, 120), fog, projection(c.view, 0, 0), {kEnd}});
    EXPECT_EQ(setup(c.view), want) << c.name << "\n" << dlkit::disasm(list());
    // The texture cache is invalidated after 4 + 2 = 6 commands, and the clear's render mode is
    // set three later, at 9. The lights come before the closing sync: at 23 with the fog clear,
    // since 4 + 2 + 9 + 8 = 23, and at 14 without it.
    std::vector<std::string> calls{"tex_cache_invalidate @6"};
    if (c.fog) calls.push_back("set_render_mode 20 @9");
    if (c.view != kRoot) calls.push_back("dyn_lights_emit " + hex(c.view) + " @" + std::to_string(want.size() - 1));
    EXPECT_EQ(log.lines(), calls) << c.name;
  }
}

// The far edges are clamped to the last column and row: 200 + 160 = 360 gives 319 and 150 + 120 =
// 270 gives 239. Negative near edges become 0, while the far edge is still counted from the
// unclamped start: -10 + 100 = 90.
TEST_F(ViewFrameTest, TheScissorAndClearClampToTheScreenAndTheViewportKeepsTheRectangle) {
  struct Case {
    const char* name;
    float x, y, w, h;
    uint32_t x0, y0, x1, y1;
    int16_t sx, sy, tx, ty;
  };
  const Case cases[] = {
      {"past the right and bottom edges", 200, 150, 160, 120, 200, 150, 319, 239, 320, 240, 1440, 1080},
      {"left of and above the screen", -10, -20, 100, 100, 0, 0, 90, 80, 200, 200, 360, 320},
  };
  for (const Case& c : cases) {
    place(kView, c.x, c.y, c.w, c.h);
    g.write(kView, View::shown, uint8_t{1});
    const uint32_t vp = kView + View::viewports;
    // The scissor and the clear must use the same clamped corners, so both take them from the
    // case.
    const std::vector<Cmd> want = join({static_start(),
                                        rect(vp, c.x0, c.y0, c.x1, c.y1),
                                        fog_clear(0x01000000, 0x000000FF, 0x00010001, c.x0, c.y0, c.x1, c.y1),
                                        projection(kView, 0, 0),
                                        {kEnd}});
    EXPECT_EQ(setup(kView), want) << c.name << "\n" << dlkit::disasm(list());
    // The scale is half the full width in quarter pixels: 160 x 0.5 x 4 = 320. Taken from the
    // clamped width, 319 - 200 = 119, it would be 238 and the picture would be squeezed instead of
    // cut off.
    EXPECT_EQ(g.read(vp, View::viewport_scale_x), c.sx) << c.name;
    EXPECT_EQ(g.read(vp, View::viewport_scale_y), c.sy) << c.name;
    EXPECT_EQ(g.read(vp, View::viewport_trans_x), c.tx) << c.name;
    EXPECT_EQ(g.read(vp, View::viewport_trans_y), c.ty) << c.name;
  }
}

// The upper half of the fog word is 128000 / (1000 - start), the lower half (500 - start) x 256 /
// (1000 - start), each cut to 16 bits. Start 900 gives 1280 = 0x0500 and -1024 = 0xFC00; start 998
// gives 64000 = 0xFA00 and -63744, which wraps to 0x0700. At 1000 the divisor is 0 and the
// quotients are -1 for the positive dividend and 1 for the negative one, hence 0xFFFF and 0x0001.
TEST_F(ViewFrameTest, FogWordsAndColours) {
  g.write(kView, View::shown, uint8_t{1});
  struct Case {
    const char* name;
    int32_t start;
    uint8_t r, gr, b;
    uint32_t fog, colour, fill;
  };
  const Case cases[] = {
      {"start 500", 500, 0, 0, 0, 0x01000000, 0x000000FF, 0x00010001},
      {"start 900", 900, 0, 0, 0, 0x0500FC00, 0x000000FF, 0x00010001},
      {"start 998, view_init's", 998, 0, 0, 0, 0xFA000700, 0x000000FF, 0x00010001},
      {"colour bytes masked to five bits", 500, 0xFF, 0x80, 0x07, 0x01000000, 0xF88000FF, 0xFC01FC01},
      // Never set by the game; the guest divider's results for a zero divisor.
      {"start 1000 does not trap", 1000, 0, 0, 0, 0xFFFF0001, 0x000000FF, 0x00010001},
  };
  for (const Case& c : cases) {
    g.write(kView, View::fog_near, c.start);
    g.write_u8(kView + View::env_colour, c.r);
    g.write_u8(kView + View::env_colour + 1, c.gr);
    g.write_u8(kView + View::env_colour + 2, c.b);
    const std::vector<Cmd> got = setup(kView);
    // Stops the test here if the list is too short for the indices below.
    ASSERT_GT(got.size(), 14u);
    // Four static commands, two for the rectangle and four of the clear come first, so the fog
    // word is command 10.
    EXPECT_EQ(got[10], (Cmd{0xDB080000, c.fog})) << c.name;
    EXPECT_EQ(got[11], (Cmd{0xF8000000, c.colour})) << c.name;
    // The fill holds the pixel twice: 0xFF, 0x80, 0x07 are masked to 0xF8, 0x80, 0 and pack to
    // 0xF800 | 0x0400 | 1 = 0xFC01.
    EXPECT_EQ(got[13], (Cmd{0xF7000000, c.fill})) << c.name;
  }
}

// Any non-zero mode word, -1 included, selects the dither 0x40; zero selects 0. The parity moves
// the viewport, the matrix and the look-at pair to their second slots together. The root View is
// used because it has no fog clear to compare.
TEST_F(ViewFrameTest, TheDitherFollowsTheVideoModeWordAndTheParityPicksTheSlots) {
  struct Case {
    const char* name;
    int32_t mode;
    uint32_t parity, dither;
  };
  const Case cases[] = {{"mode word 0, parity 0", 0, 0, 0},
                        {"mode word 1, parity 1", 1, 1, 0x40},
                        {"mode word -1, parity 0", -1, 0, 0x40}};
  for (const Case& c : cases) {
    game::frontend::video::video_mode_index.set(g, c.mode);
    game::kernel::words::frame_parity.set(g, c.parity);
    const std::vector<Cmd> want = join({static_start(),
                                        rect(kRoot + View::viewports + 16 * c.parity, 0, 0, 160, 120),
                                        projection(kRoot, c.parity, c.dither),
                                        {kEnd}});
    EXPECT_EQ(setup(kRoot), want) << c.name << "\n" << dlkit::disasm(list());
  }
}

// The expected matrix is built by the same math routines in the order camera, perspective, mirror,
// and compared word for word in fixed point. Changing the order of the factors or of the clamp can
// change the low bits and fail the test.
TEST_F(ViewFrameTest, TheBackdropProjectionIsTheCameraTimesThePerspectiveAtTheScreensAspect) {
  // A rotation with a translation in its last row, so a product that left out either of them would
  // differ.
  const float rot[16] = {0.8f, 0.0f, -0.6f, 0.0f, 0.0f, 1.0f,  0.0f, 0.0f,
                         0.6f, 0.0f, 0.8f,  0.0f, 5.0f, -3.0f, 2.0f, 1.0f};
  for (uint32_t i = 0; i < 16; i++) g.write_f32(kView + View::view_mtx + 4 * i, rot[i]);
  g.write(kView, View::shown, uint8_t{1});
  // A weight other than zero brings in the backdrop; the earlier tests leave it unset and expect
  // no backdrop commands.
  g.write(kView, View::backdrop_weight, 0.5f);
  // Parity 1, so the result has to land in the second slot, 64 bytes in.
  game::kernel::words::frame_parity.set(g, 1);

  // The same product through the math routines.
  const uint32_t persp = kScratch, mirror = kScratch + 64, t = kScratch + 128, m = kScratch + 192,
                 norm = kScratch + 256, want = kScratch + 320;
  // The aspect is that of the whole screen, 320 / 240, and stays so for the View 160 wide below.
  call_guest(g, sym::mtxf_perspective, persp, norm, 45.0f, 320.0f / 240.0f, kNear, kFar, kBackdropScale);
  // The -1 flips the horizontal axis; the other two axes take the backdrop scale.
  call_guest(g, sym::mtx_scaling, mirror, -1.0f, kBackdropScale, kBackdropScale);
  call_guest(g, sym::mtx_mul, t, kView + View::view_mtx, persp);
  call_guest(g, sym::mtx_mul, m, t, mirror);
  // Clamped before the conversion, since the fixed-point form has just 16 bits for the integer
  // part.
  call_guest(g, sym::mtx_clamp, m);
  call_guest(g, sym::mtx_to_fixed, m, want);
  const uint32_t slot = kView + View::backdrop_proj_fixed + 64;

  for (float width : {320.0f, 160.0f}) {  // whole screen, then side by side
    place(kView, 0.0f, 0.0f, width, 240.0f);
    // Wiped for each width, or the second pass could succeed on the matrix left by the first.
    for (uint32_t i = 0; i < 16; i++) g.write_u32(slot + 4 * i, 0);
    const std::vector<Cmd> got = setup(kView);
    for (uint32_t i = 0; i < 16; i++)
      EXPECT_EQ(g.u32(slot + 4 * i), g.u32(want + 4 * i)) << "word " << i << " width " << width;
    ASSERT_GT(got.size(), 17u);
    // The backdrop's matrix and norm follow the 4 + 2 + 9 = 15 commands up to the end of the fog
    // clear. The backdrop is drawn at 17, before the View's own projection is loaded in its place;
    // later, it would be drawn with the wrong matrix.
    EXPECT_EQ(got[15], (Cmd{0xDA380007, slot}));
    EXPECT_EQ(got[16], (Cmd{0xDB0E0000, g.u16(norm)}));
    // Rules out a norm of zero, with which the comparison above would prove little.
    EXPECT_NE(g.u16(norm), 0);
    EXPECT_EQ(got[17], (Cmd{0xDA380007, kView + View::view_proj_fixed + 64}));
    EXPECT_EQ(log.count("backdrop_draw " + hex(kView + View::backdrop_mtx) + " @17"), 1) << width;
  }
}

// view_draw_world with every layer recorded.
class ViewDrawWorldTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    game::kernel::words::display_list_head.set(g, kList);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModePlay);
    // Makes a recorder for a layer routine that takes its owner and the View, so the log shows the
    // arguments as well as the order.
    auto two = [this](const char* what) {
      return
          [this, what](Guest&, uint32_t a, uint32_t b) { log.note(std::string(what) + " " + name(a) + " " + name(b)); };
    };
    const std::pair<uint32_t, const char*> pairs[] = {
        {sym::world_cells_draw, "world_cells_draw"},
        {sym::players_draw_extra_actors, "players_draw_extra_actors"},
        {sym::players_draw_in_view, "players_draw_in_view"},
        {sym::world_actor_list_draw, "world_actor_list_draw"},
        {sym::world_draw_sorted, "world_draw_sorted"},
        {sym::world_items_draw, "world_items_draw"},
        {sym::sortdraw_view_items, "sortdraw_view_items"},
        {sym::world_objects_draw, "world_objects_draw"},
        {sym::models_draw, "models_draw"},
        {sym::players_draw_first_person, "players_draw_first_person"},
    };
    for (const auto& [addr, what] : pairs) typed_fake<uint32_t, uint32_t>(fakes, addr, two(what));
    // Reads in_window at each call, so a test can change it between draws.
    typed_fake<>(fakes, sym::cutscene_in_window, [this](Guest&) { return in_window; });
    typed_fake<int32_t>(fakes, sym::set_render_mode,
                        [this](Guest&, int32_t id) { log.note("set_render_mode " + std::to_string(id)); });
  }
  // Short names for the addresses the layers are expected to get; another address is logged in
  // hex, so a wrong argument is visible in the failed comparison.
  std::string name(uint32_t a) const {
    if (a == kView) return "V";
    if (a == kView + View::sorted_items) return "V.items";
    if (a == kWorld) return "W";
    if (a == kWorld + game::world::World::item_pool) return "W.items";
    if (a == game::player::PlayerManager::base) return "PM";
    if (a == game::render::ModelSystem::base) return "MS";
    return hex(a);
  }
  // Rewinds the list and clears the log, so both hold the result of one draw.
  std::vector<std::string> draw() {
    log.clear();
    game::kernel::words::display_list_head.set(g, kList);
    call_guest(g, sym::view_draw_world, kView, kWorld);
    return log.lines();
  }
  std::vector<Cmd> list() const {
    const size_t n = (game::kernel::words::display_list_head.get(g) - kList) / 8;
    return n == 0 ? std::vector<Cmd>{} : dlkit::read(rdram, kList, n);
  }

  tftest::CallLog log;
  int32_t in_window = 0;
};

// The players' bodies need play mode, and the first-person layer needs play mode outside a
// cut-scene window. The extra actors are left out inside such a window, and the View's sorted
// items when the option byte is set. The remaining layers come in each case, in the same relative
// order.
TEST_F(ViewDrawWorldTest, TheLayersComeInTheirOrder) {
  struct Case {
    const char* name;
    int32_t mode, window;
    uint8_t option;
    std::vector<std::string> calls;
  };
  const std::string cells = "world_cells_draw W V", extra = "players_draw_extra_actors PM V",
                    bodies = "players_draw_in_view PM V", actors = "world_actor_list_draw W V",
                    sorted = "world_draw_sorted W V", items = "world_items_draw W.items V",
                    view_items = "sortdraw_view_items V.items V", objects = "world_objects_draw W V",
                    models = "models_draw MS V", first = "players_draw_first_person PM V";
  const Case cases[] = {
      {"play mode",
       game::kernel::kModePlay,
       0,
       0,
       {cells, extra, bodies, actors, sorted, items, view_items, objects, models, first}},
      {"another mode",
       game::kernel::kModeLevelRestart,
       0,
       0,
       {cells, extra, actors, sorted, items, view_items, objects, models}},
      {"inside a cut-scene window",
       game::kernel::kModePlay,
       1,
       0,
       {cells, bodies, actors, sorted, items, view_items, objects, models}},
      {"option byte set",
       game::kernel::kModePlay,
       0,
       1,
       {cells, extra, bodies, actors, sorted, items, objects, models, first}},
  };
  for (const Case& c : cases) {
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, c.mode);
    in_window = c.window;
    game::player::multi_player.set(g, c.option);
    EXPECT_EQ(draw(), c.calls) << c.name;
    // Without the overlay bit view_draw_world adds no command of its own.
    EXPECT_TRUE(list().empty()) << c.name;
  }
}

// The edges are summed and then truncated: 40.5 + 159.5 = 200 and 20 + 100.75 = 120.75, so 120.
// The right edge reaches its threshold and has it subtracted, 200 - 128 = 72; truncating first
// would give 199 and so 71.
TEST_F(ViewDrawWorldTest, TheOverlayBitAddsAWhiteDepthRectangleOverTheView) {
  tftest::DataImageWriter d(g);
  d.put(fd::overlay_right_threshold, 128.0f);  // reached: 200 - 128 = 72
  // Far above the other edges, so their values go through unchanged.
  d.put(fd::overlay_bottom_threshold, 2147483648.0f);
  d.put(fd::overlay_left_threshold, 2147483648.0f);
  d.put(fd::overlay_top_threshold, 2147483648.0f);
  g.write(kView, View::vp_x, 40.5f);
  g.write(kView, View::vp_y, 20.0f);
  g.write(kView, View::vp_width, 159.5f);
  g.write(kView, View::vp_height, 100.75f);
  g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::option_word0, 0x40u);
  const std::vector<std::string> calls = draw();
  ASSERT_FALSE(calls.empty());
  // The overlay's render mode is set after the last layer, so the rectangle comes on top of the
  // world.
  EXPECT_EQ(calls.back(), "set_render_mode 22");
  // The rectangle is drawn in one-cycle mode with a white blend colour, and takes its depth from
  // the primitive depth set just before, not from any geometry.
  const std::vector<Cmd> want = {{0xE7000000, 0},          {0xE3000A01, 0},
                                 {0xF9000000, 0xFFFFFFFF}, {0xEE000000, 0xFFFFFFFF},
                                 {0xE2001D00, 0x00000004}, {0xF6000000 | 72u << 14 | 120u << 2, 40u << 14 | 20u << 2}};
  EXPECT_EQ(list(), want) << dlkit::disasm(list());

  // Every option bit except 0x40, so no other bit may bring in the rectangle.
  g.write(game::behaviour::GameOptions::base, game::behaviour::GameOptions::option_word0, ~0x40u);
  draw();
  EXPECT_TRUE(list().empty());
}

}  // namespace
