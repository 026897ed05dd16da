// A spoken line's text box as the game draws one: the dark band and two
// lines revealed to 80% of the speech, through the real 2D set-up and the
// software RDP into a colour image. Saves voice_box.png in the working
// folder. (The portrait is left out: its image is the front end's.)
#include <string>
#include <vector>

#include "game/frontend/video_mode.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/display_list.h"
#include "game/records/render/records.h"
#include "game/records/screen/text_state.h"
#include "game/records/sound/voice.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "lib/renderer/software_device.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/support/png_writer.h"

namespace {

using game::guest::call_guest;
using namespace game::sound;
namespace vd = voice_data;

constexpr uint32_t kImage = 0x80100000;
constexpr uint32_t kWidth = 160, kHeight = 100;
constexpr uint32_t kView = 0x80250000;
constexpr uint32_t kSpeakerAt = 0x80270000, kOwner = 0x80271000;
// 0x294B holds 5 for red, green and blue, with the lowest bit set. The shift drops that bit, so
// the constant compares directly with what rgb() returns.
constexpr uint16_t kBackground = 0x294B >> 1;

// 5 x 7 glyphs on 16 x 8 intensity tiles.
const char* const kGlyphs[][7] = {
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
};
constexpr char kGlyphChars[] = "HELO";

class VoicePicture : public screentest::Draw2dTest {
 protected:
  void SetUp() override {
    Draw2dTest::SetUp();
    // A cached mode would stand for a command that this display list does not hold, so both caches
    // start at -1 and the drawing code has to emit its modes.
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    std::vector<screentest::FrameSpec> glyphs(4, screentest::glyph_frame(16, 8));
    const screentest::BuiltImage font = services.add_image(1, glyphs);
    for (uint32_t i = 0; i < 4; i++) {
      const uint32_t t = font.tiles[i][0] + 8;
      for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 16; x += 2) {
          // The glyph strings are 5 wide and 7 high but the tile is 16 x 8, so the bounds are
          // tested before a string is indexed. Two pixels share a byte, the left one in the high
          // half: the row "#...#" becomes F0 00 F0, then zeros.
          auto on = [&](uint32_t xx) { return y < 7 && xx < 5 && kGlyphs[i][y][xx] == '#' ? 0xF : 0x0; };
          g.write_u8(t + y * 8 + x / 2, static_cast<uint8_t>(on(x) << 4 | on(x + 1)));
        }
      // The advance of 6 leaves a one-pixel gap after a 5-pixel glyph. line() counts the same 6,
      // and 4 for a space, so the two places must change together.
      screentest::put_char(g, 2, static_cast<uint8_t>(kGlyphChars[i]), static_cast<uint8_t>(i), 6);
    }
    screentest::put_char(g, 2, ' ', game::screen::kNoGlyph, 4);

