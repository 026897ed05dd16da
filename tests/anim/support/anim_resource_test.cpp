/*
 * Builds a ROM image with clip tables and runs the clip load and release routines on the main
 * thread, as an owner of a clip would.
 */
#include "tests/anim/support/anim_resource_test.h"

#include "game/collision/sym.h"
#include "game/guest/call.h"

namespace animtest {

std::vector<uint8_t> rom_with_clip_tables(const std::vector<ClipTableSpec>& tables,
                                          std::vector<std::vector<uint8_t>>* table_bytes) {
  rommaker::DataImage data;
  for (const ClipTableSpec& t : tables) {
    // Placing a table adds its clips to the image, so every table must be placed before make_rom.
    std::vector<uint8_t> bytes = place_clip_table(data, t.rom, t.clips);
    if (table_bytes) table_bytes->push_back(std::move(bytes));
  }
  return rommaker::make_rom({}, &data);
}

uint32_t AnimResourceTest::load_clip(uint32_t state, uint32_t table, uint32_t table_rom, int32_t index) {
  uint32_t loaded = 0;
  // The first pass starts the loads; its result is overwritten by the second's.
  for (int i = 0; i < 2; i++)
    on_main([&](guest::Guest& tg) {
      loaded = game::guest::call_guest<uint32_t>(tg, sym::anim_clip_load, state, table, table_rom, index);
    });
  return loaded;
}

void AnimResourceTest::release_clip(uint32_t state) {
  on_main([&](guest::Guest& tg) { game::guest::call_guest(tg, sym::anim_clip_release, state); });
}

}  // namespace animtest
