// The component codecs, the segment reader and the track decoder with its
// rotation smoothing and normalisation, on streams written by the test's own
// writer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/collision/anim_decode.h"
#include "game/collision/sym.h"
#include "game/math/sym.h"
#include "tests/anim/support/anim_test.h"

namespace {

using animtest::BitStreamWriter;
using animtest::BoundsForm;
using animtest::Component;
using animtest::Segment;
using game::collision::CurveReader;
using game::collision::KeyDecodeParams;
using game::guest::call_guest;

// Fixed guest addresses: the bit stream, the bit cursor, the curve reader, the decoded values and
// the track table. Tests reuse them, so a second put or open overwrites the first.
constexpr uint32_t kStream = 0x80100000;
constexpr uint32_t kCursor = 0x80108000;
constexpr uint32_t kReader = 0x80108010;
constexpr uint32_t kOut = 0x80110000;
constexpr uint32_t kTable = 0x80120000;

// Encodes components on the host, places them in guest memory and runs the guest decoders on them.
// put() must come before decode(), and open() before eval(), because the cursor and the reader
// live in guest memory between calls.
class DecodeTest : public animtest::AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    bounds(BoundsForm::raw);
  }
  void bounds(BoundsForm form) {
    // The bounds form is a guest global, not part of the stream, so it must match the form the
    // component was written with or the decoder would misread the bounds.
    KeyDecodeParams::raw_bounds.set(g, form == BoundsForm::raw ? 1 : 0);
    KeyDecodeParams::lo.set(g, animtest::kRotationLo);
    KeyDecodeParams::hi.set(g, animtest::kRotationHi);
  }
  // Cursors count bits, not bytes, so every expected position is this start plus a number of bits.
  uint32_t start() { return call_guest<uint32_t>(g, sym::bitaddr_from_ptr, kStream); }
  // One component record's data (without the skipped bits) at kStream;
  // returns its bit count.
  uint32_t put(const Component& c, int32_t codec, BoundsForm form) {
    BitStreamWriter w;
    animtest::write_component(w, c, codec, form);
    put_stream(kStream, w);
    // The record's data begins 31 bits into what write_component writes, and the component
    // decoders expect the cursor there already.
    g.write_u32(kCursor, start() + 31);
    return static_cast<uint32_t>(w.bit_count()) - 31;
  }
  // frames values decoded by the codec's decoder into kOut.
  std::vector<float> decode(uint32_t routine, int32_t frames) {
    call_guest(g, routine, kCursor, kOut, frames);
    std::vector<float> out;
    // Decoders write one component into rows of 16 bytes, so consecutive frames of the same
    // component lie 16 bytes apart.
    for (int32_t f = 0; f < frames; f++) out.push_back(g.f32(kOut + 16 * static_cast<uint32_t>(f)));
    return out;
  }
  float eval(float t) { return call_guest<float>(g, sym::curve_eval, kReader, t); }
  void open(const Component& c, BoundsForm form = BoundsForm::raw) {
    put(c, 0, form);
    call_guest(g, sym::curve_open, kReader, kCursor);
  }

  // One rotation track of F frames whose component c at frame f is v[c][f].
  void put_track(const std::vector<std::vector<float>>& v) {
    BitStreamWriter w;
    // Components follow one another with their leading 31 bits kept, because anim_tracks_decode
    // starts at the stream's first byte and takes no cursor.
    for (const std::vector<float>& c : v) animtest::write_component(w, Component::raw(c), 2, BoundsForm::indexed);
    put_stream(kStream, w);
  }
  int32_t decode_rotations(int32_t frames, int32_t radius, int32_t codec = 2) {
    // The constants 1 and 4 are the numbers of tracks and of components per track.
    return call_guest<int32_t>(g, sym::anim_tracks_decode, kStream, kTable, 1, 4, frames, radius, codec);
  }
  // A table of one track has 0x10 bytes of count and offsets; after that come 16-byte frames of
  // four floats.
  float at(uint32_t c, uint32_t f) { return g.f32(kTable + 0x10 + 16 * f + 4 * c); }
};

