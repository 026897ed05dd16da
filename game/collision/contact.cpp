// Contact tests and responses: guest 0x00276324 .. 0x0027842C. A contact
// becomes the pass's candidate when it lies nearer than every contact the
// hooks offered before it; its response kind fills the pass state, the
// candidate shape, the ballistic velocity and the next goal.
#include "game/collision/contact.h"

#include <bit>

#include "game/collision/collision_records.h"
#include "game/collision/math_calls.h"
#include "game/collision/sym.h"
#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/vec_ops.h"
#include "game/records/math/vector.h"

namespace game::collision {

using game::actor::Actor;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using guest::Guest;
using guest::GuestFrame;
using S = MoverState;
using MP = MoverParams;
using namespace contact_data;

namespace {

// Built into the code: the push-off along the normal of a sliding contact,
// and the share of the slid vector in the mixed response.
constexpr float kPushOff = 0.2048f;
constexpr float kMixWeight = 0.25f;
static_assert(std::bit_cast<uint32_t>(kPushOff) == 0x3E51B717);

using vec::add;
using vec::dot;
using vec::same;
using vec::scale;
using vec::sub;

Vec3Value position_of(const Guest& g, uint32_t body) { return read_vec3(g, body + Actor::position.off); }

// Guest scratch vectors of one response.
struct Scratch {
  explicit Scratch(Guest& g) : frame(g, 6 * 12) {}
  uint32_t at(uint32_t i) const { return frame.addr(12 * i); }
  GuestFrame frame;
};

// The response's vector op (project, reflect, slide or mixed) of the guest vector v.
enum class Op { project, reflect, slide, mix };
Vec3Value apply(Guest& g, const Scratch& s, Op op, Vec3Value v, float elasticity) {
  const uint32_t in = s.at(2), out = s.at(3), n = s.at(0);
  write_vec3(g, in, v);
  switch (op) {
    case Op::project: calls::vec3_project_plane(g, out, in, n); break;
    case Op::reflect: calls::vec3_reflect(g, out, in, n, elasticity); break;
    case Op::slide: calls::vec3_slide(g, out, in, n); break;
    case Op::mix: {
      calls::vec3_project_plane(g, out, in, n);
      calls::vec3_slide(g, s.at(4), in, n);
      const Vec3Value p = read_vec3(g, out);
      return add(p, scale(sub(read_vec3(g, s.at(4)), p), kMixWeight));
    }
  }
  return read_vec3(g, out);
}

struct KindFactors {
  Op op;
  uint32_t normal_scale;
  uint32_t velocity_keep;  // 0: the velocity keeps its length, no loss
  uint32_t rest;
  bool plane;  // candidate shape 1 with the normal
  bool push_off;
};

// Kinds 2 to 5.
KindFactors factors(int32_t kind) {
  switch (kind) {
    case kResponseSlide: return {Op::project, kSlideNormal, kSlideVelocity, kSlideRest, true, true};
    case kResponseBounce: return {Op::reflect, kBounceNormal, kBounceVelocity, kBounceRest, false, false};
    case kResponseGlide: return {Op::slide, kGlideNormal, 0, kGlideRest, true, true};
    default: return {Op::mix, kMixedNormal, kMixedVelocity, kMixedRest, true, true};
  }
}

void respond_moving(Guest& g, uint32_t q, Vec3Value n_passed, int32_t kind, float loss, float t) {
  const KindFactors k = factors(kind);
  const uint32_t body = g.read(q, S::body);
  const bool ballistic = g.read(q, S::ballistic) != 0;
  const bool may_slide = g.read(q, S::may_slide) != 0;
  g.write(q, S::candidate_shape, k.plane ? kShapePlane : kShapeNone);
  if (k.plane) write_vec3(g, q + S::candidate_normal.off, n_passed);
  if (!ballistic && !may_slide) {
    g.write(q, S::pass_state, kPassStop);
    return;
  }
  Scratch s(g);
  const float len = calls::sqrtf(g, dot(n_passed, n_passed));
  const Vec3Value n = scale(n_passed, g.f32(k.normal_scale) / len);
  write_vec3(g, s.at(0), n);
  const float e = g.read(g.read(q, S::params), MP::elasticity);
  if (ballistic) {
    Vec3Value v = apply(g, s, k.op, read_vec3(g, body + Actor::velocity.off), e);
    if (k.velocity_keep != 0) v = scale(v, g.f32(k.velocity_keep) - loss);
    write_vec3(g, q + S::new_velocity.off, v);
  }
  if (!may_slide) {
    g.write(q, S::pass_state, kPassStop);
    return;
  }
  g.write(q, S::pass_state, kPassSlide);
  const Vec3Value rest = scale(read_vec3(g, q + S::move.off), g.f32(k.rest) - t);
  Vec3Value r = apply(g, s, k.op, rest, e);
  if (k.op != Op::slide) r = scale(r, g.f32(k.rest) - loss);
  Vec3Value goal = add(read_vec3(g, q + S::contact.off), r);
  if (k.push_off) goal = add(goal, scale(n, kPushOff));
  write_vec3(g, q + S::next_goal.off, goal);
}

}  // namespace

/// 0x00276324 actor_kind1_flagged: a0 is not read; 1 for a kind-1 record
/// with a player bit (0x18000000) in its flags.
uint32_t actor_kind1_flagged(Guest& g, guest::Unread, uint32_t record) {
  return g.read(record, Actor::kind) == game::actor::kRecordActor &&
                 (g.read(record, Actor::flags) & game::actor::kActorPlayer) != 0
             ? 1
             : 0;
}
GUEST_ROUTINE(actor_kind1_flagged);

/// 0x00277BC0 collide_contact (also func_00277BC0): offers the plane through
/// point with normal (any length, facing the body). 1 when it became the
/// pass's nearest contact. Kinds outside 1..7 set the fraction, the contact
/// position and the result's normal and nothing else.
uint32_t collide_contact(Guest& g, uint32_t q, uint32_t normal, uint32_t point, uint32_t one_sided, int32_t kind,
                         float loss, uint32_t accept_behind) {
  if (kind == kResponseNone) return 0;
  const Vec3Value n = read_vec3(g, normal);
  if (g.read(q, S::last_shape) == kShapePlane && same(read_vec3(g, q + S::last_normal.off), n)) return 0;
  const Vec3Value move = read_vec3(g, q + S::move.off);
  const float denom = dot(move, n);
  if (denom == 0.0f || (one_sided != 0 && denom > 0.0f)) return 0;
  const uint32_t body = g.read(q, S::body);
  float t = dot(sub(read_vec3(g, point), position_of(g, body)), n) / denom;
  if (!(t < g.read(q, S::nearest))) return 0;
  if (t < 0.0f && accept_behind == 0) return 0;
  if (t < g.f32(kLowestFraction)) t = g.f32(kLowestFraction);

  write_vec3(g, kResultPointer.get(g) + CollisionResult::contact_normal.off, n);
  g.write(q, S::nearest, t);
  calls::vec3_lerp(g, q + S::contact.off, t, body + Actor::position.off, q + S::goal.off);

  if (kind == kResponseByGround) kind = g.read(q, S::on_ground) != 0 ? kResponseSlide : kResponseBounce;
  if (kind == kResponseBounce && g.read(g.read(q, S::params), MP::elasticity) < g.f32(kElasticityThreshold) &&
      dot(move, move) < g.f32(kShortMoveSq))
    kind = kResponseStop;

  switch (kind) {
    case kResponseStop:
      g.write(q, S::candidate_shape, kShapeNone);
      g.write(q, S::pass_state, kPassStop);
      if (g.read(q, S::ballistic) != 0) write_vec3(g, q + S::new_velocity.off, {0.0f, 0.0f, 0.0f});
      break;
    case kResponseSlide:
    case kResponseBounce:
    case kResponseGlide:
    case kResponseMixed: respond_moving(g, q, n, kind, loss, t); break;
    case kResponsePass:
      g.write(q, S::candidate_shape, kShapeNone);
      g.write(q, S::pass_state, kPassGoOn);
      if (g.read(q, S::ballistic) != 0)
        write_vec3(g, q + S::new_velocity.off, read_vec3(g, body + Actor::velocity.off));
      write_vec3(g, q + S::next_goal.off, read_vec3(g, q + S::goal.off));
      break;
    default: break;
  }
  return 1;
}
GUEST_ROUTINE(collide_contact);

/// 0x0027842C collide_contact_kind2: a vertical cylinder of radius r about
/// centre's x and z, offered as the tangent plane where the move's
/// horizontal path meets it. 1 when it became the candidate.
uint32_t collide_contact_kind2(Guest& g, uint32_t q, uint32_t centre, float r, uint32_t height_check, float top,
                               float bottom, uint32_t approach_only, int32_t kind, float loss, uint32_t accept_behind) {
  const Vec3Value c = read_vec3(g, centre);
  if (g.read(q, S::last_shape) == kShapeCylinder && g.read(q, S::last_radius) == r &&
      same(read_vec3(g, q + S::last_normal.off), c))
    return 0;
  const uint32_t body = g.read(q, S::body);
  const Vec3Value p = position_of(g, body);
  const Vec3Value move = read_vec3(g, q + S::move.off);
  const float dx = c.x - p.x, dz = c.z - p.z;
  if (approach_only != 0 && dx * move.x + dz * move.z < 0.0f) return 0;
  const float len = calls::sqrtf(g, move.x * move.x + move.z * move.z);
  if (len == 0.0f) return 0;
  const float k = g.f32(kCylinderUnit) / len;
  const float ux = move.x * k, uz = move.z * k;
  const float along = ux * dx + uz * dz;
  const float sx = dx - ux * along, sz = dz - uz * along;
  const float disc = r * r - (sx * sx + sz * sz);
  if (!(disc > 0.0f)) return 0;
  const float f = (along - calls::sqrtf(g, disc)) * k;
  if (f < 0.0f && accept_behind == 0) return 0;
  if (!(f < g.read(q, S::nearest))) return 0;
  const Vec3Value hit = add(p, scale(move, f));
  if (height_check != 0 && (hit.y > top || hit.y < bottom)) return 0;

  GuestFrame frame(g, 24);
  write_vec3(g, frame.addr(0), {hit.x - c.x, 0.0f, hit.z - c.z});
  write_vec3(g, frame.addr(12), hit);
  if (collide_contact(g, q, frame.addr(0), frame.addr(12), 0, kind, loss, 1) == 0) return 0;
  g.write(q, S::candidate_shape, kShapeCylinder);
  write_vec3(g, q + S::candidate_normal.off, c);
  g.write(q, S::candidate_radius, r);
  return 1;
}
GUEST_ROUTINE(collide_contact_kind2);

}  // namespace game::collision
