// Offers: fakes of what 2D drawing asks of its neighbours and of the image
// helpers not built yet, at their guest addresses, with a log of the calls.
//
// - world_image_get / world_resource_get: synthetic resources by id, 0 for
//   other ids; each has a MemHandle in the arena.
// - res_touch, res_release, mem_free: logged; mem_alloc: a bump allocator in
//   the arena that can be made to fail.
// - set_combine_mode / set_render_mode: append a marker command with the id.
// - image_frame: as the frame lookup does it (frame number modulo the count).
// - dl_load_texture_i: appends one marker command carrying its arguments.
// - image_frame_draw_i4: recorded, with the list position at the call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "lib/guest/abi.h"
#include "lib/guest/gbi.h"
#include "tests/screen/support/draw2d_images.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace screentest {

using gbi::Cmd;

// Guest memory the fixture uses.
inline constexpr uint32_t kList = 0x80200000;   // the display list
inline constexpr uint32_t kArena = 0x80280000;  // resources, handles, allocations
inline constexpr uint32_t kArenaEnd = 0x80380000;

// Marker commands of the fakes that emit (G_NOOP with a kind in w0).
Cmd combine_mark(int32_t id);
Cmd render_mark(int32_t id);
Cmd load_i_mark(uint32_t texels, uint32_t w, uint32_t h);  // w and h below 1024

// A fake whose arguments and result are typed as the routine's.
template <class... A, class F>
void typed_fake(tftest::Fakes& fakes, uint32_t addr, F fn) {
  fakes.fake(addr, [fn](guest::Guest& g) mutable {
    constexpr auto L = guest::abi::Layout<A...>::value;
    auto call = [&]<size_t... I>(std::index_sequence<I...>) {
      return fn(g, guest::abi::read_arg<std::tuple_element_t<I, std::tuple<A...>>>(g, L.locs[I])...);
    };
    using R = decltype(call(std::index_sequence_for<A...>{}));
    if constexpr (std::is_void_v<R>)
      call(std::index_sequence_for<A...>{});
    else
      guest::abi::write_result<R>(g, call(std::index_sequence_for<A...>{}));
  });
}

struct FrameDraw {
  uint32_t frame;
  float x, y, sx, sy;
  size_t at;  // commands in the list when it was called
};

class Draw2dServices {
 public:
  explicit Draw2dServices(guest::Guest& g, tftest::Fakes& fakes) : m_g(g), m_fakes(fakes) {}
  // render_state: fake set_combine_mode and set_render_mode too (not when
  // the test links the real setters); image_helpers: fake image_frame,
  // dl_load_texture_i and tile_grid_draw_i4 (not when the test is of them
  // or sees their commands).
  void install(bool render_state = true, bool image_helpers = true);

  // Bytes in the arena, 16-aligned.
  uint32_t place(uint32_t bytes);
  // A MemHandle for data, named in the log.
  uint32_t make_handle(uint32_t data, uint32_t size, std::string name);
  // Level images and other resources by id; returns the image as written.
  BuiltImage add_image(int32_t id, const std::vector<FrameSpec>& frames);
  uint32_t add_raw_image(int32_t id, const RawSpec& r);  // the resource's address
  uint32_t image_handle(int32_t id) const { return m_images.at(id); }
  uint32_t resource_handle(int32_t id) const { return m_resources.at(id); }

  bool fail_alloc = false;

  tftest::CallLog calls;  // "world_image_get 4 flags 4 sync 1", "res_touch image 4", ...
  std::vector<FrameDraw> frame_draws;

  // Commands from kList to the head.
  std::vector<Cmd> list() const;

 private:
  std::string name_of(uint32_t handle) const;

  guest::Guest& m_g;
  tftest::Fakes& m_fakes;
  uint32_t m_next = kArena;
  std::map<int32_t, uint32_t> m_images, m_resources;  // id -> handle
  std::map<uint32_t, std::string> m_names;            // handle -> name
};

}  // namespace screentest
