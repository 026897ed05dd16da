#include "tests/collision/support/mover_support.h"

#include "game/actor/actor.h"
#include "game/collision/collision_records.h"
#include "game/kernel/frame_step.h"

namespace colltest {

using game::actor::Actor;
using game::actor::ActorDescriptor;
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
  d.put_f32(kLiquidFromAbove + 4, 1.0f);
  d.put_f32(kLiquidFromBelow + 4, -1.0f);
  d.put_f32(kEntryStart, 0.0f);
  for (uint32_t f : {kFloorNone, kFloorBefore, kCeilingNone, kCeilingBefore, kLiquidNone, kLiquidBefore})
    d.put_f32(f, kNoCrossing);
  d.put_f32(kCeilingRaise, 0.5f);
}

uint32_t make_body(guest::Guest& g, uint32_t at, const BodySpec& s) {
  g.fill(at, 0, Actor::size);
  g.write(at, Actor::kind, s.kind);
  g.write(at, Actor::position[0], s.x);
  g.write(at, Actor::position[1], s.y);
  g.write(at, Actor::position[2], s.z);
  g.write(at, Actor::floor, s.floor);
  g.write(at, Actor::flags, s.actor_flags);
  if (s.descriptor_kind != 0) {
    const uint32_t desc = at + 0x400;
    g.fill(desc, 0, 0x80);
    g.write(desc, ActorDescriptor::kind, s.descriptor_kind);
    g.write(desc, ActorDescriptor::size_28, s.wall_radius);
    g.write(desc, ActorDescriptor::size_2c, s.wall_radius);
    g.write(desc, ActorDescriptor::creature_flags, s.creature_flags);
    g.write(at, Actor::descriptor, desc);
  }
  return at;
}

void write_params(guest::Guest& g, uint32_t at, const ParamsSpec& s) {
  g.write(at, MoverParams::flags, s.flags);
  g.write(at, MoverParams::object_response, s.object_response);
  g.write(at, MoverParams::mesh_response, s.mesh_response);
  g.write(at, MoverParams::floor_response, s.floor_response);
  g.write(at, MoverParams::gravity, s.gravity);
  g.write(at, MoverParams::elasticity, s.elasticity);
  g.write(at, MoverParams::friction, s.friction);
  g.write(at, MoverParams::drag, s.drag);
  g.write(at, MoverParams::liquid_drag, s.liquid_drag);
}

void write_hook_list(guest::Guest& g, const std::vector<uint32_t>& hooks) {
  uint32_t at = kCollisionHookList;
  for (uint32_t h : hooks) {
    g.write_u32(at, h);
    at += 4;
  }
  g.write_u32(at, 0);
}

void MoverTest::SetUp() {
  GuestTest::SetUp();
  write_collision_data(g);
  write_mover_data(g);
  write_hook_list(g, {});
  kResultPointer.set(g, kHomeResult);
}

}  // namespace colltest
