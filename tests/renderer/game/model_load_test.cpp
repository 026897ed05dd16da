// A packed model loaded through the real resource manager on the runtime stand-in, prepared on the
// worker by model_prepare_callback.
#include <gtest/gtest.h>

#include <thread>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/packed_block.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tests/renderer/game/support/builders.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tools/dlkit/dl.h"
#include "tools/rnckit/rnc_pack.h"
#include "tools/rommaker/rom.h"

namespace {

using game::math::OffsetBlock;
using guest::Guest;

// The ROM address serves twice: the packed model is stored here, and the test asks for the
// resource by the same number.
constexpr uint32_t kModelRom = 0x00500000;

// Unlike the other model tests, this one runs the real load path: the packed bytes are read from a
// made-up ROM, unpacked and prepared on the worker thread. Only the table lookup and the material
// conversion are faked.
class ModelLoadTest : public kerneltest::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    packed = rnckit::pack_m1(rendertest::rom_model(rendertest::two_group_model()));
    rommaker::DataImage data;
    data.put_rom_bytes(kModelRom, packed.data(), packed.size());
    runtime->set_rom_for_tests(rommaker::make_rom({}, &data));
    rendertest::fake_model_inst_from_data(fakes);
    // Answers the lookup by writing an address and a size through the two pointers passed in a2
    // and a3.
    fake(sym::world_table3c_entry, [](Guest& tg) {
      tg.write_u32(tg.a2(), 0x00654300);
      tg.write_u32(tg.a3(), 0x480);
    });
    // The lookup runs while the lambda is being built, before this fake is registered, so inner is
    // the fake installed earlier. Looked up inside the body, it would find this wrapper and call
    // itself without end.
    fake(sym::model_inst_from_data, [this, inner = rt::function_lookup().find(sym::model_inst_from_data)](Guest& tg) {
      prepared_on = std::this_thread::get_id();
      inner(tg.rdram(), tg.ctx());
    });
  }
  std::vector<uint8_t> packed;
  // A default id belongs to no thread, so it shows whether the conversion ran at all.
  std::thread::id prepared_on;
};

TEST_F(ModelLoadTest, APackedModelIsPreparedOnTheWorkerAndResGetReturnsIt) {
  uint32_t h = 0;
  std::thread::id main_id;
  on_main([&](Guest& tg) {
    main_id = std::this_thread::get_id();
    // The size requested is that of the packed bytes in ROM, not of the prepared model.
    h = get(tg, kModelRom, static_cast<uint32_t>(packed.size()), 0, 1, sym::model_prepare_callback);
  });
  ASSERT_NE(h, 0u);
  EXPECT_NE(prepared_on, std::thread::id{});
  EXPECT_NE(prepared_on, main_id) << "prepared on the worker";
  const uint32_t m = data(h);
  EXPECT_EQ(g.read(m, OffsetBlock::count), 7u);
  EXPECT_EQ(g.read(m, OffsetBlock::offset(7)), 688u);
  // The final offset of the block is its total size, and the allocation must match it exactly.
  EXPECT_EQ(field(h, game::kernel::MemHandle::size), 688u) << "the prepared model's own allocation";
  // Offsets at each level count from the start of their own block, so the address is built in
  // three steps.
  const uint32_t groups = m + g.read(m, OffsetBlock::offset(game::render::kModelGroups));
  const uint32_t group1 = groups + g.read(groups, OffsetBlock::offset(1));
  const uint32_t part = group1 + g.read(group1, OffsetBlock::offset(0));
  const std::vector<gbi::Cmd> list = dlkit::read(rdram, part + game::render::kPartList);
  // 0xF0 is where group 1's records start in segment 2: a 16-byte header, 216 bytes for the first
  // array and the second array's own 8-byte header.
  EXPECT_EQ(list.front(), (gbi::Cmd{0x01004008, 0x020000F0})) << dlkit::disasm(list);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(refs(h), 1);
  on_main([&](Guest& tg) { release(tg, h); });
  EXPECT_EQ(faults(), "");
}

}  // namespace
