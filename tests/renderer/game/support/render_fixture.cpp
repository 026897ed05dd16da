/*
 * Prepares guest memory for renderer tests and stands in for the services the renderer calls.
 * SetUp points the display list head at an empty buffer, invalidates the caches, seeds the morph
 * constants and installs the fakes. A test then places resources, wraps them in handles or
 * requests, calls game routines and compares the emitted commands or the recorded calls. The fakes
 * of res_get, res_addref and res_release share one count per handle, which unbalanced() reports.
 */
#include "tests/renderer/game/support/render_fixture.h"

#include <cstdio>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/packed_block.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "tests/support/data_image.h"
#include "tools/dlkit/dl.h"

namespace rendertest {

using guest::Guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;

namespace {

std::string hex(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

}  // namespace

void fake_model_inst_from_data(tftest::Fakes& fakes) {
  fakes.fake(sym::model_inst_from_data, [](Guest& tg) {
    using game::render::Material;
    using game::render::RomMaterial;
    const uint32_t m = tg.a0(), rom = tg.a1();
    tg.write(m, Material::flags, tg.read(rom, RomMaterial::flags));
    tg.write(m, Material::batch, tg.read(rom, RomMaterial::batch));
    // Copies eight consecutive bytes starting at prim_r, so it relies on both records keeping
    // these bytes together and in the same order.
    for (uint32_t i = 0; i < 8; i++) tg.write_u8(m + Material::prim_r.off + i, tg.u8(rom + RomMaterial::prim + i));
    tg.write(m, Material::s_scale, tg.read(rom, RomMaterial::s_scale));
    tg.write(m, Material::t_scale, tg.read(rom, RomMaterial::t_scale));
    // A texture of -1 means none: the key becomes 0 and the handle's size is left alone. Any other
    // index goes through the real tex_handle_set_world, which gets its key and size from the
    // texture table faked below.
    const int32_t tex = tg.read(rom, RomMaterial::texture);
    if (tex == -1)
      tg.write(m + Material::tex, game::render::TexHandle::key, 0);
    else
      game::guest::call_guest(tg, sym::tex_handle_set_world, m + Material::tex, tex);
  });
}

void RenderTest::SetUp() {
  m_guest.set_up();
  game::kernel::words::display_list_head.set(g, kDisplayList);
  invalidate_caches();
  tftest::DataImageWriter d(g);
  d.put(game::render::data::morph_byte_scale, kMorphByteScale);
  d.put(game::render::data::morph_position_scale, kMorphPositionScale);
  install_fakes();
}

// The head marks the end of what was appended, at 8 bytes a command: a head of 0x80200010 means
// two commands.
std::vector<gbi::Cmd> RenderTest::emitted() const {
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  if (head <= kDisplayList) return {};  // dlkit::read takes 0 as "up to G_ENDDL"
  return dlkit::read(rdram, kDisplayList, (head - kDisplayList) / 8);
}

// The placeholder keeps a failure message readable when no command was appended.
std::string RenderTest::listing() const {
  std::vector<gbi::Cmd> cmds = emitted();
  return cmds.empty() ? std::string("(nothing)") : dlkit::disasm(cmds);
}

// Moves the head back and leaves the old bytes in the buffer; emitted() stops at the head and does
// not see them.
void RenderTest::clear_list() { game::kernel::words::display_list_head.set(g, kDisplayList); }

void RenderTest::invalidate_caches() {
  game::render::combine_mode_cache.set(g, game::render::kNoMode);
  game::render::render_mode_cache.set(g, game::render::kNoMode);
  // Resetting the key is enough to force a full texture load; the remembered image, palette and
  // flags may keep their old values.
  game::render::tex_last_key.set(g, 0);
}

// Hands out addresses in rising order and reuses none. The next address is rounded up to 8: after
// 12 bytes at 0x80220000 it is 0x80220010. When the area is full the test is marked failed and
// nothing is written, but an address still comes back, and later calls fail as well.
uint32_t RenderTest::place(const Blob& bytes) {
  const uint32_t at = m_next_data;
  m_next_data = (at + static_cast<uint32_t>(bytes.size()) + 7) & ~7u;
  if (m_next_data > kDataEnd) {
    ADD_FAILURE() << "the fixture's data area is full";
    return at;
  }
  for (size_t i = 0; i < bytes.size(); i++) g.write_u8(at + static_cast<uint32_t>(i), bytes[i]);
  return at;
}

uint32_t RenderTest::make_handle(uint32_t data) {
  const uint32_t h = m_next_handle;
  m_next_handle += MemHandle::size_bytes;
  // Clears the whole record first, so refs starts at 0 and a test sees no leftover fields.
  g.fill(h, 0, MemHandle::size_bytes);
  g.write(h, MemHandle::data, data);
  return h;
}

uint32_t RenderTest::make_request(const Blob& bytes) {
  const uint32_t r = m_next_request;
  m_next_request += LoadRequest::size_bytes;
  g.fill(r, 0, LoadRequest::size_bytes);
  g.write(r, LoadRequest::handle, make_handle(place(bytes)));
  return r;
}

std::string RenderTest::unbalanced() const {
  std::string out;
  // A positive count is a reference still held, a negative one a release too many; both are
  // reported.
  for (const auto& [h, n] : m_held)
    if (n != 0) out += "handle " + hex(h) + " keeps " + std::to_string(n) + " reference(s)\n";
  return out;
}

// Not part of SetUp: a test that wants it calls it before drawing.
void RenderTest::fake_material_emit() {
  fake(sym::material_emit, [this](Guest& tg) {
    const uint32_t m = tg.a0();
    // The first four arguments arrive in registers and the fifth on the stack, hence stack_arg(4).
    emits.push_back({m, static_cast<int32_t>(tg.a1()), static_cast<int32_t>(tg.a2()), static_cast<int8_t>(tg.a3()),
                     tg.stack_arg(4)});
    auto it = emit_results.find(m);
    const int32_t r = it != emit_results.end() ? it->second : 1;
    // A result of 0 appends no marker, so the list shows just the materials that reported
    // something.
    if (r != 0) game::kernel::dl_append(tg, material_marker(m));
    tg.set_v0(static_cast<uint32_t>(r));
  });
}

// Model, group table and group are nested offset blocks. Each offset counts from the start of its
// own block, so every step adds it to that block's address.
uint32_t RenderTest::part_of(uint32_t model, int32_t group, int32_t part) const {
  auto entry = [this](uint32_t block, int32_t i) { return block + g.read(block, game::math::OffsetBlock::offset(i)); };
  return entry(entry(entry(model, game::render::kModelGroups), group), part);
}

uint32_t RenderTest::prepare(const Blob& rom_model) {
  const uint32_t r = make_request(rom_model);
  game::guest::call_guest(g, sym::model_prepare_callback, guest::unread, r);
  // Read back from the request because the callback may have changed it: the res_replace fake
  // stores a new handle there, and a failed unpack stores 0.
  const uint32_t h = g.read(r, LoadRequest::handle);
  return h != 0 ? g.read(h, MemHandle::data) : 0;
}

// The fakes write into this fixture's members through this. Parameters of type Unread keep an
// argument's position without recording its value.
void RenderTest::install_fakes() {
  fake(sym::res_get, [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg,
                            uint32_t callback, guest::Unread, uint32_t sync) {
    gets.push_back({key, size, flags, callback_arg, callback, sync});
    auto it = m_answers.find(key);
    // A key without an answer returns 0 and takes no reference, as for a resource still pending.
    const uint32_t h = it != m_answers.end() ? it->second : 0;
    if (h != 0) m_held[h]++;
    return h;
  });
  fake(sym::res_addref, [this](guest::Unread, uint32_t h) {
    addrefs.push_back(h);
    m_held[h]++;
  });
  fake(sym::res_release, [this](guest::Unread, uint32_t h) {
    releases.push_back(h);
    m_held[h]--;
  });
  fake(sym::res_touch, [this](guest::Unread, uint32_t h) { touched.push_back(h); });
  fake(sym::res_load_unpack, [this](Guest& tg, uint32_t request, uint32_t in_place) -> uint32_t {
    unpacks.push_back({request, static_cast<int32_t>(in_place)});
    if (unpack_fails) tg.write(request, LoadRequest::handle, 0);
    return unpack_fails ? 0 : 1;  // unpacked data stays where it is
  });
  // The size is recorded even when the allocation is set to fail. The new handle starts with refs
  // 1, but m_held does not count that reference.
  fake(sym::res_alloc_for_request, [this](Guest& tg, guest::Unread, uint32_t, uint32_t size) -> uint32_t {
    last_alloc_size = size;
    if (alloc_fails) return 0;
    // Four extra bytes hold the guard word right behind the requested size, where a write past the
    // end would change it.
    const uint32_t data = place_zeros(size + 4);
    tg.write_u32(data + size, kGuardWord);
    const uint32_t h = make_handle(data);
    tg.write(h, MemHandle::refs, 1);
    return h;
  });
  // Records the call and stores the new handle; the old one is not released here.
  fake(sym::res_replace, [this](Guest& tg, guest::Unread, uint32_t request, uint32_t handle) {
    replaces.push_back({request, handle});
    tg.write(request, LoadRequest::handle, handle);
  });
  // The level's texture table: key and size of an index.
  fake(sym::world_table3c_entry, [this](Guest& tg) {
    // An index without an entry gives key 0 and size 0. Both results are written through the
    // pointers in a2 and a3.
    auto it = m_tex_table.find(static_cast<int32_t>(tg.a1()));
    const std::pair<uint32_t, uint32_t> e = it != m_tex_table.end() ? it->second : std::pair<uint32_t, uint32_t>{0, 0};
    tg.write_u32(tg.a2(), e.first);
    tg.write_u32(tg.a3(), e.second);
  });
  fake_model_inst_from_data(fakes);
}

}  // namespace rendertest
