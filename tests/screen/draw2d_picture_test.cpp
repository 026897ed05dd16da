// A HUD drawn as the game draws one: a masked colour image, a number and a
// line of text with its shadow, run through the software RDP into a colour
// image, with the real render-state setters. Saves draw2d_picture.png in
// the working folder; a menu panel of bevel boxes and an outline,
// draw2d_panel.png; two meters, draw2d_meters.png; a radar with blips,
// draw2d_radar.png.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/display_list.h"
#include "game/records/player/player.h"
#include "game/records/render/records.h"
#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/indicator.h"
#include "game/screen/matrix_pool.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/renderer/software_device.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/png_writer.h"

namespace {

using screentest::Cmd;
using namespace game::screen;

constexpr uint32_t kImage = 0x80100000;
constexpr uint32_t kWidth = 160, kHeight = 100;
constexpr uint32_t kText = 0x80260000;
constexpr uint32_t kScratchMatrix = 0x80258000;

// 5 x 7 glyphs on 16 x 8 intensity tiles (rows of one 64-bit word).
const char* const kGlyphs[][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
};
constexpr char kGlyphChars[] = "01234HELO";

// The render state of draw2d_begin's text pass.
constexpr int32_t kTextCombine = 29, kTextRender = 21;

class Draw2dPicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    game::render::combine_mode_cache.set(g, -1);  // no id in force yet
    game::render::render_mode_cache.set(g, -1);
    // Image 50: a 32 x 16 picture of two colour tiles, a round mask.
    const screentest::BuiltImage pic =
        services.add_image(50, {screentest::FrameSpec{0, 2, 1, 32, 16, {{16, 16}, {16, 16}}}});
    for (uint32_t tile = 0; tile < 2; tile++) {
      const uint32_t t = pic.tiles[0][tile] + 8;
      for (uint32_t y = 0; y < 16; y++)
        for (uint32_t x = 0; x < 16; x++) {
          const uint32_t px = tile * 16 + x;
          const uint16_t r = static_cast<uint16_t>(px), gr = static_cast<uint16_t>(y * 2), b = tile ? 31 : 8;
          g.write_u16(t + 2 * (y * 16 + x), static_cast<uint16_t>(r << 11 | gr << 6 | b << 1 | 1));
          const int dx = static_cast<int>(px) - 16, dy = static_cast<int>(y) - 8;
          const uint8_t m = dx * dx + 4 * dy * dy < 256 ? 0xF : 0x0;
          const uint32_t at = t + 512 + (y * 16 + x) / 2;
          g.write_u8(at, static_cast<uint8_t>(x % 2 == 0 ? (m << 4) | (g.u8(at) & 0xF) : (g.u8(at) & 0xF0) | m));
        }
    }
    // Fonts: the digit image 4 and font kind 1 (image 2) share the glyphs.
    std::vector<screentest::FrameSpec> glyphs(9, screentest::glyph_frame(16, 8));
    for (int32_t id : {kDigitImage, 2}) {
      const screentest::BuiltImage font = services.add_image(id, glyphs);
      for (uint32_t i = 0; i < 9; i++) {
        const uint32_t t = font.tiles[i][0] + 8;
        for (uint32_t y = 0; y < 8; y++)
          for (uint32_t x = 0; x < 16; x += 2) {
            auto on = [&](uint32_t xx) { return y < 7 && xx < 5 && kGlyphs[i][y][xx] == '#' ? 0xF : 0x0; };
            g.write_u8(t + y * 8 + x / 2, static_cast<uint8_t>(on(x) << 4 | on(x + 1)));
          }
        screentest::put_char(g, 1, static_cast<uint8_t>(kGlyphChars[i]), static_cast<uint8_t>(i), 6);
      }
    }
    screentest::put_char(g, 1, ' ', kNoGlyph, 4);
    for (int16_t i = 0; i < 10; i++) g.write_u16(image_data::kDigitWidths + 2 * i, 6);
  }

  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }

  void begin_frame() {
    using namespace gbi;
    game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kImage));
    game::kernel::dl_append(g, set_scissor(0, 0, 0, kWidth * 4, kHeight * 4));
    game::kernel::dl_append(g, set_cycle_type(kCycleFill));
    game::kernel::dl_append(g, set_fill_color(0x294B294B));  // dark blue-grey
    game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));
  }
  // The 2D text set-up draw2d_begin makes.
  void text_mode() {
    game::kernel::dl_append(g, gbi::pipe_sync());
    game::kernel::dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
    game::guest::call_guest(g, sym::set_combine_mode, kTextCombine);
    game::guest::call_guest(g, sym::set_render_mode, kTextRender);
    game::kernel::dl_append(g, gbi::texture(0x8000, 0x8000, 0, 0, true));
    game::kernel::dl_append(g, gbi::set_texture_filter(gbi::kFilterPoint));
  }
  void render() {
    game::kernel::dl_append(g, gbi::end_dl());
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, screentest::kList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  }
  // The colour texels of a frame's tiles from a picture-wide colour_at(x, y);
  // colour 0 is outside the coverage plane, any other inside.
  template <class ColourAt>
  void paint(const screentest::BuiltImage& img, uint32_t frame, uint32_t columns, ColourAt colour_at) {
    for (uint32_t k = 0; k < img.tiles[frame].size(); k++) {
      const uint32_t tile = img.tiles[frame][k], w = g.u32(tile), h = g.u32(tile + 4), t = tile + 8;
      for (uint32_t i = 0; i < w * h; i++) {
        const int x = static_cast<int>((k % columns) * w + i % w), y = static_cast<int>((k / columns) * h + i / w);
        const uint16_t c = colour_at(x, y);
        g.write_u16(t + 2 * i, c);
        const uint8_t m = c != 0 ? 0xF : 0x0;
        const uint32_t at = t + 2 * w * h + i / 2;
        g.write_u8(at, static_cast<uint8_t>(i % 2 == 0 ? (m << 4) | (g.u8(at) & 0xF) : (g.u8(at) & 0xF0) | m));
      }
    }
  }
  uint16_t px(uint32_t x, uint32_t y) const { return g.u16(kImage + 2 * (y * kWidth + x)); }
  // The colour without the coverage bit.
  uint16_t rgb(uint32_t x, uint32_t y) const { return static_cast<uint16_t>(px(x, y) >> 1); }
  void save(const char* file = "draw2d_picture.png") const {
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < kHeight; y++)
      for (uint32_t x = 0; x < kWidth; x++) {
        const uint16_t p = px(x, y);
        for (int sh : {11, 6, 1}) rgb.push_back(static_cast<uint8_t>(((p >> sh) & 31) * 255 / 31));
      }
    tftest::write_png(file, kWidth, kHeight, rgb);
  }
};

