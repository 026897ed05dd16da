// Drawing the model objects in one View: the ground shadow (0x00252594), the
// textured quad (0x00252960), the walk of the draw list with its culling
// (0x002562FC), the size factor by distance (0x00257570), the model branch
// as a routine of its own (0x002576E0) and the draw-list order (0x00257BC8).
#include <cmath>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/object_draw.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/geometry.h"
#include "game/records/collision/collision_records.h"
#include "game/records/collision/mesh.h"
#include "game/records/collision/slope.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_draw_data.h"
#include "game/records/player/object_records.h"
#include "game/records/render/records.h"
#include "game/records/screen/matrix_pool.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using game::screen::Screen;
using game::screen::View;
using guest::call_guest;
using guest::f32_to_s32;
using guest::GuestFrame;
using kernel::dl_append;
using kernel::ListHeader;
using O = ObjectInstance;
namespace dd = object_draw_data;

namespace {

constexpr uint32_t kLightSampleBytes = 24;
constexpr uint32_t kTexLoadFlags = 4;
constexpr int8_t kPlacementNoMode15 = 4;             // ObjectSpawnParams::selector that keeps modes 13..19
// The ground probe copies this many leading bytes from an object, so the copy stops just before
// Actor::scale.
constexpr uint32_t kProbeHeader = Actor::scale.off;  // the Actor-shaped bytes of an object
constexpr uint16_t kTypeStatusResize = 2064, kTypeStatusTransform = 2068;
constexpr uint16_t kTypesLateFade[] = {2050, 2056, 2095};
constexpr int32_t kLateFadeFrames = 10;

uint32_t parity(const Guest& g) { return kernel::words::frame_parity.get(g); }
// Each object holds two light samples of 24 bytes, and the parity word picks one. A frame
// therefore leaves the sample written under the other parity untouched.
uint32_t light_slot(const Guest& g, uint32_t o) { return o + O::light_sample + kLightSampleBytes * parity(g); }
uint32_t type_flags(const Guest& g, uint32_t o) { return g.read(g.read(o, O::type), ObjectType::flags); }
bool one_view(const Guest& g) { return g.read(Screen::base, Screen::active_count) == 1; }

// The pipe sync has to come first: the RDP may still be drawing earlier primitives when the cycle
// type changes.
void emit_cycle(Guest& g, gbi::CycleType type) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_cycle_type(type));
}

// The texture scale command of the scaled render mode.
gbi::Cmd texture_scale(uint32_t ss, uint32_t tt) {
  gbi::Cmd c = gbi::texture(ss & 0xFFFF, tt & 0xFFFF, 0, 0, true);
  c.w0 = gbi::TexturePad::set(c.w0, 0xFF);
  return c;
}

// A channel blended toward its end value by the life fraction and cut to a byte.
int32_t channel(float c, float e, float f, float limit) {
  // f is 0 at the start colour and 1 at the end colour: c 200, e 100 and f 0.25 give 175. Anything
  // over the limit jumps to 255 and anything negative becomes 0, so the result packs into a colour
  // word without spilling into its neighbours.
  const float v = c + (e - c) * f;
  if (v > limit) return 255;
  if (v < 0.0f) return 0;
  return f32_to_s32(v);
}

// Status rule of the types bound to an actor's resize or transform effect.
bool status_hides(Guest& g, uint32_t o) {
  // An object without a target, or whose target is not an actor record, is not hidden by this
  // rule. The target's actor fields are read only after this check.
  const uint32_t t = g.read(o, O::target);
  if (t == 0 || g.read(t, Actor::kind) != kRecordActor) return false;
  const uint16_t id = g.read(o, O::type_id);
  float k, full, run;
  // The type id is compared first, so the guest routine runs only for the matching type.
  if (id == kTypeStatusTransform && call_guest<uint32_t>(g, sym::actor_desc_bit14_0200, t) != 0) {
    k = dd::status_2068.get(g), full = g.read(t, Actor::transform_duration), run = g.read(t, Actor::transform_time);
  } else if (id == kTypeStatusResize && call_guest<uint32_t>(g, sym::actor_desc_bit14_0080, t) != 0) {
    k = dd::status_2064.get(g), full = g.read(t, Actor::resize_duration), run = g.read(t, Actor::resize_time);
  } else {
    return false;
  }
  // Hides only the middle of the effect. With k 5 and a duration of 20, a run time of 10 hides the
  // object, while 3 or 17 leaves it visible. An effect shorter than 2 * k never hides it.
  return !(run < k || full - run < k);
}

