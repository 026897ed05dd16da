// The text box of a spoken line (0x0023A3C0 voice_speaker_draw,
// 0x0023A5F0 voice_channel_draw_text, 0x0023A910 voice_glyph_draw): a black
// band with the speaker's portrait and the line's text revealed glyph by
// glyph in step with the speech.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/list.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using S = VoiceSpeaker;
using Ch = VoiceChannel;
using L = VoiceTextLine;
namespace vw = voice_words;
namespace vd = voice_data;

namespace {

constexpr int32_t kMenuMode = 9;  // game mode without band and portrait
constexpr int32_t kPortraitImage = 502;
constexpr int32_t kPortraitX = 20, kPortraitHeight = 25;
constexpr int16_t kNoPortrait = -1, kGroupLeaderPortrait = 20, kGroupPortrait = 21;
constexpr int32_t kGlyphImage = 1;  // the level's image of font kind 2's glyphs
constexpr int32_t kGlyphX = 49;
constexpr uint32_t kGlyphLoadFlags = 4, kGlyphLoadSync = 1;
constexpr uint32_t kGlyphHeader = 16;  // s32 +0x08 width, +0x0C height; then 4-bit pixels
constexpr float kStepOne = 1024.0f;    // steps per pixel in s5.10

int32_t game_mode(const Guest& g) { return kernel::state::in(0, kernel::GameState::mode).get(g); }
int32_t trunc(float v) { return guest::f32_to_s32(v); }

int16_t portrait(const Guest& g, uint32_t ch, uint16_t type) {
  if (game_mode(g) == kMenuMode) return kNoPortrait;
  if (g.read(ch, Ch::group) != 0) return type == 103 || type == 127 ? kGroupLeaderPortrait : kGroupPortrait;
  return g.s16(vw::kPortraitTable + 2u * static_cast<uint32_t>(static_cast<int32_t>(type) - vw::kFirstVoiceType));
}

uint32_t char_map_entry(uint8_t c) { return screen::kFontKinds[kTextFontKind].map + screen::CharMap::entry_size * c; }

}  // namespace

/// 0x0023A3C0 voice_speaker_draw: a0 speaker; the band, portrait and text
/// of its box, nothing without a channel.
void voice_speaker_draw(Guest& g, uint32_t s) {
  const uint32_t ch = g.read(s, S::channel);
  if (ch == 0) return;
  const int16_t p = portrait(g, ch, g.read(g.read(s, S::owner), actor::Actor::type_id));
  const int32_t a = trunc(g.read(ch, Ch::openness) * vd::alpha_scale.get(g)) & 0xFF;
  const float sy = g.read(first_view(g), screen::View::screen_scale_y);
  const int32_t top = g.read(ch, Ch::y) - trunc(vd::band_above.get(g) * sy);
  const int32_t height = trunc(vd::band_height.get(g) * sy);
  if (p != kNoPortrait) {
    call_guest(g, sym::draw2d_rect_mode);
    const int32_t band = static_cast<int32_t>(guest::f32_to_u32(static_cast<float>(a) * vd::band_alpha.get(g)) & 0xFF);
    call_guest(g, sym::draw_fill_rect, 0, top, frontend::video::screen_width.get(g), top + height, 0, 0, 0, band);
    call_guest(g, sym::draw2d_image_mode, a);
    const float k = vd::portrait_scale.get(g);
    const int16_t y = static_cast<int16_t>(top + (height - kPortraitHeight) / 2);
    call_guest(g, sym::image_draw, kPortraitImage, static_cast<int32_t>(p), kPortraitX, static_cast<int32_t>(y), k, k,
               0);
  }
  const float progress = g.read(s, S::state) == kSpeakerTalking
                             ? vd::progress_one.get(g) - g.read(s, S::timer) / g.read(s, S::length)
                             : vd::progress_done.get(g);
  call_guest(g, sym::voice_channel_draw_text, ch, a, progress);
}
GUEST_ROUTINE(voice_speaker_draw);

