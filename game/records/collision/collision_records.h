// The records and game data of the records of every collision move: the guest words that the routines of
// game/collision/collision_records.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::ArrayField;
using guest::Field;
using guest::Global;

// One group of fields per contact class; a group whose key word is 0 holds
// no contact. Hooks fill groups only through the MoverState's deferred
// writes, except the part record and the wall edge.
struct CollisionResult {
  static constexpr Field<uint32_t> object{0x00};  // key: actor, world item or model instance
  static constexpr Field<uint32_t> object_floor{0x04};
  static constexpr ArrayField<float, 3> object_position{0x08};
  static constexpr Field<int32_t> part_index{0x14};  // -1 the object as a whole, or nothing
  static constexpr uint32_t part_record = 0x18;      // copy of the touched part's box record
  static constexpr uint32_t part_record_size = 0x6C;
  static constexpr Field<uint8_t> part_bits{0x79};     // of the part record; bits 0..1 its side
  static constexpr Field<uint8_t> hit_class{0x7A};     // of the part record: the event class of the part
  static constexpr Field<float> hit_strength{0x7C};    // of the part record: > 0 asks for a hit reaction
  static constexpr Field<uint32_t> shape_actor{0x84};  // key: box actor whose own shape was touched
  static constexpr Field<uint32_t> shape_floor{0x88};
  static constexpr ArrayField<float, 3> shape_position{0x8C};
  static constexpr Field<uint32_t> wall_floor{0x98};  // key of the wall group
  static constexpr ArrayField<float, 3> wall_position{0x9C};
  static constexpr Field<int32_t> wall_edge{0xA8};       // 0..2, written at once by the hook
  static constexpr Field<int32_t> surface_kind{0xAC};    // key: kSurfaceMetFloor, kSurfaceMetCeiling
  static constexpr Field<uint32_t> surface_floor{0xB0};  // key as well
  static constexpr ArrayField<float, 3> surface_position{0xB4};
  static constexpr Field<uint32_t> liquid{0xC0};  // key: triangle, or a model instance's word +0x10
  static constexpr ArrayField<float, 3> liquid_position{0xC4};
  static constexpr Field<int32_t> liquid_kind{0xD0};           // 8 or 2, or a model instance's type class
  static constexpr ArrayField<float, 3> velocity{0xD4};        // after the ballistic step
  static constexpr ArrayField<float, 3> contact_normal{0xE0};  // as passed, not normalised
  static constexpr uint32_t size = 0xEC;
};
static_assert(CollisionResult::part_record + CollisionResult::part_record_size == CollisionResult::shape_actor.off);
static_assert(CollisionResult::contact_normal.end() == CollisionResult::size);

// CollisionResult::surface_kind.
inline constexpr int32_t kSurfaceMetFloor = 1, kSurfaceMetCeiling = 2;  // ceiling: met from below moving up

// The record in use; collision_results_init points it at kHomeResult.
// Readers outside the collision code read kHomeResult directly.
inline constexpr Global<uint32_t> kResultPointer{0x800EC7A4};
inline constexpr uint32_t kHomeResult = 0x800ECA08;

// Response kinds of collide_contact.
enum ResponseKind : int32_t {
  /* 0 */ kResponseNone,
  /* 1 */ kResponseStop,
  /* 2 */ kResponseSlide,
  /* 3 */ kResponseBounce,
  /* 4 */ kResponseGlide,
  /* 5 */ kResponseMixed,
  /* 6 */ kResponseByGround,  // 2 on the ground, 3 in the air
  /* 7 */ kResponsePass,
};

struct MoverParams {
  static constexpr Field<uint32_t> flags{0x00};          // kMover*
  static constexpr Field<int8_t> object_response{0x04};  // actors, world items and their boxes; 0 no contact
  static constexpr Field<int8_t> mesh_response{0x05};    // walls, ceilings, model triangles; 0 no mesh hooks
  static constexpr Field<int8_t> floor_response{0x06};   // floor planes; 0 does not keep to floors
  static constexpr Field<float> gravity{0x08};
  static constexpr Field<float> elasticity{0x0C};
  static constexpr Field<float> friction{0x10};
  static constexpr Field<float> drag{0x14};
  static constexpr Field<float> liquid_drag{0x18};
  static constexpr uint32_t size = 0x1C;
};
static_assert(MoverParams::liquid_drag.end() == MoverParams::size);

