// The load callbacks of object types, the descriptor table and point sets.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/player/object_records.h"
#include "game/records/world/world.h"
#include "game/world/level_loaders.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;

constexpr uint32_t kW = World::base;
constexpr uint32_t kRequest = 0x80300000;
constexpr uint32_t kHandle = 0x80300100;

// Fixture for the load callbacks, with the unpacking step faked. A test builds its data in the
// arena, publishes the address with arrive() and calls a callback with kRequest; the fake then
// reports the data as ready or not.
class LevelLoadersTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    // The fake reads ready and keep when it is called, not when it is installed, so a test or a
    // derived SetUp can still change them afterwards.
    fake(sym::res_load_unpack, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a0(), kRequest);
      EXPECT_EQ(fg.a1(), keep) << "kept in place only by the collision loader";
      unpack_calls++;
      fg.set_v0(ready ? 1u : 0u);
    });
    // Not a real wrap: subtracting 100 leaves a mark for each call, so a missing or a second call
    // shows up in the angle.
    fake(sym::angle_wrap, [](guest::Guest& fg) { fg.write_f32(fg.a0(), fg.f32(fg.a0()) - 100.0f); });
    g.write(kRequest, LoadRequest::handle, kHandle);
  }
  // Callbacks reach the data through the request's handle, so this must run before the callback; a
  // later call replaces the data for the next one.
  void arrive(uint32_t data) { g.write(kHandle, MemHandle::data, data); }
  // An ArrayBlock of n records of the size, record i's bytes from fill(record, i).
  static worldtest::EntryBuilder records(uint32_t size, uint32_t n,
                                         std::function<void(guest::Guest&, uint32_t, uint32_t)> fill = {}) {
    // Captures by value, since the builder runs after records() has returned. The block is an
    // 8-byte header of record size and count, then the records; without a fill their bytes stay as
    // the arena hands them out.
    return [=](guest::Guest& gg, worldtest::GuestArena& a) {
      const uint32_t t = a.take(gg, 8 + size * n);
      gg.write_u32(t, size);
      gg.write_u32(t + 4, n);
      if (fill)
        for (uint32_t i = 0; i < n; i++) fill(gg, t + 8 + size * i, i);
    };
  }
  worldtest::GuestArena arena{0x80280000};
  bool ready = true;
  uint32_t keep = 0;
  int unpack_calls = 0;
};

TEST_F(LevelLoadersTest, ObjectTypesGetTheirKeysAndPointers) {
  using game::player::ObjectType;
  // -1 stands for a type without data: its key must become 0 and no lookup may be made for it. 0
  // is a real index and must be looked up.
  const int32_t kIndex[] = {-1, 0, 5};
  const uint32_t data =
      worldtest::put_offset_block(g, arena,
                                  {worldtest::bytes_entry(64), worldtest::bytes_entry(8),
                                   records(ObjectType::size, 3, [&](guest::Guest& gg, uint32_t t, uint32_t i) {
                                     gg.write_s32(t + 0x10, kIndex[i]);
                                     // Nine words hold offsets that the loader turns into
                                     // addresses by adding the start of entry 0. Each value is
                                     // unique, such as 0x208 for record 2, word 2. Offsets may run
                                     // past the 64 bytes of entry 0, because only the addresses
                                     // are compared and nothing is read through them.
                                     for (uint32_t k = 0; k < 9; k++) gg.write_u32(t + 0x14 + 4 * k, 0x100 * i + 4 * k);
                                     gg.write_u32(t, 0xAB000000u + i);
                                   })});
  arrive(data);
  std::vector<int32_t> asked;
  fake(sym::world_type_data_key, [&](guest::Guest& fg) {
    EXPECT_EQ(fg.a0(), kW);
    asked.push_back(static_cast<int32_t>(fg.a1()));
    // The key carries its index, so index 5 must come back as 0xB0000005 in the record that asked
    // for it.
    fg.set_v0(0xB0000000u + fg.a1());
  });
  call_guest(g, sym::object_types_load, kW, kRequest);
  const uint32_t e0 = call_guest<uint32_t>(g, sym::block_entry, data, 0);
  const uint32_t e2 = call_guest<uint32_t>(g, sym::block_entry, data, 2);
  // Two lookups for three records, in record order: the -1 was skipped before the call.
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 5}));
  const uint32_t kWant[] = {0, 0xB0000000u, 0xB0000005u};
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t t = e2 + 8 + ObjectType::size * i;
    EXPECT_EQ(g.u32(t + 0x10), kWant[i]) << i;
    for (uint32_t k = 0; k < 9; k++) EXPECT_EQ(g.u32(t + 0x14 + 4 * k), e0 + 0x100 * i + 4 * k) << i << " " << k;
    EXPECT_EQ(g.u32(t), 0xAB000000u + i) << "the rest untouched";
  }
}

