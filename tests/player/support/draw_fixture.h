// Offers: the drawing part beside the objects' one: a display list at
// the head word, one or two Views in the Screen's active count, the data
// image values of the object drawing, and fakes of the texture, mode,
// model, light, matrix-pool, frustum and shadow neighbours. Fakes that emit
// commands on the console write a marker command at the display-list head
// (tex_load: set_texture_image with width image + 1 and the MemHandle as
// address; set_combine_mode: set_combine(id, 0); set_render_mode:
// set_render_mode(id << 3)); the others are noted in the call log.
//
// For tests of the objects' and the players' drawing and of the HUD.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/guest/gbi.h"
#include "tests/player/support/object_fixture.h"

namespace playertest {

inline constexpr uint32_t kDisplayList = 0x80480000;   // 64 KiB
inline constexpr uint32_t kTexMem = 0x80494000;        // tex_request_load's MemHandle
inline constexpr uint32_t kTexHeader = 0x80494100;     // format, -, width exponent, height exponent
inline constexpr uint32_t kPoolMatrices = 0x80495000;  // matrix_pool_take's answers, 64 bytes apart
inline constexpr uint32_t kFloorTri = 0x80496000;

// The drawing's side of the players' fixture, as a member beside the
// objects' one: set_up (after the fixture's and the objects' set_up) writes
// the drawing data, the display list and the Views and puts the fakes in place.
class DrawBench {
 public:
  explicit DrawBench(PlayerTest& t) : m_t(t), m_g(t.g) {}
  void set_up();

  // A fresh fixture for the next row of a table (fakes, log, answers and guest memory anew).
  void reset();
  // The commands appended since SetUp (or the last clear_list).
  std::vector<gbi::Cmd> list() const;
  void clear_list();
  // Active Views 1 or 2 (view(0), view(1)); both see everything.
  void set_views(int n);

  // tex_resolve's answer: image count and header bytes.
  int32_t tex_images = 4;
  uint8_t tex_format = 0;
  bool tex_loaded = true;
  // matrix_pool_take's answers left; each is the next 64 bytes from kPoolMatrices.
  int matrices_left = 100;
  uint32_t box_visible = 1;

 private:
  PlayerTest& m_t;
  guest::Guest& m_g;
};

}  // namespace playertest
