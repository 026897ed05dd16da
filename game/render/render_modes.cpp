// The cached render-state setters (0x0020B738, 0x0020BCC4): all game code
// selects the colour-combiner mode and the blender mode by id through them,
// and a repeated id costs nothing. The words are the setters' own
// constants; no table of the game's data is read.
#include "game/render/render_modes.h"

#include "game/guest/registry.h"
#include "game/kernel/display_list.h"
#include "game/render/records.h"
#include "game/render/sym.h"

namespace render {

namespace {

struct CombineWords {
  uint32_t w0, w1;  // as emitted
};

// (a - b) * c + d of both cycles for colour and alpha, as the RDP takes them.
constexpr CombineWords kCombineModes[kCombineModeCount] = {
    {0xFC30C3FF, 0x5FFEFE38}, {0xFC30C3FF, 0x5F16FE3F}, {0xFC3097FF, 0x5FFEFE38}, {0xFC30C204, 0x5FFEFFF8},
    {0xFC309604, 0x5FFEFFF8}, {0xFC26A1FF, 0x1FFC923C}, {0xFCFF97FF, 0xFFFCFE38}, {0xFCFF97FF, 0xFF14FE3F},
    {0xFCFF96AC, 0xF0FCFE38}, {0xFCFF96A4, 0xF0FCFE38}, {0xFCFF97FF, 0xFF14FF7F}, {0xFCFF96AC, 0xF00CFE3F},
    {0xFC26A004, 0x1FFC93FC}, {0xFC1217FF, 0xFFFFFE38}, {0xFC1217FF, 0xFF17FE3F}, {0xFC1216AC, 0xF0FFFE38},
    {0xFC1217FF, 0xFF17FF7F}, {0xFC1216AC, 0xF00FFE3F}, {0xFCFFFFFF, 0xFFFDF638}, {0xFC327FFF, 0xFFFFF638},
    {0xFC327FFF, 0xFF17F63F}, {0xFC327EAC, 0xF0FFF638}, {0xFCFFFEA4, 0xF0FDF638}, {0xFC327FFF, 0xFF17F77F},
    {0xFCFF97FF, 0xFF2CFE7F}, {0xFCFFFFFF, 0xFFFDF6FB}, {0xFC511BFF, 0x3FFDFE38}, {0xFC12ABFF, 0xFFFFFE38},
    {0xFCFFFFFF, 0xFFFE793C}, {0xFC309661, 0x552EFF7F}, {0xFC50C2A1, 0x44867F3F}, {0xFC127E24, 0xFFFFF9FC},
    {0xFCFF97FF, 0xFFFFFE38}, {0xFC26FE60, 0x15FCF778}, {0xFC322007, 0xF5FF937B}, {0xFC522067, 0xF0FF923B},
    {0xFCFF97FF, 0xFFFF7E38}, {0xFCFF99FF, 0xFFFF7E38}, {0xFC121824, 0xFF33FFFF}, {0xFC30C261, 0x5586FF7F},
    {0xFCFFFFFF, 0xFFFCF279}, {0xFC119623, 0xFF2FFFFF},
};

struct RenderWords {
  uint32_t aa_off, aa_on;  // the render-mode bits (3..31 of the low other-mode word)
};

constexpr RenderWords same(uint32_t w) { return {w, w}; }

constexpr RenderWords kRenderModes[kRenderModeCount] = {
    {0x0C184A50, 0x0C1849D8}, {0xC8104A50, 0xC81049D8}, same(0x0C184A50),         same(0x0C184B50),
    {0xC8104E50, 0xC8104DD8}, {0xC81041F0, 0xC81041F8}, same(0xC8113078),         same(0xC8112E10),
    same(0xC8112478),         same(0xC8112438),         {0xC8112230, 0xC8112078}, same(0xC8112038),
    {0x004045D0, 0x005045D8}, same(0x00504B50),         {0x00504A50, 0x005049D8}, same(0x00504E50),
    same(0x00504B53),         same(0x00553078),         {0x0F0A7008, 0x00553048}, same(0x00504340),
    same(0x00000000),         same(0x00504240),         same(0x0FA54040),         same(0xC8104B50),
    same(0xC8104E50),         same(0x0C184240),         same(0x0C184340),         same(0x0F0A4000),
    {0x00507040, 0x00507048}, same(0xC8104F50),         same(0x00552048),
};

// True when id is to be emitted: a new id, stored before its range is tested
// so that a repeated out-of-range id returns at once too.
bool take_id(guest::Guest& g, Global<int32_t> cache, int32_t id, int32_t count) {
  if (id == cache.get(g)) return false;
  cache.set(g, id);
  return static_cast<uint32_t>(id) < static_cast<uint32_t>(count);
}

}  // namespace

/// 0x0020B738 set_combine_mode: appends the G_SETCOMBINE of id 0..41 unless
/// it is the id last set.
void set_combine_mode(guest::Guest& g, int32_t id) {
  if (!take_id(g, combine_mode_cache, id, kCombineModeCount)) return;
  const CombineWords& c = kCombineModes[id];
  kernel::dl_append(g, gbi::set_combine(c.w0, c.w1));
}
GUEST_ROUTINE(set_combine_mode);

/// 0x0020BCC4 set_render_mode: appends the render-mode word of id 0..30
/// unless it is the id last set. Nine ids depend on video_aa_enabled at the
/// time of emission; the cache compares the id only.
void set_render_mode(guest::Guest& g, int32_t id) {
  if (!take_id(g, render_mode_cache, id, kRenderModeCount)) return;
  const RenderWords& r = kRenderModes[id];
  kernel::dl_append(g, gbi::set_render_mode(ext::video_aa_enabled.get(g) != 0 ? r.aa_on : r.aa_off));
}
GUEST_ROUTINE(set_render_mode);

}  // namespace render
