// The load callback that turns a stored sequence's point paths into spline
// curves, with the natural-spline solver and its scratch arrays. Guest
// 0x0028EFF0 .. 0x0028FB8C. It runs once per load of a sequence, on the
// resource manager's worker.
#include "game/collision/sym.h"
#include "game/frontend/cutscene.h"
#include "game/frontend/cutscene_calls.h"
#include "game/frontend/sym.h"
#include "game/guest/registry.h"
#include "game/records/collision/anim_bits.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/vector.h"

namespace game::frontend {

namespace {

using guest::call_guest;
using math::ArrayBlock;

uint32_t at4(uint32_t array, int32_t i) { return array + 4u * static_cast<uint32_t>(i); }

void block_table_init(Guest& g, uint32_t table, int32_t n) { call_guest(g, sym::block_table_init, table, n); }
uint32_t block_table_append(Guest& g, uint32_t table, uint32_t src, uint32_t size) {
  return call_guest<uint32_t>(g, sym::block_table_append, table, src, size);
}

// Scratch arrays that are all had, or none.
struct Scratch {
  Guest& g;
  uint32_t a[3] = {0, 0, 0};
  Scratch(Guest& g_, int32_t n) : g(g_) {
    for (uint32_t& p : a) p = scratch_alloc(g, 4u * static_cast<uint32_t>(n));
  }
  ~Scratch() {
    for (uint32_t p : a) scratch_free(g, p);
  }
  bool complete() const { return a[0] != 0 && a[1] != 0 && a[2] != 0; }
};

}  // namespace

/// 0x0028EFF0 spline_second_derivatives: a0 n, a1 values y[], a2 abscissae
/// x[], a3 out y2[]. The natural cubic spline's second derivatives; all 0
/// when two abscissae coincide or the scratch arrays cannot be had.
void spline_second_derivatives(Guest& g, int32_t n, uint32_t y, uint32_t x, uint32_t y2) {
  if (n == 1) {
    g.write_f32(y2, 0.0f);
    return;
  }
  Scratch s(g, n);
  const uint32_t diag = s.a[0], rhs = s.a[1], h = s.a[2];
  bool degenerate = false;
  if (s.complete()) {
    auto xv = [&](int32_t i) { return g.f32(at4(x, i)); };
    auto yv = [&](int32_t i) { return g.f32(at4(y, i)); };
    for (int32_t i = 1; i <= n - 2; i++) {
      float v = 2.0f * (xv(i + 1) - xv(i - 1));
      if (v == 0.0f) {
        v = data::degenerate_diag.get(g);
        degenerate = true;
      }
      g.write_f32(at4(diag, i), v);
    }
    for (int32_t i = 0; i <= n - 2; i++) {
      float v = xv(i + 1) - xv(i);
      if (v == 0.0f) {
        v = data::degenerate_step.get(g);
        degenerate = true;
      }
      g.write_f32(at4(h, i), v);
    }
    const float k6 = data::spline_k6.get(g);
    for (int32_t i = 1; i <= n - 2; i++) {
      const float up = (yv(i + 1) - yv(i)) / g.f32(at4(h, i));
      const float down = (yv(i) - yv(i - 1)) / g.f32(at4(h, i - 1));
      g.write_f32(at4(rhs, i), k6 * (up - down));
    }
    for (int32_t i = 1; i <= n - 3; i++) {
      const float hi = g.f32(at4(h, i)), di = g.f32(at4(diag, i));
      g.write_f32(at4(rhs, i + 1), g.f32(at4(rhs, i + 1)) - hi * g.f32(at4(rhs, i)) / di);
      g.write_f32(at4(diag, i + 1), g.f32(at4(diag, i + 1)) - hi * hi / di);
    }
  }
  for (int32_t i = 0; i < n; i++) g.write_f32(at4(y2, i), 0.0f);
  // deviation: without all three scratch arrays the console would solve into
  // address 0; the curve keeps second derivatives 0 instead (straight segments).
  if (!s.complete() || degenerate) return;
  for (int32_t i = n - 2; i >= 1; i--) {
    const float v = (g.f32(at4(rhs, i)) - g.f32(at4(h, i)) * g.f32(at4(y2, i + 1))) / g.f32(at4(diag, i));
    g.write_f32(at4(y2, i), v);
  }
}
GUEST_ROUTINE(spline_second_derivatives);

/// 0x0028F368 cutscene_curve_build: a0 n, a1 points (Vec3s), a2 times, a3
/// output ArrayBlock of n SplineKeys: points, times, arc lengths and the
/// spline's second derivatives by arc length.
void cutscene_curve_build(Guest& g, int32_t n, uint32_t points, uint32_t times, uint32_t out) {
  Scratch s(g, n);
  g.write(out, ArrayBlock::record_size, SplineKey::size);
  const uint32_t keys = out + ArrayBlock::records;
  auto key = [&](int32_t i) { return keys + static_cast<uint32_t>(i) * SplineKey::size; };
  auto point = [&](int32_t i) { return points + static_cast<uint32_t>(i) * math::Vec3::size; };
  if (n == 1) {
    g.write(out, ArrayBlock::record_count, 1u);
    math::write_vec3(g, key(0) + SplineKey::point, math::read_vec3(g, points));
    math::write_vec3(g, key(0) + SplineKey::d2, {0.0f, 0.0f, 0.0f});
    g.write(key(0), SplineKey::t, 0.0f);
    g.write(key(0), SplineKey::reserved, 0.0f);
    return;
  }
  const int32_t count = n > 0 ? n : 0;
  g.write(out, ArrayBlock::record_count, static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; i++) {
    math::write_vec3(g, key(i) + SplineKey::point, math::read_vec3(g, point(i)));
    math::write_vec3(g, key(i) + SplineKey::d2, {0.0f, 0.0f, 0.0f});
    g.write(key(i), SplineKey::t, g.f32(at4(times, i)));
    g.write(key(i), SplineKey::reserved, 0.0f);
  }
  if (count == 0) return;
  float arc = 0.0f;
  g.write(key(0), SplineKey::s, 0.0f);
  for (int32_t i = 1; i < count; i++) {
    const math::Vec3Value a = math::read_vec3(g, point(i - 1)), b = math::read_vec3(g, point(i));
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    arc = arc + calls::sqrtf(g, dx * dx + dy * dy + dz * dz);
    g.write(key(i), SplineKey::s, arc);
  }
  // deviation: without its scratch arrays the console would work at address
  // 0; the solve is skipped and the second derivatives stay 0.
  if (!s.complete()) return;
  const uint32_t xs = s.a[0], ys = s.a[1], y2 = s.a[2];
  for (uint32_t c = 0; c < 3; c++) {
    for (int32_t i = 0; i < count; i++) {
      g.write_f32(at4(xs, i), g.read(key(i), SplineKey::s));
      g.write_f32(at4(ys, i), g.f32(key(i) + SplineKey::point + 4 * c));
    }
    spline_second_derivatives(g, count, ys, xs, y2);
    for (int32_t i = 0; i < count; i++) g.write_f32(key(i) + SplineKey::d2 + 4 * c, g.f32(at4(y2, i)));
  }
}
GUEST_ROUTINE(cutscene_curve_build);

/// 0x0028F7A4 cutscene_data_expand: the load callback of a stored sequence;
/// a1 the LoadRequest. Replaces the loaded data by the CutsceneData built
/// from it, or leaves the request without data when that cannot be had.
void cutscene_data_expand(Guest& g, guest::Unread, uint32_t request) {
  using kernel::LoadRequest;
  using kernel::MemHandle;
  // A failed unpack has already left the request without data.
  if (call_guest<uint32_t>(g, sym::res_load_unpack, request, 1u) == 0) return;
  const uint32_t src = g.read(g.read(request, LoadRequest::handle), MemHandle::data);
  uint32_t entry[kDataEntries];
  for (int32_t i = 0; i < kDataEntries; i++) entry[i] = calls::block_entry(g, src, i);
  const uint32_t shots_src = entry[kDataShots];
  const uint32_t n = calls::block_count(g, shots_src);

  uint32_t shots_size = collision::block_table_header_size(static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; i++)
    shots_size += cutscene_shot_expanded_size(g, calls::block_entry(g, shots_src, static_cast<int32_t>(i)));
  uint32_t copied[kDataEntries] = {0, 0, 0, 0};
  uint32_t total = kExpandedDataHeader + shots_size;
  for (int32_t i = kDataOverlay; i < kDataEntries; i++) total += copied[i] = calls::array_block_size(g, entry[i]);

  const uint32_t h = call_guest<uint32_t>(g, sym::res_alloc_for_request, guest::unread, request, total);
  if (h == 0) {
    // deviation: the console returns here and hands the stored, unexpanded
    // data to the player; the load fails instead.
    call_guest(g, sym::res_replace, guest::unread, request, 0u);
    return;
  }
  const uint32_t out = g.read(h, MemHandle::data);
  block_table_init(g, out, kDataEntries);
  const uint32_t shots = block_table_append(g, out, 0, shots_size);
  for (int32_t i = kDataOverlay; i < kDataEntries; i++) block_table_append(g, out, entry[i], copied[i]);

  block_table_init(g, shots, static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; i++) {
    const uint32_t stored = calls::block_entry(g, shots_src, static_cast<int32_t>(i));
    uint32_t part[kStoredEntries];
    for (int32_t k = 0; k < kStoredEntries; k++) part[k] = calls::block_entry(g, stored, k);
    const uint32_t positions = calls::record_count(g, part[kStoredPositions]);
    const uint32_t targets = calls::record_count(g, part[kStoredTargets]);
    const uint32_t shot = block_table_append(g, shots, 0, cutscene_shot_expanded_size(g, stored));
    block_table_init(g, shot, kShotEntries);
    const uint32_t pc = block_table_append(g, shot, 0, SplineKey::size * positions + ArrayBlock::header_size);
    const uint32_t tc = block_table_append(g, shot, 0, SplineKey::size * targets + ArrayBlock::header_size);
    block_table_append(g, shot, part[kStoredFlags], CutsceneShotFlags::size);
    cutscene_curve_build(g, static_cast<int32_t>(positions), array_records(g, part[kStoredPositions]),
                         array_records(g, part[kStoredPositionTimes]), pc);
    cutscene_curve_build(g, static_cast<int32_t>(targets), array_records(g, part[kStoredTargets]),
                         array_records(g, part[kStoredTargetTimes]), tc);
  }
  call_guest(g, sym::res_replace, guest::unread, request, h);
}
GUEST_ROUTINE(cutscene_data_expand);

/// 0x0028FB1C array_records: a0 ArrayBlock; its first record.
uint32_t array_records(Guest&, uint32_t block) { return block + ArrayBlock::records; }
GUEST_ROUTINE(array_records);

/// 0x0028FB24 scratch_alloc: a0 bytes; an array from the heap whose first
/// word 16 bytes below keeps its MemHandle, 0 when the heap has no room.
uint32_t scratch_alloc(Guest& g, uint32_t size) {
  const uint32_t h = calls::mem_alloc(g, size + kScratchHeader, kCutsceneLoadFlags);
  if (h == 0) return 0;
  const uint32_t d = g.read(h, kernel::MemHandle::data);
  g.write_u32(d, h);
  return d + kScratchHeader;
}
GUEST_ROUTINE(scratch_alloc);

/// 0x0028FB68 scratch_free: a0 array from scratch_alloc, nothing for 0.
void scratch_free(Guest& g, uint32_t array) {
  if (array != 0) calls::mem_free(g, g.u32(array - kScratchHeader));
}
GUEST_ROUTINE(scratch_free);

/// 0x0028FB8C cutscene_shot_expanded_size: a0 stored shot; the bytes of its
/// expanded form: 48 + 36 x (position points + target points).
uint32_t cutscene_shot_expanded_size(Guest& g, uint32_t stored_shot) {
  const uint32_t positions = calls::record_count(g, calls::block_entry(g, stored_shot, kStoredPositions));
  const uint32_t targets = calls::record_count(g, calls::block_entry(g, stored_shot, kStoredTargets));
  return kExpandedShotHeader + 2 * ArrayBlock::header_size + CutsceneShotFlags::size +
         SplineKey::size * (positions + targets);
}
GUEST_ROUTINE(cutscene_shot_expanded_size);

}  // namespace game::frontend
