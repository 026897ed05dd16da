#include "tools/dlkit/dl.h"

#include <cstdio>

namespace dlkit {

using gbi::Op;

Builder& Builder::add(Cmd c) {
  m_cmds.push_back(c);
  return *this;
}

uint32_t Builder::write(uint8_t* rdram, uint32_t addr) const {
  for (const Cmd& c : m_cmds) {
    gbi::write_cmd(rdram, addr, c);
    addr += 8;
  }
  return addr;
}

std::vector<Cmd> read(const uint8_t* rdram, uint32_t addr, size_t n, size_t limit) {
  std::vector<Cmd> out;
  for (size_t i = 0; (n == 0 ? i < limit : i < n); i++, addr += 8) {
    Cmd c = gbi::read_cmd(rdram, addr);
    out.push_back(c);
    if (n == 0 && c.op() == Op::end_dl) break;
  }
  return out;
}

std::string disasm(const Cmd& c) {
  char buf[160];
  const char* name = gbi::op_name(c.opcode());
  switch (c.op()) {
    case Op::vtx: {
      gbi::Vertices v = gbi::decode_vtx(c);
      snprintf(buf, sizeof buf, "%s n=%u v0=%u addr=0x%08X", name, v.n, v.first, v.addr);
      break;
    }
    case Op::tri1: {
      gbi::Triangle t = gbi::decode_triangle(c.w0);
      snprintf(buf, sizeof buf, "%s %u %u %u", name, t.a, t.b, t.c);
      break;
    }
    case Op::tri2: {
      gbi::Triangle t = gbi::decode_triangle(c.w0), u = gbi::decode_triangle(c.w1);
      snprintf(buf, sizeof buf, "%s %u %u %u / %u %u %u", name, t.a, t.b, t.c, u.a, u.b, u.c);
      break;
    }
    case Op::dl:
      snprintf(buf, sizeof buf, "%s %s addr=0x%08X", name, gbi::dl_is_branch(c) ? "branch" : "call", c.w1);
      break;
    case Op::mtx: {
      uint32_t p = gbi::mtx_params(c);
      snprintf(buf, sizeof buf, "%s %s %s %s addr=0x%08X", name,
               (p & gbi::kMtxProjection) ? "projection" : "modelview", (p & gbi::kMtxLoad) ? "load" : "mul",
               (p & gbi::kMtxPush) ? "push" : "nopush", c.w1);
      break;
    }
    case Op::fill_rect: {
      gbi::Rect r = gbi::decode_fill_rect(c);
      snprintf(buf, sizeof buf, "%s ul=(%u.%02u,%u.%02u) lr=(%u.%02u,%u.%02u)", name, r.ulx >> 2,
               (r.ulx & 3) * 25, r.uly >> 2, (r.uly & 3) * 25, r.lrx >> 2, (r.lrx & 3) * 25, r.lry >> 2,
               (r.lry & 3) * 25);
      break;
    }
    case Op::set_scissor: {
      gbi::Scissor s = gbi::decode_scissor(c);
      snprintf(buf, sizeof buf, "%s mode=%u ul=(%u,%u) lr=(%u,%u) (10.2)", name, s.mode, s.area.ulx, s.area.uly,
               s.area.lrx, s.area.lry);
      break;
    }
    case Op::set_color_image:
    case Op::set_texture_image: {
      gbi::ImageDesc i = gbi::decode_image(c);
      snprintf(buf, sizeof buf, "%s fmt=%u siz=%u width=%u addr=0x%08X", name, static_cast<uint32_t>(i.fmt),
               static_cast<uint32_t>(i.siz), i.width, i.addr);
      break;
    }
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
