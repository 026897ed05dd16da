// Light volumes: building them, the light at a point, choosing the volumes
// of a box, the flicker offset; and the per-vertex lighting of models.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/blocks.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/lights.h"
#include "game/render/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tests/support/data_image.h"

namespace {

using game::math::Aabb;
using game::world::LevelInfo;
using game::world::LoadedCell;
using game::world::World;
using game::guest::call_guest;
using namespace game::render;
using rendertest::Blob;
namespace ld = light_data;

constexpr uint32_t kVolume = 0x80380000;  // past the fixture's data area
constexpr uint32_t kPlacement = 0x80381000;
// Tests use this area in two layouts: a vector at +0 with a float at +12, or a list of chosen
// volume addresses at +0 with its count at +0x200. A full list of 64 addresses takes 0x100 bytes,
// so it can't reach the count.
constexpr uint32_t kOut = 0x80382000;    // outputs of the routines
constexpr uint32_t kLevel = 0x80383000;  // the level record
// Fixed-point matrices lie 64 bytes apart here, so matrix 1 is at kMatrices + 64.
constexpr uint32_t kMatrices = 0x80384000;

// Host-side values for a guest LightPlacement. The defaults describe an unturned box spanning [-1,
// 1] on every axis around the origin, black and without flicker, so a test sets just the fields it
// is about.
struct Placement {
  std::array<int32_t, 3> centre{}, angles{}, scale{1, 1, 1};
  int32_t falloff = 0, ambient = 1;  // a shade of 1 on every face
  uint8_t type = 3;                  // uniform box
  uint32_t negative = 0;
  uint8_t flicker = 0;
  std::array<uint32_t, 3> colour{};
};

// The light tests' scene on the render fixture holding it: builders of
// light volumes, their tables and the World's cells.
struct LightScene {
  // Only the reference is stored here. Guest memory is first written in set_up, which has to wait
  // until the fixture's own SetUp has run.
  explicit LightScene(rendertest::RenderTest& fixture) : fx(fixture) {}
  rendertest::RenderTest& fx;
  // Fills the constants and tables the light routines read with simple numbers, so expected
  // results can be worked out by hand.
  void set_up() {
    tftest::DataImageWriter d(fx.g);
    mathtest::write_trig_data(d);
    mathtest::write_matrix_units(d);
    d.put_f32(game::math::mtx_build_data::kProjectOne, 1.0f);
    d.put_f32(game::math::vector_data::kUnitLength, 1.0f);
    d.put_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
    // Scales of 1 carry a placement's integers over unchanged: a centre of 10 becomes 10.0 and an
    // angle of 1 is one radian.
    for (auto k : {ld::position_scale, ld::angle_scale, ld::aim_scale, ld::box_scale, ld::colour_scale,
                   ld::full_intensity, ld::full_lambert, ld::corner_high_x, ld::corner_high_y, ld::corner_high_z})
      d.put(k, 1.0f);
    // The unturned direction is (0, 2, 0). A length other than 1 lets a test tell a stored
    // direction from a normalised one.
    d.put(ld::direction_y, 2.0f);
    d.put(ld::share_scale, 0.5f);
    d.put(ld::corner_low, -1.0f);
    // Local points up to 2 from the centre pass the cube test by default, twice the volume's own
    // extent. Tests that need an unlit point go beyond that or narrow the cube.
    cube(2.0f);
    d.put(ld::sphere_index_scale, 4.0f);
    d.put(ld::cone_index_scale, 4.0f);
    // Linear tables make a lookup traceable: with an index scale of 4, a sphere value of 0.75
    // selects entry 3, which holds 0.75, and a cone value of 0.25 selects entry 1, which holds
    // 0.1.
    for (uint32_t i = 0; i < 8; i++) {
      d.put_f32(ld::kSphereTable + 4 * i, 0.25f * static_cast<float>(i));
      d.put_f32(ld::kConeTable + 4 * i, 0.1f * static_cast<float>(i));
    }
    d.put(ld::unsigned_threshold, 2147483648.0f);
    // Entry i holds i - 45 as a signed byte, so the value read back tells which entry was picked:
    // -23 can only be entry 22.
    for (uint32_t i = 0; i < ld::kFlickerTableSize; i++) d.put_u8(ld::kFlickerTable + i, static_cast<uint8_t>(i - 45));
  }
  void cube(float upper) {
    tftest::DataImageWriter d(fx.g);
    d.put(ld::cube_upper, upper);
    d.put(ld::cube_lower, -upper);
  }
  // Writes the placement into the one guest record at kPlacement and runs the guest builder on it.
  // A later call overwrites that record, so it reflects the latest volume only.
  void init(uint32_t volume, const Placement& p) {
    for (uint32_t a = 0; a < 3; a++) {
      fx.g.write(kPlacement, LightPlacement::centre[a], p.centre[a]);
      fx.g.write(kPlacement, LightPlacement::angles[a], p.angles[a]);
      fx.g.write(kPlacement, LightPlacement::scale[a], p.scale[a]);
      fx.g.write(kPlacement, LightPlacement::colour[a], p.colour[a]);
    }
    fx.g.write(kPlacement, LightPlacement::falloff, p.falloff);
    fx.g.write(kPlacement, LightPlacement::ambient, p.ambient);
    fx.g.write(kPlacement, LightPlacement::type, p.type);
    fx.g.write(kPlacement, LightPlacement::negative, p.negative);
    fx.g.write(kPlacement, LightPlacement::flicker, p.flicker);
    call_guest(fx.g, sym::light_volume_init, volume, kPlacement);
  }
  // A light volume table of these placements; entry i's table index byte is i.
  uint32_t table(const std::vector<Placement>& ps) {
    // The table starts with two words, entry size and entry count, and the volumes follow at +8.
    const uint32_t t = fx.place_zeros(8 + static_cast<uint32_t>(ps.size()) * LightVolume::size);
    fx.g.write_u32(t, LightVolume::size);
    fx.g.write_u32(t + 4, static_cast<uint32_t>(ps.size()));
    for (uint32_t i = 0; i < ps.size(); i++) {
      init(volume(t, i), ps[i]);
      // This has to come after init: the builder leaves the index byte alone, and the flicker
      // phase depends on it.
      fx.g.write(volume(t, i), LightVolume::index, static_cast<uint8_t>(i));
    }
    return t;
  }
  static uint32_t volume(uint32_t table, uint32_t i) { return table + 8 + i * LightVolume::size; }
  // A cell's OffsetBlock whose entry 2 is the table.
  uint32_t cell_block(uint32_t table) {
    const uint32_t b = fx.place_zeros(0x18);
    fx.g.write_u32(b, 3);
    // Offsets are relative to the block. If the table lies lower in memory, table - b wraps around
    // modulo 2^32, and adding b gives the table's address back.
    for (uint32_t i = 0; i < 3; i++) fx.g.write_u32(b + 4 + 4 * i, table - b);
    // The word after the three offsets points past the table's header, at the first volume.
    fx.g.write_u32(b + 16, table - b + 8);
    return b;
  }
  // A loaded cell of the World with this rectangle {min x, min z, max x, max z}.
  void add_cell(uint32_t table, std::array<float, 4> rect) {
    // The cell is appended at the current count, so setting loaded_cell_count to 0 makes the next
    // call start again at slot 0. The slot must exist in World::loaded_cells; nothing here checks
    // that.
    const int32_t n = fx.g.read(World::base, World::loaded_cell_count);
    const uint32_t r = fx.place_zeros(20);
    for (uint32_t i = 0; i < 4; i++) fx.g.write_f32(r + 4 * i, rect[i]);
    const uint32_t e = World::base + World::loaded_cells[static_cast<uint32_t>(n)].off;
    // The cell refers to its block through a memory handle, not by address, unlike the block
    // argument of light_select_volumes.
    fx.g.write(e, LoadedCell::data, fx.make_handle(cell_block(table)));
    fx.g.write(e, LoadedCell::cell, r);
    fx.g.write(World::base, World::loaded_cell_count, n + 1);
  }
  // Places a bounding box in guest memory as min x, y, z and then max x, y, z.
  uint32_t box(std::array<float, 6> b) {
    const uint32_t a = fx.place_zeros(24);
    for (uint32_t i = 0; i < 6; i++) fx.g.write_f32(a + 4 * i, b[i]);
    return a;
  }
  // Reads back the first count addresses at kOut in the order they were chosen; a count of 0 gives
  // an empty vector.
  std::vector<uint32_t> chosen(int32_t count) const {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < count; i++) out.push_back(fx.g.u32(kOut + 4 * static_cast<uint32_t>(i)));
    return out;
  }
  game::math::Vec3Value vec(uint32_t a) const { return game::math::read_vec3(fx.g, a); }
};

