// Channel sampling of converted clips: guest 0x0027E828 .. 0x002805F8.
// Translations interpolate linearly, rotations spherically (quat_slerp).
#include "game/collision/anim_sample.h"

#include <cmath>

#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/math/packed_block.h"
#include "lib/guest/numeric.h"

namespace game::collision {

namespace {

using guest::call_guest;

// The clip's parts that a sampler reads.
struct ClipParts {
  // channels already points past its header, while constants_block stays at the block's start
  // because the samplers below read the record stride from its first word. translations and
  // rotations are blocks too, so a track index goes through clip_block before any frame is
  // addressed.
  uint32_t channels, constants_block, translations, rotations;
};
// Follows the state's clip handle without testing it, so the clip must be ready before this is
// called. The addresses point into the clip's data and hold only while that data stays in place.
ClipParts clip_parts(Guest& g, uint32_t state) {
  const uint32_t data = anim_clip_data(g, state);
  const uint32_t tracks = clip_block(g, data, kBlockTracks);
  return {clip_block(g, data, kBlockChannels) + ChannelMap::records, clip_block(g, data, kBlockConstants),
          clip_block(g, tracks, kTranslationEntry), clip_block(g, tracks, kRotationEntry)};
}

FramePairs state_pairs(const Guest& g, uint32_t state, float time) {
  return frame_pairs(time, g.read(state, AnimState::frame_count), g.read(state, AnimState::loop_frame));
}

// Translation and rotation tracks share this frame stride, so one helper serves both; f must
// already be wrapped by frame_pairs.
uint32_t frame_addr(uint32_t track, int32_t f) { return track + kTrackFrameSize * static_cast<uint32_t>(f); }
uint32_t channel_record(uint32_t channels, int32_t channel) {
  return channels + ChannelRecord::size * static_cast<uint32_t>(channel);
}

void copy_translation(Guest& g, uint32_t constant, uint32_t out) {
  for (uint32_t k = 0; k < 3; k++) g.write_f32(out + 4 * k, g.read(constant, ChannelConstant::translation[k]));
}

// The stored components are numbers to be scaled, not finished floats. The caller passes the scale
// because the two samplers read it from different guest words.
void constant_rotation(Guest& g, uint32_t constant, float scale, uint32_t out) {
  for (uint32_t k = 0; k < 4; k++)
    g.write_f32(out + 4 * k, static_cast<float>(g.read(constant, ChannelConstant::rotation[k])) * scale);
}

}  // namespace

// Both pairs start from the same whole frame but wrap at different limits when the clip loops.
// With 10 frames, loop 4 and t = 8.25, the first pair is 8 and 9, while the second is 8 and 4,
// both with fraction 0.25.
FramePairs frame_pairs(float t, int32_t frames, int32_t loop) {
  const int32_t fl = guest::f32_to_s32(std::floor(t));
  const bool no_loop = loop == static_cast<int32_t>(kNoLoopFrame);
  auto pair = [fl](int32_t limit, int32_t to) {
    FramePair p{fl, 0};
    // a wraps before b is derived from it, so b follows the wrapped frame: at t = 9 in that
    // example the second pair becomes 4 and 5, not 4 and 4.
    if (p.a >= limit) p.a = to;
    p.b = p.a + 1;
    if (p.b >= limit) p.b = to;
    return p;
  };
  // Without a loop the wrap target is frame 0, which keeps the no-loop marker from being used as a
  // frame index.
  const int32_t to = no_loop ? 0 : loop;
  // The fraction is taken from the unwrapped floor, so wrapping a frame never changes the blend
  // weight. For t within its range, b of the first pair wraps only at t = frames - 1, where the
  // fraction is 0 and b has no weight.
  return {pair(frames, to), no_loop ? pair(frames, 0) : pair(frames - 1, loop), t - static_cast<float>(fl)};
}

/// 0x0027E828 anim_frame_refs: the clip's tables and the frame pairs and
/// fraction of the state's time; 0 and the record untouched when the clip is
/// not ready.
uint32_t anim_frame_refs(Guest& g, uint32_t state, uint32_t refs) {
  const uint32_t h = g.read(state, AnimState::clip_handle);
  // Both tests come before the first write to refs, and a zero handle is never passed to the
  // resource call.
  if (h == 0 || call_guest<uint32_t>(g, sym::res_is_referenced, h) == 0) return 0;
  const ClipParts c = clip_parts(g, state);
  // The pairs are worked out once here, so the frame_refs functions can read many channels without
  // repeating the lookup. A later change of the state's time does not reach the record until it is
  // filled again.
  const FramePairs p = state_pairs(g, state, g.read(state, AnimState::time));
  g.write(refs, AnimFrameRefs::channels, c.channels);
  // Stored past the block's header, so the stride word is not at this address; readers of the
  // record step by ChannelConstant::size instead.
  g.write(refs, AnimFrameRefs::constants, c.constants_block + math::ArrayBlock::records);
  g.write(refs, AnimFrameRefs::translations, c.translations);
  g.write(refs, AnimFrameRefs::rotations, c.rotations);
  g.write(refs, AnimFrameRefs::fraction, p.fraction);
  g.write(refs, AnimFrameRefs::rotation_a, p.rotation.a);
  g.write(refs, AnimFrameRefs::rotation_b, p.rotation.b);
  g.write(refs, AnimFrameRefs::translation_a, p.translation.a);
  g.write(refs, AnimFrameRefs::translation_b, p.translation.b);
  return 1;
}
GUEST_ROUTINE(anim_frame_refs);

/// 0x0027ED98 anim_sample_channel: the channel's translation at a time.
void anim_sample_channel(Guest& g, uint32_t state, int32_t channel, float time, uint32_t out) {
  // No readiness test is made here, unlike in anim_frame_refs; the caller must have made it.
  const ClipParts c = clip_parts(g, state);
  const int16_t idx = g.read(channel_record(c.channels, channel), ChannelRecord::translation_track);
  if (idx == kNoTrack) {
    const uint32_t stride = g.u32(c.constants_block);  // the block's own record size
    // Constants are indexed by the channel itself, whereas tracks are indexed by the number in the
    // channel's record.
    copy_translation(g, c.constants_block + math::ArrayBlock::records + stride * static_cast<uint32_t>(channel), out);
    return;
  }
  const uint32_t track = clip_block(g, c.translations, idx);
  const FramePairs p = state_pairs(g, state, time);
  // rest is the weight of the earlier frame: with a = 2, b = 6 and f = 0.25 the result is 1.5 +
  // 1.5 = 3. Rewriting the sum as a + f * (b - a) could round differently.
  const float f = p.fraction, rest = g.f32(sample_data::kOne) - f;
  const uint32_t a = frame_addr(track, p.translation.a), b = frame_addr(track, p.translation.b);
  for (uint32_t k = 0; k < 3; k++) g.write_f32(out + 4 * k, (f * g.f32(b + 4 * k)) + (rest * g.f32(a + 4 * k)));
}
GUEST_ROUTINE(anim_sample_channel);

/// 0x0027EF9C anim_sample_rotation: the channel's rotation at a time.
void anim_sample_rotation(Guest& g, uint32_t state, int32_t channel, float time, uint32_t out) {
  const ClipParts c = clip_parts(g, state);
  const int16_t idx = g.read(channel_record(c.channels, channel), ChannelRecord::rotation_track);
  if (idx == kNoTrack) {
    const uint32_t stride = g.u32(c.constants_block);
    constant_rotation(g, c.constants_block + math::ArrayBlock::records + stride * static_cast<uint32_t>(channel),
                      g.f32(sample_data::kQuatScaleSample), out);
    return;
  }
  const uint32_t track = clip_block(g, c.rotations, idx);
  const FramePairs p = state_pairs(g, state, time);
  // Uses the rotation pair, which can differ from the translation pair near the end of a looping
  // clip.
  call_guest(g, sym::quat_slerp, out, p.fraction, frame_addr(track, p.rotation.a), frame_addr(track, p.rotation.b));
}
GUEST_ROUTINE(anim_sample_rotation);

/// 0x00280554 frame_refs_translation: the channel's translation at the
/// record's time.
void frame_refs_translation(Guest& g, uint32_t refs, int32_t channel, uint32_t out) {
  // Everything comes from the record, so neither the state nor its handle is consulted; refs must
  // have been filled by a call of anim_frame_refs that returned 1.
  const int16_t idx =
      g.read(channel_record(g.read(refs, AnimFrameRefs::channels), channel), ChannelRecord::translation_track);
  if (idx == kNoTrack) {
    copy_translation(g, g.read(refs, AnimFrameRefs::constants) + ChannelConstant::size * static_cast<uint32_t>(channel),
                     out);
    return;
  }
  const uint32_t track = clip_block(g, g.read(refs, AnimFrameRefs::translations), idx);
  // The fraction is shared with the rotation sampler, but the frame numbers are the translation's
  // own.
  call_guest(g, sym::vec3_lerp, out, g.read(refs, AnimFrameRefs::fraction),
             frame_addr(track, g.read(refs, AnimFrameRefs::translation_a)),
             frame_addr(track, g.read(refs, AnimFrameRefs::translation_b)));
}
GUEST_ROUTINE(frame_refs_translation);

/// 0x002805F8 frame_refs_rotation: the channel's rotation at the record's
/// time.
void frame_refs_rotation(Guest& g, uint32_t refs, int32_t channel, uint32_t out) {
  const int16_t idx =
      g.read(channel_record(g.read(refs, AnimFrameRefs::channels), channel), ChannelRecord::rotation_track);
  if (idx == kNoTrack) {
    // The scale comes from a different word than in anim_sample_rotation, so a change to one does
    // not affect the other.
    constant_rotation(g,
                      g.read(refs, AnimFrameRefs::constants) + ChannelConstant::size * static_cast<uint32_t>(channel),
                      g.f32(sample_data::kQuatScaleRefs), out);
    return;
  }
  const uint32_t track = clip_block(g, g.read(refs, AnimFrameRefs::rotations), idx);
  call_guest(g, sym::quat_slerp, out, g.read(refs, AnimFrameRefs::fraction),
             frame_addr(track, g.read(refs, AnimFrameRefs::rotation_a)),
             frame_addr(track, g.read(refs, AnimFrameRefs::rotation_b)));
}
GUEST_ROUTINE(frame_refs_rotation);

}  // namespace game::collision
