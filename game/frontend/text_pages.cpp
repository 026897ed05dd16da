// The text pages screen (0x0040DE70 .. 0x0040E3A4), a game mode's update,
// draw and init: a script of centred lines shown page by page over a
// picture under a dark veil; each page fades in, holds and fades out; the
// end of the script restarts play.
//! faithful: the script is game data checked with the ROM; a page runs to
//! its break row and the script to its end row, with no bound of ours.
#include <algorithm>

#include "game/frontend/front_screens.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using guest::call_guest;
using guest::f32_to_s32;
using kernel::GameState;
using R = TextPageRow;
using namespace text_pages;

namespace {

uint32_t flags(const Guest& g, uint32_t r) { return g.read(r, R::flags); }
bool is_break(const Guest& g, uint32_t r) { return (flags(g, r) & kRowBreak) != 0; }
uint32_t kind(const Guest& g, uint32_t r) { return flags(g, r) & kRowKind; }
bool sized(const Guest& g, uint32_t r) { return kind(g, r) == kKindTitle || kind(g, r) == kKindScaled; }

uint32_t next_break(const Guest& g, uint32_t r) {
  while (!is_break(g, r)) r += R::size;
  return r;
}

// The page that starts at r (an empty one at its break): its veil rows, and
// its break's hold.
void begin_page(Guest& g, uint32_t r) {
  for (; !is_break(g, r); r += R::size) {
    if ((flags(g, r) & kRowVeil) != 0) veil_fading.set(g, 1);
  }
  hold.set(g, g.read(r, R::height));
  state.set(g, kPageFadeIn);
}

void next_page(Guest& g) {
  page_alpha.set(g, 0.0f);
  const uint32_t r = next_break(g, row.get(g)) + R::size;
  row.set(g, r);
  if ((flags(g, r) & kRowEnd) != 0) {
    done.set(g, 1);
    call_guest(g, sym::play_restart_request, GameState::base);
  } else {
    begin_page(g, r);
  }
}

}  // namespace

/// 0x0040DE70 text_pages_update: the veil's fall and the page's fades and
/// hold. The fades step per call; only the hold counts frame steps.
void text_pages_update(Guest& g) {
  if (done.get(g) != 0) return;
  if (veil_fading.get(g) != 0) veil_alpha.set(g, std::max(veil_alpha.get(g) - kVeilStep, 0));
  switch (state.get(g)) {
    case kPageFadeIn:
      page_alpha.set(g, page_alpha.get(g) + fade_in_step.get(g));
      if (page_alpha.get(g) >= full_alpha.get(g)) {
        page_alpha.set(g, full_alpha.get(g));
        state.set(g, kPageHold);
      }
      break;
    case kPageHold:
      hold.set(g, hold.get(g) - kernel::words::frame_step.get(g));
      if (hold.get(g) < 0.0f) {
        hold.set(g, 0.0f);
        state.set(g, kPageFadeOut);
      }
      break;
    case kPageFadeOut:
      page_alpha.set(g, page_alpha.get(g) - fade_out_step.get(g));
      if (page_alpha.get(g) <= 0.0f) next_page(g);
      break;
    default: break;
  }
}
GUEST_ROUTINE(text_pages_update);

/// 0x0040E070 text_pages_draw: the picture and the veil, then the current
/// page centred on the screen; plain rows keep the scale, font and spacing
/// of the nearest sized row above them.
void text_pages_draw(Guest& g) {
  const uint32_t view = call_guest<uint32_t>(g, sym::game_first_view, GameState::base);
  const float sx = g.read(view, screen::View::screen_scale_x), sy = g.read(view, screen::View::screen_scale_y);
  const int32_t sw = video::screen_width.get(g), sh = video::screen_height.get(g);
  call_guest(g, sym::draw2d_image_mode, 255);
  call_guest(g, sym::image_draw, kPicture, 0, 0, 0, sx, sy, 0);
  call_guest(g, sym::draw2d_rect_mode);
  call_guest(g, sym::draw_fill_rect, 0, 0, sw, sh, 0, 0, 16, static_cast<uint32_t>(veil_alpha.get(g)) & 0xFF);
  if (done.get(g) != 0) return;
  call_guest(g, sym::draw2d_begin);
  screen::text_shadow_on.set(g, 1);
  screen::text_align.set(g, 1);

  const uint32_t first = row.get(g);
  int32_t height = 0;
  for (uint32_t r = first; !is_break(g, r); r += R::size) {
    height = f32_to_s32(static_cast<float>(height) + g.read(r, R::height) * sy);
    if (sized(g, r)) height = f32_to_s32(static_cast<float>(height) + sy * measured_spacing.get(g));
  }
  int32_t top = sh / 2 - height / 2;
  const int32_t alpha = f32_to_s32(page_alpha.get(g) * alpha_factor.get(g));
  int32_t extra = 0;
  for (uint32_t r = first; !is_break(g, r); r += R::size) {
    const uint32_t colour = kColours + kColourSize * (g.read(r, R::colour) % kColourCount);
    call_guest(g, sym::text_set_colour, f32_to_s32(g.f32(colour)), f32_to_s32(g.f32(colour + 4)),
               f32_to_s32(g.f32(colour + 8)));
    top += extra;
    top = f32_to_s32(static_cast<float>(top) + g.read(r, R::height) * sy);
    if (kind(g, r) == kKindScaled) {
      call_guest(g, sym::text_set_scale, sx * g.read(r, R::scale), sy);
    } else if (kind(g, r) == kKindTitle) {
      const float t = title_scale.get(g);
      call_guest(g, sym::text_set_scale, sx * t * g.read(r, R::scale), sy * t);
    }
    if (sized(g, r)) {
      extra = f32_to_s32(sy * drawn_spacing.get(g));
      screen::text_font_kind.set(g, 1);
    }
    call_guest(g, sym::text_print, g.read(r, R::text), sw / 2, top, alpha);
  }
}
GUEST_ROUTINE(text_pages_draw);

/// 0x0040E3A4 text_pages_init: the script from its first row; the first
/// page's hold is its break's (its rows are not scanned for the veil).
void text_pages_init(Guest& g) {
  row.set(g, R::base);
  page_alpha.set(g, 0.0f);
  done.set(g, 0);
  veil_alpha.set(g, kVeilStart);
  veil_fading.set(g, 0);
  state.set(g, kPageFadeIn);
  hold.set(g, g.read(next_break(g, R::base), R::height));
}
GUEST_ROUTINE(text_pages_init);

}  // namespace game::frontend
