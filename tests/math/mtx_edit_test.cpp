// Matrix edits in place: pre- and post-multiplied rotations, scales and
// translations, read-backs and the y/z exchanges.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "tests/math/support/data_image.h"
#include "tests/math/mtx_support.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "game/math/vector.h"
#include "tests/support/guest_test.h"

namespace {

using game::math::Mtx44Value;
using game::math::read_mtx44;
using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_mtx44;
using game::guest::call_guest;
using mathtest::bits;

// Runs the guest's matrix edits on a 4x4 matrix in guest memory and checks the floats read back.
// Expected values come from mtx_mul with a separately built rotation, scale or translation, or are
// written out by hand. Matrices are row-major with the translation in elements 12 to 14, so a
// factor on the left combines M's rows and one on the right combines its columns. The fixture
// fills M before the test body, and a test that needs the same start for a second edit writes M
// again or undoes the first.
constexpr uint32_t kM = 0x80100000;
constexpr uint32_t kR = 0x80100040;
constexpr uint32_t kOut = 0x80100080;
constexpr uint32_t kVec = 0x80100100;

// Every element distinct and non-zero, column 3 included.
constexpr Mtx44Value kFull{0.5f, -1.25f, 2,     0.125f, 3,  0.75f, -0.5f, -0.375f,
                           -2,   1.5f,   0.25f, 0.625f, 10, -20,   30,    1.5f};

// kM, kR and kOut lie 64 bytes apart, exactly one matrix of sixteen floats, so a full write to one
// stops where the next begins.
class MtxEditTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_trig_data(g);
    // The units of mtx_translation, mtx_scaling, mtx_prescale_copy, the axis
    // rotations and the copy exchanges.
    for (uint32_t a :
         {0x800A7A50u, 0x800A7A54u, 0x800A7A74u, 0x800A7A78u, 0x800A7A7Cu, 0x800A7A80u, 0x800A7A84u, 0x800A7A88u})
      g.write_f32(a, 1.0f);
    write_mtx44(g, kM, kFull);
  }
  Mtx44Value m() { return read_mtx44(g, kM); }
  // Multiplies in the guest and returns a host copy, so a later call may reuse kOut. The edits
  // overwrite M, so a product used as reference has to be taken before the edit.
  Mtx44Value product(uint32_t a, uint32_t b) {
    call_guest(g, sym::mtx_mul, kOut, a, b);
    return read_mtx44(g, kOut);
  }
};

struct Rotation {
  const char* name;
  uint32_t edit;
  uint32_t builder;
  // True compares with M x R, false with R x M.
  bool post;
};
const Rotation kRotations[] = {
    {"rotate_x", sym::mtx_rotate_x, sym::mtx_rotation_x, false},
    {"rotate_y", sym::mtx_rotate_y, sym::mtx_rotation_y, false},
    {"rotate_z", sym::mtx_rotate_z, sym::mtx_rotation_z, false},
    {"postrotate_x", sym::mtx_postrotate_x, sym::mtx_rotation_x, true},
    {"postrotate_y", sym::mtx_postrotate_y, sym::mtx_rotation_y, true},
    {"postrotate_z", sym::mtx_postrotate_z, sym::mtx_rotation_z, true},
};

TEST_F(MtxEditTest, RotationsMultiplyOnTheirSide) {
  for (const Rotation& r : kRotations) {
    for (float angle : {0.6f, -2.4f}) {
      write_mtx44(g, kM, kFull);
      call_guest(g, r.builder, kR, angle);
      const Mtx44Value expected = r.post ? product(kM, kR) : product(kR, kM);
      call_guest(g, r.edit, kM, angle);
      const Mtx44Value got = m();
      for (int k = 0; k < 16; k++) {
        // A full R x M would mix column 3 between rows too, so the product is no reference there.
        // M x R needs no skip: the rotation's column 3 is 0, 0, 0, 1 and passes M's through.
        if (!r.post && k % 4 == 3) continue;  // the pre-multiplied edits leave column 3 alone
        EXPECT_NEAR(got[k], expected[k], 1e-5) << r.name << " " << angle << " " << k;
      }
    }
  }
}

TEST_F(MtxEditTest, PreMultipliedRotationsKeepColumn3AndTranslation) {
  for (const Rotation& r : kRotations) {
    if (r.post) continue;
    for (float angle : {0.0f, 1.0f, -3.0f, 100.0f}) {
      write_mtx44(g, kM, kFull);
      call_guest(g, r.edit, kM, angle);
      const Mtx44Value got = m();
      // Column 3 plus the translation row. The bits must match, so multiplying these elements by a
      // rounded 1 would already fail.
      for (int k : {3, 7, 11, 12, 13, 14, 15})
        EXPECT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(kFull[k])) << r.name << " " << k;
    }
  }
}

