// The cell load callback: a planar raw cell of two first-form and one
// second-form instances, two items and two lights becomes the runtime block.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/mtx_build.h"
#include "game/math/packed_block.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/world/world.h"
#include "game/render/lights.h"
#include "game/render/sym.h"
#include "game/world/cells.h"
#include "game/world/light_sample.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::actor::ItemPlacement;
using game::actor::WorldItem;
using game::math::ArrayBlock;
using game::math::OffsetBlock;
using game::guest::call_guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;
using game::render::LightVolume;
using worldtest::hex;

constexpr uint32_t kW = World::base;
constexpr uint32_t kTypeRom = 0x00700000;
constexpr uint32_t kLevel = 1;

// Where the loader is expected to find a type's data: the ROM base plus the offset that SetUp puts
// in the type table. Type 3, for example, gives 0x00700300. The two must keep the same 0x100 step.
uint32_t type_key(uint32_t type) { return kTypeRom + 0x100 * type; }

// Runs the guest's cell load callback against a small world built in guest memory. The kernel,
// item and light routines it calls are replaced by fakes that note their arguments in log, so a
// test checks both the order of the calls and the bytes left in the block. The fakes also write
// the few fields that later steps of the same load read back.
class CellLoadTest : public tftest::GuestTest {
 protected:
  using Fill = std::function<void(guest::Guest&, uint32_t rec, uint32_t i)>;
  // One record array of the raw cell. fill writes record i in ordinary field order at rec;
  // build_raw turns the result planar afterwards, so the fill functions need not know about that
  // layout.
  struct Entry {
    uint32_t size, count;
    Fill fill;
  };

