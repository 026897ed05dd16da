// Menu text: the slot cache, the I4 conversion into guest memory, placement
// in the slot's bitmap with the pinned DejaVu fonts, the commands that show a
// slot, shortening list texts and splitting a line into centred chunks. The
// expectations of the last two come from the widths the font measures.
#include "src/menu/text_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tools/dlkit/dl.h"
#include "lib/guest/mem.h"
#include "src/host/font_face.h"
#include "tests/menu/menu_fixture.h"

namespace {

using namespace tf;
using menutest::Drawn;

// The raster under test is built from a factory, so each test runs the real conversion and caching
// code while a recording typeface on top of the pinned fonts notes every draw. Tests then check
// two sides of the same call: the entries in drawn, and the texels that reached guest memory, read
// back through texel and lit.
class TextRasterTest : public tftest::GuestTest {
 protected:
  // The pinned fonts, every text drawn recorded.
  MenuTextRaster raster{
      [this] { return std::make_unique<menutest::RecordingTypeface>(drawn, menutest::pinned_fonts()); }};
  // Members are initialised in declaration order, so this vector comes to life after raster. The
  // factory lambda reaches it through this, at the time the lambda runs.
  std::vector<Drawn> drawn;

  // Two texels share a byte and a row takes 128 bytes, so a row holds 256 texels, the even column
  // in the high nibble. For x = 5, y = 2 the byte is 2 * 128 + 2 = 258 and the odd column selects
  // its low nibble.
  int texel(int slot, int x, int y) const {
    uint8_t b = gmem::u8(rdram, text_slot_texture(slot) + static_cast<uint32_t>(y * 128 + x / 2));
    return (x & 1) ? (b & 15) : (b >> 4);
  }
  // First and last lit column and row of a slot; -1 when none.
  struct Box {
    int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
  };
  // Rows are scanned from the top, so the first hit fixes y0 and the last one leaves y1. Columns
  // restart with each row, so x0 and x1 need a running minimum and maximum.
  Box lit(int slot) const {
    Box b;
    for (int y = 0; y < kTextBitmapHeight; y++)
      for (int x = 0; x < kTextBitmapWidth; x++)
        if (texel(slot, x, y)) {
          // The test for a negative x0 lets the first lit texel replace the -1, which would
          // otherwise win every minimum.
          if (b.x0 < 0 || x < b.x0) b.x0 = x;
          b.x1 = std::max(b.x1, x);
          if (b.y0 < 0) b.y0 = y;
          b.y1 = y;
        }
    return b;
  }
};

// The repeated call must add nothing to drawn, and after that one part of the request changes at a
// time: alignment, font, then slot.
TEST_F(TextRasterTest, TheSameTextAlignmentAndFontRasterOnceAndAnyChangeRastersAgain) {
  raster.raster_menu_text(rdram, 3, "Volume", -1, kBodyFont);
  raster.raster_menu_text(rdram, 3, "Volume", -1, kBodyFont);
  EXPECT_EQ(drawn.size(), 1u);
  Box left = lit(3);
  raster.raster_menu_text(rdram, 3, "Volume", 1, kBodyFont);
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_GT(lit(3).x0, left.x0) << "the right-aligned text moved";
  raster.raster_menu_text(rdram, 3, "Volume", 1, kTitleFont);
  // Slot 4 is given exactly what slot 3 now holds and still has to draw, since a hit counts only
  // for the slot that was filled. That is why the expected list ends with two equal entries.
  raster.raster_menu_text(rdram, 4, "Volume", 1, kTitleFont);
  EXPECT_EQ(
      drawn,
      (std::vector<Drawn>{
          {kBodyFont, "Volume", -1}, {kBodyFont, "Volume", 1}, {kTitleFont, "Volume", 1}, {kTitleFont, "Volume", 1}}));
}

TEST_F(TextRasterTest, AnEmptyTextGivesAnAllZeroTexture) {
  raster.raster_menu_text(rdram, 5, "Settings", -1, kTitleFont);
  // The slot must hold lit texels first; on memory that was zero from the start, the loop below
  // would pass even if an empty text wrote nothing.
  ASSERT_GE(lit(5).x0, 0);
  raster.raster_menu_text(rdram, 5, "", -1, kTitleFont);
  for (uint32_t k = 0; k < kTextTextureBytes; k++) ASSERT_EQ(gmem::u8(rdram, text_slot_texture(5) + k), 0) << k;
  EXPECT_EQ(gmem::u8(rdram, text_slot_texture(5) - 1), 0) << "nothing beside the slot";
}

// A typeface that fills the bitmap with a known pattern.
struct PatternTypeface : MenuTypeface {
  void draw_text(int, std::string_view, int, uint8_t* bitmap) override {
    // Neighbouring pixels differ by 7, so swapped texels or a shifted index show up in the packed
    // bytes. The cast keeps the low eight bits once the product passes 255.
    for (int i = 0; i < kTextBitmapWidth * kTextBitmapHeight; i++) bitmap[i] = static_cast<uint8_t>(i * 7 + 3);
  }
};

TEST_F(TextRasterTest, TheBitmapBecomesI4InGuestByteOrderTheLeftTexelHigh) {
  MenuTextRaster patterned([] { return std::make_unique<PatternTypeface>(); });
  patterned.raster_menu_text(rdram, 63, "x", 0, kBodyFont);
  // Slot addresses are 4096 bytes apart, which puts slot 63 at 0x80C4F000.
  EXPECT_EQ(text_slot_texture(63), 0x80C10000u + 63 * 4096);
  for (uint32_t k = 0; k < kTextTextureBytes; k++) {
    // Byte k packs pixels 2k and 2k + 1, keeping the upper four bits of each. For k = 5 the pixels
    // are 10 * 7 + 3 = 0x49 and 11 * 7 + 3 = 0x50, which gives 0x45.
    uint8_t left = static_cast<uint8_t>(2 * k * 7 + 3), right = static_cast<uint8_t>((2 * k + 1) * 7 + 3);
    ASSERT_EQ(gmem::u8(rdram, text_slot_texture(63) + k), (left & 0xF0) | (right >> 4)) << k;
  }
  // The texture is shorter than the spacing of the slots, so the byte after it must stay
  // untouched.
  EXPECT_EQ(gmem::u8(rdram, text_slot_texture(63) + kTextTextureBytes), 0);
}

// Golden pixels of the pinned body font (DejaVu Sans, cell 18: ascent 14).
TEST_F(TextRasterTest, PinnedFontGoldenPixelsOfAnH) {
  // The face is opened a second time, apart from the raster, only to ask for its metrics; the
  // baseline below then follows from the font and not from the code under test.
  auto face = host::FontFace::open(menutest::kBodyFontFile, 0, kBodyFontHeight);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->ascent() + face->descent(), kBodyFontHeight);
  // Half the spare height goes above the cell, and the ascent leads from the cell's top to the
  // baseline. With cell 18 and ascent 14 the result is 17, so the last lit row of the H is 16.
  int baseline = (kTextBitmapHeight - kBodyFontHeight) / 2 + face->ascent();
  raster.raster_menu_text(rdram, 0, "H", -1, kBodyFont);
  Box b = lit(0);
  EXPECT_EQ(b.y1, baseline - 1) << "the H stands on the baseline of the centred cell";
  EXPECT_EQ(b.y0, 6);
  EXPECT_EQ(b.x0, 1);
  EXPECT_EQ(b.x1, 9);
  // Texels of columns 0 to 11: the two stems, and the bar between them.
  auto row = [&](int y) {
    std::string r;
    for (int x = 0; x < 12; x++) r += "0123456789ABCDEF"[texel(0, x, y)];
    return r;
  };
  // The H covers eleven rows, 6 to 16, and row 11 in the middle is its bar. The soft edge digits
  // (8, A, D) are antialiasing, so another font file or another rendering of the outline would
  // change them.
  for (int y = 6; y <= 16; y++) EXPECT_EQ(row(y), y == 11 ? "08FFFFFFFD00" : "08F00000AD00") << "row " << y;
}

