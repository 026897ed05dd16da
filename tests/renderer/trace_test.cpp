// Golden text of the display-list traces and the task trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "src/renderer/dl_trace.h"
#include "tests/support/guest_test.h"

namespace {

using dlkit::Builder;
using tf::renderer::DisplayListTracer;

constexpr uint32_t kTop = 0x80200000, kSub = 0x80210000, kViewport = 0x80220000, kMatrix = 0x80230000,
                   kVerts = 0x80240000;

// Gives the tracer a stream in memory, so that a test can compare its whole output as one string.
class Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    rdram = tftest::fresh_guest_memory();
    out = open_memstream(&buf, &len);
  }
  // The stream may still write to its buffer or move it until it is closed, so the close comes
  // before the free; the buffer then belongs to the caller.
  void TearDown() override {
    if (out) fclose(out);
    free(buf);
  }
  // Everything printed since SetUp, not only the newest lines. The flush brings buf and len up to
  // date; without it they could lag behind what the tracer wrote.
  std::string text() {
    fflush(out);
    return std::string(buf, len);
  }
  uint8_t* rdram = nullptr;
  FILE* out = nullptr;
  char* buf = nullptr;
  size_t len = 0;
};

// A top list that calls a sub-list between its own commands. Rectangle corners are in quarter
// pixels, so the fill's lower edge of 21 is traced as 5.25.
void write_frame(uint8_t* rdram) {
  gmem::write_u32(rdram, kViewport, (640u << 16) | 480u);
  gmem::write_u32(rdram, kViewport + 8, (640u << 16) | 0xFFF0u);  // translation y -16
  Builder sub;
  sub.tri1(0, 1, 2).tex_rect(8, 4, 48, 36, 0, 0, 0, 1 << 10, 1 << 10).end_dl();
  sub.write(rdram, kSub);
  Builder b;
  b.color_image(gbi::kFmtRgba, gbi::kSiz16, 320, 0x80100000).scissor(0, 0, 0, 320 * 4, 240 * 4);
  b.rdp_othermode(0x300000, 0).fill_color(0x00010001).fill_rect(4, 8, 40, 21);
  // The call to 0x06000000 has no line in the expected text, and the two triangles in a row share
  // one.
  b.movemem(16, 8, 0, kViewport).dl(kSub).dl(0x06000000).tri1(0, 1, 2).tri1(0, 1, 2).end_dl();
  b.write(rdram, kTop);
}

// The number after the plus sign counts commands from the start of the list they stand in, so the
// sub-list's second command is +1 again.
TEST_F(Trace, RectanglesOfAFrame) {
  write_frame(rdram);
  DisplayListTracer t(out, false);
  t.trace_rects(rdram, kTop, 0);
  EXPECT_EQ(text(),
            "[tf] cimg 80200000+0: FF10013F 80100000\n"
            "[tf] scissor 80200000+1: x 0.00..320.00 y 0.00..240.00\n"
            "[tf] othermode 80200000+2: EF300000 00000000\n"
            "[tf] fillcolor 80200000+3: F7000000 00010001\n"
            "[tf] fillrect 80200000+4: x 1.00..10.00 y 2.00..5.25\n"
            "[tf] viewport 80200000+5: scale 640 480 trans 640 -16\n"
            "[tf]   tris in 80210000\n"
            "[tf]   texrect 80210000+1: x 2.00..12.00 y 1.00..9.00\n"
            "[tf] tris in 80200000\n");
}