TEST_F(DecodeTest, FixedWidthValuesScaleIntoTheirRange) {
  const uint32_t bits = put(Component::fixed(1.0f, 4.0f, 4, {0, 5, 15}), 1, BoundsForm::raw);
  // Four bits give steps of 3 / 15 = 0.2 above the min of 1, so 5 becomes 2 and 15 reaches the max
  // of 4.
  EXPECT_EQ(decode(sym::key_decode_fixed, 3), (std::vector<float>{1.0f, 2.0f, 4.0f}));
  // Two 32-bit bounds, a 6-bit width and three 4-bit values: 82 bits, and the cursor must end
  // exactly after them.
  EXPECT_EQ(bits, 64u + 6 + 3 * 4);
  EXPECT_EQ(g.u32(kCursor), start() + 31 + bits);
}

TEST_F(DecodeTest, RawFloatsComeBackAsTheyAre) {
  const std::vector<float> v{1.5f, -0.0f, 1e30f, -7.25f};
  put(Component::raw(v), 2, BoundsForm::raw);
  const std::vector<float> out = decode(sym::key_decode_raw, 4);
  // Compared as bit patterns because -0.0f == 0.0f would hide a lost sign.
  for (size_t i = 0; i < v.size(); i++) EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(v[i]));
  EXPECT_EQ(g.u32(kCursor), start() + 31 + 32 * 4);
}

TEST_F(DecodeTest, RotationBoundIndicesSpanLoToHi) {
  bounds(BoundsForm::indexed);
  put(Component::fixed_indexed(0, 63, 1, {0, 1}), 1, BoundsForm::indexed);
  const float lo = animtest::kRotationLo, hi = animtest::kRotationHi;
  // Index 0 stands for lo and 63 for hi, and a one-bit value is either end. The expected value is
  // written as scale then add, so that the floats match exactly.
  EXPECT_EQ(decode(sym::key_decode_fixed, 2), (std::vector<float>{lo, (hi - lo) * 1.0f + lo}));
  // Two 6-bit indices replace the 64 bits of explicit bounds; the width and two one-bit values
  // follow.
  EXPECT_EQ(g.u32(kCursor), start() + 31 + 12 + 6 + 2);
}

TEST_F(DecodeTest, AFixedComponentOfWidthZeroIsItsMin) {
  put(Component::fixed(2.5f, 9.0f, 0, {0, 0, 0}), 1, BoundsForm::raw);
  // With no value bits the largest code is 2^0 - 1 = 0, which cannot serve as a divisor. The
  // result is the min for each frame, and the max of 9 plays no part.
  EXPECT_EQ(decode(sym::key_decode_fixed, 3), (std::vector<float>{2.5f, 2.5f, 2.5f}));
}

TEST_F(DecodeTest, ACurveOfWidthZeroIsConstantWithSixBitSegments) {
  const uint32_t bits = put(Component::curve(1.0f, 5.0f, 0, {{2, {}}, {3, {}}}), 0, BoundsForm::raw);
  // Unlike a fixed component, a flat curve is not its min but lies a set fraction of the way from
  // min to max.
  const float c = 1.0f + 4.0f * animtest::kFlatFraction;
  EXPECT_EQ(decode(sym::key_decode_curve, 5), std::vector<float>(5, c));
  // The leading fields take 6 + 64 + 6 bits, and each segment adds just its 6-bit length, as there
  // are no values to store: 88 in all.
  EXPECT_EQ(bits, 6u + 64 + 6 + 2 * 6);
  EXPECT_EQ(g.u32(kCursor), start() + 31 + bits);
}

