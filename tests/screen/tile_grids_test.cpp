// Frames drawn tile by tile at a screen position, vertex grids built from
// frames and drawn through them, and digit strings.
#include "game/kernel/resource.h"
#include "game/records/screen/image.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using screentest::FrameSpec;
using screentest::typed_fake;
using namespace game::screen;

constexpr int32_t kId = 501;
constexpr uint32_t kGrid = 0x80270000;

// The arguments of one call to either faked tile routine, so that both kinds of frame can be
// compared in the same form.
struct TileCall {
  uint32_t texels, coverage;  // coverage 0 for intensity tiles
  float x, y;
  uint32_t w, h;
  float sx, sy;
  bool operator==(const TileCall&) const = default;
};
std::ostream& operator<<(std::ostream& o, const TileCall& t) {
  return o << std::hex << t.texels << "/" << t.coverage << std::dec << " at (" << t.x << ", " << t.y << ") " << t.w
           << " x " << t.h << " scale " << t.sx << ", " << t.sy;
}

// 2 x 2 tiles; the first row's last tile is the lower one.
FrameSpec two_by_two(uint8_t kind) { return FrameSpec{kind, 2, 2, 40, 30, {{16, 10}, {24, 8}, {16, 12}, {8, 6}}}; }

class TileGrids : public screentest::Draw2dTest {
 protected:
  // The frame and grid routines run for real here. Only the two routines that draw a single tile
  // are replaced, and they record their arguments without adding to the list.
  bool fake_image_helpers() const override { return false; }
  void SetUp() override {
    Draw2dTest::SetUp();
    typed_fake<uint32_t, uint32_t, float, float, uint32_t, uint32_t, float, float>(
        fakes, sym::tile_draw_scaled,
        [this](guest::Guest&, uint32_t c, uint32_t m, float x, float y, uint32_t w, uint32_t h, float sx, float sy) {
          tiles.push_back({c, m, x, y, w, h, sx, sy});
        });
    typed_fake<uint32_t, float, float, uint32_t, uint32_t, float, float>(
        fakes, sym::tile_draw_i4_scaled,
        [this](guest::Guest&, uint32_t t, float x, float y, uint32_t w, uint32_t h, float sx, float sy) {
          tiles.push_back({t, 0, x, y, w, h, sx, sy});
        });
  }
  std::vector<TileCall> tiles;
};

TEST_F(TileGrids, PenMovesByTileWidthsAndEachRowsLastTileHeight) {
  const screentest::BuiltImage img = services.add_image(kId, {two_by_two(0), two_by_two(1)});
  const std::vector<uint32_t>& c = img.tiles[0];
  const std::vector<uint32_t>& i = img.tiles[1];
  // A tile is an 8-byte header, then two bytes of colour per pixel, then the coverage. For 16 x 10
  // the coverage starts at 8 + 320 = 328.
  auto cov = [](uint32_t t, uint32_t w, uint32_t h) { return t + 8 + 2 * w * h; };
  // Scale 1.5 across, 2 down, from (100, 50): the first row is 8 x 2 high.
  game::guest::call_guest(g, sym::tile_grid_draw_scaled, img.frames[0], 100.0f, 50.0f, 1.5f, 2.0f);
  // Across, the pen moves by 16 * 1.5 = 24 to 124; the next row starts again at x 100. Down, it
  // moves by the last tile's 8 * 2 = 16 to 66, although the first tile reaches down to 70.
  EXPECT_EQ(tiles, (std::vector<TileCall>{{c[0] + 8, cov(c[0], 16, 10), 100, 50, 16, 10, 1.5f, 2},
                                          {c[1] + 8, cov(c[1], 24, 8), 124, 50, 24, 8, 1.5f, 2},
                                          {c[2] + 8, cov(c[2], 16, 12), 100, 66, 16, 12, 1.5f, 2},
                                          {c[3] + 8, cov(c[3], 8, 6), 124, 66, 8, 6, 1.5f, 2}}));
  tiles.clear();
  game::guest::call_guest(g, sym::tile_grid_draw_i4, img.frames[1], 100.0f, 50.0f, 1.5f, 2.0f);
  // The intensity routine walks the tiles in the same way; the only difference is that there is no
  // coverage.
  EXPECT_EQ(tiles, (std::vector<TileCall>{{i[0] + 8, 0, 100, 50, 16, 10, 1.5f, 2},
                                          {i[1] + 8, 0, 124, 50, 24, 8, 1.5f, 2},
                                          {i[2] + 8, 0, 100, 66, 16, 12, 1.5f, 2},
                                          {i[3] + 8, 0, 124, 66, 8, 6, 1.5f, 2}}));
  EXPECT_TRUE(list().empty());
}

