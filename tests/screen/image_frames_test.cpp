// Frames of level images by number and their sizes, and the 4-bit texture
// load.
#include "game/kernel/resource.h"
#include "game/records/screen/image.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using screentest::FrameSpec;
using namespace game::screen;

// Checks how a frame is found by number, how its size is read, and the exact commands of the 4-bit
// texture load. The fixture turns the fake image helpers off, so the guest's own frame lookup and
// load routine run here. Output words are filled with known values before each lookup, which lets
// a test tell a stored result from one left alone.
constexpr int32_t kId = 12;
constexpr uint32_t kOut = 0x80270000;  // the frame address, then the kind byte

class ImageFrames : public screentest::Draw2dTest {
 protected:
  bool fake_image_helpers() const override { return false; }
  // The frame's address, and the kind byte (0xAB when it was not written).
  std::pair<uint32_t, uint8_t> frame_of(uint32_t handle, int32_t frame) {
    // Neither fill value is a result the tests expect, so a skipped write is visible.
    g.write_u32(kOut, 0xDEADBEEF);
    g.write_u8(kOut + 4, 0xAB);
    game::guest::call_guest(g, sym::image_frame, handle, frame, kOut, kOut + 4);
    return {g.u32(kOut), g.u8(kOut + 4)};
  }
};

TEST_F(ImageFrames, FrameNumbersWrapIntoTheCount) {
  const screentest::BuiltImage img = services.add_image(
      kId, {screentest::glyph_frame(8, 8), FrameSpec{0, 1, 1, 4, 4, {{4, 4}}}, screentest::glyph_frame(2, 2)});
  const uint32_t h = services.image_handle(kId);
  const struct {
    int32_t frame;
    size_t want;
  } kCases[] = {{0, 0}, {1, 1}, {4, 1}, {3, 0}, {-1, 2}, {-3, 0}, {-4, 2}};
  // Negative numbers wrap upwards: -4 of 3 gives 2, where a plain remainder would give -1. Frame 1
  // is the sole colour frame, so the kind byte confirms which frame was found.
  for (const auto& c : kCases) {
    const auto [addr, kind] = frame_of(h, c.frame);
    EXPECT_EQ(addr, img.frames[c.want]) << "frame " << c.frame;
    EXPECT_EQ(kind, c.want == 1 ? 0 : 1) << "frame " << c.frame;
  }
}

TEST_F(ImageFrames, NoHandleOrNoFramesGiveAddressZeroAndLeaveTheKind) {
  EXPECT_EQ(frame_of(0, 0), std::pair(0u, uint8_t{0xAB}));
  const screentest::BuiltImage img = services.add_image(kId, {screentest::glyph_frame(8, 8)});
  // A count of 0 cannot be used to wrap a number, and a negative one is treated alike: the address
  // becomes 0 and the kind byte is not written.
  for (int16_t count : {0, -2}) {
    g.write(img.resource, ImageResource::frame_count, count);
    EXPECT_EQ(frame_of(services.image_handle(kId), 5), std::pair(0u, uint8_t{0xAB})) << "count " << count;
  }
}

TEST_F(ImageFrames, SizeIsStoredAsWordsAndTheImageReleased) {
  // Frame 3 of 2 wraps to the second frame. Its height of 0x8001 has the top bit of a halfword set
  // and would read 0xFFFF8001 if it were sign-extended.
  services.add_image(kId, {screentest::glyph_frame(8, 8), FrameSpec{1, 1, 1, 300, 0x8001, {{4, 4}}}});
  g.write_u32(kOut, 0xFFFFFFFF);
  g.write_u32(kOut + 4, 0xFFFFFFFF);
  game::guest::call_guest(g, sym::image_frame_size, kId, 3, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), 300u);
  EXPECT_EQ(g.u32(kOut + 4), 0x8001u) << "unsigned";
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 12 flags 4 sync 1", "res_release image 12"}));
}

TEST_F(ImageFrames, SizeOfAnUnknownImageLeavesBoth) {
  g.write_u32(kOut, 7);
  g.write_u32(kOut + 4, 9);
  game::guest::call_guest(g, sym::image_frame_size, 77, 0, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), 7u);
  EXPECT_EQ(g.u32(kOut + 4), 9u);
  // Nothing was obtained, so no release follows the lookup.
  EXPECT_EQ(calls(), (std::vector<std::string>{"world_image_get 77 flags 4 sync 1"}));
}

TEST_F(ImageFrames, IntensityLoadIsOneBlockIntoTileZero) {
  constexpr uint32_t kTexels = 0x80271000;
  game::guest::call_guest(g, sym::dl_load_texture_i, kTexels, 16u, 8u);
  // The 4-bit texels are loaded as 16-bit words: 16 x 8 texels make 64 bytes or 32 words, so the
  // last index is 0x01F. A line is one 64-bit word, which gives the step 0x800.
  const std::vector<Cmd> want = {{0xFD900000, kTexels},    {0xF5900000, 0x07000000}, {0xE6000000, 0},
                                 {0xF3000000, 0x0701F800}, {0xE7000000, 0},          {0xF5800200, 0},
                                 {0xF2000000, 0x0003C01C}};
  EXPECT_EQ(list(), want);
}

TEST_F(ImageFrames, IntensityLoadWordsPerLineAndLastWord) {
  const struct {
    // load_block holds the index L of the last 16-bit word and the line step D; line is the number
    // of 64-bit words per row of texels.
    uint32_t w, h, load_block, line;
  } kCases[] = {
      {8, 8, 0x0700F800, 1},      // below 16 texels a line: D 2048
      {32, 8, 0x0703F400, 2},     // D (2047 + 2) / 2
      {64, 64, 0x073FF200, 4},    // L 1023
      {128, 128, 0x077FF100, 8},  // L capped at 2047
  };
  for (const auto& c : kCases) {
    restart_list();
    game::guest::call_guest(g, sym::dl_load_texture_i, 0x80271000u, c.w, c.h);
    const std::vector<Cmd> l = list();
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[3].w1, c.load_block) << c.w << " x " << c.h;
    // 8 texels fill only half a 64-bit word, yet the line count is rounded up to 1.
    EXPECT_EQ(l[5].w0, 0xF5800000 | c.line << 9) << c.w << " x " << c.h;
    // The tile size holds the last column and row in quarter texels, so 8 becomes 7 * 4 = 28.
    EXPECT_EQ(l[6].w1, ((c.w - 1) * 4) << 12 | (c.h - 1) * 4) << c.w << " x " << c.h;
  }
}

}  // namespace