// Step 7 of the quad: the image of an animated texture of n > 0 images.
int32_t choose_image(Guest& g, uint32_t o, int8_t mode, int32_t n) {
  // The position may lie past the last image; each mode below decides how to bring it back into
  // 0..n-1. The caller has already ruled out n <= 0.
  int32_t i = f32_to_s32(g.read(o, O::frame_pos));
  switch (mode) {
    case 0:
      // Play once: on reaching the last image the age is set to the full life. object_draw takes
      // its own copy of the age before calling here, so this frame's alpha still uses the old one.
      if (i >= n - 1) {
        i = n - 1;
        g.write(o, O::age, static_cast<float>(g.read(o, O::life)));
      }
      break;
    case 1:
      // Holds the last image without touching the age.
      if (i >= n) i = n - 1;
      break;
    case 2: i = guest::mod_s32(i, n); break;
    case 3: {
      // Runs forward and back without showing either end twice. With n 4 the period p is 6 and the
      // images go 0, 1, 2, 3, 2, 1; step 4 gives 6 - 4 = 2. A single image makes p 0, which would
      // be a remainder by zero, so m stays 0.
      const int32_t p = 2 * n - 2;
      const int32_t m = p > 0 ? guest::mod_s32(i, p) : 0;
      i = m < n ? m : p - m;
      break;
    }
    // Draws a new random image on every call, so it also changes between Views of the same frame.
    case 4: i = guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), n); break;
    case 5:
      // -1 marks an object that has not picked its image yet. The first draw picks one and stores
      // it, and later draws reuse it.
      if (g.read(o, O::rand_frame) == -1)
        g.write(o, O::rand_frame, static_cast<int8_t>(guest::mod_s32(call_guest<int32_t>(g, sym::rand_next), n)));
      i = g.read(o, O::rand_frame);
      break;
    default: break;
  }
  return i;
}

int32_t render_mode_id(Guest& g, uint32_t o, uint32_t tflags) {
  const uint32_t params = g.read(g.read(o, O::type), ObjectType::params);
  // Floor-snapping types take the scaled mode whatever the game option says, unless their selector
  // is the exempt value. Everything else picks its on or off variant from the option bit.
  if ((tflags & kTypeFloorSnap) && g.read(params, ObjectSpawnParams::selector) != kPlacementNoMode15)
    return dd::kRenderScaled;
  const bool option = (kernel::state::option_word0.get(g) & dd::kGameOptionRenderBit) != 0;
  if (tflags & kTypeRenderPair) return option ? dd::kRenderPairOn : dd::kRenderPairOff;
  return option ? dd::kRenderOn : dd::kRenderOff;
}