TEST_F(Draw2dPicture, ImageNumberAndShadowedText) {
  constexpr uint16_t kBackground = 0x294B >> 1;
  begin_frame();
  game::guest::call_guest(g, sym::draw2d_image_mode, 255);
  game::guest::call_guest(g, sym::image_draw, 50, 0, 80, 24, 2.0f, 2.0f, 1);
  g.write(TextState::base, TextState::colour_r, 255);
  g.write(TextState::base, TextState::colour_g, 220);
  g.write(TextState::base, TextState::colour_b, 40);
  text_mode();
  game::guest::call_guest(g, sym::number_draw, 1234, 150.0f, 86.0f, 1.0f, 1.0f, 1, 1, 6);
  text_font_kind.set(g, 1);
  text_scale_x.set(g, 2.0f);
  text_scale_y.set(g, 2.0f);
  text_align.set(g, 1);
  text_shadow_on.set(g, 1);
  g.write(TextState::base, TextState::shadow_x, 2);
  g.write(TextState::base, TextState::shadow_y, 2);
  tftest::DataImageWriter(g).put_text(kText, "HELLO 42");
  game::guest::call_guest(g, sym::text_print, kText, 80, 64, 255);
  render();
  save();

  // The picture is centred on (80, 24) at twice its size: inside its round
  // mask it shows, at its corners the background stays.
  EXPECT_NE(rgb(80, 24), kBackground);
  EXPECT_EQ(rgb(49, 9), kBackground);
  EXPECT_EQ(rgb(110, 38), kBackground);
  // The text's first glyph (H, 10 wide at scale 2) starts at 80 - 47 / 2.
  int lit = 0, shadow = 0;
  for (uint32_t y = 64; y < 80; y++)
    for (uint32_t x = 57; x < 67; x++) lit += rgb(x, y) != kBackground;
  for (uint32_t y = 66; y < 80; y++) shadow += rgb(67, y) != kBackground;
  EXPECT_GT(lit, 40);
  EXPECT_GT(shadow, 0) << "the shadow shows right of the H";
  // The number ends at 150: its last digit's glyph (5 of 6 pixels) is lit, nothing right of it.
  int digit = 0, after = 0;
  for (uint32_t y = 86; y < 93; y++) {
    for (uint32_t x = 144; x < 149; x++) digit += rgb(x, y) != kBackground;
    for (uint32_t x = 153; x < kWidth; x++) after += rgb(x, y) != kBackground;
  }
  EXPECT_GT(digit, 10);
  EXPECT_EQ(after, 0);
}

