// Offers: synthetic texture and model resources in the ROM's form (big-endian bytes), for the renderer's
// tests and the later drawing tests.
//
// Blocks are built as the game builds them: an OffsetBlock's header is the
// count and count + 1 offsets rounded up to 8 bytes, entries follow in order.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testcart/cart.h"

namespace rendertest {

using Blob = std::vector<uint8_t>;

using testcart::offset_block;
using testcart::put_be16;
using testcart::put_be32;

// --- textures ---

struct TextureSpec {
  uint8_t format = 0, anim_step = 1, log2_w = 5, log2_h = 5, min_level = 0, variant = 0;
  uint32_t images = 1;
  uint32_t palettes = 1;
  uint32_t image_bytes = 16;    // each image's (content: a byte pattern)
  uint32_t palette_bytes = 32;  // each palette's
};
// {header (8 bytes), images, palettes}.
Blob texture_resource(const TextureSpec& spec);
// Offsets of image i and palette i from the resource's start (as tex_load addresses them).
uint32_t texture_image_offset(const TextureSpec& spec, uint32_t i);
uint32_t texture_palette_offset(const TextureSpec& spec, uint32_t i);

// --- models ---

struct VertexRec {
  int16_t x = 0, y = 0, z = 0;
  uint16_t flag = 0;
  int16_t s = 0, t = 0;
  uint8_t c[4] = {0, 0, 0, 0};  // colour or normal and alpha
};
// Records whose every byte tells its array, record and byte apart.
std::vector<VertexRec> numbered_vertices(uint32_t count, uint32_t array);
// The record's 16 bytes as the console stores them (big-endian halves).
Blob vertex_bytes(const VertexRec& v);

struct RomMaterialSpec {
  int32_t texture = -1;  // level texture table index; -1 none
  uint32_t batch = 0, flags = 0;
  uint8_t prim[4] = {0, 0, 0, 0}, env[4] = {0, 0, 0, 0};
  uint16_t s_scale = 0, t_scale = 0;
};
Blob rom_material(const RomMaterialSpec& m);

struct PartSpec {
  RomMaterialSpec material;
  std::vector<uint8_t> code;  // geometry byte code, with its 0 end
};
struct GroupSpec {
  std::vector<VertexRec> vertices;  // the group's vertex array (group g uses array g)
  std::vector<PartSpec> parts;
};
struct ModelSpec {
  std::vector<GroupSpec> groups;
  std::vector<std::vector<VertexRec>> extra_arrays;  // vertex arrays after the groups' (key frames)
  Blob entry1, entry3, entry4, entry5;                // copied unchanged by preparation
};
// An ArrayBlock of 16-byte records, planar (byte j of record i at j x count + i) or interleaved.
Blob vertex_array(const std::vector<VertexRec>& v, bool planar);
// The model resource as the ROM holds it (before packing).
Blob rom_model(const ModelSpec& spec);

// A model of the groups' part materials: one vertex per group, parts
// without geometry (their compiled lists hold only G_ENDDL).
ModelSpec model_of(const std::vector<std::vector<RomMaterialSpec>>& groups);

// A model with two groups as the tests use it: group 0 with 13 vertices and
// two parts that load 8 and then 5, group 1 with 4 vertices and one part;
// entries 1, 3, 4 and 5 small blobs of their own.
ModelSpec two_group_model();

}  // namespace rendertest
