// Level data accessors: type ids and an actor's change of type, geometry
// records, resources and images by id (the resource manager faked), ROM keys
// of the offset tables and the level info words.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/world/level_data.h"
#include "game/world/sym.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using game::actor::Actor;
using game::world::World;
using game::guest::call_guest;

constexpr uint32_t W = World::base;
// The ROM bases are plain numbers here: res_get and the actor's loader are faked, so they are only
// added to offsets and compared. The guest tables are spaced so that the longest list fits, 16
// image ids taking 8 + 64 bytes of the 0x400 before kImageTable.
constexpr uint32_t kTypeIds = 0x80280000, kTypeTable = 0x80280100, kTypeRom = 0x00500000;
constexpr uint32_t kImageIds = 0x80281000, kImageTable = 0x80281400, kImageRom = 0x00600000;
constexpr uint32_t kResourceIds = 0x80282000, kResourceTable = 0x80282400, kResourceRom = 0x00700000;
constexpr uint32_t kTextureTable = 0x80283000, kTextureRom = 0x00800000;
constexpr uint32_t kOut = 0x80284000;
constexpr uint32_t kHandle = 0x80285000;  // what the res_get fake returns

// A word not read, the count, then the ids (s32, or u16 for the type table).
void put_ids(guest::Guest& g, uint32_t at, const std::vector<int32_t>& ids, bool halfwords) {
  g.write_u32(at, 0xDEADBEEF);
  // The count has its own word, so a test can shorten the list by rewriting only `at + 4` and
  // leaving the ids in memory.
  g.write_s32(at + 4, static_cast<int32_t>(ids.size()));
  for (uint32_t i = 0; i < ids.size(); i++) {
    if (halfwords)
      g.write_u16(at + 8 + 2 * i, static_cast<uint16_t>(ids[i]));
    else
      g.write_s32(at + 8 + 4 * i, ids[i]);
  }
}
// An offset table over a ROM area: item i spans offsets[i] .. offsets[i + 1].
void put_offsets(guest::Guest& g, uint32_t at, const std::vector<uint32_t>& offsets) {
  // One offset more than items is needed, since the last one closes the last item: {0x00, 0x30,
  // 0x70} is written as count 2, and item 1 is 0x40 bytes long. An empty vector must not be
  // passed, because size() - 1 would wrap.
  g.write_u32(at, static_cast<uint32_t>(offsets.size() - 1));
  for (uint32_t i = 0; i < offsets.size(); i++) g.write_u32(at + 4 + 4 * i, offsets[i]);
}
// Item i is 0x40 * (i + 1) bytes long, the items back to back.
std::vector<uint32_t> offsets_for(size_t n) {
  std::vector<uint32_t> o;
  // For n = 3 this gives 0, 0x40, 0xC0, 0x180. Each item has its own length, so a wrong index
  // shows in the size as well as in the key.
  for (uint32_t i = 0; i <= n; i++) o.push_back(0x40 * i * (i + 1) / 2);
  return o;
}

// The members stand in the order of the fake's push_back. All are uint32_t, so a swapped pair
// would still compile and only the expectations would notice.
struct ResGetCall {
  uint32_t key, size, flags, callback_arg, callback, sync;
};

// Sets up a World with four types and records what reaches res_get. Images, resources and textures
// are left to the tests that need them.
class LevelDataTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // 7300 stands at positions 1 and 3, so a search that returned the last match would be told
    // apart from one that returns the first.
    put_ids(g, kTypeIds, {500, 7300, 600, 7300}, true);
    g.write(W, World::type_ids, kTypeIds);
    put_offsets(g, kTypeTable, {0x00, 0x40, 0x90, 0x100, 0x180});
    g.write(W, World::type_data_table, kTypeTable);
    g.write(W, World::rom_type_data, kTypeRom);
    // The return value is a fixed non-zero handle, so a test can tell a handle passed through from
    // the 0 that an absent id gives.
    fake(sym::res_get, [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg,
                              uint32_t callback, guest::Unread, uint32_t sync) {
      calls.push_back({key, size, flags, callback_arg, callback, sync});
      return kHandle;
    });
  }
  // The ids must be given in the order the table's search expects, as they are written unsorted.
  // Item i gets the ROM range of offsets_for, so the position of an id decides its key and size.
  void images(const std::vector<int32_t>& ids) {
    put_ids(g, kImageIds, ids, false);
    put_offsets(g, kImageTable, offsets_for(ids.size()));
    g.write(W, World::level_image_ids, kImageIds);
    g.write(W, World::level_images_table, kImageTable);
    g.write(W, World::rom_level_images, kImageRom);
  }

  std::vector<ResGetCall> calls;
};