TEST_F(LevelLoadersTest, PlacementsBecomeTheDescriptorTable) {
  // The address is only stored, and nothing is built there, so the test needs no valid table
  // behind it.
  arrive(0x80281000);
  call_guest(g, sym::placements_load, kW, kRequest);
  EXPECT_EQ(g.read(kW, World::descriptors), 0x80281000u);
}

TEST_F(LevelLoadersTest, PointSetsPointAtRuntimeTriangles) {
  using game::collision::CollisionTriangle;
  const uint32_t collision = worldtest::put_offset_block(
      g, arena, {records(16, 1), records(16, 1), records(CollisionTriangle::size, 4), records(20, 1)});
  // The collision block has to be in the world before the point sets load, because their triangle
  // indices are resolved against its entry 2.
  g.write(kW, World::collision, collision);
  // The 8 skips the block header, so this is the address of triangle 0.
  const uint32_t triangles = call_guest<uint32_t>(g, sym::block_entry, collision, 2) + 8;
  // Each point set is an offset block of its own inside the outer one, with its points in entry 1.
  // The empty list gives a set with a count of zero, which the loader must pass over.
  auto point_set = [&](std::vector<int32_t> indices) {
    return [=](guest::Guest& gg, worldtest::GuestArena& a) {
      worldtest::put_offset_block(
          gg, a,
          {worldtest::bytes_entry(8), records(PointSetPoint::size, static_cast<uint32_t>(indices.size()),
                                              [=](guest::Guest& g2, uint32_t p, uint32_t i) {
                                                g2.write_s32(p + 0x0C, indices[i]);
                                                // Point i starts with the angle 1 + i, so after one
                                                // call of the fake wrap point 0 holds -99 and point
                                                // 2 holds -97.
                                                g2.write_f32(p + 0x10, 1.0f + static_cast<float>(i));
                                                g2.write_f32(p, 7.0f);
                                              })});
    };
  };
  const uint32_t sets =
      worldtest::put_offset_block(g, arena, {point_set({2, -1}), point_set({}), point_set({0, 3, 1})});
  arrive(sets);
  call_guest(g, sym::level_point_sets_load, kW, kRequest);
  EXPECT_EQ(g.read(kW, World::point_sets), sets);
  // Must repeat the lists given to point_set above, in the same order, as the expected pointers
  // are worked out from it.
  const std::vector<std::vector<int32_t>> kIndices = {{2, -1}, {}, {0, 3, 1}};
  for (uint32_t s = 0; s < 3; s++) {
    const uint32_t set = call_guest<uint32_t>(g, sym::block_entry, sets, static_cast<int32_t>(s));
    const uint32_t points = call_guest<uint32_t>(g, sym::block_entry, set, 1) + 8;
    for (uint32_t i = 0; i < kIndices[s].size(); i++) {
      const uint32_t p = points + PointSetPoint::size * i;
      // Index -1 becomes a null pointer; any other index becomes the address of that triangle, so
      // 0 must not be taken for "none".
      const int32_t index = kIndices[s][i];
      EXPECT_EQ(g.read(p, PointSetPoint::triangle),
                index == -1 ? 0u : triangles + CollisionTriangle::size * static_cast<uint32_t>(index))
          << s << " " << i;
      EXPECT_EQ(g.read(p, PointSetPoint::angle), 1.0f + static_cast<float>(i) - 100.0f) << "wrapped once";
      // The first float of the point is no business of the loader and must survive.
      EXPECT_EQ(g.f32(p), 7.0f);
    }
  }
}