    g.write(kView, game::screen::View::screen_scale_x, 1.0f);
    g.write(kView, game::screen::View::screen_scale_y, 1.0f);
    screentest::typed_fake<uint32_t>(fakes, sym::game_first_view, [](guest::Guest&, uint32_t) { return kView; });
    fake(sym::image_draw, [](guest::Guest&) {});  // no portrait image here
    game::frontend::video::screen_width.set(g, static_cast<int32_t>(kWidth));
    // With the channel's y at 40, band_above and band_height put the band at 28 to 58, and
    // line_height puts the second line at 50. The pixel checks in the test depend on these
    // numbers.
    for (auto [k, v] : {std::pair{vd::alpha_scale, 255.0f},
                        {vd::band_above, 12.0f},
                        {vd::band_height, 30.0f},
                        {vd::band_alpha, 0.75f},
                        {vd::portrait_scale, 1.0f},
                        {vd::progress_one, 1.0f},
                        {vd::progress_done, 2.0f},
                        {vd::line_height, 10.0f},
                        {vd::band_limit, 100.0f},
                        {vd::last_line_end, 1.0f},
                        {vd::rect_scale, 4.0f}})
      g.write_f32(k.addr, v);
  }
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }
  // Fills a line record by hand in place of the text layout. start and end are fractions of the
  // whole speech, and the loop runs on to k == size so that the terminating zero is written too.
  // The stored width is the sum of the advances: "HELLO " gives 5 x 6 + 4 = 34.
  void line(uint32_t i, const std::string& text, float start, float end) {
    const uint32_t l = VoiceChannel::line(ch, i);
    for (size_t k = 0; k <= text.size(); k++)
      g.write_u8(l + static_cast<uint32_t>(k), k < text.size() ? static_cast<uint8_t>(text[k]) : 0);
    int32_t w = 0;
    for (char c : text) w += c == ' ' ? 4 : 6;
    g.write(l, VoiceTextLine::width, w);
    g.write(l, VoiceTextLine::start, start);
    g.write(l, VoiceTextLine::end, end);
  }
  void render() {
    game::kernel::dl_append(g, gbi::end_dl());
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, screentest::kList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  }
  uint16_t rgb(uint32_t x, uint32_t y) const {
    return static_cast<uint16_t>(g.u16(kImage + 2 * (y * kWidth + x)) >> 1);
  }
  // Red alone decides: it is the top 5 of the 15 bits, and the background's 5 lies far below the
  // limit of 24.
  bool bright(uint32_t x, uint32_t y) const { return (rgb(x, y) >> 10) > 24; }
  void save(const char* file) const {
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < kHeight; y++)
      for (uint32_t x = 0; x < kWidth; x++) {
        const uint16_t p = g.u16(kImage + 2 * (y * kWidth + x));
        for (int sh : {11, 6, 1}) out.push_back(static_cast<uint8_t>(((p >> sh) & 31) * 255 / 31));
      }
    tftest::write_png(file, kWidth, kHeight, out);
  }

  const uint32_t ch = VoiceChannel::at(0);
};

TEST_F(VoicePicture, TheBandAndTheLinesSpokenSoFar) {
  using namespace gbi;
  game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, kWidth, kImage));
  game::kernel::dl_append(g, set_scissor(0, 0, 0, kWidth * 4, kHeight * 4));
  game::kernel::dl_append(g, set_cycle_type(kCycleFill));
  game::kernel::dl_append(g, set_fill_color(0x294B294B));
  // Coordinates are in quarter pixels. Fill mode includes the last column and row, so the corner
  // is one pixel less than the size, while the scissor's corner is exclusive and takes the full
  // size.
  game::kernel::dl_append(g, fill_rect(0, 0, (kWidth - 1) * 4, (kHeight - 1) * 4));

  g.write(kOwner, game::actor::Actor::type_id, uint16_t{101});
  g.write(kSpeakerAt, VoiceSpeaker::owner, kOwner);
  g.write(kSpeakerAt, VoiceSpeaker::channel, ch);
  g.write(kSpeakerAt, VoiceSpeaker::state, uint16_t{kSpeakerTalking});
  g.write(kSpeakerAt, VoiceSpeaker::length, 10.0f);
  g.write(kSpeakerAt, VoiceSpeaker::timer, 2.0f);  // 80% spoken
  g.write(ch, VoiceChannel::y, 40);
  g.write(ch, VoiceChannel::openness, 1.0f);
  g.write(ch, VoiceChannel::line_count, 2);
  line(0, "HELLO ", 0.0f, 0.6f);
  line(1, "HOLE", 0.6f, 1.0f);
  call_guest(g, sym::voice_speaker_draw, kSpeakerAt);
  render();
  save("voice_box.png");

  // The band from 28 to 58 darkens the background; above and below it stays.
  EXPECT_EQ(rgb(10, 20), kBackground);
  EXPECT_EQ(rgb(10, 62), kBackground);
  EXPECT_LT(rgb(10, 30) & 31, kBackground & 31);
  // Line 0 whole: the H's left column and the O's at 49 + 4 x 6.
  EXPECT_TRUE(bright(49, 41));
  EXPECT_TRUE(bright(73, 43));
  // Line 1, half of its time spoken: H and O shown, nothing of the L after them.
  EXPECT_TRUE(bright(49, 51));
  EXPECT_TRUE(bright(55, 53));
  int late = 0;
  for (uint32_t y = 50; y < 58; y++)
    for (uint32_t x = 61; x < 80; x++) late += bright(x, y);
  EXPECT_EQ(late, 0);
}

}  // namespace
