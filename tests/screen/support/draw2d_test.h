// Offers: the fixture of the 2D drawing tests on guest memory alone: the
// data image written, character maps cleared, the neighbours faked
// (draw2d_services.h) and the display-list head at kList.
#pragma once

#include <cstdint>
#include <vector>

#include "game/guest/call.h"
#include "game/records/kernel/kernel_words.h"
#include "tests/screen/support/draw2d_images.h"
#include "tests/screen/support/draw2d_services.h"
#include "tests/support/guest_test.h"

namespace screentest {

class Draw2dTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    write_draw2d_data(g);
    clear_char_maps(g);
    services.install(fake_render_state(), fake_image_helpers());
    restart_list();
  }
  void restart_list() {
    game::kernel::words::display_list_head.set(g, kList);
    services.calls.clear();
    services.frame_draws.clear();
  }
  // False for tests that link the real render-state setters.
  virtual bool fake_render_state() const { return true; }
  // False for tests of the frame lookup, the I4 load and the tile grids.
  virtual bool fake_image_helpers() const { return true; }
  std::vector<Cmd> list() const { return services.list(); }
  std::vector<std::string> calls() const { return services.calls.lines(); }

  Draw2dServices services{g, fakes};
};

}  // namespace screentest
