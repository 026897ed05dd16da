// Light volumes: the array built from a load, the volumes at a point, their
// combination into one ambient and one directional light, and the sample.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/packed_block.h"
#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/world/world.h"
#include "game/render/lights.h"
#include "game/render/sym.h"
#include "game/world/level_lights.h"
#include "game/world/light_sample.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::math::ArrayBlock;
using game::guest::call_guest;
using game::kernel::LoadRequest;
using game::kernel::MemHandle;
using game::render::LightVolume;
using worldtest::hex;

constexpr uint32_t kW = World::base;

// Words 0, 5, 10 and 15 of the sixteen are the diagonal of a 4x4 matrix.
void identity(guest::Guest& g, uint32_t m) {
  for (uint32_t i = 0; i < 16; i++) g.write_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
}

// Runs the guest's light code with attenuation and flicker faked. Both fakes look up a light's
// Spec by its guest address, so a test sets the factor, the side and the flicker value directly
// and what remains to check is the arithmetic of lights_combine. A light given to it has to come
// from light().
class LightTest : public ::testing::Test {
 public:
  // A light at the origin facing +y (facing 1) or -y (facing -1) from the
  // sampled point, with identity matrices.
  struct Spec {
    float r, g, b, intensity, factor = 1.0f, facing = 1.0f;
    bool negative = false;
    bool flickers = false;
    float flicker_value = 0.0f;
  };

 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    mathtest::write_matrix_units(tftest::DataImageWriter(g));
    g.write_f32(game::math::mtx_build_data::kProjectOne, 1.0f);
    light_combine_data::directional_share.set(g, 1.0f);
    light_combine_data::facing_full.set(g, 1.0f);
    light_combine_data::direction_scale.set(g, 127.0f);
    // Open bounds of 0 to 255 let a colour component through, so it is merely truncated unless a
    // test narrows its pair.
    for (uint32_t b : light_combine_data::kBounds) set_bounds(b, 255.0f, 0.0f);
    fake(sym::light_attenuate, [this](guest::Guest& f) {
      const Spec& s = spec_of(f.a0());
      // The fifth and sixth arguments are output addresses. Facing 1 reports (0, -1, 0), so the
      // way from there to a point at the origin is +y and the stored direction is (0, 127, 0);
      // facing -1 turns it round.
      game::math::write_vec3(f, f.stack_arg(4), {0.0f, -s.facing, 0.0f});  // nearest point below or above
      f.write_f32(f.stack_arg(5), s.factor);
    });
    fake(sym::light_flicker_value, [this](guest::Guest& f) {
      log.note("flicker " + hex(f.a0()));
      f.set_fpr_f32(0, spec_of(f.a0()).flicker_value);
    });
  }
  void set_bounds(uint32_t at, float upper, float lower) {
    g.write_f32(at, upper);
    g.write_f32(at + 4, lower);
  }

  uint32_t light(const Spec& s) {
    const uint32_t v = arena.take(g, LightVolume::size);
    identity(g, v + LightVolume::inverse);
    identity(g, v + LightVolume::forward);
    g.write(v, LightVolume::colour[0], s.r);
    g.write(v, LightVolume::colour[1], s.g);
    g.write(v, LightVolume::colour[2], s.b);
    g.write(v, LightVolume::ambient, s.intensity);
    g.write(v, LightVolume::negative, s.negative ? 1u : 0u);
    g.write(v, LightVolume::flicker, uint8_t{s.flickers ? uint8_t{1} : uint8_t{0}});
    specs.emplace_back(v, s);
    return v;
  }
  // An unknown address fails the test but still returns the first Spec so that the fake can
  // finish; at least one light must exist by then. The reference holds until the next light()
  // call, which may move the elements.
  const Spec& spec_of(uint32_t v) const {
    for (const auto& [at, s] : specs)
      if (at == v) return s;
    ADD_FAILURE() << "no light at " << hex(v);
    return specs.front().second;
  }

  // The record lights_combine writes for these lights at the origin.
  struct Record {
    uint8_t ambient[3], diffuse[3];
    int8_t direction[3];
    bool operator==(const Record&) const = default;
  };
  // Runs lights_combine on the given volumes and reads its record back. The list has room for 16
  // addresses, so pass no more than that.
  Record combine(const std::vector<uint32_t>& lights) {
    const uint32_t list = arena.take(g, 4 * 16), p = arena.take(g, 12), out = arena.take(g, kLightRecordSize);
    for (uint32_t i = 0; i < lights.size(); i++) g.write_u32(list + 4 * i, lights[i]);
    // The filler shows afterwards which bytes the call wrote: the padding must still hold 0xCC,
    // and a skipped colour byte would not match its expected value.
    for (uint32_t k = 0; k < kLightRecordSize; k++) g.write_u8(out + k, 0xCC);
    call_guest(g, sym::lights_combine, list, static_cast<int32_t>(lights.size()), p, out);
    Record r{};
    for (uint32_t k = 0; k < 3; k++) {
      r.ambient[k] = g.u8(out + k);
      r.diffuse[k] = g.u8(out + 8 + k);
      r.direction[k] = g.s8(out + 16 + k);
      // The record carries both colours twice, four bytes apart: ambient at 0 and 4, directional
      // at 8 and 12. The direction follows at 16 as signed bytes.
      EXPECT_EQ(g.u8(out + 4 + k), r.ambient[k]);
      EXPECT_EQ(g.u8(out + 12 + k), r.diffuse[k]);
    }
    for (uint32_t k : {3u, 7u, 11u, 15u, 19u, 20u, 21u, 22u, 23u}) EXPECT_EQ(g.u8(out + k), 0xCC) << k;
    return r;
  }

  worldtest::GuestArena arena{worldtest::kArena};
  std::vector<std::pair<uint32_t, Spec>> specs;
  tftest::CallLog log;
};

