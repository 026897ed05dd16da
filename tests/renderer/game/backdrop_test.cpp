// The level backdrop: loading with its edge cases, the vertex buffer, the
// per-View matrix and the commands of a draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/vector.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/backdrop.h"
#include "game/render/sym.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tests/support/data_image.h"

namespace {

using game::guest::call_guest;
using game::render::Vertex;
using rendertest::Blob;
using game::world::World;
namespace bd = game::render::backdrop;

// Runs the backdrop's guest functions on a small made-up level and checks their effects in guest
// memory. The fixture writes round tuning constants, replaces memory and mode calls with recording
// fakes and resets the backdrop; level() then plants a table, a level record and an image, and
// answers the image's request. Loading turns these into a vertex buffer, updating writes a View's
// matrix, and drawing emits commands from both, so each test calls them in that order. Expected
// numbers follow from the constants below and change with them.
constexpr uint32_t kBase = 0x00400000;  // ROM base of the backdrop table's offsets
constexpr uint32_t kMtx = 0x80300000;   // a View's backdrop_mtx
// One tile is 64 x 32 texels at one byte each.
constexpr uint32_t kTileBytes = 2048;
// Values picked so results can be worked by hand: a side runs from -50 to 50, 100 units, and four
// columns make each tile 25 wide and 25 x 0.5 = 12.5 high.
constexpr float kFirstX = -50.0f, kHeightFactor = 0.5f, kSideZ = -60.0f, kColourA = 100.0f, kColourB = 50.0f,
                kColourScale = 2.0f, kOpaque = 1.0f, kSideAlpha = 200.0f, kCapAlpha = 100.0f, kBoxScale = 1.0f,
                kOffsetA = 0.01f, kOffsetB = 1.0f, kShare = 0.5f;

class BackdropTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as everything below writes through the guest memory it
    // prepares.
    RenderTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(bd::first_column_x, kFirstX);
    d.put(bd::tile_height_factor, kHeightFactor);
    d.put(bd::side_z, kSideZ);
    d.put(bd::colour_a, kColourA);
    d.put(bd::colour_b, kColourB);
    d.put(bd::colour_scale, kColourScale);
    d.put(bd::opaque_weight, kOpaque);
    d.put(bd::side_alpha_scale, kSideAlpha);
    d.put(bd::cap_alpha_scale, kCapAlpha);
    d.put(bd::box_scale, kBoxScale);
    d.put(bd::offset_factor_a, kOffsetA);
    d.put(bd::offset_factor_b, kOffsetB);
    d.put(bd::camera_height_share, kShare);
    d.put_f32(game::math::mtx_build_data::kScalingOne, 1.0f);
    d.put_f32(game::math::matrix_data::kFixedScale, 65536.0f);
    // Records the size asked for and returns a handle to a zeroed block, or 0 when alloc_fails is
    // set, which is how a test plays the out-of-memory case.
    fake(sym::mem_alloc, [this](guest::Unread, uint32_t size, uint32_t, guest::Unread) -> uint32_t {
      allocs.push_back(size);
      return alloc_fails ? 0 : make_handle(place_zeros(size));
    });
    fake(sym::mem_free, [this](guest::Unread, uint32_t h) { frees.push_back(h); });
    // These two fakes only note the mode number. What they would add to the display list is absent
    // from emitted(), so modes and commands are checked apart.
    fake(sym::set_combine_mode, [this](guest::Guest& tg) { modes.push_back("combine " + std::to_string(tg.a0())); });
    fake(sym::set_render_mode, [this](guest::Guest& tg) { modes.push_back("render " + std::to_string(tg.a0())); });
    g.write(World::base, World::rom_sub18, kBase);
    // Comes last, so each test begins with nothing loaded or held.
    call_guest(g, sym::backdrop_reset);
  }

  // A level whose backdrop table has count entries and whose record names
  // index; entry 0 is an image of width x height texels.
  void level(int16_t index, uint32_t count, int16_t width, int16_t height) {
    Blob table;
    rendertest::put_be32(table, count);
    // One offset more than there are entries: the one after an entry marks its end. Entry 0 thus
    // spans 0x000 to 0x100, the size of 0x100 the load test expects to be requested.
    for (uint32_t i = 0; i <= count; i++) rendertest::put_be32(table, 0x100 * i);
    g.write(World::base, World::backdrop_table, place(table));
    Blob info(0x18, 0);
    // The index is a signed 16-bit number stored high byte first, so -1 becomes FF FF.
    info[0x14] = static_cast<uint8_t>(index >> 8);
    info[0x15] = static_cast<uint8_t>(index);
    g.write(World::base, World::level_info, place(info));
    image_data = place(image(width, height));
    image_handle = make_handle(image_data);
    // Entry 0 has offset 0, so the request for its data arrives at kBase itself.
    answer(kBase, image_handle);
  }
  // Builds three parts: a header with width, height, vertical offset 8 and cap colour; a palette
  // of 256 two-byte entries behind two words; and two sides of tiles. Texels and palette stay zero
  // because the tests compare addresses, not pictures.
  Blob image(int16_t width, int16_t height) {
    Blob header;
    for (int16_t v : {width, height, int16_t{8}}) rendertest::put_be16(header, static_cast<uint16_t>(v));
    header.insert(header.end(), {0x11, 0x22, 0x33, 0});
    Blob palette;
    rendertest::put_be32(palette, 2);
    rendertest::put_be32(palette, 256);
    palette.resize(8 + 512, 0);
    // At least one tile is kept, so an image too small for the loader, such as 63 wide, is still
    // well formed and is refused for its size alone.
    const uint32_t tiles = static_cast<uint32_t>(std::max(width / 64, 1) * std::max(height / 32, 1));
    Blob side;
    rendertest::put_be32(side, kTileBytes);
    rendertest::put_be32(side, tiles);
    side.resize(8 + tiles * kTileBytes, 0);
    Blob images;
    rendertest::put_be32(images, static_cast<uint32_t>(side.size()));
    rendertest::put_be32(images, 2);
    images.insert(images.end(), side.begin(), side.end());
    images.insert(images.end(), side.begin(), side.end());
    return rendertest::offset_block({header, palette, images});
  }
  // Offsets follow a leading word and count from the start of the block.
  uint32_t entry(uint32_t i) const { return image_data + g.u32(image_data + 4 + 4 * i); }
  // Skips the two words ahead of the sides, then whole sides by their stored size, then the side's
  // own two words, and last the tiles of 2048 bytes.
  uint32_t side_tile(uint32_t side, uint32_t tile) const {
    const uint32_t images = entry(2);
    return images + 8 + side * g.u32(images) + 8 + tile * kTileBytes;
  }

  std::vector<uint32_t> allocs, frees;
  std::vector<std::string> modes;
  bool alloc_fails = false;
  uint32_t image_data = 0, image_handle = 0;
};

