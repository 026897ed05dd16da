// Bitmap text: character widths, measuring, alignment, colours and shadow,
// glyph gaps, missing fonts and the quad limit.
#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/screen/sym.h"
#include "tests/screen/support/draw2d_test.h"

namespace {

using screentest::Cmd;
using namespace game::screen;

constexpr uint32_t kText = 0x80260000;
constexpr uint32_t kQuads = 0x80268000;  // stands in for the quad buffer

// The fixture puts a small font and plain text settings into guest memory, so a test writes just
// the words it is about. Results come back two ways: glyphs of text_print and text_draw through
// services.frame_draws, quads of the other routines through the vertex commands in the list.
class TextPrint : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    // Font kind 1 is image 2: 'a' glyph 0 (8 wide), 'b' glyph 1 (6 wide),
    // 'x' no glyph but 5 wide.
    font = services.add_image(2, {screentest::glyph_frame(8, 10), screentest::glyph_frame(6, 10)});
    screentest::put_char(g, 1, 'a', 0, 8);
    screentest::put_char(g, 1, 'b', 1, 6);
    screentest::put_char(g, 1, 'x', kNoGlyph, 5);
    text_font_kind.set(g, 1);
    text_scale_x.set(g, 1.0f);
    text_scale_y.set(g, 1.0f);
    text_align.set(g, 0);
    text_shadow_on.set(g, 0);
    // Red is wider than a byte: 0x1FF comes out as 0xFF in the colour commands that the shadow
    // test expects.
    g.write(TextState::base, TextState::colour_r, 0x1FF);
    g.write(TextState::base, TextState::colour_g, 0x80);
    g.write(TextState::base, TextState::colour_b, 0x10);
  }
  // A new string is written over the last one at kText, so only the latest text is valid.
  uint32_t text(const char* s) {
    tftest::DataImageWriter(g).put_text(kText, s);
    return kText;
  }
  std::vector<float> glyph_xs() const {
    std::vector<float> xs;
    for (const screentest::FrameDraw& d : services.frame_draws) xs.push_back(d.x);
    return xs;
  }
  // x of every quad drawn from the stand-in buffer.
  std::vector<int16_t> quad_xs() const {
    std::vector<int16_t> xs;
    // The x comes from the vertex memory the command points at, read now and not when the quad was
    // drawn. Quads that shared vertices would all show the last x written.
    for (const Cmd& c : list())
      if (c.op() == gbi::Op::vtx) xs.push_back(g.read(c.w1, QuadVertex::x));
    return xs;
  }
  // Plants the vertices word directly, with no handle and no allocation. The count is the number
  // of quads already taken, so it also picks the vertices the next quad gets.
  void with_quad_buffer(int16_t used) {
    g.write(TextState::base, TextState::quad_vertices, kQuads);
    g.write(TextState::base, TextState::quad_count, used);
  }
  screentest::BuiltImage font;
};

TEST_F(TextPrint, CharWidthByFontKind) {
  // Every kind gets its own negative width, -3 for kind 0 down to -7 for kind 4, so that a look-up
  // in the wrong map or a lost sign shows.
  for (int32_t k = 0; k < 5; k++) screentest::put_char(g, k, 'q', 1, static_cast<int8_t>(-3 - k));
  for (int32_t k = 0; k < 5; k++) {
    text_font_kind.set(g, k);
    EXPECT_EQ(game::guest::call_guest<int32_t>(g, sym::text_char_width, 'q'), -3 - k) << "kind " << k;
    EXPECT_EQ(game::guest::call_guest<int32_t>(g, sym::text_char_width, 0x100 + 'q'), -3 - k)
        << "kind " << k << ", low byte";
  }
  // One step outside the range 0 to 4 on either side: there is no map to read, and the width is 0.
  for (int32_t k : {5, -1}) {
    text_font_kind.set(g, k);
    EXPECT_EQ(game::guest::call_guest<int32_t>(g, sym::text_char_width, 'q'), 0) << "kind " << k;
  }
}

TEST_F(TextPrint, MeasureSumsSignedWidths) {
  // A negative width pulls the sum back: 8 + 6 + 5 - 3 = 16 for "abxn".
  screentest::put_char(g, 1, 'n', 2, -3);
  EXPECT_EQ(game::guest::call_guest<int32_t>(g, sym::text_measure, text("")), 0);
  EXPECT_EQ(game::guest::call_guest<int32_t>(g, sym::text_measure, text("abxn")), 8 + 6 + 5 - 3);
  text_font_kind.set(g, 5);
  EXPECT_EQ(game::guest::call_guest<int32_t>(g, sym::text_measure, text("ab")), 0);
}

