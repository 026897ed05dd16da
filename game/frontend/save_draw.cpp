// The save screens' drawing, every frame, before their logic and also while
// the panel fades out after it stopped: the panel image, then a status
// notice or the note list of the pak in use, then the kind's options with a
// pulsing highlight. Positions are layout units of the game's data scaled by
// the first View; every alpha follows the panel level.
#include <algorithm>
#include <cstdint>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/game_state.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/screen/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using guest::call_guest;
using guest::f32_to_s32;
using guest::f32_to_u32;
using L = PakNoteList;

namespace {

// Reads one float of the layout block from guest memory. The value is fetched afresh at each use,
// so a change to that block shows in the next frame.
float k(const Guest& g, guest::Field<float> f) { return g.read(SaveLayout::base, f); }

// Number of options by menu kind. It is indexed together with kOptionTexts, so a kind added here
// needs its texts there and a wider clamp in draw_options.
constexpr int32_t kOptionCounts[] = {2, 3, 2};
constexpr int32_t kPanelImage = 1000;
constexpr int32_t kFontNotice = 1, kFontList = 2, kFontOptions = 4;
constexpr int32_t kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2;
constexpr int32_t kPulsePeriod = 64, kPulseHalf = 32;
constexpr int32_t kVisibleLines = 8;
// Size of the one buffer that all formatted lines share. sprintf gets no limit, so a number or a
// label with its number must fit in 64 bytes with the terminator.
constexpr uint32_t kTextBytes = 64;

struct Scale {
  float x, y;
};
// Factors from layout units to screen pixels, read from the View anew each frame, so a change of
// view size is followed at once.
Scale scale(Guest& g) {
  const uint32_t v = call_guest<uint32_t>(g, sym::game_first_view, kernel::GameState::base);
  return {g.read(v, screen::View::screen_scale_x), g.read(v, screen::View::screen_scale_y)};
}

// Font, shadow and alignment are globals that stay set until the next change. A caller that alters
// one of them midway has to set it back itself before text that needs the old value.
void text_mode(Guest& g, int32_t font, int32_t shadow, int32_t align) {
  call_guest(g, sym::draw2d_begin);
  screen::text_font_kind.set(g, font);
  screen::text_shadow_on.set(g, shadow);
  screen::text_align.set(g, align);
}
void colour(Guest& g, int32_t r, int32_t gr, int32_t b) { call_guest(g, sym::text_set_colour, r, gr, b); }
void print(Guest& g, uint32_t text, int32_t x, int32_t y, int32_t alpha) {
  call_guest(g, sym::text_print, text, x, y, alpha);
}
// The text is built in guest memory because the guest's sprintf and text_print take guest
// addresses. The next call overwrites the same buffer, so each line must be printed before another
// is formatted.
template <class... A>
void print_formatted(Guest& g, uint32_t buffer, uint32_t format, int32_t x, int32_t y, int32_t alpha, A... args) {
  call_guest<int32_t>(g, sym::sprintf, buffer, format, args...);
  print(g, buffer, x, y, alpha);
}

void draw_notice(Guest& g, Scale s, int32_t half_w, float level) {
  text_mode(g, kFontNotice, 0, kAlignCentre);
  call_guest(g, sym::text_set_scale, s.x, s.y);
  call_guest(g, sym::text_set_scale, k(g, SaveLayout::notice_scale_x) * s.x, s.y);
  // Screen position of the first notice line in layout units. The offsets below are each counted
  // from this base, not from the line before.
  const float base =
      k(g, SaveLayout::notice_line_2) + k(g, SaveLayout::notice_top) + 1.0f + 2.0f * k(g, SaveLayout::notice_margin);
  const float offsets[4] = {0.0f, k(g, SaveLayout::notice_line_2), k(g, SaveLayout::notice_line_3),
                            k(g, SaveLayout::notice_line_4)};
  // A notice is a row of four 32-bit string addresses, 16 bytes in all, and save_notice is the row
  // number. The third line of notice 3, for example, is read at 3 * 16 + 4 * 2 = 56 bytes into the
  // table.
  const uint32_t entry = save_draw_data::notice_table.get(g) + 16u * static_cast<uint32_t>(save_notice.get(g));
  const int32_t alpha = f32_to_s32(level * k(g, SaveLayout::panel_alpha));
  for (uint32_t line = 0; line < 4; line++)
    print(g, g.u32(entry + 4 * line), half_w, f32_to_s32(s.y * (base + offsets[line])), alpha);
}

void draw_list(Guest& g, Scale s, float level, float pulse, uint32_t buffer) {
  const int32_t sel = g.read(L::base, L::selected), top = g.read(L::base, L::top);
  const bool in_list = save_in_list.get(g) != 0;
  // The bar belongs to the list only while the cursor is in it; otherwise draw_options draws its
  // own, so at most one bar shows. It is drawn before the text so that the row stays readable on
  // top.
  if (in_list) {
    call_guest(g, sym::draw2d_rect_mode);
    const float bar_left = k(g, SaveLayout::bar_left);
    const int32_t x0 = f32_to_s32(bar_left * s.x);
    const int32_t x1 = f32_to_s32(s.x * (bar_left + k(g, SaveLayout::bar_width_a) + k(g, SaveLayout::bar_width_b) +
                                         2.0f * k(g, SaveLayout::bar_margin)));
    const float row = k(g, SaveLayout::row_height);
    // The bar follows the row on screen, not the note's number: with selected 5 and top 3 it lies
    // two row heights down.
    const int32_t row_y = f32_to_s32(row * static_cast<float>(sel - top) * s.y);
    const int32_t y0 =
        f32_to_s32(static_cast<float>(row_y) +
                   s.y * (k(g, SaveLayout::bar_top_a) + k(g, SaveLayout::bar_top_b) + k(g, SaveLayout::bar_top_c)));
    // One scaled unit less than a full row, which keeps the bar clear of the next row.
    const int32_t y1 = y0 + f32_to_s32(s.y * row - s.y);
    call_guest(g, sym::draw_fill_rect, x0, y0, x1, y1, 255, 0, 25,
               static_cast<int32_t>(f32_to_u32(level * k(g, SaveLayout::bar_alpha))));
  }
  text_mode(g, kFontList, 0, kAlignStart);
  call_guest(g, sym::text_set_scale, s.x, s.y);
  colour(g, 55, 200, 200);
  // Only column_0 is a position; the other three are distances from the column before. Changing
  // column_1 therefore moves every column to its right as well.
  float column[4];
  column[0] = k(g, SaveLayout::column_0);
  column[1] = column[0] + k(g, SaveLayout::column_1);
  column[2] = column[1] + k(g, SaveLayout::column_2);
  column[3] = column[2] + k(g, SaveLayout::column_3);
  const int32_t header_y = f32_to_s32(s.y * (k(g, SaveLayout::list_top_a) + k(g, SaveLayout::list_top_b)));
  const int32_t header_alpha = f32_to_s32(level * k(g, SaveLayout::header_alpha));
  for (uint32_t j = 0; j < 4; j++)
    print(g, g.u32(save_draw_data::kListHeaders + 4 * j), f32_to_s32(s.x * column[j]), header_y, header_alpha);

  const float rows_y =
      1.0f + k(g, SaveLayout::list_top_a) + k(g, SaveLayout::number_inset) + k(g, SaveLayout::list_top_b);
  const int32_t row_alpha = f32_to_s32(level * k(g, SaveLayout::row_alpha));
  // Eight lines are drawn whatever the number of notes, so the line helpers are also asked about
  // indices past the last note. Here i is the note index and r the row on screen.
  for (int32_t i = top; i < top + kVisibleLines; i++) {
    const float r = static_cast<float>(i - top);
    // Only the selected row pulses, and only while the cursor is in the list; the others keep a
    // fixed level. The sum is capped at 255, the highest colour value.
    const float f = i == sel && in_list ? pulse : k(g, SaveLayout::row_level);
    const int32_t grey = std::min(255, f32_to_s32(k(g, SaveLayout::row_base) + f * k(g, SaveLayout::row_gain)));
    // A check result of 0 marks this game's own note, as in list_notes. Dropping blue turns it
    // yellow: grey 200 gives 200, 200, 0 instead of 200, 200, 200.
    colour(g, grey, grey, savegame_note_check(g, i) == 0 ? 0 : grey);
    // Needed in every pass, because the page count at the end of the previous row left the
    // alignment at the right edge.
    screen::text_align.set(g, kAlignStart);
    print_formatted(g, buffer, save_draw_data::kNumberFormat,
                    f32_to_s32(s.x * (column[0] + k(g, SaveLayout::number_inset))),
                    f32_to_s32(s.y * (rows_y + r * k(g, SaveLayout::number_step))), row_alpha, i + 1);
    // Name, extension and page count share this height. The line number has its own step, so the
    // two steps must agree or the numbers drift away from their names further down.
    const int32_t name_y = f32_to_s32(s.y * (rows_y + r * k(g, SaveLayout::name_step)));
    print(g, savegame_line_name(g, i), f32_to_s32(s.x * column[1]), name_y, row_alpha);
    print(g, savegame_line_ext(g, i), f32_to_s32(s.x * column[2]), name_y, row_alpha);
    // The x given here is the right edge, so page counts of different lengths line up on their
    // last digit.
    screen::text_align.set(g, kAlignEnd);
    print_formatted(g, buffer, save_draw_data::kNumberFormat,
                    f32_to_s32(s.x * (column[2] + k(g, SaveLayout::size_column_a) + k(g, SaveLayout::size_column_b))),
                    name_y, row_alpha, savegame_line_pages(g, i));
  }

  colour(g, 200, 200, 200);
  const int32_t info_alpha = f32_to_s32(level * k(g, SaveLayout::info_alpha));
  // Right edge of the two page counts. It includes port_x, so moving the port label moves them
  // too.
  const float info_x = k(g, SaveLayout::info_x_a) + k(g, SaveLayout::info_x_b) + k(g, SaveLayout::info_x_c) +
                       k(g, SaveLayout::info_x_d) + k(g, SaveLayout::port_x);
  const float info_y = k(g, SaveLayout::info_y_a) + k(g, SaveLayout::info_y_b) + k(g, SaveLayout::info_y_c) +
                       k(g, SaveLayout::info_y_d) + k(g, SaveLayout::info_y_e) + 2.0f;
  const float gap = k(g, SaveLayout::info_gap);
  screen::text_align.set(g, kAlignEnd);
  print_formatted(g, buffer, save_draw_data::kInfoFormat, f32_to_s32(s.x * info_x), f32_to_s32(s.y * info_y),
                  info_alpha, save_draw_data::needed_label.get(g), g.read(L::base, L::pages_needed));
  print_formatted(g, buffer, save_draw_data::kInfoFormat, f32_to_s32(s.x * info_x), f32_to_s32(s.y * (info_y + gap)),
                  info_alpha, save_draw_data::free_label.get(g), g.read(L::base, L::free_pages));
  screen::text_align.set(g, kAlignStart);
  // Ports are stored from 0 and shown from 1, so port 0 reads as 1. This line sits two gaps plus
  // port_gap below the needed pages.
  print_formatted(g, buffer, save_draw_data::kInfoFormat, f32_to_s32(s.x * k(g, SaveLayout::port_x)),
                  f32_to_s32(s.y * (info_y + 2.0f * gap + k(g, SaveLayout::port_gap))), info_alpha,
                  save_draw_data::port_label.get(g), save_input_port.get(g) + 1);
}

void draw_options(Guest& g, Scale s, int32_t width, float level, float pulse) {
  const bool in_list = save_in_list.get(g) != 0;
  const int32_t option = save_option.get(g);
  if (!in_list) {
    call_guest(g, sym::draw2d_rect_mode);
    const float w = k(g, SaveLayout::option_bar_width) * s.x;
    // The share splits the space left beside the bar. At a width of 320, a bar of 200 and a share
    // of 0.5, the left edge is 120 * 0.5 = 60, which centres it.
    const float left = (static_cast<float>(width) - w) * k(g, SaveLayout::option_bar_share);
    const float line = k(g, SaveLayout::option_line);
    // option_bar_shift is added after scaling, so it counts in screen pixels while the other terms
    // are layout units.
    const int32_t y0 =
        f32_to_s32(s.y * (k(g, SaveLayout::option_bar_top_a) + line + k(g, SaveLayout::option_bar_top_b) +
                          k(g, SaveLayout::option_bar_top_c) + 2.0f + k(g, SaveLayout::option_bar_top_d) +
                          k(g, SaveLayout::option_bar_top_e)) +
                   k(g, SaveLayout::option_bar_shift) + static_cast<float>(option) * line * s.y);
    const int32_t y1 = f32_to_s32(static_cast<float>(y0) + line * s.y);
    call_guest(g, sym::draw_fill_rect, f32_to_s32(left), y0, f32_to_s32(left + w), y1, 255, 0, 0,
               static_cast<int32_t>(f32_to_u32(k(g, SaveLayout::option_bar_alpha) * level)));
  }
  text_mode(g, kFontOptions, 1, kAlignCentre);
  call_guest(g, sym::text_set_scale, s.x, s.y);
  // Keeps the index inside the three-entry tables: a kind of 5 draws as 2, a negative one as 0.
  const int32_t kind = std::clamp(save_menu_kind.get(g), 0, 2);
  int32_t y = f32_to_s32(s.y * (k(g, SaveLayout::options_top_a) + k(g, SaveLayout::options_top_b) +
                                k(g, SaveLayout::options_top_c) + k(g, SaveLayout::options_top_d) + 2.0f +
                                k(g, SaveLayout::options_top_e) + k(g, SaveLayout::options_top_f)) +
                         k(g, SaveLayout::options_shift));
  const int32_t alpha = f32_to_s32(k(g, SaveLayout::option_alpha) * level);
  for (int32_t i = 0; i < kOptionCounts[kind]; i++) {
    // With the cursor in the list the options step back to 64 and the chosen one stays steady at
    // 255. Otherwise they are 150 and the chosen one pulses.
    int32_t grey = in_list ? 64 : 150;
    if (i == option)
      grey = in_list ? 255
                     : std::min(255, f32_to_s32(k(g, SaveLayout::option_base) + pulse * k(g, SaveLayout::option_gain)));
    colour(g, grey, grey, grey);
    print(g, g.u32(save_draw_data::kOptionTexts[kind] + 4 * static_cast<uint32_t>(i)), width / 2, y, alpha);
    // y returns to whole pixels after each option, so a lost fraction carries on into the lines
    // below.
    y = f32_to_s32(static_cast<float>(y) + s.y * k(g, SaveLayout::option_step));
  }
}

}  // namespace

