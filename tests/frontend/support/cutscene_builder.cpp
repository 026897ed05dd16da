/*
 * Builds cutscene data in its stored big-endian form and runs the game's expansion code on it.
 * Points, times and keys become arrays, the arrays are gathered into blocks with offset tables,
 * and a level table holds its rows followed by the sequences. An Expander copies such bytes into
 * guest memory, stands in for the memory and resource calls around the expansion, and can make
 * them fail. Its memory comes from an arena that only grows, so addresses stay valid from one
 * expansion to the next.
 */
#include "tests/frontend/support/cutscene_builder.h"

#include <bit>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/mtx_build.h"

namespace cutscenetest {

namespace {

using Bytes = std::vector<uint8_t>;
namespace d = game::frontend::data;

void be32(Bytes& v, uint32_t w) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(w >> s));
}
void bef(Bytes& v, float f) { be32(v, std::bit_cast<uint32_t>(f)); }

// An OffsetBlock of the entries, each padded to 8 bytes.
Bytes offset_block(const std::vector<Bytes>& entries) {
  // The header is the count and n + 1 offsets, rounded up to 8 bytes: three entries need 20 bytes
  // and get 24.
  const uint32_t n = static_cast<uint32_t>(entries.size());
  const uint32_t header = (4 * n + 15) & ~7u;
  Bytes out;
  be32(out, n);
  uint32_t at = header;
  be32(out, at);
  // Each offset is where an entry ends and the next begins, padding included. Entries of 5 and 8
  // bytes give the offsets 16, 24 and 32.
  for (const Bytes& e : entries) be32(out, at += static_cast<uint32_t>((e.size() + 7) & ~size_t{7}));
  out.resize(header, 0);
  for (const Bytes& e : entries) {
    // The padding here must round just as the offsets above did, or every later entry would lie
    // away from its offset.
    out.insert(out.end(), e.begin(), e.end());
    out.resize((out.size() + 7) & ~size_t{7}, 0);
  }
  return out;
}

// The count is written as given and not compared with the length of the records, so the caller has
// to keep the two in step.
Bytes array_block(uint32_t record_size, uint32_t count, const Bytes& records) {
  Bytes out;
  be32(out, record_size);
  be32(out, count);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

Bytes points(const std::vector<Point>& ps) {
  Bytes r;
  for (const Point& p : ps) {
    bef(r, p.x);
    bef(r, p.y);
    bef(r, p.z);
  }
  return array_block(12, static_cast<uint32_t>(ps.size()), r);
}
Bytes floats(const std::vector<float>& fs) {
  Bytes r;
  for (float f : fs) bef(r, f);
  return array_block(4, static_cast<uint32_t>(fs.size()), r);
}

}  // namespace

StoredShot shot(std::vector<Point> positions, std::vector<float> times, std::vector<Point> targets,
                std::vector<float> target_times) {
  StoredShot s;
  s.positions = std::move(positions);
  s.position_times = std::move(times);
  // An empty target list makes the shot look along its own positions. They are copied from s
  // because the parameter has already been moved from.
  s.targets = targets.empty() ? s.positions : std::move(targets);
  s.target_times = target_times.empty() ? s.position_times : std::move(target_times);
  return s;
}

Bytes build_stored_sequence(const StoredSequence& s) {
  std::vector<Bytes> shots;
  for (const StoredShot& sh : s.shots) {
    // The two still flags are stored as bare words, without the size and count that the other four
    // entries of a shot carry.
    Bytes flags;
    be32(flags, sh.position_still);
    be32(flags, sh.target_still);
    shots.push_back(offset_block(
        {points(sh.positions), floats(sh.position_times), points(sh.targets), floats(sh.target_times), flags}));
  }
  Bytes overlay, events, fov;
  // Red, green, blue, alpha and time make the 20 bytes of an overlay record.
  for (const OverlayKey& k : s.overlay)
    for (float f : {k.r, k.g, k.b, k.a, k.time}) bef(overlay, f);
  for (const Event& e : s.events) {
    bef(events, e.time);
    be32(events, static_cast<uint32_t>(e.list));
    be32(events, static_cast<uint32_t>(e.index));
  }
  // Here the value comes before the time, whereas an event starts with its time.
  for (const FovKey& k : s.fov) {
    bef(fov, k.value);
    bef(fov, k.time);
  }
  return offset_block({offset_block(shots), array_block(20, static_cast<uint32_t>(s.overlay.size()), overlay),
                       array_block(12, static_cast<uint32_t>(s.events.size()), events),
                       array_block(8, static_cast<uint32_t>(s.fov.size()), fov)});
}

Bytes build_level_table(const std::vector<Row>& rows, const std::vector<Bytes>& sequences) {
  Bytes records;
  for (const Row& r : rows) {
    Bytes e;
    be32(e, static_cast<uint32_t>(r.level));
    be32(e, static_cast<uint32_t>(r.key));
    be32(e, static_cast<uint32_t>(r.id));
    be32(e, r.flags);
    // The four leading words take 16 bytes, and zeros fill the rest up to 0x38. Four more words
    // then bring the row to the 72 bytes declared below.
    e.resize(0x38, 0);
    bef(e, r.far_distance);
    bef(e, r.bar_aspect);
    be32(e, static_cast<uint32_t>(r.hold_ambience));
    be32(e, static_cast<uint32_t>(r.hold_music));
    records.insert(records.end(), e.begin(), e.end());
  }
  // The rows are entry 0 of the table, so the first sequence is entry 1.
  std::vector<Bytes> entries{array_block(72, static_cast<uint32_t>(rows.size()), records)};
  entries.insert(entries.end(), sequences.begin(), sequences.end());
  return offset_block(entries);
}