class LightTest : public rendertest::RenderTest {
 protected:
  // The base SetUp comes first because scene.set_up already writes to the fixture's guest memory.
  void SetUp() override {
    RenderTest::SetUp();
    scene.set_up();
  }
  LightScene scene{*this};
};

// --- building ---

TEST_F(LightTest, AnUnrotatedBoxSpansItsScaleAroundItsCentre) {
  // The 0xAB pattern makes fields the builder doesn't write recognisable afterwards.
  g.fill(kVolume, 0xAB, LightVolume::size);
  Placement p;
  p.centre = {10, 20, 30};
  p.scale = {2, 3, 4};
  p.angles = {0, -5, 0};
  p.falloff = 3, p.ambient = 2, p.negative = 7, p.flicker = 2, p.type = 0;
  p.colour = {0xFFFFFFFF, 5, 0};
  scene.init(kVolume, p);
  EXPECT_EQ(g.read(kVolume, LightVolume::axis_aligned), 1u) << "a negative angle still counts as none";
  EXPECT_EQ(g.read(kVolume, LightVolume::falloff), 3.0f);
  EXPECT_EQ(g.read(kVolume, LightVolume::ambient), 2.0f);
  EXPECT_EQ(g.read(kVolume, LightVolume::negative), 7u);
  EXPECT_EQ(g.read(kVolume, LightVolume::flicker), 2);
  EXPECT_EQ(g.read(kVolume, LightVolume::type), 0);
  // 0xFFFFFFFF has no exact float and rounds up to 2^32; read as a signed word it would have come
  // out as -1.
  EXPECT_EQ(g.read(kVolume, LightVolume::colour[0]), 4294967296.0f) << "the colour word is unsigned";
  EXPECT_EQ(g.read(kVolume, LightVolume::colour[1]), 5.0f);
  EXPECT_EQ(g.u16(kVolume + 0x0E), 0xABABu) << "the table index byte and the next are the builder's";
  EXPECT_EQ(g.u32(kVolume + 0x1C), 0xABABABABu) << "no direction but for type 1";

  // Bounds and matrices are compared exactly, so the volume is built again with all angles at
  // zero.
  p.angles = {0, 0, 0};
  scene.init(kVolume, p);
  // Centre minus and plus scale: 10 ± 2, 20 ± 3, 30 ± 4, with the three minima first.
  const std::array<float, 6> want = {8, 17, 26, 12, 23, 34};
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(g.f32(kVolume + LightVolume::bounds + 4 * i), want[i]) << i;
  const auto fwd = game::math::read_mtx44(g, kVolume + LightVolume::forward);
  const auto inv = game::math::read_mtx44(g, kVolume + LightVolume::inverse);
  EXPECT_EQ(fwd[0], 2.0f);
  EXPECT_EQ(fwd[5], 3.0f);
  EXPECT_EQ(fwd[10], 4.0f);
  // The translation sits in elements 12 to 14, so points are row vectors multiplied from the left.
  EXPECT_EQ(fwd[12], 10.0f);
  EXPECT_EQ(fwd[14], 30.0f);
  EXPECT_EQ(inv[0], 0.5f);
  // The inverse moves back by the centre divided by the scale: -30 / 4 = -7.5.
  EXPECT_EQ(inv[14], -7.5f);
}