TEST_F(Trace, RectanglesWithGeometry) {
  // A guest matrix holds the integer halves of its 16 elements in the first eight words and the
  // fractions in the last eight. The first element is 1 from word 0 and 0x8000 / 65536 from word
  // 8, so 1.5; the 5 in word 6 and the 0x4000 in word 14 make 5.25.
  const uint32_t m[16] = {0x00010000, 0x00000000, 0x00000001, 0x00000000, 0x00000000, 0x00000000,
                          0x00050006, 0x00000001, 0x80000000, 0,          0,          0,
                          0,          0,          0x40000000, 0};
  for (uint32_t i = 0; i < 16; i++) gmem::write_u32(rdram, kMatrix + i * 4, m[i]);
  // Neither vertex holds the minimum on every axis, so the bounds have to be kept per axis: the
  // lowest x is the first one's, the lowest y and z the second's.
  const int16_t v[2][3] = {{-5, 7, 100}, {30, -2, -40}};
  for (uint32_t i = 0; i < 2; i++) {
    // The step through uint16_t keeps a negative y out of the upper half: -2 becomes 0xFFFE, where
    // sign extension to 0xFFFFFFFE would overwrite x.
    gmem::write_u32(rdram, kVerts + i * 16,
                    (static_cast<uint32_t>(static_cast<uint16_t>(v[i][0])) << 16) | static_cast<uint16_t>(v[i][1]));
    gmem::write_u32(rdram, kVerts + i * 16 + 4, static_cast<uint32_t>(static_cast<uint16_t>(v[i][2])) << 16);
  }
  Builder sub;
  sub.pop_mtx(1).end_dl();
  sub.write(rdram, kSub);
  Builder b;
  // The second load has no vertices, so its bounds print as empty ranges, from 32767 down to
  // -32768.
  b.mtx(kMatrix, gbi::kMtxLoad | gbi::kMtxProjection).vtx(kVerts, 2, 0).vtx(kVerts, 0, 0);
  // A branch does not return: the rectangle after it leaves no line, and the end of the sub-list
  // ends the whole trace, so this list needs no end of its own.
  b.combine(0xFFFFFF, 0xFFFDF6FB).geometry_mode(0, 0x00000405).branch_dl(kSub).fill_rect(0, 0, 4, 4);
  b.write(rdram, kTop);
  DisplayListTracer t(out, true);
  t.trace_rects(rdram, kTop, 0);
  EXPECT_EQ(text(),
            "[tf] mtx 80200000+0: proj load nopush at 80230000\n"
            "[tf]         1.5000     0.0000     0.0000     0.0000\n"
            "[tf]         0.0000     1.0000     0.0000     0.0000\n"
            "[tf]         0.0000     0.0000     0.0000     0.0000\n"
            "[tf]         5.2500     6.0000     0.0000     1.0000\n"
            "[tf] vtx 80200000+1: 2 at 80240000 x -5..30 y -2..7 z -40..100\n"
            "[tf] vtx 80200000+2: 0 at 80240000 x 32767..-32768 y 32767..-32768 z 32767..-32768\n"
            "[tf] combine 80200000+3: FCFFFFFF FFFDF6FB\n"
            "[tf] geommode 80200000+4: D9FFFFFF 00000405\n"
            "[tf] branch 80200000+5: 80210000\n"
            "[tf]   popmtx 80210000+0\n");
}

TEST_F(Trace, ListOfAddressesWithThePaletteItsImageCameFrom) {
  Builder sub;
  sub.vtx(kVerts, 4, 0).dl(0x06000040).end_dl();
  sub.write(rdram, kSub);
  Builder b;
  // The palette load is listed although its second word is no address: 0703C000 is tile 7 and (16
  // - 1) * 4 = 0x3C. The image command before it is repeated on its line. The fill and the depth
  // image at 0x06000000 are left out.
  b.texture_image(gbi::kFmtRgba, gbi::kSiz16, 1, 0x80250000).load_tlut(7, 16).fill_rect(0, 0, 4, 4);
  b.depth_image(0x06000000).dl(kSub).end_dl();
  b.write(rdram, kTop);
  DisplayListTracer t(out, false);
  t.trace_list(rdram, kTop, 0);
  EXPECT_EQ(text(),
            "[tf]   80200000+0: FD100000 80250000\n"
            "[tf]   80200000+1: loadtlut F0000000 0703C000  timg FD100000 80250000\n"
            "[tf]   80200000+4: DE000000 80210000\n"
            "[tf]     80210000+0: 01004008 80240000\n"
            "[tf]       dl at 06000040 not followed\n");
}

TEST_F(Trace, TracesStopTenCallsDeep) {
  Builder b;
  b.dl(kTop).end_dl();  // calls itself
  b.write(rdram, kTop);
  DisplayListTracer t(out, false);
  t.trace_list(rdram, kTop, 0);
  std::string want;
  // The top list and ten nested calls print one line each, eleven in all; the next call would be
  // at depth 11, hence the indent of 22 below.
  for (int depth = 0; depth <= 10; depth++) {
    want += "[tf]   " + std::string(static_cast<size_t>(depth) * 2, ' ') + "80200000+0: DE000000 80200000\n";
  }
  want += "[tf]   " + std::string(22, ' ') + "dl at 80200000 not followed\n";
  EXPECT_EQ(text(), want);
  fflush(out);
  // The stream keeps the first trace's text, so an unchanged length means that the second trace
  // printed nothing.
  size_t before = len;
  t.trace_rects(rdram, kTop, 0);  // nothing to print, and it stops too
  EXPECT_EQ(text().size(), before);
}

TEST_F(Trace, TaskLine) {
  uint32_t words[16] = {1};
  // Words of the guest's task structure: 0 is the type (1 for graphics), 4 the microcode, 6 its
  // data and 12 the display list. The list holds only its end command, so the task line is the
  // whole output.
  words[4] = 0x80001000, words[6] = 0x80002000, words[12] = kTop;
  uint8_t task[64];
  std::memcpy(task, words, 64);
  Builder().end_dl().write(rdram, kTop);
  DisplayListTracer t(out, false);
  t.trace_task(rdram, task, false);
  EXPECT_EQ(text(), "[tf] gfx task ucode=80001000 data=80002000 dl=80200000\n");
}

}  // namespace