TEST_F(TileGrids, NoRowsDrawNothing) {
  // Three columns but no rows, so there is not a single tile to read.
  const screentest::BuiltImage img = services.add_image(kId, {FrameSpec{0, 3, 0, 0, 0, {}}});
  game::guest::call_guest(g, sym::tile_grid_draw_scaled, img.frames[0], 0.0f, 0.0f, 1.0f, 1.0f);
  game::guest::call_guest(g, sym::tile_grid_draw_i4, img.frames[0], 0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_TRUE(tiles.empty());
}

// One 16-byte vertex as it lies in memory, read into a struct so that whole lists can be compared
// and printed.
struct V {
  int16_t x, y, z;
  uint16_t flag;
  int16_t s, t;
  uint32_t rgba;
  bool operator==(const V&) const = default;
};
std::ostream& operator<<(std::ostream& o, const V& v) {
  return o << "(" << v.x << ", " << v.y << ", " << v.z << ") flag " << v.flag << " st (" << v.s << ", " << v.t
           << ") rgba " << std::hex << v.rgba << std::dec;
}

TEST_F(TileGrids, GridBuildLaysOutFourWhiteVerticesPerTile) {
  services.add_image(
      kId, {screentest::glyph_frame(8, 8), FrameSpec{0, 2, 2, 64, 40, {{32, 32}, {32, 16}, {32, 8}, {32, 8}}}});
  // Junk in the record makes sure that each field checked below was written by the build.
  g.fill(kGrid, 0xCD, ImageGrid::size);
  game::guest::call_guest(g, sym::image_grid_build, kId, 1, kGrid);
  // The image is given back as soon as the vertices are made: the grid keeps positions and sizes
  // but no hold on the image. 0x100 bytes are 4 tiles * 4 vertices * 16 bytes.
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 501 flags 3 sync 1",
                                               "mem_alloc 0x00000100 flags 0x00000023", "mem_free image 501"}));
  ASSERT_NE(g.read(kGrid, ImageGrid::handle), 0u);
  const uint32_t v = g.read(kGrid, ImageGrid::vertices);
  EXPECT_EQ(v, g.read(g.read(kGrid, ImageGrid::handle), game::kernel::MemHandle::data));
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertex_count), 16);
  EXPECT_EQ(g.read(kGrid, ImageGrid::width), 64);
  EXPECT_EQ(g.read(kGrid, ImageGrid::height), 40);
  std::vector<V> got;
  for (uint32_t i = 0; i < 16; i++) {
    const uint32_t a = v + QuadVertex::size * i;
    got.push_back({g.read(a, QuadVertex::x), g.read(a, QuadVertex::y), g.read(a, QuadVertex::z),
                   g.read(a, QuadVertex::flag), g.read(a, QuadVertex::s), g.read(a, QuadVertex::t), g.u32(a + 12)});
  }
  constexpr uint32_t W = 0xFFFFFFFF;
  // The second row starts below the first row's last tile (16 high).
  const std::vector<V> want = {
      {0, 0, 0, 0, 0, 0, W},   {32, 0, 0, 0, 4096, 0, W},  {32, 32, 0, 0, 4096, 4096, W}, {0, 32, 0, 0, 0, 4096, W},
      {32, 0, 0, 0, 0, 0, W},  {64, 0, 0, 0, 4096, 0, W},  {64, 16, 0, 0, 4096, 2048, W}, {32, 16, 0, 0, 0, 2048, W},
      {0, 16, 0, 0, 0, 0, W},  {32, 16, 0, 0, 4096, 0, W}, {32, 24, 0, 0, 4096, 1024, W}, {0, 24, 0, 0, 0, 1024, W},
      {32, 16, 0, 0, 0, 0, W}, {64, 16, 0, 0, 4096, 0, W}, {64, 24, 0, 0, 4096, 1024, W}, {32, 24, 0, 0, 0, 1024, W}};
  EXPECT_EQ(got, want);
}