TEST_F(LightTest, ARotatedBoxIsBoundedByItsEightCorners) {
  Placement p;
  p.centre = {5, 0, 0};
  p.scale = {4, 1, 2};
  p.angles = {0, 1, 0};
  scene.init(kVolume, p);
  EXPECT_EQ(g.read(kVolume, LightVolume::axis_aligned), 0u);
  const auto fwd = game::math::read_mtx44(g, kVolume + LightVolume::forward);
  const auto inv = game::math::read_mtx44(g, kVolume + LightVolume::inverse);
  // Starting with minima above maxima lets the first corner set all six values.
  std::array<float, 6> want = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
  for (uint32_t c = 0; c < 8; c++) {
    // The three low bits of c pick the sign of x, y and z, so c from 0 to 7 visits every corner of
    // the unit cube once.
    const float in[3] = {(c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f};
    for (uint32_t a = 0; a < 3; a++) {
      const float v = in[0] * fwd[a] + in[1] * fwd[4 + a] + in[2] * fwd[8 + a] + fwd[12 + a];
      want[a] = std::min(want[a], v);
      want[3 + a] = std::max(want[3 + a], v);
    }
  }
  // The expected box comes from the stored forward matrix, so this checks that bounds and matrix
  // agree, while the product with the inverse below checks the matrices against each other.
  for (uint32_t i = 0; i < 6; i++) EXPECT_NEAR(g.f32(kVolume + LightVolume::bounds + 4 * i), want[i], 1e-4) << i;
  // Turned by one radian about Y, the half extent in z is 4 sin 1 + 2 cos 1, about 4.45, so the
  // span is about 8.9.
  EXPECT_GT(want[5] - want[2], 4.0f) << "turned: z spans more than the box's own 4";
  for (uint32_t r = 0; r < 4; r++)
    for (uint32_t c = 0; c < 4; c++) {
      float v = 0;
      for (uint32_t k = 0; k < 4; k++) v += fwd[4 * r + k] * inv[4 * k + c];
      EXPECT_NEAR(v, r == c ? 1.0f : 0.0f, 1e-4) << r << "," << c;
    }
}

TEST_F(LightTest, ADirectionalVolumeAimsItsDirectionAndKeepsAnUnturnedBox) {
  Placement p;
  p.type = kLightDirectional;
  p.angles = {0, 0, 1};  // the third angle is not a box angle here
  scene.init(kVolume, p);
  EXPECT_EQ(g.read(kVolume, LightVolume::axis_aligned), 1u);
  EXPECT_FLOAT_EQ(scene.vec(kVolume + LightVolume::direction[0].off).y, 2.0f);
  EXPECT_NEAR(scene.vec(kVolume + LightVolume::direction[0].off).x, 0.0f, 1e-6);
  // Element 1 of the forward matrix is the y part of the box's x axis. With a scale of 1 it would
  // be sin 1 in size if the third angle turned the box about Z.
  EXPECT_NEAR(g.f32(kVolume + LightVolume::forward + 4), 0.0f, 1e-6) << "not turned about Z";

  p.angles = {1, 0, 0};  // about Z
  scene.init(kVolume, p);
  const auto d = scene.vec(kVolume + LightVolume::direction[0].off);
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 2.0f, 1e-4);
  // The turn keeps the length of 2 and gives x a size of 2 sin 1, about 1.68. The absolute value
  // leaves the sense of the turn open.
  EXPECT_NEAR(std::fabs(d.x), 2.0f * std::sin(1.0f), 1e-3) << "turned about Z";
  EXPECT_NEAR(d.z, 0.0f, 1e-6);
}

// --- the light at a point ---

