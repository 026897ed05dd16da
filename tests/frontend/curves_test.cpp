// Camera curves: the expansion of stored paths into splines by arc length,
// their evaluation in time, and the shots' walk over the sequence time.
#include <gtest/gtest.h>

#include <cmath>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/math/packed_block.h"
#include "tests/frontend/support/cutscene_fixture.h"

namespace {

using cutscenetest::CutsceneTest;
using cutscenetest::Point;
using cutscenetest::only;
using cutscenetest::shot;
using cutscenetest::StoredSequence;
using game::frontend::SplineKey;
using game::math::ArrayBlock;
using game::guest::call_guest;

// Guest memory handed to the evaluators as their result slot. Tests that care whether a result was
// really stored write a marker here first.
constexpr uint32_t kOut = 0x80120100;
// Room for a curve block built straight from raw points and times, with no sequence loaded around
// it.
constexpr uint32_t kCurve = 0x80121000;

// The time-based helpers evaluate whatever sequence was loaded last, so a test calls load() before
// using them. Tests that pass keys or raw arrays directly skip the shot walk and check the curve
// code alone.
class CurvesTest : public CutsceneTest {
 protected:
  // Results are read from the address the guest call returns, not from kOut itself, so a wrong
  // return value fails the test as well as a wrong point.
  Point position_at(float t) { return as_point(call_guest<uint32_t>(g, sym::cutscene_eval_position, kOut, t)); }
  Point target_at(float t) { return as_point(call_guest<uint32_t>(g, sym::cutscene_eval_target, kOut, t)); }
  Point as_point(uint32_t at) {
    const auto v = vec(at);
    return {v.x, v.y, v.z};
  }
  // Gives the address of the curve's block, header included. Evaluation by keys wants the first
  // record instead, so callers add ArrayBlock::records themselves.
  uint32_t curve(int32_t shot, bool target = false) {
    return call_guest<uint32_t>(g, target ? sym::cutscene_shot_target_curve : sym::cutscene_shot_position_curve, shot);
  }
  // Steps over the block header and then i whole records. Nothing checks i against the record
  // count, so the caller keeps it below the number of points.
  uint32_t key(uint32_t curve, uint32_t i) { return curve + ArrayBlock::records + i * SplineKey::size; }
};

// With the default tolerance of 0 the coordinates must be equal, since EXPECT_NEAR accepts a
// difference up to and including the bound. A NaN fails under any tolerance.
void expect_point(Point got, Point want, const char* what, float tol = 0.0f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST_F(CurvesTest, AOnePointPathIsThatPointAtEveryTimeAndLeavesTheArcLengthUnwritten) {
  // Points and times are placed as raw big-endian floats, the form the builder reads: 0x40A00000
  // is 5, 0xC0400000 is -3 and 0x41200000 is 10.
  const uint32_t points = expander->place({0x40, 0xA0, 0, 0, 0xC0, 0x40, 0, 0, 0x41, 0x20, 0, 0});  // (5, -3, 10)
  const uint32_t times = expander->place({0x40, 0xE0, 0, 0});                                       // 7
  // The marker goes in before the build. Finding it intact afterwards tells "not written" apart
  // from "written as zero".
  g.write_u32(key(kCurve, 0) + SplineKey::s.off, 0xA5A5A5A5u);
  call_guest(g, sym::cutscene_curve_build, 1, points, times, kCurve);
  EXPECT_EQ(g.read(kCurve, ArrayBlock::record_count), 1u);
  EXPECT_EQ(g.read(kCurve, ArrayBlock::record_size), SplineKey::size);
  EXPECT_EQ(g.u32(key(kCurve, 0) + SplineKey::s.off), 0xA5A5A5A5u);
  // The key's time reads 0 although the path was given time 7, so code that uses a one-point curve
  // cannot recover the stored time from it.
  EXPECT_EQ(g.read(key(kCurve, 0), SplineKey::t), 0.0f);
  // The times lie before, on and after both 0 and 7, so neither the key's time nor the stored one
  // may influence the result.
  for (float t : {-4.0f, 0.0f, 7.0f, 100.0f}) {
    call_guest(g, sym::cutscene_curve_eval, kOut, kCurve + ArrayBlock::records, 1, t);
    expect_point(as_point(kOut), {5, -3, 10}, "one point");
  }
}

TEST_F(CurvesTest, TwoEqualConsecutivePointsMakeEverySecondDerivativeZero) {
  // The two shots differ in their third point only. The first repeats (4, 2, 0), which leaves an
  // arc length step of zero between its keys 1 and 2; the second is the control that shows the
  // same layout does bend otherwise.
  load(only({shot({{0, 0, 0}, {4, 2, 0}, {4, 2, 0}, {9, -1, 3}, {12, 5, 1}}, {0, 1, 2, 3, 4}),
             shot({{0, 0, 0}, {4, 2, 0}, {7, 1, 0}, {9, -1, 3}, {12, 5, 1}}, {0, 1, 2, 3, 4})}));
  const uint32_t flat = curve(0), bent = curve(1);
  bool any_bend = false;
  for (uint32_t i = 0; i < 5; i++)
    for (uint32_t c = 0; c < 3; c++) {
      // d2 holds three floats, one for each axis, 4 bytes apart. The comparison is exact: a repeat
      // has to switch the bending off for the whole curve, not merely make it small near the
      // repeat.
      EXPECT_EQ(g.f32(key(flat, i) + SplineKey::d2 + 4 * c), 0.0f) << i << " " << c;
      any_bend |= g.f32(key(bent, i) + SplineKey::d2 + 4 * c) != 0.0f;
    }
  EXPECT_TRUE(any_bend) << "the same path without the repeat bends";
  expect_point(position_at(0.5f), position_at(0.5f), "");
  // Straight between the points: halfway in arc length lies on the segment.
  const Point p = position_at(2.5f);
  // Time 2.5 falls between (4, 2, 0) and (9, -1, 3), where y drops 3 while x grows 5. The ratio is
  // the same anywhere on that segment, so the check does not depend on how time is eased into arc
  // length.
  EXPECT_NEAR((p.y - 2.0f) / (p.x - 4.0f), -3.0f / 5.0f, 1e-4);
}

TEST_F(CurvesTest, TimesOutsideTheKeysGiveTheEndPoints) {
  load(only({shot({{1, 2, 3}, {4, 0, 0}, {8, 8, 8}}, {1, 2, 3})}));
  // The evaluator takes the first key and a count, so the block header is skipped here and the 3
  // is passed by hand below.
  const uint32_t keys = curve(0) + ArrayBlock::records;
  // The keys run from time 1 to 3. The rows cover a time before the first key, both end keys
  // themselves and a time far past the last; the points must match exactly, with no extrapolation.
  const struct {
    float t;
    Point want;
  } cases[] = {{-1, {1, 2, 3}}, {1, {1, 2, 3}}, {3, {8, 8, 8}}, {50, {8, 8, 8}}};
  for (const auto& c : cases) {
    call_guest(g, sym::cutscene_curve_eval, kOut, keys, 3, c.t);
    expect_point(as_point(kOut), c.want, "end point");
  }
}

TEST_F(CurvesTest, ATimeOnAShotBoundaryBelongsToTheEarlierShot) {
  // Each shot's times start again at 0, so the first covers sequence time 0 to 2 and the second 2
  // to 5. The 40 unit jump between their paths makes it obvious which shot answered.
  load(only({shot({{0, 0, 0}, {10, 0, 0}}, {0, 2}), shot({{50, 0, 0}, {60, 0, 0}}, {0, 3})}));
  expect_point(position_at(2.0f), {10, 0, 0}, "boundary");
  // Just past the boundary the second shot is evaluated at about 0.0001 of its own 3 units of
  // time, so it has barely left x = 50. The tolerance covers that small advance.
  expect_point(position_at(2.0001f), {50, 0, 0}, "just after", 0.01f);
  expect_point(position_at(-1.0f), {0, 0, 0}, "before the first shot");
  expect_point(position_at(9.0f), {60, 0, 0}, "after the last shot");
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::cutscene_total_duration), 5.0f);
}