// MoverParams::flags; bits not listed are not read by the collision code.
enum MoverFlag : uint32_t {
  kMoverDeadPassThrough = 0x00000001,  // kind-1 actors with 0 hit points do not block
  kMoverWalls = 0x00000002,            // the wall hook runs
  kMoverScaledRadius = 0x00000004,     // wall radius times kWallRadiusFactor
  kMoverLiquids = 0x00000008,          // liquid surfaces are recorded
  kMoverSwitchable = 0x00000010,       // may enter switchable triangles that are off
  kMoverItemCylinders = 0x00000020,
  kMoverSteepOnly = 0x00000080,
  kMoverCeilingRaise = 0x00000100,  // with kMoverCeilingLower
  kMoverZoneEnter = 0x00000200,
  kMoverZoneLeave = 0x00000400,
  kMoverBallistic = 0x00000800,
  kMoverKeepsToFloor = 0x00001000,
  kMoverClimb = 0x00002000,
  kMoverDrop = 0x00004000,  // one-way links, down onto steep triangles
  kMoverLiquidEnter = 0x00008000,
  kMoverLiquidLeave = 0x00010000,
  kMoverVerticalCylinders = 0x00020000,
  kMoverThreeContacts = 0x00040000,
  kMoverCeilingLower = 0x00080000,  // the ceiling plane lowered by the collision height
  kMoverEndAtWall = 0x00100000,
  kMoverNoGround = 0x00200000,  // never on the ground; the model hook instead of the mesh hook
  kMoverArea400000Enter = 0x00400000,
  kMoverArea400000Leave = 0x00800000,
  kMoverArea80Enter = 0x01000000,
  kMoverArea80Leave = 0x02000000,
  kMoverFirstContactOnly = 0x04000000,  // hooks stop after the first mesh, wall or model contact
  kMoverPartBoxes = 0x08000000,
  kMoverOneContact = 0x10000000,
};

// The records collide_move leaves the body's +0x30 and controller flags on.
inline constexpr uint32_t kMoverDefault = 0x800EC7A8;  // the first record; the others lie 0x20 apart
inline constexpr uint32_t kMoverProbe = 0x800EC988;    // actor_place_at's moves
inline constexpr uint32_t kMoverSpecial = 0x800ECB58;
inline constexpr uint32_t kMoverItem = 0x800ECC18;  // pooled world items' steps

// Game data (section-1 read-only data): rows until one whose target is 0.
inline constexpr uint32_t kMoverParamsTable = 0x00414C40;
struct MoverParamsRow {
  static constexpr Field<uint32_t> target{0x00};
  static constexpr Field<uint32_t> flags{0x04};
  // Words whose low byte alone reaches the record.
  static constexpr Field<int32_t> object_response{0x08};
  static constexpr Field<int32_t> mesh_response{0x0C};
  static constexpr Field<int32_t> floor_response{0x10};
  static constexpr Field<float> gravity{0x14};
  static constexpr Field<float> elasticity{0x18};
  static constexpr Field<float> friction{0x1C};
  static constexpr Field<float> drag{0x20};
  static constexpr Field<float> liquid_drag{0x24};
  static constexpr uint32_t size = 40;
};
static_assert(MoverParamsRow::liquid_drag.end() == MoverParamsRow::size);

// Pass states (MoverState::pass_state).
enum PassState : int32_t {
  /* 0 */ kPassFree,   // no contact: the body goes to the goal
  /* 1 */ kPassGoOn,   // accept, not counted
  /* 2 */ kPassStop,   // accept, count, stop
  /* 3 */ kPassSlide,  // accept, count, go on
  /* 4 */ kPassKeep,   // and above: the body stays where it is
};

// Contact shapes (MoverState::last_shape and candidate_shape).
enum ContactShape : int32_t { /* 0 */ kShapeNone, /* 1 */ kShapePlane, /* 2 */ kShapeCylinder };

