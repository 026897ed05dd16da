// The CollisionResult's reset, the MoverParams loader and the level table.
#include <gtest/gtest.h>

#include "game/collision/collision_records.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "lib/runtime/port/guest_memory.h"
#include "tests/collision/support/mover_support.h"

namespace {

using namespace game::collision;
using game::guest::call_guest;
using R = CollisionResult;
using Row = MoverParamsRow;

constexpr uint32_t kTable = 0x80310000;
constexpr uint32_t kTarget = 0x800EC7C8;
// 0x40 bytes behind kTarget, so the two loaded records can be checked apart.
constexpr uint32_t kOther = 0x800EC808;

// Fills records with known values, runs the guest routine and checks which words changed.
class RecordsTest : public colltest::MoverTest {
 protected:
  // Every key and every kept field of the current result non-zero.
  void fill_result() {
    const uint32_t r = kResultPointer.get(g);
    // Each word carries its own offset, so a kept field can be checked against 0x11110000 +
    // offset, and no word starts at zero.
    for (uint32_t off = 0; off < R::size; off += 4) g.write_u32(r + off, 0x11110000u + off);
  }
  // The three responses get consecutive values, so a swap between them would show: 0x107 gives
  // 0x107, 0x108 and 0x109, and -2 gives -2, -1 and 0.
  void write_row(uint32_t at, uint32_t target, int32_t response) {
    g.write(at, Row::target, target);
    g.write(at, Row::flags, 0x00041802u);
    g.write(at, Row::object_response, response);
    g.write(at, Row::mesh_response, response + 1);
    g.write(at, Row::floor_response, response + 2);
    g.write(at, Row::gravity, -9.5f);
    g.write(at, Row::elasticity, 0.5f);
    g.write(at, Row::friction, 0.25f);
    g.write(at, Row::drag, 0.125f);
    g.write(at, Row::liquid_drag, 4.0f);
  }
};

TEST_F(RecordsTest, ResetClearsTheKeysAndKeepsEverythingElse) {
  fill_result();
  call_guest(g, sym::collision_result_reset);
  const uint32_t r = kHomeResult;
  for (uint32_t key :
       {R::object.off, R::shape_actor.off, R::wall_floor.off, R::surface_kind.off, R::surface_floor.off, R::liquid.off})
    EXPECT_EQ(g.u32(r + key), 0u) << std::hex << key;
  // The part index is reset to -1 and not to 0, because 0 is the index of a first part.
  EXPECT_EQ(g.read(r, R::part_index), -1);
  for (uint32_t kept :
       {R::object_floor.off, R::object_position.off, R::part_record, R::part_record + 0x68, R::shape_position.off,
        R::wall_position.off, R::wall_edge.off, R::liquid_kind.off, R::velocity.off, R::contact_normal.off + 8})
    EXPECT_EQ(g.u32(r + kept), 0x11110000u + kept) << std::hex << kept;
}

TEST_F(RecordsTest, ResetWritesThroughThePointer) {
  constexpr uint32_t kScratch = 0x80320000;
  // With the pointer moved off the home record, the reset must change the scratch record and leave
  // the 5 in the home one.
  kResultPointer.set(g, kScratch);
  g.write(kHomeResult, R::object, 5);
  call_guest(g, sym::collision_result_reset);
  EXPECT_EQ(g.read(kScratch, R::part_index), -1);
  EXPECT_EQ(g.read(kHomeResult, R::object), 5u);
}

TEST_F(RecordsTest, LoaderCopiesRowsAndOnlyTheLowBytesOfTheResponses) {
  write_row(kTable, kTarget, 0x107);
  write_row(kTable + Row::size, kOther, -2);
  // A zero target ends the table; without this row the loader would read on into whatever follows.
  g.write(kTable + 2 * Row::size, Row::target, 0);
  g.write_u8(kTarget + 7, 0x5A);  // not written by the loader
  fill_result();
  call_guest(g, sym::mover_params_load, kTable);

  EXPECT_EQ(g.read(kTarget, MoverParams::flags), 0x00041802u);
  // The row holds full words but the loaded record holds signed bytes: 0x107 keeps its low byte
  // 0x07, and -2 comes back as -2 from 0xFE.
  EXPECT_EQ(g.read(kTarget, MoverParams::object_response), 7);
  EXPECT_EQ(g.read(kTarget, MoverParams::mesh_response), 8);
  EXPECT_EQ(g.read(kTarget, MoverParams::floor_response), 9);
  EXPECT_EQ(g.u8(kTarget + 7), 0x5A);
  EXPECT_EQ(g.read(kTarget, MoverParams::gravity), -9.5f);
  EXPECT_EQ(g.read(kTarget, MoverParams::elasticity), 0.5f);
  EXPECT_EQ(g.read(kTarget, MoverParams::friction), 0.25f);
  EXPECT_EQ(g.read(kTarget, MoverParams::drag), 0.125f);
  EXPECT_EQ(g.read(kTarget, MoverParams::liquid_drag), 4.0f);
  EXPECT_EQ(g.read(kOther, MoverParams::object_response), -2);
  EXPECT_EQ(g.read(kOther, MoverParams::floor_response), 0);
  // The result was filled with non-zero words before the load, so -1 here and 0 in the object key
  // come from a reset during the load.
  EXPECT_EQ(g.read(kHomeResult, R::part_index), -1) << "cleared for the rows";
  EXPECT_EQ(g.read(kHomeResult, R::object), 0u);
}

TEST_F(RecordsTest, EmptyTableLoadsNothingAndLeavesTheResult) {
  g.write(kTable, Row::target, 0);
  write_row(kTable + 4, kTarget, 3);  // behind the end row, never read
  fill_result();
  call_guest(g, sym::mover_params_load, kTable);
  // The fill pattern is still there: a table without rows does not even reset the result.
  EXPECT_EQ(g.read(kHomeResult, R::object), 0x11110000u);
  EXPECT_EQ(g.read(kTarget, MoverParams::flags), 0u);
}

TEST_F(RecordsTest, InitPointsAtTheHomeRecordAndLoadsTheLevelTable) {
  // The level table lies in the second code section's window.
  constexpr uint32_t kWindow = 0x00410000, kPhysical = 0x00600000;
  // The table is written through this window, so the test stops here if the mapping fails.
  ASSERT_TRUE(rt::map_code_view(kWindow, kPhysical, 0x10000));
  write_row(kMoverParamsTable, kTarget, 4);
  g.write(kMoverParamsTable + Row::size, Row::target, 0);
  // Moved away from the home record first, so that the check below proves that the init sets the
  // pointer.
  kResultPointer.set(g, 0x80320000);
  call_guest(g, sym::collision_results_init);
  EXPECT_EQ(kResultPointer.get(g), kHomeResult);
  EXPECT_EQ(g.read(kTarget, MoverParams::object_response), 4);
  // Loading the one row also resets the result, and by then the pointer already has to be at the
  // home record.
  EXPECT_EQ(g.read(kHomeResult, R::part_index), -1);
}

}  // namespace