TEST_F(TextRasterTest, AlignmentPlacesTheTextLeftCentredOrRightAndCentresItVertically) {
  raster.raster_menu_text(rdram, 0, "Quit game", -1, kBodyFont);
  raster.raster_menu_text(rdram, 1, "Quit game", 0, kBodyFont);
  raster.raster_menu_text(rdram, 2, "Quit game", 1, kBodyFont);
  int width = raster.menu_text_width("Quit game");
  Box l = lit(0), c = lit(1), r = lit(2);
  EXPECT_LE(l.x0, 2);
  // Comparing with the left-aligned slot cancels the blank columns before the Q, leaving the pure
  // shift. Integer division rounds an odd remainder down.
  EXPECT_EQ(c.x0 - l.x0, (kTextBitmapWidth - width) / 2);
  EXPECT_EQ(r.x0 - l.x0, kTextBitmapWidth - width);
  // The few columns of slack here and in the left-hand check allow for the blank space a glyph has
  // at its sides.
  EXPECT_GE(r.x1, kTextBitmapWidth - 3);
  EXPECT_EQ(l.y0, c.y0);
  EXPECT_EQ(l.y1, r.y1);
  // The title font's taller cell, centred the same way: a capital's top and
  // the baseline sit further apart.
  raster.raster_menu_text(rdram, 3, "H", -1, kTitleFont);
  raster.raster_menu_text(rdram, 4, "H", -1, kBodyFont);
  EXPECT_LT(lit(3).y0, lit(4).y0);
  EXPECT_GT(lit(3).y1, lit(4).y1);
}