TEST_F(MtxEditTest, RotateBackAndTranslationSides) {
  call_guest(g, sym::mtx_rotate_x, kM, 0.9f);
  call_guest(g, sym::mtx_rotate_x, kM, -0.9f);
  for (int k = 0; k < 16; k++) EXPECT_NEAR(m()[k], kFull[k], 1e-5) << k;
  write_mtx44(g, kM, kFull);
  // M x R about y mixes elements 12 and 14, so 10 becomes 10 cos 0.9 plus or minus 30 sin 0.9, far
  // from 10 with either sign.
  call_guest(g, sym::mtx_postrotate_y, kM, 0.9f);
  EXPECT_NE(m()[12], kFull[12]) << "post-multiplied turns the translation";
}

TEST_F(MtxEditTest, Pretranslate) {
  call_guest(g, sym::mtx_scaling, kM, 2.0f, 2.0f, 2.0f);
  // Byte 48 is element 12. The offset then passes through the scale before it is added: 3 * 2 + 1
  // = 7, -4 * 2 = -8 and 5 * 2 = 10.
  g.write_f32(kM + 48, 1.0f);
  call_guest(g, sym::mtx_pretranslate, kM, 3.0f, -4.0f, 5.0f);
  const Mtx44Value got = m();
  EXPECT_EQ(got[12], 7.0f);
  EXPECT_EQ(got[13], -8.0f);
  EXPECT_EQ(got[14], 10.0f);
  write_mtx44(g, kM, kFull);
  call_guest(g, sym::mtx_translation, kR, 3.0f, -4.0f, 5.0f);
  Mtx44Value expected = product(kR, kM);
  // The full product would give 3 * 0.125 + 4 * 0.375 + 5 * 0.625 + 1.5 = 6.5 here, while the edit
  // leaves 1.5.
  expected[15] = kFull[15];  // only the translation changes
  call_guest(g, sym::mtx_pretranslate, kM, 3.0f, -4.0f, 5.0f);
  EXPECT_EQ(bits(m()), bits(expected)) << "translation(x, y, z) x M";
}

TEST_F(MtxEditTest, AddAndGetTranslation) {
  // Added straight to the last row, not turned or scaled by M: 10 + 1, -20 + 2 and 30 - 3.
  call_guest(g, sym::mtx_add_translation, kM, 1.0f, 2.0f, -3.0f);
  call_guest(g, sym::mtx_get_translation, kM, kVec);
  const Vec3Value t = read_vec3(g, kVec);
  EXPECT_EQ(t.x, 11.0f);
  EXPECT_EQ(t.y, -18.0f);
  EXPECT_EQ(t.z, 27.0f);
}

TEST_F(MtxEditTest, GetScale) {
  call_guest(g, sym::mtx_scaling, kM, 2.0f, -3.0f, 4.0f);
  call_guest(g, sym::mtx_get_scale, kM, kVec);
  Vec3Value s = read_vec3(g, kVec);
  EXPECT_EQ(s.x, 2.0f);
  // The factor was -3: the scale is read back as a length, which loses the sign.
  EXPECT_EQ(s.y, 3.0f);
  EXPECT_EQ(s.z, 4.0f);
  call_guest(g, sym::mtx_rotation_y, kM, 0.8f);
  call_guest(g, sym::mtx_rotate_x, kM, -1.9f);
  call_guest(g, sym::mtx_get_scale, kM, kVec);
  s = read_vec3(g, kVec);
  EXPECT_NEAR(s.x, 1.0f, 1e-6);
  EXPECT_NEAR(s.y, 1.0f, 1e-6);
  EXPECT_NEAR(s.z, 1.0f, 1e-6);
}

TEST_F(MtxEditTest, PrescaleAndPostscale) {
  call_guest(g, sym::mtx_scaling, kR, 2.0f, 0.5f, -4.0f);
  const Mtx44Value pre = product(kR, kM), post = product(kM, kR);
  call_guest(g, sym::mtx_prescale, kM, 2.0f, 0.5f, -4.0f);
  Mtx44Value expected = pre;
  // S x M would double element 3 to 0.25, for example, but the edit scales just the first three
  // columns.
  for (int k : {3, 7, 11, 15}) expected[k] = kFull[k];  // column 3 is not touched
  EXPECT_EQ(bits(m()), bits(expected));
  write_mtx44(g, kM, kFull);
  call_guest(g, sym::mtx_postscale, kM, 2.0f, 0.5f, -4.0f);
  expected = post;
  for (int k : {3, 7, 11, 15}) expected[k] = kFull[k];
  EXPECT_EQ(bits(m()), bits(expected)) << "the translation is scaled too";
}

