// The records and game data of the collision shapes of box-kind actors: the guest words that the routines of
// game/actor/box_shape.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// The box description of a kind-2 ActorDescriptor.
namespace box_desc {

inline constexpr guest::Field<uint32_t> flags{0x14};        // kBoxReachesFloor
inline constexpr guest::Field<uint16_t> shape{0x18};        // kBoxShape*
inline constexpr guest::Field<float> radius{0x1C};          // shape 1
inline constexpr guest::Field<float> size_x{0x20};          // shape 2
inline constexpr guest::Field<float> height{0x24};          // of the top above the centre
inline constexpr guest::Field<float> size_z{0x28};          // shape 2
inline constexpr guest::ArrayField<float, 3> centre{0x2C};  // offset from the actor's position
}  // namespace box_desc

inline constexpr uint32_t kBoxReachesFloor = 0x1;  // the bottom corners lie on the actor's floor
inline constexpr uint16_t kBoxShapeFlat = 0, kBoxShapeCylinder = 1, kBoxShapeBox = 2;

// A box actor's controller: its pitch (Actor +0x2CC), a behaviour field.
namespace box_controller {

inline constexpr guest::Field<float> pitch{0x164};
}  // namespace box_controller

// Controller flags a landing sets on the box; collide_move clears them.
inline constexpr uint32_t kControllerLandedOn = 0x8000;
inline constexpr uint32_t kControllerPlayerLandedOn = 0x10000;

// Game data the box routines read.
namespace box_data {

inline constexpr uint32_t kFaceBuilders = 0x800AD9C0;  // side-face routines, 0-terminated
inline constexpr uint32_t kFlatLow = 0x800A8178;       // shape 0: k1, the low x and z offset
inline constexpr uint32_t kFlatHigh = 0x800A817C;      // k2: high x and z offset, also the depth below the top
inline constexpr uint32_t kFlatTop = 0x800A8180;       // k3: the top above the floor
inline constexpr uint32_t kHalfSize = 0x800A8184;      // shape 2's size to half-size
inline constexpr uint32_t kHalfAngle = 0x800A8188;     // heading to the yaw quaternion's half angle
inline constexpr uint32_t kLandingLift = 0x800A818C;   // f32: a landed mover's feet above the top
}  // namespace box_data

}  // namespace game::actor