// Step 16 of the quad: the alpha before its clamp.
int32_t quad_alpha(Guest& g, uint32_t o, uint32_t view, uint32_t tflags, int32_t a, float depth) {
  const int32_t life = g.read(o, O::life);
  const uint16_t id = g.read(o, O::type_id);
  int32_t alpha = 255;
  // Linear fade over the whole life: life 30 at age 10 gives 20 * 255 / 30 = 170. The life test
  // keeps the divisor above zero.
  if ((tflags & kTypeLifeFade) && life > 0) {
    alpha = guest::div_s32((life - a) * 255, life);
  } else {
    for (uint16_t late : kTypesLateFade) {
      if (id != late) continue;
      // These types stay opaque for the first 10 frames and then fade over the rest: life 30 gives
      // 255 at age 10 and 10 * 255 / 20 = 127 at age 20. A life of exactly 10 would divide by zero
      // and is left opaque.
      if (a >= kLateFadeFrames && life != kLateFadeFrames)
        alpha = guest::div_s32((life - a) * 255, life - kLateFadeFrames);
    }
  }
  const uint32_t params = g.read(g.read(o, O::type), ObjectType::params);
  const int32_t fade_in = g.read(params, ObjectSpawnParams::fade_in);
  // Scales whatever alpha the life fade left. With fade_in 3, an alpha of 255 becomes 63, 127 and
  // 191 at ages 0, 1 and 2, and is untouched from age 3 on.
  if (a < fade_in) alpha = guest::div_s32(alpha * (a + 1), fade_in + 1);
  const int32_t fade_out = g.read(params, ObjectSpawnParams::fade_out);
  const int32_t left = life - a;
  // Mirrors the fade-in at the end of life: fade_out 9 with 5 frames left turns 255 into 1275 / 10
  // = 127. Once the age has passed the life, left is negative and the alpha becomes 0.
  if (fade_out > 0 && left < fade_out) {
    const int32_t scaled = alpha * left;
    alpha = scaled < 0 ? 0 : guest::div_s32(scaled, fade_out + 1);
  }
  const float d = g.read(view, View::far_dist);
  switch (g.read(params, ObjectSpawnParams::draw_class)) {
    case 1: {
      // Alpha peaks at depth d1 and falls off evenly on both sides. With d1 100, depths 50 and 150
      // both give half, and 0 and 200 give nothing. Beyond 200 the result is negative, which
      // object_draw clamps.
      const float d1 = d * dd::fade1_factor.get(g);
      alpha = f32_to_s32(static_cast<float>(alpha) * (d1 - std::fabs(d1 - depth)) / d1);
      break;
    }
    case 0: {
      // k falls in a straight line to 0 at the far distance, and only a k within the limit touches
      // the alpha, so nearer objects keep theirs. With far 1000 and factor 5, depth 900 gives 0.5.
      // Past the far distance k is negative and the caller's clamp makes it 0.
      const float k = (d - depth) * dd::fade0_factor.get(g) / d;
      if (k <= dd::fade0_limit.get(g)) alpha = f32_to_s32(static_cast<float>(alpha) * k);
      break;
    }
    case 2: {
      // The same falloff as class 0, with its own factor and limit.
      const float k = (d - depth) * dd::fade2_factor.get(g) / d;
      if (k <= dd::fade2_limit.get(g)) alpha = f32_to_s32(static_cast<float>(alpha) * k);
      break;
    }
    default: break;
  }
  return alpha;
}

float view_depth(Guest& g, uint32_t o, uint32_t view) {
  // The transformed point goes to guest memory because the callee takes an address. Its third
  // float is the view-space z, and dropping the sign turns it into a distance along the view axis.
  GuestFrame out(g, 16);
  call_guest(g, sym::mtx_transform_point, view + View::view_mtx, o + O::pos.off, out.addr());
  return std::fabs(g.f32(out.addr(8)));
}

void draw_model(Guest& g, uint32_t o) {
  // The sample is written to the slot before the model draw gets the slot's address, so the two
  // calls must stay in this order.
  const uint32_t lights = light_slot(g, o);
  call_guest(g, sym::world_light_sample, world::World::base, o + O::pos.off, lights);
  const uint32_t geometry = (g.read(o, O::flags) & kObjectUpdating) != 0 ? 1u : 0u;
  // ObjectType::is_model serves as both flag and model id: zero means a quad, and any other value
  // is passed on as the id.
  call_guest(g, sym::model_draw_by_id, g.read(g.read(o, O::type), ObjectType::is_model), object_matrix_slot(g, o),
             lights, geometry, 0, -1, 0);
}

void place_records(Guest& g, uint32_t o) {
  // Reads the object's matrix slot, so object_update_transform must have filled it first; both
  // callers' paths in objects_draw see to that.
  call_guest(g, sym::model_records_place, object_data::kModelSystem, o, object_matrix_slot(g, o));
}