TEST_F(LightTest, AttenuationByType) {
  // Narrowing the cube to 0.75 puts the face cases exactly on its limit, where a point counts as
  // outside.
  scene.cube(0.75f);
  struct Case {
    const char* name;
    uint8_t type;
    float x, y, z;
    int32_t lit;
    float intensity;
  };
  // With a falloff of 1 the intensity is 1 minus the distance. Sphere: 3 x 0.5² = 0.75, entry 3, 1
  // - 0.75 = 0.25. Directional: the largest size is 0.6, leaving 0.4. Cone: y² + z² = 0.25 gives
  // entry 1, 0.1 / 0.5 = 0.2, leaving 0.8; with z = 0.1 the sum 0.26 exceeds x² = 0.25 and the
  // point is unlit.
  const Case cases[] = {
      {"on the upper face", 3, 0.75f, 0.0f, 0.0f, 0, 0.0f},
      {"on the lower face", 3, 0.0f, -0.75f, 0.0f, 0, 0.0f},
      {"other type: distance 0", 3, 0.5f, 0.25f, 0.0f, 1, 1.0f},
      {"sphere at q = K", 0, 0.5f, 0.5f, 0.5f, 1, 0.25f},  // d = table[3] = 0.75
      {"sphere centre", 0, 0.0f, 0.0f, 0.0f, 1, 1.0f},
      {"directional: the largest coordinate", 1, 0.1f, -0.6f, 0.2f, 1, 0.4f},
      {"cone on its edge", 2, 0.5f, 0.5f, 0.0f, 1, 0.8f},  // d = table[1] / 0.5 = 0.2
      {"cone outside its edge", 2, 0.5f, 0.5f, 0.1f, 0, 0.0f},
      {"cone at x = 0", 2, 0.0f, 0.0f, 0.0f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    // Only these fields are set, without running the builder, because the point is passed in the
    // volume's local space and no matrix is involved.
    g.write(kVolume, LightVolume::type, c.type);
    g.write(kVolume, LightVolume::falloff, 1.0f);
    game::math::write_vec3(g, kVolume + LightVolume::direction[0].off, {0.0f, 0.0f, -3.0f});
    // The outputs start at 9 so that the zeros expected for an unlit point must have been written
    // by the call.
    game::math::write_vec3(g, kOut, {9.0f, 9.0f, 9.0f});
    g.write_f32(kOut + 12, 9.0f);
    EXPECT_EQ(call_guest<int32_t>(g, sym::light_attenuate, kVolume, c.x, c.y, c.z, kOut, kOut + 12), c.lit) << c.name;
    EXPECT_FLOAT_EQ(g.f32(kOut + 12), c.intensity) << c.name;
    const auto d = scene.vec(kOut);
    if (!c.lit) {
      EXPECT_EQ(d.x, 0.0f) << c.name;
      EXPECT_EQ(d.z, 0.0f) << c.name;
    } else if (c.type == 1) {
      EXPECT_EQ(d.z, -1.0f) << c.name << ": the volume's direction, normalised";
    } else if (c.x != 0.0f) {
      // Comparing the ratio y / x checks the direction without fixing its length. The point at x =
      // 0 is left out because the ratio would divide by zero.
      EXPECT_NEAR(d.y / d.x, c.y / c.x, 1e-6) << c.name << ": toward the point";
    }
  }
}

TEST_F(LightTest, TheDiagonalShortcutEqualsTheFullTransformOnAnUnturnedVolume) {
  Placement p;
  p.centre = {10, 0, 0};
  p.scale = {4, 2, 2};
  p.ambient = 0;
  p.falloff = 1;
  p.colour = {100, 50, 10};
  scene.init(kVolume, p);
  ASSERT_EQ(g.read(kVolume, LightVolume::axis_aligned), 1u);
  std::vector<float> results[2];
  for (uint32_t full = 0; full < 2; full++) {
    // The same volume is run twice, first with the axis_aligned flag at 1 and then at 0, so the
    // matrices are identical and only the path through the code differs.
    g.write(kVolume, LightVolume::axis_aligned, 1 - full);
    // Clearing the outputs keeps the second run from passing on values left by the first.
    g.fill(kOut, 0, 16);
    const int32_t lit = call_guest<int32_t>(g, sym::light_volume_contribution, kVolume, 11.0f, 0.5f, 0.0f, -3.0f, -1.0f,
                                            0.0f, kVolume + LightVolume::inverse, kOut, kOut + 12);
    results[full] = {static_cast<float>(lit), g.f32(kOut), g.f32(kOut + 4), g.f32(kOut + 8), g.f32(kOut + 12)};
  }
  // The lit flag, colour and value must match exactly, with no tolerance, so a change to either
  // path has to keep its rounding too.
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0][0], 1.0f);
  EXPECT_GT(results[0][4], 0.0f) << "the normal faces the light's way back";
}

TEST_F(LightTest, ANegativeVolumeGivesANegativeValueAndColour) {
  Placement p;
  p.colour = {10, 20, 30};
  p.negative = 1;
  scene.init(kVolume, p);
  // With falloff 0 and ambient 1 the shade at the centre is 1. Value and colour are both negated,
  // so a caller that sums contributions subtracts this light.
  ASSERT_EQ(call_guest<int32_t>(g, sym::light_volume_contribution, kVolume, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                kVolume + LightVolume::inverse, kOut, kOut + 12),
            1);
  EXPECT_EQ(g.f32(kOut + 12), -1.0f);
  EXPECT_EQ(scene.vec(kOut).z, -30.0f);
  g.fill(kOut, 0x11, 16);
  // x = 5 lies beyond the cube limit of 2, so the volume gives no light. This call also passes 0
  // for the value output.
  EXPECT_EQ(call_guest<int32_t>(g, sym::light_volume_contribution, kVolume, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                kVolume + LightVolume::inverse, kOut, 0u),
            0);
  EXPECT_EQ(g.u32(kOut), 0x11111111u) << "unlit: nothing written";
}

// --- choosing ---

TEST_F(LightTest, VolumesOverlappingTheBoxStrictlyAreChosenInTableOrderAtMost64) {
  std::vector<Placement> ps(70);  // each spans [-1, 1] on every axis
  ps[66].flicker = 1;             // beyond the 64th: its flicker does not count
  const uint32_t t = scene.table(ps), cells = scene.cell_block(t);
  // The return value tells whether a chosen volume flickers; the number chosen is stored
  // separately at kOut + 0x200. It is 0 here since entry 66 is never reached.
  EXPECT_EQ(call_guest<int32_t>(g, sym::light_select_volumes, scene.box({0, 0, 0, 0.5f, 0.5f, 0.5f}), cells, kOut,
                                kOut + 0x200),
            0);
  EXPECT_EQ(g.s32(kOut + 0x200), 64);
  // With 70 equal candidates, entry 63 in last place shows that the list keeps the first 64 and
  // drops the rest.
  EXPECT_EQ(scene.chosen(64).back(), scene.volume(t, 63));

  const uint32_t few = scene.cell_block(scene.table({Placement{}, Placement{.flicker = 3}}));
  EXPECT_EQ(call_guest<int32_t>(g, sym::light_select_volumes, scene.box({0, 0, 0, 0.5f, 0.5f, 0.5f}), few, kOut,
                                kOut + 0x200),
            1);
  EXPECT_EQ(
      call_guest<int32_t>(g, sym::light_select_volumes, scene.box({1, 0, 0, 2, 0.5f, 0.5f}), few, kOut, kOut + 0x200),
      0)
      << "touching at x = 1 is no overlap";
  EXPECT_EQ(g.s32(kOut + 0x200), 0);
}

