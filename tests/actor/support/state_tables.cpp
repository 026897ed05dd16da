/*
 * Builds chains of actor state tables in guest memory and hands out guest addresses whose fakes
 * log their calls. A table starts at the chain's first free byte, and writing its rows moves that
 * mark past them, so tables lie back to back in the order they were added.
 */
#include "tests/actor/support/state_tables.h"

#include <cstdio>

#include "game/records/actor/controller.h"

namespace actortest {

using game::actor::ActorStateEntry;
using game::actor::ActorStateTable;

uint32_t StateTableChain::add_table(const std::vector<EntryRow>& entries) {
  const uint32_t t = m_next;
  m_g.fill(t, 0, ActorStateTable::entries);
  m_next = testcart::write_state_rows(m_g, t + ActorStateTable::entries, entries);
  // The newest table's next stays zero from the fill, so it ends the chain.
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
