// Behaviour 12's sweep: the turn offset swings past the target player, then
// back across it with five drops; each sweep narrows the next one. The
// sweep's state is global, shared by every such creature.
#include <cmath>

#include "game/actor/sym.h"
#include "game/behaviour/creature.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/actor/goal_records.h"
#include "game/records/behaviour/creature_data.h"
#include "game/records/behaviour/creature_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"

namespace game::behaviour {

using game::actor::Actor;
using game::actor::HomeDelta;
using game::player::PlayerManager;
using guest::call_guest;
using guest::Guest;
using C = game::actor::ActorStateController;
namespace cw = creature;
namespace cd = creature_data;
namespace sw = creature::sweep;

namespace {

constexpr float kWindupRate = 0.25f;
constexpr uint32_t kDropType = 2012;
constexpr int8_t kNoEntry = -1;
constexpr guest::Field<int8_t> kEntryByte18{0x18}, kEntryByte19{0x19};  // of the model's first block entry

float drop_angle(Guest& g, int32_t i) { return g.f32(sw::drop_angles + 4 * static_cast<uint32_t>(i)); }
void set_drop_angle(Guest& g, int32_t i, float v) { g.write_f32(sw::drop_angles + 4 * static_cast<uint32_t>(i), v); }

uint32_t nearest_player(Guest& g, uint32_t actor) {
  return call_guest<uint32_t>(g, sym::player_nearest, PlayerManager::base, g.read(actor, Actor::position[0]),
                              g.read(actor, Actor::position[1]), g.read(actor, Actor::position[2]));
}

// The sweep's target offset this frame; records the drop angles on the back
// sweep's first frame.
float target_offset(Guest& g, uint32_t actor, float margin, uint32_t request) {
  const float a =
      call_guest<float>(g, sym::actor_angle_to, actor, g.f32(sw::snapshot), guest::unread, g.f32(sw::snapshot + 8));
  const float s = a > 0.0f ? 1.0f : a < 0.0f ? -1.0f : 0.0f;
  if (sw::phase.get(g) == 0) {
    const float t = -a - margin * s;
    sw::windup_end.set(g, t);
    return t;
  }
  const float t = -a + margin * s;
  if (request != 0 && g.s32(request) != 0) {
    sw::end_angle.set(g, t);
    g.write_s32(request, 0);
    const float start = sw::windup_end.get(g);
    const float step = (start - t) * cd::kDropStep.get(g);
    for (int32_t i = 0; i < sw::kDrops - 1; i++) set_drop_angle(g, i, start - static_cast<float>(i) * step);
    set_drop_angle(g, sw::kDrops - 1, t);
  }
  return t;
}

void drop_if_due(Guest& g, uint32_t actor, uint32_t c) {
  const int32_t n = sw::dropped.get(g);
  if (sw::phase.get(g) != 1 || n >= sw::kDrops) return;
  const float angle = drop_angle(g, n);
  const float offset = g.read(c, cw::turn_offset);
  const bool downward = sw::windup_end.get(g) > sw::end_angle.get(g);
  if (downward ? angle < offset : offset < angle) return;
  g.write(c, cw::turn_offset, angle);
  call_guest(g, sym::actor_spawn_object, actor, kDropType, g.f32(sw::drop_point), g.f32(sw::drop_point + 4),
             g.f32(sw::drop_point + 8));
  sw::dropped.set(g, n + 1);
}

}  // namespace

/// 0x00286340 sweeper_turn_step: a0 actor, a1 margin and a2 rate (float
/// bits), a3 address of the record request or 0. One frame of a sweep;
/// returns 1 on the frame the turn offset arrives. A model whose first block
/// entry lacks either byte never turns.
uint32_t sweeper_turn_step(Guest& g, uint32_t actor, uint32_t margin_bits, uint32_t rate_bits, uint32_t request) {
  const uint32_t c = actor + Actor::controller;
  if (g.read(c, C::target_actor) == 0) {
    if (const uint32_t p = nearest_player(g, actor); p != 0) g.write(c, C::target_actor, p);
  }
  const uint32_t h = call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(actor, Actor::bank_key),
                                          g.read(actor, Actor::bank_size), 0u, 0u, 0u, guest::unread, 1u);
  if (h == 0) return 0;
  const uint32_t entry = call_guest<uint32_t>(g, sym::block_entry, g.read(h, kernel::MemHandle::data), 0);
  if (g.read(entry, kEntryByte18) == kNoEntry || g.read(entry, kEntryByte19) == kNoEntry) {
    call_guest(g, sym::res_release, guest::unread, h);
    return 0;
  }
  const float margin = std::bit_cast<float>(margin_bits), rate = std::bit_cast<float>(rate_bits);
  const float t = g.read(c, C::hit_points) == 0 ? 0.0f : target_offset(g, actor, margin, request);
  const float offset = call_guest<float>(g, sym::approach, g.read(c, cw::turn_offset), t, rate);
  g.write(c, cw::turn_offset, offset);
  g.write(c, cw::turn_offset_b, 0.0f);
  const float d = offset - t;
  uint32_t arrived = 0;
  if ((d < 0.0f && -d < cd::kArriveBelow.get(g)) || (d >= 0.0f && d < cd::kArriveAbove.get(g))) {
    g.write(c, cw::turn_offset, t);
    arrived = 1;
  }
  drop_if_due(g, actor, c);
  call_guest(g, sym::res_release, guest::unread, h);
  return arrived;
}
GUEST_ROUTINE(sweeper_turn_step);