TEST_F(LevelLoadersTest, DataNotReadyChangesNothing) {
  ready = false;
  // Shaped like object type data with a valid index of 3, so a loader that ignored the result of
  // the unpacking would find a record to work on and call the key lookup.
  const uint32_t data = worldtest::put_offset_block(
      g, arena,
      {worldtest::bytes_entry(8), worldtest::bytes_entry(8),
       records(56, 1, [](guest::Guest& gg, uint32_t t, uint32_t) { gg.write_s32(t + 0x10, 3); })});
  arrive(data);
  // Nonzero marks, so that storing either the data address or a zero would be noticed.
  g.write(kW, World::descriptors, 0x11u);
  g.write(kW, World::point_sets, 0x22u);
  fake(sym::world_type_data_key, [](guest::Guest&) { ADD_FAILURE() << "no type keys"; });
  call_guest(g, sym::object_types_load, kW, kRequest);
  call_guest(g, sym::placements_load, kW, kRequest);
  call_guest(g, sym::level_point_sets_load, kW, kRequest);
  // One call from each of the three loaders proves that they asked for the data and stopped at the
  // answer, and did not return earlier.
  EXPECT_EQ(unpack_calls, 3);
  EXPECT_EQ(g.read(kW, World::descriptors), 0x11u);
  EXPECT_EQ(g.read(kW, World::point_sets), 0x22u);
  const uint32_t e2 = call_guest<uint32_t>(g, sym::block_entry, data, 2);
  EXPECT_EQ(g.s32(e2 + 8 + 0x10), 3);
}

// A planar ArrayBlock: byte j of record i is byte(i, j), stored at 8 + j * n + i.
worldtest::EntryBuilder planar(uint32_t size, uint32_t n, std::function<uint8_t(uint32_t, uint32_t)> byte) {
  return [=](guest::Guest& gg, worldtest::GuestArena& a) {
    const uint32_t t = a.take(gg, 8 + size * n);
    gg.write_u32(t, size);
    gg.write_u32(t + 4, n);
    // With size 8 and n = 3, byte 2 of record 1 goes to 8 + 2 * 3 + 1 = 15; in an interleaved
    // block it would be at 8 + 8 * 1 + 2 = 18.
    for (uint32_t i = 0; i < n; i++)
      for (uint32_t j = 0; j < size; j++) gg.write_u8(t + 8 + j * n + i, byte(i, j));
  };
}
// Gives each byte a value that depends on block, record and position. The sum is cut to eight
// bits: byte 19 of triangle 9 is 3 + 279 + 133 = 415, stored as 159.
uint8_t byte_of(uint32_t salt, uint32_t i, uint32_t j) { return static_cast<uint8_t>(salt + 31 * i + 7 * j); }