TEST_F(CurvesTest, AStillCurveHoldsItsFirstPoint) {
  cutscenetest::StoredShot s = shot({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {0, 1, 2}, {{5, 5, 5}, {6, 6, 6}}, {0, 2});
  // Only the target is marked still. Without the flag it would travel to (6, 6, 6) by time 2, and
  // the position check at the end shows that the flag does not freeze the other curve.
  s.target_still = 1;
  load(only({s}));
  for (float t : {0.0f, 0.7f, 1.5f, 2.0f}) expect_point(target_at(t), {5, 5, 5}, "still target");
  expect_point(position_at(1.0f), {10, 0, 0}, "the position moves", 1e-4f);
}

TEST_F(CurvesTest, KeysAtEqualArcLengthHoldThePointWhileTimePasses) {
  // The arc lengths are 0, 10, 10 and 20. Between times 1 and 3 the arc length has nowhere to go,
  // so the repeated point acts as a pause of 2 units, and movement resumes on the last segment.
  load(only({shot({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {0, 1, 3, 4})}));
  for (float t : {1.0f, 1.5f, 2.0f, 2.9f}) expect_point(position_at(t), {10, 0, 0}, "pause", 1e-5f);
  EXPECT_GT(position_at(3.5f).x, 10.0f);
}

// The spline and the time step solved in double precision.
struct Reference {
  // Arc length and time at each point, then the second derivatives by arc length, one array for
  // each axis. All three share the index of p.
  std::vector<double> s, t, y2[3];
  std::vector<Point> p;
  // Needs at least two points, one time for each point and no equal neighbours: the right side
  // below divides by every arc length step, and n - 2 would wrap for a single point.
  explicit Reference(const std::vector<Point>& pts, const std::vector<float>& times) : p(pts) {
    const size_t n = pts.size();
    s.assign(n, 0.0);
    for (size_t i = 1; i < n; i++) {
      const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y, dz = pts[i].z - pts[i - 1].z;
      s[i] = s[i - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    t.assign(times.begin(), times.end());
    for (int c = 0; c < 3; c++) {
      // Row i reads a*y2[i-1] + b*y2[i] + cc*y2[i+1] = r. The first and last rows keep these
      // initial values, b = 1 and the rest 0, which sets the second derivative to zero at both
      // ends: the natural end condition.
      std::vector<double> y(n), a(n, 0), b(n, 1), cc(n, 0), r(n, 0);
      for (size_t i = 0; i < n; i++) y[i] = c == 0 ? pts[i].x : c == 1 ? pts[i].y : pts[i].z;
      for (size_t i = 1; i + 1 < n; i++) {
        a[i] = s[i] - s[i - 1];
        b[i] = 2 * (s[i + 1] - s[i - 1]);
        cc[i] = s[i + 1] - s[i];
        // Six times the change of slope across the point. For x at point 1 of the test path the
        // slopes are 30/32.02 and 15/33.91, which gives about -2.97.
        r[i] = 6 * ((y[i + 1] - y[i]) / (s[i + 1] - s[i]) - (y[i] - y[i - 1]) / (s[i] - s[i - 1]));
      }
      // Forward elimination removes a from each row using the row above. The last row has a = 0
      // and passes through unchanged.
      for (size_t i = 1; i < n; i++) {  // Thomas algorithm
        const double m = a[i] / b[i - 1];
        b[i] -= m * cc[i - 1];
        r[i] -= m * r[i - 1];
      }
      y2[c].assign(n, 0.0);
      // Back substitution fills the inner points from the end. The unsigned index stops at 1, and
      // y2 stays 0 at both ends as the natural condition asks.
      for (size_t i = n - 2; i >= 1; i--) y2[c][i] = (r[i] - cc[i] * y2[c][i + 1]) / b[i];
    }
  }
  // Two lookups in a row: time gives an arc length S through an eased cubic, then S gives the
  // point through the spline. The time must lie within the keys, because the search falls back to
  // the last interval for anything it cannot place.
  Point at(double time) const {
    const size_t n = s.size();
    size_t i = 0;
    while (i + 2 < n && !(t[i] <= time && time < t[i + 1])) i++;
    const double d = s[i + 1] - s[i];
    // m0 and m1 are the slopes of S at the two ends of the interval, each the smaller of this step
    // and its neighbour. They are 0 at the path's ends, so motion starts and stops at rest, and
    // the cap keeps S from leaving the interval.
    const double m0 = std::min(i > 0 ? s[i] - s[i - 1] : 0.0, d);
    const double m1 = std::min(d, i + 2 < n ? s[i + 2] - s[i + 1] : 0.0);
    const double u = (time - t[i]) / (t[i + 1] - t[i]);
    // A straight blend corrected to have end slopes m0 and m1. Halfway through the test path's
    // first interval, d = 32.02, m0 = 0 and m1 = d, so S is 16.01 - 0.125 * 32.02, about 12.0.
    const double S =
        (1 - u) * s[i] + u * s[i + 1] + (u * u * u - 2 * u * u + u) * (m0 - d) + (u * u * u - u * u) * (m1 - d);
    size_t j = 0;
    while (j + 2 < n && !(s[j] <= S && S < s[j + 1])) j++;
    const double h = s[j + 1] - s[j], v = (S - s[j]) / h, A = 1 - v;
    double out[3];
    for (int c = 0; c < 3; c++) {
      auto y = [&](size_t k) { return c == 0 ? p[k].x : c == 1 ? p[k].y : p[k].z; };
      // The cubic terms vanish at v = 0 and v = 1, so the curve passes through the stored points
      // whatever the second derivatives are.
      out[c] = A * y(j) + v * y(j + 1) + ((A * A * A - A) * y2[c][j] + (v * v * v - v) * y2[c][j + 1]) * h * h / 6;
    }
    return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2])};
  }
};

TEST_F(CurvesTest, SecondDerivativesAndPointsMatchANaturalSplineSolvedInDouble) {
  // Steps of uneven length, uneven times and movement on all three axes keep a swapped index, axis
  // or interval from going unnoticed.
  const std::vector<Point> pts{{0, 0, 0}, {30, 10, -5}, {45, 40, 0}, {80, 35, 20}, {120, 0, 10}, {130, -20, 0}};
  const std::vector<float> times{0, 1.5f, 2, 4, 5.5f, 8};
  load(only({shot(pts, times)}));
  const Reference ref(pts, times);
  const uint32_t c = curve(0);
  for (uint32_t i = 0; i < pts.size(); i++) {
    // Arc length is a running sum in single precision, so its tolerance scales with the whole
    // path: about 185 units here, or 0.0185.
    EXPECT_NEAR(g.read(key(c, i), SplineKey::s), ref.s[i], 1e-4 * ref.s.back()) << i;
    for (uint32_t k = 0; k < 3; k++)
      EXPECT_NEAR(g.f32(key(c, i) + SplineKey::d2 + 4 * k), ref.y2[k][i], 1e-4) << i << " " << k;
  }
  for (float t = 0.1f; t < 8.0f; t += 0.37f) expect_point(position_at(t), ref.at(t), "point", 2e-3f);
}

TEST_F(CurvesTest, TheExpandedBlockOfTwoShotsHasItsSizesAndOffsets) {
  StoredSequence s;
  s.shots = {shot({{0, 0, 0}, {1, 0, 0}}, {0, 1}, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}}, {0, 1, 2}),
             shot({{5, 5, 5}}, {0}, {{6, 6, 6}}, {0})};
  // Only the second shot's position is marked still, so the two flag reads near the end must tell
  // both the shot and the curve apart.
  s.shots[1].position_still = 1;
  s.overlay = {{1, 0, 0, 1, 0}, {0, 1, 0, 0, 2}};
  s.events = {{1.0f, 0, 3}};
  s.fov = {{40, 0}, {50, 1}, {60, 2}};
  const uint32_t h = load(s);
  // A key takes 36 bytes and shot 0 has 2 + 3 of them. The fixed 48 are a 24 byte offset table,
  // two 8 byte curve headers and 8 bytes at the end: 228 in all, and 120 for shot 1.
  const uint32_t shot0 = 48 + 36 * 5, shot1 = 48 + 36 * 2;
  const uint32_t shots = 16 + shot0 + shot1;
  // The parts follow the 24 byte table in order: shots 364, overlay 8 + 2 * 20, events 8 + 12, fov
  // 8 + 3 * 8. The sum is 488, and the single allocation must ask for exactly that.
  const uint32_t total = 24 + shots + (8 + 40) + (8 + 12) + (8 + 24);
  EXPECT_EQ(expander->calls, (std::vector<std::string>{"alloc " + std::to_string(total), "replace new"}));
  const uint32_t d = g.read(h, game::kernel::MemHandle::data);
  // The first word counts the parts, and the following words are their offsets from the block's
  // start, closed by the end of the last part: 4, then 24, 388, 436, 456 and 488. The shot list
  // and each shot repeat the pattern with offsets from their own start.
  const std::vector<uint32_t> data_offsets{4, 24, 24 + shots, 24 + shots + 48, 24 + shots + 68, total};
  for (uint32_t i = 0; i < data_offsets.size(); i++) EXPECT_EQ(g.u32(d + 4 * i), data_offsets[i]) << "data " << i;
  const uint32_t list = d + 24;
  const std::vector<uint32_t> list_offsets{2, 16, 16 + shot0, shots};
  for (uint32_t i = 0; i < list_offsets.size(); i++) EXPECT_EQ(g.u32(list + 4 * i), list_offsets[i]) << "list " << i;
  const std::vector<uint32_t> shot_offsets{3, 24, 24 + 80, 24 + 80 + 116, shot0};
  for (uint32_t i = 0; i < shot_offsets.size(); i++)
    EXPECT_EQ(g.u32(list + 16 + 4 * i), shot_offsets[i]) << "shot " << i;
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cutscene_shot_count), 2u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cutscene_shot_position_still, 1), 1u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cutscene_shot_target_still, 1), 0u);
  const uint32_t fov = call_guest<uint32_t>(g, sym::cutscene_fov_track);
  EXPECT_EQ(g.u32(fov + 4), 3u);
  EXPECT_EQ(g.f32(fov + 8 + 8 * 2), 60.0f);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::cutscene_shot_expanded_size, expander->last_stored_data + 24 + 16), 0u + shot0)
      << "measured from the first stored shot";
  EXPECT_EQ(expander->taken, expander->freed) << "every scratch array is given back";
}

