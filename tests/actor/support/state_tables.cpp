#include "tests/actor/support/state_tables.h"

#include <cstdio>

#include "game/actor/controller.h"

namespace actortest {

using game::actor::ActorStateEntry;
using game::actor::ActorStateTable;

uint32_t StateTableChain::add_table(const std::vector<EntryRow>& entries) {
  const uint32_t t = m_next;
  m_g.fill(t, 0, ActorStateTable::entries);
  uint32_t e = t + ActorStateTable::entries;
  for (const EntryRow& s : entries) {
    m_g.write(e, ActorStateEntry::id, s.id);
    m_g.write(e, ActorStateEntry::on_enter, s.on_enter);
    m_g.write(e, ActorStateEntry::update, s.update);
    m_g.write(e, ActorStateEntry::mover, s.mover);
    m_g.write(e, ActorStateEntry::anim, s.anim);
    m_g.write(e, ActorStateEntry::anim_speed, s.anim_speed);
    m_g.write(e, ActorStateEntry::end_margin, s.end_margin);
    m_g.write(e, ActorStateEntry::flags, s.flags);
    e += ActorStateEntry::size;
  }
  m_g.fill(e, 0, ActorStateEntry::size);
  m_g.write(e, ActorStateEntry::id, game::actor::kStateEnd);
  m_next = e + ActorStateEntry::size;
  if (!m_tables.empty()) m_g.write(m_tables.back(), ActorStateTable::next, t);
  m_tables.push_back(t);
  return t;
}

uint32_t StateTableChain::entry(size_t t, size_t i) const {
  return table(t) + ActorStateTable::entries + static_cast<uint32_t>(i) * ActorStateEntry::size;
}

std::string call_line(const std::string& name, uint32_t actor, uint32_t controller) {
  char buf[64];
  snprintf(buf, sizeof buf, " %08X %08X", actor, controller);
  return name + buf;
}

uint32_t FakeCallbacks::add(const std::string& name, Action then) {
  const uint32_t addr = m_next;
  m_next += 4;
  m_fakes.fake(addr, [this, name, then](guest::Guest& g) {
    m_log.note(call_line(name, g.a0(), g.a1()));
    if (then) then(g, g.a0(), g.a1());
  });
  return addr;
}

}  // namespace actortest