TEST_F(TileGrids, GridBuildOfTwoTilesAllocatesSixtyFourBytesEach) {
  services.add_image(kId, {FrameSpec{0, 2, 1, 64, 32, {{32, 32}, {32, 32}}}});
  game::guest::call_guest(g, sym::image_grid_build, kId, 0, kGrid);
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 501 flags 3 sync 1",
                                               "mem_alloc 0x00000080 flags 0x00000023", "mem_free image 501"}));
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertex_count), 8);
  // Skips the four vertices of the first tile. The second tile starts at x 32 and ends at 64,
  // while its texture coordinates run from 0 to 4096 again.
  const uint32_t q = g.read(kGrid, ImageGrid::vertices) + 4 * QuadVertex::size;
  EXPECT_EQ(g.read(q, QuadVertex::x), 32);
  EXPECT_EQ(g.read(q + QuadVertex::size, QuadVertex::x), 64);
  EXPECT_EQ(g.read(q + 2 * QuadVertex::size, QuadVertex::s), 4096);
  EXPECT_EQ(g.read(q + 2 * QuadVertex::size, QuadVertex::t), 4096);
}

TEST_F(TileGrids, GridBuildWithoutImageOrMemoryLeavesAnEmptyGrid) {
  // The junk has to turn into zeros, so the build clears the record even when it finds no image.
  g.fill(kGrid, 0xCD, ImageGrid::size);
  game::guest::call_guest(g, sym::image_grid_build, kId, 0, kGrid);
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 501 flags 3 sync 1"}));
  EXPECT_EQ(g.read(kGrid, ImageGrid::handle), 0u);
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertices), 0u);
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertex_count), 0);

  services.add_image(kId, {FrameSpec{0, 2, 1, 64, 32, {{32, 32}, {32, 32}}}});
  // This time the image is there and only the memory is missing, so the image must still be freed
  // before the build gives up.
  services.fail_alloc = true;
  restart_list();
  g.fill(kGrid, 0xCD, ImageGrid::size);
  game::guest::call_guest(g, sym::image_grid_build, kId, 0, kGrid);
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 501 flags 3 sync 1",
                                               "mem_alloc 0x00000080 flags 0x00000023", "mem_free image 501"}));
  EXPECT_EQ(g.read(kGrid, ImageGrid::handle), 0u);
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertices), 0u);
  EXPECT_EQ(g.read(kGrid, ImageGrid::vertex_count), 0);
}

TEST_F(TileGrids, GridFrameDrawLoadsEachTileThenItsQuad) {
  const screentest::BuiltImage img = services.add_image(kId, {FrameSpec{0, 2, 1, 48, 32, {{32, 32}, {16, 32}}}});
  game::guest::call_guest(g, sym::image_grid_build, kId, 0, kGrid);
  const uint32_t v = g.read(kGrid, ImageGrid::vertices);
  restart_list();
  game::guest::call_guest(g, sym::image_grid_draw_frame, img.frames[0], kGrid);
  const std::vector<Cmd> l = list();
  // Each tile takes 18 commands: the coverage load begins at 0, the colour load at 7, and the
  // vertices and the two triangles come last.
  ASSERT_EQ(l.size(), 2u * 18);
  for (uint32_t k = 0; k < 2; k++) {
    const uint32_t tile = img.tiles[0][k];
    // The tiles are 32 and 16 wide, so the coverage lies 2048 and 1024 bytes after the colour. A
    // size taken from the wrong tile would give a wrong address.
    EXPECT_EQ(l[18 * k], (Cmd{0xFD900000, tile + 8 + 2 * 32 * (k == 0 ? 32 : 16)})) << "coverage of tile " << k;
    EXPECT_EQ(l[18 * k + 7], (Cmd{0xFD100000, tile + 8})) << "colour of tile " << k;
    // The frame supplies the textures and the grid the vertices, matched by order alone: tile k
    // uses the four vertices at 64 * k. The grid must therefore have been built from the same
    // frame.
    EXPECT_EQ(l[18 * k + 16], (Cmd{0x01004008, v + 64 * k})) << k;
    // Slot numbers are doubled in the command, so the triangles are 0, 1, 2 and 2, 3, 0, wound the
    // other way round from the glyph quads.
    EXPECT_EQ(l[18 * k + 17], (Cmd{0x06000204, 0x00040600})) << k;
  }
}