// A raised panel with a sunken field and an outline, in the flat-colour
// state after the 2D set-up.
TEST_F(Draw2dPicture, BevelPanelAndOutline) {
  using game::guest::call_guest;
  begin_frame();
  call_guest(g, sym::draw2d_begin);
  call_guest(g, sym::draw2d_rect_mode);
  call_guest(g, sym::draw_bevel_box, 10, 10, 150, 90, 4, 0, 160, 96, 48, 255);
  call_guest(g, sym::draw_bevel_box, 30, 30, 130, 60, 3, 1, 40, 80, 160, 255);
  call_guest(g, sym::draw_rect_frame, 40, 68, 120, 82, 2, 255, 255, 255, 255);
  call_guest(g, sym::draw_fill_rect, 76, 72, 84, 78, 255, 0, 0, 255);
  render();
  save("draw2d_panel.png");

  // Channels of the 16-bit picture: the top 5 bits of each.
  auto red = [&](uint32_t x, uint32_t y) { return px(x, y) >> 11; };
  auto blue = [&](uint32_t x, uint32_t y) { return (px(x, y) >> 1) & 31; };
  // The raised panel: light above, its own colour inside, dark below.
  EXPECT_EQ(red(80, 11), 31u);
  EXPECT_EQ(red(80, 20), 160u >> 3);
  EXPECT_EQ(red(80, 88), 80u >> 3);
  // The sunken field: dark above, light below.
  EXPECT_LT(blue(80, 31), blue(80, 45));
  EXPECT_GT(blue(80, 58), blue(80, 45));
  // The outline is white, its inside keeps the panel's colour, the red fill sits in it.
  EXPECT_EQ(px(80, 68) >> 1, 0x7FFF);
  EXPECT_EQ(red(60, 75), 160u >> 3);
  EXPECT_EQ(px(80, 75) >> 1, 31u << 10);
}