// One move, in collide_move's guest stack frame 16 bytes above its sp;
// every hook and contact test gets its address.
struct MoverState {
  static constexpr Field<uint32_t> body{0x00};       // begins like an Actor
  static constexpr Field<uint32_t> params{0x04};     // MoverParams
  static constexpr Field<float> nearest{0x08};       // fraction of the pass's move, 0 position, 1 goal
  static constexpr Field<int32_t> pass_state{0x0C};  // PassState
  static constexpr ArrayField<float, 3> new_velocity{0x10};
  static constexpr ArrayField<float, 3> next_goal{0x1C};
  static constexpr ArrayField<float, 3> contact{0x28};
  // Deferred writes, made by mover_apply_contact when the contact is accepted; 0 slots are skipped.
  static constexpr Field<uint32_t> position_slot{0x34};  // receives the body's three position words
  static constexpr Field<uint32_t> floor_slot{0x38};     // receives the body's floor triangle
  static constexpr Field<uint32_t> word_slot1{0x3C};
  static constexpr Field<uint32_t> word1{0x40};
  static constexpr Field<uint32_t> word_slot2{0x44};
  static constexpr Field<uint32_t> word2{0x48};
  static constexpr ArrayField<float, 3> goal{0x4C};
  static constexpr ArrayField<float, 3> move{0x58};              // goal minus position, at the start of each pass
  static constexpr ArrayField<float, 3> last_normal{0x64};       // or cylinder centre
  static constexpr ArrayField<float, 3> candidate_normal{0x70};  // or cylinder centre
  static constexpr Field<float> last_radius{0x7C};
  static constexpr Field<float> candidate_radius{0x80};
  static constexpr Field<int32_t> last_shape{0x84};  // ContactShape
  static constexpr Field<int32_t> candidate_shape{0x88};
  static constexpr Field<int32_t> may_slide{0x8C};  // one more counted contact is allowed
  static constexpr Field<int32_t> ballistic{0x90};
  static constexpr Field<int32_t> on_ground{0x94};
  static constexpr Field<uint32_t> start_area_flag{0x98};  // 0x4000 or 0: the start floor's area has no snap
  static constexpr Field<int32_t> hooks_done{0x9C};        // stops the hooks for the rest of the move
  static constexpr ArrayField<float, 3> acceleration{0xA0};
  static constexpr uint32_t size = 0xB0;
  // mover_pass_reset and mover_apply_contact take the address of this field, not of the record.
  static constexpr uint32_t pass_part = nearest.off;
};
static_assert(MoverState::acceleration.end() <= MoverState::size);

// Fills the deferred writes of a contact a hook offers: slots are guest
// addresses in the CollisionResult (0 skips), words what the word slots get.
inline void mover_defer(guest::Guest& g, uint32_t state, uint32_t position, uint32_t floor, uint32_t slot1,
                        uint32_t word1, uint32_t slot2, uint32_t word2) {
  g.write(state, MoverState::position_slot, position);
  g.write(state, MoverState::floor_slot, floor);
  g.write(state, MoverState::word_slot1, slot1);
  g.write(state, MoverState::word1, word1);
  g.write(state, MoverState::word_slot2, slot2);
  g.write(state, MoverState::word2, word2);
}

// Null-terminated guest code addresses, game data; collide_move calls them in order.
inline constexpr uint32_t kCollisionHookList = 0x800B2288;

// The wall hook's walk, in collide_hook_walls's guest stack frame 16 bytes
// above its sp. Words between these are not used.
struct WallWalk {
  static constexpr Field<uint32_t> state{0x00};       // MoverState
  static constexpr Field<uint32_t> edge_start{0x04};  // CollisionVertex a
  static constexpr Field<uint32_t> edge_end{0x08};    // CollisionVertex b
  static constexpr Field<float> neg_move_z{0x0C};
  static constexpr Field<float> move_x{0x14};
  static constexpr Field<float> edge_dx{0x18};
  static constexpr Field<float> edge_dz{0x20};
  static constexpr Field<float> goal_dx{0x24};  // goal.x - o.x
  static constexpr Field<float> goal_dz{0x2C};
  static constexpr ArrayField<float, 3> pushed_start{0x30};  // o: a pushed out by the radius, y 0
  static constexpr ArrayField<float, 3> wall_normal{0x3C};   // (b.z - a.z, 0, a.x - b.x)
  static constexpr Field<float> body_dx{0x48};               // body x - a.x
  static constexpr Field<float> body_dz{0x50};
  static constexpr Field<float> radius{0x54};
  static constexpr Field<float> edge_length{0x58};  // then radius / length
  static constexpr Field<float> side{0x5C};
  static constexpr Field<float> approach{0x60};
  static constexpr Field<float> cross{0x64};
  static constexpr Field<float> u{0x68};        // where the move's line meets the pushed-out edge
  static constexpr Field<uint32_t> next{0x6C};  // triangle across the edge, 0 blocked
  static constexpr Field<int32_t> hit{0x70};    // a test of the current edge became the candidate
  static constexpr Field<float> min_x{0x74};
  static constexpr Field<float> min_z{0x78};
  static constexpr Field<float> max_x{0x7C};
  static constexpr Field<float> max_z{0x80};
  static constexpr uint32_t size = 0x84;
};
static_assert(WallWalk::max_z.end() == WallWalk::size);

