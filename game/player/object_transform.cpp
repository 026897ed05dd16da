// The world matrix of one model object: the extra rotation of its placement
// mode (0x002519AC) and the whole transform with carrier following, display
// sway, floor and ceiling settling and the size factor (0x00251B08).
#include <cmath>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using game::screen::View;
using O = ObjectInstance;
namespace od = object_data;

namespace {

constexpr uint32_t kMtx = 64;
// A row is four floats, of which write_row sets the first three and leaves the fourth.
constexpr uint32_t kRow = 16;

// Type ids that follow their carrier when they stick to it.
constexpr uint16_t kCarriedIds[] = {104, 107, 112, 2050, 2056, 2064, 2068, 2072, 2095};
// Also in the list above; on its carrier it is drawn higher than the attach point.
constexpr uint16_t kIdBoomerang = 112;

bool carried(uint16_t id) {
  for (uint16_t c : kCarriedIds)
    if (c == id) return true;
  return false;
}

// The View of an actor's player when the actor belongs to a player and both
// exist, else 0.
uint32_t player_view_of(const Guest& g, uint32_t actor) {
  // The player flag is tested first, and the owner is checked before its view is read.
  if ((g.read(actor, Actor::flags) & actor::kActorPlayer) == 0) return 0;
  const uint32_t p = g.read(controller_of(actor), actor::ActorStateController::owner);
  return p != 0 ? g.read(p, Player::view) : 0;
}

// The frame of a carrier without a node: its player's eye when it has one,
// else its own matrix.
void carrier_frame(Guest& g, uint32_t actor, uint32_t out) {
  const uint32_t view = player_view_of(g, actor);
  call_guest(g, sym::mtx_copy, out, view != 0 ? view + View::cam_to_world : actor + Actor::world_matrix.off);
}

void write_row(Guest& g, uint32_t mtx, uint32_t row, uint32_t v) {
  for (uint32_t k = 0; k < 3; k++) g.write_f32(mtx + kRow * row + 4 * k, g.f32(v + 4 * k));
}

// Scratch of object_transform in its guest frame.
struct Scratch {
  // Four matrices of 0x40 bytes fill the frame up to 0x100, followed by the vectors. The slots are
  // reused from step to step; only p, v and m carry results onward.
  static constexpr uint32_t m = 0x00, f = 0x40, w = 0x80, t = 0xC0;  // matrices
  // p is the position to draw and v the direction of travel, both in world space. The steps change
  // p freely without touching the object's stored position.
  static constexpr uint32_t p = 0x100, v = 0x10C, c = 0x118, c2 = 0x124, up = 0x130, q = 0x13C;
  static constexpr uint32_t size = 0x150;
};

// Steps 2 and 3: objects that stick to a carrier or follow their source.
void follow_carriers(Guest& g, uint32_t o, uint32_t s) {
  const uint32_t flags = g.read(o, O::flags);
  const uint32_t f = s + Scratch::f, p = s + Scratch::p, v = s + Scratch::v;
  if (flags & kObjectSticks) {
    // Undoes the inverse made at the attach: the local attach point and direction go through the
    // carrier's current frame into world space.
    const uint32_t carrier = g.read(o, O::target);
    // deviation: a sticking object without a target would read through address 0; it follows nothing.
    if (carrier != 0) {
      // Types not in the list keep their own position and take only the carrier's floor.
      if (carried(g.read(o, O::type_id))) {
        const uint32_t nodes = g.read(carrier, Actor::last_node_matrices);
        const int8_t node = g.read(o, O::node);
        //! faithful: this follows +0xBC where the spawn attaches through +0xB8.
        // deviation: a node of -1 would read the entry before the first; it takes the no-node frame.
        if (nodes != 0 && node >= 0)
          call_guest(g, sym::mtxf_from_fixed, f, nodes + kMtx * static_cast<uint32_t>(node));
        else
          carrier_frame(g, carrier, f);
        // Results go to scratch and then to pos and dir. attach_point and vel must stay local, as
        // they are transformed afresh on each call.
        call_guest(g, sym::mtx_transform_point, f, o + O::attach_point.off, p);
        call_guest(g, sym::mtx_rotate_vector, f, o + O::vel.off, v);
        g.copy(o + O::pos.off, p, 12);
        g.copy(o + O::dir.off, v, 12);
        call_guest(g, sym::vec3_normalize, o + O::dir.off);
        // Raises only the drawn position, after pos has been stored, so the lift does not build up
        // from call to call.
        if (g.read(o, O::type_id) == kIdBoomerang) {
          const float h = call_guest<float>(g, sym::actor_collision_height, carrier);
          g.write_f32(p + 4, g.f32(p + 4) + g.read(o, O::size_xyz[2]) * od::carry_112_height.get(g) * h);
        }
      }
      // settle then measures heights from the surface the carrier is on.
      g.write(o, O::floor, g.read(carrier, Actor::floor));
    }
  }
  // Runs after the stick step, so the source's frame decides the position if both flags are set.
  // Here dir is left alone.
  if (flags & kObjectBoundToActor) {
    const uint32_t src = g.read(o, O::source);
    if (src != 0) {
      carrier_frame(g, src, f);
      call_guest(g, sym::mtx_transform_point, f, o + O::attach_point.off, p);
      g.copy(o + O::pos.off, p, 12);
    }
  }
}

// Step 4: the display sway of negative amplitudes.
void display_sway(Guest& g, uint32_t o, uint32_t type, uint32_t s) {
  const float age = g.read(o, O::age);
  // A negative or zero age means the start delay has not run out, so there is no sway yet.
  if ((g.read(o, O::flags) & kObjectSticks) || !(age > 0.0f)) return;
  const float k = static_cast<float>(g.read(g.read(type, ObjectType::sway), SwayRanges::ramp_frames));
  // The sway grows in over ramp_frames: with 20 frames and age 5 the factor is 0.25. The division
  // is reached only when k is above a positive age, so k cannot be 0 there.
  const float ramp = k > age ? age / k : od::sway_full_ramp.get(g);
  const uint32_t d = o + O::dir.off, p = s + Scratch::p, c = s + Scratch::c, c2 = s + Scratch::c2, up = s + Scratch::up;
  const float amp1 = g.read(o, O::sway_amp[0]), amp2 = g.read(o, O::sway_amp[1]);
  // Negative amplitudes mark a sway that exists only in the drawn position; the minus sign below
  // makes the size positive again. The other signs are not handled here.
  if (amp1 < 0.0f) {
    g.write_f32(up, 0.0f), g.write_f32(up + 4, od::sway_up_1.get(g)), g.write_f32(up + 8, 0.0f);
    // The sideways axis, at right angles to up and to the direction. It is not normalized, so the
    // sway shrinks as the direction nears the vertical.
    call_guest(g, sym::vec3_cross, c, up, d);
    const float sn = call_guest<float>(g, sym::sinf, g.read(o, O::sway_phase[0]));
    call_guest(g, sym::vec3_scale, c, c, -amp1 * sn * ramp);
    call_guest(g, sym::vec3_add, p, p, c);
  }
  if (amp2 < 0.0f) {
    g.write_f32(up, 0.0f), g.write_f32(up + 4, od::sway_up_2.get(g)), g.write_f32(up + 8, 0.0f);
    call_guest(g, sym::vec3_cross, c, up, d);
    // A second cross product gives the axis at right angles to both the sideways axis and the
    // direction.
    call_guest(g, sym::vec3_cross, c2, c, d);
    const float sn = call_guest<float>(g, sym::sinf, g.read(o, O::sway_phase[1]));
    call_guest(g, sym::vec3_scale, c2, c2, -amp2 * sn * ramp);
    call_guest(g, sym::vec3_add, p, p, c2);
  }
}

// Step 5: the orientation into M.
void orientation(Guest& g, uint32_t o, uint32_t type, uint32_t s) {
  const uint32_t m = s + Scratch::m;
  const float a0 = g.read(o, O::angle[0]), a1 = g.read(o, O::angle[1]), a2 = g.read(o, O::angle[2]);
  // A sprite turns only about z. Its first two angles are not rotations but an offset applied
  // before the turn, which moves the pivot.
  if (g.read(type, ObjectType::is_model) == 0) {
    call_guest(g, sym::mtx_rotation_z, m, a2);
    if (!(a0 == 0.0f && a1 == 0.0f)) call_guest(g, sym::mtx_pretranslate, m, -a0, -a1, 0.0f);
    return;
  }
  if (g.read(o, O::mode) != kModeFree) {
    call_guest(g, sym::mtx_rotation_rph, m, a0, a1 + od::model_pitch_offset.get(g), a2);
    return;
  }
  // These names reuse slots that the carrier and sway steps have finished with. v is not free: it
  // still holds the velocity or the carried direction.
  const uint32_t r = s + Scratch::w, b = s + Scratch::f, t = s + Scratch::c, a = s + Scratch::c2, bb = s + Scratch::q;
  const uint32_t up = s + Scratch::up, v = s + Scratch::v;
  call_guest(g, sym::mtx_rotation_rph, r, a0 + od::free_roll_offset.get(g), a1, a2);
  // An object at rest or dropped has no useful velocity, so it faces along its stored direction.
  const bool still = g.f32(v) == 0.0f && g.f32(v + 4) == 0.0f && g.f32(v + 8) == 0.0f;
  g.copy(t, (still || (g.read(o, O::flags) & kObjectDropped)) ? o + O::dir.off : v, 12);
  call_guest(g, sym::vec3_normalize, t);
  g.write_f32(up, 0.0f), g.write_f32(up + 4, od::free_up.get(g)), g.write_f32(up + 8, 0.0f);
  call_guest(g, sym::vec3_cross, a, up, t);
  call_guest(g, sym::vec3_cross, bb, a, t);
  // The identity supplies the last row and column, which write_row does not fill.
  call_guest(g, sym::mtx_identity, b);
  write_row(g, b, 0, a);
  write_row(g, b, 1, bb);
  write_row(g, b, 2, t);
  // Combines the object's own rotation with the basis that points it along its direction.
  call_guest(g, sym::mtx_mul_affine, m, r, b);
}

// Step 7: the height by placement mode.
void settle(Guest& g, uint32_t o, uint32_t type, float lift, uint32_t p) {
  // Cleared on each call and set again only by the snap below, so the flag describes this
  // transform alone.
  g.write(o, O::flags, g.read(o, O::flags) & ~kObjectOnFloor);
  const uint32_t floor = g.read(o, O::floor);
  const float x = g.f32(p), z = g.f32(p + 8);
  float y = g.f32(p + 4);
  switch (g.read(o, O::mode)) {
    case kModeAlongDir: {
      const float k = od::along_dir_distance.get(g);
      // Pushes the point out along the direction. It writes all three components itself and so
      // returns before the common height write.
      for (uint32_t i = 0; i < 3; i++) g.write_f32(p + 4 * i, g.f32(p + 4 * i) + g.read(o, O::dir[i]) * k);
      return;
    }
    case kModeViewB:
    case kModeViewA:
    case kModeViewA2: y = y + lift; break;
    case kModeFlat:
      // The surface is a lower limit: at height 100 with a lift of 2, a y of 95 becomes 102 while
      // 110 stays.
      if (g.read(type, ObjectType::mover_b) != 0) {
        const float h = call_guest<float>(g, sym::surface_height, floor, x, z) + od::flat_floor_lift.get(g);
        if (!(y > h)) y = h;
      }
      break;
    case kModeFloor: {
      const float h = call_guest<float>(g, sym::surface_height, floor, x, z);
      // Without the snap flag the floor only holds the object up. With it, anything below the
      // threshold height drops exactly onto the surface: for a surface at 100 and a threshold of
      // 10, a y of 108 becomes 100 and 115 stays.
      if ((g.read(type, ObjectType::flags) & kTypeFloorSnap) == 0) {
        const float lifted = h + od::floor_min_lift.get(g);
        if (lifted >= y) y = lifted;
      } else if (h + od::floor_snap_threshold.get(g) > y) {
        y = h;
        g.write(o, O::flags, g.read(o, O::flags) | kObjectOnFloor);
      }
      break;
    }
    case kModeCeiling:
      // The mirror of the flat case: the ceiling less its margin is an upper limit.
      if (g.read(type, ObjectType::mover_b) != 0) {
        const float c = call_guest<float>(g, sym::ceiling_height, floor, x, z) - od::ceiling_drop.get(g);
        if (!(c > y)) y = c;
      }
      break;
    default: return;
  }
  g.write_f32(p + 4, y);
}

// Step 9: the size factor.
float size_factor(const Guest& g, uint32_t type, uint32_t view, float depth) {
  if (view == 0) return od::no_view_size_factor.get(g);
  if ((g.read(type, ObjectType::flags) & kTypeDepthSize) == 0) return od::view_size_factor.get(g);
  const float t = depth - od::depth_start.get(g);
  float u = 0.0f;
  // Depths short of the start keep u at 0 and so use the near factor alone.
  if (!(t < 0.0f)) {
    const float cap = od::depth_cap.get(g);
    u = t * od::depth_gain.get(g) > cap ? cap : t * od::depth_scale.get(g);
  }
  const uint32_t sizes = g.read(type, ObjectType::sizes);
  const float n = g.read(sizes, SizeRanges::near_factor), f = g.read(sizes, SizeRanges::far_factor);
  // Blends from the near to the far factor by u, then multiplies by depth to counter the shrinking
  // of perspective. Factors 1 and 3 with u 0.5 and depth 100 give 200 before the constant.
  return od::depth_size_factor.get(g) * ((n + (f - n) * u) * depth);
}

}  // namespace

