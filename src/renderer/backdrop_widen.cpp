/*
 * Extends rows of repeated backdrop pieces beyond both sides of a 4:3 picture. widen scans the
 * top-level list for model-matrix loads followed by a call, sorts those draws by called list and
 * hands each large enough group to widen_row. That checks that the pieces form an evenly spaced
 * straight row about as wide as the screen, then writes a small list per piece into the ring and
 * points the original call at it. The draws, projections and order gathered by the scan must stay
 * unchanged until the last row is done.
 */
#include "src/renderer/backdrop_widen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "lib/guest/address.h"
#include "lib/guest/gbi.h"
#include "lib/guest/mem.h"

namespace tf::renderer {

namespace {

using gbi::Op;
using guest::kseg0;

// Sizes the fixed column arrays in widen_row; a row with more columns is left as it is.
constexpr size_t kMaxColumns = 64;
constexpr uint32_t kMaxNeed = 0x400000;

// offset: in RDRAM.
void write_at_offset(uint8_t* rdram, uint32_t offset, gbi::Cmd c) { gbi::write_cmd(rdram, kseg0(offset), c); }

// Copy of a matrix with its translation x and z replaced (s15.16, rounded).
void write_moved_matrix(uint8_t* rdram, uint32_t from, uint32_t to, float x, float z) {
  uint32_t w[16];
  // The source is a full guest address while the target is an RDRAM offset, hence kseg0 on the
  // write only.
  for (uint32_t i = 0; i < 16; i++) w[i] = gmem::u32(rdram, from + i * 4);
  // Elements 12 and 14 sit in the high halves of words 6 and 7, with fractions in words 14 and 15.
  // The low halves hold y and w and are kept. For -1.5 the fixed value is FFFE8000: integer half
  // FFFE, fraction half 8000.
  auto put = [&](uint32_t element, float value) {
    int64_t v = std::lround(static_cast<double>(value) * 65536.0);
    uint32_t iw = element / 2, fw = 8 + element / 2;  // even elements: high halves
    w[iw] = (static_cast<uint32_t>((v >> 16) & 0xFFFF) << 16) | (w[iw] & 0xFFFF);
    w[fw] = (static_cast<uint32_t>(v & 0xFFFF) << 16) | (w[fw] & 0xFFFF);
  };
  put(12, x);
  put(14, z);
  for (uint32_t i = 0; i < 16; i++) gmem::write_u32(rdram, kseg0(to + i * 4), w[i]);
}

}  // namespace

void decode_fixed_matrix(const uint8_t* rdram, uint32_t addr, float out[16]) {
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t iw = gmem::u32(rdram, addr + (i / 2) * 4), fw = gmem::u32(rdram, addr + (8 + i / 2) * 4);
    bool high = (i & 1) == 0;
    auto ip = static_cast<int16_t>(high ? iw >> 16 : iw & 0xFFFF);
    // The fraction is unsigned and is added even to a negative integer half: FFFE and 8000 give -2
    // + 0.5 = -1.5.
    auto fp = static_cast<uint16_t>(high ? fw >> 16 : fw & 0xFFFF);
    out[i] = static_cast<float>(ip) + static_cast<float>(fp) / 65536.0f;
  }
}

float project_ndc_x(const float m[16], float x, float y, float z) {
  float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
  float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
  // The value 1000 lies far outside the edge range widen_row accepts, so a row with an end behind
  // or too near the eye is refused.
  return cw > 1.0f ? cx / cw : 1000.0f;
}

void sort_draws_by_list(const std::vector<WidenDraw>& draws, std::vector<uint32_t>& order) {
  // Stability keeps draws of one list in command order, so the first of a group is the earliest in
  // the frame.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return draws[a].called_list < draws[b].called_list; });
}

