/*
 * Supplies fakes for the guest routines that 2D drawing calls, and an arena for the data they hand
 * out. Images and raw pictures are placed in the arena behind handles and found by id; the fakes
 * either note the call as text, record a draw, or append a marker command to the display list. A
 * test can then compare the call log, the recorded draws and the list read back from guest memory.
 */
#include "tests/screen/support/draw2d_services.h"

#include <cstdio>

#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/image.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "tools/dlkit/dl.h"

namespace screentest {

using guest::Guest;
using namespace game::screen;

namespace {

constexpr uint32_t kMarkCombine = 1, kMarkRender = 2, kMarkLoadI = 3;

// Markers are no-op commands with the kind above a 20-bit payload. The mask keeps an oversized
// payload from changing the kind.
Cmd mark(uint32_t kind, uint32_t payload, uint32_t w1) {
  return gbi::command(gbi::Op::noop, kind << 20 | (payload & 0xFFFFF), w1);
}

// Writes at the current head and moves it on by one 8-byte command, so markers fall in sequence
// with other commands written through the same head.
void append(Guest& g, Cmd c) {
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  gbi::write_cmd(g.rdram(), head, c);
  game::kernel::words::display_list_head.set(g, head + 8);
}

std::string hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

}  // namespace

Cmd combine_mark(int32_t id) { return mark(kMarkCombine, 0, static_cast<uint32_t>(id)); }
Cmd render_mark(int32_t id) { return mark(kMarkRender, 0, static_cast<uint32_t>(id)); }
// Width and height take 10 bits each, so up to 1023 can be told apart: 16 x 8 packs to 0x4008. The
// texel address fills the second word.
Cmd load_i_mark(uint32_t texels, uint32_t w, uint32_t h) {
  return mark(kMarkLoadI, (w & 0x3FF) << 10 | (h & 0x3FF), texels);
}

// Hands out the arena in steps of 16 bytes, so 20 bytes use up 32. Nothing is given back. Running
// past the end marks the test as failed but still returns the address, as ADD_FAILURE does not
// stop the test.
uint32_t Draw2dServices::place(uint32_t bytes) {
  const uint32_t at = m_next;
  m_next += (bytes + 15) & ~15u;
  if (m_next > kArenaEnd) ADD_FAILURE() << "the 2D fixture's arena is full";
  return at;
}

// The handle itself takes arena space too. Its name is kept so that the call log shows a readable
// label instead of an address.
uint32_t Draw2dServices::make_handle(uint32_t data, uint32_t size, std::string name) {
  const uint32_t h = place(game::kernel::MemHandle::size_bytes);
  m_g.write(h, game::kernel::MemHandle::data, data);
  m_g.write(h, game::kernel::MemHandle::size, size);
  m_names[h] = std::move(name);
  return h;
}

BuiltImage Draw2dServices::add_image(int32_t id, const std::vector<FrameSpec>& frames) {
  const uint32_t size = image_size(frames);
  const BuiltImage b = write_image(m_g, place(size), frames);
  m_images[id] = make_handle(b.resource, size, "image " + std::to_string(id));
  return b;
}

// Returns the start of the resource, not the texel address that write_raw_image returns.
uint32_t Draw2dServices::add_raw_image(int32_t id, const RawSpec& r) {
  const uint32_t size = raw_image_size(r);
  const uint32_t at = place(size);
  write_raw_image(m_g, at, r);
  m_resources[id] = make_handle(at, size, "resource " + std::to_string(id));
  return at;
}

// Handles not made here, 0 included, appear as hex.
std::string Draw2dServices::name_of(uint32_t handle) const {
  auto it = m_names.find(handle);
  return it == m_names.end() ? hex(handle) : it->second;
}

std::vector<Cmd> Draw2dServices::list() const {
  const uint32_t head = game::kernel::words::display_list_head.get(m_g);
  // Nothing written yet. The check also keeps the unsigned subtraction below from wrapping when
  // the head lies under kList.
  if (head <= kList) return {};
  return dlkit::read(m_g.rdram(), kList, (head - kList) / 8);
}

// The fakes capture this object, so it must outlive their use. Passing false for a group leaves
// those routines without a fake from here.
void Draw2dServices::install(bool render_state, bool image_helpers) {
  using tftest::Fakes;
  Fakes& f = m_fakes;
  // The level's images and its other resources, by id.
  for (const auto& [addr, name, map] : {std::tuple{sym::world_image_get, "world_image_get", &m_images},
                                        std::tuple{sym::world_resource_get, "world_resource_get", &m_resources}}) {
    // The map is captured by pointer, so images added after install are found as well. An unknown
    // id is noted and returns 0.
    typed_fake<uint32_t, int32_t, int32_t, int32_t>(
        f, addr, [this, name, map](Guest&, uint32_t, int32_t id, int32_t flags, int32_t sync) {
          calls.note(std::string(name) + " " + std::to_string(id) + " flags " + std::to_string(flags) + " sync " +
                     std::to_string(sync));
          auto it = map->find(id);
          return it == map->end() ? 0u : it->second;
        });
  }
  // Touch, release and free only leave a note; the memory stays as it was and is not reused.
  typed_fake<uint32_t, uint32_t>(f, sym::res_touch,
                                 [this](Guest&, uint32_t, uint32_t h) { calls.note("res_touch " + name_of(h)); });
  typed_fake<uint32_t, uint32_t>(f, sym::res_release,
                                 [this](Guest&, uint32_t, uint32_t h) { calls.note("res_release " + name_of(h)); });
  typed_fake<uint32_t, uint32_t>(f, sym::mem_free,
                                 [this](Guest&, uint32_t, uint32_t h) { calls.note("mem_free " + name_of(h)); });
  typed_fake<uint32_t, uint32_t, uint32_t, uint32_t>(
      f, sym::mem_alloc, [this](Guest&, uint32_t, uint32_t size, uint32_t flags, uint32_t) {
        calls.note("mem_alloc " + hex(size) + " flags " + hex(flags));
        // fail_alloc is read at each call, so a test can switch it between allocations. A refused
        // request is still noted but takes no arena space.
        return fail_alloc ? 0u : make_handle(place(size), size, "block " + hex(size));
      });
  if (render_state) {
    typed_fake<int32_t>(f, sym::set_combine_mode, [](Guest& g, int32_t id) { append(g, combine_mark(id)); });
    typed_fake<int32_t>(f, sym::set_render_mode, [](Guest& g, int32_t id) { append(g, render_mark(id)); });
  }
  if (!image_helpers) return;
  typed_fake<uint32_t, int32_t, uint32_t, uint32_t>(
      f, sym::image_frame, [](Guest& g, uint32_t handle, int32_t frame, uint32_t out_addr, uint32_t out_kind) {
        // The address is cleared first, so a null handle yields 0 and leaves the kind unwritten.
        g.write_u32(out_addr, 0);
        if (handle == 0) return;
        const uint32_t res = g.read(handle, game::kernel::MemHandle::data);
        const int32_t n = g.read(res, ImageResource::frame_count);
        // Frame numbers wrap around the count: frame 5 of 3 selects entry 2.
        const uint32_t e =
            res + ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(frame % n);
        g.write_u8(out_kind, g.read(e, ImageResource::frame_kind));
        g.write_u32(out_addr, res + g.read(e, ImageResource::frame_offset));
      });
  typed_fake<uint32_t, uint32_t, uint32_t>(
      f, sym::dl_load_texture_i,
      [](Guest& g, uint32_t texels, uint32_t w, uint32_t h) { append(g, load_i_mark(texels, w, h)); });
  typed_fake<uint32_t, float, float, float, float>(
      f, sym::image_frame_draw_i4, [this](Guest& g, uint32_t frame, float x, float y, float sx, float sy) {
        // The last value is the number of commands already in the list, which places the draw
        // among them: a head 24 bytes past kList gives 3. The fake itself adds no command.
        frame_draws.push_back({frame, x, y, sx, sy, (game::kernel::words::display_list_head.get(g) - kList) / 8});
      });
}

}  // namespace screentest
