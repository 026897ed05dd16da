// Offers: guest memory with the cut-scene player's record in place, the
// data-image constants written and sequences expanded and loaded into the
// record without the resource manager.
#pragma once

#include <optional>

#include "game/frontend/cutscene.h"
#include "game/kernel/resource.h"
#include "game/math/vector.h"
#include "tests/frontend/support/cutscene_builder.h"
#include "tests/support/guest_test.h"

namespace cutscenetest {

inline constexpr uint32_t kSequence = 0x80110000;  // the CutsceneSequence record

class CutsceneTest : public ::testing::Test {
 protected:
  TFTEST_GUEST_PART(m_guest);
  using S = game::frontend::CutsceneSequence;
  void SetUp() override {
    m_guest.set_up();
    write_constants(g);
    game::frontend::words::current.set(g, kSequence);
    expander.emplace(g);
  }
  void TearDown() override {
    expander.reset();
    m_guest.tear_down();
  }
  // The sequence expanded and playing at time 0, with its window and times as
  // cutscene_play sets them from the shots alone.
  uint32_t load(const StoredSequence& s, float window_end = 0.0f) {
    const uint32_t h = expander->expand(build_stored_sequence(s));
    g.write(kSequence, S::handle, h);
    g.write(kSequence, S::data, g.read(h, game::kernel::MemHandle::data));
    g.write(kSequence, S::playing, 1);
    g.write(kSequence, S::window_end, window_end);
    g.write(kSequence, S::last_time, window_end);
    return h;
  }
  game::math::Vec3Value vec(uint32_t at) const { return game::math::read_vec3(g, at); }
  std::optional<Expander> expander;
};

}  // namespace cutscenetest
