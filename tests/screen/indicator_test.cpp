// Player direction indicator records: creation and release.
#include "game/records/screen/image.h"
#include "game/screen/indicator.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using namespace game::screen;

constexpr uint32_t kInd = 0x80260000;  // as at Player + 0xC60

// Turns the image helper fakes off, so grid creation runs its real code and just the services
// beneath it (image lookup, allocation, release) are recorded by calls().
class Indicator : public screentest::Draw2dTest {
 protected:
  bool fake_image_helpers() const override { return false; }
  void SetUp() override {
    Draw2dTest::SetUp();
    // Fills the whole record with 0xAB before creation. Any field still holding that pattern
    // afterwards was not written, which is how the tests tell "left alone" from "set to zero".
    g.fill(kInd, 0xAB, PlayerIndicator::size);
    // Frame 1 has two 32x32 tiles and frame 2 a single 16x16 one. A grid gets four vertices for
    // each tile, so the two grids have 8 and 4 vertices. Their blocks are 0x80 and 0x40 bytes, 16
    // bytes to a vertex.
    services.add_image(kIndicatorImage,
                       {screentest::glyph_frame(8, 8), screentest::FrameSpec{0, 2, 1, 64, 32, {{32, 32}, {32, 32}}},
                        screentest::FrameSpec{1, 1, 1, 16, 16, {{16, 16}}}});
  }
  void create() { game::guest::call_guest(g, sym::player_indicator_create, kInd, 3, -4); }
};

TEST_F(Indicator, CreationBuildsGridsSquarePositionPictureAndPalette) {
  create();
  // The image is fetched and released once for each grid, and the second fetch comes after the
  // first release. A change that keeps the image across both grids alters this list.
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"world_image_get 501 flags 3 sync 1", "mem_alloc 0x00000080 flags 0x00000023",
                                      "mem_free image 501", "world_image_get 501 flags 3 sync 1",
                                      "mem_alloc 0x00000040 flags 0x00000023", "mem_free image 501"}));
  EXPECT_EQ(g.read(kInd + PlayerIndicator::grids[0], ImageGrid::vertex_count), 8);
  EXPECT_EQ(g.read(kInd + PlayerIndicator::grids[0], ImageGrid::width), 64);
  EXPECT_EQ(g.read(kInd + PlayerIndicator::grids[1], ImageGrid::vertex_count), 4);

  struct Corner {
    int16_t x, y, s, t;
  };
  // Corners run round the square from the origin. A side is 64 long and its texture coordinate is
  // 0x2000 = 64 x 128.
  const Corner kSquare[4] = {{0, 0, 0, 0}, {64, 0, 0x2000, 0}, {64, 64, 0x2000, 0x2000}, {0, 64, 0, 0x2000}};
  for (uint32_t i = 0; i < 4; i++) {
    const uint32_t v = kInd + PlayerIndicator::square + QuadVertex::size * i;
    EXPECT_EQ(g.read(v, QuadVertex::x), kSquare[i].x) << i;
    EXPECT_EQ(g.read(v, QuadVertex::y), kSquare[i].y) << i;
    EXPECT_EQ(g.read(v, QuadVertex::z), 0) << i;
    EXPECT_EQ(g.read(v, QuadVertex::flag), 0) << i;
    EXPECT_EQ(g.read(v, QuadVertex::s), kSquare[i].s) << i;
    EXPECT_EQ(g.read(v, QuadVertex::t), kSquare[i].t) << i;
    EXPECT_EQ(g.u32(v + 12), 0xFFFFFFFFu) << i;
  }
  EXPECT_EQ(g.read(kInd, PlayerIndicator::x), 3.0f);
  EXPECT_EQ(g.read(kInd, PlayerIndicator::y), -4.0f);
  EXPECT_EQ(g.read(kInd, PlayerIndicator::alpha), screentest::kIndicatorAlpha);
  // Creation skips the word at 0x0C, so a caller can't expect a known value there.
  EXPECT_EQ(g.u32(kInd + 0x0C), 0xABABABABu);

  int nonzero = 0;
  for (uint32_t i = 0; i < PlayerIndicator::picture_bytes; i++)
    nonzero += g.u8(kInd + PlayerIndicator::picture + i) != 0;
  EXPECT_EQ(nonzero, 0);
  // Colours are 16-bit with 5 bits each of red, green and blue and one alpha bit: 0xF801 is opaque
  // red. Entry 0 has alpha 0, so a cleared picture is see-through.
  const uint16_t kPalette[15] = {0x0000, 0xF801, 0x7801, 0x07C1, 0x03C1, 0x03FF, 0x01DF, 0xFFFF,
                                 0x7BDF, 0xFFC1, 0x7BC1, 0x423F, 0x47D1, 0xFFD1, 0xFA11};
  for (uint32_t i = 0; i < 15; i++) EXPECT_EQ(g.u16(kInd + PlayerIndicator::palette + 2 * i), kPalette[i]) << i;
  EXPECT_EQ(g.u16(kInd + PlayerIndicator::palette + 30), 0xABAB) << "entry 15 is not written";
}

TEST_F(Indicator, FreeingFreesTheGridsThatWereBuilt) {
  create();
  // Also drops the calls recorded by the creation, so the list below holds the releases alone.
  restart_list();
  game::guest::call_guest(g, sym::player_indicator_free, kInd);
  EXPECT_EQ(calls(), (std::vector<std::string>{"mem_free block 0x00000080", "mem_free block 0x00000040"}));
  EXPECT_NE(g.read(kInd + PlayerIndicator::grids[0], ImageGrid::handle), 0u) << "the words stay";

  // Grids that could not be built have handle 0 and are skipped.
  services.fail_alloc = true;
  // Runs on the same record, so the handles left by the first creation are overwritten with 0.
  create();
  // Gives just the second grid a handle by hand. The release has to test each handle on its own:
  // stopping at the first zero would miss this block.
  g.write(kInd + PlayerIndicator::grids[1], ImageGrid::handle, services.make_handle(0x80270000, 16, "second"));
  restart_list();
  game::guest::call_guest(g, sym::player_indicator_free, kInd);
  EXPECT_EQ(calls(), (std::vector<std::string>{"mem_free second"}));
}

TEST_F(Indicator, ClearingShowsPaletteEntryZeroEverywhere) {
  // A nonzero fill that differs from the 0xAB around it, so both a missed byte and a write beyond
  // the picture would show.
  g.fill(kInd + PlayerIndicator::picture, 0x5A, PlayerIndicator::picture_bytes);
  game::guest::call_guest(g, sym::indicator_image_clear, kInd);
  int nonzero = 0;
  for (uint32_t i = 0; i < PlayerIndicator::picture_bytes; i++)
    nonzero += g.u8(kInd + PlayerIndicator::picture + i) != 0;
  EXPECT_EQ(nonzero, 0);
  EXPECT_EQ(g.u16(kInd + PlayerIndicator::palette), 0xABAB) << "the picture only";
}

}  // namespace
