// A frame built like the game's at scale 4, drawn on one thread and on
// eight, with the span loops that take eight pixels at a time and without
// them: the console image and its target come out the same to the byte, in
// one cycle and in two with fog, 16- and 32-bit, bilinear and point-sampled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/guest/mem.h"
#include "lib/renderer/software_device.h"
#include "tests/support/guest_test.h"
#include "tests/renderer/support/game_frame.h"

namespace {

using kittest::GameFrame;

constexpr uint32_t kList = 0x80280000;

struct Case {
  const char* name;
  bool fog;
  uint32_t siz;
  bool bilinear;
};
const Case kCases[] = {
    {"one cycle, 16-bit, bilinear", false, gbi::kSiz16, true},
    {"two cycles with fog, 16-bit, bilinear", true, gbi::kSiz16, true},
    {"one cycle, 32-bit, point", false, gbi::kSiz32, false},
    {"two cycles with fog, 32-bit, point", true, gbi::kSiz32, false},
};

class LanesPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    rdram = tftest::fresh_guest_memory();
    kittest::write_game_frame_data(rdram);
  }
  void build(const Case& c) {
    GameFrame f;
    f.objects = 24, f.ground_rows = 8, f.fog_from = 900;
    f.fog = c.fog, f.siz = c.siz, f.bilinear = c.bilinear;
    uint32_t verts = GameFrame::kVerts;
    kittest::build_game_frame(rdram, kList, f, verts);
  }
  // The console image's bytes and then its target's.
  std::vector<uint8_t> draw(const Case& c, unsigned threads, bool wide) {
    RT64::SoftwareDevice device(threads);
    device.queue.set_wide(wide);
    RT64::RspState rsp;
    RT64::OutputConfig out;
    out.scale = 4;
    device.process(rdram, kList & 0xFFFFFF, 0, rsp, out);
    const uint8_t* image = gmem::host_ptr(rdram, GameFrame::kImage);
    std::vector<uint8_t> picture(image,
                                 image + GameFrame::kWidth * GameFrame::kHeight * (c.siz == gbi::kSiz32 ? 4 : 2));
    const RT64::Target* target = device.targets.find(GameFrame::kImage & 0xFFFFFF);
    EXPECT_NE(target, nullptr) << c.name;
    if (target) picture.insert(picture.end(), target->pixels.begin(), target->pixels.end());
    return picture;
  }

  uint8_t* rdram = nullptr;
};

TEST_F(LanesPicture, TheSamePictureOnAnyNumberOfThreadsWithAndWithoutLanes) {
  for (const Case& c : kCases) {
    build(c);
    const std::vector<uint8_t> plain = draw(c, 1, false);
    EXPECT_EQ(draw(c, 8, false), plain) << c.name << ": plain on eight threads";
    EXPECT_EQ(draw(c, 1, true), plain) << c.name << ": eight pixels at a time on one thread";
    EXPECT_EQ(draw(c, 8, true), plain) << c.name << ": eight pixels at a time on eight threads";
    // Ground, meshes, fog and the clear: many colours in the console image.
    std::vector<uint32_t> colours;
    for (uint32_t y = 0; y < GameFrame::kHeight; y += 8) {
      for (uint32_t x = 0; x < GameFrame::kWidth; x += 8) {
        const uint32_t at = GameFrame::kImage + (y * GameFrame::kWidth + x) * (c.siz == gbi::kSiz32 ? 4 : 2);
        colours.push_back(c.siz == gbi::kSiz32 ? gmem::u32(rdram, at) : gmem::u16(rdram, at));
      }
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << c.name << ": a varied picture";
  }
}

}  // namespace
