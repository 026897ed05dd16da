// Draw handlers of the boot Controller Pak check and of the screens drawn
// without the world (0x00207EA4..0x00208A64).
#include <algorithm>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/controllers.h"
#include "game/kernel/game_modes.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/frontend/save_screen.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::kernel {

using guest::call_guest;
using guest::f32_to_s32;

namespace {

using namespace mode_screens_data;

constexpr uint8_t kTextAlphaFull = 255;
constexpr uint32_t kWhite = 255;
constexpr int32_t kFontLarge = 4;

// Both sizes are read from the video mode words at each call, so the layout follows the size
// stored at that moment.
int32_t width(const Guest& g) { return game::frontend::video::screen_width.get(g); }
int32_t height(const Guest& g) { return game::frontend::video::screen_height.get(g); }
// The screen's horizontal centre, where the centred texts go.
int32_t centre_x(const Guest& g) { return width(g) / 2; }

void white(Guest& g) { call_guest(g, sym::text_set_colour, kWhite, kWhite, kWhite); }
void print(Guest& g, uint32_t text, int32_t x, int32_t y) {
  call_guest(g, sym::text_print, text, x, y, kTextAlphaFull);
}

// Depth buffer cleared, then the frame cleared to black in fill mode.
void clear_to_black(Guest& g, uint32_t gs, Global<float> scissor_scale) {
  const int32_t w = width(g), h = height(g);
  call_guest(g, sym::screen_fill_rect, gs, 0, w, 0, h);
  const float k = scissor_scale.get(g);
  // The scissor command holds each coordinate in 12 bits, and the mask keeps the product from
  // spilling into the neighbouring fields. With a scale of 4, a width of 320 gives 1280, which
  // fits; the limit is 4095.
  const uint32_t sx = static_cast<uint32_t>(f32_to_s32(static_cast<float>(w) * k)) & 0xFFF;
  const uint32_t sy = static_cast<uint32_t>(f32_to_s32(static_cast<float>(h) * k)) & 0xFFF;
  const uint32_t frame_buffer = g.read(g.read(gs, GameState::current_frame), FrameRecord::frame_buffer);
  dl_append(g, gbi::set_scissor(0, 0, 0, sx, sy));
  // The RDP fills whichever colour image is set, so the image must point at the current frame's
  // buffer before the rectangle is sent.
  dl_append(g, gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, static_cast<uint32_t>(w), frame_buffer));
  dl_append_black_fill_mode(g);
  dl_append(
      g, gbi::fill_rect(0, 0, gbi::fixed_coord(static_cast<uint32_t>(w)), gbi::fixed_coord(static_cast<uint32_t>(h))));
}

}  // namespace

/// 0x00207EA4 func_00207EA4: draw of the boot Controller Pak check. Once the
/// fade-in is over it watches the pak of the chosen channel, shows the
/// notice for each change and requests mode 2 when no menu is open; without
/// any controller it shows its notice and stops checking.
void func_00207EA4(Guest& g, uint32_t gs) {
  using namespace mode_words;
  const uint32_t menus = gs + GameState::menu_manager;
  // State 0 waits for the fade-in, 2 watches with the text at its stored alpha, and 1 watches
  // while the text fades. The first query comes on the draw after state 0 is left.
  if (pak_check_state.get(g) == 0) {
    if (g.read(gs, GameState::fade_state) == 0) {
      // -1 stands for no answer yet, so a first answer of 0 or 1 counts as a change and brings up
      // its notice.
      pak_check_status.set(g, -1);
      pak_check_state.set(g, 2);
    }
  } else if (pak_check_stopped.get(g) == 0) {
    call_guest(g, sym::pak_presence_update);
    const int32_t inserted = call_guest<int32_t>(g, sym::pak_inserted, game::frontend::save_input_port.get(g));
    // Menus are rebuilt only when the answer changes; doing it on each draw would keep replacing
    // the notice the player is using.
    if (inserted != pak_check_status.get(g)) {
      pak_check_status.set(g, inserted);
      // The old notice goes first, so that notices for successive changes do not pile up.
      modes::destroy_menus(g, menus);
      if (uint32_t notice = pak_check_notice(g); notice != 0) modes::open_menu(g, gs, notice);
      pak_check_state.set(g, 1);
      // From the next draw on this skips the whole branch, including the mode request below, so
      // the check does not move on by itself.
      if (input::present_mask.get(g) == 0) pak_check_stopped.set(g, 1);
    }
    // Tested after the change handling, so a notice opened in this draw already counts. If there
    // was no notice to open, the request can go out at once.
    if (call_guest<int32_t>(g, sym::menu_count_open, menus) == 0) game_mode_request(g, gs, kModePakChecked);
  }
  // Drawn in every state and before the text, which therefore lies on top.
  call_guest(g, sym::screen_render, gs + GameState::screen, gs + GameState::world);
  if (pak_check_state.get(g) == 1)
    pak_check_text_alpha.set(g, std::max(pak_check_text_alpha.get(g) - kPakCheckAlphaStep, 0));
  const int32_t alpha = pak_check_text_alpha.get(g);
  if (alpha == 0 || input::present_mask.get(g) == 0) return;
  call_guest(g, sym::draw2d_begin);
  modes::text_scale_from_root(g, gs, 1.0f, 1.0f);
  game::screen::text_font_kind.set(g, kFontLarge);
  game::screen::text_shadow_on.set(g, 1);
  game::screen::text_align.set(g, 1);
  const int32_t y = f32_to_s32(modes::root_scale_y(g, gs) * kPakCheckTextY.get(g));
  // The stored alpha may exceed 255, and the text then stays opaque until the countdown passes
  // below that: 300 prints as 255, 200 as 200.
  call_guest(g, sym::text_print, kPakCheckText, centre_x(g), y, std::min(alpha, 255));
}
GUEST_ROUTINE(func_00207EA4);

