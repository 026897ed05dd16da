// Model objects drawn as the game draws them, through the real transform,
// mode setters and the software RDP: three textured quads of one type at
// different ages (the life fade dims the older ones). The
// texture request and load are stand-ins that load a 32 x 32 checker; the
// projection and viewport are the test's. Saves objects_picture.png in the
// working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/guest/call.h"
#include "game/player/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_draw_data.h"
#include "game/records/player/object_records.h"
#include "game/records/render/records.h"
#include "game/render/render_modes.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "lib/renderer/software_device.h"
#include "tests/player/support/draw_fixture.h"
#include "tests/support/png_writer.h"
#include "tools/dlkit/dl.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::screen::View;
using game::guest::call_guest;
using guest::Guest;
using O = ObjectInstance;

// Renders a small frame from guest memory and checks its pixels. SetUp puts the texture in place
// and routes the mode and texture calls to host code that appends to the display list. The test
// then makes the objects, opens the frame with its clears and projection, lets objects_draw add
// the quads, ends the list and hands it to the software device. The device writes into kImage,
// which px and save read, so nothing can be checked before the list has been processed.
constexpr uint32_t kImage = 0x80100000;
// The colour image takes 160 x 100 x 2 = 32000 bytes (0x7D00), which fits in the 0x10000 between
// it and this buffer. Larger dimensions must keep that true.
constexpr uint32_t kDepth = 0x80110000;
constexpr uint32_t kTexels = 0x80120000;  // 32 x 32 RGBA16
constexpr uint32_t kViewport = 0x80121000;
constexpr uint32_t kProjection = 0x80121100;
constexpr uint32_t kWidth = 160, kHeight = 100;

