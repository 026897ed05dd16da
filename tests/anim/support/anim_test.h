// Offers: the fixture of the animation tests on guest memory alone, with the
// animation data image written and a clip loader.
#pragma once

#include <cstdint>

#include "game/guest/call.h"
#include "tests/anim/support/anim_data.h"
#include "tests/anim/support/clip_loader.h"
#include "tests/anim/support/clip_writer.h"
#include "tests/support/guest_test.h"

namespace animtest {

class AnimTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    write_anim_data(g);
  }
  // The stream's bytes at addr (a multiple of 4).
  void put_stream(uint32_t addr, const BitStreamWriter& w) {
    const std::vector<uint8_t> b = w.bytes();
    g.copy_from_host(addr, b.data(), b.size());
  }

  ClipLoader loader{g};
};

}  // namespace animtest