/// 0x002081AC func_002081AC: draw of the information screen: nine lines of
/// text and two images on black.
void func_002081AC(Guest& g, uint32_t gs) {
  clear_to_black(g, gs, kInfoScissor);
  call_guest(g, sym::draw2d_begin);
  const float sx = modes::root_scale_x(g, gs), sy = modes::root_scale_y(g, gs);
  const float scale_x = sx * kInfoScaleX.get(g), scale_y = sy * kInfoScaleY.get(g);
  // The table holds 32-bit guest addresses of the texts, so line(3) reads the word at offset 12.
  auto line = [&](uint32_t i) { return g.u32(kInfoLines + 4 * i); };

  white(g);
  call_guest(g, sym::text_set_scale, scale_x, scale_y);
  game::screen::text_shadow_on.set(g, 1);
  game::screen::text_align.set(g, 1);
  print(g, line(0), centre_x(g), f32_to_s32(sy * kInfoTitleY.get(g)));

  call_guest(g, sym::text_set_colour, kSubtitleColour[0], kSubtitleColour[1], kSubtitleColour[2]);
  game::screen::text_font_kind.set(g, kFontSubtitle);
  const float k = kInfoSubtitleScale.get(g);
  call_guest(g, sym::text_set_scale, sx * k, sy * k);
  // The raise is subtracted after scaling and so is in screen pixels: with sy 2, Y 50 and raise 5
  // the line lands at 95.
  print(g, line(1), centre_x(g), f32_to_s32(sy * kInfoSubtitleY.get(g) - kInfoSubtitleRaise.get(g)));

  // Colour, font and scale stay set between prints, so the subtitle's values must be replaced
  // before the body.
  white(g);
  game::screen::text_font_kind.set(g, kFontBody);
  call_guest(g, sym::text_set_scale, scale_x, scale_y);
  // Entries 0 and 1 are the title and subtitle, so body line i takes text 2 + i but Y position i.
  for (uint32_t i = 0; i < kInfoBodyLines; i++)
    print(g, line(2 + i), centre_x(g), f32_to_s32(sy * g.f32(kInfoBodyY + 4 * i)));

  call_guest(g, sym::draw2d_image_mode, 255u);
  const float h = static_cast<float>(height(g)), w = static_cast<float>(width(g));
  // This image is placed from the left and bottom edges, the next from the right and bottom.
  // kImageInset is the bottom distance here and the right distance there, so changing it moves
  // both.
  call_guest(g, sym::image_draw, kInfoImage, 1u, static_cast<int16_t>(f32_to_s32(sx * kImageLeftX.get(g))),
             static_cast<int16_t>(f32_to_s32(h - sy * kImageInset.get(g))), sx, sy, 0u);
  call_guest(g, sym::image_draw, kInfoImage, 0u, static_cast<int16_t>(f32_to_s32(w - sx * kImageInset.get(g))),
             static_cast<int16_t>(f32_to_s32(h - sy * kImageRightY.get(g))), sx, sy, 0u);
}
GUEST_ROUTINE(func_002081AC);

