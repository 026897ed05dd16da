// The fixture of the model draw tests: RenderTest with material_emit faked,
// loaded models built from part materials, and the places of their parts.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/kernel/resource.h"
#include "game/math/packed_block.h"
#include "tests/render/support/render_fixture.h"

namespace rendertest {

inline RomMaterialSpec mat(uint32_t batch, uint32_t flags = 0, uint16_t s = 0, uint16_t t = 0,
                           uint8_t env_alpha = 0) {
  RomMaterialSpec m;
  m.batch = batch, m.flags = flags, m.s_scale = s, m.t_scale = t, m.env[3] = env_alpha;
  return m;
}

class DrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    fake_material_emit();
  }
  // A loaded model of the groups' part materials: its MemHandle.
  uint32_t model(const std::vector<std::vector<RomMaterialSpec>>& groups) {
    const uint32_t data = prepare(rom_model(model_of(groups)));
    EXPECT_NE(data, 0u);
    return make_handle(data);
  }
  uint32_t data_of(uint32_t h) const { return g.read(h, kernel::MemHandle::data); }
  uint32_t entry0(uint32_t h) const { return data_of(h) + g.read(data_of(h), game::math::OffsetBlock::offset(0)); }
  uint32_t list(uint32_t h, int32_t group, int32_t part) const { return list_of(data_of(h), group, part); }
  uint32_t material(uint32_t h, int32_t group, int32_t part) const { return material_of(data_of(h), group, part); }
  std::vector<int8_t> emitted_colours() const {
    std::vector<int8_t> out;
    for (const EmitCall& e : emits) out.push_back(e.colour);
    return out;
  }
};

}  // namespace rendertest