TEST_F(LightTest, TouchingIsNoOverlapOnAnyFaceOrCellEdge) {
  const uint32_t t = scene.table({Placement{}});  // spans [-1, 1] on every axis
  const uint32_t cells = scene.cell_block(t);
  // Each box touches or enters the single volume from the named side. The two "just inside" boxes
  // overlap it by half a unit, which shows that the zeros come from touching alone.
  struct Volume {
    const char* name;
    std::array<float, 6> box;
    int32_t chosen;
  } const volumes[] = {
      {"at +x", {1, 0, 0, 2, 0.5f, 0.5f}, 0},
      {"at -x", {-2, 0, 0, -1, 0.5f, 0.5f}, 0},
      {"at +y", {0, 1, 0, 0.5f, 2, 0.5f}, 0},
      {"at -y", {0, -2, 0, 0.5f, -1, 0.5f}, 0},
      {"at +z", {0, 0, 1, 0.5f, 0.5f, 2}, 0},
      {"at -z", {0, 0, -2, 0.5f, 0.5f, -1}, 0},
      {"just inside +x", {0.5f, 0, 0, 2, 0.5f, 0.5f}, 1},
      {"just inside -z", {0, 0, -2, 0.5f, 0.5f, -0.5f}, 1},
  };
  for (const Volume& v : volumes) {
    call_guest<int32_t>(g, sym::light_select_volumes, scene.box(v.box), cells, kOut, kOut + 0x200);
    EXPECT_EQ(g.s32(kOut + 0x200), v.chosen) << "a volume touched " << v.name;
  }
  // A cell is a rectangle in x and z only, so there are four edges to test and none for y.
  struct Cell {
    const char* name;
    std::array<float, 4> rect;  // min x, min z, max x, max z
    int32_t chosen;
  } const rects[] = {
      {"its max x at the box's min x", {-5, -5, -0.5f, 5}, 0},
      {"its min x at the box's max x", {0.5f, -5, 5, 5}, 0},
      {"its max z at the box's min z", {-5, -5, 5, -0.5f}, 0},
      {"its min z at the box's max z", {-5, 0.5f, 5, 5}, 0},
      {"around the box", {-5, -5, 5, 5}, 1},
  };
  for (const Cell& c : rects) {
    // Drops the previous case's cell, leaving one loaded cell per case.
    g.write(World::base, World::loaded_cell_count, 0);
    scene.add_cell(t, c.rect);
    call_guest<int32_t>(g, sym::light_select_in_cells, scene.box({-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}), kOut,
                        kOut + 0x200);
    EXPECT_EQ(g.s32(kOut + 0x200), c.chosen) << "a cell " << c.name;
  }
}

