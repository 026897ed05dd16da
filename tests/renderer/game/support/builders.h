// Offers: synthetic texture and model resources in the ROM's form (big-endian bytes), for the renderer's
// tests and the later drawing tests.
//
// The ROM formats themselves are tools/levelkit's; these are the tests'
// patterned contents.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelkit/blocks.h"
#include "tools/levelkit/model.h"

namespace rendertest {

using levelkit::Blob;
using levelkit::offset_block;
using levelkit::put_be16;
using levelkit::put_be32;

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

using levelkit::GroupSpec;
using levelkit::ModelSpec;
using levelkit::PartSpec;
using levelkit::rom_material;
using levelkit::rom_model;
using levelkit::RomMaterialSpec;
using levelkit::vertex_array;
using levelkit::vertex_bytes;
using levelkit::VertexRec;

// Records whose every byte tells its array, record and byte apart.
std::vector<VertexRec> numbered_vertices(uint32_t count, uint32_t array);

// A model of the groups' part materials: one vertex per group, parts
// without geometry (their compiled lists hold only G_ENDDL).
ModelSpec model_of(const std::vector<std::vector<RomMaterialSpec>>& groups);

// A model with two groups as the tests use it: group 0 with 13 vertices and
// two parts that load 8 and then 5, group 1 with 4 vertices and one part;
// entries 1, 3, 4 and 5 small blobs of their own.
ModelSpec two_group_model();

}  // namespace rendertest
