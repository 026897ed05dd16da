/*
 * Replaces the spawning, placement, event, sound and message routines used by the special
 * behaviour families. Calls are decoded from guest registers, the guest stack or typed parameters
 * and stored in the vectors and counters of FamilyServices, while results come from its public
 * fields at the time of the call. Nothing is spawned, freed or played, so code that relies on such
 * an effect has to be given it by the test. The object must outlive the fakes, which hold a
 * pointer to it.
 */
#include "tests/behaviour/support/family_services.h"

#include <bit>
#include <cmath>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace behaviourtest {

namespace {
// Reads a register word as the float it carries: 0x3F800000 gives 1.0.
float as_float(uint32_t w) { return std::bit_cast<float>(w); }
}  // namespace

FamilyServices::FamilyServices(tftest::Fakes& fakes) {
  fakes.fake(sym::rand_lerp, [this](guest::Guest& g) {
    const float a = g.fpr_f32(12), b = g.fpr_f32(14);
    lerps.push_back({a, b});
    // The range is interpolated without clamping: a 2, b 6 and t 0.25 give 3, and the default t of
    // 0 gives a.
    g.set_fpr_f32(0, a + (b - a) * t);
  });
  fakes.fake(sym::sinf, [](guest::Guest& g) { g.set_fpr_f32(0, std::sin(g.fpr_f32(12))); });
  fakes.fake(sym::cosf, [](guest::Guest& g) { g.set_fpr_f32(0, std::cos(g.fpr_f32(12))); });
  fakes.fake(sym::region_query, [this](guest::Guest& g) {
    const uint32_t p = g.a1();
    // The coordinates are copied out of guest memory now, so the note stays right if the caller
    // reuses its point.
    region_points.push_back({g.f32(p), g.f32(p + 4), g.f32(p + 8)});
    g.set_v0(region);
  });
  fakes.fake(sym::world_type_index, [this](guest::Guest& g) { g.set_v0(static_cast<uint32_t>(type_index)); });
  fakes.fake(sym::world_placement_find, [this](guest::Guest& g) {
    placement_finds.push_back({g.a1(), g.a2()});
    g.set_v0(placement);
  });
  fakes.fake(sym::actor_spawn_pooled, [this](guest::Guest& g) {
    std::array<uint32_t, 16> w{g.a0(), g.a1(), g.a2(), g.a3()};
    // Argument words 0 to 3 come from registers; stack_arg counts from the same zero, so the first
    // stack word is index 4.
    for (int i = 4; i < 16; i++) w[static_cast<size_t>(i)] = g.stack_arg(i);
    pooled_spawns.push_back(w);
    g.set_v0(pooled);
  });
  fakes.fake(sym::actor_release_pooled, [this](guest::Guest& g) { released.push_back(g.a0()); });
  // The unnamed parameters hold the places of arguments that are not noted, so that the position
  // and the words after it are decoded from the right slots.
  fakes.fake(sym::object_spawn, [this](uint32_t, uint32_t parent, uint32_t source, uint32_t counter, uint32_t target,
                                       int32_t type_id, float, float, float, float, float, float, float, float x,
                                       float y, float z, uint32_t floor, int32_t mode, uint32_t flags, guest::Unread) {
    // The initialisers follow the field order of ObjectSpawn: parent becomes owner, source becomes
    // actor and target becomes owner2.
    object_spawns.push_back(ObjectSpawn{parent, source, counter, target, type_id, x, y, z, floor, mode, flags});
    return 1;
  });
  fakes.fake(sym::object_free_if_active, [this](guest::Guest& g) { freed_objects.push_back(g.a0()); });
  fakes.fake(sym::events_fire_for_actor, [this](guest::Guest& g) { events.push_back({g.a0(), g.a1()}); });
  fakes.fake(sym::persist_bit_set, [this](guest::Guest& g) { persists.push_back({g.a1(), g.a2()}); });
  fakes.fake(sym::actor_notify_parent, [this](guest::Guest&) { parent_notices++; });
  fakes.fake(sym::player_update_counters, [this](guest::Guest&) { counter_updates++; });
  fakes.fake(sym::actor_drop_items, [this](guest::Guest& g) { drops.push_back({g.a0(), g.a1(), g.a2(), g.a3()}); });
  fakes.fake(sym::msg_broadcast,
             [this](guest::Guest& g) { broadcasts.push_back(game::behaviour::read_broadcast_args(g)); });
  fakes.fake(sym::sound_play_at, [this](guest::Guest& g) {
    sounds.push_back(SoundAt{static_cast<int32_t>(g.a0()), as_float(g.a1()), as_float(g.a2()), as_float(g.a3()),
                             g.stack_arg(4), g.stack_arg(5)});
    g.set_v0(1);
  });
  fakes.fake(sym::player_notice_show, [this](guest::Guest& g) { notices.push_back(g.a0()); });
}

}  // namespace behaviourtest