TEST_F(DecodeTest, SegmentsShorterThanTwoFramesUseS1) {
  // The data image sets this factor to 1, which would make short and normal segments look alike; 2
  // makes its use visible.
  g.write_f32(game::collision::decode_data::kSegmentS1, 2.0f);
  struct Case {
    uint32_t length;
    float c1;  // step 1, a' = 32 * 3 / 3 = 32, times s
  };
  // Lengths 0 and 1 take the factor and give 64, while length 2 gives the plain 32. The reader
  // keeps the length as stored, even 0.
  for (const Case c : {Case{1, 64.0f}, Case{2, 32.0f}, Case{0, 64.0f}}) {
    open(Component::curve(0.0f, 3.0f, 2, {{c.length, {0, 3, 0, 0}}}));
    EXPECT_FLOAT_EQ(g.read(kReader, CurveReader::c1), c.c1) << "L = " << c.length;
    EXPECT_EQ(g.read(kReader, CurveReader::length), static_cast<int32_t>(c.length));
  }
}

TEST_F(DecodeTest, ASegmentPassesThroughItsFourValues) {
  put(Component::curve(0.0f, 15.0f, 4, {{5, {1, 7, 4, 12}}}), 0, BoundsForm::raw);
  // The four stored values land on frames 0, 1, 2 and 4 of a five-frame segment. A width of 4 over
  // 0 to 15 makes each code its own value, and frame 3 is left to the cubic.
  const std::vector<float> v = decode(sym::key_decode_curve, 5);
  EXPECT_NEAR(v[0], 1.0f, 1e-4);
  EXPECT_NEAR(v[1], 7.0f, 1e-4);
  EXPECT_NEAR(v[2], 4.0f, 1e-4);
  EXPECT_NEAR(v[4], 12.0f, 1e-4);
}

TEST_F(DecodeTest, AFrameBeforeTheLoadedSegmentRestartsTheSearchAtSegmentZero) {
  open(Component::curve(0.0f, 63.0f, 6, {{20, {0, 5, 10, 20}}, {15, {20, 22, 24, 28}}, {10, {28, 40, 50, 63}}}));
  // The segments start at frames 0, 20 and 35, so frame 36 loads the third. Frame 12 lies before
  // it, and the reader has to go back to the first.
  eval(36.0f);
  EXPECT_EQ(g.read(kReader, CurveReader::index), 2);
  EXPECT_EQ(g.read(kReader, CurveReader::first_frame), 35u);
  const float v = eval(12.0f);
  EXPECT_EQ(g.read(kReader, CurveReader::index), 0);
  EXPECT_EQ(g.read(kReader, CurveReader::first_frame), 0u);
  EXPECT_EQ(g.read(kReader, CurveReader::length), 20);
  // A fresh reader with just the first segment gives the reference; exact equality shows that
  // nothing of the third segment remains.
  open(Component::curve(0.0f, 63.0f, 6, {{20, {0, 5, 10, 20}}}));
  EXPECT_EQ(v, eval(12.0f)) << "the same polynomial as segment 0 loaded first";
}

TEST_F(DecodeTest, AFrameBeyondTheLastSegmentTakesTheLastSegment) {
  open(Component::curve(0.0f, 15.0f, 4, {{4, {0, 1, 2, 3}}, {6, {3, 5, 7, 9}}}));
  const float beyond = eval(15.0f);
  EXPECT_EQ(g.read(kReader, CurveReader::index), 1);
  EXPECT_EQ(g.read(kReader, CurveReader::first_frame), 4u);
  // The segments cover frames 0 to 9 and the last starts at 4, so frame 15 is evaluated at 15 - 4
  // = 11. The cubic is extended past its end, not held at its last value.
  const float d = 11.0f;
  const float c0 = g.read(kReader, CurveReader::c0), c1 = g.read(kReader, CurveReader::c1);
  const float c2 = g.read(kReader, CurveReader::c2), c3 = g.read(kReader, CurveReader::c3);
  // The grouping follows the routine's order of operations; another order could round differently
  // and break the exact comparison.
  EXPECT_EQ(beyond, ((c0 + c1 * d) + (c2 * d) * d) + ((c3 * d) * d) * d);
}

TEST_F(DecodeTest, ACurveWithoutSegmentsIsItsMin) {
  const uint32_t bits = put(Component::curve(-2.0f, 6.0f, 5, {}), 0, BoundsForm::raw);
  EXPECT_EQ(decode(sym::key_decode_curve, 3), std::vector<float>(3, -2.0f));
  // Even without segments the cursor has to pass the record's leading fields, or the next
  // component would start at the wrong bit.
  EXPECT_EQ(g.u32(kCursor), start() + 31 + bits);
}