TEST_F(BackdropTest, A256By64ImageGivesFourColumnsTwoRowsAndItsVertices) {
  level(0, 1, 256, 64);
  call_guest(g, sym::backdrop_load);
  ASSERT_EQ(bd::loaded.get(g), 1);
  EXPECT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].size, 0x100u);
  EXPECT_EQ(gets[0].flags, 3u);
  EXPECT_EQ(gets[0].sync, 1u);
  EXPECT_EQ(bd::columns.get(g), 4);
  EXPECT_EQ(bd::rows.get(g), 2);
  EXPECT_EQ(bd::width.get(g), 256);
  EXPECT_EQ(bd::y_offset.get(g), 8);
  EXPECT_EQ(g.u32(bd::kCapColour), 0x112233FFu);
  // Four sides of 4 x 2 tiles with 4 vertices each are 128, plus 4 for the cap: 132 x 16 bytes =
  // 2112.
  EXPECT_EQ(allocs, (std::vector<uint32_t>{2112}));
  const uint32_t v = bd::vertices.get(g);
  // A handle is the address of a word that holds the block's address, so reading through it must
  // give the vertices.
  EXPECT_EQ(g.u32(bd::vertex_handle.get(g)), v);

  // width 100 / 4 = 25, step -12.5: the first row's top at 25, its bottom at trunc(12.5)
  struct Want {
    int16_t x, y, z, s, t;
  };
  // A tile's corners run clockwise from the top left. 0x1000 and 0x800 are 64 per texel for 64 x
  // 32 texels; the texture scale of 0x8000 in the draw halves them to the usual 32 per texel.
  const Want tile0[4] = {
      {-50, 25, -60, 0, 0}, {-25, 25, -60, 0x1000, 0}, {-25, 12, -60, 0x1000, 0x800}, {-50, 12, -60, 0, 0x800}};
  for (uint32_t k = 0; k < 4; k++) {
    const uint32_t at = v + 16 * k;
    EXPECT_EQ(g.read(at, Vertex::x), tile0[k].x) << k;
    EXPECT_EQ(g.read(at, Vertex::y), tile0[k].y) << k;
    EXPECT_EQ(g.read(at, Vertex::z), tile0[k].z) << k;
    EXPECT_EQ(g.read(at, Vertex::s), tile0[k].s) << k;
    EXPECT_EQ(g.read(at, Vertex::t), tile0[k].t) << k;
    EXPECT_EQ(g.read(at, Vertex::c3), 0xFF);
  }
  // A tile takes 4 x 16 = 64 bytes, so tile 7 starts at 448. Its left edge is -50 + 3 x 25 = 25,
  // and its third vertex, 32 bytes on, lies on the bottom edge at 25 - 2 x 12.5 = 0.
  const uint32_t last_of_side0 = v + 7 * 64;  // row 1, column 3: x 25, y 12 down to 0
  EXPECT_EQ(g.read(last_of_side0, Vertex::x), 25);
  EXPECT_EQ(g.read(last_of_side0 + 32, Vertex::y), 0);
  // Each side turns the tile about the vertical axis and colours it.
  struct SideWant {
    int16_t x, z;
    uint8_t r, g, b;
  };
  // Each side takes the previous one's x and z to z and -x: (-50, -60) becomes (-60, 50), then
  // (50, 60), then (60, -50). The colours are 100 x 2 = 200 and 50 x 2 = 100, in blue or red by
  // turns.
  const SideWant sides[4] = {{-50, -60, 0, 0, 200}, {-60, 50, 200, 0, 0}, {50, 60, 0, 0, 100}, {60, -50, 100, 0, 0}};
  for (uint32_t s = 0; s < 4; s++) {
    const uint32_t at = v + s * 8 * 64;
    EXPECT_EQ(g.read(at, Vertex::x), sides[s].x) << s;
    EXPECT_EQ(g.read(at, Vertex::z), sides[s].z) << s;
    EXPECT_EQ(g.u8(at + 12), sides[s].r) << s;
    EXPECT_EQ(g.u8(at + 13), sides[s].g) << s;
    EXPECT_EQ(g.u8(at + 14), sides[s].b) << s;
    // The cap's four vertices lie behind the 32 side tiles, one for each side, and take its
    // position but a fixed colour.
    const uint32_t cap = v + 4 * 8 * 64 + 16 * s;
    EXPECT_EQ(g.read(cap, Vertex::x), sides[s].x) << "cap copies the side's first vertex";
    EXPECT_EQ(g.read(cap, Vertex::y), 25);
    EXPECT_EQ(g.u8(cap + 12), 0);
    EXPECT_EQ(g.u8(cap + 13), 0x80);
    EXPECT_EQ(g.u8(cap + 14), 0);
    EXPECT_EQ(g.u8(cap + 15), 0xFF);
  }
}

