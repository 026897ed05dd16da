// The software RDP's command side: its state (modes, colours, tiles, TMEM,
// images, scissor), the loads into TMEM, and the primitives it records into
// the draw queue with a snapshot of that state. Graphics thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "lib/guest/gbi.h"
#include "lib/renderer/draw_queue.h"
#include "lib/renderer/targets.h"
#include "lib/renderer/warnings.h"

namespace RT64 {

// How the RSP hands a triangle over.
struct TriangleDesc {
  uint32_t tile = 0, levels = 0;  // G_TEXTURE's tile and levels
  bool textured = false, shaded = false, zbuffered = false;
};

class Rdp {
 public:
  Rdp(DrawQueue& queue, Targets& targets, Warnings& warnings)
      : m_queue(queue), m_targets(targets), m_warnings(warnings) {}

  // A list starts with the output it is drawn for, and ends in memory.
  void begin(uint8_t* rdram, const OutputConfig& out);
  void end() { flush(); }

  // One RDP command but the texture rectangles; addresses already physical.
  void execute(uint8_t* rdram, gbi::Cmd c);
  // A texture rectangle, plain or flipped, with its two half words.
  void texture_rectangle(uint8_t* rdram, gbi::Cmd c, uint32_t half1, uint32_t half2);
  // Inline: the RSP hands over every triangle.
  void triangle(const TriVertex& a, const TriVertex& b, const TriVertex& c, const TriangleDesc& d);
  // The RSP's partial other-mode writes.
  void set_other_mode_bits(bool high, uint32_t shift, uint32_t len, uint32_t data);

  uint32_t other_mode_h() const { return m_state.omh; }
  uint32_t other_mode_l() const { return m_state.oml; }
  const Image& color_image() const { return m_state.cimg; }
  const Tile& tile(int i) const { return m_state.tiles[i & 7]; }
  const OutputConfig& output() const { return m_out; }

  uint64_t fill_rects = 0, tex_rects = 0, triangles = 0;

 private:
  void changed() { m_snapshot = nullptr; }
  [[gnu::noinline]] void copy_mode_triangle();
  void flush();
  // The state for the next primitive: the last one's while nothing changed and the queue has room.
  const DrawState* snapshot() { return m_snapshot && !m_queue.full() ? m_snapshot : take_snapshot(); }
  const DrawState* take_snapshot();
  void record(Prim& p, int y0, int y1);
  struct Range {
    uint32_t begin, end;  // bytes
    uint32_t row_bits;    // an image's row length
  };
  // An image the queued primitives draw into, and whether one of them shares
  // memory with the given image but not its rows.
  void note_written(const Range& image);
  bool rows_disagree(const Range& image) const;
  void before_load(uint32_t src, uint32_t bytes);
  void fill_rectangle(gbi::Cmd c);
  void load_block(uint8_t* rdram, gbi::Cmd c);
  void load_tile(uint8_t* rdram, gbi::Cmd c);
  void load_tlut(uint8_t* rdram, gbi::Cmd c);
  void tmem_changed();

  DrawQueue& m_queue;
  Targets& m_targets;
  Warnings& m_warnings;
  OutputConfig m_out;
  uint8_t* m_rdram = nullptr;

  DrawState m_state;  // the registers; its derived fields are unused
  Image m_timg;
  bool m_zimg_set = false;
  std::array<uint8_t, kTmemBytes> m_tmem{};  // in the guest's byte order
  uint32_t m_tmem_version = 1;

  // Valid until the next flush.
  const DrawState* m_snapshot = nullptr;  // the state of the last primitive, while nothing changed
  int m_rows[2] = {};                     // its scissor's first and end row (from row 0)
  const uint8_t* m_tmem_snapshot = nullptr;
  uint32_t m_tmem_snapshot_version = 0;
  std::array<TexEntry*, 8> m_entries{};  // the last entries made, reused while their tile and TMEM hold
  std::vector<Range> m_written;          // images the queued primitives draw into
};

inline void Rdp::triangle(const TriVertex& a, const TriVertex& b, const TriVertex& c, const TriangleDesc& d) {
  triangles++;
  if (gbi::CycleTypeBits::get(m_state.omh) == gbi::kCycleCopy) {
    copy_mode_triangle();
    return;
  }
  const float lo = std::min({a.y, b.y, c.y}), hi = std::max({a.y, b.y, c.y});
  if (!(lo < 1e6f && hi > -1e6f)) return;
  const DrawState* state = snapshot();  // may flush: before the staged record
  // std::floor without the library call; beyond +-1e6 rows only the scissor counts.
  auto floor_int = [](float v) {
    const int t = static_cast<int>(std::clamp(v, -1e6f, 1e6f));
    return static_cast<float>(t) > v ? t - 1 : t;
  };
  const int y0 = std::max(floor_int(lo) - 1, m_rows[0]);
  const int y1 = std::min(floor_int(hi) + 2, m_rows[1]);
  if (y0 >= y1 || !state->color[0]) return;
  Prim& p = m_queue.staged();
  p.kind = PrimKind::kTriangle;
  p.tile = static_cast<uint8_t>(d.tile);
  p.levels = static_cast<uint8_t>(d.levels);
  p.textured = d.textured, p.shaded = d.shaded, p.zbuffered = d.zbuffered;
  p.y0 = y0, p.y1 = y1;
  p.state = state;
  p.v[0] = a, p.v[1] = b, p.v[2] = c;
  // Without perspective correction the RDP takes s and t at half the scale the divide by w gives them, so a
  // triangle drawn that way reaches half as far into its texture.
  if (d.textured && gbi::TexturePerspBits::get(m_state.omh) == 0) {
    for (TriVertex& v : p.v) v.s *= 0.5f, v.t *= 0.5f;
  }
  m_queue.record_staged();
}

}  // namespace RT64
