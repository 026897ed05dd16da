// What the shots carry with them and what they meet: a ribbon trail (the
// ModelSystem's record definition, main entry 10, with its shape table), a
// point light (the light definition, main entry 11), the rumble of their
// hits (main entries 12 to 14), the constants that code reads, and the
// pose's quaternion scales that the part boxes they hit need.
#include <bit>

#include "game/records/actor/pose.h"
#include "game/records/kernel/rumble.h"
#include "game/records/render/dyn_lights.h"
#include "game/records/render/trail.h"
#include "game/records/world/level_data.h"
#include "tools/testcart/combat.h"
#include "tools/testcart/collision_data.h"
#include "tools/testcart/combat_parts.h"

namespace testcart::combat {

namespace {

using levelkit::Blob;
using levelkit::Record;
namespace rd = game::render;

// The trail's cross-section: two points either side of the shot.
constexpr float kTrailHalfWidth = 6.0f;

}  // namespace

Blob trail_definitions() {
  using D = rd::ModelRecordDef;
  using V = rd::RingVertex;
  constexpr uint8_t kRing = 2;
  Record d(D::ring + V::size * kRing);
  d.set(D::life, 30.0f).set(D::linger, 8.0f).set(D::node_life, static_cast<float>(kTrailNodeLife));
  d.set(D::matrix_index, 0).set(D::texture, static_cast<int16_t>(-1)).set(D::closed, 0);
  for (uint32_t k = 0; k < 3; k++) d.set(D::prim[k], kTrailColour[k]).set(D::env[k], kTrailColour[k]);
  d.set(D::u_mode, 0).set(D::repeats, 1).set(D::anim_mode, 0);
  d.set(D::shape_a, 0).set(D::shape_b, 0).set(D::scale_a, 1).set(D::scale_b, 1).set(D::ring_size, kRing);
  for (uint16_t v = 0; v < kRing; v++) {
    const uint32_t at = D::ring + V::size * v;
    // Colours a, b, g, r: bright at the shot, fading behind it.
    d.bytes_at(at + V::colour_a, {255, kTrailColour[2], kTrailColour[1], kTrailColour[0]});
    d.bytes_at(at + V::colour_b, {64, kTrailColour[2], kTrailColour[1], kTrailColour[0]});
    d.set(guest::Field<uint16_t>{at + V::point_a.off}, v).set(guest::Field<uint16_t>{at + V::point_b.off}, v);
  }
  return levelkit::offset_block_padded({d.bytes()});
}

Blob light_definitions() {
  using L = rd::DynLightDef;
  Blob b;
  levelkit::put_be32(b, 8);  // the record size
  levelkit::put_be32(b, 1);
  Record l(8);
  l.set(L::radius, static_cast<uint16_t>(kShotLightRadius)).set(L::param, 0);
  l.bytes_at(L::bytes, {kTrailColour[0], kTrailColour[1], kTrailColour[2], 255});
  levelkit::append(b, l.bytes());
  return b;
}

// A shot's blast rumbles: one trigger id, one record, a one-shot curve that
// fades over half a second.
Blob rumble_envelopes() {
  using C = game::kernel::RumbleCurve;
  Blob b;
  levelkit::put_be32(b, 0x18);
  levelkit::put_be32(b, 1);
  Record curve(0x18);
  curve.set(C::kind, game::kernel::kRumbleCurveOneShot);
  Blob levels;
  for (uint32_t i = 0; i < C::kLevelCount; i++) levels.push_back(static_cast<uint8_t>(255 - 16 * i));
  curve.bytes_at(C::levels, levels);
  curve.set(C::duration, kRumbleFrames);
  levelkit::append(b, curve.bytes());
  return b;
}

Blob rumble_records() {
  Blob b;
  levelkit::put_be32(b, 8);
  levelkit::put_be32(b, 1);
  levelkit::put_be16(b, 0);  // both envelopes are the one curve
  levelkit::put_be16(b, 0);
  levelkit::put_be32(b, 0);
  return b;
}

Blob rumble_trigger_ids() {
  Blob b;
  levelkit::put_be32(b, 0);
  levelkit::put_be32(b, 1);
  levelkit::put_be32(b, kRumbleShot);
  return b;
}

void effect_data(Cart& c) {
  namespace td = rd::trail_data;
  // The shape table of the trail's cross-section.
  const uint32_t shape = c.alloc(2 * rd::ShapePoint::size);
  for (uint32_t p = 0; p < 2; p++) {
    const uint32_t at = shape + rd::ShapePoint::size * p;
    c.put(at, rd::ShapePoint::offset[0], p == 0 ? -kTrailHalfWidth : kTrailHalfWidth);
    c.put(at, rd::ShapePoint::offset[1], 0.0f);
    c.put(at, rd::ShapePoint::offset[2], 0.0f);
  }
  c.data().put_u32(rd::kModelShapeTable, shape);
  c.put(td::u_per_length, 0.01f);
  c.put(td::fade_angle, 3.1415927f), c.put(td::fade_amplitude, 0.5f);  // fades out over a node's life
  c.put(td::shape_unit, 1.0f), c.put(td::blend_one, 1.0f), c.put(td::shape_to_vertex, 1.0f);
  c.put(td::unsigned_threshold, 2147483648.0f);
  c.put(td::expired_step, 1.0f), c.put(td::expired_floor, -2.0f);
  c.put(td::view_dir_z, 1.0f), c.put(td::u_period, 1.0f);
  for (const auto* pair : {&td::follow_scale, &td::release_key_scale, &td::release_last_scale, &td::records_place_scale,
                           &td::node_follow_scale, &td::record_place_scale})
    for (guest::Global<float> s : *pair) c.put(s, 1.0f);
  c.put(td::set_transform_scale, 1.0f);
  namespace rm = game::kernel::rumble_data;
  c.put(rm::kNearFactorBase, 1.0f), c.put(rm::kFullFactor, 1.0f), c.put(rm::kMaxStrength, 1.0f);
  c.put(rm::kOneNearBase, 1.0f), c.put(rm::kOneFullFactor, 1.0f);
  c.put(rm::kOneShotStep, 1.0f), c.put(rm::kFlickerStep, 1.0f), c.put(rm::kFlickerLevelScale, 1.0f / 255.0f);
  c.put(rm::kOneShotIndexScale, static_cast<float>(game::kernel::RumbleCurve::kLevelCount));
  c.put(rm::kOneShotLevelScale, 1.0f / 255.0f);
  // The pose build's quaternion scales, the clips' own unit: without them a
  // posed model's node matrices lose their rotation and its part boxes,
  // which the shots meet, shrink to points.
  c.put(game::actor::pose_data::kQuatScaleFirst, kQuatUnit), c.put(game::actor::pose_data::kQuatScaleSecond, kQuatUnit);
  namespace ld = rd::dyn_light_data;
  c.put(ld::unsigned_threshold, 2147483648.0f);
  c.put(ld::sample_one, 1.0f), c.put(ld::sample_weight, 1.0f), c.put(ld::initial_scale, 1.0f);
}

}  // namespace testcart::combat
