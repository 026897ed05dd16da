// Model resources (0x0020D288, 0x0020D5D0): the load callback that turns a
// ROM model (planar vertex arrays, ROM materials, geometry byte code) into
// the form the draws use (interleaved vertices, Materials and one compiled
// display list per part), and the vertex morph between key frames.
#include "game/render/model_prepare.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/records/render/blocks.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/guest/numeric.h"

namespace game::render {

using game::math::ArrayBlock;
using guest::Guest;
using guest::call_guest;

namespace {

// Segment 1: the drawn instance's matrices; segment 2: the model's entry 0
// (or a buffer of its layout).
constexpr uint32_t kMatrixSegment = 1, kVertexSegment = 2;
constexpr uint32_t kMaxVertexLoad = 32;

// One command of the geometry byte code; length 0 ends the part. Both the
// size pass and the compiler decode through here, so the compiled list is
// always as long as the pass counted. vertices: the group's first vertex
// record from entry 0; cursor: records the group's parts loaded before.
struct GeoCommand {
  uint32_t length;
  gbi::Cmd cmd;
  uint32_t loaded;  // vertices the command loads
};

uint32_t two_bytes(const Guest& g, uint32_t p) { return uint32_t{g.u8(p)} << 8 | g.u8(p + 1); }

// Vertex-buffer indices in bits 14..10, 9..5 and 4..0.
struct Tri {
  uint32_t a, b, c;
};
Tri tri_of(uint32_t bits) { return {(bits >> 10) & 0x1F, (bits >> 5) & 0x1F, bits & 0x1F}; }

GeoCommand decode_geometry(const Guest& g, uint32_t p, uint32_t vertices, uint32_t cursor) {
  const uint32_t b0 = g.u8(p);
  if (b0 & 0x80) {
    const Tri t = tri_of(two_bytes(g, p));
    if (!(g.u8(p + 2) & 0x80)) return {2, gbi::tri1(t.a, t.b, t.c), 0};
    const Tri u = tri_of(two_bytes(g, p + 2));
    return {4, gbi::tri2(t.a, t.b, t.c, u.a, u.b, u.c), 0};
  }
  switch ((b0 >> 5) & 3) {
    case 2: return {2, gbi::mtx(gbi::segmented(kMatrixSegment, g.u8(p + 1) * gbi::kMtxBytes), gbi::kMtxLoad), 0};
    case 1: {
      const uint32_t bits = two_bytes(g, p);
      const uint32_t count = (bits & 0x1F) != 0 ? bits & 0x1F : kMaxVertexLoad;
      const uint32_t addr = gbi::segmented(kVertexSegment, vertices + cursor * Vertex::size);
      return {2, gbi::vtx(addr, count, (bits >> 5) & 0x1F), count};
    }
    case 3: {
      const uint32_t st = uint32_t{g.u8(p + 1)} << 24 | uint32_t{g.u8(p + 2)} << 16 | two_bytes(g, p + 3);
      return {5, gbi::modify_vtx(gbi::kModifyVtxSt, b0 & 0x1F, st), 0};
    }
    default:
      // 0x00 ends the part; 0x01..0x1F name no command and end it too.
      return {0, {}, 0};
  }
}

uint32_t geometry_commands(const Guest& g, uint32_t code) {
  uint32_t n = 0;
  for (GeoCommand c; (c = decode_geometry(g, code, 0, 0)).length != 0; code += c.length) n++;
  return n;
}

uint32_t part_size(uint32_t commands) { return kPartList + 8 * (commands + 1); }  // with G_ENDDL

uint32_t groups_size(const Guest& g, uint32_t groups) {
  const uint32_t ng = block_count(g, groups);
  uint32_t size = block_header_size(ng);
  for (uint32_t gi = 0; gi < ng; gi++) {
    const uint32_t group = block_at(g, groups, static_cast<int32_t>(gi));
    const uint32_t np = block_count(g, group);
    size += block_header_size(np);
    for (uint32_t pi = 0; pi < np; pi++)
      size += part_size(geometry_commands(g, block_at(g, block_at(g, group, static_cast<int32_t>(pi)), kPartGeometry)));
  }
  return size;
}

uint32_t prepared_size(const Guest& g, uint32_t rom) {
  uint32_t size = block_header_size(kModelEntries) + groups_size(g, block_at(g, rom, kModelGroups)) + MorphState::size;
  for (int32_t e = 0; e < kRomModelEntries; e++)
    if (e != kModelGroups) size += block_size_of(g, rom, e);
  return size;
}

void set_offset(Guest& g, uint32_t block, uint32_t i, uint32_t off) {
  g.write(block, OffsetBlock::offset(static_cast<int32_t>(i)), off);
}

// Entry 0: the ROM's arrays interleaved at the ROM's offsets.
void build_vertex_arrays(Guest& g, uint32_t rom_arrays, uint32_t out) {
  const uint32_t n = block_count(g, rom_arrays);
  g.write(out, OffsetBlock::count, n);
  for (uint32_t i = 0; i <= n; i++)
    set_offset(g, out, i, g.read(rom_arrays, OffsetBlock::offset(static_cast<int32_t>(i))));
  for (uint32_t i = 0; i < n; i++)
    call_guest(g, sym::array_block_transpose, block_at(g, rom_arrays, static_cast<int32_t>(i)),
               block_at(g, out, static_cast<int32_t>(i)), 0);
}

// A part at out: header, Material, compiled list. Returns its size.
uint32_t build_part(Guest& g, uint32_t rom_part, uint32_t out, uint32_t vertices, uint32_t& cursor) {
  g.write(out, OffsetBlock::count, kPartEntries);
  set_offset(g, out, 0, kPartHeader);
  set_offset(g, out, 1, kPartList);
  call_guest(g, sym::model_inst_from_data, out + kPartHeader, block_at(g, rom_part, kPartMaterial));
  uint32_t at = out + kPartList;
  uint32_t code = block_at(g, rom_part, kPartGeometry);
  for (GeoCommand c; (c = decode_geometry(g, code, vertices, cursor)).length != 0; code += c.length) {
    gbi::write_cmd(g.rdram(), at, c.cmd);
    at += 8;
    cursor += c.loaded;
  }
  gbi::write_cmd(g.rdram(), at, gbi::end_dl());
  const uint32_t size = at + 8 - out;
  set_offset(g, out, 2, size);
  return size;
}

// Entry 2: groups of parts. Group g's lists address vertex array g of the
// new entry 0, its cursor running on across the group's parts.
uint32_t build_groups(Guest& g, uint32_t rom_groups, uint32_t out, uint32_t arrays) {
  const uint32_t ng = block_count(g, rom_groups);
  g.write(out, OffsetBlock::count, ng);
  uint32_t at = block_header_size(ng);
  for (uint32_t gi = 0; gi < ng; gi++) {
    set_offset(g, out, gi, at);
    const uint32_t rom_group = block_at(g, rom_groups, static_cast<int32_t>(gi));
    const uint32_t group = out + at;
    const uint32_t np = block_count(g, rom_group);
    const uint32_t vertices = g.read(arrays, OffsetBlock::offset(static_cast<int32_t>(gi))) + ArrayBlock::records;
    g.write(group, OffsetBlock::count, np);
    uint32_t part_at = block_header_size(np), cursor = 0;
    for (uint32_t pi = 0; pi < np; pi++) {
      set_offset(g, group, pi, part_at);
      part_at += build_part(g, block_at(g, rom_group, static_cast<int32_t>(pi)), group + part_at, vertices, cursor);
    }
    set_offset(g, group, np, part_at);
    at += part_at;
  }
  set_offset(g, out, ng, at);
  return at;
}

void build_model(Guest& g, uint32_t rom, uint32_t out) {
  uint32_t at = block_header_size(kModelEntries);
  set_offset(g, out, 0, at);
  for (int32_t e = 0; e < kModelEntries; e++) {
    const uint32_t dst = out + at;
    if (e == kModelVertexArrays) {
      build_vertex_arrays(g, block_at(g, rom, e), dst);
      at += block_size_of(g, rom, e);
    } else if (e == kModelGroups) {
      at += build_groups(g, block_at(g, rom, e), dst, out + block_header_size(kModelEntries));
    } else if (e == kModelMorph) {
      g.write(dst, MorphState::stamp, kMorphNeverBuilt);
      g.write(dst, MorphState::time, 0.0f);
      at += MorphState::size;
    } else {
      const uint32_t size = block_size_of(g, rom, e);
      call_guest<uint32_t>(g, sym::memcpy, dst, block_at(g, rom, e), static_cast<int32_t>(size));
      at += size;
    }
    set_offset(g, out, static_cast<uint32_t>(e + 1), at);
    g.write(out, OffsetBlock::count, static_cast<uint32_t>(e + 1));
  }
}

// a x (2^scale_bits - w) + b x w, shifted down by scale_bits (arithmetic).
int32_t blend(int32_t a, int32_t b, int32_t w, uint32_t scale_bits) {
  const uint32_t scale = 1u << scale_bits;
  const uint32_t sum = static_cast<uint32_t>(a) * (scale - static_cast<uint32_t>(w)) +
                       static_cast<uint32_t>(b) * static_cast<uint32_t>(w);
  return static_cast<int32_t>(sum) >> scale_bits;
}

}  // namespace

/// 0x0020D288 model_morph_build: a0 prepared model data, a1 f32 time (as
/// bits). Stamps the morph state with frame_counter; with key frames
/// (vertex arrays from 2 on) blends the two around the time into the output
/// array of frame_parity (positions and colour or normal bytes only).
void model_morph_build(Guest& g, uint32_t model, float time) {
  const uint32_t morph = block_at(g, model, kModelMorph);
  g.write(morph, MorphState::stamp, kernel::words::frame_counter.get(g));
  const uint32_t arrays = block_at(g, model, kModelVertexArrays);
  const uint32_t n = block_count(g, arrays);
  if (n <= kMorphFirstKey) return;
  const uint32_t out = block_at(g, arrays, static_cast<int32_t>(kernel::words::frame_parity.get(g)));
  const int32_t keys = static_cast<int32_t>(n - kMorphFirstKey);
  const float k = static_cast<float>(keys);
  //! faithful: the wrap steps by whole loops, so a huge or infinite time loops for long or for ever.
  while (time < 0.0f) time = time + k;
  while (time >= k) time = time - k;
  g.write(morph, MorphState::time, time);

  const int32_t i = guest::f32_to_s32(time);
  const float f = time - static_cast<float>(i);
  const int32_t wb = guest::f32_to_s32(f * data::morph_byte_scale.get(g));
  const int32_t wp = guest::f32_to_s32(f * data::morph_position_scale.get(g));
  const uint32_t a = block_at(g, arrays, guest::mod_s32(i, keys) + static_cast<int32_t>(kMorphFirstKey));
  const uint32_t b = block_at(g, arrays, guest::mod_s32(i + 1, keys) + static_cast<int32_t>(kMorphFirstKey));
  const uint32_t count = g.read(out, ArrayBlock::record_count);
  if (count == 0 || g.read(a, ArrayBlock::record_count) != count || g.read(b, ArrayBlock::record_count) != count)
    return;
  for (uint32_t r = 0; r < count; r++) {
    const uint32_t vo = out + ArrayBlock::records + r * Vertex::size;
    const uint32_t va = a + ArrayBlock::records + r * Vertex::size;
    const uint32_t vb = b + ArrayBlock::records + r * Vertex::size;
    for (Field<int16_t> c : {Vertex::x, Vertex::y, Vertex::z})
      g.write(vo, c, static_cast<int16_t>(blend(g.read(va, c), g.read(vb, c), wp, 16)));
    for (Field<int8_t> c : {Vertex::c0, Vertex::c1, Vertex::c2})
      g.write(vo, c, static_cast<int8_t>(blend(g.read(va, c), g.read(vb, c), wb, 8)));
  }
}
GUEST_ROUTINE(model_morph_build);

/// 0x0020D5D0 model_prepare_callback (also model_prepare): a0 unused, a1
/// LoadRequest; the completion callback of model loads, on the resource
/// worker. Unpacks the loaded data in place, builds the prepared model in
/// one allocation of the size a first pass counts, and makes it the
/// request's data; an allocation failure leaves the request without data.
void model_prepare_callback(Guest& g, guest::Unread, uint32_t request) {
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, 1) == 0) return;
  const uint32_t rom = g.read(g.read(request, kernel::LoadRequest::handle), kernel::MemHandle::data);
  const uint32_t size = prepared_size(g, rom);
  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request, size);
  if (h == 0) {
    call_guest(g, sym::res_replace, guest::unread, request, 0u);
    return;
  }
  build_model(g, rom, g.read(h, kernel::MemHandle::data));
  call_guest(g, sym::res_replace, guest::unread, request, h);
}
GUEST_ROUTINE(model_prepare_callback);

}  // namespace game::render
