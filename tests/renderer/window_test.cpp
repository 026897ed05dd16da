// The program's road of a picture on a real X display (run under Xvfb): a
// graphics task draws into a colour image in guest memory, the screen update
// composes what the VI registers describe and the window's thread presents
// it. The window is read back from the X server and saved as
// window_screenshot.png in the working folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <vector>

#include "tests/renderer/kit_fixture.h"
#include "tests/support/png_writer.h"
#include "tests/support/x_capture.h"
#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/presenter.h"
#include "lib/renderer/rt64.h"
#include "src/renderer/rt64_context.h"
#include "lib/runtime/runtime.h"
#include "tests/support/guest_test.h"
#include "tests/shared/test_port.h"

namespace {

using namespace dlkit;
using gbi::kFmtRgba, gbi::kSiz16;

constexpr uint32_t kImage = 0x80100000, kList = 0x80200000, kTexture = 0x80180000;
constexpr int kW = 640, kH = 480;

void build_frame(uint8_t* rdram) {
  // A 4 x 4 RGBA16 checker of yellow and magenta.
  for (uint32_t i = 0; i < 16; i++) {
    bool odd = ((i % 4) + (i / 4)) & 1;
    gmem::write_u16(rdram, kTexture + i * 2, odd ? 0xF83F : 0xFFC1);
  }
  Builder b;
  b.color_image(kFmtRgba, kSiz16, 320, kImage).scissor(0, 0, 0, 320 * 4, 240 * 4);
  b.rdp_othermode(3u << 20, 0).fill_color(0x00110011).fill_rect(0, 0, 319 * 4, 239 * 4);  // dark blue
  b.fill_color(0xF801F801).fill_rect(20 * 4, 20 * 4, 139 * 4, 109 * 4);                   // red
  b.fill_color(0x07C107C1).fill_rect(180 * 4, 20 * 4, 299 * 4, 109 * 4);                  // green
  // A textured rectangle, each texel 16 x 16 pixels, and a translucent white band.
  uint32_t t0, t1, p0, p1;
  kittest::combine_texel0(t0, t1);
  kittest::combine_prim(p0, p1);
  b.rdp_othermode(0, 0).combine(t0, t1);
  b.texture_image(kFmtRgba, kSiz16, 4, kTexture).set_tile(kFmtRgba, kSiz16, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 3 * 4, 3 * 4).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 1, 0, 0, 0, 0, 2, 0, 0, 2, 0).tile_size(0, 0, 0, 3 * 4, 3 * 4);
  b.tex_rect(128 * 4, 140 * 4, 192 * 4, 204 * 4, 0, 0, 0, 1 << 6, 1 << 6);
  b.rdp_othermode(0, kittest::kRenderXlu).combine(p0, p1);
  b.prim_color(0, 0, 0xFFFFFF80).fill_rect(0, 220 * 4, 320 * 4, 232 * 4);
  b.full_sync().end_dl();
  b.write(rdram, kList);
}

constexpr uint32_t kDepth = 0x80140000, kScene = 0x80220000, kViewport = 0x80230000, kProj = 0x80230040;
constexpr uint32_t kModel = 0x80230080, kLights = 0x80230100, kVerts = 0x80240000, kChecks = 0x80250000;