// Columns are width / 64 and rows height / 32, rounded down, and both must be at least 1: 300
// gives 4 columns, 63 gives none, and a height of 31 leaves 1 column but no row. A negative index,
// or one not below the count, stops the load before any data is requested.
TEST_F(BackdropTest, WidthAndIndexDecideWhetherThereIsABackdrop) {
  struct Case {
    const char* name;
    int16_t index;
    uint32_t count;
    int16_t width, height;
    int32_t loaded, columns;
    bool fetched;
  };
  const Case kCases[] = {
      {"width 300", 0, 1, 300, 32, 1, 4, true},   {"width 63", 0, 1, 63, 32, 0, 0, true},
      {"height 31", 0, 1, 64, 31, 0, 1, true},    {"index -1", -1, 1, 64, 32, 0, 0, false},
      {"index -2", -2, 1, 64, 32, 0, 0, false},   {"index past the table", 1, 1, 64, 32, 0, 0, false},
      {"empty table", 0, 0, 64, 32, 0, 0, false},
  };
  for (const Case& c : kCases) {
    // Reset clears the held handle of the case before, so the check on the image below sees only
    // this case's load.
    call_guest(g, sym::backdrop_reset);
    gets.clear();
    allocs.clear();
    level(c.index, c.count, c.width, c.height);
    call_guest(g, sym::backdrop_load);
    EXPECT_EQ(bd::loaded.get(g), c.loaded) << c.name;
    EXPECT_EQ(gets.size(), c.fetched ? 1u : 0u) << c.name;
    // The column count is checked only where an image arrived to compute it from.
    if (c.fetched) {
      EXPECT_EQ(bd::columns.get(g), c.columns) << c.name;
    }
    EXPECT_EQ(allocs.size(), c.loaded ? 1u : 0u) << c.name;
    EXPECT_EQ(bd::image.get(g), c.fetched ? image_handle : 0u) << c.name << ": a too small image stays held";
  }
  // The width of 300 builds 25-unit tiles like 256.
  level(0, 1, 300, 32);
  call_guest(g, sym::backdrop_reset);
  call_guest(g, sym::backdrop_load);
  // The second vertex is the first tile's right edge: -50 + 100 / 4 = -25, so the 44 spare texels
  // do not narrow the tiles.
  EXPECT_EQ(g.read(bd::vertices.get(g) + 16, Vertex::x), -25);
}