TEST_F(LevelDataTest, TypeIndexIsTheFirstPositionOfTheId) {
  struct Case {
    const char* name;
    uint32_t id;
    int32_t count;
    int32_t expected;
  };
  const Case kCases[] = {
      {"at position 0", 500, 4, 0},
      {"listed twice: the first", 7300, 4, 1},
      {"compared in its low 16 bits", 0x10000 + 600, 4, 2},
      {"absent", 999, 4, -1},
      {"beyond the count", 7300, 1, -1},
      {"count 0", 500, 0, -1},
      {"negative count", 500, -3, -1},
  };
  // Only the count changes between cases. With count 1 the id 7300 is still in memory at position
  // 1, so finding it would mean the search ran past the count. The id 0x10000 + 600 has 600 in its
  // low half and so matches position 2.
  for (const Case& c : kCases) {
    g.write_s32(kTypeIds + 4, c.count);
    EXPECT_EQ(call_guest<int32_t>(g, sym::world_type_index, W, c.id), c.expected) << c.name;
  }
  // The last case left the count at -3, so it is put back before the opposite lookup, from index
  // to id.
  g.write_s32(kTypeIds + 4, 4);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_type_id, W, 2), 600u);
}

TEST_F(LevelDataTest, SetTypeLoadsTheResourcesOfAListedId) {
  const worldtest::BuiltWorld w = worldtest::build_world(g, {game::actor::kDescCreature});
  const uint32_t actor = w.actor(0);
  // Index and id agree with the list (600 is at position 2), so the first call below asks for the
  // type the actor already has.
  g.write(actor, Actor::type_index, uint16_t{2});
  g.write(actor, Actor::type_id, uint16_t{600});
  g.write_u32(actor + 0xC4, 0x00123400);  // the model resource key, the resources' own
  std::vector<std::vector<uint32_t>> loads;
  fake(sym::actor_load_resources, [&](guest::Guest& fg) { loads.push_back({fg.a0(), fg.a1(), fg.a2(), fg.a3()}); });
  // The copy is taken after the three writes above and covers the whole record, so a write to any
  // byte of the actor by a refused change is caught.
  std::vector<uint8_t> before(Actor::size);
  for (uint32_t i = 0; i < Actor::size; i++) before[i] = g.u8(actor + i);
  auto unchanged = [&] {
    for (uint32_t i = 0; i < Actor::size; i++)
      if (g.u8(actor + i) != before[i]) return false;
    return true;
  };

  call_guest(g, sym::actor_set_type, W, actor, 600u, 5);
  EXPECT_TRUE(unchanged()) << "its own id";
  call_guest(g, sym::actor_set_type, W, actor, 999u, 5);
  EXPECT_TRUE(unchanged()) << "an absent id";
  EXPECT_TRUE(loads.empty());

  // Of the two positions of 7300 the first is stored. The last argument is handed on unchanged, -3
  // arriving as 0xFFFFFFFD, and the loader gets the table and the ROM base rather than a finished
  // key.
  call_guest(g, sym::actor_set_type, W, actor, 7300u, -3);
  EXPECT_EQ(g.read(actor, Actor::type_index), 1);
  EXPECT_EQ(g.read(actor, Actor::type_id), 7300);
  const std::vector<std::vector<uint32_t>> expected = {{actor, kTypeTable, kTypeRom, static_cast<uint32_t>(-3)}};
  EXPECT_EQ(loads, expected);
}

TEST_F(LevelDataTest, ImageLoadFlagsByImageId) {
  const std::vector<int32_t> listed = {1, 2, 3, 4, 6, 7, 50, 120};
  // Mostly the direct neighbours of the listed ids, so a range test in place of single ids would
  // fail here.
  const std::vector<int32_t> other = {0, 5, 8, 49, 51, 119, 121, -1};
  // Ascending as the table's search compares: the negative id last.
  images({0, 1, 2, 3, 4, 5, 6, 7, 8, 49, 50, 51, 119, 120, 121, -1});
  // These bits overlap neither 0x18 nor 0x4, so the results 0x119 and 0x105 show both that the
  // caller's flags survive and which bits were added.
  constexpr uint32_t kCallerFlags = 0x101;
  for (const int32_t id : listed) {
    calls.clear();
    EXPECT_EQ(call_guest<uint32_t>(g, sym::world_image_get, W, id, kCallerFlags, 0u), kHandle);
    // An ASSERT, because calls[0] below must not be read from an empty vector.
    ASSERT_EQ(calls.size(), 1u) << id;
    EXPECT_EQ(calls[0].flags, kCallerFlags | 0x18) << id;
  }
  for (const int32_t id : other) {
    calls.clear();
    EXPECT_EQ(call_guest<uint32_t>(g, sym::world_image_get, W, id, kCallerFlags, 0u), kHandle);
    ASSERT_EQ(calls.size(), 1u) << id;
    EXPECT_EQ(calls[0].flags, kCallerFlags | 0x4) << id;
  }
}