TEST_F(CurvesTest, ALoadThatCannotBeExpandedHandsTheRequestNoData) {
  const StoredSequence s{{shot({{0, 0, 0}, {1, 1, 1}}, {0, 1})}, {}, {}, {}};
  // Here the unpack works but the block is refused. The request is still answered, with 0 as its
  // data.
  expander->refuse_block = true;
  EXPECT_EQ(expander->expand(cutscenetest::build_stored_sequence(s)), 0u);
  EXPECT_EQ(expander->calls.back(), "replace 0");
  // Allowing the block again leaves the unpack as the only cause of the second failure, and
  // clearing the calls keeps the first run's lines out of the final check.
  expander->refuse_block = false;
  expander->refuse_unpack = true;
  expander->calls.clear();
  EXPECT_EQ(expander->expand(cutscenetest::build_stored_sequence(s)), 0u);
  EXPECT_TRUE(expander->calls.empty()) << "nothing is allocated after a failed unpack";
}

TEST_F(CurvesTest, WithoutScratchArraysTheCurveIsBuiltWithoutBends) {
  expander->scratch_left = 4;  // the builder's three and one of the solver's
  load(only({shot({{0, 0, 0}, {30, 10, -5}, {45, 40, 0}, {80, 35, 20}}, {0, 1, 2, 3})}));
  const uint32_t c = curve(0);
  for (uint32_t i = 0; i < 4; i++)
    for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(g.f32(key(c, i) + SplineKey::d2 + 4 * k), 0.0f);
  // Arc lengths do not depend on the solver: the first step is the square root of 1025, about
  // 32.02, just as it would be with bends. Only the second derivatives fall back to zero.
  EXPECT_FLOAT_EQ(g.read(key(c, 1), SplineKey::s), std::sqrt(900.0f + 100.0f + 25.0f));
  expect_point(position_at(3.0f), {80, 35, 20}, "the points stay");
  EXPECT_EQ(expander->taken, expander->freed);
}