// A vertical meter 40% full and a horizontal one 75% full, at a screen
// scale of 1.5 across and 1 down: orange strips with a coverage plane that
// hides their outer column.
TEST_F(Draw2dPicture, MetersShowTheirFraction) {
  constexpr uint32_t kView = 0x80250000;
  constexpr uint16_t kBackground = 0x294B >> 1;
  g.write(kView, View::screen_scale_x, 1.5f);
  g.write(kView, View::screen_scale_y, 1.0f);
  screentest::typed_fake<uint32_t>(fakes, sym::game_first_view, [](guest::Guest&, uint32_t) { return kView; });
  for (const Global<float> k : {image_data::meter_coord_scale_v, image_data::meter_coord_scale_h})
    g.write_f32(k.addr, 4.0f);
  g.write_f32(image_data::meter_full.addr, 1.0f);
  const screentest::BuiltImage img =
      services.add_image(60, {screentest::FrameSpec{0, 1, 4, 16, 80, {{16, 20}, {16, 20}, {16, 20}, {16, 20}}},
                              screentest::FrameSpec{0, 4, 1, 64, 8, {{16, 8}, {16, 8}, {16, 8}, {16, 8}}}});
  // Each strip's last column is outside its coverage.
  for (const auto& [f, columns] : {std::pair{0u, 1u}, {1u, 4u}})
    paint(img, f, columns, [](int x, int y) -> uint16_t {
      return x % 16 == 15 ? 0 : static_cast<uint16_t>(31u << 11 | (8u + y % 16) << 6 | 2u << 1 | 1);
    });
  begin_frame();
  game::guest::call_guest(g, sym::draw2d_image_mode, 255);
  game::guest::call_guest(g, sym::image_draw_scaled, 60, 0, 10, 10, 0.4f, 0);
  game::guest::call_guest(g, sym::image_draw_scaled, 60, 1, 50, 40, 0.75f, 1);
  render();
  save("draw2d_meters.png");

  // Vertical: 48 of 80 rows hidden; the 32 shown end at 90, 24 pixels wide.
  EXPECT_EQ(rgb(20, 57), kBackground);
  EXPECT_NE(rgb(20, 59), kBackground);
  EXPECT_NE(rgb(20, 89), kBackground);
  EXPECT_EQ(rgb(20, 91), kBackground);
  EXPECT_NE(rgb(31, 70), kBackground);
  EXPECT_EQ(rgb(36, 70), kBackground);
  // Horizontal: 48 of 64 columns in three strips, each 24 pixels on screen.
  EXPECT_NE(rgb(52, 44), kBackground);
  EXPECT_NE(rgb(50 + 24 * 3 - 4, 44), kBackground);
  EXPECT_EQ(rgb(50 + 24 * 3 + 2, 44), kBackground);
  EXPECT_EQ(rgb(52, 49), kBackground);
}

class Draw2dRadar : public Draw2dPicture {
 protected:
  static constexpr uint16_t kBackground = 0x294B >> 1;
  // The player faces `heading`; the radar's dial turns by it.
  void draw(float heading, const char* file) {
    using game::actor::Actor;
    using game::guest::call_guest;
    namespace id = indicator_data;
    constexpr uint32_t kView = 0x80250000, kInd = 0x80254000, kViewport = 0x80253000, kPool = 0x80240000;
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    mathtest::write_matrix_units(g);
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    for (const auto& [at, v] : std::initializer_list<std::pair<Global<float>, float>>{{id::start_alpha, 255.0f},
                                                                                      {id::facing_offset, 0.0f},
                                                                                      {id::dial_offset_y, -32.0f},
                                                                                      {id::dial_offset_x, 32.0f},
                                                                                      {id::depth_scale, 1.0f},
                                                                                      {id::dial_lift, 64.0f},
                                                                                      {id::arrow_radius, 24.0f},
                                                                                      {id::env_alpha_factor, 1.0f}})
      g.write_f32(at.addr, v);
    for (const id::BlipScale& b : {id::kActorBlips, id::kPlayerBlips}) {
      g.write_f32(b.scale.addr, 0.25f);
      g.write_f32(b.offset.addr, 0.0f);
      g.write_f32(b.range_sq.addr, 160.0f * 160.0f);
      g.write_f32(b.radius_sq.addr, 30.0f * 30.0f);
    }

    // Image 501: the bezel ring (frame 0), the dial disc (frame 1, 2 x 2 tiles), the arrow (frame 2).
    const screentest::BuiltImage img = services.add_image(
        kIndicatorImage, {screentest::FrameSpec{0, 2, 2, 64, 64, {{32, 32}, {32, 32}, {32, 32}, {32, 32}}},
                          screentest::FrameSpec{0, 2, 2, 64, 64, {{32, 32}, {32, 32}, {32, 32}, {32, 32}}},
                          screentest::FrameSpec{0, 1, 1, 16, 32, {{16, 32}}}});
    auto d2 = [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32); };
    paint(img, 0, 2, [&](int x, int y) -> uint16_t { return d2(x, y) >= 29 * 29 && d2(x, y) < 32 * 32 ? 0xC631 : 0; });
    paint(img, 1, 2, [&](int x, int y) -> uint16_t {
      if (d2(x, y) >= 29 * 29) return 0;
      return y < 6 && x > 28 && x < 36 ? 0xF801 : 0x2109;  // a red notch at the top
    });
    paint(img, 2, 1, [](int x, int y) -> uint16_t { return y < 16 ? (std::abs(x - 7) * 2 <= y ? 0xFFC1 : 0) : 0; });

