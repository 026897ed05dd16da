// Display lists for tests: a builder that appends commands through the
// encoders of lib/guest/gbi.h and writes them into guest memory, a reader,
// and a disassembler for golden traces and failure messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/gbi.h"

namespace dlkit {

using Cmd = gbi::Cmd;

// Appends commands; coordinates of rectangles and the scissor are in 10.2
// fixed point as on the RDP (pass pixels * 4).
class Builder {
 public:
  Builder& add(Cmd c);
  Builder& raw(uint32_t w0, uint32_t w1) { return add(Cmd{w0, w1}); }
  Builder& vtx(uint32_t addr, uint32_t n, uint32_t first) { return add(gbi::vtx(addr, n, first)); }
  Builder& modify_vtx(uint32_t where, uint32_t vtx, uint32_t value) { return add(gbi::modify_vtx(where, vtx, value)); }
  Builder& tri1(uint32_t v0, uint32_t v1, uint32_t v2) { return add(gbi::tri1(v0, v1, v2)); }
  Builder& tri2(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t b0, uint32_t b1, uint32_t b2) {
    return add(gbi::tri2(a0, a1, a2, b0, b1, b2));
  }
  Builder& texture(uint32_t s, uint32_t t, uint32_t level, uint32_t tile, bool on) {
    return add(gbi::texture(s, t, level, tile, on));
  }
  Builder& pop_mtx(uint32_t count) { return add(gbi::pop_mtx(count)); }
  Builder& geometry_mode(uint32_t clear, uint32_t set) { return add(gbi::geometry_mode(clear, set)); }
  // params: gbi::kMtxPush | gbi::kMtxLoad | gbi::kMtxProjection
  Builder& mtx(uint32_t addr, uint32_t params) { return add(gbi::mtx(addr, params)); }
  Builder& moveword(uint32_t index, uint32_t offset, uint32_t data) { return add(gbi::move_word(index, offset, data)); }
  Builder& movemem(uint32_t size, uint32_t index, uint32_t offset, uint32_t addr) {
    return add(gbi::move_mem(size, index, offset, addr));
  }
  Builder& viewport(uint32_t addr) { return add(gbi::viewport(addr)); }
  Builder& num_lights(uint32_t n) { return add(gbi::num_lights(n)); }
  // n from 1; the ambient light is light num_lights + 1.
  Builder& light(uint32_t n, uint32_t addr) { return add(gbi::light(n, addr)); }
  Builder& look_at(uint32_t x_addr, uint32_t y_addr) { return add(gbi::look_at_x(x_addr)).add(gbi::look_at_y(y_addr)); }
  Builder& point_light(uint32_t i, uint32_t addr) { return add(gbi::point_light(i, addr)); }
  Builder& fog(int32_t multiplier, int32_t offset) { return add(gbi::fog(multiplier, offset)); }
  // All four sides.
  Builder& clip_ratio(int32_t ratio) {
    for (uint32_t side = 0; side < 4; side++) add(gbi::clip_ratio_word(side, ratio));
    return *this;
  }
  Builder& persp_norm(uint32_t v) { return add(gbi::persp_norm(v)); }
  Builder& cull_dl(uint32_t first, uint32_t last) { return add(gbi::cull_dl(first, last)); }
  Builder& branch_z(uint32_t addr, uint32_t vertex, uint32_t z) {
    return add(gbi::rdp_half_1(addr)).add(gbi::branch_z(vertex, z));
  }
  Builder& dl(uint32_t addr) { return add(gbi::dl(addr)); }
  Builder& branch_dl(uint32_t addr) { return add(gbi::branch_dl(addr)); }
  Builder& end_dl() { return add(gbi::end_dl()); }
  Builder& noop() { return add(gbi::noop()); }
  Builder& othermode_l(uint32_t shift, uint32_t len, uint32_t data) {
    return add(gbi::set_other_mode_l(shift, len, data));
  }
  Builder& othermode_h(uint32_t shift, uint32_t len, uint32_t data) {
    return add(gbi::set_other_mode_h(shift, len, data));
  }
  Builder& rdp_othermode(uint32_t hi24, uint32_t lo) { return add(gbi::rdp_set_other_mode(hi24, lo)); }
  Builder& load_sync() { return add(gbi::load_sync()); }
  Builder& pipe_sync() { return add(gbi::pipe_sync()); }
  Builder& tile_sync() { return add(gbi::tile_sync()); }
  Builder& full_sync() { return add(gbi::full_sync()); }
  Builder& scissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    return add(gbi::set_scissor(mode, ulx, uly, lrx, lry));
  }
  Builder& prim_depth(uint32_t z, uint32_t dz) { return add(gbi::set_prim_depth(z, dz)); }
  Builder& key_r(uint32_t width, uint32_t center, uint32_t scale) { return add(gbi::set_key_r(width, center, scale)); }
  Builder& key_gb(uint32_t wg, uint32_t cg, uint32_t sg, uint32_t wb, uint32_t cb, uint32_t sb) {
    return add(gbi::set_key_gb(wg, cg, sg, wb, cb, sb));
  }
  Builder& convert(const int32_t (&k)[6]) { return add(gbi::set_convert(k)); }
  Builder& fill_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
    return add(gbi::fill_rect(ulx, uly, lrx, lry));
  }
  // The rectangle with its origin and steps: three commands.
  Builder& tex_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile, uint32_t s, uint32_t t,
                    uint32_t dsdx, uint32_t dtdy) {
    add(gbi::tex_rect(ulx, uly, lrx, lry, tile)).add(gbi::tex_rect_origin(s, t));
    return add(gbi::tex_rect_steps(dsdx, dtdy));
  }
  Builder& fill_color(uint32_t c) { return add(gbi::set_fill_color(c)); }
  Builder& fog_color(uint32_t rgba) { return add(gbi::set_fog_color(rgba)); }
  Builder& blend_color(uint32_t rgba) { return add(gbi::set_blend_color(rgba)); }
  Builder& prim_color(uint32_t minlevel, uint32_t lodfrac, uint32_t rgba) {
    return add(gbi::set_prim_color(minlevel, lodfrac, rgba));
  }
  Builder& env_color(uint32_t rgba) { return add(gbi::set_env_color(rgba)); }
  Builder& combine(uint32_t w0_low24, uint32_t w1) { return add(gbi::set_combine(w0_low24, w1)); }
  Builder& texture_image(gbi::ImageFormat fmt, gbi::TexelSize siz, uint32_t width, uint32_t addr) {
    return add(gbi::set_texture_image(fmt, siz, width, addr));
  }
  Builder& depth_image(uint32_t addr) { return add(gbi::set_depth_image(addr)); }
  Builder& color_image(gbi::ImageFormat fmt, gbi::TexelSize siz, uint32_t width, uint32_t addr) {
    return add(gbi::set_color_image(fmt, siz, width, addr));
  }
  Builder& set_tile(gbi::ImageFormat fmt, gbi::TexelSize siz, uint32_t line, uint32_t tmem, uint32_t tile,
                    uint32_t palette, uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms, uint32_t masks,
                    uint32_t shifts) {
    return add(gbi::set_tile({fmt, siz, line, tmem, tile, palette, cmt, maskt, shiftt, cms, masks, shifts}));
  }
  Builder& tile_size(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
    return add(gbi::set_tile_size(tile, uls, ult, lrs, lrt));
  }
  Builder& load_tile(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
    return add(gbi::load_tile(tile, uls, ult, lrs, lrt));
  }
  Builder& load_block(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t dxt) {
    return add(gbi::load_block(tile, uls, ult, lrs, dxt));
  }
  Builder& load_tlut(uint32_t tile, uint32_t count) { return add(gbi::load_tlut(tile, count)); }

  const std::vector<Cmd>& cmds() const { return m_cmds; }
  size_t size_bytes() const { return m_cmds.size() * 8; }
  // Writes the list at a guest address (8 bytes a command); returns the
  // address after the last command.
  uint32_t write(uint8_t* rdram, uint32_t addr) const;

 private:
  std::vector<Cmd> m_cmds;
};

