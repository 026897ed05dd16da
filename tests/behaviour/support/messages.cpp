/*
 * Writes message-table entries into the data image and installs a fake handler that logs each
 * delivery before acting on it.
 */
#include "tests/behaviour/support/messages.h"

namespace behaviourtest {

using game::behaviour::Message;
using game::behaviour::MessageEntry;

void put_message(tftest::DataImageWriter d, uint32_t id, uint32_t handler, uint32_t flags) {
  const uint32_t entry = game::behaviour::message_entry(id);
  d.put_u32(entry + MessageEntry::handler.off, handler);
  d.put_u32(entry + MessageEntry::flags.off, flags);
}

RecordingHandler::RecordingHandler(tftest::Fakes& fakes, uint32_t addr) : m_addr(addr) {
  fakes.fake(addr, [this](guest::Guest& g) {
    const Message m = game::behaviour::read_handler_args(g);
    m_calls.push_back(m);
    // The call is already in m_calls here, so an action that sends another message to this handler
    // keeps the log in delivery order.
    if (then) then(g, m);
    // Written last, so result replaces whatever the action left in v0.
    g.set_v0(result);
  });
}

std::vector<uint32_t> RecordingHandler::receivers() const {
  std::vector<uint32_t> out;
  for (const Message& m : m_calls) out.push_back(m.receiver);
  return out;
}

}  // namespace behaviourtest
