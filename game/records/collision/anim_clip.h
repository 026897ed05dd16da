// The records and game data of keyframe animation: the guest words that the routines of game/collision/anim_clip.h read
// and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::ArrayField;
using guest::Field;
using guest::Guest;

// Inside every record that animates (an actor holds two: the clip that
// plays and the one being blended out).
struct AnimState {
  static constexpr Field<float> time{0x00};            // frames; kept in [0, frame_count - 1] by anim_advance
  static constexpr Field<int16_t> clip{0x04};          // index in the clip table of the clip playing; -1 none
  static constexpr Field<int16_t> requested{0x06};     // written by the owner; switched to once loaded
  static constexpr Field<int16_t> frame_count{0x08};   // of the playing clip
  static constexpr Field<int16_t> looped{0x0A};        // 1 once the time wrapped; 0 at a clip change
  static constexpr Field<int32_t> loop_frame{0x0C};    // the header's loop frame, 0xFFFF none; survives init
  static constexpr Field<uint32_t> clip_handle{0x10};  // MemHandle, only between update and release of a frame
  static constexpr Field<uint32_t> flags{0x14};        // kAnimHold; other bits belong to the owner
  static constexpr uint32_t size = 0x18;
};
static_assert(AnimState::flags.end() == AnimState::size);
inline constexpr uint32_t kAnimHold = 0x1;  // time stays on the last frame

// Blocks of a clip (both forms).
enum ClipBlock : int32_t {
  /* 0 */ kBlockHeading,
  /* 1 */ kBlockChannels,
  /* 2 */ kBlockConstants,
  /* 3 */ kBlockHeaders,
  /* 4 */ kBlockEvents,
  /* 5 */ kBlockTracks,
};
inline constexpr int32_t kClipBlockCount = 6;

// Block 0: the root's heading per frame.
struct HeadingTrack {
  static constexpr Field<uint16_t> frame_count{0x06};
  static constexpr uint32_t headings = 0x08;  // s16 per frame; times the heading scale gives an angle
};

// Block 1: from +0x08 one record per channel (channel c drives model node c).
struct ChannelMap {
  static constexpr uint32_t records = 0x08;
};
struct ChannelRecord {
  static constexpr Field<int16_t> translation_track{0x00};  // index in the translation table; -1: constant
  static constexpr Field<int16_t> rotation_track{0x02};     // index in the rotation table; -1: constant
  static constexpr uint32_t size = 0x04;
};
inline constexpr int16_t kNoTrack = -1;

// Block 2: an ArrayBlock of one record per channel.
struct ChannelConstant {
  static constexpr ArrayField<float, 3> translation{0x00};
  static constexpr ArrayField<int16_t, 4> rotation{0x0C};  // x, y, z, w; each times the quaternion scale
  static constexpr uint32_t size = 0x14;  // the stride of readers that do not take the block's own word
};
static_assert(ChannelConstant::rotation.end() == ChannelConstant::size);

// Block 3: an OffsetBlock whose entry 0 is the header.
struct ClipHeader {
  static constexpr Field<uint16_t> blend_frames{0x00};  // 0: no blend from the previous clip
  static constexpr Field<uint16_t> loop_frame{0x02};    // where the time goes on after the last frame
  static constexpr Field<uint8_t> blend_term1{0x05};
  static constexpr Field<uint8_t> blend_term2{0x07};
  static constexpr Field<float> rate{0x08};  // frames per unit of frame step, before K_t
  static constexpr uint32_t size = 0x0C;
};
inline constexpr uint32_t kNoLoopFrame = 0xFFFF;  // the time goes on at frame 0

// Block 4: frame events, in any order.
struct FrameEvents {
  static constexpr Field<int32_t> count{0x04};
  static constexpr uint32_t records = 0x08;
};
struct FrameEvent {
  static constexpr Field<uint16_t> frame{0x00};    // fires when the time passes over it
  static constexpr Field<uint16_t> message{0x02};  // message table id
  static constexpr Field<int16_t> node{0x04};      // model node placing the point; -1 the record itself
  static constexpr ArrayField<float, 3> offset{0x08};
  static constexpr Field<uint32_t> arg1{0x14};
  static constexpr Field<uint32_t> arg2{0x18};
  static constexpr uint32_t size = 0x1C;
};
static_assert(FrameEvent::arg2.end() == FrameEvent::size);

// Block 5 (both forms) is an OffsetBlock of three entries.
enum TrackEntry : int32_t {
  /* 0 */ kTrackHeaderEntry,
  /* 1 */ kTranslationEntry,  // stored: bit stream of 3-component tracks; converted: track table
  /* 2 */ kRotationEntry,     // stored: bit stream of 4-component tracks; converted: track table
};
inline constexpr int32_t kTrackEntryCount = 3;

struct TrackHeader {
  static constexpr Field<int32_t> smoothing{0x00};  // rotation smoothing radius R, frames; 0 none
  static constexpr Field<int32_t> frame_count{0x04};
  static constexpr Field<int32_t> codec{0x08};  // TrackCodec, for every component
  static constexpr Field<float> unused_0C{0x0C};
  static constexpr Field<int32_t> rotation_tracks{0x10};     // NR
  static constexpr Field<int32_t> translation_tracks{0x14};  // NT
  static constexpr uint32_t size = 0x18;
};
static_assert(TrackHeader::translation_tracks.end() == TrackHeader::size);
enum TrackCodec : int32_t { /* 0 */ kCodecCurve, /* 1 */ kCodecFixed, /* 2 */ kCodecRaw };

// A converted track is frame_count frames of 16 bytes: translation x, y, z
// and a word nobody writes or reads, or a normalised quaternion x, y, z, w.
inline constexpr uint32_t kTrackFrameSize = 0x10;

// Data-image constants read by the animation state and time routines.
namespace anim_data {

inline constexpr uint32_t kClipNameTag = 0x800A9EC0;        // tag word handed to res_get for clips
inline constexpr uint32_t kHeadingScale = 0x800A9ECC;       // K_h: anim_advance's start and end headings
inline constexpr uint32_t kTimeScale = 0x800A9ED0;          // K_t
inline constexpr uint32_t kHeadingScaleLoop = 0x800A9F00;   // K_h copy: heading at the loop frame
inline constexpr uint32_t kHeadingScaleNew = 0x800A9F04;    // K_h copy: heading at the new time
inline constexpr uint32_t kHeadingScaleYawAt = 0x800A9F08;  // K_h copy of anim_yaw_at
}  // namespace anim_data
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, anim_data::kClipNameTag,
                                          anim_data::kHeadingScaleYawAt + 4 - anim_data::kClipNameTag));

}  // namespace game::collision
