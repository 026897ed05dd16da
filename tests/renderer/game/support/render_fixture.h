// Offers: the renderer's test fixture: a display-list buffer at display_list_head, the commands read
// back, the game's data constants the renderer reads, recording fakes of the resource manager and the
// world's material and texture-table services.
//
// Every fake sits at its routine's guest address, so the real routines replace
// them when a test links them instead. References that res_get and res_addref
// hand out are counted per handle; unbalanced() names those not given back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/records/render/records.h"
#include "lib/guest/gbi.h"
#include "tests/renderer/game/support/builders.h"
#include "tests/support/guest_test.h"

namespace rendertest {

// Guest places of the fixture, below the test stack.
inline constexpr uint32_t kDisplayList = 0x80200000;  // the frame's list buffer, 64 KiB
inline constexpr uint32_t kHandles = 0x80210000;      // fake MemHandles, 40 bytes each
inline constexpr uint32_t kRequests = 0x80218000;     // fake LoadRequests, 44 bytes each
inline constexpr uint32_t kData = 0x80220000;         // resources and records, placed in turn
inline constexpr uint32_t kDataEnd = 0x80380000;
inline constexpr uint32_t kGuardWord = 0xC0FFEE11;  // after every block the fake allocator hands out

// The game's data constants of the renderer, as the tests seed them.
inline constexpr float kMorphByteScale = 256.0f;
inline constexpr float kMorphPositionScale = 65536.0f;

// A call of material_emit as its fake records it.
struct EmitCall {
  uint32_t material;
  int32_t interpenetrating, image_read;
  int8_t colour;
  uint32_t load_flags;
  bool operator==(const EmitCall&) const = default;
};

struct ResGetCall {
  uint32_t key, size, flags, callback_arg, callback, sync;
  bool operator==(const ResGetCall&) const = default;
};

// model_inst_from_data as the world does it: a ROM material into a Material,
// field by field, the texture through tex_handle_set_world (or key 0).
void fake_model_inst_from_data(tftest::Fakes& fakes);

class RenderTest : public ::testing::Test {
 public:  // to the parts that build on the render fixture
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;

  // --- the display list ---
  // Commands appended since the start (or the last clear_list).
  std::vector<gbi::Cmd> emitted() const;
  std::string listing() const;  // emitted(), disassembled, one line each
  void clear_list();
  // The render-state caches as render_modes_invalidate and tex_cache_invalidate leave them.
  void invalidate_caches();

  // --- guest data ---
  // Places big-endian bytes in the data area (8-aligned); returns the address.
  uint32_t place(const Blob& bytes);
  uint32_t place_zeros(uint32_t n) { return place(Blob(n, 0)); }
  // A MemHandle whose data is at data (refs 0).
  uint32_t make_handle(uint32_t data);
  // A LoadRequest holding a handle of the bytes.
  uint32_t make_request(const Blob& bytes);

  // --- the resource manager's fakes ---
  // res_get answers key with handle (a reference taken each time), or 0 while pending.
  void answer(uint32_t key, uint32_t handle) { m_answers[key] = handle; }
  // Names of the handles whose references were not all given back; empty when balanced.
  std::string unbalanced() const;
  std::vector<ResGetCall> gets;
  std::vector<uint32_t> touched;                        // handles given to res_touch, in order
  std::vector<uint32_t> addrefs, releases;              // handles given to res_addref and res_release, in order
  std::vector<std::pair<uint32_t, int32_t>> unpacks;    // res_load_unpack: request, keep-in-place
  std::vector<std::pair<uint32_t, uint32_t>> replaces;  // res_replace: request, new handle
  bool unpack_fails = false;                            // res_load_unpack stores 0 in the request and reports failure
  bool alloc_fails = false;                             // res_alloc_for_request finds no memory
  uint32_t last_alloc_size = 0;

  // --- the world's fakes ---
  // world_table3c_entry's answer for an index of the level's texture table.
  void texture_table_entry(int32_t index, uint32_t key, uint32_t size) { m_tex_table[index] = {key, size}; }

  // --- material_emit, faked for tests of the draws ---
  // Records each call in emits and appends a marker command (G_NOOP with the
  // material's address), so the order of material states shows in the list;
  // returns emit_results[material], 1 when it has none.
  void fake_material_emit();
  static gbi::Cmd material_marker(uint32_t material) { return gbi::command(gbi::Op::noop, 0, material); }
  std::vector<EmitCall> emits;
  std::map<uint32_t, int32_t> emit_results;

  // --- a prepared model's places ---
  uint32_t part_of(uint32_t model, int32_t group, int32_t part) const;
  uint32_t material_of(uint32_t model, int32_t group, int32_t part) const {
    return part_of(model, group, part) + game::render::kPartHeader;
  }
  uint32_t list_of(uint32_t model, int32_t group, int32_t part) const {
    return part_of(model, group, part) + game::render::kPartList;
  }

  // Runs the real model_prepare_callback over the ROM model's bytes with
  // the fakes above; returns the prepared model's data (0 when it failed).
  uint32_t prepare(const Blob& rom_model);

 private:
  void install_fakes();
  std::map<uint32_t, uint32_t> m_answers;
  std::map<uint32_t, int32_t> m_held;  // references taken minus given back, by handle
  std::map<int32_t, std::pair<uint32_t, uint32_t>> m_tex_table;
  uint32_t m_next_data = kData;
  uint32_t m_next_handle = kHandles;
  uint32_t m_next_request = kRequests;
};

}  // namespace rendertest