// Step 3.2 of the walk: whether the View sees the object.
bool visible(Guest& g, uint32_t o, uint32_t view) {
  // The floor triangle's visibility bits must share a bit with the View's area mask. This applies
  // to every object with a floor, including the bound and model objects that skip the box test
  // below.
  const uint32_t floor = g.read(o, O::floor);
  if (floor != 0 && (g.read(floor, collision::CollisionTriangle::visibility) & g.read(view, View::area_mask)) == 0)
    return false;
  if (g.read(o, O::flags) & kObjectBoundToActor) return true;
  if (g.read(g.read(o, O::type), ObjectType::is_model) != 0) return true;
  // The third size acts as a common scale on the other two. Sizes 2, 1 and 10 give 20, 10 and 10,
  // so m is 20, the largest extent.
  const float s = g.read(o, O::size_xyz[2]);
  float m = s;
  const float sx = g.read(o, O::size_xyz[0]) * s, sy = g.read(o, O::size_xyz[1]) * s;
  if (sx > m) m = sx;
  if (sy > m) m = sy;
  const float up = m * dd::cull_up.get(g);
  const float h = up * dd::cull_side.get(g);
  const float x = g.read(o, O::pos[0]), y = g.read(o, O::pos[1]), z = g.read(o, O::pos[2]);
  // The box reaches h to each side and below the position, but up above it.
  const float lo[3] = {x - h, y - h, z - h}, hi[3] = {x + h, y + up, z + h};
  const uint32_t b = view + View::frustum_bounds_xz;  // min x, min z, max x, max z
  // A cheap x/z rectangle test that avoids the guest call for most distant objects. A box that
  // merely touches an edge counts as outside.
  if (g.f32(b + 8) <= lo[0] || hi[0] <= g.f32(b) || g.f32(b + 12) <= lo[2] || hi[2] <= g.f32(b + 4)) return false;
  GuestFrame box(g, 24);
  for (uint32_t k = 0; k < 3; k++) {
    // box_in_frustum gets the minimum corner in the first 12 bytes and the maximum corner in the
    // next 12.
    g.write_f32(box.addr(4 * k), lo[k]);
    g.write_f32(box.addr(12 + 4 * k), hi[k]);
  }
  return call_guest<uint32_t>(g, sym::box_in_frustum, view + View::frustum_planes, box.addr()) != 0;
}

}  // namespace

