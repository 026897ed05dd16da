// The 2D pass set-up, flat and tilted, the character maps, the widths of
// font kind 1 and the text scale.
#include <bit>

#include "game/frontend/video_mode.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/screen/support/render_mode_fakes.h"

namespace {

using game::guest::call_guest;
using screentest::Cmd;
using namespace game::screen;
namespace video = game::frontend::video;

// The set-up writes these into the data words that the routines load, so the expected scales and
// depths follow the data and not numbers fixed in the code.
constexpr float kBeginScale = 1.5f, kTiltedScale = 0.75f;
constexpr float kDepth = 300.0f, kDepthHires = 450.0f;
constexpr uint32_t kScratch = 0x80250000;  // reference matrices

// The character maps' source rows and entries.
constexpr uint32_t kSource = 0x80240000;
constexpr uint32_t kMap = TextState::base + TextState::char_maps;  // map 0

// A source row is three bytes in this order. The built map holds glyph before width, so the two
// layouts must not be mixed up.
struct Row {
  uint8_t code, width, glyph;
};
// The code is the index into the map and is not stored there; it is kept here to name the entry.
// The width is signed.
struct Entry {
  uint8_t code, glyph;
  int8_t width;
};

// Put into the list by the faked projection routine, so that its place among the real commands can
// be compared.
const Cmd kProjectionMark{0x00F00000, 0x5EE};

// Serves both the pass set-up and the character map tests. The math routines run for real on the
// trig and matrix data written in SetUp, while the cached render modes and the projection are
// replaced by marks in the list.
class TextSetup : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    screentest::fake_cached_render_modes(fakes);
    // With modes still remembered, a begin would leave their commands out of the list, as the
    // second begin in a frame does.
    screentest::forget_render_modes(g);
    tftest::DataImageWriter d(g);
    mathtest::write_trig_data(d);
    mathtest::write_matrix_units(d);
    d.put(text_data::begin_scale, kBeginScale);
    d.put(text_data::tilted_scale, kTiltedScale);
    d.put(text_data::tilted_depth, kDepth);
    d.put(text_data::tilted_depth_hires, kDepthHires);
    screentest::typed_fake<uint32_t>(fakes, sym::view_emit_projection, [this](guest::Guest& gg, uint32_t view) {
      projected.push_back(view);
      game::kernel::dl_append(gg, kProjectionMark);
    });
  }
  bool fake_render_state() const override { return false; }

  // The tilted modelview as the math routines build it, in 16.16.
  std::vector<uint32_t> tilted_reference(float z, float h) {
    const uint32_t m = kScratch, fixed = kScratch + 64;
    // The angle is given by its bits, about -0.6109, so that no decimal rounding gets into the
    // reference.
    call_guest(g, sym::mtx_rotation_x, m, std::bit_cast<float>(0xBF1C61ABu));
    // The depth is added before the rotation and taken off after it, which makes the plane turn
    // about a line at depth z instead of the origin. Swapping the steps gives another matrix.
    call_guest(g, sym::mtx_pretranslate, m, 0.0f, 0.0f, z);
    call_guest(g, sym::mtx_add_translation, m, 0.0f, h, -z);
    call_guest(g, sym::mtx_to_fixed, m, fixed);
    return words(fixed);
  }
  std::vector<uint32_t> words(uint32_t at) const {
    std::vector<uint32_t> w;
    for (uint32_t i = 0; i < 16; i++) w.push_back(g.u32(at + 4 * i));
    return w;
  }

  std::vector<uint32_t> projected;

  // Writes the rows as packed bytes and runs the real builder on map 0. With end false no 255 code
  // follows the rows, and the builder has to stop by its own limit.
  void build(const std::vector<Row>& rows, bool end = true) {
    uint32_t at = kSource;
    for (const Row& r : rows) {
      g.write_u8(at, r.code), g.write_u8(at + 1, r.width), g.write_u8(at + 2, r.glyph);
      at += 3;
    }
    if (end) g.write_u8(at, 0xFF);
    call_guest(g, sym::font_map_build, guest::unread, kSource, kMap);
  }
  Entry entry(uint8_t c) const {
    return {c, g.read(kMap + 2 * c, CharMap::glyph), g.read(kMap + 2 * c, CharMap::width)};
  }
};

