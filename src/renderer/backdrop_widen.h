// Backdrop widening: rows of identical backdrop pieces that the game lays
// across one 4:3 screen are extended with whole copies of themselves on both
// sides when the window is wider, through new display lists written into
// spare guest memory and the game's calls redirected to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/guest/address.h"
#include "lib/guest/memory_map.h"

namespace tf::renderer {

// 0x80000000..0x807FFFFF: the game's own 8 MiB, reached without segments.
inline bool is_direct_address(uint32_t a) { return guest::in_rdram(a); }
// The console's 64-byte s15.16 matrix (integer halves, then fraction halves)
// as 16 floats, row-major, translation in elements 12..14.
void decode_fixed_matrix(const uint8_t* rdram, uint32_t addr, float out[16]);
// Clip-space x over w of a point; 1000 when w is not above 1.
float project_ndc_x(const float m[16], float x, float y, float z);

// One candidate draw of the top-level list: a model-matrix load followed by a call.
struct WidenDraw {
  int32_t command_index = 0;  // of the call in the top-level list
  uint32_t called_list = 0;
  uint32_t matrix_word = 0;  // w0 of the matrix command before the call
  uint32_t matrix_address = 0;
  int32_t projection_index = 0;  // last projection before the call
  float x = 0, y = 0, z = 0;     // the model matrix's translation
  float key = 0;                 // position along the row
};
// Stable sort of indices into draws by the called list.
void sort_draws_by_list(const std::vector<WidenDraw>& draws, std::vector<uint32_t>& order);

class BackdropWidener {
 public:
  // Generated lists go to this RDRAM range (physical offsets of the memory
  // map's widening ring), used as a ring.
  static constexpr uint32_t kRingStart = guest::image_offset(guest::memory_map::kWideningRing.start);
  static constexpr uint32_t kRingEnd = guest::image_offset(guest::memory_map::kWideningRing.end);
  static constexpr int32_t kCommandLimit = 20000;
  static constexpr size_t kMinRow = 40;

  explicit BackdropWidener(uint32_t cursor = kRingStart) : m_cursor(cursor) {}
  // factor: the window's aspect over 4:3.
  void widen(uint8_t* rdram, uint32_t dl, float factor);
  uint32_t cursor() const { return m_cursor; }

 private:
  void widen_row(uint8_t* rdram, uint32_t dl, size_t first, size_t count, float factor);

  // Kept from call to call so that a frame allocates nothing once they have grown.
  std::vector<WidenDraw> m_draws;
  std::vector<std::array<float, 16>> m_projections;
  std::vector<uint32_t> m_order;
  std::vector<WidenDraw> m_group;
  std::vector<float> m_keys;
  uint32_t m_cursor;  // RDRAM offset of the next generated list
};

}  // namespace tf::renderer
