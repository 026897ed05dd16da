// The depth-buffer rectangle clear: guest 0x00206AC8.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/records/frontend/memory_map_setup.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view_env.h"

namespace game::screen {

using guest::Guest;
using kernel::dl_append;

namespace {

constexpr int32_t kDepthClearRenderMode = 20;
constexpr uint32_t kFarDepth = 0xFFFC;  // in a 16-bit image, twice per fill word

}  // namespace

/// 0x00206AC8 screen_fill_rect: a0 GameState, a1 left, a2 right, a3 top,
/// sp+16 bottom (pixels). Fills the rectangle of the depth image with the
/// far depth, then puts the frame's colour image and two-cycle mode back.
/// The coordinates keep only their low 10 bits: no clamp, no swap.
void screen_fill_rect(Guest& g, uint32_t game_state, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  const auto width = static_cast<uint32_t>(frontend::video::screen_width.get(g));
  const auto coord = [](int32_t v) { return gbi::fixed_coord(static_cast<uint32_t>(v)); };
  dl_append(g, gbi::pipe_sync());
  guest::call_guest(g, sym::set_render_mode, kDepthClearRenderMode);
  dl_append(g, gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, width, frontend::memmap::depth_image.get(g)));
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycleFill));
  dl_append(g, gbi::set_fill_color(kFarDepth << 16 | kFarDepth));
  dl_append(g, gbi::fill_rect(coord(left), coord(top), coord(right), coord(bottom)));
  dl_append(g, gbi::pipe_sync());
  const uint32_t frame = g.read(game_state, kernel::GameState::current_frame);
  dl_append(g,
            gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, width, g.read(frame, kernel::FrameRecord::frame_buffer)));
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle2));
}
GUEST_ROUTINE(screen_fill_rect);

}  // namespace game::screen