/// 0x00252594 object_draw_shadow: a0 object (a1 not read). A ground shadow
/// quad under it, fading and shrinking with its height above the ground;
/// none without ground under it or with the matrix pool full.
void object_draw_shadow(Guest& g, uint32_t o, guest::Unread) {
  const uint32_t m = call_guest<uint32_t>(g, sym::matrix_pool_take, screen::kLevelMatrixPool, 1);
  if (m == 0) return;
  // One guest frame holds the probe, three quaternions and a float matrix back to back, since the
  // guest routines take addresses. The offsets on the next line must add up to this size.
  GuestFrame frame(g, Actor::size + 16 + 16 + 16 + 64);
  const uint32_t probe = frame.addr(), q = frame.addr(Actor::size), dir_q = q + 16, rot = dir_q + 16, mtx = rot + 16;
  const float x = g.read(o, O::pos[0]), y = g.read(o, O::pos[1]), z = g.read(o, O::pos[2]);
  float ground;
  const uint32_t floor = g.read(o, O::floor);
  // A known floor triangle gives the tilt and height directly; otherwise a collision probe has to
  // find the ground.
  if (floor != 0) {
    call_guest(g, sym::tri_align_quat, q, floor);
    ground = call_guest<float>(g, sym::actor_ground_height, o);
  } else {
    using collision::CollisionResult;
    // The probe is an Actor-shaped record; bytes past the object's header stay zero.
    for (uint32_t k = 0; k < Actor::size; k += 4) g.write_u32(probe + k, 0);
    g.copy(probe, o, kProbeHeader);
    // The probe starts above the object and is moved straight down, so ground level with the
    // object is still met. With y 100, lift 10 and length 300 it runs from 110 to -190. Only the
    // copy moves; the object keeps its position.
    const float raised = y + dd::probe_lift.get(g);
    g.write(probe, Actor::position[1], raised);
    for (uint32_t k = 0; k < 3; k++) g.write(probe, Actor::velocity[k], 0.0f);
    call_guest(g, sym::collide_move, probe, x, raised - dd::probe_length.get(g), z, game::actor::kMoverSight);
    // collide_move leaves its outcome in this fixed record, so it is read before another collision
    // query can overwrite it. A zero object field means nothing was hit.
    const uint32_t result = collision::kHomeResult;
    if (g.read(result, CollisionResult::object) == 0) return;
    call_guest(g, sym::quat_from_direction, dir_q, result + CollisionResult::contact_normal.off);
    const float k = dd::probe_half_angle.get(g);
    const float s = call_guest<float>(g, sym::sinf, k);
    collision::kQuatSineScratch.set(g, s);
    const float c = call_guest<float>(g, sym::cosf, k);
    // The quaternion (s, 0, 0, c) is a turn about the x axis by twice the half angle. Combined
    // with the direction of the contact normal it gives the quad's tilt, in the same q that the
    // floor branch fills.
    g.write_f32(rot, s), g.write_f32(rot + 4, 0.0f), g.write_f32(rot + 8, 0.0f), g.write_f32(rot + 12, c);
    call_guest(g, sym::quat_mul, q, dir_q, rot);
    ground = g.read(result, CollisionResult::object_position[1]);
  }
  // Height above the ground drives both fades. With base 200 and loss 0.5 per unit, a height of
  // 100 gives alpha 150, which is then held between 0 and the maximum.
  const float d = y - ground;
  float alpha = dd::shadow_alpha_base.get(g) - d * dd::shadow_alpha_loss.get(g);
  if (alpha < 0.0f) alpha = 0.0f;
  if (alpha > dd::shadow_alpha_max.get(g)) alpha = dd::shadow_alpha_max.get(g);
  const uint32_t type = g.read(o, O::type);
  float size = g.read(o, O::size_xyz[2]) * dd::shadow_size_factor.get(g);
  if (g.read(type, ObjectType::is_model) != 0) size = size * dd::shadow_model_factor.get(g);
  size = size * g.read(g.read(type, ObjectType::sizes), SizeRanges::shadow_size);
  // Size 50 with a loss of 0.1 per unit gives radius 30 at height 200 and 0 from 500 up. An object
  // below its ground has a negative d, and the cap stops the shadow growing past its full size.
  float radius = size - d * dd::shadow_size_loss.get(g);
  if (size < radius) radius = size;
  if (radius < 0.0f) radius = 0.0f;
  const int32_t life = g.read(o, O::life);
  // Comes after the clamp, so the life fade starts from the capped alpha. The life test also
  // guards the division.
  if ((g.read(type, ObjectType::flags) & kTypeLifeFade) && life > 0)
    alpha = alpha * (static_cast<float>(life) - g.read(o, O::age)) / static_cast<float>(life);
  const uint32_t centre = probe;  // the probe is done with
  g.write_f32(centre, x), g.write_f32(centre + 4, ground), g.write_f32(centre + 8, z);
  call_guest(g, sym::vec3_clamp_length, centre, dd::kShadowReach);
  call_guest(g, sym::quat_to_mtx, q, mtx);
  // Scaling goes before the translation so that it shrinks the quad and leaves the centre where it
  // is. The y factor stays 1 because the quad is flat.
  call_guest(g, sym::mtx_prescale, mtx, radius, 1.0f, radius);
  call_guest(g, sym::mtx_add_translation, mtx, g.f32(centre), g.f32(centre + 4), g.f32(centre + 8));
  call_guest(g, sym::mtx_to_fixed, mtx, m);
  // The shadow is drawn in two-cycle mode, and one-cycle is restored afterwards because
  // objects_draw sets it once for the whole list.
  emit_cycle(g, gbi::kCycle2);
  call_guest(g, sym::draw_shadow_quad, m, 1, static_cast<int32_t>(static_cast<uint32_t>(f32_to_s32(alpha)) & 0xFF));
  emit_cycle(g, gbi::kCycle1);
}
GUEST_ROUTINE(object_draw_shadow);

