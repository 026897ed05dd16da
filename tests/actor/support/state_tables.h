// Offers: chains of actor state tables in guest memory, and on-enter and
// update callbacks as fakes at guest code addresses that note their calls.
//
// For tests of the state machine and of every behaviour that enters states.
// A chain is built table by table; each new table is linked after the last
// one. Callbacks note "name actor controller" (guest addresses in hex) in a
// CallLog and then run an optional action, e.g. a nested state request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tools/testcart/state_tables.h"

namespace actortest {

// Guest code addresses handed out to test callbacks: inside the first code
// section, where no routine of the game is named.
inline constexpr uint32_t kCallbackBase = 0x002B0000;

using EntryRow = testcart::StateRow;

class StateTableChain {
 public:
  StateTableChain(guest::Guest& g, uint32_t at) : m_g(g), m_next(at) {}

  // Writes a table of these entries (and the -1 end) and links it after the
  // last table; returns its address.
  uint32_t add_table(const std::vector<EntryRow>& entries);
  uint32_t head() const { return m_tables.empty() ? 0 : m_tables.front(); }
  uint32_t table(size_t t) const { return m_tables.at(t); }
  uint32_t entry(size_t t, size_t i) const;
  uint32_t end() const { return m_next; }  // first free byte after the chain

 private:
  guest::Guest& m_g;
  uint32_t m_next;
  std::vector<uint32_t> m_tables;
};

class FakeCallbacks {
 public:
  using Action = std::function<void(guest::Guest&, uint32_t actor, uint32_t controller)>;
  FakeCallbacks(tftest::Fakes& fakes, tftest::CallLog& log, uint32_t first = kCallbackBase)
      : m_fakes(fakes), m_log(log), m_next(first) {}

  // A callback (actor, controller) that notes "name actor controller" and then runs then.
  uint32_t add(const std::string& name, Action then = {});

 private:
  tftest::Fakes& m_fakes;
  tftest::CallLog& m_log;
  uint32_t m_next;
};

// "name actor controller" as the callbacks note it.
std::string call_line(const std::string& name, uint32_t actor, uint32_t controller);

}  // namespace actortest
