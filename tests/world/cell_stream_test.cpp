// Level cell streaming: which grid cells the Views see are asked for, which
// of them are listed, and what is released at once.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/world/world.h"
#include "game/screen/view.h"
#include "game/world/cells.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::screen::Screen;
using game::screen::View;
using game::guest::call_guest;
using worldtest::hex;

constexpr uint32_t kW = World::base;
constexpr uint32_t kRomBase = 0x00400000;
constexpr uint32_t kCellBytes = 0x100;  // cell i's data: kRomBase + i x kCellBytes

struct Rect {
  float min_x, min_z, max_x, max_z;
};

// Cell records, View bounds and the active area all use this layout: both minimums first, then
// both maximums, x before z.
void put_rect(guest::Guest& g, uint32_t at, Rect r) {
  g.write_f32(at, r.min_x);
  g.write_f32(at + 4, r.min_z);
  g.write_f32(at + 8, r.max_x);
  g.write_f32(at + 12, r.max_z);
}

// Runs the streaming pass over a grid of square cells. build() sets up the grid and makes every
// cell loadable, views() sets what is seen, and the fakes collect the requests and releases. Call
// build() first, because it fills handles and resets the active area.
class CellStreamTest : public tftest::GuestTest {
 protected:
  // An n x m grid of 10 x 10 cells from the origin; every cell's data present
  // with one entry unless marked otherwise.
  void build(int32_t n, int32_t m) {
    cols = n;
    // Makes one array of cell edges, 10 apart. Starts use base 0 and ends base 10, so column 1
    // runs from 10 to 20. Only the start arrays carry the count.
    auto bounds = [](int32_t count, float base, bool with_count) -> worldtest::EntryBuilder {
      return [=](guest::Guest& fg, worldtest::GuestArena& a) {
        const uint32_t e = a.take(fg, GridBounds::values + 4u * static_cast<uint32_t>(count));
        if (with_count) fg.write(e, GridBounds::count, count);
        for (int32_t i = 0; i < count; i++)
          fg.write_f32(e + GridBounds::values + 4u * static_cast<uint32_t>(i), base + 10.0f * static_cast<float>(i));
      };
    };
    const uint32_t cells = static_cast<uint32_t>(n * m);
    const uint32_t grid = worldtest::put_offset_block(
        g, arena,
        {bounds(n, 0.0f, true), bounds(n, 10.0f, false), bounds(m, 0.0f, true), bounds(m, 10.0f, false),
         [&](guest::Guest& fg, worldtest::GuestArena& a) {
           records = a.take(fg, kGridCellRecords + cells * CellRecord::size) + kGridCellRecords;
           // Cells are numbered row by row. In a grid four wide, cell 5 is column 1 of row 1 and
           // covers 10 to 20 on both axes.
           for (int32_t i = 0; i < n * m; i++) {
             const float x = 10.0f * static_cast<float>(i % n), z = 10.0f * static_cast<float>(i / n);
             put_rect(fg, record(i), {x, z, x + 10.0f, z + 10.0f});
           }
         }});
    // One offset more than there are cells, so that the last cell also has an end and thus a size.
    const uint32_t table = arena.take(g, 4 + 4 * (cells + 1));
    g.write_u32(table, cells);
    for (uint32_t i = 0; i <= cells; i++) g.write_u32(table + 4 + 4 * i, i * kCellBytes);
    g.write(kW, World::cell_grid, grid);
    g.write(kW, World::cell_data_table, table);
    g.write(kW, World::rom_cell_data, kRomBase);
    g.write(kW, World::loaded_cell_count, 0);
    for (int32_t i = 0; i < n * m; i++) handles[i] = handle(1);
    // Wide enough to cut nothing off; a case that wants a narrower area must write it after
    // build().
    put_rect(g, game::screen::kWorldActiveArea, {-1000.0f, -1000.0f, 1000.0f, 1000.0f});

    // Keeps the cell numbers apart from the other arguments, so most checks need only compare
    // numbers. A cell missing from handles returns 0, as a load still under way does.
    fake(sym::res_get,
         [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg, uint32_t callback,
                guest::Unread, uint32_t sync) -> uint32_t {
           const int32_t i = static_cast<int32_t>((key - kRomBase) / kCellBytes);
           asked.push_back(i);
           args.note(hex(size) + " " + hex(flags) + " " + hex(callback_arg) + " " + hex(callback) + " " + hex(sync));
           return handles.count(i) != 0 ? handles[i] : 0u;
         });
    fake(sym::res_release, [this](guest::Unread, uint32_t h) { released.push_back(h); });
  }

  uint32_t record(int32_t i) const { return records + static_cast<uint32_t>(i) * CellRecord::size; }

  // A MemHandle whose data block has the given entry count.
  uint32_t handle(uint32_t entries) {
    const uint32_t data = arena.take(g, 8);
    g.write_u32(data, entries);
    const uint32_t h = arena.take(g, ::game::kernel::MemHandle::size_bytes);
    g.write(h, ::game::kernel::MemHandle::data, data);
    return h;
  }

  // Chains the Views into the screen's active list. link is the address where the next pointer
  // belongs: first the list head, then the link field of the View just added. With no rects the
  // head itself becomes 0.
  void views(const std::vector<Rect>& rects) {
    uint32_t link = Screen::base + Screen::first_active.off;
    for (const Rect& r : rects) {
      const uint32_t v = arena.take(g, View::size);
      put_rect(g, v + View::reach_bounds_xz, r);
      g.write_u32(link, v);
      link = v + View::link_next.off;
    }
    g.write_u32(link, 0);
  }

