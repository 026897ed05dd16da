#include "src/renderer/dl_trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/renderer/backdrop_widen.h"
#include "lib/guest/mem.h"

namespace tf::renderer {

namespace {

float q(uint32_t v) { return static_cast<float>(v) / 4.0f; }  // 10.2 fixed point
uint32_t f12(uint32_t w, unsigned shift) { return (w >> shift) & 0xFFF; }

uint32_t task_word(const uint8_t* task, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, task + offset, 4);
  return v;
}

}  // namespace

void DisplayListTracer::trace_rects(const uint8_t* rdram, uint32_t a, int depth) {
  if (depth >= 11 || !is_direct_address(a)) return;
  int ind = depth * 2;
  for (int32_t i = 0; i < kCommandLimit; i++) {
    uint32_t at = a + static_cast<uint32_t>(i) * 8;
    uint32_t w0 = gmem::u32(rdram, at), w1 = gmem::u32(rdram, at + 4);
    uint32_t op = w0 >> 24;
    switch (op) {
      case 0xF6:
      case 0xE4:
      case 0xE5:
        fprintf(m_out, "[tf] %*s%s %08X+%d: x %.2f..%.2f y %.2f..%.2f\n", ind, "", op == 0xF6 ? "fillrect" : "texrect",
                a, i, q(f12(w1, 12)), q(f12(w0, 12)), q(f12(w1, 0)), q(f12(w0, 0)));
        break;
      case 0xED:
        fprintf(m_out, "[tf] %*sscissor %08X+%d: x %.2f..%.2f y %.2f..%.2f\n", ind, "", a, i, q(f12(w0, 12)),
                q(f12(w1, 12)), q(f12(w0, 0)), q(f12(w1, 0)));
        break;
      case 0xF7:
      case 0xE2:
      case 0xE3:
      case 0xEF:
      case 0xFE:
      case 0xFF: {
        const char* name = op == 0xF7 ? "fillcolor" : (op == 0xFF ? "cimg" : (op == 0xFE ? "zimg" : "othermode"));
        fprintf(m_out, "[tf] %*s%s %08X+%d: %08X %08X\n", ind, "", name, a, i, w0, w1);
        break;
      }
      case 0xDC:
        if ((w0 & 0xFF) == 8) {
          // Read wherever it points, segmented or not.
          uint32_t vp = 0x80000000u | (w1 & 0x7FFFFF);
          uint32_t v0 = gmem::u32(rdram, vp), v2 = gmem::u32(rdram, vp + 8);
          fprintf(m_out, "[tf] %*sviewport %08X+%d: scale %d %d trans %d %d\n", ind, "", a, i,
                  static_cast<int16_t>(v0 >> 16), static_cast<int16_t>(v0), static_cast<int16_t>(v2 >> 16),
                  static_cast<int16_t>(v2));
        }
        break;
      case 0x05:
      case 0x06:
      case 0x07:
        if (a != m_last_tris_list) {
          m_last_tris_list = a;
          fprintf(m_out, "[tf] %*stris in %08X\n", ind, "", a);
        }
        break;
      default: break;
    }
    if (m_geometry) {
      if (op == 0xDA && is_direct_address(w1)) {
        fprintf(m_out, "[tf] %*smtx %08X+%d: %s %s %s at %08X\n", ind, "", a, i, (w0 & 4) ? "proj" : "model",
                (w0 & 2) ? "load" : "mul", (w0 & 1) ? "nopush" : "push", w1);
        float m[16];
        decode_fixed_matrix(rdram, w1, m);
        for (int r = 0; r < 4; r++) {
          fprintf(m_out, "[tf] %*s    %10.4f %10.4f %10.4f %10.4f\n", ind, "", m[r * 4], m[r * 4 + 1], m[r * 4 + 2],
                  m[r * 4 + 3]);
        }
      } else if (op == 0xD8) {
        fprintf(m_out, "[tf] %*spopmtx %08X+%d\n", ind, "", a, i);
        continue;
      } else if (op == 0x01 && is_direct_address(w1)) {
        int count = static_cast<int>((w0 >> 12) & 0xFF);
        int lo[3] = {32767, 32767, 32767}, hi[3] = {-32768, -32768, -32768};
        for (int v = 0; v < count; v++) {
          uint32_t va = w1 + static_cast<uint32_t>(v) * 16;
          uint32_t x0 = gmem::u32(rdram, va), x1 = gmem::u32(rdram, va + 4);
          int c[3] = {static_cast<int16_t>(x0 >> 16), static_cast<int16_t>(x0), static_cast<int16_t>(x1 >> 16)};
          for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
        fprintf(m_out, "[tf] %*svtx %08X+%d: %d at %08X x %d..%d y %d..%d z %d..%d\n", ind, "", a, i, count, w1, lo[0],
                hi[0], lo[1], hi[1], lo[2], hi[2]);
        continue;
      } else if (op == 0xDE) {
        fprintf(m_out, "[tf] %*s%s %08X+%d: %08X\n", ind, "", ((w0 >> 16) & 0xFF) ? "branch" : "call", a, i, w1);
      } else if (op == 0xFC || op == 0xFD || op == 0xD9) {
        const char* name = op == 0xFC ? "combine" : (op == 0xFD ? "timg" : "geommode");
        fprintf(m_out, "[tf] %*s%s %08X+%d: %08X %08X\n", ind, "", name, a, i, w0, w1);
      }
    }
    if (op == 0xDE) {
      trace_rects(rdram, w1, depth + 1);
      if ((w0 >> 16) & 0xFF) return;
    } else if (op == 0xDF) {
      return;
    }
  }
}

void DisplayListTracer::trace_list(const uint8_t* rdram, uint32_t a, int depth) {
  int ind = depth * 2;
  if (depth > 10 || !is_direct_address(a)) {
    fprintf(m_out, "[tf]   %*sdl at %08X not followed\n", ind, "", a);
    return;
  }
  for (int32_t i = 0; i < kCommandLimit; i++) {
    uint32_t at = a + static_cast<uint32_t>(i) * 8;
    uint32_t w0 = gmem::u32(rdram, at), w1 = gmem::u32(rdram, at + 4);
    uint32_t op = w0 >> 24;
    if (op == 0xF0) {
      fprintf(m_out, "[tf]   %*s%08X+%d: loadtlut %08X %08X  timg %08X %08X\n", ind, "", a, i, w0, w1, m_last_timg_w0,
              m_last_timg_w1);
    }
    if (op == 0xFD) m_last_timg_w0 = w0, m_last_timg_w1 = w1;
    bool carries_address = op == 0x01 || op == 0xDA || op == 0xDC || op == 0xDE || op == 0xFD || op == 0xFE || op == 0xFF;
    if (carries_address && is_direct_address(w1)) fprintf(m_out, "[tf]   %*s%08X+%d: %08X %08X\n", ind, "", a, i, w0, w1);
    if (op == 0xDE) {
      trace_list(rdram, w1, depth + 1);
      if ((w0 >> 16) & 0xFF) return;
    } else if (op == 0xDF) {
      return;
    }
  }
}

void DisplayListTracer::trace_task(const uint8_t* rdram, const uint8_t* task, bool with_list) {
  uint32_t dl = task_word(task, 0x30);
  fprintf(m_out, "[tf] gfx task ucode=%08X data=%08X dl=%08X\n", task_word(task, 0x10), task_word(task, 0x18), dl);
  if (with_list) trace_list(rdram, dl, 0);
}

namespace {
DisplayListTracer& process_tracer() {
  static DisplayListTracer& tracer = *new DisplayListTracer(stderr, std::getenv("TF_DL_GEOM") != nullptr);
  return tracer;
}
}  // namespace

void trace_display_rects(const uint8_t* rdram, uint32_t list, int depth) { process_tracer().trace_rects(rdram, list, depth); }
void trace_display_list(const uint8_t* rdram, uint32_t list, int depth) { process_tracer().trace_list(rdram, list, depth); }
void trace_gfx_task(const uint8_t* rdram, const uint8_t* task, bool with_list) {
  process_tracer().trace_task(rdram, task, with_list);
}

}  // namespace tf::renderer
