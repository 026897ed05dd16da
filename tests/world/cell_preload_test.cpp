// Cell preload: every cell with contents is loaded waiting, its instances'
// and items' models ask for their textures, and every reference is dropped.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/world/cells.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
using worldtest::hex;

constexpr uint32_t kW = World::base;
constexpr uint32_t kRomBase = 0x00400000;
// Cell i's data sits at kRomBase + i x kCellBytes, which lets the res_get fake work the cell
// number out of the key.
constexpr uint32_t kCellBytes = 0x100;

// Runs the preload over four cells with faked resource calls. A test chooses which cells and
// models exist by filling handles and models, then compares the whole call log, so a missing
// release, an extra request or a changed order all fail.
class CellPreloadTest : public tftest::GuestTest {
 protected:
  // A 2 x 2 grid; cell i's data is cells[i] when present.
  void SetUp() override {
    GuestTest::SetUp();
    // Only the first array of each axis carries the count. The bounds themselves are left unset,
    // as the cells here are chosen by number and contents and not by where they lie.
    auto bounds = [](bool with_count) -> worldtest::EntryBuilder {
      return [=](guest::Guest& fg, worldtest::GuestArena& a) {
        const uint32_t e = a.take(fg, GridBounds::values + 8);
        if (with_count) fg.write(e, GridBounds::count, 2);
      };
    };
    const uint32_t grid = worldtest::put_offset_block(
        g, arena,
        {bounds(true), bounds(false), bounds(true), bounds(false), [&](guest::Guest& fg, worldtest::GuestArena& a) {
           // The record address is known only while the entry is being built, so it is kept here
           // for record().
           records = a.take(fg, kGridCellRecords + 4 * CellRecord::size) + kGridCellRecords;
         }});
    // Four cells need five offsets, because a cell's size is the distance to the next offset.
    const uint32_t table = arena.take(g, 4 + 4 * 5);
    g.write_u32(table, 4);
    for (uint32_t i = 0; i <= 4; i++) g.write_u32(table + 4 + 4 * i, i * kCellBytes);
    g.write(kW, World::cell_grid, grid);
    g.write(kW, World::cell_data_table, table);
    g.write(kW, World::rom_cell_data, kRomBase);

    // Notes the callback but never runs it, so the handles given to a test must already point to
    // data in runtime form. A cell missing from handles yields 0, which the preload takes as a
    // failed load.
    fake(sym::res_get,
         [this](guest::Unread, uint32_t key, uint32_t, uint32_t flags, uint32_t callback_arg, uint32_t callback,
                guest::Unread, uint32_t sync) -> uint32_t {
           const int32_t i = static_cast<int32_t>((key - kRomBase) / kCellBytes);
           log.note("get " + std::to_string(i) + " " + hex(flags) + " " + hex(callback_arg) + " " + hex(callback) +
                    " " + hex(sync));
           return handles.count(i) != 0 ? handles[i] : 0u;
         });
    fake(sym::res_purge_all, [this] { log.note("purge"); });
    fake(sym::res_release, [this](guest::Unread, uint32_t h) { log.note("release " + hex(h)); });
    // Reads the instance's cell field at the moment of the call, which proves that the handle was
    // stored there before the light request.
    fake(sym::model_instance_light_request, [this](guest::Guest& fg, uint32_t inst) {
      log.note("instance " + hex(inst) + " cell " + hex(fg.read(inst, ModelInstance::cell)));
    });
    // Instances and items share one map keyed by their own address. One without an entry gets 0,
    // and then neither a texture request nor a release may follow.
    fake(sym::model_data_get, [this](guest::Guest& fg) { fg.set_v0(models.count(fg.a0()) ? models[fg.a0()] : 0u); });
    fake(sym::world_item_model_fetch,
         [this](guest::Guest& fg) { fg.set_v0(models.count(fg.a0()) ? models[fg.a0()] : 0u); });
    fake(sym::model_request_textures,
         [this](guest::Guest& fg) { log.note("textures " + hex(fg.a0()) + " " + hex(fg.a1())); });
  }

  uint32_t record(int32_t i) const { return records + static_cast<uint32_t>(i) * CellRecord::size; }

  // The expected log line for a waiting load: the last argument, sync, is 1 here, whereas
  // streaming passes 0.
  std::string get(int32_t i) const {
    return "get " + std::to_string(i) + " 00000004 " + hex(kW) + " " + hex(sym::level_cell_load) + " 00000001";
  }

  worldtest::GuestArena arena{worldtest::kArena};
  uint32_t records = 0;
  std::map<int32_t, uint32_t> handles;  // absent: the cell cannot be had
  std::map<uint32_t, uint32_t> models;  // instance or item -> its model
  tftest::CallLog log;
};

TEST_F(CellPreloadTest, CellsWithoutContentsAreNotAskedFor) {
  // With all four cells marked, the log must be empty: skipping a cell is not a failure, so there
  // is no purge either.
  for (int32_t i = 0; i < 4; i++) g.write(record(i), CellRecord::no_contents, 1u);
  call_guest(g, sym::level_cells_preload, kW);
  EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// Covers three kinds of loaded cell: one with two instances and an item, one with an entry count
// of 0, and one whose only item has no model. Cell 1 has no handle, but its no_contents mark keeps
// it from being asked for and so from ending the preload.
TEST_F(CellPreloadTest, ModelsAskForTexturesAndEveryReferenceIsReleased) {
  const worldtest::BuiltCell a = worldtest::build_loaded_cell(g, arena, 2, 1);
  const worldtest::BuiltCell b = worldtest::build_loaded_cell(g, arena, 0, 1);
  const uint32_t empty = arena.take(g, 8);
  const uint32_t empty_handle = arena.take(g, ::game::kernel::MemHandle::size_bytes);
  g.write(empty_handle, ::game::kernel::MemHandle::data, empty);  // entry count 0: raw data left as loaded
  handles = {{0, a.handle}, {2, empty_handle}, {3, b.handle}};
  g.write(record(1), CellRecord::no_contents, 1u);
  const uint32_t m0 = 0x80300000, m1 = 0x80300100;
  // Only the second instance and the item of cell 0 have models.
  models = {{a.instances[1], m0}, {a.items[0], m1}};

  call_guest(g, sym::level_cells_preload, kW);
  const std::string ha = hex(a.handle);
  // Instance models ask for textures with 8 and item models with 4. Each model is released right
  // after its request, and the cell's own handle only after its models are done. The empty cell
  // still has to be released.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             get(0),
                             "instance " + hex(a.instances[0]) + " cell " + ha,
                             "instance " + hex(a.instances[1]) + " cell " + ha,
                             "textures " + hex(m0) + " 00000008",
                             "release " + hex(m0),
                             "textures " + hex(m1) + " 00000004",
                             "release " + hex(m1),
                             "release " + ha,
                             get(2),
                             "release " + hex(empty_handle),
                             get(3),
                             "release " + hex(b.handle),
                         }));
}

TEST_F(CellPreloadTest, TheFirstFailingCellPurgesOnceAndEndsThePreload) {
  const worldtest::BuiltCell a = worldtest::build_loaded_cell(g, arena, 0, 0);
  // Cell 1 has contents but no handle, so its load fails. Cells 2 and 3 could be had, which shows
  // that it is the failure that ends the walk.
  handles = {{0, a.handle}, {2, a.handle}, {3, a.handle}};
  call_guest(g, sym::level_cells_preload, kW);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{get(0), "release " + hex(a.handle), get(1), "purge"}));
}

}  // namespace
