// Drawing the ModelSystem's trails: the texture frame of a record (0x00261908).
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/render/records.h"
#include "game/render/sym.h"
#include "game/render/trail.h"
#include "lib/guest/numeric.h"

namespace render {

using guest::call_guest;
using guest::Guest;

/// 0x00261908 model_record_tex_frame: a0 ModelRecord, a1 its ModelRecordDef,
/// a2 texture descriptor. The frame by the definition's animation mode:
/// 0 and 1 hold the last, 2 loops, 3 ping-pongs, 4 random per call, 5 random
/// once, 6 and above the timer itself.
int32_t model_record_tex_frame(Guest& g, uint32_t record, uint32_t def, uint32_t desc) {
  int32_t n = guest::f32_to_s32(g.read(record, ModelRecord::anim_timer));
  const int32_t c = g.read(desc, TexDesc::images);
  // deviation: a texture of 0 frames in modes 2 to 5 divides nothing and shows frame 0.
  const bool no_frames = c == 0;
  switch (g.read(def, ModelRecordDef::anim_mode)) {
    case 0:
      if (n >= c - 1) {
        n = c - 1;
        g.write(record, ModelRecord::anim_hold, static_cast<float>(c));
      }
      return n;
    case 1: return n >= c ? c - 1 : n;
    case 2: return no_frames ? 0 : guest::mod_s32(n, c);
    case 3: {
      if (no_frames) return 0;
      const int32_t p = 2 * c - 2;
      n = p > 0 ? guest::mod_s32(n, p) : 0;
      return n >= c ? 2 * c - 2 - n : n;
    }
    case 4: {
      const int32_t r = call_guest<int32_t>(g, sym::rand_next);
      return no_frames ? 0 : guest::mod_s32(r, c);
    }
    case 5:
      if (g.read(record, ModelRecord::random_frame) == -1) {
        const int32_t r = call_guest<int32_t>(g, sym::rand_next);
        g.write(record, ModelRecord::random_frame, no_frames ? 0 : guest::mod_s32(r, c));
      }
      return g.read(record, ModelRecord::random_frame);
    default: return n;
  }
}
GUEST_ROUTINE(model_record_tex_frame);

}  // namespace render
