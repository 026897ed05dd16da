/*
 * Interprets F3DEX2 display lists from guest memory and shares picture rows among parked threads.
 * The interpreter fetches eight-byte commands, hands geometry to an Rsp built for that one list
 * and drawing state to the Rdp, and keeps its own return stack for nested lists. What must outlive
 * a list, such as the geometry mode and the two half-words, lives in the caller's RspState. Row
 * workers pull bands from a shared counter, while one atomic word holds both the open bit and the
 * number of joined workers, so the caller can close a run and know when its function is no longer
 * in use.
 */
#include "lib/renderer/software_device.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "lib/renderer/rdram.h"
#include "src/host/thread_start.h"

namespace RT64 {

using gbi::Op;

unsigned SoftwareDevice::default_threads() {
  // The cores the program may use: pinned to one, it draws alone, without
  // threads that would only take turns on that core.
  return std::clamp(host::usable_cores(), 1u, 16u);
}

// The old workers are joined before the count changes; the next run that needs helpers starts
// m_threads - 1 new ones.
void RowWorkers::set_threads(unsigned threads) {
  stop();
  m_threads = std::max(threads, 1u);
}

void RowWorkers::stop() {
  if (m_workers.empty()) return;
  // The flag is set before the notify, so a worker woken by it sees the stop and returns. It is
  // cleared only after the joins, which lets a later run start fresh workers.
  m_stop = true;
  m_runs.notify();
  for (auto& w : m_workers) w.join();
  m_workers.clear();
  m_stop = false;
}

void RowWorkers::work() {
  for (;;) {
    // The atomic add gives each band to one thread. The counter may pass m_rows, which tells every
    // later caller that nothing is left.
    const uint32_t first = m_next.fetch_add(m_band);
    if (first >= m_rows) return;
    (*m_fn)(first, std::min(first + m_band, m_rows));
  }
}

void RowWorkers::worker() {
  uint32_t seen = 0;
  for (;;) {
    m_runs.wait(seen);
    seen = m_runs.count();
    if (m_stop.load()) return;
    // Join the run while it is open: a worker that wakes after the caller
    // closed it (on a busy machine) leaves the rows to the others.
    uint32_t s = m_state.load();
    // Joining adds one to the count only while kOpen is still set, in a single exchange. A worker
    // can therefore never enter after run has closed the state, when m_fn may point to a function
    // that is gone.
    while ((s & kOpen) && !m_state.compare_exchange_weak(s, s + 1)) {
    }
    if (!(s & kOpen)) continue;
    work();
    // The old value is 1 only when the run is closed and this was the last worker inside; while it
    // is open the kOpen bit makes the value larger and nobody is woken.
    if (m_state.fetch_sub(1) == 1) m_left.notify();
  }
}

void RowWorkers::run(uint32_t rows, const std::function<void(uint32_t, uint32_t)>& fn) {
  if (rows == 0) return;
  // Bands of at least 16 rows, about four per thread.
  const uint32_t band = std::max(16u, (rows + 4 * m_threads - 1) / (4 * m_threads));
  // With 4 threads, 480 rows give (480 + 15) / 16 = 30 rows a band, so 16 bands; 16 rows or fewer
  // are one band and are drawn here without waking anyone.
  if (m_threads == 1 || rows <= band) {
    fn(0, rows);
    return;
  }
  if (m_workers.empty()) {
    for (unsigned i = 1; i < m_threads; i++) m_workers.emplace_back([this] { worker(); });
  }
  // These plain fields must be written before m_state is opened, because workers read them as soon
  // as they have joined. No worker is inside at this point: the previous run returned only once
  // the state was 0.
  m_fn = &fn, m_rows = rows, m_band = band;
  m_next.store(0);
  m_state.store(kOpen);
  // Every worker may take bands (one that wakes after the run closed takes none).
  m_runs.notify();
  work();
  // Closed: only the workers that joined may still be in a band.
  m_state.fetch_and(~kOpen);
  for (;;) {
    // The count is taken before the state is tested, so a worker that leaves between the test and
    // the wait is not missed.
    const uint32_t left = m_left.count();
    if (m_state.load() == 0) break;
    m_left.wait(left);
  }
}

// Members are built in the order the class declares them, so queue already knows its thread count
// when rows asks for it.
SoftwareDevice::SoftwareDevice(unsigned threads)
    : queue(threads == 0 ? default_threads() : threads), rows(queue.threads()), rdp(queue, targets, warnings) {}

void SoftwareDevice::process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& state, const OutputConfig& out) {
  stats.display_lists++;
  rdp.begin(rdram, out);
  Rsp rsp(state, rdp, warnings);
  // A 16:9 output gives 1.333; outputs narrower than 4:3 stay at 1.
  rsp.set_widen(static_cast<float>(std::max(out.aspect / (4.0 / 3.0), 1.0)));
  uint32_t stack[kStackDepth];
  int depth = 0;
  uint32_t pc = start & mem::kAddressMask;
  end &= mem::kAddressMask;
  // The top level reaching the given end.
  auto at_end = [&] { return end != 0 && depth == 0 && pc == end; };
  auto cut = [&](const char* why) {
    stats.limit_hits++;
    if (warnings.cut_list()) fprintf(stderr, "RT64: the display list at 0x%06X %s.\n", start & mem::kAddressMask, why);
  };
  for (uint64_t n = 0;; n++) {
    if (n == kCommandLimit) {
      cut("was cut short at the device's command limit");
      break;
    }
    if (at_end()) break;
    if (pc + 8 > kMemoryEnd) {
      cut("runs past guest memory");
      break;
    }
    const gbi::Cmd c{mem::u32(rdram, pc), mem::u32(rdram, pc + 4)};
    pc += 8;
    stats.commands++;
    bool end_list = false;
    switch (c.op()) {
      case Op::vtx:
        stats.vertices += gbi::decode_vtx(c).n;
        rsp.vertices(rdram, c);
        break;
      case Op::modify_vtx: rsp.modify_vertex(c); break;
      case Op::tri1: {
        stats.triangles += 1;
        const gbi::Triangle t = gbi::decode_triangle(c.w0);
        rsp.triangle(t.a, t.b, t.c);
        break;
      }
      case Op::tri2:
      case Op::quad:
        // A run of them (the bulk of a mesh) is taken here, each as the loop would take it.
        for (gbi::Cmd tri = c;;) {
          stats.triangles += 2;
          const gbi::Triangle t = gbi::decode_triangle(tri.w0), u = gbi::decode_triangle(tri.w1);
          rsp.triangle(t.a, t.b, t.c);
          rsp.triangle(u.a, u.b, u.c);
          // Tested before the next fetch with n + 1, the value the outer loop would have, so the
          // limit, the given end and the end of memory stop a run of triangles exactly where they
          // would stop single commands.
          if (n + 1 == kCommandLimit || at_end() || pc + 8 > kMemoryEnd) break;  // the loop stops there
          tri = gbi::Cmd{mem::u32(rdram, pc), mem::u32(rdram, pc + 4)};
          // pc has not moved yet, so the outer loop fetches this other command again and counts it
          // there.
          if (tri.op() != Op::tri2 && tri.op() != Op::quad) break;
          pc += 8, n++, stats.commands++;
        }
        break;
      case Op::cull_dl: end_list = rsp.cull_list(c); break;
      case Op::branch_z:
        // The target comes from the last half-word 1 command, and nothing is pushed: the list
        // jumped to ends in place of this one.
        if (rsp.branch_z(c)) pc = state.translate(state.rdphalf_1);
        break;
      case Op::texture: rsp.texture(c); break;
      case Op::move_mem: rsp.move_mem(rdram, c); break;
      case Op::noop: break;
      case Op::pop_mtx:
        stats.matrices++;
        rsp.pop_matrix(c);
        break;
      case Op::mtx:
        stats.matrices++;
        rsp.matrix(rdram, c);
        break;
      case Op::geometry_mode: {
        const gbi::GeometryMode m = gbi::decode_geometry_mode(c);
        state.geometry_mode = (state.geometry_mode & m.keep) | m.set;
        break;
      }
      case Op::move_word: rsp.move_word(c); break;
      case Op::dl: {
        uint32_t target = state.translate(c.w1);
        // A call saves the address after this command; a branch saves nothing, so the end of its
        // target returns to the caller of the current list.
        if (!gbi::dl_is_branch(c)) {
          if (depth == kStackDepth) {
            cut("nests calls deeper than the microcode's stack");
            end_list = true;
            // With the depth at 0, the end_list step below leaves the whole list instead of
            // returning to a caller.
            depth = 0;
            break;
          }
          stack[depth++] = pc;
        }
        pc = target;
        break;
      }
      case Op::end_dl: end_list = true; break;
      case Op::rdp_half_1: state.rdphalf_1 = c.w1; break;
      case Op::rdp_half_2: state.rdphalf_2 = c.w1; break;
      case Op::set_other_mode_l:
      case Op::set_other_mode_h: {
        const gbi::OtherModeWrite m = gbi::decode_other_mode(c);
        const bool high = c.op() == Op::set_other_mode_h;
        if (m.shift >= 0) rdp.set_other_mode_bits(high, static_cast<uint32_t>(m.shift), m.length, m.data);
        break;
      }
      case Op::tex_rect:
      case Op::tex_rect_flip: {
        // The rectangle's texture coordinates follow in two half-word commands.
        if (gbi::op_of(mem::u32(rdram, pc)) == Op::rdp_half_1) {
          // Taking the half-words here moves pc past them, so the loop does not see them as
          // commands of their own. Where one does not follow, the value stored earlier is used.
          state.rdphalf_1 = mem::u32(rdram, pc + 4);
          pc += 8;
        }
        if (gbi::op_of(mem::u32(rdram, pc)) == Op::rdp_half_2) {
          state.rdphalf_2 = mem::u32(rdram, pc + 4);
          pc += 8;
        }
        rdp.texture_rectangle(rdram, c, state.rdphalf_1, state.rdphalf_2);
        break;
      }
      case Op::set_texture_image:
      case Op::set_depth_image:
      // Image addresses arrive segmented, so only the second word is translated before the RDP
      // gets the command.
      case Op::set_color_image: rdp.execute(rdram, gbi::Cmd{c.w0, state.translate(c.w1)}); break;
      default:
        if (gbi::is_rdp_command(c.op())) {
          rdp.execute(rdram, c);
        } else {
          stats.unknown_commands++;
          if (warnings.first(Warning::kUnknownCommand, c.opcode())) {
            const bool unused = c.op() == Op::load_ucode || c.op() == Op::line3d;
            fprintf(stderr, "RT64: skipping %s display-list command %s (0x%02X).\n", unused ? "unused" : "unknown",
                    gbi::op_name(c.opcode()), c.opcode());
          }
        }
        break;
    }
    if (end_list) {
      if (depth == 0) break;
      pc = stack[--depth];
    }
  }
  // Each way out of the loop, cut lists included, leads here, so a begin is matched by an end.
  rdp.end();
}

}  // namespace RT64