/// 0x002519AC object_surface_matrix: a0 object, a1 View or 0. v0 the extra
/// rotation of its placement mode, or 0. The scratch matrix it may return is
/// valid until the next call.
uint32_t object_surface_matrix(Guest& g, uint32_t object, uint32_t view) {
  const int8_t mode = g.read(object, O::mode);
  const uint32_t floor = g.read(object, O::floor);
  auto aligned = [&](uint32_t quat_routine) {
    // This frame ends with the lambda, so the product is written to the fixed scratch matrix,
    // which outlives it.
    guest::GuestFrame frame(g, 16 + kMtx);
    const uint32_t q = frame.addr(), m = frame.addr(16);
    call_guest(g, quat_routine, q, floor);
    call_guest(g, sym::quat_to_mtx, q, m);
    call_guest(g, sym::mtx_mul_affine, kObjectScratchMatrix, kObjectFlatRotation, m);
    return kObjectScratchMatrix;
  };
  switch (mode) {
    case kModeAlongDir:
      call_guest(g, sym::mtx_from_direction, kObjectScratchMatrix, object + O::dir.off);
      return kObjectScratchMatrix;
    case kModeFree: return 0;
    // Without a view there is nothing to face, and the 0 makes object_transform skip the
    // multiplication.
    case kModeViewB: return view != 0 ? view + View::heading_mtx : 0;
    case kModeFlat: return kObjectFlatRotation;
    case kModeViewA:
    case kModeViewA2: return view != 0 ? view + View::orient_mtx : 0;
    case kModeFloor: {
      const float h =
          call_guest<float>(g, sym::surface_height, floor, g.read(object, O::pos[0]), g.read(object, O::pos[2]));
      // Close to the surface the object tilts with it; higher up it lies flat. The test uses the
      // stored position, not the settled one that is drawn.
      if (g.read(object, O::pos[1]) - h <= od::surface_align_height.get(g)) return aligned(sym::tri_align_quat);
      return kObjectFlatRotation;
    }
    case kModeCeiling: return aligned(sym::ceiling_align_quat);
    case 0:
    case 1:
    case 2: {
      // In these modes the mode number itself, 0 to 2, is passed on to tri_edge_yaw.
      const float yaw = call_guest<float>(g, sym::tri_edge_yaw, floor, static_cast<int32_t>(mode));
      call_guest(g, sym::mtx_rotation_y, kObjectScratchMatrix, yaw);
      return kObjectScratchMatrix;
    }
    default: return 0;
  }
}
GUEST_ROUTINE(object_surface_matrix);