void BackdropWidener::widen(uint8_t* rdram, uint32_t dl, float factor) {
  m_draws.clear();
  m_projections.clear();
  if (!is_direct_address(dl)) return;
  bool pending = false;  // a model matrix was loaded (no push) and no call followed yet
  uint32_t matrix_w0 = 0, matrix_w1 = 0;
  for (int32_t i = 0; i < kCommandLimit; i++) {
    const gbi::Cmd c = gbi::read_cmd(rdram, dl + static_cast<uint32_t>(i) * 8);
    if (c.op() == Op::end_dl) break;
    if (c.op() == Op::mtx) {
      const uint32_t params = gbi::mtx_params(c);
      if (!is_direct_address(c.w1)) {
        // The matrix in force is no longer one whose address was recorded, so the next call must
        // not be paired with the old one.
        pending = false;
      } else if (params & gbi::kMtxProjection) {
        std::array<float, 16> m{};
        // A projection that is multiplied instead of loaded is stored as zeros. Its w is then 0,
        // project_ndc_x returns 1000 and rows drawn under it are refused.
        if (params & gbi::kMtxLoad) decode_fixed_matrix(rdram, c.w1, m.data());
        m_projections.push_back(m);
      } else {
        matrix_w0 = c.w0, matrix_w1 = c.w1;
        // A loaded matrix alone gives the piece's whole placement. Without a push, the command can
        // be repeated in the generated list and the matrix stack keeps its depth.
        pending = (params & gbi::kMtxLoad) && !(params & gbi::kMtxPush);
      }
    } else if (c.op() == Op::dl) {
      // A branch does not come back, so nothing after it belongs to this list.
      if (gbi::dl_is_branch(c)) break;
      if (pending && is_direct_address(c.w1) && !m_projections.empty()) {
        m_draws.push_back({i, c.w1, matrix_w0, matrix_w1, static_cast<int32_t>(m_projections.size()) - 1});
      }
      // One matrix load pairs with one call; a second call under the same matrix is not a
      // candidate.
      pending = false;
    }
  }
  size_t n = m_draws.size();
  if (n < kMinRow) return;
  m_order.resize(n);
  std::iota(m_order.begin(), m_order.end(), 0u);
  sort_draws_by_list(m_draws, m_order);
  for (size_t start = 0; start < n;) {
    size_t end = start;
    while (end < n && m_draws[m_order[end]].called_list == m_draws[m_order[start]].called_list) end++;
    if (end - start >= kMinRow) widen_row(rdram, dl, start, end - start, factor);
    start = end;
  }
}

