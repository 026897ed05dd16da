// The text quad buffer: allocation, release, glyph quads and image quads.
#include "game/kernel/resource.h"
#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using namespace game::screen;

constexpr uint32_t kTs = TextState::base;

class TextQuads : public screentest::Draw2dTest {
 protected:
  // Returns the vertices word as it stands after the call. When the allocation fails that is the
  // old value, so a test of failure must look at the handle instead.
  uint32_t alloc() {
    game::guest::call_guest(g, sym::quad_vertices_alloc, kTs);
    return g.read(kTs, TextState::quad_vertices);
  }
};

TEST_F(TextQuads, AllocationWritesEveryVertex) {
  // A count other than 0 shows that allocating does not reset it.
  g.write(kTs, TextState::quad_count, int16_t{7});
  const uint32_t v = alloc();
  // 0x8000 bytes are 512 quads of four 16-byte vertices, which is where the quad limit comes from.
  EXPECT_EQ(calls(), (std::vector<std::string>{"mem_alloc 0x00008000 flags 0x00000023"}));
  const uint32_t h = g.read(kTs, TextState::quad_vertex_handle);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(v, g.read(h, game::kernel::MemHandle::data));
  EXPECT_EQ(g.read(kTs, TextState::quad_count), 7);
  struct Corner {
    int16_t x, y, s, t;
  };
  // The four corners repeat through the buffer, so vertex i has the values of corner i % 4. Depth,
  // flag and the white colour are the same for all.
  const Corner kCorners[4] = {{-1, 1, 0, 0}, {1, 1, 2048, 0}, {1, -1, 2048, 2048}, {-1, -1, 0, 2048}};
  int faults = 0;
  for (uint32_t i = 0; i < kQuadVertexCount; i++) {
    const uint32_t a = v + 16 * i;
    const Corner& c = kCorners[i % 4];
    const bool ok = g.read(a, QuadVertex::x) == c.x && g.read(a, QuadVertex::y) == c.y &&
                    g.read(a, QuadVertex::z) == -300 && g.read(a, QuadVertex::flag) == 0 &&
                    g.read(a, QuadVertex::s) == c.s && g.read(a, QuadVertex::t) == c.t && g.u32(a + 12) == 0xFFFFFFFF;
    // The count goes up for every bad vertex, but only the first four are reported one by one,
    // which keeps a broken fill from flooding the output.
    if (!ok && faults++ < 4) ADD_FAILURE() << "vertex " << i;
  }
  EXPECT_EQ(faults, 0);
}

TEST_F(TextQuads, AFailedAllocationLeavesTheVerticesWord) {
  services.fail_alloc = true;
  // Both words start out non-zero, so the one that the failed call writes can be told from the one
  // it leaves.
  g.write(kTs, TextState::quad_vertex_handle, 0x80123400u);
  g.write(kTs, TextState::quad_vertices, 0x80123500u);
  alloc();
  EXPECT_EQ(g.read(kTs, TextState::quad_vertex_handle), 0u);
  EXPECT_EQ(g.read(kTs, TextState::quad_vertices), 0x80123500u);
}

TEST_F(TextQuads, FreeReleasesTheBufferAndClearsBothWords) {
  alloc();
  restart_list();
  game::guest::call_guest(g, sym::quad_vertices_free, kTs);
  EXPECT_EQ(calls(), (std::vector<std::string>{"mem_free block 0x00008000"}));
  EXPECT_EQ(g.read(kTs, TextState::quad_vertex_handle), 0u);
  EXPECT_EQ(g.read(kTs, TextState::quad_vertices), 0u);

  // On an empty record it only clears the words.
  restart_list();
  // The handle is already 0 from the first free. Release goes by the handle, so a vertices word
  // alone frees nothing.
  g.write(kTs, TextState::quad_vertices, 0x80123500u);
  game::guest::call_guest(g, sym::quad_vertices_free, kTs);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(g.read(kTs, TextState::quad_vertices), 0u);
}

