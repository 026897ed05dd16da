// The cached render-state setters (0x0020B738, 0x0020BCC4) and the caches'
// reset (0x0020FB38): all game code selects the colour-combiner mode and the
// blender mode by id through them, and a repeated id costs nothing. The
// words are the setters' own constants; no table of the game's data is read.
#include "game/render/render_modes.h"

#include "game/guest/registry.h"
#include "game/records/kernel/display_list.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"

namespace game::render {

using guest::Guest;

namespace {

using namespace gbi::combiner;
using gbi::BlendCycle;
using gbi::Cmd;
using gbi::render_mode;
using gbi::kAaEnable, gbi::kZCompare, gbi::kZUpdate, gbi::kImageRead, gbi::kColorOnCoverage, gbi::kCoverageTimesAlpha,
    gbi::kAlphaFromCoverage, gbi::kForceBlend;
using gbi::kCoverageClamp, gbi::kCoverageWrap, gbi::kCoverageFull, gbi::kCoverageSave;
using gbi::kZModeOpaque, gbi::kZModeInter, gbi::kZModeTranslucent, gbi::kZModeDecal;
namespace bl = gbi::blender;

// One half of a combiner cycle, (a - b) * c + d, for colour or alpha.
struct Formula {
  // Selectors that name an RDP input, not colour values. The plain names serve colour and alpha
  // halves alike, but kLodFraction, kAlphaLodFraction, kEnvAlpha and kCombinedAlpha stand only in
  // c here, and the RDP's colour formula accepts such alpha and LOD inputs in that slot alone.
  // Keep them there when adding a mode.
  uint32_t a, b, c, d;
};
// With b equal to d, as in each use in the table, this is a blend from d to a with c as the
// weight. For mix(kPrim, kEnv, kTexel0, kEnv) with prim 200, env 100 and a texel of one quarter:
// (200 - 100) * 0.25 + 100 = 125. A black texel gives env, a full one gives prim. Nothing enforces
// b equal to d, so a slip in the order still compiles and draws wrong colours.
constexpr Formula mix(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return {a, b, c, d}; }
// Inputs act as fractions of full intensity, so a product is no brighter than either factor and a
// full factor leaves the other as it is. Swapping x and y keeps the product but changes the
// command word, because x goes to field a and y to field c.
constexpr Formula mul(uint32_t x, uint32_t y) { return {x, kZero, y, kZero}; }  // (x - 0) * y + 0
// With c at zero the difference a - b has no effect, so the result is d alone, whatever the
// texture or shade holds.
constexpr Formula just(uint32_t x) { return {kZero, kZero, kZero, x}; }         // (0 - 0) * 0 + x
// Belongs in the second cycle only, as does every formula in the table that reads kCombined: in
// the first cycle no earlier result of the same pixel exists to pass on.
constexpr Formula kComb = just(kCombined);  // the second cycle passing the first one's result on

// Arguments run colour then alpha for the first cycle, then the same for the second. Mode 1 shows
// the chain in alpha: the first cycle gives shade * texel0 and the second multiplies that by env,
// so shade 0.5, texel 1 and env 0.5 end as 0.25. All four halves go into one command, so a mode
// replaces the whole combiner state and cannot change colour alone.
constexpr Cmd combine(Formula colour0, Formula alpha0, Formula colour1, Formula alpha1) {
  return gbi::set_combine({colour0.a, colour0.b, colour0.c, colour0.d, alpha0.a, alpha0.b, alpha0.c, alpha0.d},
                          {colour1.a, colour1.b, colour1.c, colour1.d, alpha1.a, alpha1.b, alpha1.c, alpha1.d});
}
// For one-cycle drawing, where the RDP wants both cycles' settings alike. sortdraw_view_items sets
// kCycle1 and sortdraw_item_draw then picks modes 30 and 31, both built this way. A mode that
// reads kCombined needs two-cycle drawing, so check the cycle type before exchanging one kind for
// the other.
constexpr Cmd twice(Formula colour, Formula alpha) { return combine(colour, alpha, colour, alpha); }

// Colour and alpha of both cycles, as the RDP takes them.
constexpr Cmd kCombineModes[kCombineModeCount] = {
    /* 0 */ combine(mix(kPrim, kEnv, kTexel0, kEnv), mul(kShade, kTexel0), kComb, kComb),
    /* 1 */ combine(mix(kPrim, kEnv, kTexel0, kEnv), mul(kShade, kTexel0), kComb, mul(kCombined, kEnv)),
    /* 2 */ combine(mix(kPrim, kEnv, kTexel0, kEnv), mul(kTexel0, kPrim), kComb, kComb),
    /* 3 */ combine(mix(kPrim, kEnv, kTexel0, kEnv), mul(kShade, kTexel0), mul(kCombined, kShade), kComb),
    /* 4 */ combine(mix(kPrim, kEnv, kTexel0, kEnv), mul(kTexel0, kPrim), mul(kCombined, kShade), kComb),
    /* 5 */
    combine(mix(kTexel1, kTexel0, kLodFraction, kTexel0), mix(kTexel1, kTexel0, kAlphaLodFraction, kTexel0), kComb,
            just(kShade)),
    /* 6 */ combine(just(kTexel0), mul(kTexel0, kPrim), kComb, kComb),
    /* 7 */ combine(just(kTexel0), mul(kTexel0, kPrim), kComb, mul(kCombined, kEnv)),
    /* 8 */ combine(just(kTexel0), mul(kTexel0, kPrim), mix(kEnv, kCombined, kEnvAlpha, kCombined), kComb),
    /* 9 */ combine(just(kTexel0), mul(kTexel0, kPrim), mix(kEnv, kCombined, kShade, kCombined), kComb),
    /* 10 */ combine(just(kTexel0), mul(kTexel0, kPrim), just(kEnv), mul(kCombined, kEnv)),
    /* 11 */
    combine(just(kTexel0), mul(kTexel0, kPrim), mix(kEnv, kCombined, kEnvAlpha, kCombined), mul(kCombined, kPrim)),
    /* 12 */
    combine(mix(kTexel1, kTexel0, kLodFraction, kTexel0), mix(kTexel1, kTexel0, kAlphaLodFraction, kTexel0),
            mul(kCombined, kShade), just(kShade)),
    /* 13 */ combine(mul(kTexel0, kShade), mul(kTexel0, kPrim), kComb, kComb),
    /* 14 */ combine(mul(kTexel0, kShade), mul(kTexel0, kPrim), kComb, mul(kCombined, kEnv)),
    /* 15 */ combine(mul(kTexel0, kShade), mul(kTexel0, kPrim), mix(kEnv, kCombined, kEnvAlpha, kCombined), kComb),
    /* 16 */ combine(mul(kTexel0, kShade), mul(kTexel0, kPrim), just(kEnv), mul(kCombined, kEnv)),
    /* 17 */
    combine(mul(kTexel0, kShade), mul(kTexel0, kPrim), mix(kEnv, kCombined, kEnvAlpha, kCombined),
            mul(kCombined, kPrim)),
    /* 18 */ combine(just(kPrim), just(kPrim), kComb, kComb),
    /* 19 */ combine(mul(kPrim, kShade), just(kPrim), kComb, kComb),
    /* 20 */ combine(mul(kPrim, kShade), just(kPrim), kComb, mul(kCombined, kEnv)),
    /* 21 */ combine(mul(kPrim, kShade), just(kPrim), mix(kEnv, kCombined, kEnvAlpha, kCombined), kComb),
    /* 22 */ combine(just(kPrim), just(kPrim), mix(kEnv, kCombined, kShade, kCombined), kComb),
    /* 23 */ combine(mul(kPrim, kShade), just(kPrim), just(kEnv), mul(kCombined, kEnv)),
    /* 24 */ twice(just(kTexel0), mul(kTexel0, kPrim)),
    /* 25 */ twice(just(kPrim), just(kPrim)),
    /* 26 */ combine(mix(kEnv, kPrim, kTexel1, kPrim), mul(kTexel0, kEnv), kComb, kComb),
    /* 27 */ combine(mul(kTexel0, kEnv), mul(kTexel1, kEnv), kComb, kComb),
    /* 28 */ twice(just(kShade), just(kShade)),
    /* 29 */ twice(mix(kPrim, kEnv, kTexel0, kEnv), mul(kTexel0, kPrim)),
    /* 30 */ twice(mix(kEnv, kShade, kTexel0, kShade), mul(kShade, kTexel0)),
    /* 31 */ twice(mul(kTexel0, kShade), just(kShade)),
    /* 32 */ combine(just(kZero), mul(kTexel0, kPrim), kComb, kComb),
    /* 33 */
    combine(mix(kTexel1, kTexel0, kLodFraction, kTexel0), just(kPrim), mix(kPrim, kEnv, kCombined, kEnv), kComb),
    /* 34 */
    combine(mul(kPrim, kShade), mix(kTexel1, kTexel0, kAlphaLodFraction, kTexel0),
            mix(kCombined, kEnv, kCombinedAlpha, kEnv), just(kPrim)),
    /* 35 */
    combine(mul(kEnv, kShade), mix(kTexel1, kTexel0, kAlphaLodFraction, kTexel0),
            mix(kPrim, kCombined, kCombinedAlpha, kCombined), just(kPrim)),
    /* 36 */ combine(just(kOne), mul(kTexel0, kPrim), kComb, kComb),
    /* 37 */ combine(just(kOne), mul(kTexel0, kShade), kComb, kComb),
    /* 38 */ twice(mul(kTexel0, kShade), mul(kTexel0, kShade)),
    /* 39 */ twice(mix(kPrim, kEnv, kTexel0, kEnv), mul(kShade, kTexel0)),
    /* 40 */ twice(just(kTexel0), just(kTexel0)),
    /* 41 */ twice(mul(kTexel0, kPrim), mul(kTexel0, kPrim)),
};

// The blender cycles of the modes, P * A + M * B; A alone is the input's alpha.
// IN * 0 + IN * 1: the input as it is.
constexpr BlendCycle kPassIn{bl::kInput, bl::kZero, bl::kInput, bl::kOne};
// IN * A + MEM * (1 - A)
constexpr BlendCycle kOverMemory{bl::kInput, bl::kInputAlpha, bl::kMemory, bl::kOneMinusA};
// IN * A + IN * (1 - A)
constexpr BlendCycle kOverInput{bl::kInput, bl::kInputAlpha, bl::kInput, bl::kOneMinusA};
// IN * A + MEM * A_MEM: the anti-aliased edge.
constexpr BlendCycle kEdgeOverMemory{bl::kInput, bl::kInputAlpha, bl::kMemory, bl::kMemoryAlpha};
// FOG * A_SHADE + IN * (1 - A)
constexpr BlendCycle kFogByShade{bl::kFogColor, bl::kShadeAlpha, bl::kInput, bl::kOneMinusA};
// IN * 0 + BL * A_MEM
constexpr BlendCycle kBlendColorByMemory{bl::kInput, bl::kZero, bl::kBlendColor, bl::kMemoryAlpha};

// Both words of an id are built at compile time, and set_render_mode picks one when it emits.
struct RenderWords {
  // The names refer to the video_aa_enabled setting and not to the kAaEnable bit. Ids 6, 8, 9, 11,
  // 17, 18 and 30 carry kAaEnable in aa_off too, while ids such as 2 and 13 lack it in both words.
  uint32_t aa_off, aa_on;  // the render-mode bits (3..31 of the low other-mode word)
};

// For ids that ignore the anti-aliasing setting. Both fields are still filled, so set_render_mode
// needs no special case for them.
constexpr RenderWords same(uint32_t w) { return {w, w}; }

// The position in the list is the id; the numbers in the comments are labels only, so inserting an
// entry renumbers all that follow. The last two arguments of render_mode are the first and second
// blender cycle. Fog modes use the first to mix in fog by shade alpha: fog 200, input 100 and
// shade alpha 0.25 give 200 * 0.25 + 100 * 0.75 = 125, which the second then lays over memory. Ids
// with the same blend twice, such as 13, also suit one-cycle drawing.
constexpr RenderWords kRenderModes[kRenderModeCount] = {
    /* 0 */ {render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeTranslucent, kPassIn, kOverMemory),
             render_mode(kAaEnable | kZCompare | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap,
                         kZModeTranslucent, kPassIn, kOverMemory)},
    /* 1 */
    {render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeTranslucent, kFogByShade, kOverMemory),
     render_mode(kAaEnable | kZCompare | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap, kZModeTranslucent,
                 kFogByShade, kOverMemory)},
    /* 2 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeTranslucent, kPassIn, kOverMemory)),
    /* 3 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageSave, kZModeTranslucent, kPassIn, kOverMemory)),
    /* 4 */
    {render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeDecal, kFogByShade, kOverMemory),
     render_mode(kAaEnable | kZCompare | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap, kZModeDecal,
                 kFogByShade, kOverMemory)},
    /* 5 */
    {render_mode(kZCompare | kZUpdate | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap, kZModeOpaque,
                 kFogByShade, kOverMemory),
     render_mode(kAaEnable | kZCompare | kZUpdate | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap,
                 kZModeOpaque, kFogByShade, kOverMemory)},
    /* 6 */
    same(render_mode(kAaEnable | kZCompare | kZUpdate | kImageRead | kCoverageTimesAlpha | kAlphaFromCoverage,
                     kCoverageClamp, kZModeOpaque, kFogByShade, kEdgeOverMemory)),
    /* 7 */ same(render_mode(kZCompare | kAlphaFromCoverage, kCoverageFull, kZModeDecal, kFogByShade, kEdgeOverMemory)),
    /* 8 */
    same(render_mode(kAaEnable | kZCompare | kZUpdate | kImageRead | kAlphaFromCoverage, kCoverageClamp, kZModeInter,
                     kFogByShade, kEdgeOverMemory)),
    /* 9 */
    same(render_mode(kAaEnable | kZCompare | kZUpdate | kAlphaFromCoverage, kCoverageClamp, kZModeInter, kFogByShade,
                     kEdgeOverMemory)),
    /* 10 */
    {render_mode(kZCompare | kZUpdate | kAlphaFromCoverage, kCoverageFull, kZModeOpaque, kFogByShade, kEdgeOverMemory),
     render_mode(kAaEnable | kZCompare | kZUpdate | kImageRead | kAlphaFromCoverage, kCoverageClamp, kZModeOpaque,
                 kFogByShade, kEdgeOverMemory)},
    /* 11 */
    same(render_mode(kAaEnable | kZCompare | kZUpdate | kAlphaFromCoverage, kCoverageClamp, kZModeOpaque, kFogByShade,
                     kEdgeOverMemory)),
    /* 12 */
    {render_mode(kZCompare | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap, kZModeInter, kOverMemory,
                 kOverInput),
     render_mode(kAaEnable | kZCompare | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap, kZModeInter,
                 kOverMemory, kOverMemory)},
    /* 13 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageSave, kZModeTranslucent, kOverMemory, kOverMemory)),
    /* 14 */
    {render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeTranslucent, kOverMemory, kOverMemory),
     render_mode(kAaEnable | kZCompare | kImageRead | kColorOnCoverage | kForceBlend, kCoverageWrap, kZModeTranslucent,
                 kOverMemory, kOverMemory)},
    /* 15 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeDecal, kOverMemory, kOverMemory)),
    //! faithful: 3 in the alpha-compare bits below the field, which the write carries along.
    /* 16 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageSave, kZModeTranslucent, kOverMemory, kOverMemory) |
         gbi::AlphaCompareBits::set(0, gbi::kAlphaCompareDither)),
    /* 17 */
    same(render_mode(kAaEnable | kZCompare | kZUpdate | kImageRead | kCoverageTimesAlpha | kAlphaFromCoverage,
                     kCoverageClamp, kZModeOpaque, kEdgeOverMemory, kEdgeOverMemory)),
    /* 18 */
    {render_mode(kAaEnable | kCoverageTimesAlpha | kAlphaFromCoverage | kForceBlend, kCoverageClamp, kZModeOpaque,
                 kPassIn, kPassIn),
     render_mode(kAaEnable | kImageRead | kCoverageTimesAlpha | kAlphaFromCoverage, kCoverageClamp, kZModeOpaque,
                 kEdgeOverMemory, kEdgeOverMemory)},
    /* 19 */ same(render_mode(kImageRead | kForceBlend, kCoverageSave, kZModeOpaque, kOverMemory, kOverMemory)),
    /* 20 */ same(0),  // every field 0
    /* 21 */ same(render_mode(kImageRead | kForceBlend, kCoverageFull, kZModeOpaque, kOverMemory, kOverMemory)),
    /* 22 */
    same(render_mode(kImageRead | kForceBlend, kCoverageClamp, kZModeOpaque, kBlendColorByMemory, kBlendColorByMemory)),
    /* 23 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageSave, kZModeTranslucent, kFogByShade, kOverMemory)),
    /* 24 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageFull, kZModeDecal, kFogByShade, kOverMemory)),
    /* 25 */ same(render_mode(kImageRead | kForceBlend, kCoverageFull, kZModeOpaque, kPassIn, kOverMemory)),
    /* 26 */ same(render_mode(kImageRead | kForceBlend, kCoverageSave, kZModeOpaque, kPassIn, kOverMemory)),
    /* 27 */ same(render_mode(kForceBlend, kCoverageClamp, kZModeOpaque, kPassIn, kPassIn)),
    /* 28 */
    {render_mode(kImageRead | kCoverageTimesAlpha | kAlphaFromCoverage | kForceBlend, kCoverageClamp, kZModeOpaque,
                 kOverMemory, kOverMemory),
     render_mode(kAaEnable | kImageRead | kCoverageTimesAlpha | kAlphaFromCoverage | kForceBlend, kCoverageClamp,
                 kZModeOpaque, kOverMemory, kOverMemory)},
    /* 29 */
    same(render_mode(kZCompare | kImageRead | kForceBlend, kCoverageSave, kZModeDecal, kFogByShade, kOverMemory)),
    /* 30 */
    same(render_mode(kAaEnable | kImageRead | kAlphaFromCoverage, kCoverageClamp, kZModeOpaque, kEdgeOverMemory,
                     kEdgeOverMemory)),
};