TEST_F(TextPrint, AlignmentShiftsTheStart) {
  struct Case {
    const char* name;
    int32_t align;
    float scale;
    uint32_t routine;
    int32_t first_x;
  };
  // "ab" measures 8 + 6 = 14. Centring takes off half of the scaled width: 7 at scale 1, and at
  // 1.5 half of 21 is 10.5, cut to 10, so the text starts at 90. End alignment takes off all 14.
  // The alt routine shifts by 3 when centring but by the full 14 at the end.
  const Case kCases[] = {
      {"start", 0, 1, sym::text_print, 100},
      {"centred", 1, 1, sym::text_print, 100 - 7},
      {"centred at scale 1.5: 10.5 truncates", 1, 1.5f, sym::text_print, 100 - 10},
      {"any other value centres too", 3, 1, sym::text_print, 100 - 7},
      {"end", 2, 1, sym::text_print, 100 - 14},
      {"centred, alt factor", 1, 1, sym::text_print_alt, 100 - 3},
      {"end, alt", 2, 1, sym::text_print_alt, 100 - 14},
  };
  for (const Case& c : kCases) {
    restart_list();
    // The alt routine draws through the quad buffer and needs the vertices word. Setting the count
    // back to 0 starts each case at the first quad.
    with_quad_buffer(0);
    text_align.set(g, c.align);
    text_scale_x.set(g, c.scale);
    game::guest::call_guest(g, c.routine, text("ab"), 100, 50, 255);
    if (c.routine == sym::text_print) {
      const std::vector<float> xs = glyph_xs();
      ASSERT_EQ(xs.size(), 2u) << c.name;
      EXPECT_EQ(xs[0], static_cast<float>(c.first_x)) << c.name;
      EXPECT_EQ(xs[1], static_cast<float>(c.first_x) + 8 * c.scale) << c.name;
      // At scale 1 the glyphs stand at 86 and 94, and 94 + 6 is 100 again.
      if (c.align == 2) {
        EXPECT_EQ(xs[1] + 6 * c.scale, 100.0f) << c.name << ": the advance ends at x";
      }
    } else {
      const std::vector<int16_t> xs = quad_xs();
      ASSERT_EQ(xs.size(), 2u) << c.name;
      EXPECT_EQ(xs[0], c.first_x) << c.name;
    }
  }
}

TEST_F(TextPrint, ShadowFirstInBlackThenTheText) {
  struct Case {
    const char* name;
    uint32_t routine;
    int32_t alpha;
    uint32_t shadow_alpha;
  };
  // text_print takes 64 off the low byte of the alpha for the shadow and stops at 0: 200 gives
  // 136, 40 gives 0, and 0x1F0 counts as 240 and gives 176, which is 0xB0. The alt routine uses
  // the alpha as it is.
  const Case kCases[] = {
      {"print, alpha 40: the shadow's is 0", sym::text_print, 40, 0},
      {"print, alpha 200", sym::text_print, 200, 136},
      {"print, alpha 0x1F0: low bytes", sym::text_print, 0x1F0, 0xB0},
      {"alt, alpha 40: as opaque as the text", sym::text_print_alt, 40, 40},
  };
  for (const Case& c : kCases) {
    restart_list();
    with_quad_buffer(0);
    text_shadow_on.set(g, 1);
    g.write(TextState::base, TextState::shadow_x, 3);
    g.write(TextState::base, TextState::shadow_y, -2);
    game::guest::call_guest(g, c.routine, text("a"), 100, 50, c.alpha);
    std::vector<Cmd> colours;
    // The alt routine also puts its texture and quad commands into the list, so the colour
    // commands are picked out before comparing.
    for (const Cmd& k : list())
      if (k.op() == gbi::Op::pipe_sync || k.op() == gbi::Op::set_prim_color || k.op() == gbi::Op::set_env_color)
        colours.push_back(k);
    const uint32_t a = static_cast<uint32_t>(c.alpha) & 0xFF;
    // Each pass is a sync, the primitive colour and the environment colour. The pass alpha goes
    // into the primitive colour only; the environment alpha stays 0xFF.
    const std::vector<Cmd> want = {{0xE7000000, 0}, {0xFA000000, c.shadow_alpha}, {0xFB000000, 0x000000FF},
                                   {0xE7000000, 0}, {0xFA000000, 0xFF801000 | a}, {0xFB000000, 0xFF8010FF}};
    EXPECT_EQ(colours, want) << c.name;
    if (c.routine == sym::text_print) {
      ASSERT_EQ(services.frame_draws.size(), 2u) << c.name;
      // The shadow offset is added to the text position: 100 + 3 and 50 - 2.
      EXPECT_EQ(services.frame_draws[0].x, 103.0f) << c.name;
      EXPECT_EQ(services.frame_draws[0].y, 48.0f) << c.name;
      EXPECT_EQ(services.frame_draws[0].at, 3u) << c.name << ": after the shadow's colours";
      EXPECT_EQ(services.frame_draws[1].x, 100.0f) << c.name;
      // The text is drawn after both colour groups, three commands each, so the shadow's glyph had
      // to be drawn before the second group.
      EXPECT_EQ(services.frame_draws[1].at, 6u) << c.name;
    } else {
      EXPECT_EQ(quad_xs(), (std::vector<int16_t>{103, 100})) << c.name;
    }
  }
}