TEST_F(TextRasterTest, AWideTextIsClippedAtTheBitmapsEdge) {
  std::string wide(60, 'W');
  raster.raster_menu_text(rdram, 0, wide, -1, kBodyFont);
  // This confirms the premise: the measured width is that of the whole text, not cut to the
  // bitmap, so it can exceed it.
  EXPECT_GT(raster.menu_text_width(wide), kTextBitmapWidth);
  EXPECT_GE(lit(0).x1, kTextBitmapWidth - 4);
}

TEST_F(TextRasterTest, TheCommandsThatShowASlot) {
  MenuListBuilder b{rdram, kMenuList, 2.0f / 3.0f};
  // Slot 2 lies at 0x80C10000 + 2 * 4096, the address in the first command. The rectangle runs
  // from 88 to 216 and from 59 to 71, so 256 texels across cover 128 menu units, half size.
  draw_text_slot(b, 2, 88.0f, 59.0f);
  auto fixed = [](float v) { return menu_fixed(v, 2.0f / 3.0f); };
  std::vector<dlkit::Cmd> expected{
      {0xFD900000, 0x80C12000},
      {0xF5900000, 0x07000000},
      {0xE6000000, 0},
      {0xF3000000, 0x075FF080},
      {0xE7000000, 0},
      {0xF5802000, 0x00080200},
      {0xF2000000, 0x003FC05C},
      {0xE4000000 | (fixed(216.0f) << 12) | fixed(71.0f), (fixed(88.0f) << 12) | fixed(59.0f)},
      {0xE1000000, 0},
      {0xF1000000, (3072u << 16) | 3072u},
  };
  EXPECT_EQ(dlkit::read(rdram, kMenuList, expected.size()), expected);
  // Each of the ten commands takes 8 bytes, and the cursor must stop right behind the last one so
  // that the next slot's commands follow on.
  EXPECT_EQ(b.cursor, kMenuList + 8 * 10);
  EXPECT_EQ(fixed(88.0f), 235u);  // 88 x 2/3 x 4 + 0.5, truncated
}

TEST_F(TextRasterTest, FitTextToWidthDropsItemsThenShortensTheFirst) {
  const std::string text = "first, second, third";
  int full = raster.menu_text_width(text);
  int two = raster.menu_text_width("first, second +1");
  int one = raster.menu_text_width("first +2");
  // The widths must really fall in this order, or the limits used below would not separate one
  // shortened form from the next.
  ASSERT_LT(two, full);
  ASSERT_LT(one, two);
  EXPECT_EQ(raster.fit_text_to_width(text, ", ", full), text);
  // One pixel under the full width already drops the last item, and the suffix tells how many are
  // gone. A form whose width equals the limit still fits, as the calls with full, two and one
  // show.
  EXPECT_EQ(raster.fit_text_to_width(text, ", ", full - 1), "first, second +1");
  EXPECT_EQ(raster.fit_text_to_width(text, ", ", two), "first, second +1");
  EXPECT_EQ(raster.fit_text_to_width(text, ", ", two - 1), "first +2");
  EXPECT_EQ(raster.fit_text_to_width(text, ", ", one), "first +2");
  // Then the first item's prefix.
  int fir = raster.menu_text_width("fir...");
  ASSERT_LT(fir, one);
  EXPECT_EQ(raster.fit_text_to_width(text, ", ", fir), "fir...");
}

TEST_F(TextRasterTest, ASingleLongNameKeepsAtLeastOneCharacter) {
  const std::string name = "right shoulder button";
  int prefix = raster.menu_text_width("right sh...");
  EXPECT_EQ(raster.fit_text_to_width(name, ", ", prefix), "right sh...");
  // No form is as narrow as 1 pixel, so the minimum of one character wins over the limit and the
  // result is wider than asked.
  EXPECT_EQ(raster.fit_text_to_width(name, ", ", 1), "r...");
  EXPECT_EQ(raster.fit_text_to_width("\xC3\xA9t\xC3\xA9", ", ", 1), "\xC3\xA9...") << "whole UTF-8 characters";
}

TEST_F(TextRasterTest, NoListTextGrowsPast252Pixels) {
  std::string names;
  // The std::string on the right turns the + into concatenation; two plain literals could not be
  // added.
  for (int i = 0; i < 12; i++) names += (i ? "," : "") + std::string("pagedown");
  ASSERT_GT(raster.menu_text_width(names), 252);
  // The limit of 400 is above the cap, so it is the cap that decides here.
  std::string fitted = raster.fit_text_to_width(names, ",", 400);
  EXPECT_LE(raster.menu_text_width(fitted), 252);
  EXPECT_NE(fitted.find(" +"), std::string::npos) << fitted;
}

