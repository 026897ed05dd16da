// The cartridge's level through the real game: the kernel's resource
// manager loads the main container and the level's container from the
// cartridge's ROM, the world's boot and level start run their loaders (the
// collision build, the actor array, the point sets, the events), the cells
// load through their own loader, the models through their preparation and
// the clips through their conversion. Only the hardware's edges are the
// fixture's (the cartridge DMA hook, the threads the kernel would start).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/controller.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/game_state.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/packed_block.h"
#include "game/math/sym.h"
#include "game/player/player.h"
#include "game/player/player_manager.h"
#include "game/player/sym.h"
#include "game/screen/view.h"
#include "game/screen/sym.h"
#include "game/world/sym.h"
#include "game/world/world.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/level.h"
#include "tests/testcart/support/data_reads.h"

namespace {

using game::actor::Actor;
using game::collision::CollisionTriangle;
using game::world::World;
using guest::call_guest;
using guest::Guest;
namespace lv = testcart::level;

constexpr uint32_t kW = World::base;

const testcart::Cart& cart() {
  static const testcart::Cart c = testcart::make_cart();
  return c;
}

const std::vector<uint8_t>& cart_image() {
  static const std::vector<uint8_t> image = cart().image();
  return image;
}

class LevelCartTest : public kerneltest::ResourceTest {
 protected:
  const std::vector<uint8_t>& rom_image() const override { return cart_image(); }

  void SetUp() override {
    ResourceTest::SetUp();
    lay_data_image();
    if (std::getenv("TF_WATCH_DATA") != nullptr) {
      watch = std::make_unique<carttest::DataReadWatch>(rdram, guest::memory_map::kGameImage.start + 0xA0000,
                                                        guest::memory_map::kGameImage.end);
      for (const auto& [rom, byte] : cart().data().bytes())
        if (rom >= rommaker::kBootRomOffset) watch->known(rommaker::kBootGuestAddr + (rom - rommaker::kBootRomOffset), 1);
    }
    on_main([](Guest& tg) {
      call_guest(tg, sym::vmem_init);
      call_guest(tg, sym::game_options_init, kernel::GameState::base + kernel::GameState::game_options);
      call_guest(tg, sym::screen_init, game::screen::Screen::base);
      call_guest(tg, sym::player_manager_init, game::player::PlayerManager::base);
      call_guest(tg, sym::collision_results_init);
      call_guest(tg, sym::world_boot_init, kW, testcart::kMainContainerRom);
    });
  }
  void TearDown() override {
    if (watch) {
      const std::vector<uint32_t> reads = watch->first_reads();
      watch.reset();
      std::string list;
      for (uint32_t a : reads) list += kerneltest::hex(a) + " ";
      printf("[data] %zu words read before written: %s\n", reads.size(), list.c_str());
    }
    ResourceTest::TearDown();
  }
  std::unique_ptr<carttest::DataReadWatch> watch;

  // The cartridge's bytes of the data image, where the boot copy puts them.
  void lay_data_image() {
    for (const auto& [rom, byte] : cart().data().bytes()) {
      const uint32_t addr = rommaker::kBootGuestAddr + (rom - rommaker::kBootRomOffset);
      if (rom >= rommaker::kBootRomOffset && addr < guest::memory_map::kUninitialisedData.start) g.write_u8(addr, byte);
    }
  }

  uint32_t actor(uint32_t slot) const { return g.read(kW, World::actors) + Actor::size * slot; }
  uint32_t triangle(uint32_t i) const {
    const uint32_t block = g.read(kW, World::collision);
    return block + g.u32(block + 4 + 4 * game::collision::kEntryTriangles) + 8 + CollisionTriangle::size * i;
  }
  // The floor under (x, z) and its height there, through the collision queries.
  std::pair<uint32_t, float> floor_at(float x, float z) {
    uint32_t t = 0;
    float y = 0.0f;
    on_main([&](Guest& tg) {
      t = call_guest<uint32_t>(tg, sym::floor_below_excluding, 0u, x, 1000.0f, z);
      if (t != 0) y = call_guest<float>(tg, sym::surface_height, t, x, z);
    });
    return {t, y};
  }
};

TEST_F(LevelCartTest, TheWorldBootsIntoTheLevel) {
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::level_id), lv::kLevelId);
  EXPECT_EQ(g.read(kW, World::level_running), 1);
  EXPECT_EQ(g.read(kW, World::level_building), 0);
  EXPECT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(lv::kSlotCount));
  EXPECT_EQ(g.read(kW, World::first_non_player), 1) << "the player's placement comes first";
}

}  // namespace