TEST_F(LightTest, OverlappingCellsAreSearchedInOrderAndAVolumeInTwoIsChosenOnce) {
  Placement shared, own, far;
  own.centre = {0, 0, 1};
  far.centre = {50, 0, 0};
  // The shared volume is built twice, at different addresses but with index 0 in both tables, so
  // the duplicate can't be recognised by its address.
  const uint32_t t0 = scene.table({shared, own}), t1 = scene.table({shared, far}), t2 = scene.table({own});
  scene.add_cell(t0, {-5, -5, 5, 5});
  scene.add_cell(t1, {-5, -5, 5, 60});
  scene.add_cell(t2, {20, -5, 30, 5});  // the rectangle misses the box
  const uint32_t b = scene.box({-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(call_guest<int32_t>(g, sym::light_select_in_cells, b, kOut, kOut + 0x200), 0);
  // Only the first cell's copies appear, in table order. The far volume misses the box, and the
  // third cell is skipped because of its rectangle although its volume would overlap.
  EXPECT_EQ(scene.chosen(g.s32(kOut + 0x200)), (std::vector<uint32_t>{scene.volume(t0, 0), scene.volume(t0, 1)}));
  EXPECT_EQ(call_guest<int32_t>(g, sym::light_select_volumes, b, 0u, kOut, kOut + 0x200), 0);
  EXPECT_EQ(g.s32(kOut + 0x200), 2) << "without a block: all cells";
  // The total is 2 + 2 + 1: every table entry of the loaded cells counts, duplicates included and
  // whatever the cell's rectangle.
  EXPECT_EQ(call_guest<int32_t>(g, sym::lights_count_all), 5);
}

TEST_F(LightTest, TheFlickerValueFollowsTheFrameCounterUnsigned) {
  struct Case {
    uint8_t index;
    uint32_t frame;
    uint32_t entry;
  };
  // Indices 6 and 13 are 7 apart and select the same entry. The last two frames have the top bit
  // set and would be negative as signed numbers. Entry 22 stands for an expected value of 22 - 45
  // = -23.
  const Case cases[] = {{6, 0, 22}, {13, 0, 22}, {0, 100, 26}, {0, 0x80000000u, 54}, {0, 0xFFFFFFFFu, 15}};
  for (const Case& c : cases) {
    g.write(kVolume, LightVolume::index, c.index);
    game::kernel::words::frame_counter.set(g, c.frame);
    EXPECT_EQ(call_guest<float>(g, sym::light_flicker_value, kVolume),
              static_cast<float>(static_cast<int32_t>(c.entry) - 45))
        << c.index << " " << c.frame;
  }
}

// --- model lighting ---

struct Vtx {
  int16_t x = 0, y = 0, z = 0;
  uint16_t flag = 0;
  // The normal occupies the same bytes as the colour, so lighting a copy replaces its normals. The
  // default points along +y, toward the level's light.
  std::array<int8_t, 3> normal{0, 100, 0};
};

// No green is set for the fill light, and the fill test expects 0 there.
constexpr float kFillRed = 100.0f, kFillBlue = 50.0f;

class ModelLightTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene.set_up();
    tftest::DataImageWriter d(g);
    d.put(ld::volume_lighting, 1);
    d.put(ld::fill_red, kFillRed);
    d.put(ld::fill_blue, kFillBlue);
    // The default light gives a facing normal of 100 a value of (100 + 1) x 0.5 = 50.5, stored as
    // 50, and a normal facing away gets 10.
    d.put(ld::default_back, 10.0f);
    d.put(ld::default_offset, 1.0f);
    d.put(ld::default_scale, 0.5f);
    // These thresholds lie below the shades used in the tests, so flicker adds no depth and isn't
    // cut off until a test raises them.
    d.put(ld::depth_two_below, -10.0f);
    d.put(ld::depth_one_below, -10.0f);
    d.put(ld::flicker_minimum, -10.0f);
    g.write(World::base, World::level_info, kLevel);
    for (uint32_t a = 0; a < 3; a++)
      g.write(kLevel, LevelInfo::light_direction[a], static_cast<int8_t>(a == 1 ? 64 : 0));
    game::math::Mtx44Value identity{};
    // Matrix 0 is the identity, so normals reach the light unturned. kOut serves only as scratch
    // for the float form.
    identity[0] = identity[5] = identity[10] = identity[15] = 1.0f;
    game::math::write_mtx44(g, kOut, identity);
    call_guest(g, sym::mtx_to_fixed, kOut, kMatrices);
    // Stands in for the guest allocator. It records the size even when it is told to fail, and
    // hands out zeroed memory, so bytes that lighting doesn't write read as 0.
    fake(sym::mem_alloc, [this](guest::Unread, uint32_t size, uint32_t, guest::Unread) -> uint32_t {
      allocs.push_back(size);
      return alloc_fails ? 0 : make_handle(place_zeros(size));
    });
  }
  // A model resource of one vertex array per list, and colour offsets words when given.
  uint32_t model(const std::vector<std::vector<Vtx>>& arrays, const std::vector<uint32_t>& offsets = {}) {
    std::vector<Blob> lists;
    for (const auto& a : arrays) {
      std::vector<rendertest::VertexRec> recs;
      for (const Vtx& v : a) {
        rendertest::VertexRec r;
        r.x = v.x, r.y = v.y, r.z = v.z, r.flag = v.flag;
        for (uint32_t i = 0; i < 3; i++) r.c[i] = static_cast<uint8_t>(v.normal[i]);
        // A marker in the fourth byte shows whether lighting touches alpha.
        r.c[3] = 0xEE;
        recs.push_back(r);
      }
      lists.push_back(rendertest::vertex_array(recs, false));
    }
    Blob words;
    rendertest::put_be32(words, 4);
    rendertest::put_be32(words, static_cast<uint32_t>(offsets.size()));
    for (uint32_t w : offsets) rendertest::put_be32(words, w);
    // Entry 5 holds the colour offsets as a table of four-byte words, one per vertex. Without
    // offsets it is an empty block.
    const Blob entry5 = offsets.empty() ? rendertest::offset_block({}) : rendertest::offset_block({words});
    // Kept for lists_size(), which therefore refers to the model built last.
    m_lists = rendertest::offset_block(lists);
    return place(rendertest::offset_block({m_lists, {}, {}, {}, {}, entry5}));
  }
  // light_model with a cell block of these volumes (none: no block).
  uint32_t light(uint32_t m, const std::vector<Placement>& volumes, std::array<float, 6> bounds = {-1, -1, -1, 1, 1, 1},
                 int32_t per_vertex = 0) {
    // A block address of 0 makes light_model search the loaded cells instead. In a test that has
    // added none, the result is the default light.
    const uint32_t cells = volumes.empty() ? 0 : scene.cell_block(scene.table(volumes));
    return call_guest<uint32_t>(g, sym::light_model, m, cells, scene.box(bounds), kMatrices, per_vertex);
  }
  uint32_t data_of(uint32_t handle) const { return g.read(handle, game::kernel::MemHandle::data); }
  // Vertex k of the lit copy's vertex arrays (all in array 0 unless said).
  uint32_t vertex(uint32_t handle, uint32_t k, uint32_t header = kLitCopyHeader, uint32_t array = 0) const {
    // The header length depends on the copy: kLitCopyHeader without flicker, 16 bytes when a
    // chosen volume flickers. After it come the array offsets, then arrays with an 8-byte header
    // and 16 bytes per vertex.
    const uint32_t lists = data_of(handle) + header;
    return lists + g.u32(lists + 4 + 4 * array) + 8 + 16 * k;
  }
  std::array<uint8_t, 3> colour(uint32_t v) const {
    return {g.read(v, Vertex::r), g.read(v, Vertex::g), g.read(v, Vertex::b)};
  }
  uint32_t first_vertex(uint32_t m) const { return block_at(g, block_at(g, m, kModelVertexArrays), 0) + 8; }
  uint32_t lists_size() const { return static_cast<uint32_t>(m_lists.size()); }

  std::vector<uint32_t> allocs;  // sizes
  bool alloc_fails = false;
  Blob m_lists;
  LightScene scene{*this};
};

// A box volume around the origin with a shade of 1, so its colour reaches a vertex inside it at
// full strength.
Placement coloured(std::array<uint32_t, 3> c, uint32_t negative = 0) {
  Placement p;
  p.colour = c;
  p.negative = negative;
  return p;
}

TEST_F(ModelLightTest, WithoutFlickerTheCopyFollowsWordZeroAndColoursAddUp) {
  // An offset word holds signed bytes that are doubled when applied: red 0x0A is 10 and adds 20,
  // green 0xF6 is -10 and takes away 20. Vertex 0 gets 30 + 20 red, vertex 1 gets 40 - 20 green.
  const uint32_t m = model({{Vtx{}, Vtx{}}}, {0x0A0000u, 0x00F600u});  // red +20; green -20
  const uint32_t h = light(m, {coloured({30, 40, 50})});
  ASSERT_NE(h, 0u);
  // Without flicker the copy is the vertex lists plus an 8-byte header and has no flicker area.
  EXPECT_EQ(allocs, (std::vector<uint32_t>{lists_size() + 8}));
  EXPECT_EQ(g.u32(data_of(h)), 0u);
  EXPECT_EQ(colour(vertex(h, 0)), (std::array<uint8_t, 3>{50, 40, 50}));
  EXPECT_EQ(colour(vertex(h, 1)), (std::array<uint8_t, 3>{30, 20, 50}));
  EXPECT_EQ(g.u8(vertex(h, 0) + 15), 0xEE) << "alpha untouched";
  EXPECT_EQ(g.read(first_vertex(m), Vertex::ny), 100) << "the model itself keeps its normals";
}

