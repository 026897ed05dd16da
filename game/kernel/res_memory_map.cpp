// res_draw_memory_map (0x00220CA4): a debugging view of the game heap as a
// vertical bar, one band per handle coloured by its state. No game code
// calls it.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/heap.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/render/sym.h"

namespace game::kernel {

namespace {

using H = MemHandle;

constexpr uint32_t kCombineOverlay = 25;
constexpr uint32_t kRenderBackdrop = 21, kRenderBands = 27;
constexpr uint32_t kBackdrop = 0xA0A0A000, kBox = 0xA0A0A0FF;
constexpr uint32_t kBelowHeap = 0x646400FF, kOld = 0xFFFFFFFF;
constexpr uint32_t kPinned = 0xFFFF00FF, kReferenced = 0xFF0000FF, kDrawn = 0x0000FFFF, kCached = 0x00FF00FF;

uint32_t coord(int32_t v) { return gbi::fixed_coord(static_cast<uint32_t>(v)); }

// A rectangle filled in the primitive colour (RGBA).
void fill(Guest& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgba) {
  dl_append(g, gbi::set_prim_color(0, 0, rgba));
  dl_append(g, gbi::fill_rect(coord(x0), coord(y0), coord(x1), coord(y1)));
}

// Each colour component times 3/2, at most 255; opaque.
uint32_t raised(uint32_t rgba) {
  uint32_t out = 0xFF;
  for (uint32_t shift : {24u, 16u, 8u}) {
    uint32_t c = ((rgba >> shift) & 0xFF) * 3 / 2;
    out |= (c > 255 ? 255 : c) << shift;
  }
  return out;
}

uint32_t state_colour(uint32_t flags) {
  if (flags & MH_PINNED) return kPinned;
  if (flags & MH_REFERENCED) return kReferenced;
  if (flags & (MH_DRAWN_EVEN | MH_DRAWN_ODD)) return kDrawn;
  return kCached;
}

}  // namespace

/// 0x00220CA4 res_draw_memory_map: a1 left, a2 top, a3 right, stack word 5
/// bottom (screen pixels). Guest addresses from 0x80000000 (bottom) to the
/// heap's end (top); referenced unpinned data is drawn last, on top.
void res_draw_memory_map(Guest& g, guest::Unread, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(gbi::kCycle1));
  guest::call_guest(g, sym::set_combine_mode, kCombineOverlay);
  guest::call_guest(g, sym::set_render_mode, kRenderBackdrop);
  fill(g, left - 1, top - 1, right + 1, bottom + 1, kBackdrop);
  guest::call_guest(g, sym::set_render_mode, kRenderBands);
  fill(g, left, top, right, bottom, kBox);

  res::lock(g);
  uint32_t first = g.read(kGameHeap, Heap::first_block);
  uint32_t end = first;
  for (uint32_t b = first; b != 0; b = g.read(b, HeapBlock::addr_next))
    end += g.read(b, HeapBlock::used_size) + g.read(b, HeapBlock::free_size);
  int64_t span = static_cast<int64_t>(end - guest::kKseg0);
  int64_t height = bottom - top;
  auto y = [&](uint32_t addr) {
    return span == 0 ? bottom
                     : static_cast<int32_t>(bottom - static_cast<int64_t>(addr - guest::kKseg0) * height / span);
  };
  fill(g, left, y(first), right, bottom, kBelowHeap);
  for (int pass = 0; pass < 2; pass++) {
    for (uint32_t h = g.read(res::kAddress, ListHeader::head); h != 0; h = g.read(h, H::addr_next)) {
      uint32_t flags = g.read(h, H::flags);
      bool on_top = (flags & MH_REFERENCED) && !(flags & MH_PINNED);
      if (on_top != (pass == 1)) continue;
      uint32_t data = g.read(h, H::data);
      int32_t band_top = y(data + g.read(h, H::size));
      uint32_t colour = state_colour(flags);
      fill(g, left, band_top, right, y(data - HeapBlock::size), colour);
      fill(g, left, band_top, right, band_top + 1, raised(colour));
      bool old = res::state(g, ResState::use_counter) - g.read(h, H::stamp) >= res::kOldAge;
      if ((flags & kMhUnpurgeable) == 0 && old) fill(g, left, band_top, right, band_top + 1, kOld);
    }
  }
  res::unlock(g);
}
GUEST_ROUTINE(res_draw_memory_map);

}  // namespace game::kernel
