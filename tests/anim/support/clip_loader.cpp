/*
 * Runs the guest's clip conversion on a stored clip without the resource manager. The loader lays
 * out the clip, its handle and a load request in guest memory, replaces the four kernel routines
 * with fakes that log to calls, and reads the outcome from the request. play() then sets up an
 * animation state on the resulting handle.
 */
#include "tests/anim/support/clip_loader.h"

#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "tests/support/guest_test.h"

namespace animtest {

namespace {
using game::collision::AnimState;
using guest::Guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;

std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%08X", v);
  return b;
}
}  // namespace

uint32_t ClipLoader::take(uint32_t size) {
  const uint32_t at = m_next;
  // Hands out guest memory in steps of 16 bytes, so 20 bytes advance it by 32. Nothing is given
  // back, and earlier clips stay intact.
  m_next += (size + 15u) & ~15u;
  return at;
}

uint32_t ClipLoader::new_handle(uint32_t data, uint32_t size) {
  const uint32_t h = take(MemHandle::size_bytes);
  m_g.write(h, MemHandle::data, data);
  m_g.write(h, MemHandle::size, size);
  m_g.write(h, MemHandle::refs, 1);
  // Both flags are set because a handle without them does not count as ready when sampled.
  m_g.write(h, MemHandle::flags, game::kernel::MH_IN_USE | game::kernel::MH_REFERENCED);
  return h;
}

uint32_t ClipLoader::load(const std::vector<uint8_t>& stored) {
  const uint32_t size = static_cast<uint32_t>(stored.size());
  const uint32_t data = take(size);
  m_g.copy_from_host(data, stored.data(), size);
  const uint32_t request = take(LoadRequest::size_bytes);
  last_stored_handle = new_handle(data, size);
  m_g.write(request, LoadRequest::handle, last_stored_handle);

  tftest::Fakes fakes;
  fakes.fake(sym::res_load_unpack, [&](Guest& g) {
    calls.push_back("unpack");
    // Reports success without touching the data, so clips given to this loader must be stored
    // unpacked.
    g.set_v0(1);
  });
  fakes.fake(sym::res_alloc_for_request, [&](Guest& g) {
    calls.push_back("alloc " + std::to_string(g.a2()));
    // The size comes in a2. A result of 0 stands for a full heap.
    g.set_v0(refuse_alloc ? 0 : new_handle(take(g.a2()), g.a2()));
  });
  fakes.fake(sym::res_replace, [&](Guest& g) {
    calls.push_back("replace " + (g.a2() ? hex(g.a2()) : std::string("0")));
    // The log alone is not enough: the request must really change, since its handle is read back
    // below.
    g.write(g.a1(), LoadRequest::handle, g.a2());
  });
  // Freeing is just logged, and the memory keeps its contents.
  fakes.fake(sym::mem_free, [&](Guest& g) { calls.push_back("free " + hex(g.a1())); });
  game::guest::call_guest(m_g, sym::anim_clip_convert, guest::unread, request);
  const uint32_t h = m_g.read(request, LoadRequest::handle);
  // A request that still holds the stored clip's handle was never given a converted one, which
  // counts as failure.
  return h == last_stored_handle ? 0 : h;
}

void play(Guest& g, uint32_t state, uint32_t handle, float time) {
  const uint32_t data = g.read(handle, MemHandle::data);
  auto entry = [&](uint32_t block, uint32_t i) { return block + g.u32(block + 4 + 4 * i); };
  // The clip header is the first entry of the headers block, and the loop frame is taken from
  // there; the frame count comes from the heading block.
  const uint32_t header = entry(entry(data, game::collision::kBlockHeaders), 0);
  g.write(state, AnimState::time, time);
  g.write(state, AnimState::clip, 0);
  g.write(state, AnimState::requested, 0);
  g.write(state, AnimState::frame_count,
          static_cast<int16_t>(
              g.read(entry(data, game::collision::kBlockHeading), game::collision::HeadingTrack::frame_count)));
  g.write(state, AnimState::looped, 0);
  g.write(state, AnimState::loop_frame, g.read(header, game::collision::ClipHeader::loop_frame));
  g.write(state, AnimState::clip_handle, handle);
  g.write(state, AnimState::flags, 0);
}

}  // namespace animtest
