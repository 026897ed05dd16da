// Offers: level paths in guest memory, served by fakes of the World's
// point-set routines (world_pointset_header, _point, _nearest) until the
// level code provides them.
//
// A path is its header {s16 end rule, s16 point count} followed by its
// 28-byte points, each holding its position in its first three floats (this
// fake's layout). The point fake returns the address of point i for any i and
// notes each index asked for; the nearest fake gives the first point of the
// smallest squared distance.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/guest_test.h"

namespace behaviourtest {

class FakePaths {
 public:
  FakePaths(tftest::Fakes& fakes, guest::Guest& g, uint32_t at);
  FakePaths(const FakePaths&) = delete;
  FakePaths& operator=(const FakePaths&) = delete;

  // Returns the new path's id (0, 1, ...).
  uint32_t add(int16_t end_rule, const std::vector<std::array<float, 3>>& points);
  uint32_t header(uint32_t path) const { return m_headers.at(path); }
  uint32_t point(uint32_t path, int32_t i) const;

  std::vector<int32_t> point_queries;
  uint32_t end() const { return m_next; }

 private:
  guest::Guest& m_g;
  uint32_t m_next;
  std::vector<uint32_t> m_headers;
};

}  // namespace behaviourtest
