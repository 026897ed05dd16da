#include "tools/dlkit/dl.h"

#include <cstdio>

#include "lib/guest/mem.h"

namespace dlkit {

namespace {

constexpr uint32_t sh(uint32_t v, unsigned shift, unsigned width) {
  return (v & ((1u << width) - 1u)) << shift;
}
constexpr uint32_t opw(uint8_t o) { return static_cast<uint32_t>(o) << 24; }
uint32_t field(uint32_t w, unsigned shift, unsigned width) { return (w >> shift) & ((1u << width) - 1u); }

}  // namespace

Builder& Builder::raw(uint32_t w0, uint32_t w1) {
  m_cmds.push_back(Cmd{w0, w1});
  return *this;
}
Builder& Builder::vtx(uint32_t addr, uint32_t n, uint32_t first) {
  return raw(opw(op::VTX) | sh(n, 12, 8) | sh((first + n) * 2, 0, 8), addr);
}
Builder& Builder::modify_vtx(uint32_t where, uint32_t vtx, uint32_t value) {
  return raw(opw(op::MODIFYVTX) | sh(where, 16, 8) | sh(vtx * 2, 0, 16), value);
}
Builder& Builder::tri1(uint32_t v0, uint32_t v1, uint32_t v2) {
  return raw(opw(op::TRI1) | sh(v0 * 2, 16, 8) | sh(v1 * 2, 8, 8) | sh(v2 * 2, 0, 8), 0);
}
Builder& Builder::tri2(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t b0, uint32_t b1, uint32_t b2) {
  return raw(opw(op::TRI2) | sh(a0 * 2, 16, 8) | sh(a1 * 2, 8, 8) | sh(a2 * 2, 0, 8),
             sh(b0 * 2, 16, 8) | sh(b1 * 2, 8, 8) | sh(b2 * 2, 0, 8));
}
Builder& Builder::texture(uint32_t s, uint32_t t, uint32_t level, uint32_t tile, bool on) {
  return raw(opw(op::TEXTURE) | sh(level, 11, 3) | sh(tile, 8, 3) | sh(on ? 1 : 0, 1, 7),
             sh(s, 16, 16) | sh(t, 0, 16));
}
Builder& Builder::pop_mtx(uint32_t count) { return raw(opw(op::POPMTX) | 0x380002, count * 64); }
Builder& Builder::geometry_mode(uint32_t clear, uint32_t set) {
  return raw(opw(op::GEOMETRYMODE) | (~clear & 0xFFFFFF), set);
}
Builder& Builder::mtx(uint32_t addr, uint32_t params) {
  return raw(opw(op::MTX) | sh((64 - 1) / 8, 19, 5) | sh(params ^ kMtxPush, 0, 8), addr);
}
Builder& Builder::moveword(uint32_t index, uint32_t offset, uint32_t data) {
  return raw(opw(op::MOVEWORD) | sh(index, 16, 8) | sh(offset, 0, 16), data);
}
Builder& Builder::movemem(uint32_t size, uint32_t index, uint32_t offset, uint32_t addr) {
  return raw(opw(op::MOVEMEM) | sh((size - 1) / 8, 19, 5) | sh(offset / 8, 8, 8) | sh(index, 0, 8), addr);
}
Builder& Builder::dl(uint32_t addr) { return raw(opw(op::DL), addr); }
Builder& Builder::branch_dl(uint32_t addr) { return raw(opw(op::DL) | 0x010000, addr); }
Builder& Builder::end_dl() { return raw(opw(op::ENDDL), 0); }
Builder& Builder::noop() { return raw(opw(op::NOOP), 0); }
Builder& Builder::othermode_l(uint32_t shift, uint32_t len, uint32_t data) {
  return raw(opw(op::SETOTHERMODE_L) | sh(32 - shift - len, 8, 8) | sh(len - 1, 0, 8), data);
}
Builder& Builder::othermode_h(uint32_t shift, uint32_t len, uint32_t data) {
  return raw(opw(op::SETOTHERMODE_H) | sh(32 - shift - len, 8, 8) | sh(len - 1, 0, 8), data);
}
Builder& Builder::rdp_othermode(uint32_t hi24, uint32_t lo) {
  return raw(opw(op::RDPSETOTHERMODE) | (hi24 & 0xFFFFFF), lo);
}
Builder& Builder::load_sync() { return raw(opw(op::RDPLOADSYNC), 0); }
Builder& Builder::pipe_sync() { return raw(opw(op::RDPPIPESYNC), 0); }
Builder& Builder::tile_sync() { return raw(opw(op::RDPTILESYNC), 0); }
Builder& Builder::full_sync() { return raw(opw(op::RDPFULLSYNC), 0); }
Builder& Builder::scissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
  return raw(opw(op::SETSCISSOR) | sh(ulx, 12, 12) | sh(uly, 0, 12),
             sh(mode, 24, 8) | sh(lrx, 12, 12) | sh(lry, 0, 12));
}
Builder& Builder::prim_depth(uint32_t z, uint32_t dz) {
  return raw(opw(op::SETPRIMDEPTH), sh(z, 16, 16) | sh(dz, 0, 16));
}
Builder& Builder::fill_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
  return raw(opw(op::FILLRECT) | sh(lrx, 12, 12) | sh(lry, 0, 12), sh(ulx, 12, 12) | sh(uly, 0, 12));
}
Builder& Builder::tex_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile,
                           uint32_t s, uint32_t t, uint32_t dsdx, uint32_t dtdy) {
  raw(opw(op::TEXRECT) | sh(lrx, 12, 12) | sh(lry, 0, 12), sh(tile, 24, 3) | sh(ulx, 12, 12) | sh(uly, 0, 12));
  raw(opw(op::RDPHALF_1), sh(s, 16, 16) | sh(t, 0, 16));
  return raw(opw(op::RDPHALF_2), sh(dsdx, 16, 16) | sh(dtdy, 0, 16));
}
Builder& Builder::fill_color(uint32_t c) { return raw(opw(op::SETFILLCOLOR), c); }
Builder& Builder::fog_color(uint32_t rgba) { return raw(opw(op::SETFOGCOLOR), rgba); }
Builder& Builder::blend_color(uint32_t rgba) { return raw(opw(op::SETBLENDCOLOR), rgba); }
Builder& Builder::prim_color(uint32_t minlevel, uint32_t lodfrac, uint32_t rgba) {
  return raw(opw(op::SETPRIMCOLOR) | sh(minlevel, 8, 8) | sh(lodfrac, 0, 8), rgba);
}
Builder& Builder::env_color(uint32_t rgba) { return raw(opw(op::SETENVCOLOR), rgba); }
Builder& Builder::combine(uint32_t w0_low24, uint32_t w1) {
  return raw(opw(op::SETCOMBINE) | (w0_low24 & 0xFFFFFF), w1);
}
Builder& Builder::texture_image(Fmt fmt, Siz siz, uint32_t width, uint32_t addr) {
  return raw(opw(op::SETTIMG) | sh(fmt, 21, 3) | sh(siz, 19, 2) | sh(width - 1, 0, 12), addr);
}
Builder& Builder::depth_image(uint32_t addr) { return raw(opw(op::SETZIMG), addr); }
Builder& Builder::color_image(Fmt fmt, Siz siz, uint32_t width, uint32_t addr) {
  return raw(opw(op::SETCIMG) | sh(fmt, 21, 3) | sh(siz, 19, 2) | sh(width - 1, 0, 12), addr);
}
Builder& Builder::set_tile(Fmt fmt, Siz siz, uint32_t line, uint32_t tmem, uint32_t tile,
                           uint32_t palette, uint32_t cmt, uint32_t maskt, uint32_t shiftt,
                           uint32_t cms, uint32_t masks, uint32_t shifts) {
  return raw(opw(op::SETTILE) | sh(fmt, 21, 3) | sh(siz, 19, 2) | sh(line, 9, 9) | sh(tmem, 0, 9),
             sh(tile, 24, 3) | sh(palette, 20, 4) | sh(cmt, 18, 2) | sh(maskt, 14, 4) |
                 sh(shiftt, 10, 4) | sh(cms, 8, 2) | sh(masks, 4, 4) | sh(shifts, 0, 4));
}
Builder& Builder::tile_size(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
  return raw(opw(op::SETTILESIZE) | sh(uls, 12, 12) | sh(ult, 0, 12),
             sh(tile, 24, 3) | sh(lrs, 12, 12) | sh(lrt, 0, 12));
}
Builder& Builder::load_tile(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
  return raw(opw(op::LOADTILE) | sh(uls, 12, 12) | sh(ult, 0, 12),
             sh(tile, 24, 3) | sh(lrs, 12, 12) | sh(lrt, 0, 12));
}
Builder& Builder::load_block(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t dxt) {
  return raw(opw(op::LOADBLOCK) | sh(uls, 12, 12) | sh(ult, 0, 12),
             sh(tile, 24, 3) | sh(lrs, 12, 12) | sh(dxt, 0, 12));
}
Builder& Builder::load_tlut(uint32_t tile, uint32_t count) {
  return raw(opw(op::LOADTLUT), sh(tile, 24, 3) | sh((count - 1) << 2, 12, 12));
}