class ObjectPicture : public PlayerTest {
 protected:
  ObjectBench objects{*this};
  DrawBench drawing{*this};
  void SetUp() override {
    PlayerTest::SetUp();
    objects.set_up();
    drawing.set_up();
    fake(sym::set_combine_mode, [](Guest& tg) { game::render::set_combine_mode(tg, static_cast<int32_t>(tg.a0())); });
    fake(sym::set_render_mode, [](Guest& tg) { game::render::set_render_mode(tg, static_cast<int32_t>(tg.a0())); });
    // Both caches start at -1, so that no mode left from before counts as already set.
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    // The texture: a white and light-grey checker of 8-texel squares.
    for (uint32_t y = 0; y < 32; y++)
      for (uint32_t x = 0; x < 32; x++)
        g.write_u16(kTexels + 2 * (y * 32 + x), ((x / 8 + y / 8) % 2) ? 0xFFFF : 0xBDEF);
    fake(sym::tex_load, [](Guest& tg) {
      using namespace gbi;
      // Loads through tile 7 and draws through tile 0. The syncs keep the load from overtaking the
      // commands before it and the tile change from disturbing the load.
      game::kernel::dl_append(tg, set_texture_image(kFmtRgba, kSiz16, 1, kTexels));
      game::kernel::dl_append(tg, set_tile({kFmtRgba, kSiz16, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
      game::kernel::dl_append(tg, load_sync());
      // The last texel is 32 x 32 - 1 = 1023. A row is 64 bytes or 8 words of 64 bits, and 2048 /
      // 8 gives the step of 256.
      game::kernel::dl_append(tg, load_block(7, 0, 0, 32 * 32 - 1, 256));
      game::kernel::dl_append(tg, pipe_sync());
      // A line of 8 words matches the 64-byte rows, and a mask of 5 wraps at 2^5 = 32 texels.
      game::kernel::dl_append(tg, set_tile({kFmtRgba, kSiz16, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0}));
      game::kernel::dl_append(tg, set_tile_size(0, 0, 0, 31 << 2, 31 << 2));
      game::kernel::dl_append(tg, texture(tg.stack_arg(4) & 0xFFFF, tg.stack_arg(5) & 0xFFFF, 0, 0, true));
    });
  }
  uint16_t px(uint32_t x, uint32_t y) const { return g.u16(kImage + 2 * (y * kWidth + x)); }
  // Widens each 5-bit channel to 8 bits, so 31 becomes 255 and 9 becomes 74; the shifts pass over
  // the alpha bit at the bottom.
  void save(const char* file) const {
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < kHeight; y++)
      for (uint32_t x = 0; x < kWidth; x++)
        for (int sh : {11, 6, 1}) out.push_back(static_cast<uint8_t>(((px(x, y) >> sh) & 31) * 255 / 31));
    tftest::write_png(file, kWidth, kHeight, out);
  }
};

TEST_F(ObjectPicture, ThreeQuadsFadingWithAge) {
  tftest::DataImageWriter d(g);
  for (auto k : {object_data::view_size_factor, object_data::no_view_size_factor, object_data::sprite_depth_factor,
                 object_data::free_up})
    d.put(k, 1.0f);
  const uint32_t type = objects.add_type(2000);
  g.write(type, ObjectType::flags, kTypeLifeFade);
  g.write(objects.params(type), ObjectSpawnParams::draw_class, int8_t{3});
  objects.build_types();
  // Against a life of 100, the ages are 0, 40 and 70 percent of the way through.
  const float xs[3] = {-45.0f, 0.0f, 45.0f}, ages[3] = {0.0f, 40.0f, 70.0f};
  for (uint32_t i = 0; i < 3; i++) {
    // Taken straight from the pool instead of spawned, so the fields for drawing are filled in by
    // hand.
    const uint32_t o = call_guest<uint32_t>(g, sym::object_alloc, objects.pool, 0u);
    g.write(o, O::type, type);
    g.write(o, O::type_id, uint16_t{2000});
    g.write(o, O::mode, kModeFree);
    g.write(o, O::pos[0], xs[i]), g.write(o, O::pos[1], 0.0f), g.write(o, O::pos[2], 120.0f);
    for (uint32_t k = 0; k < 3; k++) g.write(o, O::size_xyz[k], k == 2 ? 18.0f : 1.0f);
    g.write(o, O::life, int16_t{100});
    g.write(o, O::age, ages[i]);
    g.write(o, O::opacity, uint8_t{255});
    for (uint32_t k = 0; k < 3; k++) g.write(o, O::colour1[k], uint8_t{255}), g.write(o, O::colour2[k], uint8_t{255});
    g.write(o, O::flags, kObjectLive);
    // Comes after the type is written, because an object's place on the draw list depends on its
    // type.
    call_guest(g, sym::object_draw_list_insert, objects.pool, o);
  }

  // The frame: colour and depth images, a clear, the viewport and a perspective looking along +z.
  using namespace gbi;
  game::kernel::dl_append(g, set_depth_image(kDepth));
  // The depth buffer is cleared by drawing into it as if it were the colour image. 0xFFFC is the
  // farthest depth, given twice because a fill colour holds two 16-bit pixels.
  game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kDepth));
  game::kernel::dl_append(g, set_cycle_type(kCycleFill));
  game::kernel::dl_append(g, set_scissor(0, 0, 0, kWidth * 4, kHeight * 4));
  game::kernel::dl_append(g, set_fill_color(0xFFFCFFFC));
  game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));
  game::kernel::dl_append(g, pipe_sync());
  game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kImage));
  game::kernel::dl_append(g, set_fill_color(0x294B294B));
  game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));
  game::kernel::dl_append(g, pipe_sync());
  // Viewport values have two fraction bits: half of 160 pixels is 80, and 80 x 4 = 320 = kWidth *
  // 2.
  dlkit::write_viewport(rdram, kViewport, kWidth * 2, kHeight * 2, 511, kWidth * 2, kHeight * 2, 511);
  game::kernel::dl_append(g, viewport(kViewport));
  const float n = 10.0f, f = 1000.0f;
  // The 1 in the third row copies z into w. Depth 10 maps to -1 and depth 1000 to +1, and the y
  // scale of 1.92 gives 96 pixels per unit, the same as 1.2 x 80 across.
  const float proj[16] = {
      1.2f, 0, 0, 0, 0, 1.2f * kWidth / kHeight, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n), 0};
  dlkit::write_matrix(rdram, kProjection, proj);
  game::kernel::dl_append(g, mtx(kProjection, kMtxLoad | kMtxProjection));
  game::kernel::dl_append(g, geometry_mode(0xFFFFFF, kGeomZBuffer | kGeomShade | kGeomShadingSmooth | kGeomClipping));
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  game::kernel::dl_append(g, end_dl());
  RT64::SoftwareDevice device;
  RT64::RspState rsp;
  // The mask turns the guest address into an offset into rdram.
  device.process(rdram, kDisplayList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  save("objects_picture.png");

  const uint16_t background = 0x294B;
  // Each quad covers its centre; the background shows between them and at the edges.
  const uint32_t cy = kHeight / 2;
  // By the projection alone, x = 45 at depth 120 lands 1.2 x 45 / 120 x 80 = 36 pixels from the
  // middle, so 30 is still well inside the quad.
  const uint32_t cx[3] = {kWidth / 2 - 30, kWidth / 2, kWidth / 2 + 30};
  for (uint32_t x : cx) EXPECT_NE(px(x, cy), background) << x;
  EXPECT_EQ(px(2, 2), background);
  // The youngest quad is the brightest: the life fade lowers the alpha with the age.
  auto brightest = [&](uint32_t x0) {
    // Takes the largest sum of the three channels over 21 pixels, so that a grey square of the
    // checker at the centre does not decide the comparison.
    uint32_t best = 0;
    for (uint32_t x = x0 - 10; x <= x0 + 10; x++) {
      const uint16_t p = px(x, cy);
      best = std::max<uint32_t>(best, (p >> 11) + ((p >> 6) & 31) + ((p >> 1) & 31));
    }
    return best;
  };
  EXPECT_GT(brightest(cx[0]), brightest(cx[1]));
  EXPECT_GT(brightest(cx[1]), brightest(cx[2]));
}

}  // namespace
