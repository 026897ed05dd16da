// Image frames drawn as texture rectangles: tile positions, centring, empty
// frames, wrapping frame numbers, missing images and references; and frames
// drawn through vertex grids.
#include "game/records/screen/image.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using screentest::FrameSpec;
using namespace game::screen;

// Draws level images through the guest's routines and checks the display list and the resource
// calls they leave behind. The ImageDraw tests go through drawn(), which pairs each texture
// rectangle with the texels loaded before it, so they check what reaches the screen and not how
// the load is encoded. The ImageGridDraw tests compare raw commands, since a grid draws each tile
// as two triangles from vertices already in memory. Both fixtures keep the default helpers, under
// which an intensity load shows up as a single no-op mark and a colour load as its real commands.
constexpr int32_t kId = 10;

// 2 x 2 tiles of unequal sizes; each row's last tile is the lower one.
FrameSpec two_by_two(uint8_t kind) { return FrameSpec{kind, 2, 2, 40, 30, {{16, 10}, {24, 8}, {16, 12}, {8, 6}}}; }

struct Drawn {
  uint32_t texels;  // the colour (kind 0) or intensity texels loaded
  uint32_t mask;    // kind 0: the mask loaded; else 0
  gbi::Rect rect;
};
// What the list draws: for every texture rectangle, the texels loaded before it.
std::vector<Drawn> drawn(const std::vector<Cmd>& l) {
  std::vector<Drawn> out;
  // Loads update this running state and a rectangle copies it out, so a rectangle without a load
  // of its own would repeat the texels of the one before.
  Drawn cur{};
  for (const Cmd& c : l) {
    // The mark of an intensity load carries the texel address in its second word. Starting a fresh
    // record also clears a mask left by an earlier colour tile.
    if (c.op() == gbi::Op::noop) cur = Drawn{c.w1, 0, {}};
    if (c.op() == gbi::Op::set_texture_image) {
      // A colour tile sets two texture images, told apart by format: the mask is intensity, the
      // colour is not.
      if (gbi::decode_image(c).fmt == gbi::kFmtI)
        cur.mask = c.w1;
      else
        cur.texels = c.w1;
    }
    if (c.op() == gbi::Op::tex_rect) {
      cur.rect = gbi::decode_tex_rect(c).area;
      out.push_back(cur);
    }
  }
  return out;
}
// Rectangle corners are in quarter pixels (10.2 fixed point), hence the factor 4.
gbi::Rect px(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) { return {4 * x0, 4 * y0, 4 * x1, 4 * y1}; }

class ImageDraw : public screentest::Draw2dTest {
 protected:
  void draw(int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre, int32_t id = kId) {
    game::guest::call_guest(g, sym::image_draw, id, frame, x, y, sx, sy, centre);
  }
};