TEST_F(LevelDataTest, ResourcesAndImagesLoadTheirRomRange) {
  images({10, 20, 30});
  put_ids(g, kResourceIds, {4, 9}, false);
  put_offsets(g, kResourceTable, offsets_for(2));
  g.write(W, World::level_resource_ids, kResourceIds);
  g.write(W, World::level_resources_table, kResourceTable);
  g.write(W, World::rom_level_resources, kResourceRom);

  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_image_get, W, 30, 0x20u, 1u), kHandle);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_resource_get, W, 9, 0x20u, 0u), kHandle);
  ASSERT_EQ(calls.size(), 2u);
  const ResGetCall& image = calls[0];
  // Id 30 is item 2 of the offsets 0, 0x40, 0xC0, 0x180: it starts at 0xC0 and is 0xC0 long. Its
  // flags become 0x20 | 0x4, as 30 is none of the ids with special flags.
  EXPECT_EQ(image.key, kImageRom + 0xC0);
  EXPECT_EQ(image.size, 0xC0u);
  EXPECT_EQ(image.flags, 0x24u);
  EXPECT_EQ(image.callback_arg, 0u);
  EXPECT_EQ(image.callback, sym::res_unpack_callback);
  EXPECT_EQ(image.sync, 1u);
  const ResGetCall& resource = calls[1];
  // Id 9 is item 1 of the offsets 0, 0x40, 0xC0, hence the start 0x40 and the length 0x80.
  EXPECT_EQ(resource.key, kResourceRom + 0x40);
  EXPECT_EQ(resource.size, 0x80u);
  EXPECT_EQ(resource.flags, 0x20u) << "resources keep the caller's flags";
  EXPECT_EQ(resource.callback, sym::res_unpack_callback);
  EXPECT_EQ(resource.sync, 0u);

  calls.clear();
  // 25 and 5 lie between listed ids, so the search has to fail inside the list and not just at its
  // ends.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_image_get, W, 25, 0u, 1u), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_resource_get, W, 5, 0u, 1u), 0u);
  EXPECT_TRUE(calls.empty()) << "an absent id asks the resource manager nothing";
}

TEST_F(LevelDataTest, GeometryRecordsOfAFloorSurface) {
  worldtest::GuestArena arena(worldtest::kArena);
  const worldtest::BuiltGeometry geo = worldtest::build_geometry(
      g, arena, 3, {{{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, 0}, {{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, 2}}, {});
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_area_record, W, geo.surface(1)), geo.area(2));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_area_record, W, geo.surface(0)), geo.area(0));
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_area_record, W, 0u), 0u) << "no surface";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_surface, W, 1), geo.surface(1));
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_surface_index, W, geo.surface(1)), 1);
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_surface_index, W, 0u), -1) << "no surface";
  // The difference is divided unsigned: one record below the table is far out, not -1.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_surface_index, W, geo.surface(0) - 32), 0x07FFFFFFu);
}

TEST_F(LevelDataTest, KeysOfOffsetTablesAndLevelWords) {
  put_offsets(g, kTextureTable, {0x00, 0x30, 0x70});
  g.write(W, World::textures_table, kTextureTable);
  g.write(W, World::rom_textures, kTextureRom);
  // The two output words receive the ROM address and the length of entry 1, which spans 0x30 to
  // 0x70.
  call_guest(g, sym::world_table3c_entry, W, 1, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), kTextureRom + 0x30);
  EXPECT_EQ(g.u32(kOut + 4), 0x40u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::world_type_data_key, W, 2), kTypeRom + 0x90);

  // The level directory's table: word 0 the number of levels.
  g.write_u32(kOut + 0x10, 12);
  // The highest valid index is the count less one, so 12 levels give 11.
  g.write(W, World::level_directory_table, kOut + 0x10);
  EXPECT_EQ(call_guest<int32_t>(g, sym::world_last_level_index), 11);

  // Level info: entry i of the pointer table names a record whose first word is returned.
  g.write_u32(game::world::level_data::kLevelInfoTable + 4 * 3, kOut + 0x20);
  g.write_u32(kOut + 0x20, 0x800B0000);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::level_info_value, 3), 0x800B0000u);
}

}  // namespace