/// 0x00208724 func_00208724: draw of the rotating model screen: the model of
/// type 6003 turning with the mode's time, when the level has it, and one
/// line of text at the top.
void func_00208724(Guest& g, uint32_t gs) {
  clear_to_black(g, gs, kModelScissor);
  const uint32_t world = gs + GameState::world;
  const int32_t type = call_guest<int32_t>(g, sym::world_type_index, world, kModelType);
  if (type != kNoType) {
    call_guest(g, sym::view_frame_setup, gs + GameState::root_view);
    // The RDP must finish pending primitives before its cycle type changes.
    dl_append(g, gbi::pipe_sync());
    dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
    // Room for one 4x4 float matrix in guest memory, as the matrix routines take guest addresses.
    // It is valid only until this block ends.
    guest::GuestFrame frame(g, 64);
    const uint32_t m = frame.addr();
    call_guest(g, sym::mtx_translation, m, 0.0f, -100.0f, -500.0f);
    // The angle is computed afresh from the mode's time, so no rotation is stored between draws.
    call_guest(g, sym::mtx_rotate_y, m, g.read(gs, GameState::mode_time) * kModelTurnRate.get(g));
    call_guest(g, sym::mtx_swap_rows_yz, m);
    // One 64-byte fixed-point matrix per frame parity: the RCP may still be reading the previous
    // frame's while this one is written. Parity 1 uses the second slot.
    const uint32_t fixed = kModelMatrices + 64 * words::frame_parity.get(g);
    call_guest(g, sym::mtx_to_fixed, m, fixed);
    call_guest(g, sym::frame_render_reset);
    const uint32_t key = call_guest<uint32_t>(g, sym::world_type_data_key, world, type);
    call_guest(g, sym::model_draw_by_id, key, fixed, kModelStaticList, 0, 0, -1, 1);
    call_guest(g, sym::scene_render, 0, 1);
  }
  // Begun after the model so the text lies over it, and reached even when the level lacks the
  // type.
  call_guest(g, sym::draw2d_begin);
  white(g);
  modes::text_scale_from_root(g, gs, kModelTextScaleX.get(g), 1.0f);
  game::screen::text_font_kind.set(g, kFontLarge);
  text_print_centred(g, g.u32(kModelTextWord), kTopTextY);
}
GUEST_ROUTINE(func_00208724);

/// 0x00208A64 func_00208A64: draw of the ten-line text screen, with a line
/// that blinks on for 18 of every 32 frames.
void func_00208A64(Guest& g, uint32_t gs) {
  clear_to_black(g, gs, kListScissor);
  call_guest(g, sym::draw2d_begin);
  white(g);
  modes::text_scale_from_root(g, gs, kListTextScaleX.get(g), 1.0f);
  game::screen::text_font_kind.set(g, kFontLarge);
  game::screen::text_shadow_on.set(g, 1);
  game::screen::text_align.set(g, 1);
  // This word holds the address of the line table, one step more indirect than kInfoLines, which
  // is the table itself.
  const uint32_t lines = g.u32(kListLinesWord);
  const float sx = modes::root_scale_x(g, gs), sy = modes::root_scale_y(g, gs);
  int32_t y = kTopTextY;
  for (uint32_t i = 0; i < kListLineCount; i++) {
    text_print_centred(g, g.u32(lines + 4 * i), y);
    // y returns to an integer after each line, so fractions are lost rather than carried. After
    // the loop it stands one step below the last line, where the blinking text is measured from.
    y = f32_to_s32(static_cast<float>(y) + sy * kListLineStep.get(g));
  }
  // The mask drops bit 0 and keeps the count modulo 32: 17 becomes 16 and draws, 18 to 31 return,
  // and 32 becomes 0 and draws again.
  if ((words::mode_frame_count.get(g) & 0x1E) >= 0x12) return;
  game::screen::text_align.set(g, 0);
  const int32_t x = f32_to_s32(static_cast<float>(centre_x(g)) + kBlinkOffsetX.get(g) * sx);
  print(g, kBlinkText, x, f32_to_s32(static_cast<float>(y) - sy * kBlinkRaise.get(g)));
}
GUEST_ROUTINE(func_00208A64);

}  // namespace game::kernel