// True when id is to be emitted: a new id, stored before its range is tested
// so that a repeated out-of-range id returns at once too.
bool take_id(guest::Guest& g, Global<int32_t> cache, int32_t id, int32_t count) {
  // The cache stands for what the display list last received through the setter. Code that appends
  // mode words directly makes it stale, and the next call with the cached id would then be
  // dropped; render_modes_invalidate is the way out.
  if (id == cache.get(g)) return false;
  // An out-of-range id also displaces the valid one. After 13, 99, 13 the last call emits 13 again
  // although the RDP never left it, which costs one redundant command.
  cache.set(g, id);
  // The unsigned casts let one comparison reject both ends: -1 becomes 4294967295 and fails, and
  // with a count of 42 id 41 passes while 42 does not.
  return static_cast<uint32_t>(id) < static_cast<uint32_t>(count);
}

}  // namespace

/// 0x0020B738 set_combine_mode: appends the G_SETCOMBINE of id 0..41 unless
/// it is the id last set.
void set_combine_mode(guest::Guest& g, int32_t id) {
  // This test also guards the index below. A rejected id appends nothing, so the combiner keeps
  // its earlier mode.
  if (!take_id(g, combine_mode_cache, id, kCombineModeCount)) return;
  // Just the combiner command is appended. The caller supplies the prim and env colours a mode
  // reads, and the pipe sync the RDP needs between drawing and a state change; sortdraw_item_draw
  // does both for mode 30.
  kernel::dl_append(g, kCombineModes[id]);
}
GUEST_ROUTINE(set_combine_mode);

