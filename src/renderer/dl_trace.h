// Debug dumps of a display list on standard error: the rectangles and image
// set-up (and with geometry, matrices and vertices) of a whole list tree, or
// the commands that carry guest addresses.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tf::renderer {

class DisplayListTracer {
 public:
  static constexpr int32_t kCommandLimit = 20000;

  // geometry: also print matrices, vertices, calls, combine, texture image
  // and geometry mode (TF_DL_GEOM).
  DisplayListTracer(FILE* out, bool geometry) : m_out(out), m_geometry(geometry) {}

  void trace_rects(const uint8_t* rdram, uint32_t list, int depth);
  void trace_list(const uint8_t* rdram, uint32_t list, int depth);
  // "[tf] gfx task ..." for a 64-byte task (host words), then the list when asked.
  void trace_task(const uint8_t* rdram, const uint8_t* task, bool with_list);

 private:
  FILE* m_out;
  bool m_geometry;
  uint32_t m_last_tris_list = 0;  // list of the last "tris in" line
  uint32_t m_last_timg_w0 = 0, m_last_timg_w1 = 0;
};

}  // namespace tf::renderer
