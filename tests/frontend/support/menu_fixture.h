// Offers: the menu fixture: a View with its manager, a controller record,
// the engine's data constants, descriptors and items built in guest memory,
// callbacks as recording fakes at free addresses, and recording fakes of
// the allocator, the sound player and the 2D drawing the menus call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/records/frontend/menu.h"
#include "lib/guest/gbi.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace frontendtest {

// Guest memory the fixture uses.
inline constexpr uint32_t kView = 0x80200000;
inline constexpr uint32_t kManager = kView + 0x528;
inline constexpr uint32_t kController = 0x80201000;
inline constexpr uint32_t kList = 0x80210000;   // the display list
inline constexpr uint32_t kData = 0x80220000;   // descriptors, items, texts
inline constexpr uint32_t kArena = 0x80280000;  // the fake allocator's blocks and handles
// Free code addresses for callbacks.
inline constexpr uint32_t kCallbacks = 0x00416000;

// The data constants the fixture writes.
inline constexpr float kAppearLimit = 1.0f, kOpeningRate = 2.0f, kOpenLimit = 1.0f, kClosingRate = 2.0f;
inline constexpr float kStep = 0.5f;  // frame_step

struct ItemSpec {
  int16_t kind = 9;
  uint32_t flags = 0;
  int16_t x = 0, y = 0;
  int8_t left = 0, right = 0, up = -1, down = 1;
  uint32_t value = 0;
  uint32_t draw = 0;  // 0: a recording draw callback
  uint32_t update = 0;
  uint32_t select = 0;  // 0: none
};

struct MenuSpec {
  std::vector<ItemSpec> items;
  uint32_t flags = 0;
  uint32_t on_open = 0, on_close = 0, draw = 0, update = 0;
  int16_t initial = 0, x = 0, y = 0;
  uint32_t back = 0;
};

class MenuTest : public ::testing::Test {
 public:  // to the parts that build on the menu fixture
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;

  // A callback at a fresh free address; its result is what fn returns.
  uint32_t callback(std::string name, std::function<int32_t(guest::Guest&)> fn = nullptr);
  uint32_t descriptor(const MenuSpec& spec);
  uint32_t text(const std::string& s);  // in kData
  uint32_t word(uint32_t v);            // a word in kData holding v
  uint32_t open(uint32_t desc, uint32_t manager = kManager);
  void update(uint32_t manager = kManager);
  // Frames until the menu is active.
  void open_fully(uint32_t inst, uint32_t manager = kManager);
  void press(uint32_t nav, uint32_t buttons = 0, uint32_t held = 0);  // for the next update
  uint32_t state(uint32_t inst, int32_t i) const;
  int16_t menu_state(uint32_t inst) const { return g.read(inst, game::frontend::MenuInstance::state); }
  int16_t selected(uint32_t inst) const { return g.read(inst, game::frontend::MenuInstance::selected); }
  std::vector<gbi::Cmd> list() const;

  tftest::CallLog calls;
  std::vector<int32_t> sounds;
  std::vector<uint32_t> alloc_sizes, alloc_flags, freed;
  bool fail_alloc = false;
  std::map<int32_t, std::pair<uint16_t, uint16_t>> image_sizes;  // image_frame_size answers

 private:
  uint32_t m_next_callback = kCallbacks;
  uint32_t m_next_data = kData;
  uint32_t m_next_block = kArena;
};

}  // namespace frontendtest