// An object or model instance the move's box enters, in the object hooks'
// guest stack frames; sorted by fraction, nearest first.
struct SweepCandidate {
  static constexpr Field<uint32_t> object{0x00};
  static constexpr Field<float> fraction{0x04};
  static constexpr uint32_t size = 0x08;
};
inline constexpr uint32_t kSweepCandidates = 512;  // room per hook call

// A model part's box record (entry 1 of the part's OffsetBlock), copied
// whole into CollisionResult::part_record when the part is touched.
struct PartBox {
  static constexpr uint32_t corners = 0x00;         // eight local corners, min-y face first
  static constexpr Field<uint32_t> variants{0x68};  // met by the object's part mask
  static constexpr uint32_t size = 0x6C;
};
static_assert(PartBox::size == CollisionResult::part_record_size);

// One move of the model hook, in collide_hook_models's guest stack frame
// 0x50 above its sp. Ray space: the body's position at the origin, the goal
// on the negative depth (z) axis.
struct ModelSweep {
  static constexpr Field<uint32_t> state{0x00};       // MoverState
  static constexpr uint32_t look_at = 0x04;           // 4 x 4 f32: world to ray space
  static constexpr Field<float> neg_length{0x44};     // -|move|
  static constexpr Field<float> nearest_depth{0x48};  // neg_length x nearest: the culling limit
  static constexpr Field<uint32_t> instance{0x4C};    // ModelInstance under test
  static constexpr Field<int32_t> type_class{0x50};   // actor_type_class of it: 2 and 8 are liquids
  static constexpr uint32_t placement = 0x54;         // 4 x 4 f32: model to world
  static constexpr uint32_t model_to_ray = 0x94;      // 4 x 4 f32: placement x look-at
  static constexpr Field<uint32_t> vertices{0xD4};    // the model's vertex array, 16 bytes each
  static constexpr uint32_t size = 0xD8;
};
static_assert(ModelSweep::model_to_ray + 0x40 == ModelSweep::vertices.off);
static_assert(ModelSweep::vertices.end() == ModelSweep::size);

// A slot of collide_model_dlist's 32-slot vertex cache, in its guest frame.
struct CachedVertex {
  static constexpr ArrayField<float, 3> ray{0x00};  // in ray space
  static constexpr Field<uint32_t> outcode{0x0C};   // kOut*
  static constexpr Field<uint32_t> source{0x10};    // the model vertex (s16 x, y, z)
  static constexpr uint32_t size = 0x14;
};
inline constexpr uint32_t kVertexCacheSlots = 32;
// collide_model_dlist's guest frame.
namespace model_dlist_frame {

inline constexpr uint32_t kPoint = 0x10;     // a model vertex as floats
inline constexpr uint32_t kTriangle = 0x1C;  // three CachedVertex addresses for collide_model_tri
inline constexpr uint32_t kCache = 0x28;     // the 32 slots
inline constexpr uint32_t kSize = kCache + 32 * CachedVertex::size;
}  // namespace model_dlist_frame
// Outcodes: one of each pair of x and y, then behind the body or beyond the nearest contact.
inline constexpr uint32_t kOutXNeg = 0x1, kOutXPos = 0x2, kOutYPos = 0x4, kOutYNeg = 0x8, kOutBehind = 0x10,
                          kOutBeyond = 0x20;

// The WallWalk of the last wall hook call; kept after it returns.
inline constexpr Global<uint32_t> kWallWalkPointer{0x800EC760};

static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kWallWalkPointer.addr, 4));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kResultPointer.addr, 4));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kHomeResult, CollisionResult::size));
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kMoverSpecial, MoverParams::size));
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kCollisionHookList, 4));

// Game data constants (floats), by the routine that reads them.
namespace records_data {

inline constexpr uint32_t kNearestStart = 0x800A9E20;  // mover_pass_reset
}  // namespace records_data

namespace mover_data {

inline constexpr uint32_t kRemainingStart = 0x800A9D90;
inline constexpr uint32_t kTimeStepScale = 0x800A9D94;  // times frame_step
inline constexpr uint32_t kDragScale = 0x800A9D98;
inline constexpr uint32_t kDragCap = 0x800A9D9C;  // over the time step
inline constexpr uint32_t kAccelerationWeight = 0x800A9DA0;
inline constexpr uint32_t kFrictionBase = 0x800A9DA4;
inline constexpr uint32_t kSnapRemaining = 0x800A9DA8;
inline constexpr uint32_t kRiseThreshold = 0x800A9DAC;
}  // namespace mover_data