// Lit by A alone: ambient = colour x 0.25, directional = colour x 0.75 (it
// faces the summed direction +y fully).
const LightTest::Spec kA{121.0f, 60.0f, 80.0f, 0.25f};

TEST_F(LightTest, OneLightSplitsIntoAmbientAndDirectional) {
  EXPECT_EQ(combine({light(kA)}), (Record{{30, 15, 20}, {90, 45, 60}, {0, 127, 0}}));
}

TEST_F(LightTest, ANegativeLightLowersTheAmbientAndItsNegativeSumDarkensTheDirectional) {
  // B faces away: its colour x 0.5 comes off the ambient sum, and half of
  // its facing-away part once more: blue 20 - 20 - 10 = -10, stored as the
  // lower bound's 5 and taken off the directional blue (60 - 10).
  const uint32_t a = light(kA);
  Spec b{0.0f, 0.0f, 40.0f, 0.5f};
  b.negative = true;
  b.facing = -1.0f;
  EXPECT_EQ(combine({a, light(b)}), (Record{{30, 15, 5}, {90, 45, 50}, {0, 127, 0}}));
}

TEST_F(LightTest, BothFlickerInTheFirstPassOnlyTheLaterInTheSecond) {
  Spec f1 = kA, f2 = kA;
  f1.flickers = f2.flickers = true;
  f1.flicker_value = 4.0f;
  f2.flicker_value = 8.0f;
  const uint32_t l1 = light(f1), l2 = light(f2), plain = light(kA);
  // Ambient red sums to 90.75 + 3 = 93.75, stored as 93. With the flicker of one light alone it
  // would be 92.75 or 91.75, so 93 shows that both counted.
  const Record r = combine({l1, l2, plain});
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"flicker " + hex(l1), "flicker " + hex(l2), "flicker " + hex(l2)}));
  // Ambient: 3 x 30.25 + (4 + 8) x 0.25; directional: 3 x 90.75 + 8 x 0.75.
  EXPECT_EQ(r.ambient[0], 93);
  // 272.25 + 6 = 278.25 lies above the upper bound and is stored as 255, which hides the flicker
  // share; the next line measures that on a single light.
  EXPECT_EQ(r.diffuse[0], 255);
  EXPECT_EQ(combine({l2}).diffuse[0], 96);  // 90.75 + 6
}

// A sum below its lower bound is stored as 5, one above its upper bound as 255. Pairs 0 to 2 of
// kBounds belong to ambient red, green and blue, pairs 3 to 5 to the directional colour, so index
// 1 produces the 5 and index 5 the 255.
TEST_F(LightTest, NoLightsGiveTheConvertedZeroAndNoDirection) {
  set_bounds(light_combine_data::kBounds[1], 255.0f, 1.0f);  // 0 below the lower bound
  set_bounds(light_combine_data::kBounds[5], -1.0f, -2.0f);  // 0 above the upper bound
  EXPECT_EQ(combine({}), (Record{{0, 5, 0}, {0, 0, 255}, {0, 0, 0}}));
}