TEST_F(ModelLightTest, NegativeSumsAreClampedOnlyWhenApplied) {
  const uint32_t m = model({{Vtx{}}});
  light(m, {coloured({80, 0, 0}, 1)});
  // The sum is kept as a float in the buffer and may stay below zero there.
  EXPECT_EQ(g.f32(kLightColourBuffer), -80.0f);
  // The negative volume comes first on purpose: clamping after each volume would give 100 here
  // instead of 20.
  const uint32_t h = light(m, {coloured({80, 0, 0}, 1), coloured({100, 0, 0})});
  EXPECT_EQ(colour(vertex(h, 0))[0], 20) << "-80 + 100, not 0 + 100";
  const uint32_t clamped = light(m, {coloured({80, 0, 0}, 1)});
  EXPECT_EQ(colour(vertex(clamped, 0))[0], 0);
}

TEST_F(ModelLightTest, ClampsOfTheVertexAndOfTheFlickerArea) {
  // The three values hit both clamps: a vertex is held to 0..255, the flicker area to 30..225. So
  // 300 becomes 255 in the vertex and 225 in the area, and 20 stays 20 in the vertex but is 30 in
  // the area.
  Placement p = coloured({300, 20, 225});
  p.flicker = 3;
  const uint32_t m = model({{Vtx{}}, {Vtx{.flag = kVertexUnlit, .normal = {1, 2, 3}}}});
  const uint32_t h = light(m, {p});
  ASSERT_NE(h, 0u);
  const uint32_t d = data_of(h);
  const uint32_t size = lists_size();
  // Four area bytes for each of the two vertices, the vertex lists, and a 16-byte header.
  EXPECT_EQ(allocs.back(), 2 * 4 + size + 16);
  // Word 0 is 1 for a copy with flicker and 0 without. Words 1 and 2 are the offsets of the lists
  // and of the area, counted from the start of the copy.
  EXPECT_EQ(g.u32(d + 0), 1u);
  EXPECT_EQ(g.u32(d + 4), 16u);
  EXPECT_EQ(g.u32(d + 8), 16u + size);
  EXPECT_EQ(g.u32(d + 12), kLitCopyMark);
  EXPECT_EQ(colour(vertex(h, 0, 16)), (std::array<uint8_t, 3>{255, 20, 225}));
  // The area follows the lists directly, and its four-byte cells run on across the arrays, so the
  // only vertex of array 1 has cell 1.
  const uint32_t area = d + 16 + size;
  EXPECT_EQ(g.u8(area + 0), 225);
  EXPECT_EQ(g.u8(area + 1), 30);
  EXPECT_EQ(g.u8(area + 2), 225);
  EXPECT_EQ(g.u8(area + 3), 0) << "byte 3 not written";
  EXPECT_EQ(colour(vertex(h, 0, 16, 1)), (std::array<uint8_t, 3>{1, 2, 3})) << "the flagged vertex keeps its normal";
  EXPECT_EQ(g.u8(area + 4), 30) << "and still gets its area cell";
}

TEST_F(ModelLightTest, FlaggedVerticesOwnTheirSlots) {
  // An unlit vertex still uses up its offset word. If it were skipped, vertex 1 would take 0x01
  // and end at 2 instead of 10.
  const uint32_t m = model({{Vtx{.flag = kVertexUnlit, .normal = {7, 8, 9}}, Vtx{}}}, {0x010000u, 0x050000u});
  const uint32_t h = light(m, {coloured({0, 0, 0})});
  EXPECT_EQ(colour(vertex(h, 0)), (std::array<uint8_t, 3>{7, 8, 9}));
  EXPECT_EQ(colour(vertex(h, 1))[0], 10) << "slot 1's offset, not slot 0's";
}

TEST_F(ModelLightTest, AVertexOnTheMaxBoundIsNotTestedOneOnTheMinBoundIs) {
  const uint32_t m = model({{Vtx{.x = 1}, Vtx{.x = -1}}});
  const uint32_t h = light(m, {coloured({40, 0, 0})});
  // The range is half open: x = 1 is outside and x = -1 inside. The vertex outside stays at 0,
  // with neither fill nor default light, because a volume was chosen for the model.
  EXPECT_EQ(colour(vertex(h, 0))[0], 0);
  EXPECT_EQ(colour(vertex(h, 1))[0], 40);
}

TEST_F(ModelLightTest, FlickerPhaseAndDepth) {
  struct Case {
    const char* name;
    uint8_t mode, index;
    float two, one, minimum;
    int16_t x, y, z;
    uint16_t before, after;
  };
  // The phase sits at bit 4 and the depth at bit 2 of the flag. Index 9 gives 9 mod 7 + 1 = 3. The
  // shade is 1, so a limit of 2 gives depth 2, limits of 0.5 and 3 give depth 1, and a minimum of
  // 5 clears the bits of 0x7C and leaves 0x103.
  const Case cases[] = {
      {"mode 1: phase by index", 1, 9, -10, -10, -10, 0, 0, 0, 0x0000, 3 << 4},
      {"mode 2: phase by position", 2, 0, -10, -10, -10, 0, 0, 0, 0x0000, 1 << 4},
      {"depth 2", 1, 0, 2, 3, -10, 0, 0, 0, 0x0000, 1 << 4 | 2 << 2},
      {"depth 1", 1, 0, 0.5f, 3, -10, 0, 0, 0, 0x0000, 1 << 4 | 1 << 2},
      {"other modes only the depth", 4, 0, 2, 3, -10, 0, 0, 0, 5 << 4, 5 << 4 | 2 << 2},
      {"below the minimum", 1, 0, 2, 3, 5, 0, 0, 0, 0x7C | 0x103, 0x103},
  };
  for (const Case& c : cases) {
    tftest::DataImageWriter d(g);
    d.put(ld::depth_two_below, c.two);
    d.put(ld::depth_one_below, c.one);
    d.put(ld::flicker_minimum, c.minimum);
    Placement p;
    p.flicker = c.mode;
    // The flickering volume goes last, so table() gives it c.index as its index byte. The others
    // are moved to x = 100, where they miss the model.
    std::vector<Placement> ps(c.index + 1u, Placement{});
    ps.back() = p;
    for (auto& q : ps) q.centre = {100, 0, 0};
    ps.back().centre = {0, 0, 0};
    const uint32_t m = model({{Vtx{.x = c.x, .y = c.y, .z = c.z, .flag = c.before}}});
    const uint32_t h = light(m, ps);
    EXPECT_EQ(g.read(vertex(h, 0, 16), Vertex::flag), c.after) << c.name;
  }
  // Mode 2 from the position: U(25)/10 + U(47)/10 + U(1003)/10 = 106, mod 7 = 1.
  tftest::DataImageWriter(g).put(ld::flicker_minimum, -10.0f);
  Placement p;
  p.flicker = 2;
  p.centre = {500, 0, 0};
  p.scale = {600, 600, 1100};
  // Each coordinate is divided and cut off on its own: 2 + 4 + 100 = 106 gives 1, stored as phase
  // 2. Dividing the sum 1075 would give 107 and phase 3.
  const uint32_t m = model({{Vtx{.x = 25, .y = 47, .z = 1003}}});
  const uint32_t h = light(m, {p}, {0, 0, 0, 1000, 1000, 1100});
  EXPECT_EQ(VertexFlickerPhase::get(g.read(vertex(h, 0, 16), Vertex::flag)), 2u);
}

