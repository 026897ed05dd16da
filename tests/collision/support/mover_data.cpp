/*
 * Fills the data image with plain values for the body mover and the code around it. The groups
 * follow one another: mover, contacts, edges, walls, mesh hooks, shapes, actor and model hooks,
 * and actor boxes. Many scales and factors are 1, which leaves a product unchanged and keeps a
 * test's expected numbers easy to work out by hand.
 */
#include "tests/collision/support/mover_data.h"

#include "game/actor/box_shape.h"
#include "game/collision/collision_records.h"
#include "game/collision/shapes.h"
#include "game/kernel/frame_step.h"

namespace colltest {

using namespace game::collision;

void write_mover_data(tftest::DataImageWriter d) {
  d.put_f32(kernel::kFrameStep, 1.0f);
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
  // The value goes 4 bytes past each constant's address, into the second float, which is y in an
  // x, y, z vector: 1 points up and -1 points down.
  d.put_f32(kLiquidFromAbove + 4, 1.0f);
  d.put_f32(kLiquidFromBelow + 4, -1.0f);
  d.put_f32(kEntryStart, 0.0f);
  // These six slots and kNoCrossingT below hold the same marker, so a test can compare with
  // kNoCrossing whichever of them the code read.
  for (uint32_t f : {kFloorNone, kFloorBefore, kCeilingNone, kCeilingBefore, kLiquidNone, kLiquidBefore})
    d.put_f32(f, kNoCrossing);
  d.put_f32(kCeilingRaise, 0.5f);
  d.put_f32(shapes_data::kNoCrossingT, kNoCrossing);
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

}  // namespace colltest