/// 0x00252960 object_draw: a0 object, a1 View. The textured quad with its
/// colours and alpha by age and type, the image of an animated texture, and
/// with several Views a matrix made for this View's camera.
void object_draw(Guest& g, uint32_t o, uint32_t view) {
  // This return comes before draw_alpha is reset, so a hidden object keeps the value from its last
  // draw. The later early returns leave the start value.
  if (status_hides(g, o)) return;
  g.write(o, O::draw_alpha, dd::draw_alpha_start.get(g));
  if (g.read(o, O::age) < 0.0f) return;
  const uint32_t tex = o + O::tex;
  // From here on every way out must release r through res_release; the two early returns below do
  // so as well as the end.
  const uint32_t r = call_guest<uint32_t>(g, sym::tex_request_load, tex, kTexLoadFlags, 0);
  if (r == 0) return;
  const uint32_t type = g.read(o, O::type);
  const uint32_t tflags = g.read(type, ObjectType::flags);
  float f = g.read(o, O::age) / static_cast<float>(g.read(o, O::life));
  if (f > dd::life_fraction_max.get(g)) f = dd::life_fraction_max.get(g);
  const uint32_t spec = g.read(type, ObjectType::colours);
  int32_t env[3], prim[3];
  for (uint32_t k = 0; k < 3; k++) {
    // The second colour pair feeds the environment colour and the first pair the primitive colour,
    // both at the same life fraction.
    env[k] =
        channel(g.read(o, O::colour2[k]), g.read(spec, ObjectColourSpec::end_colour2[k]), f, dd::env_limit[k].get(g));
    prim[k] =
        channel(g.read(o, O::colour1[k]), g.read(spec, ObjectColourSpec::end_colour1[k]), f, dd::prim_limit[k].get(g));
  }
  GuestFrame desc(g, ::game::render::TexDesc::size);
  call_guest(g, sym::tex_resolve, r, desc.addr());
  const int32_t n = g.read(desc.addr(), ::game::render::TexDesc::images);
  const uint32_t header = g.read(desc.addr(), ::game::render::TexDesc::header);
  // deviation: a texture without images has no image to show (a remainder by 0 or image -1 on the
  // console); no quad is drawn.
  if (n <= 0) {
    call_guest(g, sym::res_release, guest::unread, r);
    return;
  }
  const int32_t a = f32_to_s32(g.read(o, O::age));  // before play-once may end the life
  const int32_t i = choose_image(g, o, g.read(type, ObjectType::frame_mode), n);
  // objects_draw makes this transform call before it gets here, so the branch serves an object
  // that still lacks the flag.
  if ((g.read(o, O::flags) & kObjectTransformed) == 0) {
    object_update_transform(g, o);
    g.write(o, O::frame_shown, static_cast<uint8_t>(i));
  }
  const float depth = view_depth(g, o, view);
  // A single View can use the matrix in the object's own slot. With several, each needs its own
  // from the pool, built for its camera; if the pool is empty this View gets no quad.
  if (one_view(g)) {
    dl_append(g, gbi::mtx(object_matrix_slot(g, o), gbi::kMtxLoad));
  } else {
    const uint32_t m = call_guest<uint32_t>(g, sym::matrix_pool_take, screen::kLevelMatrixPool, 1);
    if (m == 0) {
      call_guest(g, sym::res_release, guest::unread, r);
      return;
    }
    object_transform(g, o, m, view, depth);
    dl_append(g, gbi::mtx(m, gbi::kMtxLoad));
  }
  // The scale follows the texture width: log2_w 5 gives 1 << 11 = 2048, and the double flag raises
  // it to 4096.
  const uint32_t ss =
      guest::shl32(1, g.read(header, ::game::render::TexHeader::log2_w) + ((tflags & kTypeDoubleS) ? 7u : 6u));
  const uint32_t tt =
      guest::shl32(1, g.read(header, ::game::render::TexHeader::log2_h) + ((tflags & kTypeDoubleT) ? 7u : 6u));
  call_guest(g, sym::tex_load, tex, r, i, 0, static_cast<int32_t>(ss), static_cast<int32_t>(tt), 1u, 1u, 0u);
  const uint32_t flags = g.read(o, O::flags);
  // Both cases are written out because the geometry mode persists in the display list and would
  // otherwise carry over from the previous object.
  if (flags & kObjectUpdating)
    dl_append(g, gbi::geometry_mode(0, gbi::kGeomPointLights));
  else
    dl_append(g, gbi::geometry_mode(gbi::kGeomPointLights, 0));
  const uint8_t format = g.read(header, ::game::render::TexHeader::format);
  // Formats outside these three leave the combine mode as it was.
  if (format == ::game::render::kTexCi8 || format == ::game::render::kTexCi4Rgba)
    call_guest(g, sym::set_combine_mode, dd::kCombinePlain);
  if (format == ::game::render::kTexCi4Ia) call_guest(g, sym::set_combine_mode, dd::kCombineEnv);
  // The scale command has to precede the vertices, because the RSP applies the texture scale while
  // loading them.
  if (flags & kObjectOnFloor) {
    call_guest(g, sym::set_render_mode, dd::kRenderScaled);
    dl_append(g, texture_scale(ss, tt));
  } else {
    call_guest(g, sym::set_render_mode, render_mode_id(g, o, tflags));
  }
  int32_t alpha = quad_alpha(g, o, view, tflags, a, depth);
  if (format == ::game::render::kTexCi4Ia)
    dl_append(g, gbi::set_env_color(static_cast<uint32_t>(env[0]) << 24 | static_cast<uint32_t>(env[1]) << 16 |
                                    static_cast<uint32_t>(env[2]) << 8 | 0xFFu));
  // quad_alpha can return values outside a byte, such as a negative one past the far distance, so
  // the clamp must precede the opacity product.
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  dl_append(g, gbi::vtx(kObjectQuadVertices, 4, 0));
  if (flags & kObjectOnFloor) dl_append(g, texture_scale(ss, tt));
  // Opacity works in 256ths: 128 with alpha 255 gives 32640 >> 8 = 127. The same value is kept in
  // draw_alpha and packed into the primitive colour.
  const int32_t shown = (g.read(o, O::opacity) * alpha) >> 8;
  g.write(o, O::draw_alpha, static_cast<float>(shown));
  dl_append(g, gbi::set_prim_color(0, 0,
                                   static_cast<uint32_t>(prim[0]) << 24 | static_cast<uint32_t>(prim[1]) << 16 |
                                       static_cast<uint32_t>(prim[2]) << 8 | (static_cast<uint32_t>(shown) & 0xFF)));
  // Two triangles sharing the diagonal from vertex 0 to vertex 2 cover the quad.
  dl_append(g, gbi::tri2(0, 1, 2, 2, 3, 0));
  call_guest(g, sym::res_release, guest::unread, r);
}
GUEST_ROUTINE(object_draw);