TEST_F(LightTest, EachComponentHasItsOwnBounds) {
  // Values of A: ambient 30.25, 15, 20; directional 90.75, 45, 60.
  struct Case {
    const char* name;
    uint32_t component;
    float upper, lower;
    uint8_t expected;
  };
  // Bounds are compared with the sum before truncation and include their ends: 30.25 is above 30.0
  // and gives 255, but against 30.25 it passes and is cut to 30. Likewise 15 passes a lower bound
  // of 15.0 and fails one of 15.5.
  const Case cases[] = {
      {"ambient red above", 0, 30.0f, 0.0f, 255},        {"ambient red truncated", 0, 30.25f, 0.0f, 30},
      {"ambient green below", 1, 100.0f, 15.5f, 5},      {"ambient green on the lower", 1, 100.0f, 15.0f, 15},
      {"ambient blue on the upper", 2, 20.0f, 0.0f, 20}, {"diffuse red below", 3, 255.0f, 91.0f, 5},
      {"diffuse green above", 4, 44.0f, 0.0f, 255},      {"diffuse blue within", 5, 61.0f, 59.0f, 60},
  };
  const uint32_t a = light(kA);
  for (const Case& c : cases) {
    // Reopens the pair that the previous case narrowed.
    for (uint32_t b : light_combine_data::kBounds) set_bounds(b, 255.0f, 0.0f);
    set_bounds(light_combine_data::kBounds[c.component], c.upper, c.lower);
    const Record r = combine({a});
    EXPECT_EQ(c.component < 3 ? r.ambient[c.component] : r.diffuse[c.component - 3], c.expected) << c.name;
  }
}

// Loaded cells with light arrays.
class LightsAtTest : public LightTest {
 protected:
  // A cell over the rectangle with n volumes, volume i's box given by box(i).
  uint32_t add_cell(float min_x, float min_z, float max_x, float max_z, uint32_t n,
                    const std::function<std::array<float, 6>(uint32_t)>& box) {
    // The pointer stays valid because no other cell is added before the callback below has filled
    // the list; growing cell_volumes could move its elements.
    std::vector<uint32_t>* volumes = &cell_volumes.emplace_back();
    // The light array has to be the third entry of the cell's offset block; the two 8-byte entries
    // before it just hold their places.
    const uint32_t data = worldtest::put_offset_block(
        g, arena,
        {worldtest::bytes_entry(8), worldtest::bytes_entry(8), [&](guest::Guest& fg, worldtest::GuestArena& a) {
           const uint32_t arr = a.take(fg, 8 + n * LightVolume::size);
           fg.write(arr, ArrayBlock::record_size, LightVolume::size);
           fg.write(arr, ArrayBlock::record_count, n);
           for (uint32_t i = 0; i < n; i++) {
             const uint32_t v = arr + 8 + i * LightVolume::size;
             const std::array<float, 6> b = box(i);
             // The six floats are the minimum x, y, z and then the maximum x, y, z.
             for (uint32_t k = 0; k < 6; k++) fg.write_f32(v + LightVolume::bounds + 4 * k, b[k]);
             volumes->push_back(v);
           }
         }});
    const uint32_t h = arena.take(g, MemHandle::size_bytes);
    g.write(h, MemHandle::data, data);
    const uint32_t rect = arena.take(g, 20);
    const float r[4] = {min_x, min_z, max_x, max_z};
    for (uint32_t k = 0; k < 4; k++) g.write_f32(rect + 4 * k, r[k]);
    const int32_t i = g.read(kW, World::loaded_cell_count);
    const uint32_t slot = kW + World::loaded_cells[static_cast<uint32_t>(i)].off;
    g.write(slot, LoadedCell::data, h);
    g.write(slot, LoadedCell::cell, rect);
    g.write(kW, World::loaded_cell_count, i + 1);
    return h;
  }
  std::vector<uint32_t> at(float x, float y, float z) {
    const uint32_t p = arena.take(g, 12), out = arena.take(g, 4 * 12), count = arena.take(g, 4);
    game::math::write_vec3(g, p, {x, y, z});
    // The call has to set this word, not add to it: starting from -7, an added count would stay
    // negative for these tests, the loop would not run and a wanted volume would be missing.
    g.write_s32(count, -7);
    call_guest(g, sym::world_lights_at, kW, p, out, count);
    std::vector<uint32_t> found;
    for (int32_t i = 0; i < g.s32(count); i++) found.push_back(g.u32(out + 4 * static_cast<uint32_t>(i)));
    return found;
  }
  std::vector<std::vector<uint32_t>> cell_volumes;
};