/// 0x00251B08 object_transform: a0 object, a1 the MtxFixed to fill, a2 View or
/// 0, a3 the object's view depth (float bits; used with type flag 0x4).
/// Attached objects move with their carrier here.
void object_transform(Guest& g, uint32_t o, uint32_t dst, uint32_t view, float depth) {
  guest::GuestFrame frame(g, Scratch::size);
  const uint32_t s = frame.addr(), m = s + Scratch::m, p = s + Scratch::p, w = s + Scratch::w;
  const uint32_t type = g.read(o, O::type);
  const uint32_t tflags = g.read(type, ObjectType::flags);
  const float lift = (tflags & kTypeLift) ? g.read(o, O::size_xyz[1]) * g.read(o, O::size_xyz[2]) : 0.0f;
  // Both copies are made first, as the carrier step may replace them, the sway adds to p and the
  // orientation reads v.
  g.copy(p, o + O::pos.off, 12);
  g.copy(s + Scratch::v, o + O::vel.off, 12);
  follow_carriers(g, o, s);
  display_sway(g, o, type, s);
  orientation(g, o, type, s);
  // Shifts before and after the rotation so that the object turns about a point raised by the
  // lift. Without any rotation the two shifts cancel.
  if (lift != 0.0f) {
    call_guest(g, sym::mtx_pretranslate, m, 0.0f, lift, 0.0f);
    call_guest(g, sym::mtx_add_translation, m, 0.0f, -lift, 0.0f);
  }
  // Must follow the carrier and sway steps, so that the height limits apply to the final x and z.
  settle(g, o, type, lift, p);
  call_guest(g, sym::vec3_clamp_length, p, od::kMaxDistance);
  const float s1 = size_factor(g, type, view, depth);
  const float sx = g.read(o, O::size_xyz[0]), sy = g.read(o, O::size_xyz[1]);
  if (g.read(type, ObjectType::is_model) != 0) {
    // The third size is an overall scale, not a depth: sizes 2 and 3 with a scale of 4 give 8 and
    // 12 before the other factors.
    const float sc = g.read(o, O::size_xyz[2]) * s1 * od::model_size_factor.get(g);
    call_guest(g, sym::mtx_prescale, m, sx * sc, sy * sc, od::model_depth_factor.get(g) * sc);
    call_guest(g, sym::mtx_swap_rows_yz, m);
  } else {
    const float sc = g.read(o, O::size_xyz[2]) * s1;
    call_guest(g, sym::mtx_prescale, m, sx * sc, sy * sc, od::sprite_depth_factor.get(g) * sc);
  }
  // The answer may lie in the shared scratch matrix, so it is used at once. w is free again after
  // the orientation step.
  const uint32_t a = object_surface_matrix(g, o, view);
  uint32_t world = m;
  if (a != 0) {
    call_guest(g, sym::mtx_mul_affine, w, m, a);
    world = w;
  }
  // Added last, so that neither the scale nor the rotations move the position.
  call_guest(g, sym::mtx_add_translation, world, g.f32(p), g.f32(p + 4), g.f32(p + 8));
  call_guest(g, sym::mtx_to_fixed, world, dst);
}
GUEST_ROUTINE(object_transform);

}  // namespace game::player
