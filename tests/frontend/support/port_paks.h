// Offers: one in-memory pak per controller port behind the pak seam, the
// controller status records that say what is plugged in, and a fake of the
// rumble-pak set-up; for the tests of the port tracking and the save screens.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/frontend/pak_block_io.h"
#include "game/kernel/controllers.h"
#include "game/os/sym.h"
#include "tests/frontend/support/pak_fixture.h"

namespace tftest {

class PortPaks final : public game::frontend::PakBlockIo {
 public:
  std::array<std::unique_ptr<MemoryPak>, 4> port;  // nullptr: nothing plugged in
  std::array<bool, 4> rumble{};                    // a rumble pak answers the motor set-up

  int32_t probe(guest::Guest& g, uint32_t q, uint32_t ch) override { return at(ch) ? at(ch)->probe(g, q, ch) : 1; }
  int32_t read_block(guest::Guest& g, uint32_t q, uint32_t ch, uint16_t b, uint32_t buf) override {
    return at(ch) ? at(ch)->read_block(g, q, ch, b, buf) : 1;
  }
  int32_t write_block(guest::Guest& g, uint32_t q, uint32_t ch, uint16_t b, uint32_t src, uint32_t f) override {
    return at(ch) ? at(ch)->write_block(g, q, ch, b, src, f) : 1;
  }
  MemoryPak* at(uint32_t ch) const { return ch < 4 ? port[ch].get() : nullptr; }

  // A formatted pak in port p, seen by the controller status record.
  MemoryPak& plug(guest::Guest& g, uint32_t p) {
    port[p] = std::make_unique<MemoryPak>();
    show(g, p, true);
    return *port[p];
  }
  // A device without a pak id (its image all zero): a rumble pak when rumble.
  void plug_other(guest::Guest& g, uint32_t p, bool is_rumble) {
    port[p] = std::make_unique<MemoryPak>();
    port[p]->image.fill(0);
    rumble[p] = is_rumble;
    show(g, p, true);
  }
  void pull(guest::Guest& g, uint32_t p) {
    port[p].reset();
    show(g, p, false);
  }
  static void show(guest::Guest& g, uint32_t p, bool plugged) {
    const uint32_t st = game::kernel::input::status(p);
    g.write(st, game::kernel::ControllerStatus::status,
            static_cast<uint8_t>(plugged ? game::kernel::kStatusPakInserted : 0));
    g.write(st, game::kernel::ControllerStatus::error, uint8_t{0});
  }
};

}  // namespace tftest
