// Offers: the level objects' neighbours as fakes at their guest addresses,
// each noting its call in the fixture's log: persistence bits kept per actor
// ("bit A v"), placement events ("events A mask"), messages ("msg R S
// id x y z w18"), sounds ("sound id x y z w10 w14"), debris ("debris A kind x
// y z") and drops ("drop A mask", once per bit of the dropped word, as the
// real drop does); and a minimal state machine in place of actor_set_state
// ("state A id"): it finds the entry in the controller's chain, makes it
// current with the time in state and the loop count at 0, runs its on-enter
// slot and then its animation selector when that is a code address.
//
// build_objects takes actor 0 of the World as the object (a, c, desc).
//
// For the tests of the switch, the breakable object, the gate, the prop and
// the carriable object.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"

namespace actortest {

// The objects' side of an actor test, as a member.
class ActorObjects {
 public:
  explicit ActorObjects(ActorTest& t) : m_t(t), m_g(t.g) {}
  using C = game::actor::ActorStateController;

  // Builds the World and takes actor 0 as the object, with the fakes.
  void build_objects(const std::vector<int32_t>& kinds) {
    m_t.build(kinds);
    a = m_t.actor(0);
    c = m_t.controller(0);
    desc = m_g.read(a, game::actor::Actor::descriptor);
    fake_objects();
  }
  void place(uint32_t actor, float x, float y, float z) {
    m_g.write(actor, game::actor::Actor::position[0], x);
    m_g.write(actor, game::actor::Actor::position[1], y);
    m_g.write(actor, game::actor::Actor::position[2], z);
  }
  // The object's routine with (a, c, a2); the lines it noted.
  std::vector<std::string> run(uint32_t routine, uint32_t a2 = 0) {
    m_t.log.clear();
    game::guest::call_guest(m_g, routine, a, c, a2);
    return m_t.log.lines();
  }

  static std::string num(float f) { return std::to_string(f); }
  static std::string num(int32_t v) { return std::to_string(v); }

  // With minimal_states false the real actor_set_state stays.
  void fake_objects(bool minimal_states = true) {
    m_t.fake(sym::persist_bit_test, [this](guest::Guest& g) {
      EXPECT_EQ(g.a0(), game::world::World::base);
      g.set_v0(bits[g.a1()]);
    });
    m_t.fake(sym::persist_bit_set, [this](guest::Guest& g) {
      EXPECT_EQ(g.a0(), game::world::World::base);
      bits[g.a1()] = g.a2();
      m_t.log.note("bit " + ActorTest::hex(g.a1()) + " " + std::to_string(g.a2()));
    });
    m_t.fake(sym::events_fire_for_actor, [this](uint32_t actor, uint32_t mask, guest::Unread) {
      m_t.log.note("events " + ActorTest::hex(actor) + " " + ActorTest::hex(mask));
    });
    m_t.fake(sym::msg_send, [this](guest::Guest& g) {
      m_t.log.note("msg " + ActorTest::hex(g.a0()) + " " + ActorTest::hex(g.a1()) + " " + std::to_string(g.a2()) + " " +
                   arg_f(g, 3) + " " + arg_f(g, 4) + " " + arg_f(g, 5) + " " + ActorTest::hex(g.stack_arg(6)));
    });
    m_t.fake(sym::sound_play_at, [this](guest::Guest& g) {
      m_t.log.note("sound " + num(static_cast<int32_t>(g.a0())) + " " + arg_f(g, 1) + " " + arg_f(g, 2) + " " +
                   arg_f(g, 3) + " " + ActorTest::hex(g.stack_arg(4)) + " " + ActorTest::hex(g.stack_arg(5)));
    });
    m_t.fake(sym::actor_spawn_object, [this](guest::Guest& g) {
      m_t.log.note("debris " + ActorTest::hex(g.a0()) + " " + num(static_cast<int32_t>(g.a1())) + " " + arg_f(g, 2) +
                   " " + arg_f(g, 3) + " " + arg_f(g, 4));
    });
    m_t.fake(sym::actor_drop_items, [this](guest::Guest& g) {
      const uint32_t done = g.u32(g.a1());
      if (done & g.a2()) {
        g.set_v0(done & g.a2());
        return;
      }
      g.write_u32(g.a1(), done | g.a2());
      m_t.log.note("drop " + ActorTest::hex(g.a0()) + " " + ActorTest::hex(g.a3()));
      g.set_v0(0);
    });
    if (!minimal_states) return;
    m_t.fake(sym::actor_set_state, [this](guest::Guest& g) {
      const uint32_t actor = g.a0(), c = g.a1();
      const int32_t id = static_cast<int32_t>(g.a2());
      m_t.log.note("state " + ActorTest::hex(actor) + " " + std::to_string(id));
      enter(actor, c, id);
      g.set_v0(0);
    });
  }

  // The minimal state machine's entry into state id.
  void enter(uint32_t actor, uint32_t c, int32_t id) {
    using game::actor::ActorStateEntry;
    using game::actor::ActorStateTable;
    for (uint32_t t = m_g.read(c, C::tables); t != 0; t = m_g.read(t, ActorStateTable::next)) {
      for (uint32_t e = t + ActorStateTable::entries; m_g.read(e, ActorStateEntry::id) != -1; e += 0x20) {
        if (m_g.read(e, ActorStateEntry::id) != id) continue;
        m_g.write(c, C::entry, e);
        m_g.write(c, C::state, static_cast<int8_t>(id));
        m_g.write(c, C::state_time, 0.0f);
        m_g.write(c, C::loops, uint8_t{0});
        const uint32_t on_enter = m_g.read(e, ActorStateEntry::on_enter);
        if (on_enter != 0) game::guest::call_guest(m_g, on_enter, actor, c);
        const uint32_t anim = m_g.read(e, ActorStateEntry::anim);
        if (anim != 0 && anim < 0x80000000u)
          m_g.write(c, C::anim_id, static_cast<int16_t>(game::guest::call_guest<int32_t>(m_g, anim, actor, c)));
        return;
      }
    }
    ADD_FAILURE() << "no state " << id;
  }

  // Argument i (a0..a3, then the stack) as a float.
  static std::string arg_f(const guest::Guest& g, int i) {
    const uint32_t w = i < 4 ? g.gpr(reg::a0 + i) : g.stack_arg(i);
    return std::to_string(std::bit_cast<float>(w));
  }

  std::map<uint32_t, uint32_t> bits;  // persistence bit by actor
  uint32_t a = 0, c = 0, desc = 0;    // the object, its controller and descriptor

 private:
  ActorTest& m_t;
  guest::Guest& m_g;
};

}  // namespace actortest
