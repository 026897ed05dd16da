// The software RDP: the commands 2D drawing needs, executed into the colour
// image in guest memory. Rectangles only; triangles come with geometry.
#pragma once

#include <array>
#include <cstdint>

#include "lib/guest/gbi.h"

namespace RT64 {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;  // 0..255
};

struct Tile {
  uint32_t fmt = 0, siz = 0;
  uint32_t line = 0;      // row stride in 64-bit words
  uint32_t tmem = 0;      // start in 64-bit words
  uint32_t palette = 0;
  uint32_t cms = 0, cmt = 0;  // bit 0 mirror, bit 1 clamp
  uint32_t masks = 0, maskt = 0, shifts = 0, shiftt = 0;
  uint32_t uls = 0, ult = 0, lrs = 0, lrt = 0;  // 10.2 texels
};

struct Image {
  uint32_t fmt = 0, siz = 0, width = 0;
  uint32_t addr = 0;  // physical
};

class Rdp {
 public:
  // One RDP command but the texture rectangles; addresses already physical.
  void execute(uint8_t* rdram, gbi::Cmd c);
  // A texture rectangle, plain or flipped, with its two half words.
  void texture_rectangle(uint8_t* rdram, gbi::Cmd c, uint32_t half1, uint32_t half2);
  // The RSP's partial other-mode writes.
  void set_other_mode_bits(bool high, uint32_t shift, uint32_t len, uint32_t data);

  uint32_t other_mode_h() const { return m_omh; }
  uint32_t other_mode_l() const { return m_oml; }
  const Image& color_image() const { return m_cimg; }
  const Tile& tile(int i) const { return m_tiles[i & 7]; }

  uint64_t fill_rects = 0, tex_rects = 0;

 private:
  struct Scissor {
    uint32_t ulx = 0, uly = 0, lrx = 0, lry = 0;  // 10.2
  };
  struct Rect {
    int x0, y0, x1, y1;  // pixels, end exclusive, after scissoring
    int first_x, first_y;  // the rectangle's own first pixel (texture origin)
  };

  uint32_t cycle_type() const { return gbi::CycleTypeBits::get(m_omh); }
  bool clip(const gbi::Rect& area, Rect& out) const;
  void fill_rectangle(uint8_t* rdram, gbi::Cmd c);
  void load_block(uint8_t* rdram, gbi::Cmd c);
  void load_tile(uint8_t* rdram, gbi::Cmd c);
  void load_tlut(uint8_t* rdram, gbi::Cmd c);

  // Texturing: coordinates in 1/32 texel (s10.5), before the tile's shift.
  Rgba sample(int tile, int32_t s, int32_t t) const;
  Rgba texel(const Tile& tile, int s, int t) const;
  Rgba tlut_entry(uint32_t index) const;
  uint8_t tmem_u8(uint32_t addr) const { return m_tmem[addr & 0xFFF]; }
  uint16_t tmem_u16(uint32_t addr) const {
    return static_cast<uint16_t>((m_tmem[addr & 0xFFF] << 8) | m_tmem[(addr + 1) & 0xFFF]);
  }

  // Pixel pipeline.
  Rgba combine(int cycle, const Rgba& combined, const Rgba& t0, const Rgba& t1) const;
  bool shade_pixel(uint8_t* rdram, int x, int y, const Rgba& t0, const Rgba& t1);
  Rgba blend(int cycle, const Rgba& in, const Rgba& mem) const;
  Rgba read_pixel(const uint8_t* rdram, int x, int y) const;
  void write_pixel(uint8_t* rdram, int x, int y, const Rgba& c);

  Image m_cimg, m_timg;
  uint32_t m_zimg = 0;
  Scissor m_scissor;
  uint32_t m_omh = 0, m_oml = 0;
  uint32_t m_combine_hi = 0, m_combine_lo = 0;
  uint32_t m_fill = 0;
  Rgba m_prim, m_env, m_blend, m_fog;
  uint32_t m_prim_lod = 0;
  std::array<Tile, 8> m_tiles{};
  std::array<uint8_t, 4096> m_tmem{};  // in the guest's byte order
};

}  // namespace RT64