    // The View over the whole picture, its orthographic projection and the RSP's viewport.
    g.write(kView, View::screen_scale_x, 1.0f);
    g.write(kView, View::screen_scale_y, 1.0f);
    g.write(kView, View::vp_height, static_cast<float>(kHeight));
    const uint32_t ortho = kScratchMatrix;
    for (uint32_t i = 0; i < 16; i++) g.write_f32(ortho + 4 * i, 0.0f);
    g.write_f32(ortho + 0, 2.0f / kWidth);
    g.write_f32(ortho + 20, 2.0f / kHeight);
    g.write_f32(ortho + 40, 1.0f);
    g.write_f32(ortho + 48, -1.0f);
    g.write_f32(ortho + 52, -1.0f);
    g.write_f32(ortho + 60, 1.0f);
    call_guest(g, sym::mtx_to_fixed, ortho, kView + View::ortho_fixed);
    const int16_t vp[8] = {kWidth * 2, kHeight * 2, 511, 0, kWidth * 2, kHeight * 2, 511, 0};
    for (uint32_t i = 0; i < 8; i++) g.write_u16(kViewport + 2 * i, static_cast<uint16_t>(vp[i]));
    g.write(kLevelMatrixPool, MatrixPool::base, kPool);
    g.write(kLevelMatrixPool, MatrixPool::per_half, 2);
    g.write(kLevelMatrixPool, MatrixPool::left, 2);
    g.write(kLevelMatrixPool, MatrixPool::next, kPool);

    // The player at the origin facing a quarter turn; three actors and the target.
    const uint32_t player = services.place(game::player::Player::size);
    g.write(player, game::player::Player::view, kView);
    g.write(player, Actor::heading, heading);
    auto actor = [&](float x, float z, int32_t category) {
      const uint32_t desc = services.place(0x40), a = services.place(Actor::size);
      g.write(desc, game::actor::ActorDescriptor::kind, category);
      g.write(a, Actor::descriptor, desc);
      g.write(a, Actor::position[0], x);
      g.write(a, Actor::position[2], z);
      g.write(a, Actor::flags, game::actor::kActorModelKnown | game::actor::kActorActive);
      return a;
    };
    using game::world::World;
    const uint32_t actors[3] = {actor(40.0f, -60.0f, 8), actor(-80.0f, 20.0f, 12), actor(150.0f, 150.0f, 8)};
    for (uint32_t i = 0; i < 3; i++) g.write(World::base, World::frame_actors[i], actors[i]);
    g.write(World::base, World::frame_actor_count, 3);
    g.write(World::base, World::radar_target, actors[1]);
    game::kernel::words::mode_frame_count.set(g, 4);