  void SetUp() override {
    GuestTest::SetUp();
    const uint32_t info = arena.take(g, 32);
    // Compact placements count in level units, so with a unit of 2 a stored x of 10 has to come
    // out as 20.
    g.write(info, LevelInfo::unit, 2.0f);
    g.write(kW, World::level_info, info);
    // A count word, then 17 offsets for 16 types: the extra one marks the end of the last type's
    // data.
    const uint32_t types = arena.take(g, 4 + 4 * 17);
    g.write_u32(types, 16);
    for (uint32_t i = 0; i <= 16; i++) g.write_u32(types + 4 + 4 * i, 0x100 * i);
    g.write(kW, World::type_data_table, types);
    g.write(kW, World::rom_type_data, kTypeRom);
    // Entry 2 is the one the tests look at: an 8-byte header and then four records of 32 bytes.
    // triangles points just past that header, so floor index 2 resolves to triangles + 64.
    const uint32_t collision = worldtest::put_offset_block(
        g, arena, {worldtest::bytes_entry(8), worldtest::bytes_entry(8), worldtest::bytes_entry(8 + 4 * 32)});
    g.write(kW, World::collision, collision);
    triangles = call_guest<uint32_t>(g, sym::block_entry, collision, 2) + 8;
    // Level 1's placement bits: bit 2 set.
    const worldtest::BuiltPersistStore store = worldtest::build_persist_store(
        g, arena, 2, 4,
        [](uint32_t l, uint32_t c, uint32_t b) -> uint8_t { return l == kLevel && c == 2 && b == 0 ? 0x04 : 0; }, 0,
        [](uint32_t) -> uint8_t { return 0; });
    g.write(kW, World::persist_store, store.store);
    g.write(kW, World::level_id, static_cast<int32_t>(kLevel));
    // Together with the faked collision height of 2.0 this raises the point where an item is lit
    // by 0.5 x 2.0 = 1.0 above its position. An item at y 2 is therefore lit at y 3.
    kItemLightHeight.set(g, 0.5f);
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    mathtest::write_matrix_units(tftest::DataImageWriter(g));
    g.write_f32(game::math::mtx_build_data::kProjectOne, 1.0f);

    // Reports success without touching the data, so the callback goes on to read the raw block
    // exactly as build_raw laid it out.
    fake(sym::res_load_unpack, [this](guest::Guest& f) {
      log.note("unpack " + std::to_string(f.a1()));
      f.set_v0(1);
    });
    // Notes the requested size before deciding the outcome, so the size can be checked even when
    // the allocation fails. The failing path returns before taking arena memory, which leaves
    // built at 0 and the arena unchanged.
    fake(sym::res_alloc_for_request, [this](guest::Guest& f) {
      log.note("alloc " + std::to_string(f.a2()));
      if (!memory) return f.set_v0(0);
      built = arena.take(f, MemHandle::size_bytes);
      f.write(built, MemHandle::data, arena.take(f, f.a2()));
      f.set_v0(built);
    });
    // Only notes the new handle; the request itself keeps its old one.
    fake(sym::res_replace, [this](guest::Guest& f) { log.note("replace " + hex(f.a2())); });
    fake(sym::world_placement, [](guest::Guest& f) { f.set_v0(0x80281000 + f.a1()); });
    // Stands in for item setup, but has to copy the position and the persist index, because
    // lighting and the taken check use them after this call. The flags start at 0x2 rather than 0,
    // so a test can tell a bit that was added from a value that was overwritten.
    fake(sym::world_item_init, [this](guest::Guest& f) {
      log.note("item " + std::to_string(f.read(f.a1(), ItemPlacement::type_index)) + " " + hex(f.a2()) + " " +
               hex(f.a3()));
      for (uint32_t k = 0; k < 3; k++)
        f.write(f.a0(), WorldItem::position[k], f.read(f.a1(), ItemPlacement::position[k]));
      f.write(f.a0(), WorldItem::persist_index, f.read(f.a1(), ItemPlacement::persist_index));
      f.write(f.a0(), WorldItem::flags, uint16_t{0x2});
    });
    fake(sym::actor_collision_height, [](guest::Guest& f) { f.set_fpr_f32(0, 2.0f); });
    // Both matrices become the identity: in a 4 x 4 matrix, elements 0, 5, 10 and 15 are the
    // diagonal. Each light gets a red of 40 and full ambient, so two lights add up to 80. The
    // noted number is the placement's first byte, 0x50 or 0x51, which shows up as 80 or 81.
    fake(sym::light_volume_init, [this](guest::Guest& f) {
      log.note("light " + std::to_string(f.u8(f.a1())));
      for (uint32_t m : {LightVolume::inverse, LightVolume::forward})
        for (uint32_t i = 0; i < 16; i++) f.write_f32(f.a0() + m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
      f.write(f.a0(), LightVolume::colour[0], 40.0f);
      f.write(f.a0(), LightVolume::ambient, 1.0f);
    });
    // The point arrives as raw float bits in integer registers and is turned back with bit_cast.
    // The results go out through two stack pointers: a zero vector and a factor of 1, so no light
    // loses strength with distance.
    fake(sym::light_attenuate, [this](guest::Guest& f) {
      log.note("lit at " + std::to_string(std::bit_cast<float>(f.a1())) + " " +
               std::to_string(std::bit_cast<float>(f.a2())) + " " + std::to_string(std::bit_cast<float>(f.a3())));
      game::math::write_vec3(f, f.stack_arg(4), {0.0f, 0.0f, 0.0f});
      f.write_f32(f.stack_arg(5), 1.0f);
    });
    light_combine_data::directional_share.set(g, 1.0f);
    light_combine_data::facing_full.set(g, 1.0f);
    // Each pair holds 255 and then 0, which leaves the expected sum of 80 well inside the range.
    for (uint32_t at : light_combine_data::kBounds) {
      g.write_f32(at, 255.0f);
      g.write_f32(at + 4, 0.0f);
    }
  }

  // The raw cell: four ArrayBlocks with their records stored planar.
  void build_raw(const std::vector<Entry>& entries) {
    std::vector<worldtest::EntryBuilder> builders;
    for (const Entry& e : entries)
      builders.push_back([e](guest::Guest& fg, worldtest::GuestArena& a) {
        const uint32_t block = a.take(fg, 8 + e.size * e.count);
        // Fields are several bytes wide, so each record is first written whole here and only then
        // split into single bytes.
        const uint32_t scratch = a.take(fg, e.size * e.count + 8);
        fg.write(block, ArrayBlock::record_size, e.size);
        fg.write(block, ArrayBlock::record_count, e.count);
        for (uint32_t i = 0; i < e.count; i++) e.fill(fg, scratch + i * e.size, i);
        // Planar order keeps byte j of all the records together. With two records, byte 3 of
        // record 1 lands at 8 + 3 x 2 + 1 = 15.
        for (uint32_t i = 0; i < e.count; i++)
          for (uint32_t j = 0; j < e.size; j++)
            fg.write_u8(block + 8 + j * e.count + i, fg.u8(scratch + i * e.size + j));
      });
    raw = worldtest::put_offset_block(g, arena, builders);
    raw_handle = arena.take(g, MemHandle::size_bytes);
    g.write(raw_handle, MemHandle::data, raw);
    request = arena.take(g, LoadRequest::size_bytes);
    g.write(request, LoadRequest::handle, raw_handle);
  }
  // The four entries must stay in this order: compact instances, full instances, items, lights.
  // Types run from 3 to 7 without a repeat, so each output record can be traced to its source by
  // its type key.
  void build_fixture() {
    build_raw({{CompactPlacement::size, 2,
                [](guest::Guest& fg, uint32_t r, uint32_t i) {
                  fg.write(r, CompactPlacement::type_index, static_cast<uint16_t>(3 + i));
                  // The compact instances have no floor; the full one below names floor 2, which
                  // is what the liquid_word check relies on.
                  fg.write(r, CompactPlacement::floor_index, kNoInstanceFloor);
                  fg.write(r, CompactPlacement::scale, 1.0f);
                  fg.write(r, CompactPlacement::x, static_cast<uint8_t>(10 + i));
                }},
               {InstancePlacement::size, 1,
                [](guest::Guest& fg, uint32_t r, uint32_t) {
                  fg.write(r, InstancePlacement::type_index, uint16_t{5});
                  fg.write(r, InstancePlacement::floor_index, uint16_t{2});
                  for (uint32_t k = 0; k < 3; k++) {
                    fg.write(r, InstancePlacement::position[k], 7.0f + k);
                    fg.write(r, InstancePlacement::scale[k], 1.0f);
                  }
                  fg.write(r, InstancePlacement::quat[3], int8_t{100});
                }},
               {ItemPlacement::size, 2,
                [](guest::Guest& fg, uint32_t r, uint32_t i) {
                  fg.write(r, ItemPlacement::type_index, static_cast<uint16_t>(6 + i));
                  fg.write(r, ItemPlacement::persist_index, static_cast<uint16_t>(1 + i));  // bit 2 is set
                  // Gives the items positions (1, 2, 3) and (4, 5, 6), which the "lit at" lines
                  // repeat with y raised by 1.
                  for (uint32_t k = 0; k < 3; k++) fg.write(r, ItemPlacement::position[k], 1.0f + 3 * i + k);
                }},
               {game::render::LightPlacement::size, 2,
                [](guest::Guest& fg, uint32_t r, uint32_t i) { fg.write_u8(r, static_cast<uint8_t>(0x50 + i)); }}});
  }

  worldtest::GuestArena arena{worldtest::kArena};
  uint32_t triangles = 0, raw = 0, raw_handle = 0, request = 0, built = 0;
  bool memory = true;
  tftest::CallLog log;
};

TEST_F(CellLoadTest, TheRuntimeBlockHoldsInstancesItemsAndLights) {
  build_fixture();
  call_guest(g, sym::level_cell_load, kW, request);
  // 24 + 3 x 144 + 8 + 2 x 432 + 8 + ((2 x 196 + 15) & ~7)
  const uint32_t size = 24 + 3 * 144 + 8 + 2 * 432 + 8 + 400;
  // The order matters: both lights are set up before any item is lit, each item is lit once by
  // each light, and the handle is replaced last, when the block is complete.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "unpack 1", "alloc " + std::to_string(size), "item 6 " + hex(type_key(6)) + " " + hex(triangles),
                "item 7 " + hex(type_key(7)) + " " + hex(triangles), "light 80", "light 81",
                "lit at 1.000000 3.000000 3.000000", "lit at 1.000000 3.000000 3.000000",
                "lit at 4.000000 6.000000 6.000000", "lit at 4.000000 6.000000 6.000000", "replace " + hex(built)}));
  // Stops here if nothing was allocated, since every read below goes through built.
  ASSERT_NE(built, 0u);
  const uint32_t b = g.read(built, MemHandle::data);
  EXPECT_EQ(g.read(b, OffsetBlock::count), 3u);
  // Three entries need four offsets, 24, 464, 1336 and 1736; the last is the end of the block and
  // equals the allocated size.
  const uint32_t offsets[] = {24, 24 + 8 + 3 * 144, 24 + 8 + 3 * 144 + 8 + 2 * 432, size};
  for (int32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(b, OffsetBlock::offset(i)), offsets[i]) << i;

  const uint32_t inst = b + offsets[0], items = b + offsets[1], lights = b + offsets[2];
  EXPECT_EQ(g.read(inst, ArrayBlock::record_size), ModelInstance::size);
  EXPECT_EQ(g.read(inst, ArrayBlock::record_count), 3u);
  auto instance = [&](uint32_t k) { return inst + 8 + k * ModelInstance::size; };
  EXPECT_EQ(g.read(instance(0), ModelInstance::position[0]), 20.0f);  // 10 level units of 2
  EXPECT_EQ(g.read(instance(1), ModelInstance::position[0]), 22.0f);
  EXPECT_EQ(g.read(instance(0), ModelInstance::header_key), type_key(3));
  EXPECT_EQ(g.read(instance(1), ModelInstance::header_key), type_key(4));
  // The second form comes after the first.
  EXPECT_EQ(g.read(instance(2), ModelInstance::position[0]), 7.0f);
  EXPECT_EQ(g.read(instance(2), ModelInstance::header_key), type_key(5));
  EXPECT_EQ(g.read(instance(2), ModelInstance::liquid_word), triangles + 2 * 32);

  EXPECT_EQ(g.read(items, ArrayBlock::record_size), WorldItem::size);
  EXPECT_EQ(g.read(items, ArrayBlock::record_count), 2u);
  auto item = [&](uint32_t k) { return items + 8 + k * WorldItem::size; };
  EXPECT_EQ(g.read(item(0), WorldItem::flags), 0x2);
  // Item 1 has persist index 2, whose bit is set in the store, so the taken flag is added to the
  // 0x2 from setup. Item 0 has index 1, whose bit is clear.
  EXPECT_EQ(g.read(item(1), WorldItem::flags), 0x2 | game::actor::kItemTaken);
  for (uint32_t k = 0; k < 2; k++) {
    std::vector<uint8_t> light, copy;
    for (uint32_t i = 0; i < 24; i++) {
      light.push_back(g.u8(item(k) + WorldItem::light + i));
      copy.push_back(g.u8(item(k) + WorldItem::light_copy + i));
    }
    EXPECT_EQ(light, copy) << k;
    // 40 from each of the two lights.
    EXPECT_EQ(light[0], 80) << k;  // both lights' red, fully ambient
  }

  EXPECT_EQ(g.read(lights, ArrayBlock::record_size), LightVolume::size);
  EXPECT_EQ(g.read(lights, ArrayBlock::record_count), 2u);
}

// With an entry count of 0 the callback stops after unpacking: it allocates nothing, replaces
// nothing and keeps the raw handle.
TEST_F(CellLoadTest, ARawCellWithoutEntriesStaysAsLoaded) {
  build_raw({});
  call_guest(g, sym::level_cell_load, kW, request);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"unpack 1"});
  EXPECT_EQ(g.read(request, LoadRequest::handle), raw_handle);
}

TEST_F(CellLoadTest, WithoutMemoryTheRequestEndsWithNoDataAndNothingIsWritten) {
  build_fixture();
  memory = false;
  std::vector<uint8_t> before;
  // Taken before the call, so the comparison runs over the raw cell and what was placed after it.
  // A partly converted cell would show up as a changed byte.
  const uint32_t end = arena.next();
  for (uint32_t a = raw; a < end; a++) before.push_back(g.u8(a));
  call_guest(g, sym::level_cell_load, kW, request);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"unpack 1", "alloc " + std::to_string(24 + 3 * 144 + 8 + 2 * 432 + 8 + 400),
                                      "replace 00000000"}));
  std::vector<uint8_t> after;
  for (uint32_t a = raw; a < end; a++) after.push_back(g.u8(a));
  EXPECT_EQ(after, before);
}

}  // namespace