TEST_F(ModelLightTest, WithoutChosenVolumesTheFillColourOrTheDefaultLight) {
  const uint32_t m = model({{Vtx{}, Vtx{.normal = {0, -100, 0}}}}, {0x0A0A0Au, 0});
  // The cell covers the model but its one volume is far off, so there are volumes in the level and
  // none is chosen. That case gets the fill colour.
  scene.add_cell(scene.table({Placement{.centre = {100, 0, 0}}}), {-500, -500, 500, 500});
  uint32_t h = call_guest<uint32_t>(g, sym::light_model, m, 0u, scene.box({-1, -1, -1, 1, 1, 1}), kMatrices, 0);
  // The fill replaces the result outright; had the offset of +20 been added, red would be 120.
  EXPECT_EQ(colour(vertex(h, 0)), (std::array<uint8_t, 3>{100, 0, 50})) << "the fill over the offsets";

  g.write(World::base, World::loaded_cell_count, 0);  // no volumes anywhere: the default light
  h = call_guest<uint32_t>(g, sym::light_model, m, 0u, scene.box({-1, -1, -1, 1, 1, 1}), kMatrices, 0);
  EXPECT_EQ(colour(vertex(h, 0)), (std::array<uint8_t, 3>{70, 70, 70})) << "(100 + 1) x 0.5 + 20";
  EXPECT_EQ(colour(vertex(h, 1)), (std::array<uint8_t, 3>{10, 10, 10})) << "facing away";

  // With the switch off, even a volume that encloses the model is ignored.
  tftest::DataImageWriter(g).put(ld::volume_lighting, 0);
  h = light(m, {coloured({200, 0, 0})});
  EXPECT_EQ(colour(vertex(h, 0)), (std::array<uint8_t, 3>{70, 70, 70})) << "switched off: the default light";
}

TEST_F(ModelLightTest, PerVertexMatricesByTheFlagsHighByte) {
  game::math::Mtx44Value flip{};
  // A half turn about x: y and z change sign, so a normal along +y points away from the light.
  flip[0] = 1, flip[5] = -1, flip[10] = -1, flip[15] = 1;
  game::math::write_mtx44(g, kOut, flip);
  call_guest(g, sym::mtx_to_fixed, kOut, kMatrices + 64);
  // Default lighting depends on the turned normal alone, which makes the matrix used visible in
  // the colour.
  tftest::DataImageWriter(g).put(ld::volume_lighting, 0);
  // The flag's high byte is the matrix index: 0x100 selects matrix 1.
  const uint32_t m = model({{Vtx{}, Vtx{.flag = 0x100}}});
  const uint32_t h = light(m, {}, {-1, -1, -1, 1, 1, 1}, 1);
  EXPECT_EQ(colour(vertex(h, 0))[0], 50);
  EXPECT_EQ(colour(vertex(h, 1))[0], 10) << "matrix 1 turns its normal away";
  const uint32_t one = light(m, {}, {-1, -1, -1, 1, 1, 1}, 0);
  EXPECT_EQ(colour(vertex(one, 1))[0], 50) << "without the flag: the one matrix";
}

TEST_F(ModelLightTest, TooManyVerticesOrNoMemoryLeaveTheModelUnlit) {
  g.fill(kLightColourBuffer, 0x5A, 16);
  // 2000 + 1073 = 3073 is one over the limit, and neither array exceeds it alone, so the check has
  // to use the total over all arrays.
  const uint32_t big = model({std::vector<Vtx>(2000), std::vector<Vtx>(1073)});
  EXPECT_EQ(call_guest<int32_t>(g, sym::vertex_lists_count, block_at(g, big, kModelVertexArrays)), 3073);
  EXPECT_EQ(light(big, {coloured({1, 1, 1})}), 0u);
  EXPECT_TRUE(allocs.empty()) << "nothing allocated";
  EXPECT_EQ(g.u32(kLightColourBuffer), 0x5A5A5A5Au) << "the buffer untouched";

  // Exactly 3072 vertices are still accepted.
  const uint32_t fits = model({std::vector<Vtx>(3072)});
  EXPECT_NE(light(fits, {}), 0u);
  EXPECT_EQ(allocs.size(), 1u) << "one allocation per call";

  alloc_fails = true;
  // A failed allocation is reported like too many vertices, by a handle of 0, so callers need just
  // one check.
  EXPECT_EQ(light(model({{Vtx{}}}), {}), 0u);
}

}  // namespace
