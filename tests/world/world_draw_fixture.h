// The fixture of the world's per-View drawing tests: two Views on the
// Screen's active list, loaded cells built in the arena, and recording fakes
// of the draw services ("name arg arg", records named I<cell>.<k> for
// instances, T<cell>.<k> for items, A<k> for actors, C<cell> for cell handles,
// V0 and V1, W).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/options_entry.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "game/world/cells.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "game/world/world_frame.h"
#include "tests/screen/support/draw2d_services.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"
#include "tools/dlkit/dl.h"

namespace worldtest {

using game::screen::Screen;
using game::screen::View;
using game::world::World;
using gbi::Cmd;
using guest::Guest;

// SetUp points the display list head here, and list() measures from here unless told otherwise, so
// a plain list() returns what was emitted since SetUp.
inline constexpr uint32_t kDrawList = 0x80300000;
// The second View lies directly behind the first, one View::size later. SetUp links them in this
// order, and name() turns the index into V0 or V1.
inline constexpr uint32_t kDrawViews[2] = {0x80380000, 0x80380000 + View::size};
inline constexpr uint32_t W = World::base;

// SetUp prepares the Views and replaces the draw services with recorders. A test then adds content
// with cell() and frame_actor(), which append to the World's own lists, and calls a guest routine
// through run(). It can check three results: the call lines that run() returns, the commands from
// list() and the draw order from sorted().
class WorldDrawTest : public ::testing::Test {
 protected:
  // The guest is a member here and not a base class, so its set-up and tear-down have to be
  // forwarded by hand.
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    using screentest::typed_fake;
    game::kernel::words::display_list_head.set(g, kDrawList);
    game::kernel::words::mode_frame_count.set(g, 5);
    // The active list is chained as first_active to V0, then link_next to V1.
    g.write(Screen::base, Screen::first_active, kDrawViews[0]);
    g.write(kDrawViews[0], View::link_next, kDrawViews[1]);
    for (uint32_t v : kDrawViews) {
      // Both Views carry bit 0, the same bit that views_area_mask gets below. A test that wants a
      // View left out by area can change either side.
      g.write(v, View::area_mask, 1u);
      // Cells from cell() span -50 to 50 by default, well inside this rectangle. A cell moved past
      // x = 100 with the x0 and x1 arguments falls outside it.
      rect(v + View::frustum_bounds_xz, -100.0f, -100.0f, 100.0f, 100.0f);
    }
    rect(game::screen::kWorldActiveArea, -1000.0f, -1000.0f, 1000.0f, 1000.0f);
    game::screen::views_area_mask.set(g, 1u);

    typed_fake<>(fakes, sym::frame_render_reset, [this](Guest&) { note("frame_render_reset"); });
    typed_fake<int32_t, int32_t>(fakes, sym::scene_render, [this](Guest&, int32_t a, int32_t b) {
      note("scene_render " + std::to_string(a) + " " + std::to_string(b));
    });
    typed_fake<uint32_t, uint32_t>(fakes, sym::res_touch,
                                   [this](Guest&, uint32_t, uint32_t h) { note("res_touch " + name(h)); });
    // The answer depends only on the box address: 0 if the test put it in culled, otherwise 1. The
    // entry must be the address of the box itself, such as an instance plus ModelInstance::bounds,
    // and not that of its owner.
    typed_fake<uint32_t, uint32_t>(fakes, sym::box_in_frustum, [this](Guest&, uint32_t planes, uint32_t box) {
      note("box_in_frustum " + name(planes) + " " + name(box));
      return culled.count(box) != 0 ? 0u : 1u;
    });
    // Makes a recorder for services that take two addresses. The inner lambda copies the what
    // pointer, so it stays usable after SetUp returns; the pointer must therefore refer to a
    // string literal.
    auto two = [this](const char* what) {
      return [this, what](Guest&, uint32_t a, uint32_t b) { note(std::string(what) + " " + name(a) + " " + name(b)); };
    };
    fake(sym::model_instance_draw, [this](uint32_t inst) { note("model_instance_draw " + name(inst)); });
    fake(sym::model_instance_light_request,
         [this](uint32_t inst) { note("model_instance_light_request " + name(inst)); });
    typed_fake<uint32_t, uint32_t>(fakes, sym::actor_draw, two("actor_draw"));
    typed_fake<uint32_t, uint32_t>(fakes, sym::objects_draw, two("objects_draw"));
    typed_fake<uint32_t>(fakes, sym::world_item_draw,
                         [this](Guest&, uint32_t i) { note("world_item_draw " + name(i)); });
    // Reads in_window at the time of the call, so a test may change it after SetUp. This fake adds
    // no line to the log.
    typed_fake<>(fakes, sym::cutscene_in_window, [this](Guest&) { return in_window; });
  }

  void note(std::string s) { log.note(std::move(s)); }
  // Stores four consecutive floats with both minimums first: x0, z0, x1, z1.
  void rect(uint32_t at, float x0, float z0, float x1, float z1) {
    g.write_f32(at, x0);
    g.write_f32(at + 4, z0);
    g.write_f32(at + 8, x1);
    g.write_f32(at + 12, z1);
  }
  // Stores the minimum corner and then the maximum corner, with y fixed at 0 to 10. The arguments
  // come as x pair, then z pair, unlike the stored order: box(g, at, 0, 10) writes 0, 0, 0, 10,
  // 10, 10.
  static void box(Guest& g, uint32_t at, float x0, float x1, float z0 = 0.0f, float z1 = 10.0f) {
    const float b[6] = {x0, 0.0f, z0, x1, 10.0f, z1};
    for (uint32_t i = 0; i < 6; i++) g.write_f32(at + 4 * i, b[i]);
  }