TEST_F(ImageDraw, TilesAdvanceByTheirWidthAndRowsByTheLastTilesHeight) {
  const screentest::BuiltImage img = services.add_image(kId, {two_by_two(0), two_by_two(1)});
  const std::vector<uint32_t>& c = img.tiles[0];
  const std::vector<uint32_t>& i = img.tiles[1];
  // Texels start 8 bytes into a tile. The mask follows the 16-bit colour texels, so for the 16 x
  // 10 tile it lies 2 * 16 * 10 = 320 bytes further on.
  auto colour = [&](uint32_t t, uint32_t w, uint32_t h) { return std::pair{t + 8, t + 8 + 2 * w * h}; };
  // Scale 1.5 across, 2 down, from (100, 50): the first row is 8 x 2 high.
  struct Case {
    const char* name;
    int32_t frame;
    std::vector<Drawn> want;
  };
  // Across, 16 * 1.5 = 24 leads from 100 to 124, and 24 * 1.5 = 36 on to 160. Down, the last tile
  // of the first row is 8 high, so the second row starts at 50 + 8 * 2 = 66, although the first
  // tile reaches down to 70.
  const Case kCases[] = {
      {"colour with mask",
       0,
       {{colour(c[0], 16, 10).first, colour(c[0], 16, 10).second, px(100, 50, 124, 70)},
        {colour(c[1], 24, 8).first, colour(c[1], 24, 8).second, px(124, 50, 160, 66)},
        {colour(c[2], 16, 12).first, colour(c[2], 16, 12).second, px(100, 66, 124, 90)},
        {colour(c[3], 8, 6).first, colour(c[3], 8, 6).second, px(124, 66, 136, 78)}}},
      {"intensity",
       1,
       {{i[0] + 8, 0, px(100, 50, 124, 70)},
        {i[1] + 8, 0, px(124, 50, 160, 66)},
        {i[2] + 8, 0, px(100, 66, 124, 90)},
        {i[3] + 8, 0, px(124, 66, 136, 78)}}},
  };
  for (const Case& k : kCases) {
    restart_list();
    draw(k.frame, 100, 50, 1.5f, 2.0f, 0);
    const std::vector<Drawn> got = drawn(list());
    // The count must match before the loop, which indexes both lists by the same number.
    ASSERT_EQ(got.size(), k.want.size()) << k.name;
    for (size_t n = 0; n < got.size(); n++) {
      EXPECT_EQ(got[n].texels, k.want[n].texels) << k.name << " tile " << n;
      EXPECT_EQ(got[n].mask, k.want[n].mask) << k.name << " tile " << n;
      EXPECT_EQ(got[n].rect, k.want[n].rect) << k.name << " tile " << n;
    }
  }
}

TEST_F(ImageDraw, CentringShiftsByHalfThePictureScaled) {
  services.add_image(kId, {two_by_two(1)});
  // 40 x 30 at scale 1.5 x 1 about (100, 50): 100 - 30, 50 - 15.
  draw(0, 100, 50, 1.5f, 1.0f, 1);
  // The shift uses the picture size of 40 x 30 stored in the frame, not the sum of the tile sizes.
  const std::vector<Drawn> got = drawn(list());
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].rect.ulx, 4u * 70);
  EXPECT_EQ(got[0].rect.uly, 4u * 35);
}

TEST_F(ImageDraw, EmptyFramesDrawNothingButAreStillTouched) {
  // The first frame has two columns and no rows, the second two rows and no columns, so either
  // count alone at 0 must stop the drawing.
  services.add_image(kId, {FrameSpec{1, 2, 0, 0, 0, {}}, FrameSpec{0, 0, 2, 0, 0, {}}});
  for (int32_t frame : {0, 1}) {
    restart_list();
    draw(frame, 10, 10, 1.0f, 1.0f, 0);
    EXPECT_TRUE(list().empty()) << "frame " << frame;
    EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 10 flags 4 sync 1", "res_touch image 10",
                                                 "res_release image 10"}))
        << "frame " << frame;
  }
}

TEST_F(ImageDraw, FrameNumbersWrapAtTheCount) {
  const screentest::BuiltImage img =
      services.add_image(kId, {screentest::glyph_frame(8, 8), screentest::glyph_frame(4, 4)});
  // Frame 3 of 2 wraps to 3 - 2 = 1, the 4 x 4 glyph.
  draw(3, 0, 0, 1.0f, 1.0f, 0);
  const std::vector<Drawn> got = drawn(list());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].texels, img.tiles[1][0] + 8);
}

