/*
 * Writes the constants that the collision, mover and animation routines load from the game's data
 * image. Each of the three functions covers one group of routines, takes a writer and stores
 * values at addresses named in the game's record headers; none of them reads back what another
 * wrote. Values named in collision_data.h are visible to code that includes it, so a change there
 * alters both the written data and what that code compares with.
 */
#include "tools/testcart/collision_data.h"

#include "game/actor/box_shape.h"
#include "game/collision/anim_bits.h"
#include "game/collision/anim_clip.h"
#include "game/collision/anim_decode.h"
#include "game/collision/anim_sample.h"
#include "game/collision/collision_records.h"
#include "game/collision/frustum.h"
#include "game/collision/mesh.h"
#include "game/collision/shapes.h"
#include "game/collision/slope.h"
#include "game/collision/tri_plane.h"

namespace testcart {

void write_collision_data(DataImageWriter d) {
  using namespace game::collision::plane_data;
  // Edge i ends at the next vertex, and the remainder takes the last edge back to vertex 0, which
  // closes the triangle. These are 32-bit integers, unlike the floats in the rest of the function.
  for (uint32_t i = 0; i < 3; i++) d.put_u32(kEdgeEnds + 4 * i, (i + 1) % 3);
  for (uint32_t y : {kFloorHitNullY, kSteepUpY, kNormalNullY, kUnitNormalNullY}) d.put_f32(y, 1.0f);
  for (uint32_t y : {kCeilingUnitNullY, kCeilingNormalNullY}) d.put_f32(y, -1.0f);
  // A third of each vertex height adds up to the mean: heights 3, 6 and 9 give 1 + 2 + 3 = 6.
  for (uint32_t f : {kCeilingVerticalFactor, kBelowVerticalFactor, kHeightVerticalFactor})
    d.put_f32(f, kCollisionVertical);
  for (uint32_t limit : {kFloorHitLimit, kCeilingHitLimit, kLevelHitLimit}) d.put_f32(limit, 1.0f);
  d.put_f32(kFloorHitMiss, 0.0f);
  d.put_f32(kCeilingHitMiss, 0.0f);
  // A unit normal tilted 60 degrees from vertical has a y of 0.5 and sits right on the threshold;
  // at 30 degrees its y is about 0.87, above it.
  d.put_f32(game::collision::plane_data::kSteepThreshold, kSteepCosine);
  d.put_f32(kHeightNull, 0.0f);

  using namespace game::collision::slope_data;
  // Both using directives hold to the end of the function, so a name declared in both plane_data
  // and slope_data would need qualifying.
  d.put_f32(kSlideUpY, 1.0f);
  d.put_f32(kSlideFactor, 1.0f);
  for (uint32_t f : {kUphillVerticalFactor1, kUphillVerticalFactor2, kSlopeVerticalFactor1, kSlopeVerticalFactor2})
    d.put_f32(f, kCollisionVertical);
  d.put_f32(kUphillNone, 1.0f);
  d.put_f32(kSlopeCosUpper, 1.0f);
  d.put_f32(kSlopeCosLower, 0.0f);
  for (uint32_t y : {kAlignNullY, kAlignUpY, kCeilingAlignUpY}) d.put_f32(y, 1.0f);
  for (uint32_t h : {kAlignHalf, kCeilingAlignHalf, kEdgeQuatSinFactor, kEdgeQuatCosFactor}) d.put_f32(h, 0.5f);
  d.put_f32(kEdgeQuatTilt, 0.25f);
  d.put_f32(kEdgeNormalLength, 1.0f);
  d.put_f32(kCentreMidpoint, 0.5f);

  d.put_f32(game::collision::mesh_data::kVertexScale, 1.0f);
  // A negative value cannot be confused with a real fraction along a segment, which runs from 0 to
  // 1.
  d.put_f32(game::collision::frustum_data::kParallelSegment, -1.0f);
}

namespace {
using namespace game::collision;
}  // namespace

// The short namespace names used here, such as mover_data and wall_data, are found through the
// using directive in the unnamed namespace above, which must stay ahead of this function.
void write_mover_data(DataImageWriter d) {
  d.put_f32(records_data::kNearestStart, 1.0f);
  using namespace mover_data;
  d.put_f32(kRemainingStart, 1.0f);
  d.put_f32(kTimeStepScale, 1.0f);
  d.put_f32(kDragScale, 1.0f);
  d.put_f32(kDragCap, 1000.0f);
  d.put_f32(kAccelerationWeight, 0.5f);
  d.put_f32(kFrictionBase, 1.0f);
  d.put_f32(kSnapRemaining, 0.5f);
  d.put_f32(kRiseThreshold, 0.0f);
  using namespace contact_data;
  d.put_f32(kLowestFraction, -1.0f);
  d.put_f32(kElasticityThreshold, 0.25f);
  // This is a squared length, so a changed limit has to be squared too: a length of 3 is written
  // as 9.
  d.put_f32(kShortMoveSq, 1.0f);
  for (uint32_t f : {kBounceNormal, kBounceVelocity, kBounceRest, kSlideNormal, kSlideVelocity, kSlideRest,
                     kGlideNormal, kGlideRest, kMixedNormal, kMixedVelocity, kMixedRest, kCylinderUnit})
    d.put_f32(f, 1.0f);
  using namespace edge_data;
  d.put_f32(kSteepLiftMargin, 1.0f);
  d.put_f32(kEdgeHeadingOffset, 0.0f);
  d.put_f32(kHeadingToleranceNeg, 0.5f);
  d.put_f32(kHeadingTolerancePos, 0.5f);
  d.put_f32(kClearanceBelow, 1.0f);
  d.put_f32(wall_data::kUpperU, 1.0f);
  d.put_f32(wall_data::kWallRadiusFactor, 2.0f);
  using namespace mesh_hook_data;
  // The offset of 4 selects the second float of the vector, its y. The x and z are not written
  // here.
  d.put_f32(kLiquidFromAbove + 4, 1.0f);
  d.put_f32(kLiquidFromBelow + 4, -1.0f);
  d.put_f32(kEntryStart, 0.0f);
  // 2 lies past the end of a move at fraction 1, so it stays distinct even from a crossing at the
  // very end.
  for (uint32_t f : {kFloorNone, kFloorBefore, kCeilingNone, kCeilingBefore, kLiquidNone, kLiquidBefore})
    d.put_f32(f, kNoCrossing);
  d.put_f32(kCeilingRaise, 0.5f);
  d.put_f32(shapes_data::kNoCrossingT, kNoCrossing);
  // A quarter of each of four corner heights gives their mean: 2, 4, 6 and 8 give 5.
  d.put_f32(shapes_data::kVerticalWeight, 0.25f);
  d.put_f32(actors_hook_data::kSegmentScale, 1.0f);
  d.put_f32(actors_hook_data::kBottomNormalY, -1.0f);
  d.put_f32(actors_hook_data::kTopNormalY, 1.0f);
  d.put_f32(models_hook_data::kUpY, 1.0f);
  d.put_f32(models_hook_data::kLookScale, -1.0f);
  d.put_f32(models_hook_data::kFallbackRight, 1.0f);
  d.put_f32(models_hook_data::kAxisScale, 1.0f);
  using namespace game::actor::box_data;
  d.put_f32(kFlatLow, -1.0f);
  d.put_f32(kFlatHigh, 1.0f);
  d.put_f32(kFlatTop, 0.5f);
  d.put_f32(kHalfSize, 0.5f);
  d.put_f32(kHalfAngle, 0.5f);
}

void write_anim_data(DataImageWriter d) {
  namespace c = game::collision;
  // The same scale is stored at four addresses, which have to stay equal for headings to agree. A
  // heading of 16384 is a quarter turn, about 1.5708 radians.
  for (uint32_t k : {c::anim_data::kHeadingScale, c::anim_data::kHeadingScaleLoop, c::anim_data::kHeadingScaleNew,
                     c::anim_data::kHeadingScaleYawAt})
    d.put_f32(k, kHeadingUnit);
  d.put_f32(c::anim_data::kTimeScale, 1.0f);
  d.put_f32(c::sample_data::kOne, 1.0f);
  // With this scale a stored 16384 becomes 1.0 and -8192 becomes -0.5. Both copies take the same
  // constant.
  d.put_f32(c::sample_data::kQuatScaleSample, kQuatUnit);
  d.put_f32(c::sample_data::kQuatScaleRefs, kQuatUnit);
  d.put_f32(c::decode_data::kSmoothWeight, 1.0f);
  // The rotation bounds are stored twice, and both pairs come from the same two constants, so they
  // cannot drift apart.
  d.put_f32(c::decode_data::kRotationLo, kRotationLo);
  d.put_f32(c::decode_data::kRotationHi, kRotationHi);
  d.put_f32(c::decode_data::kAllRotationLo, kRotationLo);
  d.put_f32(c::decode_data::kAllRotationHi, kRotationHi);
  d.put_f32(c::decode_data::kCurveK, 1.0f / 3.0f);
  d.put_f32(c::decode_data::kFlatFraction, kFlatFraction);
  d.put_f32(c::decode_data::kSegmentC1, 1.0f);
  d.put_f32(c::decode_data::kSegmentS1, 1.0f);
  d.put_f32(c::bits_data::kStreamRounding, 0.5f);
  d.put_f32(c::bits_data::kWriteRounding, 0.5f);
  d.put_f32(c::bits_data::kToleranceLimit, 1.0f);
  d.put_f32(c::bits_data::kToleranceBase, 1.0f);
}

}  // namespace testcart
