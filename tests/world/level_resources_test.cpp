// A level image fetched by id through the real resource manager: the ROM
// range of its offset entry arrives in a MemHandle.
#include <gtest/gtest.h>

#include "game/guest/call.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/kernel/support/resource_fixture.h"

namespace {

using game::world::World;
using game::guest::call_guest;

constexpr uint32_t W = World::base;
constexpr uint32_t kIds = 0x80110000, kOffsets = 0x80110100;
constexpr uint32_t kImagesRom = kerneltest::ResourceTest::kPlainRom + 0x1000;

using LevelResourcesTest = kerneltest::ResourceTest;

TEST_F(LevelResourcesTest, AnImageLoadsItsRomRange) {
  const int32_t ids[] = {5, 50};
  g.write_s32(kIds + 4, 2);
  for (uint32_t i = 0; i < 2; i++) g.write_s32(kIds + 8 + 4 * i, ids[i]);
  // Three offsets for two images, the last being the end. Id 50 is at index 1, so its range runs
  // from 0x80 to 0x140, which is 0xC0 bytes from kImagesRom + 0x80.
  const uint32_t offsets[] = {0x00, 0x80, 0x140};
  g.write_u32(kOffsets, 2);
  for (uint32_t i = 0; i < 3; i++) g.write_u32(kOffsets + 4 + 4 * i, offsets[i]);
  g.write(W, World::level_image_ids, kIds);
  g.write(W, World::level_images_table, kOffsets);
  g.write(W, World::rom_level_images, kImagesRom);

  // absent starts at 1, so the 0 expected for the unlisted id 6 must come from the call.
  uint32_t h = 0, absent = 1;
  on_main([&](guest::Guest& tg) {
    h = call_guest<uint32_t>(tg, sym::world_image_get, W, 50, 0u, 1u);
    absent = call_guest<uint32_t>(tg, sym::world_image_get, W, 6, 0u, 1u);
  });
  ASSERT_NE(h, 0u);
  EXPECT_EQ(bytes(data(h), 0xC0), rom_bytes(kImagesRom + 0x80, 0xC0));
  // The failed request for id 6 must not change the count on the image already loaded.
  EXPECT_EQ(refs(h), 1);
  EXPECT_EQ(absent, 0u);
  EXPECT_EQ(faults(), "");
}

}  // namespace