TEST_F(TileGrids, GridFrameDrawOfAnEmptyGridDrawsNothing) {
  const screentest::BuiltImage img = services.add_image(kId, {FrameSpec{0, 1, 1, 32, 32, {{32, 32}}}});
  // An all-zero record is what a failed build leaves in the handle, vertices and count. The frame
  // itself has a tile, so it is the empty grid that stops the draw.
  for (uint32_t off = 0; off < ImageGrid::size; off += 4) g.write_u32(kGrid + off, 0);
  game::guest::call_guest(g, sym::image_grid_draw_frame, img.frames[0], kGrid);
  EXPECT_TRUE(list().empty());
}

// --- digit strings ---

struct DigitCall {
  int32_t frame, x, y;
  float sx, sy;
  bool operator==(const DigitCall&) const = default;
};
std::ostream& operator<<(std::ostream& o, const DigitCall& d) {
  return o << d.frame << "@(" << d.x << ", " << d.y << ") scale " << d.sx << ", " << d.sy;
}

// Runs the digit routine against a faked image_draw, which also checks the image number and that
// centring is off for each digit. The drawn frame is the digit's value.
class DigitBuffer : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    typed_fake<int32_t, int32_t, int32_t, int32_t, float, float, int32_t>(
        fakes, sym::image_draw,
        [this](guest::Guest&, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre) {
          EXPECT_EQ(id, kDigitImage);
          EXPECT_EQ(centre, 0);
          drawn.push_back({frame, x, y, sx, sy});
        });
    // Digits 0 to 2 of the buffer hold 1, 2 and 3, all different, so the order of drawing can be
    // read from the frames.
    for (uint32_t i = 0; i < 3; i++) g.write_u8(kNumberDigits + i, static_cast<uint8_t>(i + 1));
  }
  // y is fixed at 20.75 and arrives as 20 in each case, so the place is cut to a whole number and
  // not rounded.
  void draw(int32_t direction, int32_t n, float x, float sx) {
    drawn.clear();
    game::guest::call_guest(g, sym::digit_buffer_draw, direction, n, x, 20.75f, sx, 1.5f);
  }
  std::vector<DigitCall> drawn;
};

TEST_F(DigitBuffer, DirectionsAndCounts) {
  // Widths: 1 is 6, 2 and 3 are 10 pixels.
  struct Case {
    const char* name;
    int32_t direction, n;
    float x, sx;
    std::vector<DigitCall> want;
  };
  // Leftward, the width is taken off before the digit is drawn: 100 - 6 = 94, then 84 and 74.
  // Rightward, the pen moves after the draw, by 10 * 2 from 100.5 to 120.5 and 140.5, each cut
  // only when drawn. With a count of 2 the rightward run starts at the second stored digit, and
  // the third is left out.
  const Case kCases[] = {
      {"leftward, digit 0 nearest x",
       1,
       3,
       100.0f,
       1.0f,
       {{1, 94, 20, 1, 1.5f}, {2, 84, 20, 1, 1.5f}, {3, 74, 20, 1, 1.5f}}},
      {"any other direction is leftward",
       -7,
       3,
       100.0f,
       1.0f,
       {{1, 94, 20, 1, 1.5f}, {2, 84, 20, 1, 1.5f}, {3, 74, 20, 1, 1.5f}}},
      {"rightward, the digit stored last leftmost",
       0,
       3,
       100.5f,
       2.0f,
       {{3, 100, 20, 2, 1.5f}, {2, 120, 20, 2, 1.5f}, {1, 140, 20, 2, 1.5f}}},
      {"fewer digits", 0, 2, 10.0f, 1.0f, {{2, 10, 20, 1, 1.5f}, {1, 20, 20, 1, 1.5f}}},
      {"none", 0, 0, 10.0f, 1.0f, {}},
      {"a negative count", 1, -1, 10.0f, 1.0f, {}},
  };
  for (const Case& c : kCases) {
    draw(c.direction, c.n, c.x, c.sx);
    EXPECT_EQ(drawn, c.want) << c.name;
  }
}

}  // namespace
