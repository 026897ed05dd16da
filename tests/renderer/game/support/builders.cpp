/*
 * Builds texture bytes and model specifications whose contents are computed from seeds and
 * indices, so that data read from the wrong place shows up in a comparison. A texture is an offset
 * block of three entries, and its images and palettes are offset blocks themselves. The two offset
 * functions repeat that layout as arithmetic and have to change together with texture_resource.
 * The model functions only fill in specifications; turning them into ROM bytes is left to the
 * caller.
 */
#include "tests/renderer/game/support/builders.h"

#include <cstddef>

namespace rendertest {

namespace {

constexpr uint32_t header_size(std::size_t count) { return levelkit::offset_block_header(count); }

// Bytes rise by 11 and wrap at 256; a seed one higher shifts every byte by 37. Seed 1 starts 38,
// 49 and seed 2 starts 75, 86.
Blob pattern(uint32_t n, uint32_t seed) {
  Blob b(n);
  for (uint32_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(seed * 37 + i * 11 + 1);
  return b;
}

// Gives entry i the seed plus i. A count of 0 yields an offset block without entries, which is how
// a texture without palettes is made.
Blob repeated(uint32_t count, uint32_t bytes, uint32_t seed) {
  std::vector<Blob> entries;
  for (uint32_t i = 0; i < count; i++) entries.push_back(pattern(bytes, seed + i));
  return offset_block(entries);
}

}  // namespace

Blob texture_resource(const TextureSpec& s) {
  // These eight bytes are the 8 that both offset functions add. Seeds 1 and 100 give image i and
  // palette i different bytes.
  Blob header{s.format, s.anim_step, s.log2_w, s.log2_h, s.min_level, s.variant, 0, 0};
  return offset_block({header, repeated(s.images, s.image_bytes, 1), repeated(s.palettes, s.palette_bytes, 100)});
}

// Skips the outer table, the header and the images' own table, then i images. No padding between
// entries is counted, so the image size must be one for which offset_block adds none.
uint32_t texture_image_offset(const TextureSpec& s, uint32_t i) {
  return header_size(3) + 8 + header_size(s.images) + i * s.image_bytes;
}

uint32_t texture_palette_offset(const TextureSpec& s, uint32_t i) {
  const uint32_t palettes = header_size(3) + 8 + header_size(s.images) + s.images * s.image_bytes;
  return palettes + header_size(s.palettes) + i * s.palette_bytes;
}

// Record 2 of array 1 has n = 1020 and holds 1020, 1021, 1022, 2, 1024, 1025 and the bytes 18, 3,
// 4, 0xF1. Values stay distinct for fewer than 100 records per array, as record 100 would reach
// the next array's n.
std::vector<VertexRec> numbered_vertices(uint32_t count, uint32_t array) {
  std::vector<VertexRec> v(count);
  for (uint32_t i = 0; i < count; i++) {
    const auto n = static_cast<int16_t>(array * 1000 + i * 10);
    v[i] = VertexRec{n,
                     static_cast<int16_t>(n + 1),
                     static_cast<int16_t>(n + 2),
                     static_cast<uint16_t>(i),
                     static_cast<int16_t>(n + 4),
                     static_cast<int16_t>(n + 5),
                     {static_cast<uint8_t>(array * 16 + i), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 2),
                      static_cast<uint8_t>(0xF0 + array)}};
  }
  return v;
}

ModelSpec model_of(const std::vector<std::vector<RomMaterialSpec>>& groups) {
  ModelSpec m;
  for (size_t gi = 0; gi < groups.size(); gi++) {
    // The group index serves as the array number, so the single vertex differs from group to
    // group.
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
  // Copied after plain is filled in, so the textured part shares its flags and prim bytes.
  RomMaterialSpec textured = plain;
  textured.texture = 3, textured.batch = 0x22, textured.s_scale = 0x800, textured.t_scale = 0x400;
  // Group 0: load 8 into slots 0..7, two triangles, one matrix; then load 5 into slots 0..4 and a triangle.
  m.groups.push_back(
      {numbered_vertices(13, 0),
       {{plain, {0x20, 0x08, 0x80, 0x22, 0x85, 0x43, 0x40, 0x01, 0x00}}, {textured, {0x20, 0x05, 0x80, 0x22, 0x00}}}});
  // Group 1: load 4, a texture-coordinate edit, a triangle.
  m.groups.push_back(
      {numbered_vertices(4, 1), {{plain, {0x20, 0x04, 0x62, 0x01, 0x00, 0x02, 0x00, 0x80, 0x43, 0x00}}}});
  // Seeds are 200 plus the entry number. Entries 3 and 5 have the same size, and only their bytes
  // tell them apart.
  m.entry1 = pattern(24, 201);
  m.entry3 = pattern(8, 203);
  m.entry4 = pattern(16, 204);
  m.entry5 = pattern(8, 205);
  return m;
}

}  // namespace rendertest