uint32_t Builder::write(uint8_t* rdram, uint32_t addr) const {
  for (const Cmd& c : m_cmds) {
    gmem::write_u32(rdram, addr, c.w0);
    gmem::write_u32(rdram, addr + 4, c.w1);
    addr += 8;
  }
  return addr;
}

std::vector<Cmd> read(const uint8_t* rdram, uint32_t addr, size_t n, size_t limit) {
  std::vector<Cmd> out;
  for (size_t i = 0; (n == 0 ? i < limit : i < n); i++, addr += 8) {
    Cmd c{gmem::u32(rdram, addr), gmem::u32(rdram, addr + 4)};
    out.push_back(c);
    if (n == 0 && c.opcode() == op::ENDDL) break;
  }
  return out;
}

const char* opcode_name(uint8_t o) {
  switch (o) {
    case op::VTX: return "G_VTX";
    case op::MODIFYVTX: return "G_MODIFYVTX";
    case op::CULLDL: return "G_CULLDL";
    case op::BRANCH_Z: return "G_BRANCH_Z";
    case op::TRI1: return "G_TRI1";
    case op::TRI2: return "G_TRI2";
    case op::QUAD: return "G_QUAD";
    case op::LINE3D: return "G_LINE3D";
    case op::TEXTURE: return "G_TEXTURE";
    case op::POPMTX: return "G_POPMTX";
    case op::GEOMETRYMODE: return "G_GEOMETRYMODE";
    case op::MTX: return "G_MTX";
    case op::MOVEWORD: return "G_MOVEWORD";
    case op::MOVEMEM: return "G_MOVEMEM";
    case op::LOAD_UCODE: return "G_LOAD_UCODE";
    case op::DL: return "G_DL";
    case op::ENDDL: return "G_ENDDL";
    case op::NOOP: return "G_NOOP";
    case op::RDPHALF_1: return "G_RDPHALF_1";
    case op::SETOTHERMODE_L: return "G_SETOTHERMODE_L";
    case op::SETOTHERMODE_H: return "G_SETOTHERMODE_H";
    case op::TEXRECT: return "G_TEXRECT";
    case op::TEXRECTFLIP: return "G_TEXRECTFLIP";
    case op::RDPLOADSYNC: return "G_RDPLOADSYNC";
    case op::RDPPIPESYNC: return "G_RDPPIPESYNC";
    case op::RDPTILESYNC: return "G_RDPTILESYNC";
    case op::RDPFULLSYNC: return "G_RDPFULLSYNC";
    case op::SETKEYGB: return "G_SETKEYGB";
    case op::SETKEYR: return "G_SETKEYR";
    case op::SETCONVERT: return "G_SETCONVERT";
    case op::SETSCISSOR: return "G_SETSCISSOR";
    case op::SETPRIMDEPTH: return "G_SETPRIMDEPTH";
    case op::RDPSETOTHERMODE: return "G_RDPSETOTHERMODE";
    case op::LOADTLUT: return "G_LOADTLUT";
    case op::RDPHALF_2: return "G_RDPHALF_2";
    case op::SETTILESIZE: return "G_SETTILESIZE";
    case op::LOADBLOCK: return "G_LOADBLOCK";
    case op::LOADTILE: return "G_LOADTILE";
    case op::SETTILE: return "G_SETTILE";
    case op::FILLRECT: return "G_FILLRECT";
    case op::SETFILLCOLOR: return "G_SETFILLCOLOR";
    case op::SETFOGCOLOR: return "G_SETFOGCOLOR";
    case op::SETBLENDCOLOR: return "G_SETBLENDCOLOR";
    case op::SETPRIMCOLOR: return "G_SETPRIMCOLOR";
    case op::SETENVCOLOR: return "G_SETENVCOLOR";
    case op::SETCOMBINE: return "G_SETCOMBINE";
    case op::SETTIMG: return "G_SETTIMG";
    case op::SETZIMG: return "G_SETZIMG";
    case op::SETCIMG: return "G_SETCIMG";
    default: return "G_UNKNOWN";
  }
}

