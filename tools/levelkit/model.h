// Model resources in the ROM's form: vertex arrays stored planar, 24-byte
// materials and each part's geometry byte code, as the model preparation
// reads them; and the byte code itself, written command by command.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelkit/blocks.h"

namespace levelkit {

struct VertexRec {
  int16_t x = 0, y = 0, z = 0;
  uint16_t flag = 0;
  int16_t s = 0, t = 0;
  uint8_t c[4] = {0, 0, 0, 0};  // colour or normal and alpha
};
// The record's 16 bytes as the console stores them (big-endian halves).
Blob vertex_bytes(const VertexRec& v);
// An ArrayBlock of 16-byte records, planar (byte j of record i at j x count + i) or interleaved.
Blob vertex_array(const std::vector<VertexRec>& v, bool planar);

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
  Blob entry1, entry3, entry4, entry5;               // copied unchanged by preparation
};
// The model resource as the ROM holds it (before packing).
Blob rom_model(const ModelSpec& spec);

// Geometry byte code of one part. Vertex-buffer slots are 0..31; a load
// takes the group's next count vertices (the cursor runs on across parts).
class GeometryCode {
 public:
  GeometryCode& load(uint32_t start, uint32_t count);  // count 1..32
  GeometryCode& matrix(uint8_t n);                     // matrix n of segment 1
  GeometryCode& tri(uint32_t a, uint32_t b, uint32_t c);
  GeometryCode& tri2(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f);
  GeometryCode& texcoord(uint32_t slot, int16_t s, int16_t t);
  // The code with its 0 end.
  std::vector<uint8_t> end() const;

 private:
  std::vector<uint8_t> m_code;
};

}  // namespace levelkit