// A lit, textured, depth-tested scene: a checkered floor and a cube turned
// so that three faces show, one pushed through another.
void build_scene(uint8_t* rdram) {
  for (uint32_t t = 0; t < 16; t++) {
    for (uint32_t s = 0; s < 16; s++) {
      const bool odd = ((s / 4) + (t / 4)) & 1;
      gmem::write_u16(rdram, kChecks + (t * 16 + s) * 2, odd ? 0xF83F : 0xFFC1);  // magenta, yellow
    }
  }
  dlkit::write_viewport(rdram, kViewport, 160 * 4, 120 * 4, 0x1FF, 160 * 4, 120 * 4, 0x1FF);
  const float n = 10, f = 2000, a = 4.0f / 3.0f;
  const float proj[16] = {1 / a, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
  dlkit::write_matrix(rdram, kProj, proj);
  // The model turned 35 degrees about y and tilted 20 about x, 300 units ahead.
  const float cy = std::cos(0.61f), sy = std::sin(0.61f), cx = std::cos(0.35f), sx = std::sin(0.35f);
  const float model[16] = {cy, sy * sx, -sy * cx, 0, 0, cx, sx, 0, sy, -cy * sx, cy * cx, 0, 0, -20, -300, 1};
  dlkit::write_matrix(rdram, kModel, model);
  dlkit::write_light(rdram, kLights, 0xE0E0E0, 0.5f, 0.7f, 0.5f);
  dlkit::write_light(rdram, kLights + 16, 0x303030);
  std::vector<Vertex> v;
  auto face = [&](float nx, float ny, float nz, const int16_t(&p)[4][3]) {
    for (int i = 0; i < 4; i++) {
      const int16_t st[4][2] = {{0, 0}, {512, 0}, {512, 512}, {0, 512}};
      v.push_back(lit_vertex(p[i][0], p[i][1], p[i][2], nx, ny, nz, st[i][0], st[i][1]));
    }
  };
  const int16_t k = 60;
  face(0, 0, 1, {{-k, -k, k}, {k, -k, k}, {k, k, k}, {-k, k, k}});                      // front
  face(1, 0, 0, {{k, -k, k}, {k, -k, -k}, {k, k, -k}, {k, k, k}});                      // right
  face(0, 1, 0, {{-k, k, k}, {k, k, k}, {k, k, -k}, {-k, k, -k}});                      // top
  face(-1, 0, 0, {{-k, -k, -k}, {-k, -k, k}, {-k, k, k}, {-k, k, -k}});                 // left
  face(0, 0, 1, {{-30, -100, 100}, {150, -100, 100}, {150, 30, -40}, {-30, 30, -40}});  // a slab through the cube
  face(0, 1, 0, {{-400, -k, 400}, {400, -k, 400}, {400, -k, -400}, {-400, -k, -400}});  // the floor
  dlkit::write_vertices(rdram, kVerts, v);
  Builder b;
  b.scissor(0, 0, 0, 320 * 4, 240 * 4).rdp_othermode(3u << 20, 0);
  b.color_image(kFmtRgba, kSiz16, 320, kDepth).fill_color(0xFFFCFFFC).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.color_image(kFmtRgba, kSiz16, 320, kImage).fill_color(0x00110011).fill_rect(0, 0, 319 * 4, 239 * 4);
  b.depth_image(kDepth).pipe_sync();
  // One cycle, perspective-correct, bilinear; opaque and depth-tested.
  b.rdp_othermode((1u << 19) | (2u << 12), gbi::kZCompare | gbi::kZUpdate);
  uint32_t c0, c1;  // TEXEL0 * SHADE
  kittest::combine_words(1, 15, 4, 7, 7, 7, 7, 6, c0, c1);
  b.combine(c0, c1);
  b.texture_image(kFmtRgba, kSiz16, 16, kChecks).set_tile(kFmtRgba, kSiz16, 4, 0, 7, 0, 0, 0, 0, 0, 0, 0);
  b.load_sync().load_tile(7, 0, 0, 15 * 4, 15 * 4).pipe_sync();
  b.set_tile(kFmtRgba, kSiz16, 4, 0, 0, 0, 0, 4, 0, 0, 4, 0).tile_size(0, 0, 0, 15 * 4, 15 * 4);
  b.texture(0xFFFF, 0xFFFF, 0, 0, true);
  b.viewport(kViewport).mtx(kProj, gbi::kMtxLoad | gbi::kMtxProjection).mtx(kModel, gbi::kMtxLoad);
  b.num_lights(1).light(1, kLights).light(2, kLights + 16);
  b.geometry_mode(
      0, gbi::kGeomShade | gbi::kGeomShadingSmooth | gbi::kGeomZBuffer | gbi::kGeomLighting | gbi::kGeomCullBack);
  b.vtx(kVerts, static_cast<uint32_t>(v.size()), 0);
  for (uint32_t q = 0; q < v.size(); q += 4) b.tri2(q, q + 1, q + 2, q, q + 2, q + 3);
  b.full_sync().end_dl();
  b.write(rdram, kScene);
}

struct Capture {
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
    return (static_cast<uint32_t>(rgb[i]) << 16) | (static_cast<uint32_t>(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

bool capture(SDL_Window* window, Capture& out) { return tftest::capture_window(window, kW, kH, out.rgb); }

TEST(Window, PresentsTheImageATaskDrew) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("Tumbleford: Recompiled (Norvale)", 0, 0, kW, kH, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  uint8_t* rdram = tftest::fresh_guest_memory();
  build_frame(rdram);

  uint32_t* vi = rt::get_vi_registers();
  vi[0] = 0x3202;                         // 16-bit
  vi[1] = (kImage & 0xFFFFFF) + 320 * 2;  // one line in, as the game's video mode sets it
  vi[2] = 320;
  vi[10] = (0x23u << 16) | (0x23u + 480);  // 480 half-lines: 240 lines
  vi[13] = 0x400;
  {
    // The program's services and switches, as the Port's renderer part holds them.
    tftest::TestPort tp;
    tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
    tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
    ASSERT_TRUE(ctx.is_valid());
    uint32_t words[16] = {1};
    words[4] = 0x80001000, words[6] = 0x80002000, words[12] = kList;
    uint8_t task[64];
    std::memcpy(task, words, 64);
    ctx.submit_display_list(task);

    uint64_t before = RT64::presented_frame_count.load();
    Capture shot;
    bool seen = false;
    // The X server maps the window in its own time: present until the picture is there.
    for (int i = 0; i < 200 && !seen; i++) {
      ctx.update_screen();
      tf::renderer::present_on_window_thread();
      SDL_PumpEvents();
      SDL_Delay(10);
      seen = capture(window, shot) && shot.at(160, 130) == 0xFF0000;
    }
    ASSERT_TRUE(seen) << "the red rectangle never reached the window";
    EXPECT_GT(RT64::presented_frame_count.load(), before);
    EXPECT_EQ(ctx.application()->presentState->swapChainHeight.load(), static_cast<uint32_t>(kH));
    EXPECT_TRUE(tftest::write_png("window_screenshot.png", kW, kH, shot.rgb));

    // The 320 x 240 image doubled into the 640 x 480 window.
    EXPECT_EQ(shot.at(10, 10), 0x000042u);         // dark blue
    EXPECT_EQ(shot.at(100, 100), 0xFF0000u);       // red
    EXPECT_EQ(shot.at(500, 100), 0x00FF00u);       // green
    EXPECT_EQ(shot.at(262, 286), 0xFFFF00u);       // checker: yellow texel
    EXPECT_EQ(shot.at(262 + 32, 286), 0xFF00FFu);  // magenta texel
    uint32_t band = shot.at(100, 450);             // white at half over dark blue
    EXPECT_GT(band & 0xFF, 0x42u);
    EXPECT_LT(band & 0xFF, 0xFFu);
    ctx.shutdown();
  }
  tf::renderer::present_on_window_thread();  // lets the window's thread release its renderer
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(Window, PresentsALitTexturedDepthTestedScene) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("Tumbleford: Recompiled (Norvale)", 0, 0, kW, kH, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  uint8_t* rdram = tftest::fresh_guest_memory();
  build_scene(rdram);
  uint32_t* vi = rt::get_vi_registers();
  vi[0] = 0x3202, vi[1] = (kImage & 0xFFFFFF) + 320 * 2, vi[2] = 320;
  vi[10] = (0x23u << 16) | (0x23u + 480), vi[13] = 0x400;
  {
    // The program's services and switches, as the Port's renderer part holds them.
    tftest::TestPort tp;
    tf::renderer::RendererState& renderer = tp.port.renderer.make(tp.port);
    tf::renderer::RT64Context ctx(rdram, rt::WindowHandle{window, 1}, false, renderer.services, renderer.switches);
    ASSERT_TRUE(ctx.is_valid());
    uint32_t words[16] = {1};
    words[4] = 0x80001000, words[6] = 0x80002000, words[12] = kScene;
    uint8_t task[64];
    std::memcpy(task, words, 64);
    Capture shot;
    bool seen = false;
    // Frames until the window shows the scene; once the first present has
    // told the kit the window's height, the scene is drawn at twice the scale.
    for (int i = 0; i < 200 && !seen; i++) {
      ctx.submit_display_list(task);
      ctx.update_screen();
      tf::renderer::present_on_window_thread();
      SDL_PumpEvents();
      SDL_Delay(10);
      seen = i > 2 && capture(window, shot) && shot.at(kW / 2, kH / 2) != 0 && shot.at(kW / 2, kH / 2) != 0x000042u;
    }
    ASSERT_TRUE(seen) << "the scene never reached the window";
    EXPECT_TRUE(tftest::write_png("window_scene.png", kW, kH, shot.rgb));
    // Many colours: lit faces, checks and the floor, not one flat fill.
    std::vector<uint32_t> colours;
    for (int y = 0; y < kH; y += 8) {
      for (int x = 0; x < kW; x += 8) {
        const uint32_t c = shot.at(x, y);
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
      }
    }
    EXPECT_GT(colours.size(), 20u);
    ctx.shutdown();
  }
  tf::renderer::present_on_window_thread();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// The window's own image and SDL's renderer (where a window has no image)
// show a picture the same, pixel for pixel: enlarged by a factor that is no
// whole number (each window pixel takes the picture's pixel under its
// centre), and narrower than the window (black beside it).
TEST(Window, TheWindowsImageShowsWhatSdlsRendererShows) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("Tumbleford: Recompiled (Norvale)", 0, 0, kW, kH, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  RT64::Application app(RT64::RendererCoreInfo{}, RT64::RendererAppConfig{});
  RT64::Presenter& presenter = RT64::Presenter::instance();
  struct Shown {
    const char* name;
    uint32_t width, height;
    double aspect;
  } const kShown[] = {{"300 x 225 enlarged", 300, 225, 4.0 / 3.0}, {"a square picture", 97, 97, 1.0}};
  for (const Shown& c : kShown) {
    SCOPED_TRACE(c.name);
    RT64::Picture pic;
    pic.width = c.width, pic.height = c.height, pic.aspect = c.aspect;
    for (uint32_t y = 0; y < c.height; y++) {
      for (uint32_t x = 0; x < c.width; x++)
        pic.pixels.push_back(((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | ((x ^ y) & 255));
    }
    Capture shots[2];
    for (int renderer = 0; renderer < 2; renderer++) {
      presenter.set_renderer_only(renderer == 1);
      presenter.attach(&app, window, app.presentState);
      // The X server maps the window in its own time: present until the picture's corner is there.
      bool seen = false;
      const RT64::PictureRect r = RT64::fit_picture(kW, kH, c.aspect);
      for (int i = 0; i < 200 && !seen; i++) {
        RT64::Picture copy = pic;
        presenter.submit(&app, std::move(copy));
        presenter.present_pending();
        SDL_PumpEvents();
        SDL_Delay(10);
        seen =
            capture(window, shots[renderer]) && shots[renderer].at(r.x + r.w - 1, r.y + r.h - 1) == pic.pixels.back();
      }
      presenter.detach(&app);
      presenter.present_pending();  // releases the renderer
      EXPECT_TRUE(seen) << (renderer ? "SDL's renderer" : "the window's image") << " never showed the picture";
    }
    presenter.set_renderer_only(false);
    int differ = 0;
    for (int y = 0; y < kH; y++) {
      for (int x = 0; x < kW; x++) differ += shots[0].at(x, y) != shots[1].at(x, y);
    }
    EXPECT_EQ(differ, 0);
    const RT64::PictureRect r = RT64::fit_picture(kW, kH, c.aspect);
    if (r.x > 0) {
      EXPECT_EQ(shots[0].at(r.x - 1, kH / 2), 0u) << "black beside the picture";
    }
    EXPECT_EQ(shots[0].at(r.x, r.y), pic.pixels[0]);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
