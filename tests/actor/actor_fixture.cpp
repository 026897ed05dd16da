/*
 * Prepares guest memory for the actor tests and stands in for the routines that actor code calls.
 * SetUp starts the guest and writes the state constants; build then creates the world that actor()
 * and controller() look up, so it has to run before either is used. The fakes are installed on
 * request and append to one shared log, which lets a test check the order of calls across
 * different neighbours.
 */
#include "tests/actor/actor_fixture.h"

#include <bit>
#include <cstdio>

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/math/angle.h"
#include "game/records/sound/emitter.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/support/data_image.h"

namespace actortest {

using namespace game::actor;

void write_angle_data(guest::Guest& g) {
  constexpr float kPi = 3.14159265f;
  tftest::DataImageWriter d(g);
  namespace ad = game::math::angle_data;
  // The turn equals the distance between the two limits, so one correction brings an angle just
  // past a limit back into range.
  d.put_f32(ad::kWrapLower, -kPi);
  d.put_f32(ad::kWrapUpper, kPi);
  d.put_f32(ad::kWrapTurnUp, 2.0f * kPi);
  d.put_f32(ad::kWrapTurnDown, 2.0f * kPi);
  d.put_f32(ad::kYawXUpper, 1.0f);
  d.put_f32(ad::kYawXLower, -1.0f);
  d.put_f32(ad::kYawZUpper, 1.0f);
  d.put_f32(ad::kYawZLower, -1.0f);
  d.put_f32(ad::kYawQuarter, kPi / 2.0f);
}

void ActorTest::SetUp() {
  // The guest has to be up before the constants are written into it, so a derived SetUp calls this
  // one first.
  m_guest.set_up();
  state_data::kUnit.set(g, kUnitValue);
  state_data::kBehaviourValue.set(g, kBehaviourValueValue);
  state_data::kCountdownStart.set(g, kCountdownStartValue);
}

void ActorTest::build(const std::vector<int32_t>& kinds) { w = worldtest::build_world(g, kinds); }

std::string ActorTest::hex(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

void ActorTest::fake_neighbours() {
  fake(sym::actor_surface_flags_update,
       [this](guest::Guest& g) { log.note(call_line("surface_flags_update", g.a0(), g.a1())); });
  fake(sym::actor_ride_platform, [this](guest::Guest& g) { log.note(call_line("ride_platform", g.a0(), g.a1())); });
  fake(sym::actor_state_anim_step, [this](guest::Guest& g) { log.note(call_line("anim_step", g.a0(), g.a1())); });
  // x and z arrive as float bits in integer registers a1 and a2, and the height goes back in f0.
  fake(sym::surface_height, [this](guest::Guest& g) {
    log.note("surface_height " + hex(g.a0()));
    g.set_fpr_f32(0, std::bit_cast<float>(g.a1()) + std::bit_cast<float>(g.a2()) + 1000.0f);
  });
  fake(sym::emitter_pool_get, [](guest::Guest& g) { g.set_v0(kPool); });
  fake(sym::sound_stop_owner, [this](guest::Guest& g) { log.note("sound_stop_owner " + hex(g.a0())); });
  fake(sym::emitter_stop, [this](guest::Guest& g) {
    log.note("emitter_stop " + hex(g.a0()) + " " + hex(g.a1()));
    g.set_v0(1);
  });
  fake(sym::emitter_start, [this](guest::Guest& g) {
    log.note("emitter_start " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.a2()) + " " + hex(g.a3()) + " " +
             hex(g.stack_arg(4)));
    // The call is already noted here, so a refused start still shows in the log.
    if (free_emitters == 0) {
      g.set_v0(0);
      return;
    }
    free_emitters--;
    // Records are never reused, and emitter_stop gives nothing back to free_emitters. The third
    // start returns kEmitters + 2 * 36, or 0x80300048.
    const uint32_t e = kEmitters + static_cast<uint32_t>(emitters_started++) * game::sound::SoundEmitter::size;
    g.write(e, game::sound::SoundEmitter::sound_id, static_cast<int32_t>(g.a1()));
    g.set_v0(e);
  });
}

void ActorTest::fake_persistence() {
  fake(sym::persist_bit_test, [this](guest::Guest& g) {
    log.note("test " + hex(g.a0()) + " " + hex(g.a1()));
    // Read at call time, so a test may change bit between calls.
    g.set_v0(bit);
  });
  fake(sym::persist_bit_set,
       [this](guest::Guest& g) { log.note("set " + hex(g.a0()) + " " + hex(g.a1()) + " " + std::to_string(g.a2())); });
  fake(sym::persist_bit_write, [this](guest::Guest& g) {
    log.note("write " + hex(g.a0()) + " " + std::to_string(g.a1()) + " " + std::to_string(g.a2()) + " " +
             std::to_string(g.a3()));
  });
}

}  // namespace actortest
