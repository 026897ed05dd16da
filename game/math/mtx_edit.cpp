// Matrix edits in place: guest 0x002140E0 .. 0x00214EAC. With row vectors a
// transform in M's own frame pre-multiplies (T x M) and one in the parent
// frame post-multiplies (M x T). The in-place edits read every element they
// change before writing any.
#include "game/math/mtx_edit.h"

#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/matrix.h"
#include "game/math/sdk_trig.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace mtx_edit_data;

float element(const Guest& g, uint32_t mtx, uint32_t k) { return g.read(mtx, Mtx44::m[k]); }

// Which way round the sine enters: kTowardSecond gives (c a + s b, c b - s a),
// kTowardFirst gives (c a - s b, s a + c b).
enum class Turn { kTowardSecond, kTowardFirst };

// Rotates the element pairs (first(k), second(k)) for k < n by angle.
template <class First, class Second>
void rotate_pairs(Guest& g, uint32_t mtx, float angle, Turn turn, uint32_t n, First first, Second second) {
  const float s = sinf(g, angle);
  const float c = cosf(g, angle);
  const Mtx44Value m = read_mtx44(g, mtx);
  for (uint32_t k = 0; k < n; k++) {
    const float a = m[first(k)], b = m[second(k)];
    if (turn == Turn::kTowardSecond) {
      g.write(mtx, Mtx44::m[first(k)], c * a + s * b);
      g.write(mtx, Mtx44::m[second(k)], c * b - s * a);
    } else {
      g.write(mtx, Mtx44::m[first(k)], c * a - s * b);
      g.write(mtx, Mtx44::m[second(k)], s * a + c * b);
    }
  }
}

// Rows p and q, columns 0..2: elements 3, 7, 11 and the translation stay.
void rotate_rows(Guest& g, uint32_t mtx, float angle, Turn turn, uint32_t p, uint32_t q) {
  rotate_pairs(
      g, mtx, angle, turn, 3, [p](uint32_t j) { return 4 * p + j; }, [q](uint32_t j) { return 4 * q + j; });
}

// Columns p and q of all four rows, the translation included.
void rotate_cols(Guest& g, uint32_t mtx, float angle, Turn turn, uint32_t p, uint32_t q) {
  rotate_pairs(
      g, mtx, angle, turn, 4, [p](uint32_t r) { return 4 * r + p; }, [q](uint32_t r) { return 4 * r + q; });
}

void swap_words(Guest& g, uint32_t mtx, uint32_t i, uint32_t j) {
  const uint32_t a = g.u32(mtx + 4 * i);
  g.write_u32(mtx + 4 * i, g.u32(mtx + 4 * j));
  g.write_u32(mtx + 4 * j, a);
}

void copy_word(Guest& g, uint32_t out, uint32_t i, uint32_t mtx, uint32_t j) {
  g.write_u32(out + 4 * i, g.u32(mtx + 4 * j));
}

// Column 3 of a copy: (0, 0, 0, one).
void force_column3(Guest& g, uint32_t out, uint32_t one) {
  g.write(out, Mtx44::m[3], 0.0f);
  g.write(out, Mtx44::m[7], 0.0f);
  g.write(out, Mtx44::m[11], 0.0f);
  g.write(out, Mtx44::m[15], g.f32(one));
}

}  // namespace

/// 0x002140E0: returns -2 and does nothing else; nothing calls it.
int32_t func_002140E0(Guest&) { return -2; }
GUEST_ROUTINE(func_002140E0);

/// 0x00214318: out = the translation (m12, m13, m14).
void mtx_get_translation(Guest& g, uint32_t mtx, uint32_t out) {
  for (uint32_t c = 0; c < 3; c++) copy_word(g, out, c, mtx, 12 + c);
}
GUEST_ROUTINE(mtx_get_translation);

/// 0x00214334: out = the lengths of rows 0, 1 and 2 (three columns each).
/// out.x is stored before row 1 is read, so out must not lie inside M.
void mtx_get_scale(Guest& g, uint32_t mtx, uint32_t out) {
  for (uint32_t r = 0; r < 3; r++) {
    const float a = element(g, mtx, 4 * r), b = element(g, mtx, 4 * r + 1), c = element(g, mtx, 4 * r + 2);
    g.write_f32(out + 4 * r, sqrtf(g, (a * a + b * b) + c * c));
  }
}
GUEST_ROUTINE(mtx_get_scale);

/// 0x002143FC: M = translation(x, y, z) x M: a move in M's own frame.
void mtx_pretranslate(Guest& g, uint32_t mtx, float x, float y, float z) {
  const Mtx44Value m = read_mtx44(g, mtx);
  for (uint32_t c = 0; c < 3; c++)
    g.write(mtx, Mtx44::m[12 + c], ((x * m[c] + y * m[4 + c]) + z * m[8 + c]) + m[12 + c]);
}
GUEST_ROUTINE(mtx_pretranslate);

/// 0x00214490: translation += (x, y, z): a move after M.
void mtx_add_translation(Guest& g, uint32_t mtx, float x, float y, float z) {
  const float d[3] = {x, y, z};
  for (uint32_t c = 0; c < 3; c++) g.write(mtx, Mtx44::m[12 + c], element(g, mtx, 12 + c) + d[c]);
}
GUEST_ROUTINE(mtx_add_translation);

