// Offers: message-table entries in the test's data image, and a recording
// message handler at a guest code address.
//
// For tests of the delivery and of every routine that sends or handles
// messages. The handler notes each delivery (receiver, sender, id, the five
// payload words as it read them in the handler shape), runs an optional
// action, then returns its result word in v0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/behaviour/messages.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"

namespace behaviourtest {

// Code addresses for test handlers: inside the first code section, where no
// routine of the game is named, clear of the actor tests' callbacks.
inline constexpr uint32_t kHandlerBase = 0x002B8000;

void put_message(tftest::DataImageWriter d, uint32_t id, uint32_t handler, uint32_t flags);

class RecordingHandler {
 public:
  using Action = std::function<void(guest::Guest&, const game::behaviour::Message&)>;
  RecordingHandler(tftest::Fakes& fakes, uint32_t addr = kHandlerBase);
  RecordingHandler(const RecordingHandler&) = delete;
  RecordingHandler& operator=(const RecordingHandler&) = delete;

  uint32_t addr() const { return m_addr; }
  const std::vector<game::behaviour::Message>& calls() const { return m_calls; }
  std::vector<uint32_t> receivers() const;
  void clear() { m_calls.clear(); }

  Action then;          // run after noting a call
  uint32_t result = 0;  // v0 of every call

 private:
  uint32_t m_addr;
  std::vector<game::behaviour::Message> m_calls;
};

}  // namespace behaviourtest
