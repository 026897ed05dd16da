/*
 * Writes readable logs of the display lists the game submits. trace_rects follows calls and
 * branches and logs screen rectangles, targets and viewports, with matrices and vertex bounds
 * added when geometry tracing is on. trace_task logs a task's addresses and can pass its list to
 * trace_list, which prints the commands that carry direct addresses. Both walkers call themselves
 * for nested lists, indent by depth and stop a list at its end command, a branch or the command
 * limit. They only read guest memory.
 */
#include "src/renderer/dl_trace.h"

#include <algorithm>
#include <cstring>

#include "src/renderer/backdrop_widen.h"
#include "src/shared/log.h"
#include "lib/guest/address.h"
#include "lib/guest/gbi.h"
#include "lib/guest/os.h"
#include "lib/guest/mem.h"

namespace tf::renderer {

namespace {

using guest::os::Task;
using guest::os::task_word;

using gbi::Op;

// A raw 1279 is 319.75 pixels.
float q(uint32_t v) { return static_cast<float>(v) / 4.0f; }  // 10.2 fixed point

}  // namespace

void DisplayListTracer::trace_rects(const uint8_t* rdram, uint32_t a, int depth) {
  // Lists at depths 0 to 10 are read. The limit ends lists that call themselves, and here, unlike
  // in trace_list, nothing is logged about it.
  if (depth >= 11 || !is_direct_address(a)) return;
  int ind = depth * 2;
  // The limit bounds a list that has no end command.
  for (int32_t i = 0; i < kCommandLimit; i++) {
    const gbi::Cmd c = gbi::read_cmd(rdram, a + static_cast<uint32_t>(i) * 8);
    const uint32_t w0 = c.w0, w1 = c.w1;
    const Op op = c.op();
    switch (op) {
      case Op::fill_rect:
      case Op::tex_rect:
      case Op::tex_rect_flip: {
        const gbi::Rect r = op == Op::fill_rect ? gbi::decode_fill_rect(c) : gbi::decode_tex_rect(c).area;
        log_line(m_out, LogTag::tf, "%*s%s %08X+%d: x %.2f..%.2f y %.2f..%.2f", ind, "",
                 op == Op::fill_rect ? "fillrect" : "texrect", a, i, q(r.ulx), q(r.lrx), q(r.uly), q(r.lry));
        break;
      }
      case Op::set_scissor: {
        const gbi::Rect r = gbi::decode_scissor(c).area;
        log_line(m_out, LogTag::tf, "%*sscissor %08X+%d: x %.2f..%.2f y %.2f..%.2f", ind, "", a, i, q(r.ulx), q(r.lrx),
                 q(r.uly), q(r.lry));
        break;
      }
      case Op::set_fill_color:
      case Op::set_other_mode_l:
      case Op::set_other_mode_h:
      case Op::rdp_set_other_mode:
      case Op::set_depth_image:
      case Op::set_color_image: {
        const char* name = op == Op::set_fill_color    ? "fillcolor"
                           : op == Op::set_color_image ? "cimg"
                           : op == Op::set_depth_image ? "zimg"
                                                       : "othermode";
        log_line(m_out, LogTag::tf, "%*s%s %08X+%d: %08X %08X", ind, "", name, a, i, w0, w1);
        break;
      }
      case Op::move_mem:
        if (gbi::decode_move_mem(c).index == gbi::kMoveMemViewport) {
          // Read wherever it points, segmented or not.
          uint32_t vp = guest::kseg0(guest::rdram_offset(w1));
          // The first word holds the x and y scale, the word 8 bytes on the x and y translation;
          // the z halves are not read. Values are logged raw, in quarter pixels, so 640 means 160.
          uint32_t v0 = gmem::u32(rdram, vp), v2 = gmem::u32(rdram, vp + 8);
          log_line(m_out, LogTag::tf, "%*sviewport %08X+%d: scale %d %d trans %d %d", ind, "", a, i,
                   static_cast<int16_t>(v0 >> 16), static_cast<int16_t>(v0), static_cast<int16_t>(v2 >> 16),
                   static_cast<int16_t>(v2));
        }
        break;
      case Op::tri1:
      case Op::tri2:
      case Op::quad:
        // A run of triangle commands from one list gives a single line. The list is named again
        // once another list has drawn in between.
        if (a != m_last_tris_list) {
          m_last_tris_list = a;
          log_line(m_out, LogTag::tf, "%*stris in %08X", ind, "", a);
        }
        break;
      default: break;
    }
    // A second look at the same command, so one already logged by the switch is not logged again
    // here.
    if (m_geometry) {
      if (op == Op::mtx && is_direct_address(w1)) {
        const uint32_t p = gbi::mtx_params(c);
        log_line(m_out, LogTag::tf, "%*smtx %08X+%d: %s %s %s at %08X", ind, "", a, i,
                 (p & gbi::kMtxProjection) ? "proj" : "model", (p & gbi::kMtxLoad) ? "load" : "mul",
                 (p & gbi::kMtxPush) ? "push" : "nopush", w1);
        // Printed by rows, so the last row shows the translation.
        float m[16];
        decode_fixed_matrix(rdram, w1, m);
        for (int r = 0; r < 4; r++) {
          log_line(m_out, LogTag::tf, "%*s    %10.4f %10.4f %10.4f %10.4f", ind, "", m[r * 4], m[r * 4 + 1],
                   m[r * 4 + 2], m[r * 4 + 3]);
        }
      } else if (op == Op::pop_mtx) {
        log_line(m_out, LogTag::tf, "%*spopmtx %08X+%d", ind, "", a, i);
        // Skipping the checks below is harmless, as this command neither calls nor ends a list.
        continue;
      } else if (op == Op::vtx && is_direct_address(w1)) {
        int count = static_cast<int>(gbi::decode_vtx(c).n);
        // Starts with the limits reversed, so the first vertex sets both. A count of 0 logs
        // 32767..-32768.
        int lo[3] = {32767, 32767, 32767}, hi[3] = {-32768, -32768, -32768};
        for (int v = 0; v < count; v++) {
          uint32_t va = w1 + static_cast<uint32_t>(v) * 16;
          uint32_t x0 = gmem::u32(rdram, va), x1 = gmem::u32(rdram, va + 4);
          // Each vertex takes 16 bytes and begins with x, y and z as signed 16-bit values. This c
          // hides the command of the same name inside the loop.
          int c[3] = {static_cast<int16_t>(x0 >> 16), static_cast<int16_t>(x0), static_cast<int16_t>(x1 >> 16)};
          for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
        log_line(m_out, LogTag::tf, "%*svtx %08X+%d: %d at %08X x %d..%d y %d..%d z %d..%d", ind, "", a, i, count, w1,
                 lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
        continue;
      } else if (op == Op::dl) {
        log_line(m_out, LogTag::tf, "%*s%s %08X+%d: %08X", ind, "", gbi::dl_is_branch(c) ? "branch" : "call", a, i, w1);
      } else if (op == Op::set_combine || op == Op::set_texture_image || op == Op::geometry_mode) {
        const char* name = op == Op::set_combine ? "combine" : (op == Op::set_texture_image ? "timg" : "geommode");
        log_line(m_out, LogTag::tf, "%*s%s %08X+%d: %08X %08X", ind, "", name, a, i, w0, w1);
      }
    }
    if (op == Op::dl) {
      // The address goes in unchecked, because the callee's first line drops one that is not
      // direct. The call line is logged before this, so the nested list's lines follow beneath it.
      trace_rects(rdram, w1, depth + 1);
      // A branch replaces the current list, so the commands after it are never run and must not be
      // logged.
      if (gbi::dl_is_branch(c)) return;
    } else if (op == Op::end_dl) {
      return;
    }
  }
}

void DisplayListTracer::trace_list(const uint8_t* rdram, uint32_t a, int depth) {
  int ind = depth * 2;
  // Unlike trace_rects, logs a list it can't follow, so a segmented address or too deep a nesting
  // shows in the output.
  if (depth > 10 || !is_direct_address(a)) {
    log_line(m_out, LogTag::tf, "  %*sdl at %08X not followed", ind, "", a);
    return;
  }
  for (int32_t i = 0; i < kCommandLimit; i++) {
    const gbi::Cmd c = gbi::read_cmd(rdram, a + static_cast<uint32_t>(i) * 8);
    const uint32_t w0 = c.w0, w1 = c.w1;
    const Op op = c.op();
    // A palette load reads from the last texture image set, so that command's words are printed
    // with it. They are members, so an image set in one list still counts in a list called later.
    if (op == Op::load_tlut) {
      log_line(m_out, LogTag::tf, "  %*s%08X+%d: loadtlut %08X %08X  timg %08X %08X", ind, "", a, i, w0, w1,
               m_last_timg_w0, m_last_timg_w1);
    }
    if (op == Op::set_texture_image) m_last_timg_w0 = w0, m_last_timg_w1 = w1;
    // These commands hold an address in their second word. The test below leaves out segmented
    // ones, but a call to a segmented address still gives the "not followed" line.
    bool carries_address = op == Op::vtx || op == Op::mtx || op == Op::move_mem || op == Op::dl ||
                           op == Op::set_texture_image || op == Op::set_depth_image || op == Op::set_color_image;
    if (carries_address && is_direct_address(w1))
      log_line(m_out, LogTag::tf, "  %*s%08X+%d: %08X %08X", ind, "", a, i, w0, w1);
    if (op == Op::dl) {
      trace_list(rdram, w1, depth + 1);
      if (gbi::dl_is_branch(c)) return;
    } else if (op == Op::end_dl) {
      return;
    }
  }
}

void DisplayListTracer::trace_task(const uint8_t* rdram, const uint8_t* task, bool with_list) {
  // The task's data pointer is the top-level display list; the walk starts there at depth 0.
  uint32_t dl = task_word(task, Task::data_ptr);
  log_line(m_out, LogTag::tf, "gfx task ucode=%08X data=%08X dl=%08X", task_word(task, Task::ucode),
           task_word(task, Task::ucode_data), dl);
  if (with_list) trace_list(rdram, dl, 0);
}

}  // namespace tf::renderer
