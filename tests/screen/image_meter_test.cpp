// Meters: the part of a level image frame shown, vertical (the bottom rows)
// and horizontal (the left columns, each strip twice), at the first View's
// screen scale.
#include "game/kernel/sym.h"
#include "game/records/screen/image.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using screentest::FrameSpec;
using screentest::typed_fake;
using namespace game::screen;

// Draws partly filled meters and checks which strips of the frame appear, from which texels and at
// which corners. strips() turns the display list into one record per texture load with the
// rectangles that follow it, so most cases compare whole pictures; one test pins the raw commands.
// A vertical meter hides rows from the top and leaves the bottom ones in place, while a horizontal
// one shows columns from the left and draws each strip twice. The fake first View supplies the
// screen scale, which scale() changes.
constexpr int32_t kId = 952;
constexpr uint32_t kView = 0x80260000;
// The two coordinate factors differ, so the expected corners show where the horizontal one
// applies.
constexpr float kFull = 1.0f, kCoordV = 4.0f, kCoordH = 8.0f;

// A texture rectangle in the list: its corners (10.2) and steps.
struct Rect {
  uint32_t ulx, uly, lrx, lry;
  // Texels advanced per pixel, with 1024 for one texel: 512 is a picture at twice the size.
  int32_t dsdx, dtdy;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.ulx << ", " << r.uly << ")-(" << r.lrx << ", " << r.lry << ") steps " << r.dsdx << ", "
           << r.dtdy;
}
// One strip drawn: its colour and coverage texels, rows loaded and rectangles.
struct Strip {
  // The coverage plane has four bits a texel and lies directly after the 16-bit colour plane.
  uint32_t colour, coverage, rows;
  std::vector<Rect> rects;
  bool operator==(const Strip&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Strip& s) {
  o << std::hex << s.colour << "/" << s.coverage << std::dec << " " << s.rows << " rows:";
  for (const Rect& r : s.rects) o << " " << r;
  return o;
}

std::vector<Strip> strips(const std::vector<Cmd>& l) {
  std::vector<Strip> out;
  for (size_t i = 0; i < l.size(); i++) {
    const Cmd& c = l[i];
    // A strip's load begins with its coverage plane, the one intensity image in it, so this
    // command opens a new record.
    if (c.op() == gbi::Op::set_texture_image && gbi::decode_image(c).fmt == gbi::kFmtI) {
      // Relative to that command, the colour image is 7 further on and the coverage tile size 6.
      // The size's low 12 bits hold the last row in quarter texels: for 16 rows, 60 >> 2 is 15,
      // plus 1.
      out.push_back({l[i + 7].w1, c.w1, ((l[i + 6].w1 & 0xFFF) >> 2) + 1, {}});
    } else if (c.op() == gbi::Op::tex_rect) {
      const gbi::Rect a = gbi::decode_tex_rect(c).area;
      // A texture rectangle takes three commands; the two after it carry the start coordinates and
      // the steps.
      const gbi::TexRectCoords st = gbi::decode_tex_rect_coords(l[i + 1].w1, l[i + 2].w1);
      EXPECT_EQ(st.s, 0);
      EXPECT_EQ(st.t, 0);
      // A rectangle belongs to the strip loaded last, so at least one load must come before it in
      // the list.
      out.back().rects.push_back({a.ulx, a.uly, a.lrx, a.lry, st.dsdx, st.dtdy});
    }
  }
  return out;
}

class ImageMeter : public screentest::Draw2dTest {
 protected:
  // The real helpers are needed here, because strips() reads the load commands themselves at fixed
  // distances.
  bool fake_image_helpers() const override { return false; }
  void SetUp() override {
    Draw2dTest::SetUp();
    g.write_f32(image_data::meter_full.addr, kFull);
    g.write_f32(image_data::meter_coord_scale_v.addr, kCoordV);
    g.write_f32(image_data::meter_coord_scale_h.addr, kCoordH);
    // The meter code asks for the first View to get its scale, so the View's address is faked and
    // its two scale fields are written by scale().
    typed_fake<uint32_t>(fakes, sym::game_first_view, [](guest::Guest&, uint32_t) { return kView; });
    scale(1.0f, 1.0f);
  }
  void scale(float sx, float sy) {
    g.write(kView, View::screen_scale_x, sx);
    g.write(kView, View::screen_scale_y, sy);
  }
  void draw(float fraction, int32_t horizontal, int32_t frame = 0, int32_t id = kId) {
    // Each draw starts a new list, so one test can draw case after case.
    restart_list();
    game::guest::call_guest(g, sym::image_draw_scaled, id, frame, 10, 20, fraction, horizontal);
  }
  // A column of four 16 x 16 strips, and a row of three 16 x 8 strips.
  screentest::BuiltImage add_meters() {
    return services.add_image(kId, {FrameSpec{0, 1, 4, 16, 64, {{16, 16}, {16, 16}, {16, 16}, {16, 16}}},
                                    FrameSpec{0, 3, 1, 48, 8, {{16, 8}, {16, 8}, {16, 8}}}});
  }
  std::vector<std::string> touched() const {
    return {"world_image_get 952 flags 4 sync 1", "res_touch image 952", "res_release image 952"};
  }
};

TEST_F(ImageMeter, AStripLoadsItsTwoPlanes) {
  const screentest::BuiltImage img = add_meters();
  draw(0.25f, 0);
  const uint32_t s = img.tiles[0][3];
  // 16 x 16 colour texels take 512 bytes, which puts the coverage plane at s + 8 + 512. Coverage
  // goes to the upper half of texture memory (0x100) and colour to the start; the last two
  // commands describe the coverage again as tile 1.
  const std::vector<Cmd> want = {
      {0xFD900000, s + 8 + 512}, {0xF5900100, 0x07000000}, {0xE6000000, 0},          {0xF3000000, 0x0703F800},
      {0xE7000000, 0},           {0xF5800300, 0},          {0xF2000000, 0x0003C03C}, {0xFD100000, s + 8},
      {0xF5100000, 0x07000000},  {0xE6000000, 0},          {0xF3000000, 0x070FF200}, {0xE7000000, 0},
      {0xF5100800, 0},           {0xF2000000, 0x0003C03C}, {0xF5800300, 0x01000000}, {0xF2000000, 0x0103C03C}};
  const std::vector<Cmd> l = list();
  ASSERT_EQ(l.size(), 19u);
  EXPECT_EQ(std::vector<Cmd>(l.begin(), l.begin() + 16), want);
  // (10, 68)-(26, 84) at 4 per pixel.
  EXPECT_EQ(l[16], (Cmd{0xE4000000 | 104 << 12 | 336, 40 << 12 | 272}));
  EXPECT_EQ(l[17], (Cmd{0xE1000000, 0}));
  EXPECT_EQ(l[18], (Cmd{0xF1000000, 0x04000400}));
  EXPECT_EQ(calls(), touched());
}

TEST_F(ImageMeter, VerticalMeterShowsTheBottomRows) {
  const screentest::BuiltImage img = add_meters();
  const std::vector<uint32_t>& t = img.tiles[0];
  // top and bottom are in pixels; every whole strip spans x 10 to 26, that is 40 to 104.
  auto whole = [&](int k, uint32_t top, uint32_t bottom) {
    return Strip{t[k] + 8, t[k] + 8 + 512, 16, {{40, 4 * top, 104, 4 * bottom, 1024, 1024}}};
  };
  struct Case {
    const char* name;
    float fraction;
    std::vector<Strip> want;
  };
  // 12 rows hidden: the first strip drawn starts 12 rows down in both planes.
  const Strip part{t[0] + 8 + 2 * 16 * 12, t[0] + 8 + 512 + 16 * 12 / 2, 4, {{40, 128, 104, 144, 1024, 1024}}};
  // 0.8125 of 64 rows is 52, so 12 are hidden. The first strip then skips 2 * 16 * 12 = 384 colour
  // bytes and 96 coverage bytes, and its 4 rows run from 20 + 12 = 32 to 36. At 0.25 just the 16
  // rows of the last strip remain.
  const Case kCases[] = {
      {"full", kFull, {whole(0, 20, 36), whole(1, 36, 52), whole(2, 52, 68), whole(3, 68, 84)}},
      {"above full as full", 2 * kFull, {whole(0, 20, 36), whole(1, 36, 52), whole(2, 52, 68), whole(3, 68, 84)}},
      {"one strip", 0.25f, {whole(3, 68, 84)}},
      {"a skip inside a strip", 0.8125f, {part, whole(1, 36, 52), whole(2, 52, 68), whole(3, 68, 84)}},
      {"empty", 0.0f, {}},
      {"below empty as empty", -0.5f, {}},
  };
  for (const Case& c : kCases) {
    draw(c.fraction, 0);
    EXPECT_EQ(strips(list()), c.want) << c.name;
    // Even an empty meter touches and releases its image; only the drawing is left out.
    EXPECT_EQ(calls(), touched()) << c.name;
  }
}

TEST_F(ImageMeter, VerticalMeterAtTheScreenScale) {
  const screentest::BuiltImage img = add_meters();
  const std::vector<uint32_t>& t = img.tiles[0];
  scale(1.5f, 2.0f);
  // 12 rows hidden: top 20 + 24; 4 rows of 2 pixels, then 32 pixels a strip.
  draw(0.8125f, 0);
  // 1024 / 1.5 is 682.67, cut to 682, and 1024 / 2 is 512. The corners scale the same way: 16
  // columns become 24 pixels, from 40 to 136.
  const int32_t dsdx = 682, dtdy = 512;
  const std::vector<Strip> want = {{t[0] + 8 + 384, t[0] + 8 + 512 + 96, 4, {{40, 176, 136, 208, dsdx, dtdy}}},
                                   {t[1] + 8, t[1] + 8 + 512, 16, {{40, 208, 136, 336, dsdx, dtdy}}},
                                   {t[2] + 8, t[2] + 8 + 512, 16, {{40, 336, 136, 464, dsdx, dtdy}}},
                                   {t[3] + 8, t[3] + 8 + 512, 16, {{40, 464, 136, 592, dsdx, dtdy}}}};
  EXPECT_EQ(strips(list()), want);
}

TEST_F(ImageMeter, HorizontalMeterDrawsEachStripUnscaledThenScaled) {
  const screentest::BuiltImage img = add_meters();
  const std::vector<uint32_t>& t = img.tiles[1];
  // A 16 x 8 strip has 256 bytes of colour before its coverage plane.
  auto strip = [&](int k, std::vector<Rect> rects) { return Strip{t[k] + 8, t[k] + 8 + 256, 8, std::move(rects)}; };
  constexpr int32_t kUnit = 1024;
  struct Case {
    const char* name;
    float fraction, sx, sy;
    std::vector<Strip> want;
  };
  // Half of 48 columns is 24: all of strip 0 and 8 columns of strip 1. The first rectangle keeps
  // the strip's own size at 4 per pixel. The second scales it and takes its lower right corner at
  // 8 per pixel: at scale 1, (10 + 16) * 8 = 208 and (20 + 8) * 8 = 224. Scaled by 2, strip 1
  // starts at (10 + 32) * 4 = 168. Unlike the vertical meter, an empty one still draws its first
  // strip.
  const Case kCases[] = {
      {"half: the second strip shows 8 columns",
       0.5f,
       1.0f,
       1.0f,
       {strip(0, {{40, 80, 104, 112, kUnit, kUnit}, {40, 80, 208, 224, kUnit, kUnit}}),
        strip(1, {{104, 80, 136, 112, kUnit, kUnit}, {104, 80, 272, 224, kUnit, kUnit}})}},
      {"scaled",
       0.5f,
       2.0f,
       0.5f,
       {strip(0, {{40, 80, 104, 112, kUnit, kUnit}, {40, 80, 336, 192, 512, 2048}}),
        strip(1, {{168, 80, 200, 112, kUnit, kUnit}, {168, 80, 464, 192, 512, 2048}})}},
      {"full",
       kFull,
       1.0f,
       1.0f,
       {strip(0, {{40, 80, 104, 112, kUnit, kUnit}, {40, 80, 208, 224, kUnit, kUnit}}),
        strip(1, {{104, 80, 168, 112, kUnit, kUnit}, {104, 80, 336, 224, kUnit, kUnit}}),
        strip(2, {{168, 80, 232, 112, kUnit, kUnit}, {168, 80, 464, 224, kUnit, kUnit}})}},
      {"empty: two rectangles of no width",
       0.0f,
       1.0f,
       1.0f,
       {strip(0, {{40, 80, 40, 112, kUnit, kUnit}, {40, 80, 80, 224, kUnit, kUnit}})}},
      {"a zero scale steps one texel a pixel",
       0.0f,
       0.0f,
       0.0f,
       {strip(0, {{40, 80, 40, 112, kUnit, kUnit}, {40, 80, 80, 160, kUnit, kUnit}})}},
  };
  for (const Case& c : kCases) {
    scale(c.sx, c.sy);
    draw(c.fraction, 1, 1);
    EXPECT_EQ(strips(list()), c.want) << c.name;
    EXPECT_EQ(calls(), touched()) << c.name;
  }
}

TEST_F(ImageMeter, MissingImageOrFrame) {
  // No image has been added yet, so the lookup finds nothing and there is no release.
  draw(kFull, 0);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 952 flags 4 sync 1"}));

  const screentest::BuiltImage img = add_meters();
  // Now the image is found but has no frames: it is released without having been touched.
  g.write(img.resource, ImageResource::frame_count, int16_t{0});
  draw(kFull, 0);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 952 flags 4 sync 1", "res_release image 952"}));
}

}  // namespace