TEST_F(TextRasterTest, CentredChunksSplitAt250PixelsAndCentreOn240) {
  const std::string text =
      "Press the button on your gamepad that should take over this action, or press Back to keep things as they are";
  // The chunks a greedy fill gives with the measured widths.
  std::vector<std::string> expected;
  std::string chunk;
  for (size_t start = 0; start < text.size();) {
    // Each word keeps its trailing space, so the chunks joined together give back the whole text.
    // Without a further space find returns npos, and adding 1 wraps it to 0; the next line
    // replaces that with the end of the text, without which the loop would not advance.
    size_t end = std::min(text.find(' ', start) + 1, text.size());
    if (text.find(' ', start) == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    // An empty chunk takes its word whatever the width, so a word over 250 pixels stands alone and
    // no empty chunk is pushed.
    if (!chunk.empty() && raster.menu_text_width(chunk + word) > 250) {
      expected.push_back(chunk);
      chunk.clear();
    }
    chunk += word;
    start = end;
  }
  expected.push_back(chunk);
  ASSERT_GE(expected.size(), 3u);
  int total = 0;
  for (const std::string& c : expected) total += raster.menu_text_width(c);

  MenuListBuilder b{rdram, kMenuList, 1.0f};
  int counter = 10;
  raster.draw_centred_text_chunks(rdram, b, counter, text, 300.0f);
  EXPECT_EQ(counter, 10 + static_cast<int>(expected.size()));
  ASSERT_EQ(drawn.size(), expected.size());
  // Texts are shown at half their bitmap size, so the line is total / 2 wide and starts half of
  // that left of 240. A total of 600 would start at 240 - 150 = 90.
  float x = 240.0f - static_cast<float>(total) / 4.0f;
  // Each chunk is one slot with ten commands, so chunk i starts at command i * 10. Its first
  // command carries the texture address, and its eighth carries the left edge above bit 12.
  std::vector<dlkit::Cmd> cmds = dlkit::read(rdram, kMenuList, 10 * expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(drawn[i], (Drawn{kBodyFont, expected[i], -1})) << i;
    EXPECT_EQ(cmds[i * 10].w1, text_slot_texture(10 + static_cast<int>(i))) << i;
    EXPECT_EQ(cmds[i * 10 + 7].w1 >> 12, menu_fixed(x, 1.0f)) << i;
    // The next chunk begins where this one ends, again at half the measured width; the trailing
    // space inside the chunk keeps the words apart.
    x += static_cast<float>(raster.menu_text_width(expected[i])) / 2.0f;
  }
}

TEST_F(TextRasterTest, CentredChunksStopTakingSlotsAt64) {
  MenuListBuilder b{rdram, kMenuList, 1.0f};
  // Only slot 63 is left, while the three long words need a chunk each. The first takes it, and
  // the rest must leave no draw, no commands and no counter step behind.
  int counter = 63;
  std::string text(40, 'm');
  text = text + " " + text + " " + text;
  raster.draw_centred_text_chunks(rdram, b, counter, text, 300.0f);
  EXPECT_EQ(counter, 64);
  EXPECT_EQ(drawn.size(), 1u);
  EXPECT_EQ(b.cursor, kMenuList + 80);
}

}  // namespace

namespace {

TEST(MenuFonts, AFontThatCannotBeOpenedLeavesTheMenuWithoutTextAndSaysSo) {
  struct Case {
    const char* name;
    std::filesystem::path file;
    const char* message;
  };
  const Case kCases[] = {
      {"missing file", "/nonexistent/font.ttf", "the font \"/nonexistent/font.ttf\" could not be opened"},
      {"no font at all", "/etc/hostname", "the font \"/etc/hostname\" could not be opened"},
      {"none found", "", "no font was found"},
  };
  for (const Case& c : kCases) {
    testing::internal::CaptureStderr();
    // The title font is good and only the body font fails, yet the width asked for below is the
    // title font's: one bad file costs the menu both.
    auto face = tf::open_menu_fonts({menutest::kTitleFontFile, 0}, {c.file, 0});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    // With position 0 rfind matches only at the very start, so this checks the prefix of the
    // message.
    EXPECT_EQ(err.rfind("[tf] settings menu: ", 0), 0u) << c.name;
    // Callers get an object in every case, one that measures 0, so they need no null check of
    // their own.
    ASSERT_NE(face, nullptr) << c.name;
    EXPECT_EQ(face->text_width(tf::kTitleFont, "Settings"), 0) << c.name;
  }
}

}  // namespace