// Adds what the collision loader needs: four planar blocks, a persist store, and fakes for
// allocation, handle replacement, vertex scaling and triangle building. The last two check that
// the record they are given is already interleaved, which ties down the order of the loader's
// steps.
class CollisionLoadTest : public LevelLoadersTest {
 protected:
  static constexpr uint32_t kNewHandle = 0x80300200;
  static constexpr uint32_t kTriangles = 10;
  void SetUp() override {
    LevelLoadersTest::SetUp();
    // Set after the base SetUp; the collision loader must pass 1 here where the other loaders pass
    // 0.
    keep = 1;
    using namespace std::placeholders;
    // The bound salts 1 to 4 mark entries 0 to 3. The scaling fake, the building fake and the
    // table kRecords repeat them and must change with them.
    data = worldtest::put_offset_block(
        g, arena,
        {planar(8, 3, std::bind(byte_of, 1, _1, _2)), planar(16, 4, std::bind(byte_of, 2, _1, _2)),
         planar(20, kTriangles, std::bind(byte_of, 3, _1, _2)), planar(20, 2, std::bind(byte_of, 4, _1, _2))});
    arrive(data);
    worldtest::build_persist_store(
        g, arena, 2, 2,
        [](uint32_t level, uint32_t category, uint32_t byte) {
          // Byte 1 is 0xFE, bit 0 clear and bit 1 set, so counting from the lowest bit triangle 8
          // is unmarked and triangle 9 marked. Bits 10 to 15 belong to no triangle. Every other
          // level and category is all ones, so reading the wrong set would mark triangles 0 to 8
          // too.
          if (level == 1 && category == 0) return static_cast<uint8_t>(byte == 1 ? 0xFE : 0x00);
          return static_cast<uint8_t>(0xFF);
        },
        1, [](uint32_t) { return static_cast<uint8_t>(0); });
    g.write(kW, World::level_id, 1);
    fake(sym::res_alloc_for_request, [this](guest::Guest& fg, guest::Unread, uint32_t r, uint32_t size) -> uint32_t {
      EXPECT_EQ(r, kRequest);
      asked = size;
      // The size is noted before this exit, and no block or handle is set up, so a failed
      // allocation shows as a zero handle alone.
      if (!room) return 0;
      block = arena.take(fg, size);
      // The loader finds its new block through this handle, just as it finds the packed data
      // through the request's handle.
      fg.write(kNewHandle, MemHandle::data, block);
      return kNewHandle;
    });
    fake(sym::res_replace, [this](guest::Unread, uint32_t r, uint32_t h2) {
      EXPECT_EQ(r, kRequest);
      replaced.push_back(h2);
    });
    fake(sym::collision_vertex_scale, [this](guest::Guest& fg) {
      bool interleaved = true;
      // The vertex number is the count of calls so far, so the comparison passes only if vertices
      // are scaled once each and in order. The fake leaves the vertex as it is, which lets the
      // test compare its bytes again at the end.
      const uint32_t v = static_cast<uint32_t>(scaled.size());
      for (uint32_t j = 0; j < 16; j++) interleaved = interleaved && fg.u8(fg.a0() + j) == byte_of(2, v, j);
      EXPECT_TRUE(interleaved) << v;
      scaled.push_back(fg.a0());
    });
    fake(sym::tri_build, [this](guest::Guest& fg, uint32_t dst, uint32_t src, uint32_t vertices, guest::Unread,
                                uint32_t triangles, guest::Unread) {
      const uint32_t k = static_cast<uint32_t>(built.size());
      bool interleaved = true;
      for (uint32_t j = 0; j < 20; j++) interleaved = interleaved && fg.u8(src + j) == byte_of(3, k, j);
      EXPECT_TRUE(interleaved) << k;
      built.push_back({dst, src, vertices, triangles});
      // Builds nothing but the flags, with two bits set. The loader must add its own bit after
      // this call and keep these; a bit set earlier would be overwritten here.
      fg.write(dst, game::collision::CollisionTriangle::flags, static_cast<uint16_t>(0x0003));
    });
  }
  uint32_t data = 0, block = 0, asked = 0;
  bool room = true;
  std::vector<uint32_t> replaced, scaled;
  std::vector<std::array<uint32_t, 4>> built;  // runtime, packed, vertices, triangles
};

