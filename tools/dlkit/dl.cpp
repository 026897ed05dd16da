/*
 * Turns display lists and the data they point at into guest memory bytes, and turns commands back
 * into text. Builder collects commands in order and write stores them 8 bytes apart, while the
 * write_ functions lay out vertices, matrices, viewports and lights as big-endian words. In the
 * other direction, read collects commands from memory and disasm formats them one per line.
 * Addresses are the caller's to choose: nothing here allocates guest memory or checks that two
 * pieces do not overlap.
 */
#include "tools/dlkit/dl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lib/guest/mem.h"

namespace dlkit {

using gbi::Op;

Builder& Builder::add(Cmd c) {
  m_cmds.push_back(c);
  return *this;
}

// The returned address lets a caller place the next list directly behind this one. An empty
// builder writes nothing and returns addr unchanged.
uint32_t Builder::write(uint8_t* rdram, uint32_t addr) const {
  for (const Cmd& c : m_cmds) {
    gbi::write_cmd(rdram, addr, c);
    addr += 8;
  }
  return addr;
}

void write_vertices(uint8_t* rdram, uint32_t addr, const std::vector<Vertex>& v) {
  for (const Vertex& x : v) {
    // Signed coordinates are cast to 16 bits before packing, so a negative x cannot spread its
    // sign bits over the neighbouring half.
    gmem::write_u32(rdram, addr, gbi::halves(static_cast<uint16_t>(x.x), static_cast<uint16_t>(x.y)));
    // The half after z is written as 0, so a reused address keeps no old bits there.
    gmem::write_u32(rdram, addr + 4, gbi::halves(static_cast<uint16_t>(x.z), 0));
    gmem::write_u32(rdram, addr + 8, gbi::halves(static_cast<uint16_t>(x.s), static_cast<uint16_t>(x.t)));
    gmem::write_u32(rdram, addr + 12, (uint32_t{x.r} << 24) | (uint32_t{x.g} << 16) | (uint32_t{x.b} << 8) | x.a);
    addr += gbi::kVertexBytes;
  }
}

namespace {
uint8_t s8_unit(float v) {
  // Without the clamp, 1.01 would round to 128 and wrap to -128. The scale of 127 keeps both ends
  // symmetric: 1 gives 0x7F, -1 gives 0x81, and 0.5 rounds to 64.
  return static_cast<uint8_t>(static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)));
}
}  // namespace

Vertex lit_vertex(int16_t x, int16_t y, int16_t z, float nx, float ny, float nz, int16_t s, int16_t t) {
  return Vertex{x, y, z, s, t, s8_unit(nx), s8_unit(ny), s8_unit(nz), 255};
}

void write_matrix(uint8_t* rdram, uint32_t addr, const float (&m)[16]) {
  uint32_t w[16];
  gbi::encode_fixed_matrix_words(m, w);
  for (uint32_t i = 0; i < 16; i++) gmem::write_u32(rdram, addr + i * 4, w[i]);
}

void write_viewport(uint8_t* rdram, uint32_t addr, int16_t sx, int16_t sy, int16_t sz, int16_t tx, int16_t ty,
                    int16_t tz) {
  auto h = [](int16_t a, int16_t b) { return gbi::halves(static_cast<uint16_t>(a), static_cast<uint16_t>(b)); };
  // The scale fills the first 8 bytes and the translation the next 8, each as three halves and a
  // zero.
  gmem::write_u32(rdram, addr, h(sx, sy));
  gmem::write_u32(rdram, addr + 4, h(sz, 0));
  gmem::write_u32(rdram, addr + 8, h(tx, ty));
  gmem::write_u32(rdram, addr + 12, h(tz, 0));
}

void write_light(uint8_t* rdram, uint32_t addr, uint32_t rgb, float dx, float dy, float dz) {
  // The colour moves to the top three bytes, so 0x102030 becomes 0x10203000. The record holds it
  // twice, hence the two equal words.
  const uint32_t colour = (rgb & 0xFFFFFF) << 8;
  gmem::write_u32(rdram, addr, colour);
  gmem::write_u32(rdram, addr + 4, colour);
  gmem::write_u32(rdram, addr + 8,
                  (uint32_t{s8_unit(dx)} << 24) | (uint32_t{s8_unit(dy)} << 16) | (uint32_t{s8_unit(dz)} << 8));
  gmem::write_u32(rdram, addr + 12, 0);
}

void write_point_light(uint8_t* rdram, uint32_t addr, float x, float y, float z, uint32_t rgb, uint16_t radius) {
  // The fraction is cut toward zero, so -12.7 is stored as -12. The value must fit in 16 signed
  // bits, since converting a float outside that range is undefined.
  auto s16 = [](float v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); };
  gmem::write_u32(rdram, addr, gbi::halves(s16(-x), s16(y)));
  // Red, green and blue at +6..+8, the radius at +0x0A.
  gmem::write_u32(rdram, addr + 4, gbi::halves(s16(-z), (rgb >> 8) & 0xFFFF));
  // For rgb 0x112233 the word before ends in 0x1122 and this one starts with 0x33. The byte at +9
  // stays 0.
  gmem::write_u32(rdram, addr + 8, ((rgb & 0xFF) << 24) | radius);
  gmem::write_u32(rdram, addr + 12, 0x7F80);
}

std::vector<Cmd> read(const uint8_t* rdram, uint32_t addr, size_t n, size_t limit) {
  std::vector<Cmd> out;
  // With n given, exactly n commands are read: limit is ignored and an end command does not stop
  // the loop. Reading is linear, so called or branched lists are not followed.
  for (size_t i = 0; (n == 0 ? i < limit : i < n); i++, addr += 8) {
    Cmd c = gbi::read_cmd(rdram, addr);
    out.push_back(c);
    // The end command is already in out when the loop stops. If none turns up, the result simply
    // holds limit commands.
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
      snprintf(buf, sizeof buf, "%s %s %s %s addr=0x%08X", name, (p & gbi::kMtxProjection) ? "projection" : "modelview",
               (p & gbi::kMtxLoad) ? "load" : "mul", (p & gbi::kMtxPush) ? "push" : "nopush", c.w1);
      break;
    }
    case Op::fill_rect: {
      gbi::Rect r = gbi::decode_fill_rect(c);
      // The low two bits are quarters of a pixel, so times 25 they print as hundredths: 13 becomes
      // 3.25.
      snprintf(buf, sizeof buf, "%s ul=(%u.%02u,%u.%02u) lr=(%u.%02u,%u.%02u)", name, r.ulx >> 2, (r.ulx & 3) * 25,
               r.uly >> 2, (r.uly & 3) * 25, r.lrx >> 2, (r.lrx & 3) * 25, r.lry >> 2, (r.lry & 3) * 25);
      break;
    }
    case Op::set_scissor: {
      gbi::Scissor s = gbi::decode_scissor(c);
      // Unlike the rectangle above, these are printed as raw 10.2 values: 320 pixels show as 1280.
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
    // Commands without a case of their own still show both raw words, so a trace loses nothing of
    // them.
    default: snprintf(buf, sizeof buf, "%s %08X %08X", name, c.w0, c.w1); break;
  }
  return buf;
}

std::string disasm(const std::vector<Cmd>& cmds) {
  std::string out;
  for (const Cmd& c : cmds) {
    // Each command ends in a newline, the last one included, and an empty list gives an empty
    // string.
    out += disasm(c);
    out += '\n';
  }
  return out;
}

}  // namespace dlkit