TEST_F(LightsAtTest, BoxesHoldTheirMinimumFacesAndNotTheirMaximumFaces) {
  add_cell(0, 0, 100, 100, 1, [](uint32_t) { return std::array<float, 6>{10, 20, 30, 40, 50, 60}; });
  const uint32_t v = cell_volumes[0][0];
  struct Case {
    const char* name;
    float x, y, z;
    bool in;
  };
  // Each outside case breaks one axis and keeps the other two within the box, which spans x 10 to
  // 40, y 20 to 50 and z 30 to 60.
  const Case cases[] = {{"inside", 20, 30, 40, true},
                        {"on the minimum corner", 10, 20, 30, true},
                        {"on the maximum x face", 40, 30, 40, false},
                        {"on the maximum y face", 20, 50, 40, false},
                        {"on the maximum z face", 20, 30, 60, false},
                        {"below the minimum y", 20, 19.5f, 40, false}};
  for (const Case& c : cases)
    EXPECT_EQ(at(c.x, c.y, c.z), c.in ? std::vector<uint32_t>{v} : std::vector<uint32_t>{}) << c.name;
}

TEST_F(LightsAtTest, APointOnACellBorderBelongsToTheFirstListedCell) {
  auto everywhere = [](uint32_t) { return std::array<float, 6>{-1000, -1000, -1000, 1000, 1000, 1000}; };
  // The boxes hold each point tried, so the rectangles decide. (10, 5) in x and z lies on the edge
  // shared by both cells, and the one added first answers alone. (5, 10) lies on the maximum z
  // edge of the second cell and still belongs to it, unlike a point on a box's maximum face.
  add_cell(10, 0, 20, 10, 1, everywhere);
  add_cell(0, 0, 10, 10, 1, everywhere);
  EXPECT_EQ(at(10, 0, 5), std::vector<uint32_t>{cell_volumes[0][0]});
  EXPECT_EQ(at(5, 0, 10), std::vector<uint32_t>{cell_volumes[1][0]});
  EXPECT_EQ(at(30, 0, 5), std::vector<uint32_t>{});
}

TEST_F(LightsAtTest, AnEleventhContainingLightIsIgnored) {
  // Eleven of the twelve volumes hold (5, 5, 5): 0 to 2 and 4 to 11. The first ten are returned in
  // array order, so volume 11 is the one dropped.
  add_cell(0, 0, 100, 100, 12, [](uint32_t i) {
    // Volume 3 does not hold the point.
    return i == 3 ? std::array<float, 6>{50, 50, 50, 60, 60, 60} : std::array<float, 6>{0, 0, 0, 10, 10, 10};
  });
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 12 && expected.size() < 10; i++)
    if (i != 3) expected.push_back(cell_volumes[0][i]);
  EXPECT_EQ(at(5, 5, 5), expected);
}