TEST_F(BackdropTest, WithoutMemoryThereIsNoBackdrop) {
  level(0, 1, 64, 32);
  // The request now yields 0. Without an image the vertex buffer must not be asked for either.
  answer(kBase, 0);
  call_guest(g, sym::backdrop_load);
  EXPECT_EQ(bd::loaded.get(g), 0) << "no image";
  EXPECT_TRUE(allocs.empty());

  answer(kBase, image_handle);
  alloc_fails = true;
  call_guest(g, sym::backdrop_load);
  EXPECT_EQ(bd::loaded.get(g), 0) << "no vertex buffer";
  EXPECT_EQ(bd::image.get(g), image_handle) << "held until freed";
  // Update and draw are called every frame whatever the load gave, so both must cope with a
  // missing vertex buffer.
  call_guest(g, sym::backdrop_update, kMtx, 0x80301000u);
  call_guest(g, sym::backdrop_draw, kMtx);
  EXPECT_TRUE(emitted().empty());
  call_guest(g, sym::backdrop_free);
  // Only the image is freed; the vertex handle is 0 and must not reach mem_free.
  EXPECT_EQ(frees, (std::vector<uint32_t>{image_handle}));
}

TEST_F(BackdropTest, ResetForgetsAndFreeFreesWithoutTouchingLoaded) {
  level(0, 1, 64, 32);
  call_guest(g, sym::backdrop_load);
  const uint32_t vh = bd::vertex_handle.get(g);
  call_guest(g, sym::backdrop_free);
  // The image goes first, then the vertices. Both handles are zeroed afterwards, which makes the
  // second free below do nothing.
  EXPECT_EQ(frees, (std::vector<uint32_t>{image_handle, vh}));
  EXPECT_EQ(bd::image.get(g), 0u);
  EXPECT_EQ(bd::vertex_handle.get(g), 0u);
  // The loaded flag outlives the free, so it does not tell whether the handles are still held;
  // reset is what clears it.
  EXPECT_EQ(bd::loaded.get(g), 1);
  call_guest(g, sym::backdrop_free);
  EXPECT_EQ(frees.size(), 2u) << "nothing left to free";

  call_guest(g, sym::backdrop_load);
  call_guest(g, sym::backdrop_reset);
  EXPECT_EQ(bd::loaded.get(g), 0);
  EXPECT_EQ(bd::image.get(g), 0u);
  // Reset drops the handles without releasing them, so a caller that still holds a backdrop has to
  // free it first.
  EXPECT_EQ(frees.size(), 2u) << "reset frees nothing";
}

