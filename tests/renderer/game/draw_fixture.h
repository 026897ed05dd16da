// The part of the model draw tests beside RenderTest: material_emit faked,
// loaded models built from part materials, and the places of their parts.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/kernel/resource.h"
#include "game/math/packed_block.h"
#include "tests/renderer/game/support/render_fixture.h"

namespace rendertest {

inline RomMaterialSpec mat(uint32_t batch, uint32_t flags = 0, uint16_t s = 0, uint16_t t = 0, uint8_t env_alpha = 0) {
  RomMaterialSpec m;
  m.batch = batch, m.flags = flags, m.s_scale = s, m.t_scale = t, m.env[3] = env_alpha;
  return m;
}

// The drawn models' side of a RenderTest, as a member: set_up (after the
// fixture's SetUp) puts the material emit fake in place.
class DrawnModels {
 public:
  explicit DrawnModels(RenderTest& t) : m_t(t), m_g(t.g) {}
  void set_up() { m_t.fake_material_emit(); }
  // A loaded model of the groups' part materials: its MemHandle.
  uint32_t model(const std::vector<std::vector<RomMaterialSpec>>& groups) {
    const uint32_t data = m_t.prepare(rom_model(model_of(groups)));
    EXPECT_NE(data, 0u);
    return m_t.make_handle(data);
  }
  uint32_t data_of(uint32_t h) const { return m_g.read(h, game::kernel::MemHandle::data); }
  uint32_t entry0(uint32_t h) const { return data_of(h) + m_g.read(data_of(h), game::math::OffsetBlock::offset(0)); }
  uint32_t list(uint32_t h, int32_t group, int32_t part) const { return m_t.list_of(data_of(h), group, part); }
  uint32_t material(uint32_t h, int32_t group, int32_t part) const { return m_t.material_of(data_of(h), group, part); }
  std::vector<int8_t> emitted_colours() const {
    std::vector<int8_t> out;
    for (const EmitCall& e : m_t.emits) out.push_back(e.colour);
    return out;
  }

 private:
  RenderTest& m_t;
  guest::Guest& m_g;
};

}  // namespace rendertest