/// 0x0028678C sweeper_attack_update: per-frame callback of the sweep state.
/// The wind-up, then the back sweep, whose arrival narrows the next sweep
/// and ends the attack; the creature moves and steers meanwhile.
void sweeper_attack_update(Guest& g, uint32_t actor, uint32_t c) {
  const float margin = sw::margin.get(g);
  if (sw::phase.get(g) == 0) {
    if (call_guest<uint32_t>(g, sym::sweeper_turn_step, actor,
                             std::bit_cast<uint32_t>(margin * cd::kWindupMargin.get(g)),
                             std::bit_cast<uint32_t>(kWindupRate), 0u) != 0)
      sw::phase.set(g, 1);
  } else if (sw::phase.get(g) == 1) {
    if (call_guest<uint32_t>(g, sym::sweeper_turn_step, actor, std::bit_cast<uint32_t>(margin * cd::kBackMargin.get(g)),
                             std::bit_cast<uint32_t>(sw::rate.get(g)), sw::record_request.addr) != 0) {
      const float step = cd::kMarginStep.get(g);
      if (margin > step) {
        sw::margin.set(g, margin - step);
        sw::retreat_fraction.set(g, sw::retreat_fraction.get(g) - cd::kRetreatStep.get(g));
        sw::rate.set(g, sw::rate.get(g) + cd::kRateStep.get(g));
      } else {
        sw::retreat_fraction.set(g, 0.0f);
      }
      call_guest(g, sym::actor_set_state, actor, c, 4);
    }
  }
  guest::GuestFrame frame(g, cw::report::size + HomeDelta::size);
  const uint32_t r = frame.addr(), home = frame.addr(cw::report::size);
  call_guest(g, sym::actor_move, actor, c, r, 1, 0);
  if (g.read(r, cw::report::target_code) == cw::report::kTargetPath &&
      g.read(r, cw::report::target_distance) <= cd::kSweepPathReach.get(g))
    call_guest(g, sym::path_cursor_step, c + C::path_cursor, actor);
  call_guest(g, sym::actor_home_delta, actor, c, home);
  call_guest(g, sym::creature_steer, actor, c, r, home);
}
GUEST_ROUTINE(sweeper_attack_update);

/// 0x00286C7C sweeper_attack_enter: on-enter callback of the sweep state.
/// Starts the wind-up at the nearest player's position of this moment.
void sweeper_attack_enter(Guest& g, uint32_t actor, uint32_t c) {
  sw::phase.set(g, 0);
  sw::record_request.set(g, 1);
  sw::dropped.set(g, 0);
  const uint32_t p = nearest_player(g, actor);
  if (p == 0) return;
  g.write(c, C::target_actor, p);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(sw::snapshot + 4 * i, g.read(p, Actor::position[i]));
}
GUEST_ROUTINE(sweeper_attack_enter);

}  // namespace game::behaviour