/// 0x002562FC objects_draw: a0 ObjectPool, a1 View. Every object of the
/// draw list that the View sees, as a model or a quad, with its shadow; the
/// model records of an object follow its first transform of the frame even
/// when it is culled.
void objects_draw(Guest& g, uint32_t pool, uint32_t view) {
  uint32_t o = g.read(pool + ObjectPool::draw_list, kernel::ListHeader::head);
  if (o == 0) return;
  emit_cycle(g, gbi::kCycle1);
  dl_append(g, gbi::geometry_mode(gbi::kGeomTextureGen | gbi::kGeomLighting | gbi::kGeomCullBack, 0));
  // The link is read after the object has been drawn, so nothing called in the body may unlink it
  // from the draw list.
  for (; o != 0; o = g.read(o, O::draw_next)) {
    // Sampled before any transform call in this pass, so the later decisions rest on the state the
    // object arrived with. An object already transformed for an earlier View does not have its
    // records placed again.
    const bool had = (g.read(o, O::flags) & kObjectTransformed) != 0;
    const bool places = g.read(o, O::model_count) != 0 && !had;
    if (visible(g, o, view)) {
      if (!had) object_update_transform(g, o);
      if (g.read(g.read(o, O::type), ObjectType::is_model) != 0)
        draw_model(g, o);
      else
        object_draw(g, o, view);
      const uint32_t tflags = type_flags(g, o);
      // Shadows belong to the visible branch alone, so a culled object casts none.
      if (tflags & kTypeShadow) object_draw_shadow(g, o, guest::unread);
      if (places && (tflags & kTypeTrailKeyMode) == 0) place_records(g, o);
    } else if (places) {
      // The records are placed from the matrix, so a culled object that has records still needs
      // its transform.
      object_update_transform(g, o);
      if ((type_flags(g, o) & kTypeTrailKeyMode) == 0) place_records(g, o);
    }
  }
  // Leaves the list in two-cycle mode for what is drawn next; the early return on an empty list
  // emits nothing.
  emit_cycle(g, gbi::kCycle2);
}
GUEST_ROUTINE(objects_draw);