TEST_F(ImageDraw, CountDownsAreTheGamesFloatsPerKind) {
  // A colour tile step of 2 counts three columns down in two steps.
  g.write_f32(image_data::kColourCountDown.tile.addr, 2.0f);
  // With a step of 2 the colour count goes 3, 1, -1 and draws two tiles. The intensity frame has
  // the same three columns but its own step, so it still draws all three.
  const FrameSpec row{0, 3, 1, 0, 0, {{4, 4}, {4, 4}, {4, 4}}};
  FrameSpec intensity = row;
  intensity.kind = 1;
  services.add_image(kId, {row, intensity});
  draw(0, 0, 0, 1.0f, 1.0f, 0);
  EXPECT_EQ(drawn(list()).size(), 2u);
  restart_list();
  draw(1, 0, 0, 1.0f, 1.0f, 0);
  EXPECT_EQ(drawn(list()).size(), 3u);
}

TEST_F(ImageDraw, EachReferenceIsTouchedThenReleased) {
  services.add_image(kId, {screentest::glyph_frame(8, 8)});
  draw(0, 0, 0, 1.0f, 1.0f, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 10 flags 4 sync 1", "res_touch image 10",
                                               "res_release image 10"}));
}

TEST_F(ImageDraw, NoImageOrNoFrameEmitsNothing) {
  // Image 99 was never added. The lookup is then the sole call: with no reference obtained there
  // is nothing to touch or release.
  draw(0, 0, 0, 1.0f, 1.0f, 0, 99);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 99 flags 4 sync 1"}));

  // A frame table entry that leads to address 0.
  const screentest::BuiltImage img = services.add_image(kId, {screentest::glyph_frame(8, 8)});
  // Frame offsets are relative to the resource, so the negated resource address wraps round to 0
  // when the two are added. The image was found by then, so it must still be released, but it is
  // not touched.
  g.write(img.resource + ImageResource::frames, ImageResource::frame_offset, 0u - img.resource);
  restart_list();
  draw(0, 0, 0, 1.0f, 1.0f, 0);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 10 flags 4 sync 1", "res_release image 10"}));
}

// --- grids ---

constexpr uint32_t kGrid = 0x80270000, kVertices = 0x80270100;

class ImageGridDraw : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    // The handle only has to be nonzero for the grid to count as built; the vertices are read
    // through the second word.
    g.write(kGrid, ImageGrid::handle, 0x80270040u);
    g.write(kGrid, ImageGrid::vertices, kVertices);
  }
};

TEST_F(ImageGridDraw, EachTileLoadsThenDrawsItsFourVertices) {
  const FrameSpec frame{0, 2, 1, 0, 0, {{32, 32}, {16, 32}}};
  FrameSpec intensity = frame;
  intensity.kind = 1;
  const screentest::BuiltImage img = services.add_image(kId, {frame, intensity});
  game::guest::call_guest(g, sym::image_grid_draw, kId, 0, kGrid);
  std::vector<Cmd> l = list();
  // A colour tile takes 16 load commands, then one for the vertices and one for the triangles. The
  // second tile therefore repeats the first one's commands 18 places later: 7 becomes 25, 16
  // becomes 34.
  ASSERT_EQ(l.size(), 2u * (16 + 2));
  EXPECT_EQ(l[7], (Cmd{0xFD100000, img.tiles[0][0] + 8}));
  // Loads four vertices into slots 0 to 3. At 16 bytes a vertex the next tile's four begin 64
  // bytes on.
  EXPECT_EQ(l[16], (Cmd{0x01004008, kVertices}));
  // Vertex numbers are stored doubled: the triangles are 0, 1, 2 and 2, 3, 0.
  EXPECT_EQ(l[17], (Cmd{0x06000204, 0x00040600}));
  EXPECT_EQ(l[25], (Cmd{0xFD100000, img.tiles[0][1] + 8}));
  EXPECT_EQ(l[34], (Cmd{0x01004008, kVertices + 64}));
  EXPECT_EQ(l[35], (Cmd{0x06000204, 0x00040600}));
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 10 flags 0 sync 1", "res_touch image 10",
                                               "res_release image 10"}));

  restart_list();
  game::guest::call_guest(g, sym::image_grid_draw, kId, 1, kGrid);
  // Intensity tiles use the same four vertices in the opposite order, 2, 1, 0 and 0, 3, 2, so the
  // two kinds wind their triangles in opposite directions.
  const std::vector<Cmd> want = {
      screentest::load_i_mark(img.tiles[1][0] + 8, 32, 32), {0x01004008, kVertices},      {0x06040200, 0x00000604},
      screentest::load_i_mark(img.tiles[1][1] + 8, 16, 32), {0x01004008, kVertices + 64}, {0x06040200, 0x00000604}};
  EXPECT_EQ(list(), want);
}