// Every refusal comes before the first write, so a row that fails a test leaves guest memory and
// the ring cursor untouched.
void BackdropWidener::widen_row(uint8_t* rdram, uint32_t dl, size_t first, size_t count, float factor) {
  m_group.clear();
  for (size_t k = 0; k < count; k++) m_group.push_back(m_draws[m_order[first + k]]);

  // Every piece: the same rotation and scale, w 1, the same projection.
  float ref[16], m[16];
  decode_fixed_matrix(rdram, m_group[0].matrix_address, ref);
  for (WidenDraw& d : m_group) {
    decode_fixed_matrix(rdram, d.matrix_address, m);
    d.x = m[12], d.y = m[13], d.z = m[14];
    // The first twelve elements are the three axis rows with their w column; only the translation
    // may differ between pieces.
    for (int i = 0; i < 12; i++) {
      if (!(std::fabs(m[i] - ref[i]) < 0.002f)) return;
    }
    if (m[15] != 1.0f || d.projection_index != m_group[0].projection_index) return;
  }

  // The row's line on the ground plane, from end to end along its longer extent.
  float min_x = m_group[0].x, max_x = min_x, min_z = m_group[0].z, max_z = min_z;
  for (const WidenDraw& d : m_group) {
    min_x = std::min(min_x, d.x), max_x = std::max(max_x, d.x);
    min_z = std::min(min_z, d.z), max_z = std::max(max_z, d.z);
  }
  bool along_x = (max_x - min_x) >= (max_z - min_z);
  size_t ia = 0, ib = 0;
  for (size_t k = 1; k < m_group.size(); k++) {
    float v = along_x ? m_group[k].x : m_group[k].z;
    if (v < (along_x ? m_group[ia].x : m_group[ia].z)) ia = k;
    if (v > (along_x ? m_group[ib].x : m_group[ib].z)) ib = k;
  }
  const WidenDraw a = m_group[ia];
  float dx = m_group[ib].x - a.x, dz = m_group[ib].z - a.z;
  float len = std::sqrt(dx * dx + dz * dz);
  // Keeps the division below away from zero and refuses pieces piled on one spot.
  if (len < 4.0f) return;
  float ux = dx / len, uz = dz / len;
  m_keys.clear();
  for (WidenDraw& d : m_group) {
    float rx = d.x - a.x, rz = d.z - a.z;
    // The dot product gives the distance along the row, the cross product below the distance from
    // its line. With direction (0.6, 0.8), a piece 6, 8 away from the start has key 10 and offset
    // 0. Height is not compared.
    d.key = rx * ux + rz * uz;
    if (!(std::fabs(rx * uz - rz * ux) < 1.0f)) return;
    m_keys.push_back(d.key);
  }

  // Columns: keys split at gaps over half the largest; equal columns of two or more.
  std::sort(m_keys.begin(), m_keys.end());
  if (m_keys.size() < 2) return;
  float gap = 0;
  // Keys 0, 0, 10, 10, 20, 20 have a largest gap of 10, so they split wherever neighbours differ
  // by more than 5: three columns starting at 0, 2 and 4.
  for (size_t k = 1; k < m_keys.size(); k++) gap = std::max(gap, m_keys[k] - m_keys[k - 1]);
  if (gap < 1.0f) return;
  std::array<size_t, kMaxColumns + 1> starts{};
  size_t columns = 1;
  for (size_t k = 1; k < m_keys.size(); k++) {
    if (m_keys[k] - m_keys[k - 1] > gap * 0.5f) {
      if (columns == kMaxColumns) return;
      starts[columns++] = k;
    }
  }
  // End marker, so that each column's size is the difference of two neighbouring starts.
  starts[columns] = m_keys.size();
  size_t size = starts[1] - starts[0];
  std::array<float, kMaxColumns> centre{};
  for (size_t c = 0; c < columns; c++) {
    if (starts[c + 1] - starts[c] != size) return;
    centre[c] = m_keys[starts[c] + size / 2];
  }
  if (columns < 4 || size < 2) return;

  // Even spacing.
  float spacing = (centre[columns - 1] - centre[0]) / static_cast<float>(columns - 1);
  if (!(spacing >= 1.0f)) return;
  for (size_t c = 0; c < columns; c++) {
    if (!(std::fabs(centre[c] - (centre[0] + static_cast<float>(c) * spacing)) < spacing * 0.25f)) return;
  }

  // The row's outer edges must lie near the screen's sides.
  const float* p = m_projections[static_cast<size_t>(m_group[0].projection_index)].data();
  // Half a spacing beyond the outer centres takes in the full width of the end columns. The 4:3
  // screen's sides are at -1 and 1.
  float t1 = centre[0] - spacing / 2, t2 = centre[columns - 1] + spacing / 2;
  float e1 = project_ndc_x(p, a.x + t1 * ux, a.y, a.z + t1 * uz);
  float e2 = project_ndc_x(p, a.x + t2 * ux, a.y, a.z + t2 * uz);
  float lo = std::min(e1, e2), hi = std::max(e1, e2);
  if (!(lo >= -1.6f && lo <= -0.6f && hi >= 0.6f && hi <= 1.6f)) return;

  // All three are in units of half a 4:3 screen. With edges at -1 and 1, near is 1 and span 2: a
  // factor of 4/3 reaches 1.36 and needs one copy a side, while 3.2 reaches 3.264 and needs two.
  // Three is the most made.
  float reach = factor * 1.02f, near = std::min(hi, -lo), span = hi - lo;
  if (reach <= near) return;
  uint32_t copies = reach <= span + near ? 1 : (reach <= 2 * span + near ? 2 : 3);

  // Per piece: the original call, four commands for each copy pair, the matrix restore and the
  // end, then two 64-byte matrices for each pair. One pair takes 184 bytes, with commands at 0 to
  // 55 and matrices at 56 and 120.
  uint32_t per_draw = copies * 160 + 24;
  uint64_t need = static_cast<uint64_t>(m_group.size()) * per_draw;
  if (need > kMaxNeed) return;
  // A row is placed in one run; when it would pass the end it starts over and overwrites the
  // oldest lists.
  if (m_cursor + need > kRingEnd) m_cursor = kRingStart;

  float row_length = spacing * static_cast<float>(columns);
  for (const WidenDraw& d : m_group) {
    uint32_t base = m_cursor;
    m_cursor += per_draw;
    // The game's matrix is still loaded here, so the original piece needs no matrix command.
    write_at_offset(rdram, base, gbi::dl(d.called_list));
    for (uint32_t n = 1; n <= copies; n++) {
      uint32_t at = base + 8 + 32 * (n - 1);
      uint32_t left = base + 24 + 32 * copies + 128 * (n - 1), right = left + 64;
      // The game's own matrix command, pointed at the moved copy.
      write_at_offset(rdram, at, gbi::Cmd{d.matrix_word, kseg0(left)});
      write_at_offset(rdram, at + 8, gbi::dl(d.called_list));
      write_at_offset(rdram, at + 16, gbi::Cmd{d.matrix_word, kseg0(right)});
      write_at_offset(rdram, at + 24, gbi::dl(d.called_list));
      float shift = static_cast<float>(n) * row_length;
      write_moved_matrix(rdram, d.matrix_address, left, d.x - shift * ux, d.z - shift * uz);
      write_moved_matrix(rdram, d.matrix_address, right, d.x + shift * ux, d.z + shift * uz);
    }
    // Loads the game's matrix again, so commands after the call find the model matrix they would
    // have had without the copies.
    write_at_offset(rdram, base + 8 + 32 * copies, gbi::Cmd{d.matrix_word, d.matrix_address});
    write_at_offset(rdram, base + 16 + 32 * copies, gbi::end_dl());
    // Changes only the address word of the call, after its list is complete. Each piece of the row
    // then calls a different list, so a second pass over the same display list does not group them
    // again.
    gmem::write_u32(rdram, dl + static_cast<uint32_t>(d.command_index) * 8 + 4, kseg0(base));
  }
}

}  // namespace tf::renderer
