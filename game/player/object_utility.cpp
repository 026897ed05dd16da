// Small routines of the model-object code reached through guest function
// pointers; the spawn uses their bodies too (0x00256DEC .. 0x00257834).
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/floor_queries.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/render/sym.h"
#include "game/sound/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using guest::call_guest;
using O = ObjectInstance;
namespace od = object_data;

ResultPointerSwap::ResultPointerSwap(Guest& g, uint32_t scratch) : m_g(g) {
  actor::probe::kResultPointer.set(g, scratch);
}
ResultPointerSwap::~ResultPointerSwap() { actor::probe::kResultPointer.set(m_g, collision::kHomeResult); }

/// 0x00256DEC object_attach_resources: a0 object, a1 its type record; its
/// model record, light and spawn sound.
void object_attach_resources(Guest& g, uint32_t object, uint32_t type) {
  if (const int8_t model = g.read(type, ObjectType::model); model != -1)
    call_guest(g, sym::model_record_attach, od::kModelSystem, object, static_cast<int32_t>(model));
  const int8_t light = g.read(type, ObjectType::light);
  g.write(object, O::light,
          light != -1 ? call_guest<uint32_t>(g, sym::dyn_light_add, od::kDynLights, static_cast<int32_t>(light)) : 0u);
  const int16_t sound = g.read(type, ObjectType::sound);
  if ((g.read(object, O::flags) & kObjectSilent) == 0 && sound != 0)
    call_guest(g, sym::sound_play_at, static_cast<int32_t>(sound), g.read(object, O::pos[0]), g.read(object, O::pos[1]),
               g.read(object, O::pos[2]), object + O::pos.off, 0u);
}
GUEST_ROUTINE(object_attach_resources);

/// 0x00257784 rand_int_inclusive: a0 n; 0..n, no draw for 0.
int32_t rand_int_inclusive(Guest& g, int32_t n) {
  if (n == 0) return 0;
  const int32_t r = call_guest<int32_t>(g, sym::rand_next);
  // deviation: n = -1 divides by zero on the console; the draw is made and 0 returned.
  return n + 1 == 0 ? 0 : guest::mod_s32(r, n + 1);
}
GUEST_ROUTINE(rand_int_inclusive);

/// 0x002577E8 rand_float_or_zero: f12 x; [0, x), no draw for 0.
float rand_float_or_zero(Guest& g, float x) { return x == 0.0f ? 0.0f : call_guest<float>(g, sym::rand_float, x); }
GUEST_ROUTINE(rand_float_or_zero);

namespace {
float base_rotation(const Guest& g, uint32_t object, uint32_t i) {
  return g.read(g.read(object, O::type), ObjectType::is_model) != 0 ? 0.0f : g.read(object, O::angle[i]);
}
}  // namespace

/// 0x00257814 object_base_rot_x: f0 the sprite's rotation x, 0 for a model.
float object_base_rot_x(Guest& g, uint32_t object) { return base_rotation(g, object, 0); }
GUEST_ROUTINE(object_base_rot_x);

/// 0x00257834 object_base_rot_y: f0 the sprite's rotation y, 0 for a model.
float object_base_rot_y(Guest& g, uint32_t object) { return base_rotation(g, object, 1); }
GUEST_ROUTINE(object_base_rot_y);

}  // namespace game::player