/// 0x0023A5F0 voice_channel_draw_text: a0 channel, a1 alpha 0..255, a2
/// progress (share of the text spoken). The lines begun so far, each
/// revealed in proportion, scrolled by the box's offset.
void voice_channel_draw_text(Guest& g, uint32_t ch, int32_t a, float progress) {
  const uint32_t view = first_view(g);
  const float sx = g.read(view, screen::View::screen_scale_x), sy = g.read(view, screen::View::screen_scale_y);
  call_guest(g, sym::draw2d_begin);
  call_guest(g, sym::text_set_colour, 255, 255, 255);
  call_guest(g, sym::text_set_scale, sx, sy);
  kernel::dl_append(g, gbi::pipe_sync());
  kernel::dl_append(g, gbi::set_prim_color(0, 0, 0xFFFFFF00u | static_cast<uint32_t>(a)));
  kernel::dl_append(g, gbi::set_env_color(0xFFFFFFFFu));

  float offset = g.read(ch, Ch::scroll);
  screen::text_font_kind.set(g, kTextFontKind);
  const int32_t y = g.read(ch, Ch::y);
  const int32_t h = trunc(sy * vd::line_height.get(g));
  const int32_t limit = trunc(vd::band_limit.get(g) * sy);
  const int32_t count = g.read(ch, Ch::line_count);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t line = Ch::line(ch, static_cast<uint32_t>(i));
    const float start = g.read(line, L::start), end = g.read(line, L::end);
    if (start > progress) break;
    const int32_t hidden = offset < 0.0f ? trunc(-offset) : 0;
    if (hidden < h) {
      const int32_t width = g.read(line, L::width);
      int32_t visible = end > progress ? trunc(static_cast<float>(width) * (progress - start) / (end - start)) : width;
      int32_t pen = 0;
      for (uint32_t k = 0; k <= L::kMaxChars && visible != 0; k++) {
        const uint8_t c = g.u8(line + L::text + k);
        if (c == 0) break;
        const uint32_t e = char_map_entry(c);
        int32_t cw = trunc(static_cast<float>(g.read(e, screen::CharMap::width)) * sx);
        if (visible < cw) cw = visible;
        if (const uint8_t glyph = g.read(e, screen::CharMap::glyph); glyph != screen::kNoGlyph)
          call_guest(g, sym::voice_glyph_draw, kGlyphImage, static_cast<int32_t>(glyph), kGlyphX + pen,
                     trunc(static_cast<float>(y) + offset + static_cast<float>(hidden)), guest::unread, hidden);
        pen += cw;
        visible -= cw;
      }
    }
    offset += static_cast<float>(h);
    if (offset >= static_cast<float>(limit) && end != vd::last_line_end.get(g)) {
      g.write(ch, Ch::scrolling, 1);
      g.write(ch, Ch::scroll_steps, 0);
    }
  }
}
GUEST_ROUTINE(voice_channel_draw_text);

/// 0x0023A910 voice_glyph_draw: a0 image id, a1 frame, a2 x, a3 y, 5th the
/// visible width (not read), 6th rows cut off at the top. One glyph as a
/// textured rectangle at the first View's scale.
void voice_glyph_draw(Guest& g, int32_t image, int32_t frame, int32_t x, int32_t y, guest::Unread, int32_t skip) {
  const uint32_t handle =
      call_guest<uint32_t>(g, sym::world_image_get, world::World::base, image, kGlyphLoadFlags, kGlyphLoadSync);
  if (handle == 0) return;
  uint32_t data = 0;
  {
    guest::GuestFrame out(g, 8);
    call_guest(g, sym::image_frame, handle, frame, out.addr(), out.addr(4));
    data = g.u32(out.addr());
  }
  // deviation: a glyph cut by as many rows as it has, or more, draws
  // nothing; the console draws from past its pixels.
  const int32_t rows = data != 0 ? g.s32(data + 12) - skip : 0;
  if (rows <= 0) {
    call_guest(g, sym::res_release, guest::unread, handle);
    return;
  }
  const int32_t width = g.s32(data + 8);
  const uint32_t pixels = data + kGlyphHeader + static_cast<uint32_t>(guest::div_s32(width * skip, 2));
  const uint32_t view = first_view(g);
  const float sx = g.read(view, screen::View::screen_scale_x), sy = g.read(view, screen::View::screen_scale_y);
  const int32_t dsdx = sx == 0.0f ? 1024 : trunc(kStepOne / sx);
  const int32_t dtdy = sy == 0.0f ? 1024 : trunc(kStepOne / sy);
  const float k = vd::rect_scale.get(g);
  const int32_t right = trunc((static_cast<float>(x) + sx * static_cast<float>(width)) * k);
  const int32_t bottom = trunc((static_cast<float>(y) + sy * static_cast<float>(rows)) * k);
  call_guest(g, sym::dl_load_texture_i, pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(rows));
  const auto u = [](int32_t v) { return static_cast<uint32_t>(v) & 0xFFFu; };
  kernel::dl_append(g, gbi::tex_rect(u(4 * x), u(4 * y), u(right), u(bottom), 0));
  kernel::dl_append(g, gbi::tex_rect_origin(0, 0));
  kernel::dl_append(g,
                    gbi::tex_rect_steps(static_cast<uint32_t>(dsdx) & 0xFFFFu, static_cast<uint32_t>(dtdy) & 0xFFFFu));
  call_guest(g, sym::res_touch, guest::unread, handle);
  call_guest(g, sym::res_release, guest::unread, handle);
}
GUEST_ROUTINE(voice_glyph_draw);

}  // namespace game::sound