/// 0x002144C4: M = scale(sx, sy, sz) x M: rows 0..2 scaled in columns 0..2.
void mtx_prescale(Guest& g, uint32_t mtx, float sx, float sy, float sz) {
  const float f[3] = {sx, sy, sz};
  for (uint32_t r = 0; r < 3; r++)
    for (uint32_t j = 0; j < 3; j++) g.write(mtx, Mtx44::m[4 * r + j], element(g, mtx, 4 * r + j) * f[r]);
}
GUEST_ROUTINE(mtx_prescale);

/// 0x00214540: out = scale(sx, sy, sz) x M with column 3 forced to
/// (0, 0, 0, one). Each element is read just before the same element of
/// out is written, so out may be M.
void mtx_prescale_copy(Guest& g, uint32_t out, uint32_t mtx, float sx, float sy, float sz) {
  const float f[3] = {sx, sy, sz};
  for (uint32_t r = 0; r < 3; r++)
    for (uint32_t j = 0; j < 3; j++) g.write(out, Mtx44::m[4 * r + j], f[r] * element(g, mtx, 4 * r + j));
  for (uint32_t c = 0; c < 3; c++) copy_word(g, out, 12 + c, mtx, 12 + c);
  force_column3(g, out, kPrescaleCopyOne);
}
GUEST_ROUTINE(mtx_prescale_copy);

/// 0x002145F0: M = M x scale(sx, sy, sz): columns 0..2 of all four rows,
/// the translation scaled too.
void mtx_postscale(Guest& g, uint32_t mtx, float sx, float sy, float sz) {
  const float f[3] = {sx, sy, sz};
  for (uint32_t r = 0; r < 4; r++)
    for (uint32_t j = 0; j < 3; j++) g.write(mtx, Mtx44::m[4 * r + j], element(g, mtx, 4 * r + j) * f[j]);
}
GUEST_ROUTINE(mtx_postscale);

/// 0x00214838: M = rotation_x(angle) x M.
void mtx_rotate_x(Guest& g, uint32_t mtx, float angle) { rotate_rows(g, mtx, angle, Turn::kTowardSecond, 1, 2); }
GUEST_ROUTINE(mtx_rotate_x);

/// 0x00214908: M = M x rotation_x(angle).
void mtx_postrotate_x(Guest& g, uint32_t mtx, float angle) { rotate_cols(g, mtx, angle, Turn::kTowardFirst, 1, 2); }
GUEST_ROUTINE(mtx_postrotate_x);

/// 0x00214A0C: M = rotation_y(angle) x M.
void mtx_rotate_y(Guest& g, uint32_t mtx, float angle) { rotate_rows(g, mtx, angle, Turn::kTowardFirst, 0, 2); }
GUEST_ROUTINE(mtx_rotate_y);

/// 0x00214AE0: M = M x rotation_y(angle).
void mtx_postrotate_y(Guest& g, uint32_t mtx, float angle) { rotate_cols(g, mtx, angle, Turn::kTowardSecond, 0, 2); }
GUEST_ROUTINE(mtx_postrotate_y);

/// 0x00214BE0: M = rotation_z(angle) x M.
void mtx_rotate_z(Guest& g, uint32_t mtx, float angle) { rotate_rows(g, mtx, angle, Turn::kTowardSecond, 0, 1); }
GUEST_ROUTINE(mtx_rotate_z);

/// 0x00214CB0: M = M x rotation_z(angle).
void mtx_postrotate_z(Guest& g, uint32_t mtx, float angle) { rotate_cols(g, mtx, angle, Turn::kTowardFirst, 0, 1); }
GUEST_ROUTINE(mtx_postrotate_z);

/// 0x00214DB4: exchanges (m4, m5, m6) and (m8, m9, m10) as words; m7 and
/// m11 stay.
void mtx_swap_rows_yz(Guest& g, uint32_t mtx) {
  for (uint32_t j = 0; j < 3; j++) swap_words(g, mtx, 4 + j, 8 + j);
}
GUEST_ROUTINE(mtx_swap_rows_yz);

/// 0x00214DE8: out = M with rows 1 and 2 exchanged and column 3 forced. out
/// is written while M is read, so it must not be M.
void mtx_copy_swap_rows_yz(Guest& g, uint32_t out, uint32_t mtx) {
  constexpr uint32_t kFrom[4] = {0, 2, 1, 3};  // source row of each row of out
  for (uint32_t r = 0; r < 4; r++)
    for (uint32_t j = 0; j < 3; j++) copy_word(g, out, 4 * r + j, mtx, 4 * kFrom[r] + j);
  force_column3(g, out, kSwapRowsOne);
}
GUEST_ROUTINE(mtx_copy_swap_rows_yz);

/// 0x00214E68: exchanges columns 1 and 2 in all four rows; column 3 stays.
void mtx_swap_cols_yz(Guest& g, uint32_t mtx) {
  for (uint32_t r = 0; r < 4; r++) swap_words(g, mtx, 4 * r + 1, 4 * r + 2);
}
GUEST_ROUTINE(mtx_swap_cols_yz);

/// 0x00214EAC: out = M with columns 1 and 2 exchanged in all four rows and
/// column 3 forced; out must not be M.
void mtx_copy_swap_cols_yz(Guest& g, uint32_t out, uint32_t mtx) {
  for (uint32_t r = 0; r < 4; r++) {
    copy_word(g, out, 4 * r, mtx, 4 * r);
    copy_word(g, out, 4 * r + 1, mtx, 4 * r + 2);
    copy_word(g, out, 4 * r + 2, mtx, 4 * r + 1);
  }
  force_column3(g, out, kSwapColsOne);
}
GUEST_ROUTINE(mtx_copy_swap_cols_yz);

}  // namespace game::math