// The data lists point at, written into guest memory in the console's
// formats.
struct Vertex {
  int16_t x = 0, y = 0, z = 0;
  int16_t s = 0, t = 0;                  // s10.5 texels
  uint8_t r = 0, g = 0, b = 0, a = 255;  // colour, or s8 normal x, y, z and alpha
};
// Vertices of 16 bytes from addr.
void write_vertices(uint8_t* rdram, uint32_t addr, const std::vector<Vertex>& v);
// A vertex whose colour bytes hold a normal (each component -1..1).
Vertex lit_vertex(int16_t x, int16_t y, int16_t z, float nx, float ny, float nz, int16_t s = 0, int16_t t = 0);
// A row-major matrix (row vectors, translation in 12..14) as G_MTX's 64 bytes.
void write_matrix(uint8_t* rdram, uint32_t addr, const float (&m)[16]);
// scale and translation of x and y in 10.2 pixels, of z as the microcode takes them.
void write_viewport(uint8_t* rdram, uint32_t addr, int16_t sx, int16_t sy, int16_t sz, int16_t tx, int16_t ty,
                    int16_t tz);
// A directional light (direction each component -1..1) or, with no
// direction, an ambient one: 16 bytes.
void write_light(uint8_t* rdram, uint32_t addr, uint32_t rgb, float dx = 0, float dy = 0, float dz = 0);
// The game's point-light record: eye position stored as (-x, y, -z), colour,
// radius (0x8000: none).
void write_point_light(uint8_t* rdram, uint32_t addr, float x, float y, float z, uint32_t rgb, uint16_t radius);

// Reads n commands (or up to and including the first G_ENDDL when n is 0,
// at most limit) from guest memory.
std::vector<Cmd> read(const uint8_t* rdram, uint32_t addr, size_t n = 0, size_t limit = 100000);

// One line of text for a command, for golden traces and failure messages,
// e.g. "G_VTX n=4 v0=0 addr=0x80123450".
std::string disasm(const Cmd& c);
std::string disasm(const std::vector<Cmd>& cmds);

}  // namespace dlkit
