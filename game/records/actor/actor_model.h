// The records and game data of game/actor/actor_model.h's routines (actor model): the guest words they read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::actor {

// The model's blocks read here (an OffsetBlock; block 1 is the node table).
inline constexpr int32_t kModelNodes = 1;
inline constexpr int32_t kModelParts = 2;        // first word: the part count
inline constexpr int32_t kModelAttachments = 3;  // one AttachmentList per part

struct AttachmentList {
  static constexpr guest::Field<uint32_t> count{0x04};
  static constexpr uint32_t records = 0x08;
};
struct AttachmentRecord {
  static constexpr guest::ArrayField<float, 3> point{0x00};  // the node's origin in the world once processed
  static constexpr guest::Field<uint32_t> kind{0x0C};        // 1..16, also a mask against Actor::display_flags
  static constexpr guest::Field<int16_t> node{0x10};
  static constexpr uint32_t size = 0x14;
};
inline constexpr uint32_t kAttachPublished = 16;  // the kind whose point an actor of behaviour 12 publishes
inline constexpr uint8_t kBehaviourPublishes = 12;
inline constexpr uint16_t kAttachFlag = 0x2;  // the bit actor_attach_flag_set sets

inline constexpr uint32_t kPoseWorkspaceNodes = 128;   // the most nodes a model has
inline constexpr uint16_t kTypeNoShadowCaster = 1200;  // of record kind 1
inline constexpr uint16_t kFloorNoShadow = 0x4000;     // CollisionTriangle::flags
inline constexpr float kShadowFarthest = 20000.0f;

// Game data and globals.
namespace actor_model_data {

inline constexpr guest::Global<float> kShadowMaxHeight{0x800A7C54};
inline constexpr guest::Global<float> kShadowSineScale{0x800A7C58};
inline constexpr guest::Global<float> kShadowAlphaScale{0x800A7C5C};
inline constexpr guest::Global<float> kShadowGrowth{0x800A7C64};  // size per unit of height
inline constexpr guest::Global<float> kShadowStyleScale{0x800A7C68};
inline constexpr guest::Global<float> kShadowLiftStyled{0x800A7C6C};
inline constexpr guest::Global<float> kShadowLift{0x800A7C70};
inline constexpr uint32_t kPublishedPoint = 0x800ED1A0;  // 3 floats, read by behaviours
}  // namespace actor_model_data

}  // namespace game::actor