  // Turns the world's list back into cell numbers from the distance of each record to the first.
  // It also checks that each slot holds the handle that was handed out for that cell.
  std::vector<int32_t> listed() {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < g.read(kW, World::loaded_cell_count); k++) {
      const uint32_t slot = kW + World::loaded_cells[static_cast<uint32_t>(k)].off;
      const int32_t i = static_cast<int32_t>((g.read(slot, LoadedCell::cell) - records) / CellRecord::size);
      EXPECT_EQ(g.read(slot, LoadedCell::data), handles[i]);
      out.push_back(i);
    }
    return out;
  }

  worldtest::GuestArena arena{worldtest::kArena};
  uint32_t records = 0;
  int32_t cols = 0;
  std::map<int32_t, uint32_t> handles;  // absent: the load is pending
  std::vector<int32_t> asked;
  std::vector<uint32_t> released;
  tftest::CallLog args;
};

// One row of the table below. The three sets mark cells as having no contents, still loading, or
// loaded with an entry count of 0; the last three lists are the expected results as cell numbers.
struct StreamCase {
  const char* name;
  std::vector<Rect> views;
  Rect area;
  std::set<int32_t> no_contents, pending, empty;
  std::vector<int32_t> asked, listed, released;
};

TEST_F(CellStreamTest, TheSeenCellsAreAskedForAndThePresentOnesListed) {
  const Rect all{-1000.0f, -1000.0f, 1000.0f, 1000.0f};
  // In the touching case the View is exactly cell 1, and cells 0, 2 and 5, which only share an
  // edge with it, stay out. In the two-View case the first View sees cell 11 and the second cells
  // 0 and 1, yet the result is 0, 1, 11: the order follows the grid and not the Views.
  const std::vector<StreamCase> cases = {
      {"no View", {}, all, {}, {}, {}, {}, {}, {}},
      {"area left of the grid", {all}, {-50.0f, -1000.0f, -1.0f, 1000.0f}, {}, {}, {}, {}, {}, {}},
      {"edges only touch", {{10.0f, 0.0f, 20.0f, 10.0f}}, all, {}, {}, {}, {1}, {1}, {}},
      {"two Views in row-major order",
       {{35.0f, 25.0f, 36.0f, 26.0f}, {1.0f, 1.0f, 15.0f, 2.0f}},
       all,
       {},
       {},
       {},
       {0, 1, 11},
       {0, 1, 11},
       {}},
      {"area narrows the grid", {all}, {12.0f, 12.0f, 18.0f, 28.0f}, {}, {}, {}, {5, 9}, {5, 9}, {}},
      {"no contents is never asked for", {all}, {0.0f, 0.0f, 15.0f, 5.0f}, {0}, {}, {}, {1}, {1}, {}},
      {"empty released, pending left out", {all}, {0.0f, 0.0f, 25.0f, 5.0f}, {}, {1}, {2}, {0, 1, 2}, {0}, {2}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh arena, handle map and result lists, so nothing carries over
    // from the case before.
    arena = worldtest::GuestArena{worldtest::kArena};
    handles.clear();
    asked.clear();
    released.clear();
    build(4, 3);
    views(c.views);
    put_rect(g, game::screen::kWorldActiveArea, c.area);
    for (int32_t i : c.no_contents) g.write(record(i), CellRecord::no_contents, 1u);
    // Both changes must come after build(), which gives every cell a handle with one entry. An
    // erased cell is asked for but neither listed nor released; one with an entry count of 0 is
    // released at once and not listed.
    for (int32_t i : c.pending) handles.erase(i);
    for (int32_t i : c.empty) handles[i] = handle(0);
    call_guest(g, sym::world_cells_stream, kW);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(listed(), c.listed);
    std::vector<uint32_t> want_released;
    for (int32_t i : c.released) want_released.push_back(handles[i]);
    EXPECT_EQ(released, want_released);
  }
}

TEST_F(CellStreamTest, CellsAreAskedForAsynchronouslyWithTheWorldAndTheLoadCallback) {
  build(4, 3);
  views({{0.0f, 0.0f, 5.0f, 5.0f}});
  call_guest(g, sym::world_cells_stream, kW);
  // The size is the gap between two neighbouring table offsets, 0x100. The final 0 is sync:
  // streaming does not wait for the data.
  EXPECT_EQ(args.lines(), (std::vector<std::string>{hex(kCellBytes) + " 00000004 " + hex(kW) + " " +
                                                    hex(sym::level_cell_load) + " 00000000"}));
}

TEST_F(CellStreamTest, TheHundredAndTwentyEighthListedCellEndsTheWalk) {
  // 12 x 11 gives 132 cells, four more than the list takes.
  build(12, 11);
  views({{-1000.0f, -1000.0f, 1000.0f, 1000.0f}});
  call_guest(g, sym::world_cells_stream, kW);
  // These two must stop the test on failure, since back() on an empty list is undefined. Cells 128
  // to 131 are in view as well but are never asked for, so the walk ends with the list full and
  // not with a request that finds no room.
  ASSERT_EQ(g.read(kW, World::loaded_cell_count), 128);
  ASSERT_EQ(asked.size(), 128u);
  EXPECT_EQ(asked.back(), 127);
  EXPECT_EQ(listed().back(), 127);
}

}  // namespace