void savegame_menu_draw(Guest& g) {
  const int32_t blink = save_blink.get(g) + 1;
  save_blink.set(g, blink);
  // A triangle wave over 64 frames: q climbs from 0 to 31, then falls back to 0. At blink 40 it is
  // 63 - 40 = 23. The mask works because the period is a power of two.
  int32_t q = blink & (kPulsePeriod - 1);
  if (q >= kPulseHalf) q = kPulsePeriod - 1 - q;
  const float pulse = static_cast<float>(q) * k(g, SaveLayout::pulse_gain);
  const float level = save_panel_level.get(g);
  const Scale s = scale(g);
  const int32_t width = video::screen_width.get(g);

  call_guest(g, sym::draw2d_image_mode, f32_to_s32(level * k(g, SaveLayout::panel_alpha)));
  call_guest(g, sym::image_draw, kPanelImage, 0, 0, 0, s.x, s.y, 0);
  // A notice takes the place of the list. With no notice and a pak result other than 0, neither is
  // drawn and only the options appear on the panel.
  if (save_notice.get(g) != kNoticeNone) {
    draw_notice(g, s, width / 2, level);
  } else if (save_pak_result.get(g) == 0) {
    guest::GuestFrame f(g, kTextBytes);
    draw_list(g, s, level, pulse, f.addr());
  }
  draw_options(g, s, width, level, pulse);
}

}  // namespace game::frontend