  // A loaded cell over {x0, z0, x1, z1} with n instances and m items, all
  // shown: layer bit 1, a box in both Views' rectangles, items initialised.
  BuiltCell cell(uint32_t n, uint32_t m, float x0 = -50.0f, float x1 = 50.0f) {
    using game::world::CellRecord;
    using game::world::ModelInstance;
    using game::actor::WorldItem;
    BuiltCell c = build_loaded_cell(g, arena, n, m);
    const uint32_t rec = arena.take(g, CellRecord::size);
    rect(rec, x0, -50.0f, x1, 50.0f);
    // The old count is both the free slot and the number in the names, so the first cell becomes
    // C0 with instances I0.0, I0.1 and so on. The count is raised once the slot is filled.
    const auto k = static_cast<uint32_t>(g.read(W, World::loaded_cell_count));
    g.write(W + World::loaded_cells[k].off, game::world::LoadedCell::data, c.handle);
    g.write(W + World::loaded_cells[k].off, game::world::LoadedCell::cell, rec);
    g.write(W, World::loaded_cell_count, static_cast<int32_t>(k + 1));
    names[c.handle] = "C" + std::to_string(k);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t inst = c.instances[i];
      // The instance and its bounds share one name, so a frustum test and a draw of the same
      // instance can be matched in the log.
      names[inst + ModelInstance::bounds] = names[inst] = "I" + std::to_string(k) + "." + std::to_string(i);
      g.write(inst, ModelInstance::placement_word, 1u);
      box(g, inst + ModelInstance::bounds, 0.0f, 10.0f);
    }
    for (uint32_t i = 0; i < m; i++) {
      const uint32_t item = c.items[i];
      // As with instances, the item's box address is logged under the item's own name.
      names[item + WorldItem::box.off] = names[item] = "T" + std::to_string(k) + "." + std::to_string(i);
      g.write(item, WorldItem::kind, game::actor::kRecordWorldItem);
      g.write(item, WorldItem::flags, game::actor::kItemInitialised);
      g.write(item, WorldItem::visibility, 1u);
      box(g, item + WorldItem::box.off, 0.0f, 10.0f);
    }
    return c;
  }

  // Actor k of the frame's list, kind 1, with descriptor flags desc_flags.
  uint32_t frame_actor(uint32_t actor_flags, uint32_t desc_flags = 0) {
    using game::actor::Actor;
    // Each actor gets its own descriptor, so desc_flags given for one actor leave the others
    // unchanged.
    const uint32_t a = arena.take(g, Actor::size), d = arena.take(g, 0x40);
    g.write(a, Actor::kind, game::actor::kRecordActor);
    g.write(a, Actor::descriptor, d);
    g.write(a, Actor::flags, actor_flags);
    g.write(d, game::actor::ActorDescriptor::flags, desc_flags);
    const auto k = static_cast<uint32_t>(g.read(W, World::frame_actor_count));
    g.write(W, World::frame_actors[k], a);
    g.write(W, World::frame_actor_count, static_cast<int32_t>(k + 1));
    names[a] = "A" + std::to_string(k);
    return a;
  }

  // Registered names win over the fixed ones for Views, World and object pool. An unknown address
  // comes out as hex, so an unexpected argument still shows up in the log.
  std::string name(uint32_t a) const {
    if (auto it = names.find(a); it != names.end()) return it->second;
    for (uint32_t i = 0; i < 2; i++) {
      if (a == kDrawViews[i]) return "V" + std::to_string(i);
      if (a == kDrawViews[i] + View::frustum_planes) return "V" + std::to_string(i) + ".planes";
    }
    if (a == W) return "W";
    if (a == W + World::object_pool) return "W.objects";
    return hex(a);
  }
  // Clears the log first, so the returned lines belong to this call alone. World and view content
  // is kept between runs.
  std::vector<std::string> run(uint32_t addr, uint32_t view) {
    log.clear();
    game::guest::call_guest(g, addr, W, view);
    return log.lines();
  }
  // A command takes 8 bytes, so a head of 0x80300018 gives three commands. Pass a head saved
  // earlier as from to see only later output; it must not lie past the current head, since the
  // subtraction is unsigned.
  std::vector<Cmd> list(uint32_t from = kDrawList) const {
    const size_t n = (game::kernel::words::display_list_head.get(g) - from) / 8;
    return n == 0 ? std::vector<Cmd>{} : dlkit::read(rdram, from, n);
  }
  // Copies the first sorted_draw_count entries in their stored order. A count of zero gives an
  // empty vector.
  std::vector<uint32_t> sorted() const {
    std::vector<uint32_t> s;
    for (int32_t i = 0; i < g.read(W, World::sorted_draw_count); i++)
      s.push_back(g.read(W, World::sorted_draw[static_cast<uint32_t>(i)]));
    return s;
  }
  // The last two commands carry n negated in 16 bits: n = 2 gives 2, 2, 0xFFFE, 0xFFFE.
  static std::vector<Cmd> clip_ratio(uint32_t n) {
    return {{0xDB040004, n}, {0xDB04000C, n}, {0xDB040014, 0x10000 - n}, {0xDB04001C, 0x10000 - n}};
  }

  GuestArena arena{kArena};
  tftest::CallLog log;
  // Guest address to log name, filled by cell() and frame_actor() and read by name().
  std::map<uint32_t, std::string> names;
  std::set<uint32_t> culled;  // boxes box_in_frustum rejects
  int32_t in_window = 0;
};

}  // namespace worldtest