TEST_F(TextPrint, GlyphsAreDrawnWithTheTextScales) {
  text_scale_x.set(g, 2.0f);
  text_scale_y.set(g, 0.5f);
  // 'b' comes first and is 6 wide, so at scale 2 the pen moves from 10 to 22. The vertical scale
  // changes the glyph but not the pen's y.
  game::guest::call_guest(g, sym::text_draw, text("ba"), 10.0f, 20.0f);
  ASSERT_EQ(services.frame_draws.size(), 2u);
  EXPECT_EQ(services.frame_draws[0].frame, font.frames[1]);
  EXPECT_EQ(services.frame_draws[1].frame, font.frames[0]);
  EXPECT_EQ(services.frame_draws[1].x, 22.0f);
  EXPECT_EQ(services.frame_draws[1].y, 20.0f);
  EXPECT_EQ(services.frame_draws[1].sx, 2.0f);
  EXPECT_EQ(services.frame_draws[1].sy, 0.5f);
  // The font is fetched, touched and released once for the whole string, not once per glyph.
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"world_image_get 2 flags 4 sync 1", "res_touch image 2", "res_release image 2"}));
}

TEST_F(TextPrint, ACharacterWithoutGlyphLeavesItsWidthAsAGap) {
  game::guest::call_guest(g, sym::text_draw, text("axb"), 100.0f, 50.0f);
  // 'a' moves the pen by 8 and 'x' by 5 without a draw, which puts 'b' at 113.
  EXPECT_EQ(glyph_xs(), (std::vector<float>{100.0f, 113.0f}));
}

TEST_F(TextPrint, AMissingFontLeavesOnlyTheColourCommands) {
  text_font_kind.set(g, 3);  // image 6, not in the level
  text_shadow_on.set(g, 1);
  game::guest::call_guest(g, sym::text_print, text("ab"), 100, 50, 255);
  // Two passes of three colour commands. Each pass tries the fetch for itself, and as nothing was
  // fetched there is neither a touch nor a release.
  EXPECT_EQ(list().size(), 6u);
  EXPECT_TRUE(services.frame_draws.empty());
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"world_image_get 6 flags 4 sync 1", "world_image_get 6 flags 4 sync 1"}));
}

TEST_F(TextPrint, AKindAboveFourFetchesNothingButTheColoursStay) {
  text_font_kind.set(g, 5);
  with_quad_buffer(0);
  for (uint32_t routine : std::initializer_list<uint32_t>{sym::text_print, sym::text_print_alt}) {
    restart_list();
    game::guest::call_guest(g, routine, text("ab"), 100, 50, 255);
    // The shadow is off here, so one colour group is left. Unlike a missing font, a kind without a
    // map does not even lead to a fetch.
    EXPECT_EQ(list().size(), 3u);
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(TextPrint, QuadTextStopsAtTheLimitAndStillReleases) {
  // Two quads are left below the limit of 512, so "abab" ends after its second letter. The font
  // must still be released on that early way out.
  with_quad_buffer(510);
  game::guest::call_guest(g, sym::text_draw_quads, text("abab"), 100.0f, 50.0f);
  EXPECT_EQ(quad_xs(), (std::vector<int16_t>{100, 108}));
  EXPECT_EQ(g.read(TextState::base, TextState::quad_count), 512);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"world_image_get 2 flags 4 sync 1", "res_touch image 2", "res_release image 2"}));
}

TEST_F(TextPrint, QuadTextTruncatesThePen) {
  with_quad_buffer(0);
  text_scale_x.set(g, 1.25f);
  game::guest::call_guest(g, sym::text_draw_quads, text("ab"), 10.9f, 20.7f);
  // Pen 10.9, then 10.9 + 10: each truncated on its own.
  EXPECT_EQ(quad_xs(), (std::vector<int16_t>{10, 20}));
  for (const Cmd& c : list()) {
    if (c.op() == gbi::Op::vtx) {
      EXPECT_EQ(g.read(c.w1, QuadVertex::y), 20);
    }
  }
}

TEST_F(TextPrint, QuadTextWithoutABufferDoesNothing) {
  // No vertices word has been planted here. The buffer is checked before the font is fetched,
  // hence no calls either.
  game::guest::call_guest(g, sym::text_draw_quads, text("ab"), 100.0f, 50.0f);
  EXPECT_TRUE(list().empty());
  EXPECT_TRUE(calls().empty());
}

TEST_F(TextPrint, SetColourStoresTheThreeWords) {
  // The words are kept whole, 0x102 and -3 included; cutting to a byte is left to the code that
  // builds the colour commands.
  game::guest::call_guest(g, sym::text_set_colour, 1, 0x102, -3);
  EXPECT_EQ(g.read(TextState::base, TextState::colour_r), 1);
  EXPECT_EQ(g.read(TextState::base, TextState::colour_g), 0x102);
  EXPECT_EQ(g.read(TextState::base, TextState::colour_b), -3);
}

}  // namespace