TEST_F(BackdropTest, UpdateWritesThisFramesHalfCentredOnTheCamera) {
  level(0, 1, 256, 32);
  call_guest(g, sym::backdrop_load);
  const uint32_t cam = 0x80301000;
  game::math::write_vec3(g, cam, {100.0f, 40.0f, -20.0f});
  // The 128 bytes are two matrices of 64, one for each frame parity. The pattern shows whether the
  // half not in turn was written.
  g.fill(kMtx, 0x5A, 128);
  game::kernel::words::frame_parity.set(g, 1);
  call_guest(g, sym::backdrop_update, kMtx, cam);
  using game::math::MtxFixed;
  EXPECT_EQ(g.u32(kMtx), 0x5A5A5A5Au) << "the other half stays";
  const uint32_t m = kMtx + 64;
  // q = 1400 / 4 = 350, f = 3.5: 40 + 8 x 3.5 - 0.5 x 40 = 48
  EXPECT_EQ(g.read(m, MtxFixed::int_part[12]), 100);
  EXPECT_EQ(g.read(m, MtxFixed::int_part[13]), 48);
  // Height is the one axis with a correction; x and z are the camera's own, which keeps the
  // backdrop centred around it.
  EXPECT_EQ(g.read(m, MtxFixed::int_part[14]), -20);
  EXPECT_EQ(g.read(m, MtxFixed::int_part[0]), 1);
  EXPECT_EQ(g.read(m, MtxFixed::int_part[15]), 1);
}

TEST_F(BackdropTest, DrawLoadsEachTileAndTheCap) {
  level(0, 1, 64, 32);  // one tile per side
  call_guest(g, sym::backdrop_load);
  game::kernel::words::frame_parity.set(g, 1);
  // The weight lies behind the two matrices, at 2 x 64 = 0x80. At 0.5 the side alpha is 200 x 0.5
  // = 100 (0x64) and the cap alpha 100 x 0.5 = 50 (0x32), the low bytes of the two FA commands
  // below.
  g.write_f32(kMtx + 0x80, 0.5f);
  call_guest(g, sym::backdrop_draw, kMtx);
  const uint32_t v = bd::vertices.get(g);
  std::vector<gbi::Cmd> want = {{0xE7000000, 0},          {0xE3000A01, 0},
                                {0xD9F8FFFF, 0},          {0xD9FFF9FF, 0},
                                {0xE3001001, 0x00008000}, {0xD7000002, 0x80008000},
                                {0xE3001201, 0x00002000}, {0xE3000C00, 0x00080000},
                                {0xDA380003, kMtx + 64},  {0xFD100000, entry(1) + 8},
                                {0xE8000000, 0},          {0xF5000100, 0x07000000},
                                {0xE6000000, 0},          {0xF0000000, 0x073FC000},
                                {0xE7000000, 0}};
  for (uint32_t s = 0; s < 4; s++) {
    // The image has two sides for four faces, so opposite faces share texels through s % 2, while
    // the vertices advance 64 bytes a face.
    const std::vector<gbi::Cmd> tile = {
        {0xFD500000, side_tile(s % 2, 0)}, {0xF5500000, 0x07080200}, {0xE6000000, 0},
        {0xF3000000, 0x073FF100},          {0xE7000000, 0},          {0xF5481000, 0x00080200},
        {0xF2000000, 0x000FC07C},          {0xFA000000, 0xFF00FF64}, {0x01004008, v + 64 * s},
        {0x06000204, 0x00040600}};
    want.insert(want.end(), tile.begin(), tile.end());
  }
  // With one tile a side the cap's vertices start at 4 x 64 = 256. It is drawn in the header's
  // colour and loads no texture of its own.
  const std::vector<gbi::Cmd> cap = {
      {0xE7000000, 0}, {0xFA000000, 0x11223332}, {0x01004008, v + 256}, {0x06000204, 0x00040600}};
  want.insert(want.end(), cap.begin(), cap.end());
  EXPECT_EQ(emitted(), want) << listing();
  EXPECT_EQ(modes, (std::vector<std::string>{"combine 24", "render 21", "combine 25"}));

  modes.clear();
  clear_list();
  // A weight equal to the opaque constant picks other render and combine modes for the sides; the
  // cap's combine stays 25.
  g.write_f32(kMtx + 0x80, kOpaque);
  call_guest(g, sym::backdrop_draw, kMtx);
  EXPECT_EQ(modes, (std::vector<std::string>{"render 30", "combine 40", "combine 25"}));
  // Fifteen set-up commands precede the first tile, whose eighth command sets the colour.
  EXPECT_EQ(emitted()[15 + 7].w1, 0xFF00FF00u | 200u) << "trunc(200 x 1.0)";
}

TEST_F(BackdropTest, NothingIsDrawnWithoutABackdrop) {
  level(-1, 1, 64, 32);
  call_guest(g, sym::backdrop_load);
  call_guest(g, sym::backdrop_draw, kMtx);
  EXPECT_TRUE(emitted().empty());
  EXPECT_TRUE(modes.empty());
}

}  // namespace