TEST_F(ImageGridDraw, AnIntensityFrameByAddressTouchesNoResource) {
  const screentest::BuiltImage img = services.add_image(kId, {FrameSpec{1, 1, 2, 0, 0, {{8, 8}, {8, 4}}}});
  // This entry point takes the frame's address instead of an image number, so there is no lookup
  // and no reference to release.
  game::guest::call_guest(g, sym::image_grid_draw_i4, img.frames[0], kGrid);
  const std::vector<Cmd> want = {
      screentest::load_i_mark(img.tiles[0][0] + 8, 8, 8), {0x01004008, kVertices},      {0x06040200, 0x00000604},
      screentest::load_i_mark(img.tiles[0][1] + 8, 8, 4), {0x01004008, kVertices + 64}, {0x06040200, 0x00000604}};
  EXPECT_EQ(list(), want);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ImageGridDraw, AGridWhoseBuildFailedDrawsNothing) {
  const screentest::BuiltImage img = services.add_image(kId, {screentest::glyph_frame(8, 8)});
  // A zero handle stops both routines before the image is even looked up, which is why the call
  // log stays empty too.
  g.write(kGrid, ImageGrid::handle, 0u);
  g.write(kGrid, ImageGrid::vertices, 0u);
  game::guest::call_guest(g, sym::image_grid_draw, kId, 0, kGrid);
  game::guest::call_guest(g, sym::image_grid_draw_i4, img.frames[0], kGrid);
  EXPECT_TRUE(list().empty());
  EXPECT_TRUE(calls().empty());
}

TEST_F(ImageGridDraw, FreeingFreesTheVerticesAndLeavesTheWords) {
  const uint32_t h = services.make_handle(kVertices, 64, "grid vertices");
  g.write(kGrid, ImageGrid::handle, h);
  game::guest::call_guest(g, sym::image_grid_free, kGrid);
  EXPECT_EQ(calls(), (std::vector<std::string>{"mem_free grid vertices"}));
  // The record keeps its old handle and vertex address after the free, so a nonzero handle does
  // not prove that the vertices still exist.
  EXPECT_EQ(g.read(kGrid, ImageGrid::handle), h);
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertices), kVertices);

  restart_list();
  // With a zero handle there is nothing to free and no call is made.
  g.write(kGrid, ImageGrid::handle, 0u);
  game::guest::call_guest(g, sym::image_grid_free, kGrid);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ImageGridDraw, ExtentRecordTakesBothValuesTwice) {
  constexpr uint32_t kRec = 0x80270400;
  // The fill covers all 0x1C bytes, so a word the routine skips still reads 0xABABABAB, as the
  // first one does.
  g.fill(kRec, 0xAB, 0x1C);
  game::guest::call_guest(g, sym::extent_record_init, kRec, 1.5f, -2.0f);
  EXPECT_EQ(g.u32(kRec), 0xABABABABu);
  EXPECT_EQ(g.u32(kRec + 4), 0u);
  EXPECT_EQ(g.u32(kRec + 8), 0u);
  EXPECT_EQ(g.f32(kRec + 0x0C), 1.5f);
  EXPECT_EQ(g.f32(kRec + 0x10), -2.0f);
  EXPECT_EQ(g.f32(kRec + 0x14), 1.5f);
  EXPECT_EQ(g.f32(kRec + 0x18), -2.0f);
}

}  // namespace