TEST_F(CollisionLoadTest, BuildsTheBlockWithRuntimeTriangles) {
  using game::collision::CollisionTriangle;
  game::collision::kTriangleArrayBase.set(g, 0);
  call_guest(g, sym::level_collision_load, kW, kRequest);
  // Areas 8 + 24, vertices 8 + 64, triangles 8 + 320, regions 8 + 40.
  const uint32_t kOffsets[] = {24, 56, 128, 456, 504};
  EXPECT_EQ(asked, 504u);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(g.u32(block), 4u);
  for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(g.u32(block + 4 + 4 * i), kOffsets[i]) << i;
  EXPECT_EQ(replaced, (std::vector<uint32_t>{kNewHandle}));
  // Size, count and salt for each entry. Entry 2 is left blank because it holds the larger runtime
  // triangles instead of a copy, and is checked separately below.
  const uint32_t kRecords[][3] = {{8, 3, 1}, {16, 4, 2}, {0, 0, 0}, {20, 2, 4}};
  for (uint32_t e = 0; e < 4; e++) {
    if (e == 2) continue;
    const uint32_t a = block + kOffsets[e];
    EXPECT_EQ(g.u32(a), kRecords[e][0]);
    EXPECT_EQ(g.u32(a + 4), kRecords[e][1]);
    for (uint32_t i = 0; i < kRecords[e][1]; i++)
      for (uint32_t j = 0; j < kRecords[e][0]; j++)
        ASSERT_EQ(g.u8(a + 8 + kRecords[e][0] * i + j), byte_of(kRecords[e][2], i, j)) << e << " " << i << " " << j;
  }
  const uint32_t runtime = block + kOffsets[2];
  EXPECT_EQ(g.u32(runtime), 32u);
  EXPECT_EQ(g.u32(runtime + 4), kTriangles);
  EXPECT_EQ(game::collision::kTriangleArrayBase.get(g), runtime + 8);
  const uint32_t vertices = block + kOffsets[1] + 8;
  ASSERT_EQ(scaled.size(), 4u);
  for (uint32_t v = 0; v < 4; v++) EXPECT_EQ(scaled[v], vertices + 16 * v);
  // The sources are expected in the arrived data, not in the new block: the packed triangles are
  // interleaved in place there and never copied over.
  const uint32_t packed = call_guest<uint32_t>(g, sym::block_entry, data, 2) + 8;
  ASSERT_EQ(built.size(), kTriangles);
  for (uint32_t k = 0; k < kTriangles; k++) {
    EXPECT_EQ(built[k], (std::array<uint32_t, 4>{runtime + 8 + 32 * k, packed + 20 * k, vertices, runtime + 8}));
    // 0x0403 is the fake's 0x0003 with 0x0400 added for the set bit of triangle 9.
    EXPECT_EQ(g.read(runtime + 8 + 32 * k, CollisionTriangle::flags), k == 9 ? 0x0403 : 0x0003)
        << "only the level's category-0 bit " << k;
  }
}

TEST_F(CollisionLoadTest, NoRoomLeavesTheRequestWithoutData) {
  room = false;
  game::collision::kTriangleArrayBase.set(g, 0x1234u);
  call_guest(g, sym::level_collision_load, kW, kRequest);
  // The replacement is still made, with handle 0. Nothing may be scaled or built after that, and
  // the array base has to keep its old value.
  EXPECT_EQ(replaced, (std::vector<uint32_t>{0u}));
  EXPECT_TRUE(built.empty());
  EXPECT_TRUE(scaled.empty());
  EXPECT_EQ(game::collision::kTriangleArrayBase.get(g), 0x1234u);
}

TEST_F(CollisionLoadTest, DataNotReadyDoesNothing) {
  ready = false;
  call_guest(g, sym::level_collision_load, kW, kRequest);
  // asked starts at 0, so this shows that the allocator was not called at all.
  EXPECT_EQ(asked, 0u);
  EXPECT_TRUE(replaced.empty());
}

}  // namespace