// modes says whether the two cached mode commands are expected. persp is the perspective bit for
// textures: 0 for the flat pass, 0x00080000 for the tilted one.
std::vector<Cmd> begin_list(bool modes, uint32_t persp) {
  std::vector<Cmd> l = {{0xE7000000, 0}, {0xE3000A01, 0}};
  if (modes) l.insert(l.end(), {screentest::combine_mark(29), screentest::render_mark(21)});
  l.insert(l.end(), {{0xD7000002, 0x80008000}, {0xE3001001, 0}, {0xE3000C00, persp}, {0xE3001201, 0x2000}});
  return l;
}

TEST_F(TextSetup, BeginAppendsTheTextStateAndSetsTheDefaults) {
  call_guest(g, sym::draw2d_begin);
  EXPECT_EQ(list(), begin_list(true, 0));
  EXPECT_EQ(text_font_kind.get(g), 1);
  EXPECT_EQ(g.read(TextState::base, TextState::colour_r), 200);
  EXPECT_EQ(g.read(TextState::base, TextState::colour_g), 200);
  EXPECT_EQ(g.read(TextState::base, TextState::colour_b), 50);
  EXPECT_EQ(text_scale_x.get(g), kBeginScale);
  EXPECT_EQ(text_scale_y.get(g), kBeginScale);
  EXPECT_EQ(g.read(TextState::base, TextState::shadow_x), 2);
  EXPECT_EQ(g.read(TextState::base, TextState::shadow_y), 2);
  EXPECT_EQ(text_shadow_on.get(g), 1);
  EXPECT_EQ(text_align.get(g), 1);
  // The flat pass leaves the projection alone; only the tilted one emits it.
  EXPECT_TRUE(projected.empty());
}

TEST_F(TextSetup, ASecondBeginInTheFrameLeavesOutTheCachedModes) {
  call_guest(g, sym::draw2d_begin);
  restart_list();
  // Kind 4 going back to 1 shows that the defaults are set again even when the mode commands are
  // left out.
  text_font_kind.set(g, 4);
  call_guest(g, sym::draw2d_begin);
  EXPECT_EQ(list(), begin_list(false, 0));
  EXPECT_EQ(text_font_kind.get(g), 1);
}

// z and h are the expected depth and vertical offset, where h is minus half the screen height in
// whole numbers.
struct TiltCase {
  int32_t video_mode, height;
  uint32_t parity;
  float z, h;
};

TEST_F(TextSetup, TiltedBeginLoadsTheTiltedPlaneForTheFrameParity) {
  // Mode 1 alone selects the hires depth, whatever the height: it does so at 480 and at 239. For
  // 239 lines half is 119.5, which becomes 119 and not 120.
  const TiltCase cases[] = {
      {0, 240, 0, kDepth, -120.0f},
      {2, 239, 1, kDepth, -119.0f},  // the division rounds toward zero
      {1, 480, 1, kDepthHires, -240.0f},
      {1, 239, 0, kDepthHires, -119.0f},
  };
  for (const TiltCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "video mode " << c.video_mode << " height " << c.height << " parity "
                                    << c.parity);
    restart_list();
    projected.clear();
    screentest::forget_render_modes(g);
    video::video_mode_index.set(g, c.video_mode);
    video::screen_height.set(g, c.height);
    game::kernel::words::frame_parity.set(g, c.parity);
    // A used-up count has to come back as 0, since the tilted begin starts the quad buffer afresh.
    g.write(TextState::base, TextState::quad_count, int16_t{77});
    // Fills both 64-byte matrix slots with junk, so a slot that is not written cannot pass for a
    // right one.
    for (uint32_t off = 0; off < 128; off += 4) g.write_u32(TextState::base + TextState::tilted_mtx + off, 0xDEADBEEF);

    call_guest(g, sym::draw2d_begin_tilted);

    std::vector<Cmd> want = begin_list(true, 0x00080000);
    const uint32_t slots = TextState::base + TextState::tilted_mtx;
    // The matrix command points at the slot of the current parity, and the last command clears the
    // back-face culling bit.
    want.insert(want.end(), {kProjectionMark, {0xDA380003, slots + 64 * c.parity}, {0xD9FFFBFF, 0}});
    EXPECT_EQ(list(), want);
    EXPECT_EQ(projected, std::vector<uint32_t>{0x800CE478});
    EXPECT_EQ(g.read(TextState::base, TextState::quad_count), 0);
    EXPECT_EQ(text_scale_x.get(g), kTiltedScale);
    EXPECT_EQ(text_scale_y.get(g), kTiltedScale);
    EXPECT_EQ(text_align.get(g), 1);
    const std::vector<uint32_t> ref = tilted_reference(c.z, c.h);
    // Both slots get the same matrix, although the list uses just one of them.
    EXPECT_EQ(words(slots), ref);
    EXPECT_EQ(words(slots + 64), ref);
  }
}