namespace contact_data {

inline constexpr uint32_t kLowestFraction = 0x800A9DB0;
inline constexpr uint32_t kElasticityThreshold = 0x800A9DB4;
inline constexpr uint32_t kShortMoveSq = 0x800A9DB8;
// Per kind: normal scale, velocity keep factor, rest factor (glide has no velocity factor).
inline constexpr uint32_t kBounceNormal = 0x800A9DDC, kBounceVelocity = 0x800A9DE0, kBounceRest = 0x800A9DE4;
inline constexpr uint32_t kSlideNormal = 0x800A9DE8, kSlideVelocity = 0x800A9DEC, kSlideRest = 0x800A9DF0;
inline constexpr uint32_t kGlideNormal = 0x800A9DF4, kGlideRest = 0x800A9DF8;
inline constexpr uint32_t kMixedNormal = 0x800A9DFC, kMixedVelocity = 0x800A9E00, kMixedRest = 0x800A9E04;
inline constexpr uint32_t kCylinderUnit = 0x800A9E08;
}  // namespace contact_data

namespace edge_data {

inline constexpr uint32_t kSteepLiftMargin = 0x800A9E0C;
inline constexpr uint32_t kEdgeHeadingOffset = 0x800A9E10;
inline constexpr uint32_t kHeadingToleranceNeg = 0x800A9E14;  // for a negative difference
inline constexpr uint32_t kHeadingTolerancePos = 0x800A9E18;
inline constexpr uint32_t kClearanceBelow = 0x800A9E1C;
// 1 while actor_route_to_goal plans a route.
inline constexpr Global<uint32_t> kRoutePlanning{0x800AE518};
inline constexpr uint32_t kWorldModeRules = 500;  // World::destination_key with rules of its own
}  // namespace edge_data

namespace wall_data {

inline constexpr uint32_t kUpperU = 0x800A9E80;
inline constexpr uint32_t kWallRadiusFactor = 0x800A9E84;
// The walk stops entering triangles below this guest sp: 768 frames under the main thread's stack top.
inline constexpr uint32_t kStackLimit = 0x800FA8F0;
inline constexpr uint32_t kFrameBytes = 48;
}  // namespace wall_data

namespace actors_hook_data {

inline constexpr uint32_t kSegmentScale = 0x800A9E30;   // circle_xz_segment_hit's K, also its upper fraction
inline constexpr uint32_t kBottomNormalY = 0x800A9E48;  // an object's bottom met from below
inline constexpr uint32_t kTopNormalY = 0x800A9E4C;     // an object's top met from above
}  // namespace actors_hook_data

namespace models_hook_data {

inline constexpr uint32_t kUpY = 0x800A9E38;        // the look-at's up vector (0, this, 0)
inline constexpr uint32_t kLookScale = 0x800A9E3C;  // K1: the look axis' length; its sign makes depth negative ahead
inline constexpr uint32_t kFallbackRight = 0x800A9E40;  // right.x when look and up are parallel
inline constexpr uint32_t kAxisScale = 0x800A9E44;      // K2: right and up lengths, also the matrix's +0x3C
// Model group flags (entry 0 of a group).
inline constexpr uint32_t kGroupNoCollision = 0x280;
inline constexpr uint32_t kGroupTwoSided = 0x4;
inline constexpr int32_t kLiquidClassA = 2, kLiquidClassB = 8;
}  // namespace models_hook_data

namespace mesh_hook_data {

inline constexpr uint32_t kLiquidFromAbove = 0x800A9E88;  // 3 x f32
inline constexpr uint32_t kLiquidFromBelow = 0x800A9E94;  // 3 x f32
inline constexpr uint32_t kEntryStart = 0x800A9EA0;
inline constexpr uint32_t kFloorNone = 0x800A9EA4;
inline constexpr uint32_t kFloorBefore = 0x800A9EA8;
inline constexpr uint32_t kCeilingNone = 0x800A9EAC;
inline constexpr uint32_t kCeilingRaise = 0x800A9EB0;
inline constexpr uint32_t kCeilingBefore = 0x800A9EB4;
inline constexpr uint32_t kLiquidNone = 0x800A9EB8;
inline constexpr uint32_t kLiquidBefore = 0x800A9EBC;
inline constexpr uint32_t kStepLimit = 100;
}  // namespace mesh_hook_data

}  // namespace game::collision