VtxFields vtx_fields(const Cmd& c) {
  uint32_t n = field(c.w0, 12, 8);
  return VtxFields{n, field(c.w0, 1, 7) - n, c.w1};
}
RectFields fill_rect_fields(const Cmd& c) {
  return RectFields{field(c.w1, 12, 12), field(c.w1, 0, 12), field(c.w0, 12, 12), field(c.w0, 0, 12)};
}
RectFields scissor_fields(const Cmd& c) {
  return RectFields{field(c.w0, 12, 12), field(c.w0, 0, 12), field(c.w1, 12, 12), field(c.w1, 0, 12)};
}

std::string disasm(const Cmd& c) {
  char buf[160];
  const char* name = opcode_name(c.opcode());
  switch (c.opcode()) {
    case op::VTX: {
      VtxFields v = vtx_fields(c);
      snprintf(buf, sizeof buf, "%s n=%u v0=%u addr=0x%08X", name, v.n, v.first, v.addr);
      break;
    }
    case op::TRI1:
      snprintf(buf, sizeof buf, "%s %u %u %u", name, field(c.w0, 16, 8) / 2, field(c.w0, 8, 8) / 2,
               field(c.w0, 0, 8) / 2);
      break;
    case op::TRI2:
      snprintf(buf, sizeof buf, "%s %u %u %u / %u %u %u", name, field(c.w0, 16, 8) / 2,
               field(c.w0, 8, 8) / 2, field(c.w0, 0, 8) / 2, field(c.w1, 16, 8) / 2,
               field(c.w1, 8, 8) / 2, field(c.w1, 0, 8) / 2);
      break;
    case op::DL:
      snprintf(buf, sizeof buf, "%s %s addr=0x%08X", name, dl_is_branch(c) ? "branch" : "call", c.w1);
      break;
    case op::MTX: {
      uint32_t p = mtx_params(c);
      snprintf(buf, sizeof buf, "%s %s %s %s addr=0x%08X", name,
               (p & kMtxProjection) ? "projection" : "modelview", (p & kMtxLoad) ? "load" : "mul",
               (p & kMtxPush) ? "push" : "nopush", c.w1);
      break;
    }
    case op::FILLRECT: {
      RectFields r = fill_rect_fields(c);
      snprintf(buf, sizeof buf, "%s ul=(%u.%02u,%u.%02u) lr=(%u.%02u,%u.%02u)", name, r.ulx >> 2,
               (r.ulx & 3) * 25, r.uly >> 2, (r.uly & 3) * 25, r.lrx >> 2, (r.lrx & 3) * 25, r.lry >> 2,
               (r.lry & 3) * 25);
      break;
    }
    case op::SETSCISSOR: {
      RectFields r = scissor_fields(c);
      snprintf(buf, sizeof buf, "%s mode=%u ul=(%u,%u) lr=(%u,%u) (10.2)", name, c.w1 >> 24, r.ulx, r.uly,
               r.lrx, r.lry);
      break;
    }
    case op::SETCIMG:
    case op::SETTIMG:
      snprintf(buf, sizeof buf, "%s fmt=%u siz=%u width=%u addr=0x%08X", name, field(c.w0, 21, 3),
               field(c.w0, 19, 2), field(c.w0, 0, 12) + 1, c.w1);
      break;
    default:
      snprintf(buf, sizeof buf, "%s %08X %08X", name, c.w0, c.w1);
      break;
  }
  return buf;
}

std::string disasm(const std::vector<Cmd>& cmds) {
  std::string out;
  for (const Cmd& c : cmds) {
    out += disasm(c);
    out += '\n';
  }
  return out;
}

}  // namespace dlkit