TEST_F(CurvesTest, ASequenceWithoutShotsEvaluatesToTheOrigin) {
  load({});
  // A marker in x, so that an evaluator which returned without writing would show 9 instead of the
  // origin.
  g.write_f32(kOut, 9.0f);
  expect_point(position_at(1.0f), {0, 0, 0}, "position");
  expect_point(target_at(1.0f), {0, 0, 0}, "target");
}

TEST_F(CurvesTest, TheUncalledHelpers) {
  // With bend_k at 1 the term is just the two weighted cubics. For 2, 3 and v = 0.25 that is
  // -0.65625 - 0.703125 = -1.359375.
  game::frontend::data::bend_k.set(g, 1.0f);
  const float v = 0.25f, a = 0.75f;
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::spline_bend_term, 2.0f, 3.0f, v),
                  (a * a * a - a) * 2 + (v * v * v - v) * 3);
  EXPECT_FLOAT_EQ(call_guest<float>(g, sym::lerp_float, 2.0f, 10.0f, 0.25f), 4.0f);
  load(only({shot({{0, 0, 0}, {10, 0, 0}}, {0, 1}, {{0, 0, -10}, {0, 0, -10}}, {0, 1})}));
  expect_point(as_point(call_guest<uint32_t>(g, sym::cutscene_first_target, kOut)), {0, 0, -10}, "first target");
  // Once nothing plays, the first target no longer comes from the loaded shot: x follows
  // first_target_x, which is set to 7 to make the switch visible.
  g.write(cutscenetest::kSequence, S::playing, 0);
  game::frontend::data::first_target_x.set(g, 7.0f);
  expect_point(as_point(call_guest<uint32_t>(g, sym::cutscene_first_target, kOut)), {7, 0, 0}, "idle");
  expect_point(as_point(call_guest<uint32_t>(g, sym::cutscene_first_position, kOut)), {0, 0, 0}, "idle");
}

}  // namespace