// Rotation tracks of codec 2 decoded by anim_tracks_decode into kTable.
using TrackDecodeTest = DecodeTest;

TEST_F(TrackDecodeTest, SmoothingOfRadiusOneAveragesInPlace) {
  fake(sym::quat_normalize, [](guest::Guest&) {});  // the means themselves
  const float a = 1.0f, b = 2.0f, c = 6.0f;
  put_track({{a, b, c}, {0, 3, 9}, {5, 5, 5}, {-1, 0, 1}});
  ASSERT_EQ(decode_rotations(3, 1), 1);
  // Frame 0 takes frame 2 as its predecessor and becomes (6 + 1 + 2) / 3 = 3. Later frames read
  // results already written: frame 1 is (3 + 2 + 6) / 3, and frame 2 uses both new values.
  // Smoothing into a separate buffer would give other numbers.
  const float f0 = ((c + a) + b) / 3.0f;
  const float f1 = ((f0 + b) + c) / 3.0f;
  const float f2 = ((f1 + c) + f0) / 3.0f;
  EXPECT_EQ(at(0, 0), f0);
  EXPECT_EQ(at(0, 1), f1);
  EXPECT_EQ(at(0, 2), f2);
  EXPECT_EQ(at(2, 1), 5.0f);
  EXPECT_EQ(at(3, 0), 0.0f);
}

TEST_F(TrackDecodeTest, ARadiusBeyondTheFrameCountWrapsAround) {
  fake(sym::quat_normalize, [](guest::Guest&) {});
  put_track({{0, 7}, {0, 0}, {0, 0}, {0, 0}});
  ASSERT_EQ(decode_rotations(2, 3), 1);
  // The window runs from -3 to 3. Its four odd offsets reach the other frame and its three even
  // ones the frame itself, so the index must wrap more than once.
  EXPECT_FLOAT_EQ(at(0, 0), 4.0f) << "3 x 0 + 4 x 7 over 7";
  EXPECT_FLOAT_EQ(at(0, 1), (4 * 4.0f + 3 * 7.0f) / 7) << "4 x the new frame 0 + 3 x 7";
}

TEST_F(TrackDecodeTest, RotationFramesAreUnitLengthOrZero) {
  // Read per frame, the quaternions are (0.5, 0.5, 0.5, 0.5), all zero, and (3, -4, 0, 12) of
  // length 13. The zero one must stay zero instead of being divided by its length.
  put_track({{0.5f, 0, 3}, {0.5f, 0, -4}, {0.5f, 0, 0}, {0.5f, 0, 12}});
  ASSERT_EQ(decode_rotations(3, 0), 1);
  for (uint32_t f : {0u, 2u}) {
    float len = 0;
    for (uint32_t c = 0; c < 4; c++) len += at(c, f) * at(c, f);
    EXPECT_NEAR(len, 1.0f, 1e-5) << f;
  }
  for (uint32_t c = 0; c < 4; c++) EXPECT_EQ(at(c, 1), 0.0f);
}

TEST_F(TrackDecodeTest, TheTrackTableIsLaidOutBeforeDecoding) {
  put_track({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  ASSERT_EQ(decode_rotations(2, 0), 1);
  EXPECT_EQ(g.u32(kTable), 1u);
  EXPECT_EQ(g.u32(kTable + 4), 0x10u);
  // Two frames of 16 bytes follow the 0x10 bytes of offsets, so the end offset is 0x30.
  EXPECT_EQ(g.u32(kTable + 8), 0x10u + 32);
}

TEST_F(TrackDecodeTest, AnUnknownCodecDecodesNothing) {
  // A marker in the count field: the codec must be rejected before the table's layout is written,
  // not merely before decoding.
  g.write_u32(kTable, 0x12345678);
  EXPECT_EQ(decode_rotations(2, 0, 3), 0);
  EXPECT_EQ(g.u32(kTable), 0x12345678u);
}

}  // namespace