// Cuts a table down to its count and n + 1 offsets, leaving out the padding: three entries give 4
// * 5 = 20 bytes. The table has to come from offset_block.
Bytes table_header(const Bytes& table) {
  const uint32_t n = (uint32_t{table[0]} << 24) | (uint32_t{table[1]} << 16) | (uint32_t{table[2]} << 8) | table[3];
  return Bytes(table.begin(), table.begin() + 4 * (n + 2));
}

// Most factors are 1 so that they drop out of the sums, which lets a test work out its expected
// values by hand.
void write_constants(guest::Guest& g) {
  for (auto c :
       {d::curve_k1, d::curve_k2, d::bend_k, d::lerp_k, d::fov_c2, d::fov_at_c2, d::colour_blend_c,
        d::view_alpha_blend_c, d::alpha_at_blend_c, d::point_scale, d::far_factor, d::bar_factor_initial,
        d::bar_factor_in, d::bar_factor_out, d::bar_slide_time, d::step_rate, d::advance_rate, d::overlay_alpha_base})
    c.set(g, 1.0f);
  d::curve_k3.set(g, 1.0f / 6.0f);
  d::spline_k6.set(g, 6.0f);
  d::fov_c1.set(g, 3.0f);
  d::fov_at_c1.set(g, 3.0f);
  d::degenerate_diag.set(g, 1.0f);
  d::degenerate_step.set(g, 1.0f);
  for (auto c : {d::red_scale, d::green_scale, d::blue_scale, d::alpha_scale}) c.set(g, 255.0f);
  d::bar_share.set(g, 0.5f);
  d::fov_default.set(g, 45.0f);
  // One more than the other default, so that a result shows which of the two was used.
  d::fov_at_default.set(g, 46.0f);
  d::bar_aspect_init.set(g, 4.0f / 3.0f);
  d::bar_aspect_first_step.set(g, 1.5f);
  d::respawn_fade.set(g, 0.25f);
  d::level_end_fade.set(g, 0.75f);
  g.write_f32(game::math::mtx_build_data::kIdentityOne, 1.0f);
}

// The allocation fake hands out at most scratch_left blocks and then returns 0, so a test can
// choose which request fails. Frees are only counted. Both fakes hold this object's address, so it
// must stay in place while they are in use.
Expander::Expander(guest::Guest& g, uint32_t arena) : m_g(g), m_next(arena) {
  m_fakes.fake(sym::mem_alloc, [this](guest::Guest& tg) {
    if (scratch_left <= 0) {
      tg.set_v0(0);
      return;
    }
    scratch_left--;
    taken++;
    tg.set_v0(new_handle(take(tg.a2()), tg.a2()));
  });
  m_fakes.fake(sym::mem_free, [this](guest::Guest&) { freed++; });
}

// Sizes are rounded up to 16 bytes, so 20 takes 32. Nothing is given back and no upper end is
// checked, so the arena must have enough room after its start.
uint32_t Expander::take(uint32_t size) {
  const uint32_t at = m_next;
  m_next += (size + 15u) & ~15u;
  return at;
}

// The handle record is taken from the same arena as its data and starts with one reference.
uint32_t Expander::new_handle(uint32_t data, uint32_t size) {
  const uint32_t h = take(game::kernel::MemHandle::size_bytes);
  m_g.write(h, game::kernel::MemHandle::data, data);
  m_g.write(h, game::kernel::MemHandle::size, size);
  m_g.write(h, game::kernel::MemHandle::refs, 1);
  return h;
}

uint32_t Expander::place(const Bytes& bytes) {
  const uint32_t at = take(static_cast<uint32_t>(bytes.size()));
  m_g.copy_from_host(at, bytes.data(), bytes.size());
  return at;
}

uint32_t Expander::expand(const Bytes& stored) {
  using game::kernel::LoadRequest;
  // The address is kept so that a test can look at the stored bytes after the expansion.
  last_stored_data = place(stored);
  const uint32_t stored_handle = new_handle(last_stored_data, static_cast<uint32_t>(stored.size()));
  const uint32_t request = take(LoadRequest::size_bytes);
  m_g.write(request, LoadRequest::handle, stored_handle);
  // These fakes refer to locals of this call, so they are made anew for each expansion.
  tftest::Fakes fakes;
  fakes.fake(sym::res_load_unpack, [&](guest::Guest& tg) {
    if (refuse_unpack) tg.write(tg.a0(), LoadRequest::handle, 0u);  // as the manager leaves it
    tg.set_v0(refuse_unpack ? 0 : 1);
  });
  fakes.fake(sym::res_alloc_for_request, [&](guest::Guest& tg) {
    // The calls are logged in order, with the size asked for, so a test can check both.
    calls.push_back("alloc " + std::to_string(tg.a2()));
    tg.set_v0(refuse_block ? 0 : new_handle(take(tg.a2()), tg.a2()));
  });
  fakes.fake(sym::res_replace, [&](guest::Guest& tg) {
    calls.push_back(tg.a2() ? "replace new" : "replace 0");
    // Puts the new handle in the request, which is how the expanded block reaches the code below;
    // a replacement by 0 leaves the request empty.
    tg.write(tg.a1(), LoadRequest::handle, tg.a2());
  });
  game::guest::call_guest(m_g, sym::cutscene_data_expand, guest::unread, request);
  const uint32_t h = m_g.read(request, LoadRequest::handle);
  // A request still holding the stored handle was never expanded and gives 0, the same as one left
  // empty by a failure.
  return h == stored_handle ? 0 : h;
}

}  // namespace cutscenetest
