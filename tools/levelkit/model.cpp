/*
 * Serialises models into nested blocks of big-endian records and assembles geometry byte code. In
 * rom_model each part becomes a material and code pair inside its group's block, while the vertex
 * arrays of all groups gather in a block of their own. GeometryCode appends commands to a private
 * buffer and returns itself so that calls chain; end works on a copy, so more commands can still
 * be added afterwards.
 */
#include "tools/levelkit/model.h"

#include <stdexcept>

namespace levelkit {

namespace {

uint16_t tri_bits(uint32_t a, uint32_t b, uint32_t c) {
  // A larger slot would spill into the neighbouring 5-bit field or the top bit that marks a
  // triangle. Slots 1, 2, 3 pack to 0x8443.
  if (a > 31 || b > 31 || c > 31) throw std::out_of_range("a vertex-buffer slot beyond 31");
  return static_cast<uint16_t>(0x8000 | a << 10 | b << 5 | c);
}

}  // namespace

Blob vertex_bytes(const VertexRec& v) {
  Blob b;
  for (int16_t h : {v.x, v.y, v.z}) put_be16(b, static_cast<uint16_t>(h));
  put_be16(b, v.flag);
  put_be16(b, static_cast<uint16_t>(v.s));
  put_be16(b, static_cast<uint16_t>(v.t));
  b.insert(b.end(), v.c, v.c + 4);
  return b;
}

Blob vertex_array(const std::vector<VertexRec>& v, bool planar) {
  Blob records;
  for (const VertexRec& r : v) append(records, vertex_bytes(r));
  return planar ? planar_array_block(16, records) : array_block(16, records);
}

Blob rom_material(const RomMaterialSpec& m) {
  Blob b;
  put_be32(b, static_cast<uint32_t>(m.texture));
  put_be32(b, m.batch);
  put_be32(b, m.flags);
  b.insert(b.end(), m.prim, m.prim + 4);
  b.insert(b.end(), m.env, m.env + 4);
  put_be16(b, m.s_scale);
  put_be16(b, m.t_scale);
  return b;
}

Blob rom_model(const ModelSpec& spec) {
  std::vector<Blob> arrays, groups;
  for (const GroupSpec& gr : spec.groups) {
    arrays.push_back(vertex_array(gr.vertices, true));
    std::vector<Blob> parts;
    for (const PartSpec& p : gr.parts) {
      Blob code = p.code;
      // Rounds the length up to a multiple of 8 with zeros, which fall after the code's own end: 5
      // bytes become 8, and 8 stay 8.
      code.resize((code.size() + 7) & ~std::size_t{7}, 0);
      parts.push_back(offset_block({rom_material(p.material), code}));
    }
    groups.push_back(offset_block(parts));
  }
  // These must follow the groups' arrays, or group g would no longer find its vertices in array g.
  for (const std::vector<VertexRec>& a : spec.extra_arrays) arrays.push_back(vertex_array(a, true));
  return offset_block({offset_block(arrays), spec.entry1, offset_block(groups), spec.entry3, spec.entry4, spec.entry5});
}

GeometryCode& GeometryCode::load(uint32_t start, uint32_t count) {
  if (count < 1 || count > 32 || start > 31) throw std::out_of_range("a vertex load beyond the buffer");
  // The count field has five bits, so 32 is stored as 0: load(0, 32) gives 0x2000 and load(2, 3)
  // gives 0x2043.
  const uint16_t bits = static_cast<uint16_t>(0x2000 | start << 5 | (count & 31));
  m_code.push_back(static_cast<uint8_t>(bits >> 8));
  m_code.push_back(static_cast<uint8_t>(bits));
  return *this;
}

GeometryCode& GeometryCode::matrix(uint8_t n) {
  m_code.push_back(0x40);
  m_code.push_back(n);
  return *this;
}

GeometryCode& GeometryCode::tri(uint32_t a, uint32_t b, uint32_t c) {
  const uint16_t t = tri_bits(a, b, c);
  m_code.push_back(static_cast<uint8_t>(t >> 8));
  m_code.push_back(static_cast<uint8_t>(t));
  return *this;
}

GeometryCode& GeometryCode::tri2(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
  return tri(a, b, c).tri(d, e, f);
}

GeometryCode& GeometryCode::texcoord(uint32_t slot, int16_t s, int16_t t) {
  if (slot > 31) throw std::out_of_range("a vertex-buffer slot beyond 31");
  // Command and slot share this byte, then s and t follow high byte first: slot 3 with s = 256 and
  // t = -1 gives 63 01 00 FF FF.
  m_code.push_back(static_cast<uint8_t>(0x60 | slot));
  for (int16_t h : {s, t}) {
    m_code.push_back(static_cast<uint8_t>(static_cast<uint16_t>(h) >> 8));
    m_code.push_back(static_cast<uint8_t>(h));
  }
  return *this;
}

std::vector<uint8_t> GeometryCode::end() const {
  std::vector<uint8_t> code = m_code;
  code.push_back(0);
  return code;
}

}  // namespace levelkit