TEST_F(TextQuads, AGlyphIsOneQuadOfItsFirstTile) {
  const uint32_t v = alloc();
  const screentest::BuiltImage img = services.add_image(2, {screentest::glyph_frame(10, 12)});
  restart_list();
  game::guest::call_guest(g, sym::glyph_quad_draw, img.frames[0], int16_t{20}, int16_t{30}, 1.0f, 1.0f);
  // The tile header sits 0x10 bytes into the frame. The vertex command loads four vertices into
  // slots 0 to 3, and the triangle command holds slot numbers doubled: 2, 1, 0 and 0, 3, 2.
  const std::vector<Cmd> want = {
      screentest::load_i_mark(img.frames[0] + 0x10, 10, 12), {0x01004008, v}, {0x06040200, 0x00000604}};
  EXPECT_EQ(list(), want);
  struct Corner {
    int16_t x, y, s, t;
  };
  // y grows downward, and the texture coordinates take 64 units per pixel of the tile: 10 gives
  // 640 and 12 gives 768. They depend on the tile size, not on the place.
  const Corner kWant[4] = {{20, 30, 0, 0}, {30, 30, 640, 0}, {30, 42, 640, 768}, {20, 42, 0, 768}};
  for (uint32_t i = 0; i < 4; i++) {
    const uint32_t a = v + 16 * i;
    EXPECT_EQ(g.read(a, QuadVertex::x), kWant[i].x) << i;
    EXPECT_EQ(g.read(a, QuadVertex::y), kWant[i].y) << i;
    EXPECT_EQ(g.read(a, QuadVertex::s), kWant[i].s) << i;
    EXPECT_EQ(g.read(a, QuadVertex::t), kWant[i].t) << i;
    EXPECT_EQ(g.read(a, QuadVertex::z), -300) << i;
  }
  EXPECT_EQ(g.read(kTs, TextState::quad_count), 1);

  // The next quad takes the next four vertices; scales and negative places.
  restart_list();
  game::guest::call_guest(g, sym::glyph_quad_draw, img.frames[0], int16_t{-5}, int16_t{2}, 1.5f, 0.5f);
  // One quad is 4 * 16 = 64 bytes. Its right edge is -5 + 10 * 1.5 = 10 and its bottom edge 2 + 12
  // * 0.5 = 8.
  EXPECT_EQ(list()[1], (Cmd{0x01004008, v + 64}));
  EXPECT_EQ(g.read(v + 64 + 16, QuadVertex::x), 10);
  EXPECT_EQ(g.read(v + 64 + 32, QuadVertex::y), 8);
}

TEST_F(TextQuads, AnImageQuadIsDrawnWhileRoomIsLeft) {
  const uint32_t v = alloc();
  const screentest::BuiltImage img = services.add_image(30, {screentest::FrameSpec{0, 1, 1, 8, 4, {{8, 4}}}});
  // Quad 511 is the last one, at byte 511 * 64 of the buffer. Drawing it brings the count to 512,
  // so the same call below finds no room and returns before it fetches the image.
  g.write(kTs, TextState::quad_count, int16_t{511});
  restart_list();
  game::guest::call_guest(g, sym::image_draw_quad, 30, 0, 40, 50, 1.0f, 1.0f);
  // The kind-0 frame is read as an intensity frame all the same.
  const std::vector<Cmd> want = {
      screentest::load_i_mark(img.frames[0] + 0x10, 8, 4), {0x01004008, v + 511 * 64}, {0x06040200, 0x00000604}};
  EXPECT_EQ(list(), want);
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 30 flags 4 sync 1", "res_touch image 30",
                                               "res_release image 30"}));
  restart_list();
  game::guest::call_guest(g, sym::image_draw_quad, 30, 0, 40, 50, 1.0f, 1.0f);
  EXPECT_TRUE(list().empty());
  EXPECT_TRUE(calls().empty());
}

// The buffer is checked first: without one the image is not asked for. With a buffer, a missing
// image costs one fetch and has nothing to touch or release.
TEST_F(TextQuads, AnImageQuadNeedsABufferAndAnImage) {
  game::guest::call_guest(g, sym::image_draw_quad, 30, 0, 40, 50, 1.0f, 1.0f);
  EXPECT_TRUE(calls().empty());
  alloc();
  restart_list();
  game::guest::call_guest(g, sym::image_draw_quad, 31, 0, 40, 50, 1.0f, 1.0f);
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 31 flags 4 sync 1"}));
}

}  // namespace