TEST_F(TextSetup, NopChangesNothing) {
  // Compares all 8 MB of guest memory, so a stray write anywhere in it is caught.
  std::vector<uint8_t> before(g.rdram(), g.rdram() + 0x800000);
  call_guest(g, sym::draw2d_nop);
  EXPECT_TRUE(list().empty());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), g.rdram()));
}

// --- character maps ---

struct MapCase {
  const char* name;
  std::vector<Row> first;   // built before, when not empty
  std::vector<Row> rows;    // ended by the 255 row
  std::vector<Entry> want;  // checked entries
  bool all_empty = false;   // every entry without glyph and 0 wide
};

using FontMaps = TextSetup;

TEST_F(FontMaps, BuildFromSourceRows) {
  // A build resets every glyph to none but leaves widths alone, so after the second build 'A' has
  // glyph 0xFF and still its width 7. Code 254 is the last entry, because 255 marks the end of the
  // table.
  const MapCase cases[] = {
      {"a code with no row", {}, {{'A', 7, 3}}, {{'A', 3, 7}, {'B', 0xFF, 0}, {0, 0xFF, 0}, {254, 0xFF, 0}}},
      {"the later row wins", {}, {{'A', 7, 3}, {'C', 1, 1}, {'A', 9, 4}}, {{'A', 4, 9}, {'C', 1, 1}}},
      {"a width of 0x80 and above is negative", {}, {{'w', 0x80, 2}, {'v', 0xFD, 5}}, {{'w', 2, -128}, {'v', 5, -3}}},
      {"a table that starts with the end row", {}, {}, {}, true},
      {"a second build keeps the old widths", {{'A', 7, 3}, {'B', 5, 2}}, {{'B', 6, 1}}, {{'A', 0xFF, 7}, {'B', 1, 6}}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Widths outlive a build, so the map is zeroed to keep one case from leaking into the next.
    // The byte after it is the first of map 1 and serves as a guard.
    for (uint32_t i = 0; i < CharMap::size; i++) g.write_u8(kMap + i, 0);
    g.write_u8(kMap + CharMap::size, 0x5A);
    if (!c.first.empty()) build(c.first);
    build(c.rows);
    for (const Entry& e : c.want) {
      const Entry got = entry(e.code);
      EXPECT_EQ(got.glyph, e.glyph) << "code " << int{e.code};
      EXPECT_EQ(got.width, e.width) << "code " << int{e.code};
    }
    if (c.all_empty)
      for (uint32_t code = 0; code < CharMap::entries; code++) {
        EXPECT_EQ(entry(static_cast<uint8_t>(code)).glyph, kNoGlyph);
        EXPECT_EQ(entry(static_cast<uint8_t>(code)).width, 0);
      }
    EXPECT_EQ(g.u8(kMap + CharMap::size), 0x5A) << "map 1 is untouched";
  }
}

TEST_F(FontMaps, ATableWithoutItsEndRowStopsAfterTheRowsAByteCounts) {
  std::vector<Row> rows;
  // No code reaches 255, so nothing in the rows looks like an end row. Row 260 has code 60 and
  // width 4; were it read, entry 60 would be 4 and not 60.
  for (uint32_t k = 0; k < 300; k++) rows.push_back({static_cast<uint8_t>(k % 200), static_cast<uint8_t>(k), 1});
  build(rows, false);
  EXPECT_EQ(entry(5).width, static_cast<int8_t>(205));  // row 205, the last of the 256 with code 5
  EXPECT_EQ(entry(60).width, 60);                       // row 260 is never read
}

TEST_F(TextSetup, CharWidthKind1ReadsMap1WhateverTheFontKind) {
  // The same letter is 9 wide in map 3, the current kind, so reading that map would show. Only the
  // low byte of the argument counts, and even a kind without a map does not matter.
  screentest::put_char(g, 1, 'x', 3, -128);
  screentest::put_char(g, 3, 'x', 3, 9);
  screentest::put_char(g, 1, 'y', 3, 12);
  text_font_kind.set(g, 3);
  EXPECT_EQ(call_guest<int32_t>(g, sym::text_char_width_kind1, int32_t{'x'}), -128);
  EXPECT_EQ(call_guest<int32_t>(g, sym::text_char_width_kind1, int32_t{0x7F00 | 'y'}), 12);
  text_font_kind.set(g, 9);
  EXPECT_EQ(call_guest<int32_t>(g, sym::text_char_width_kind1, int32_t{'y'}), 12);
}

TEST_F(TextSetup, FontsInitBuildsTheFiveMapsFromTheirTables) {
  // In order of the font kind, not of the address: the table for kind 0 lies above those for kinds
  // 1 and 2.
  const uint32_t sources[5] = {0x800B1734, 0x800B15E8, 0x800B149C, 0x800B188C, 0x800B19D8};
  for (uint32_t i = 0; i < 5; i++) {
    g.write_u8(sources[i], static_cast<uint8_t>('a' + i));
    g.write_u8(sources[i] + 1, static_cast<uint8_t>(i + 1));
    g.write_u8(sources[i] + 2, static_cast<uint8_t>(10 + i));
    g.write_u8(sources[i] + 3, 0xFF);
  }
  // Non-zero words and a running slide, so that each reset made by the init can be seen.
  g.write(TextState::base, TextState::quad_vertex_handle, 0x80201000u);
  g.write(TextState::base, TextState::quad_vertices, 0x80202000u);
  tftest::DataImageWriter(g).put(hud_slide_data::reset_level, 40.0f);
  hud_slide_state.set(g, kHudSlidingIn);
  hud_slide_level.set(g, 7.0f);

  call_guest(g, sym::fonts_init, TextState::base);

  // The maps follow each other 0x1FE bytes apart, which is 255 entries of two bytes.
  const uint32_t maps[5] = {0x800C6412, 0x800C6610, 0x800C680E, 0x800C6A0C, 0x800C6C0A};
  for (uint32_t i = 0; i < 5; i++) {
    SCOPED_TRACE(testing::Message() << "map " << i);
    // The other code belongs to the next map, with map 4 going round to 'a'. Finding no glyph for
    // it shows that the tables did not end up in each other's maps.
    const uint8_t own = static_cast<uint8_t>('a' + i), other = static_cast<uint8_t>('a' + (i + 1) % 5);
    EXPECT_EQ(g.read(maps[i] + 2 * own, CharMap::glyph), 10 + i);
    EXPECT_EQ(g.read(maps[i] + 2 * own, CharMap::width), static_cast<int8_t>(i + 1));
    EXPECT_EQ(g.read(maps[i] + 2 * other, CharMap::glyph), kNoGlyph);
  }
  EXPECT_EQ(g.read(TextState::base, TextState::quad_vertex_handle), 0u);
  EXPECT_EQ(g.read(TextState::base, TextState::quad_vertices), 0u);
  EXPECT_EQ(hud_slide_state.get(g), kHudHidden);
  EXPECT_EQ(hud_slide_level.get(g), 40.0f);
}

TEST_F(TextSetup, SetScaleStoresBothFloats) {
  // A negative scale is kept as it is, with no clamping.
  call_guest(g, sym::text_set_scale, 1.25f, -0.5f);
  EXPECT_EQ(text_scale_x.get(g), 1.25f);
  EXPECT_EQ(text_scale_y.get(g), -0.5f);
}

}  // namespace