    call_guest(g, sym::player_indicator_create, kInd, 48, 18);
    call_guest(g, sym::player_indicator_update, kInd, player);
    begin_frame();
    game::kernel::dl_append(g, gbi::viewport(kViewport));
    call_guest(g, sym::player_indicator_draw, kInd, kView);
    render();
    save(file);
  }
};

// A radar 64 pixels across at (48, 18): a dial disc turned by the player's
// facing, three level actors as blips (one out of range), the bezel ring and
// the arrow toward the level's target, through the RSP with a y-up
// orthographic projection over the whole picture.
TEST_F(Draw2dRadar, RadarWithBlipsBezelAndArrow) {
  draw(0.6f, "draw2d_radar.png");

  // The ring's top and left edge, the dial's middle, nothing outside the radar.
  EXPECT_NE(rgb(80, 19), kBackground);
  EXPECT_NE(rgb(49, 50), kBackground);
  EXPECT_NE(rgb(80, 50), kBackground);
  EXPECT_EQ(rgb(20, 50), kBackground);
  EXPECT_EQ(rgb(140, 50), kBackground);
  // The dial's disc (radius 29) one texel per pixel: it reaches 24 pixels out all round, up to the ring.
  for (const auto& [x, y] :
       std::initializer_list<std::pair<int, int>>{{104, 50}, {80, 26}, {60, 30}, {100, 30}, {57, 55}})
    EXPECT_NE(rgb(x, y), kBackground) << x << "," << y;
}

// The blip map with the dial unturned: texel (x, y) of the 64 x 64 map
// lies on the pixel (49 + x, 81 - y), give or take the row a sampling rule
// moves it by (the quad from the radar's corner at (48, 18) and the dial's
// offsets, through the y-up projection). A level actor of category 8 at
// (40, -60) from the player is a small blip of colour 7 (white) at texel
// (42, 17): its centre and four neighbours; one of category 12 at (-80, 20)
// a large blip of colour 1 (red) at (12, 37): its 3 x 3 texels and the two
// texels two above and below.
TEST_F(Draw2dRadar, TheBlipMapShowsOneTexelAPixel) {
  draw(0.0f, "draw2d_radar_unturned.png");
  using Pixels = std::set<std::pair<int, int>>;
  Pixels white, red;
  for (uint32_t y = 0; y < kHeight; y++)
    for (uint32_t x = 0; x < kWidth; x++) {
      if (rgb(x, y) == 0xFFFF >> 1) white.insert({static_cast<int>(x), static_cast<int>(y)});
      if (rgb(x, y) == 0xF801 >> 1) red.insert({static_cast<int>(x), static_cast<int>(y)});
    }
  auto shape = [](const Pixels& p, int cx, int cy, std::initializer_list<std::pair<int, int>> offsets) {
    Pixels want;
    for (const auto& [dx, dy] : offsets) want.insert({cx + dx, cy + dy});
    return p == want;
  };
  ASSERT_FALSE(white.empty());
  ASSERT_FALSE(red.empty());
  // Each centre from the shape's top pixel: one row below it for the small blip, two for the large.
  auto top = [](const Pixels& p) {
    return *std::min_element(p.begin(), p.end(), [](auto a, auto b) { return a.second < b.second; });
  };
  const int wx = top(white).first, wy = top(white).second + 1;
  const int rx = top(red).first, ry = top(red).second + 2;
  EXPECT_TRUE(shape(white, wx, wy, {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}})) << wx << "," << wy;
  EXPECT_TRUE(shape(red, rx, ry,
                    {{0, -2}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}}))
      << rx << "," << ry;
  EXPECT_EQ(wx, 49 + 42);
  EXPECT_NEAR(wy, 81 - 17, 1);
  EXPECT_EQ(rx, 49 + 12);
  EXPECT_NEAR(ry, 81 - 37, 1);
  // Thirty texels apart across, twenty down: thirty and twenty pixels.
  EXPECT_EQ(wx - rx, 30);
  EXPECT_EQ(wy - ry, 20);
}

}  // namespace
