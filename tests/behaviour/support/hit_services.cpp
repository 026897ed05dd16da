/*
 * Supplies scripted measurements and records for code that works out hits. Scale, height, radius,
 * angle and part answers come from HitServices, while hook and shake calls are copied into it. The
 * record fill really writes guest memory, because the hook fake reads such a record back. The
 * object must outlive the fakes that point to it.
 */
#include "tests/behaviour/support/hit_services.h"

#include <bit>

#include "game/actor/sym.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/screen/sym.h"

namespace behaviourtest {

namespace {
float stack_float(const guest::Guest& g, int slot) { return std::bit_cast<float>(g.stack_arg(slot)); }
float reg_float(uint32_t word) { return std::bit_cast<float>(word); }
}  // namespace

HitServices::HitServices(tftest::Fakes& fakes) {
  fakes.fake(sym::actor_scale_magnitude, [this](guest::Guest& g) {
    const auto it = scales.find(g.a0());
    // An actor listed in `scales` gets its own value; others share `scale`.
    g.set_fpr_f32(0, it == scales.end() ? scale : it->second);
  });
  fakes.fake(sym::actor_collision_height, [this](guest::Guest& g) { g.set_fpr_f32(0, height); });
  fakes.fake(sym::actor_collision_radius, [this](guest::Guest& g) { g.set_fpr_f32(0, radius); });
  fakes.fake(sym::actor_angle_to, [this](guest::Guest& g) { g.set_fpr_f32(0, angle); });
  fakes.fake(sym::actor_nearest_part, [this](guest::Guest& g) {
    const uint32_t out = g.stack_arg(4);
    part_queries.push_back(out);
    // Without a part the caller's buffer stays untouched, though its address is still noted.
    if (has_part) {
      g.fill(out, 0, game::behaviour::collision::HitZone::size);
      g.write(out, game::behaviour::collision::HitZone::factor, part_factor);
    }
    g.set_v0(has_part ? 1 : 0);
  });
  fakes.fake(sym::hit_record_fill, [](guest::Guest& g) {
    const uint32_t rec = g.a0();
    const uint32_t words[5] = {g.a1(), g.a2(), g.a3(), g.stack_arg(4), g.stack_arg(5)};
    // Words a1, a2, a3 and two stack arguments land at offsets 0, 4, 8, 12 and 16.
    for (uint32_t i = 0; i < 5; i++) g.write_u32(rec + 4 * i, words[i]);
  });
  fakes.fake(sym::actor_call_hook, [this](guest::Guest& g) {
    HookCall c{g.a0(), g.a1(), {}};
    // Copying the words keeps the note valid if the record is refilled later.
    for (uint32_t i = 0; i < 5; i++) c.record[i] = g.u32(g.a2() + 4 * i);
    hooks.push_back(c);
  });
  fakes.fake(sym::view_shake_start, [this](guest::Guest& g) {
    shakes.push_back(ShakeCall{g.a0(),
                               {reg_float(g.a1()), reg_float(g.a2()), reg_float(g.a3())},
                               stack_float(g, 4),
                               g.stack_arg(5),
                               {stack_float(g, 6), stack_float(g, 7), stack_float(g, 8)}});
  });
}

}  // namespace behaviourtest
