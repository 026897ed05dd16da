// The animation state and the accessors of a converted clip's blocks:
// guest 0x0027EAC0 .. 0x00280544. The accessors need a ready clip
// (anim_clip_ready).
#include "game/collision/anim_clip.h"

#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"

namespace game::collision {

uint32_t clip_block(Guest& g, uint32_t block, int32_t i) {
  return guest::call_guest<uint32_t>(g, sym::block_entry, block, i);
}

/// 0x0027EAC0 anim_state_init: no clip, clip 0 requested, everything else
/// cleared but the loop frame, which keeps what it held.
void anim_state_init(Guest& g, uint32_t state) {
  g.write(state, AnimState::time, 0.0f);
  g.write(state, AnimState::clip, kNoTrack);
  g.write(state, AnimState::requested, 0);
  g.write(state, AnimState::frame_count, 0);
  g.write(state, AnimState::looped, 0);
  g.write(state, AnimState::clip_handle, 0);
  g.write(state, AnimState::flags, 0);
}
GUEST_ROUTINE(anim_state_init);

/// 0x0027EB40 anim_clip_header: entry 0 of block 3.
uint32_t anim_clip_header(Guest& g, uint32_t state) {
  return clip_block(g, clip_block(g, anim_clip_data(g, state), kBlockHeaders), 0);
}
GUEST_ROUTINE(anim_clip_header);

/// 0x0027EB74 anim_clip_events: the first frame-event record.
uint32_t anim_clip_events(Guest& g, uint32_t state) {
  return clip_block(g, anim_clip_data(g, state), kBlockEvents) + FrameEvents::records;
}
GUEST_ROUTINE(anim_clip_events);

/// 0x0027EBA0 anim_clip_event_count.
int32_t anim_clip_event_count(Guest& g, uint32_t state) {
  return g.read(clip_block(g, anim_clip_data(g, state), kBlockEvents), FrameEvents::count);
}
GUEST_ROUTINE(anim_clip_event_count);

/// 0x00280544 anim_clip_data: the converted clip's data, through the handle.
uint32_t anim_clip_data(Guest& g, uint32_t state) {
  return g.read(g.read(state, AnimState::clip_handle), kernel::MemHandle::data);
}
GUEST_ROUTINE(anim_clip_data);

}  // namespace game::collision