TEST_F(LightsAtTest, TheSampleIsTheGlobalLightWithoutCellLightsOrWithTheSwitchOff) {
  for (uint32_t k = 0; k < kLightRecordSize; k++)
    g.write_u8(level_lights::kGlobalLight + k, static_cast<uint8_t>(0x40 + k));
  struct Case {
    const char* name;
    uint32_t lights_in_cell;  // -1: no loaded cell
    uint32_t switch_word;
    bool default_record;
  };
  const Case cases[] = {{"no loaded cell", 0xFFFFFFFF, 1, true},
                        {"cells without lights", 0, 1, true},
                        {"lighting switched off", 1, 0, true},
                        {"lights and the switch on", 1, 1, false}};
  for (const Case& c : cases) {
    g.write(kW, World::loaded_cell_count, 0);
    if (c.lights_in_cell != 0xFFFFFFFF) {
      // With no volumes the box function is not called, so an empty one will do. This cell comes
      // first in the table, so the search for lights has to go on past it to the second cell.
      add_cell(0, 0, 10, 10, 0, {});
      add_cell(1000, 1000, 1010, 1010, c.lights_in_cell,
               [](uint32_t) { return std::array<float, 6>{1000, 0, 1000, 1001, 1, 1001}; });
    }
    game::render::light_data::volume_lighting.set(g, c.switch_word);
    // The switch plays no part in this answer: the third case expects 1 although lighting is off.
    EXPECT_EQ(call_guest<uint32_t>(g, sym::world_has_cell_lights, kW), c.lights_in_cell == 1 ? 1u : 0u) << c.name;
    const uint32_t p = arena.take(g, 12), out = arena.take(g, kLightRecordSize);
    call_guest(g, sym::world_light_sample, kW, p, out);
    std::vector<uint8_t> got, global;
    for (uint32_t k = 0; k < kLightRecordSize; k++) {
      got.push_back(g.u8(out + k));
      global.push_back(g.u8(level_lights::kGlobalLight + k));
    }
    if (c.default_record)
      EXPECT_EQ(got, global) << c.name;
    else
      EXPECT_EQ(got[0], 0) << c.name;  // no volume holds the point: the converted zero
  }
}

// light_volumes_build over a load of three planar placements.
TEST_F(LightTest, TheBuiltArrayHoldsOneVolumePerPlacementWithItsIndexAsPhase) {
  using game::render::LightPlacement;
  constexpr uint32_t n = 3;
  // The header words are big-endian, so each value sits in its last byte, 3 or 7, and has to stay
  // below 256. Byte 0 of the three records follows as 0x10, 0x11, 0x12, then zeros for the other
  // planes.
  const uint32_t data = worldtest::put_offset_block(
      g, arena, {worldtest::bytes_entry(8), worldtest::bytes_entry(8 + n * LightPlacement::size, [](uint32_t i) {
                   if (i == 3) return static_cast<uint8_t>(LightPlacement::size);  // the header words' low bytes
                   if (i == 7) return static_cast<uint8_t>(n);
                   // Planar: byte j of record r at 8 + j x n + r; record r's byte 0 is 0x10 + r.
                   return static_cast<uint8_t>(i >= 8 && (i - 8) < n ? 0x10 + (i - 8) : 0);
                 })});
  const uint32_t raw = arena.take(g, MemHandle::size_bytes), request = arena.take(g, LoadRequest::size_bytes);
  g.write(raw, MemHandle::data, data);
  g.write(request, LoadRequest::handle, raw);
  const uint32_t built = arena.take(g, MemHandle::size_bytes);
  const uint32_t out = arena.take(g, 8 + n * LightVolume::size);
  g.write(built, MemHandle::data, out);
  fake(sym::res_load_unpack, [&](guest::Guest& f) {
    log.note("unpack " + std::to_string(f.a1()));
    f.set_v0(1);
  });
  fake(sym::res_alloc_for_request, [&](guest::Guest& f) {
    log.note("alloc " + std::to_string(f.a2()));
    f.set_v0(built);
  });
  // Logs the destination and the first byte of the record passed in; 0x10 + r there shows that the
  // planes were gathered into record r. The 0xEE must be gone at the end, which proves that the
  // builder writes the index after this call.
  fake(sym::light_volume_init, [&](guest::Guest& f) {
    log.note("init " + hex(f.a0()) + " " + std::to_string(f.u8(f.a1())));
    f.write(f.a0(), LightVolume::index, uint8_t{0xEE});
  });
  fake(sym::res_replace, [&](guest::Guest& f) { log.note("replace " + hex(f.a2())); });
  call_guest(g, sym::light_volumes_build, guest::unread, request);

  std::vector<std::string> expected = {"unpack 1", "alloc " + std::to_string(8 + n * LightVolume::size)};
  for (uint32_t i = 0; i < n; i++)
    expected.push_back("init " + hex(out + 8 + i * LightVolume::size) + " " + std::to_string(0x10 + i));
  expected.push_back("replace " + hex(built));
  EXPECT_EQ(log.lines(), expected);
  EXPECT_EQ(g.read(out, ArrayBlock::record_size), LightVolume::size);
  EXPECT_EQ(g.read(out, ArrayBlock::record_count), n);
  for (uint32_t i = 0; i < n; i++) EXPECT_EQ(g.read(out + 8 + i * LightVolume::size, LightVolume::index), i);
}

}  // namespace
