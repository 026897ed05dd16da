/*
 * Lays out paths one after another in guest memory and answers the point-set routines from that
 * memory. A path's id is its index in m_headers, and the fakes turn the id in a1 into an address
 * through header(), which throws for an id that add() never returned.
 */
#include "tests/behaviour/support/paths.h"

#include "game/records/behaviour/neighbour_records.h"
#include "game/world/sym.h"

namespace behaviourtest {

using game::behaviour::world::kPathPointSize;
using game::behaviour::world::PathHeader;

namespace {
constexpr uint32_t kHeaderSize = 4;
}  // namespace

FakePaths::FakePaths(tftest::Fakes& fakes, guest::Guest& g, uint32_t at) : m_g(g), m_next(at) {
  fakes.fake(sym::world_pointset_header, [this](guest::Guest& gg) { gg.set_v0(header(gg.a1())); });
  fakes.fake(sym::world_pointset_point, [this](guest::Guest& gg) {
    point_queries.push_back(static_cast<int32_t>(gg.a2()));
    gg.set_v0(point(gg.a1(), static_cast<int32_t>(gg.a2())));
  });
  fakes.fake(sym::world_pointset_nearest, [this](guest::Guest& gg) {
    const uint32_t h = header(gg.a1()), pos = gg.a2();
    // With no points the loop is skipped and the answer is index 0.
    const int16_t n = gg.read(h, PathHeader::point_count);
    int32_t best = 0;
    float best_d = 0.0f;
    for (int32_t i = 0; i < n; i++) {
      float d = 0.0f;
      for (uint32_t k = 0; k < 3; k++) {
        const float e = gg.f32(point(gg.a1(), i) + 4 * k) - gg.f32(pos + 4 * k);
        d += e * e;
      }
      // The first point seeds the minimum, and the strict comparison keeps the lower index on a
      // tie.
      if (i == 0 || d < best_d) best = i, best_d = d;
    }
    gg.set_v0(static_cast<uint32_t>(best));
  });
}

uint32_t FakePaths::add(int16_t end_rule, const std::vector<std::array<float, 3>>& points) {
  const uint32_t h = m_next;
  m_g.write(h, PathHeader::end_rule, end_rule);
  m_g.write(h, PathHeader::point_count, static_cast<int16_t>(points.size()));
  for (uint32_t i = 0; i < points.size(); i++) {
    const uint32_t p = h + kHeaderSize + i * kPathPointSize;
    m_g.fill(p, 0, kPathPointSize);
    for (uint32_t k = 0; k < 3; k++) m_g.write_f32(p + 4 * k, points[i][k]);
  }
  // Rounds up to 16 bytes: a two-point path at 0x1000 ends at 0x103C, so the next starts at
  // 0x1040.
  m_next = (h + kHeaderSize + static_cast<uint32_t>(points.size()) * kPathPointSize + 15) & ~15u;
  m_headers.push_back(h);
  return static_cast<uint32_t>(m_headers.size() - 1);
}

// There is no range check: index -1 gives an address 28 bytes before the first point.
uint32_t FakePaths::point(uint32_t path, int32_t i) const {
  return header(path) + kHeaderSize + static_cast<uint32_t>(i) * kPathPointSize;
}

}  // namespace behaviourtest