/// 0x00257570 object_range_scale: a0 object, a1 distance (float bits); f0
/// the size factor by distance that object_transform computes inline.
float object_range_scale(Guest& g, uint32_t o, float x) {
  const uint32_t type = g.read(o, O::type);
  // Types without depth sizing get a constant, whatever the distance.
  if ((g.read(type, ObjectType::flags) & kTypeDepthSize) == 0) return dd::range_plain.get(g);
  // k is 0 up to the start distance, then rises and is capped at the limit. One slope decides when
  // the cap applies and the other computes k, so both constants matter when tuning.
  const float t = x - dd::range_start.get(g);
  float k;
  if (t < 0.0f)
    k = 0.0f;
  else if (t * dd::range_slope1.get(g) > dd::range_limit.get(g))
    k = dd::range_limit.get(g);
  else
    k = t * dd::range_slope2.get(g);
  const uint32_t sizes = g.read(type, ObjectType::sizes);
  const float near = g.read(sizes, SizeRanges::near_factor), far = g.read(sizes, SizeRanges::far_factor);
  // k blends from the near to the far factor, and the product with x makes the size grow with
  // distance. Near 1, far 0.5, k 0.5 and x 200 give 0.75 * 200 = 150 before the final factor.
  return (near + (far - near) * k) * x * dd::range_final.get(g);
}
GUEST_ROUTINE(object_range_scale);

/// 0x002576E0 object_draw_model: a0 object. The model branch of objects_draw
/// (light sample, then the queued model draw).
void object_draw_model(Guest& g, uint32_t o) { draw_model(g, o); }
GUEST_ROUTINE(object_draw_model);

/// 0x00257BC8 object_draw_list_insert: a0 pool, a1 object; in front of the
/// first object of its type record, else at the head (type flag 0x2000) or tail.
void object_draw_list_insert(Guest& g, uint32_t pool, uint32_t object) {
  const uint32_t list = pool + ObjectPool::draw_list;
  const uint32_t type = g.read(object, O::type);
  for (uint32_t o = g.read(list, ListHeader::head); o != 0; o = g.read(o, O::draw_next)) {
    // Types are compared by record address. Inserting before the first match keeps a type together
    // with the newest in front: adding A3 to A2, A1, B1 gives A3, A2, A1, B1.
    if (g.read(o, O::type) != type) continue;
    call_guest(g, sym::list_insert_before, list, o, object);
    return;
  }
  // Reached only when the list has no object of this type, including when it is empty, so the flag
  // decides where the whole type group starts.
  if (g.read(type, ObjectType::flags) & kTypeDrawHead)
    call_guest(g, sym::list_push_head, list, object);
  else
    call_guest(g, sym::list_push_tail, list, object);
}
GUEST_ROUTINE(object_draw_list_insert);

}  // namespace game::player
