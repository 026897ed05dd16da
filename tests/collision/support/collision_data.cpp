/*
 * Fills the test data image with the constants that the collision queries and the math under them
 * read from guest memory. The trigonometry and arc cosine data go in first, then single values for
 * the plane, slope, mesh and frustum code. Each value sits at its own guest address, so a test can
 * overwrite one slot afterwards and see which routine reads it.
 */
#include "tests/collision/support/collision_data.h"

#include "game/collision/frustum.h"
#include "game/collision/mesh.h"
#include "game/collision/slope.h"
#include "game/collision/tri_plane.h"
#include "game/math/mtx_build.h"
#include "game/math/vector.h"
#include "tests/math/support/data_image.h"

namespace colltest {

void write_collision_data(tftest::DataImageWriter d) {
  mathtest::write_trig_data(d);
  mathtest::write_acos_data(d);
  d.put_f32(game::math::vector_data::kUnitLength, 1.0f);
  d.put_f32(game::math::mtx_build_data::kRotationYOne, 1.0f);

  using namespace game::collision::plane_data;
  // Integer words, unlike the floats around them: edge 0 ends at vertex 1, edge 1 at vertex 2, and
  // the modulo wraps edge 2 back to vertex 0.
  for (uint32_t i = 0; i < 3; i++) d.put_u32(kEdgeEnds + 4 * i, (i + 1) % 3);
  for (uint32_t y : {kFloorHitNullY, kSteepUpY, kNormalNullY, kUnitNormalNullY}) d.put_f32(y, 1.0f);
  for (uint32_t y : {kCeilingUnitNullY, kCeilingNormalNullY}) d.put_f32(y, -1.0f);
  // Three separate slots share one value here, so a test that must tell them apart has to write
  // different ones.
  for (uint32_t f : {kCeilingVerticalFactor, kBelowVerticalFactor, kHeightVerticalFactor}) d.put_f32(f, kVertical);
  for (uint32_t limit : {kFloorHitLimit, kCeilingHitLimit, kLevelHitLimit}) d.put_f32(limit, 1.0f);
  d.put_f32(kFloorHitMiss, 0.0f);
  d.put_f32(kCeilingHitMiss, 0.0f);
  d.put_f32(game::collision::plane_data::kSteepThreshold, kSteepCosine);
  d.put_f32(kHeightNull, 0.0f);

  using namespace game::collision::slope_data;
  d.put_f32(kSlideUpY, 1.0f);
  d.put_f32(kSlideFactor, 1.0f);
  for (uint32_t f : {kUphillVerticalFactor1, kUphillVerticalFactor2, kSlopeVerticalFactor1, kSlopeVerticalFactor2})
    d.put_f32(f, kVertical);
  d.put_f32(kUphillNone, 1.0f);
  d.put_f32(kSlopeCosUpper, 1.0f);
  d.put_f32(kSlopeCosLower, 0.0f);
  for (uint32_t y : {kAlignNullY, kAlignUpY, kCeilingAlignUpY}) d.put_f32(y, 1.0f);
  for (uint32_t h : {kAlignHalf, kCeilingAlignHalf, kEdgeQuatSinFactor, kEdgeQuatCosFactor}) d.put_f32(h, 0.5f);
  d.put_f32(kEdgeQuatTilt, 0.25f);
  d.put_f32(kEdgeNormalLength, 1.0f);
  d.put_f32(kCentreMidpoint, 0.5f);

  d.put_f32(game::collision::mesh_data::kVertexScale, 1.0f);
  d.put_f32(game::collision::frustum_data::kParallelSegment, -1.0f);
}

}  // namespace colltest
