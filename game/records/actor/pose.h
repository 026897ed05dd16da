// The records and game data of actor pose building: the guest words that the routines of game/actor/pose.h read and
// write.
#pragma once

#include <cstdint>

#include "game/records/collision/anim_sample.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

using guest::Field;

// What actor_pose_model fills on its stack and hands to every node.
struct PoseContext {
  static constexpr Field<uint32_t> actor{0x00};
  static constexpr Field<uint32_t> output{0x04};        // Actor +0xB8: MtxFixed per node
  static constexpr Field<uint32_t> work{0x08};          // Mtx44 per node: this frame's world matrices
  static constexpr Field<uint32_t> nodes{0x0C};         // model block 1: an OffsetBlock of node records
  static constexpr Field<uint32_t> model{0x10};         // the model data actor_pose_model was given
  static constexpr Field<uint32_t> caller_word{0x14};   // its third argument (actor_draw's bank header)
  static constexpr Field<uint32_t> first_state{0x18};   // Actor +0xF8
  static constexpr Field<uint32_t> second_state{0x1C};  // Actor +0x110
  static constexpr uint32_t first_refs = 0x20;          // AnimFrameRefs of the first AnimState
  static constexpr uint32_t second_refs = 0x44;         // and of the second
  static constexpr Field<uint32_t> drop_root_xy{0x68};  // the actor's own movement carries the root
  static constexpr Field<uint32_t> blend{0x6C};         // mix second into first by Actor +0x12C
  static constexpr Field<uint32_t> scale_marked{0x70};  // the first marked node only; cleared there
  static constexpr Field<uint32_t> scale_all{0x74};
  static constexpr Field<uint32_t> node_info{0x78};  // for the node callback
  static constexpr Field<int32_t> node_index{0x7C};
  static constexpr uint32_t size = 0x80;
};
static_assert(PoseContext::first_refs + game::collision::AnimFrameRefs::size == PoseContext::second_refs);
static_assert(PoseContext::second_refs + game::collision::AnimFrameRefs::size == PoseContext::drop_root_xy.off);

// A model node record: block 0 its children, block 1 its info.
struct PoseNodeChildren {
  static constexpr Field<uint32_t> count{0x04};
  static constexpr uint32_t indices = 0x08;  // u32 each
};
struct PoseNodeInfo {
  static constexpr Field<uint8_t> flags{0x61};  // bits 0..1 == kNodeMarked: the node scale_marked scales
};
inline constexpr uint8_t kNodeMarkMask = 0x3;
inline constexpr uint8_t kNodeMarked = 0x1;

// Game data and scratch of the pose build.
namespace pose_data {

inline constexpr guest::Global<float> kQuatScaleFirst{0x800A7C24};  // s16 constant to quaternion component
inline constexpr guest::Global<float> kQuatScaleSecond{0x800A7C28};
inline constexpr guest::Global<float> kCollisionHeightPart{0x800A7C2C};
inline constexpr guest::Global<float> kWobbleFactor{0x800A7C30};
inline constexpr guest::Global<float> kMarkedScale{0x800A7C38};
inline constexpr guest::Global<float> kAllScale{0x800A7C3C};
inline constexpr guest::Global<float> kQuatScaleSampler{0x800A7CEC};  // track_sample_rotation's
inline constexpr uint32_t kWobbleTable = 0x800AC94C;                  // 26 floats by wobble frames left
inline constexpr int32_t kWobbleTableLast = 25;
// Overwritten for every node.
inline constexpr uint32_t kLocal = 0x800D5D98;        // Mtx44
inline constexpr uint32_t kTranslation = 0x800D5DD8;  // Vec3 each, 16 apart
inline constexpr uint32_t kTranslationFirst = 0x800D5DE8;
inline constexpr uint32_t kTranslationSecond = 0x800D5DF8;
inline constexpr uint32_t kRotation = 0x800D5E08;  // Quat each
inline constexpr uint32_t kRotationFirst = 0x800D5E18;
inline constexpr uint32_t kRotationSecond = 0x800D5E28;
}  // namespace pose_data

}  // namespace game::actor