TEST_F(MtxEditTest, PostscaleByOneIsExactAndByZeroClears) {
  Mtx44Value odd = kFull;
  // Negative zero compares equal to 0.0 as a float, and a subnormal flushed to zero would be easy
  // to miss, so this test compares bits.
  odd[1] = -0.0f;
  odd[6] = 1e-40f;  // subnormal
  write_mtx44(g, kM, odd);
  call_guest(g, sym::mtx_postscale, kM, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(bits(m()), bits(odd));
  call_guest(g, sym::mtx_postscale, kM, 0.0f, 0.0f, 0.0f);
  const Mtx44Value got = m();
  // A negative element times 0 gives -0.0, which this float comparison accepts.
  for (int r = 0; r < 4; r++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(got[4 * r + j], 0.0f) << r << " " << j;
  EXPECT_EQ(got[15], kFull[15]);
}

TEST_F(MtxEditTest, PrescaleCopyMayWriteOverM) {
  // A value other than 1 shows that element 15 of the copy is loaded from this constant and not
  // taken from M, where it is 1.5.
  g.write_f32(0x800A7A74, 2.5f);
  call_guest(g, sym::mtx_prescale_copy, kOut, kM, 2.0f, 3.0f, 4.0f);
  const Mtx44Value separate = read_mtx44(g, kOut);
  // Rows 0 to 2 are multiplied by 2, 3 and 4 (3 * 3 = 9, -2 * 4 = -8), the translation is copied,
  // and column 3 becomes 0, 0, 0 and the constant.
  const Mtx44Value expected{1, -2.5f, 4, 0, 9, 2.25f, -1.5f, 0, -8, 6, 1, 0, 10, -20, 30, 2.5f};
  EXPECT_EQ(separate, expected);
  call_guest(g, sym::mtx_prescale_copy, kM, kM, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(bits(m()), bits(separate));
}

TEST_F(MtxEditTest, RowAndColumnExchanges) {
  call_guest(g, sym::mtx_swap_rows_yz, kM);
  const Mtx44Value rows = m();
  EXPECT_EQ(rows[4], kFull[8]);
  EXPECT_EQ(rows[9], kFull[5]);
  EXPECT_EQ(rows[7], kFull[7]) << "m7 stays";
  // The second exchange also puts M back to kFull for the column checks below.
  call_guest(g, sym::mtx_swap_rows_yz, kM);
  EXPECT_EQ(bits(m()), bits(kFull)) << "twice restores";

  call_guest(g, sym::mtx_swap_cols_yz, kM);
  const Mtx44Value cols = m();
  // Row 3 is included, so the y and z of the translation change places as well.
  for (int r = 0; r < 4; r++) {
    EXPECT_EQ(cols[4 * r + 1], kFull[4 * r + 2]) << r;
    EXPECT_EQ(cols[4 * r + 2], kFull[4 * r + 1]) << r;
    EXPECT_EQ(cols[4 * r + 3], kFull[4 * r + 3]) << r;
  }
}

TEST_F(MtxEditTest, CopyExchangesForceColumn3) {
  // Two different values show that each copy reads its own constant for element 15.
  g.write_f32(0x800A7A84, 5.0f);
  g.write_f32(0x800A7A88, 6.0f);
  call_guest(g, sym::mtx_copy_swap_rows_yz, kOut, kM);
  Mtx44Value expected = kFull;
  for (int j = 0; j < 3; j++) std::swap(expected[4 + j], expected[8 + j]);
  expected[3] = expected[7] = expected[11] = 0;
  expected[15] = 5;
  EXPECT_EQ(bits(read_mtx44(g, kOut)), bits(expected));
  call_guest(g, sym::mtx_copy_swap_cols_yz, kOut, kM);
  expected = kFull;
  for (int r = 0; r < 4; r++) std::swap(expected[4 * r + 1], expected[4 * r + 2]);
  expected[3] = expected[7] = expected[11] = 0;
  expected[15] = 6;
  EXPECT_EQ(bits(read_mtx44(g, kOut)), bits(expected));
}

TEST_F(MtxEditTest, Func002140E0ReturnsMinusTwo) { EXPECT_EQ(call_guest<int32_t>(g, sym::func_002140E0), -2); }

}  // namespace