/// 0x0020BCC4 set_render_mode: appends the render-mode word of id 0..30
/// unless it is the id last set. Nine ids depend on video_aa_enabled at the
/// time of emission; the cache compares the id only.
void set_render_mode(guest::Guest& g, int32_t id) {
  // The cache is tested before video_aa_enabled is read. After that setting changes, repeating the
  // current id emits nothing; the other word goes out once a different id or
  // render_modes_invalidate has come between.
  if (!take_id(g, render_mode_cache, id, kRenderModeCount)) return;
  const RenderWords& r = kRenderModes[id];
  // Any nonzero setting selects aa_on. For id 0 that adds kAaEnable and kColorOnCoverage and turns
  // kCoverageFull into kCoverageWrap, while the depth mode and both blend cycles stay the same.
  kernel::dl_append(g, gbi::set_render_mode(ext::video_aa_enabled.get(g) != 0 ? r.aa_on : r.aa_off));
}
GUEST_ROUTINE(set_render_mode);

/// 0x0020FB38 render_modes_invalidate: forgets both render-state caches, for
/// code that wrote mode words of its own.
void render_modes_invalidate(Guest& g) {
  // Emits nothing and leaves the RDP state alone; it only makes the next call of each setter go
  // through. Call it after the foreign mode words are written, since a setter called in between
  // would fill the cache again. kNoMode has to stay outside the valid ids, or the first request
  // for that id would be taken as a repeat.
  combine_mode_cache.set(g, kNoMode);
  // Cleared together with the combiner cache, so callers need not say which state they touched;
  // the price is at most one redundant command per setter.
  render_mode_cache.set(g, kNoMode);
}
GUEST_ROUTINE(render_modes_invalidate);

}  // namespace game::render
