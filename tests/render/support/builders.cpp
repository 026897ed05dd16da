/*
 * Turns plain specs into texture and model resources, working from the inside out: records and
 * materials become big-endian bytes, and offset_block nests them into parts, groups and the whole
 * resource. The texture offset functions repeat the layout arithmetic by hand, so a change to the
 * texture layout has to be made in both places. Contents are computed from indices, which lets a
 * test recognise a misplaced entry by its values.
 */
#include "tests/render/support/builders.h"

#include <cstddef>

namespace rendertest {

namespace {

constexpr uint32_t header_size(std::size_t count) { return testcart::offset_block_header(count); }

// Byte i is seed * 37 + i * 11 + 1 modulo 256, so seed 1 gives 38, 49, 60. Both factors are odd,
// so neighbouring offsets and neighbouring seeds give different bytes.
Blob pattern(uint32_t n, uint32_t seed) {
  Blob b(n);
  for (uint32_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(seed * 37 + i * 11 + 1);
  return b;
}

Blob repeated(uint32_t count, uint32_t bytes, uint32_t seed) {
  std::vector<Blob> entries;
  for (uint32_t i = 0; i < count; i++) entries.push_back(pattern(bytes, seed + i));
  return offset_block(entries);
}

}  // namespace

Blob texture_resource(const TextureSpec& s) {
  Blob header{s.format, s.anim_step, s.log2_w, s.log2_h, s.min_level, s.variant, 0, 0};
  // Image seeds count up from 1 and palette seeds from 100, which keeps the two kinds of content
  // apart for small counts.
  return offset_block({header, repeated(s.images, s.image_bytes, 1), repeated(s.palettes, s.palette_bytes, 100)});
}

// Skips the outer header of three entries, the 8 header bytes and the images' own header. The sum
// counts no padding between images, and i is not checked against s.images.
uint32_t texture_image_offset(const TextureSpec& s, uint32_t i) {
  return header_size(3) + 8 + header_size(s.images) + i * s.image_bytes;
}

uint32_t texture_palette_offset(const TextureSpec& s, uint32_t i) {
  const uint32_t palettes = header_size(3) + 8 + header_size(s.images) + s.images * s.image_bytes;
  return palettes + header_size(s.palettes) + i * s.palette_bytes;
}

std::vector<VertexRec> numbered_vertices(uint32_t count, uint32_t array) {
  std::vector<VertexRec> v(count);
  for (uint32_t i = 0; i < count; i++) {
    // Record 3 of array 1 gets n = 1030: x, y, z are 1030, 1031, 1032, the flag is 3, s and t are
    // 1034 and 1035, and the colour bytes are 0x13, 4, 5, 0xF1. From 16 records on, the first
    // colour byte runs into the next array's values.
    const auto n = static_cast<int16_t>(array * 1000 + i * 10);
    v[i] = VertexRec{n, static_cast<int16_t>(n + 1), static_cast<int16_t>(n + 2), static_cast<uint16_t>(i),
                     static_cast<int16_t>(n + 4), static_cast<int16_t>(n + 5),
                     {static_cast<uint8_t>(array * 16 + i), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 2),
                      static_cast<uint8_t>(0xF0 + array)}};
  }
  return v;
}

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
  Blob b;
  const auto count = static_cast<uint32_t>(v.size());
  put_be32(b, 16);
  put_be32(b, count);
  Blob records;
  for (const VertexRec& r : v) {
    Blob one = vertex_bytes(r);
    records.insert(records.end(), one.begin(), one.end());
  }
  // Planar form gathers byte 0 of every record, then byte 1, and so on. With 13 records, byte 1 of
  // record 2 moves from 2 * 16 + 1 = 33 to 1 * 13 + 2 = 15.
  if (planar) {
    Blob p(records.size());
    for (uint32_t i = 0; i < count; i++)
      for (uint32_t j = 0; j < 16; j++) p[j * count + i] = records[i * 16 + j];
    records = p;
  }
  b.insert(b.end(), records.begin(), records.end());
  return b;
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
      // Rounds the code up to a multiple of 8 with zeros: 9 bytes become 16, 5 become 8, and 8
      // stay 8. The padding comes after the code's own 0 end.
      code.resize((code.size() + 7) & ~std::size_t{7}, 0);
      parts.push_back(offset_block({rom_material(p.material), code}));
    }
    groups.push_back(offset_block(parts));
  }
  // These go after the groups' arrays, so that group g still finds its vertices in array g.
  for (const std::vector<VertexRec>& a : spec.extra_arrays) arrays.push_back(vertex_array(a, true));
  return offset_block({offset_block(arrays), spec.entry1, offset_block(groups), spec.entry3, spec.entry4, spec.entry5});
}

ModelSpec model_of(const std::vector<std::vector<RomMaterialSpec>>& groups) {
  ModelSpec m;
  for (size_t gi = 0; gi < groups.size(); gi++) {
    GroupSpec gr{numbered_vertices(1, static_cast<uint32_t>(gi)), {}};
    for (const RomMaterialSpec& mat : groups[gi]) gr.parts.push_back({mat, {0x00}});
    m.groups.push_back(gr);
  }
  return m;
}

ModelSpec two_group_model() {
  ModelSpec m;
  RomMaterialSpec plain;
  plain.batch = 0x11, plain.flags = 0x4, plain.prim[0] = 10, plain.prim[1] = 20, plain.prim[2] = 30, plain.prim[3] = 40;
  RomMaterialSpec textured = plain;
  textured.texture = 3, textured.batch = 0x22, textured.s_scale = 0x800, textured.t_scale = 0x400;
  // Group 0: load 8 into slots 0..7, two triangles, one matrix; then load 5 into slots 0..4 and a triangle.
  m.groups.push_back({numbered_vertices(13, 0),
                      {{plain, {0x20, 0x08, 0x80, 0x22, 0x85, 0x43, 0x40, 0x01, 0x00}},
                       {textured, {0x20, 0x05, 0x80, 0x22, 0x00}}}});
  // Group 1: load 4, a texture-coordinate edit, a triangle.
  m.groups.push_back({numbered_vertices(4, 1), {{plain, {0x20, 0x04, 0x62, 0x01, 0x00, 0x02, 0x00, 0x80, 0x43, 0x00}}}});
  m.entry1 = pattern(24, 201);
  m.entry3 = pattern(8, 203);
  m.entry4 = pattern(16, 204);
  m.entry5 = pattern(8, 205);
  return m;
}

}  // namespace rendertest
