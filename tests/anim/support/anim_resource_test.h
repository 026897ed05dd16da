// Offers: the real resource manager with clip tables in its ROM, the
// animation data image written, and the request, ready and release steps
// an owner runs each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/anim/support/anim_data.h"
#include "tests/anim/support/clip_writer.h"
#include "tests/kernel/support/resource_fixture.h"

namespace animtest {

// One clip table: where it lies in the ROM and its clips' stored bytes.
struct ClipTableSpec {
  uint32_t rom;
  std::vector<std::vector<uint8_t>> clips;
};

// A cartridge image holding the tables; table_bytes (when given) receives
// each table's OffsetBlock as the owner loads it.
std::vector<uint8_t> rom_with_clip_tables(const std::vector<ClipTableSpec>& tables,
                                          std::vector<std::vector<uint8_t>>* table_bytes);

class AnimResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_res.set_up(rom_image());
    write_anim_data(g);
  }
  void TearDown() override { m_res.tear_down(); }
  // The cartridge image with the test's clip tables.
  virtual const std::vector<uint8_t>& rom_image() const = 0;

  KERNELTEST_RESOURCE_PART(m_res);
  // The loaded table's header at addr, as the owner holds it.
  void put_table(uint32_t addr, const std::vector<uint8_t>& table) {
    g.copy_from_host(addr, table.data(), table.size());
  }
  // anim_clip_load on the main thread, then again once the loads started
  // have finished; the second result.
  uint32_t load_clip(uint32_t state, uint32_t table, uint32_t table_rom, int32_t index);
  // anim_clip_release on the main thread.
  void release_clip(uint32_t state);
};

}  // namespace animtest
