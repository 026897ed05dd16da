// Dynamic point lights: the slot lists, the per-frame boxes, the point-light
// records and commands of each View, and sampling.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/math/matrix.h"
#include "game/math/vector.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/dyn_lights.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tests/support/data_image.h"

namespace {

using game::guest::call_guest;
using game::render::DynLight;
using game::render::DynLightList;
using game::render::PointLight;
namespace dd = game::render::dyn_light_data;

// Drives the dynamic light routines in guest memory and checks the slot lists, boxes, records and
// commands they leave. Adding a light moves a slot from the free list to the used list, which the
// other routines walk newest first. dyn_lights_prepare runs once a frame: it builds boxes for the
// lights that are on and picks one half of the record array. dyn_lights_emit then takes eight
// records from that half for each View, and the touch routines test against the boxes. Sampling
// reads the slots directly and needs no prepare.
constexpr uint32_t kList = DynLightList::base;
constexpr uint32_t kView = 0x80300000;
constexpr uint32_t kDefs = 0x80302000;  // 8-byte DynLightDefs
// Written into the data image by SetUp, so expected results follow from them: scale 2 doubles the
// colour bytes, and sample weight 3 multiplies a light's falloff.
constexpr float kInitialScale = 2.0f, kSampleOne = 1.0f, kSampleWeight = 3.0f;

class DynLightsTest : public rendertest::RenderTest {
 protected:
  // Definition i has radius 100 + i, parameter 0x0200 + i and the bytes 10, 20, 30, 40, so a
  // result shows which definition it came from. The faked table lookup returns the definition's
  // address from the index in a1. The data image must be filled before a light is added, because a
  // new slot takes its scale from there.
  void SetUp() override {
    RenderTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(dd::unsigned_threshold, 2147483648.0f);
    d.put(dd::sample_one, kSampleOne);
    d.put(dd::sample_weight, kSampleWeight);
    d.put(dd::initial_scale, kInitialScale);
    d.put_f32(game::math::vector_data::kUnitLength, 1.0f);
    game::math::Mtx44Value identity{};
    for (int i = 0; i < 4; i++) identity[5 * i] = 1.0f;
    game::math::write_mtx44(g, kView + game::screen::View::view_mtx, identity);
    fake(sym::world_table84_entry, [](guest::Guest& tg) { tg.set_v0(kDefs + 8 * tg.a1()); });
    for (uint32_t i = 0; i < 8; i++) {
      g.write_u16(def(i), static_cast<uint16_t>(100 + i));  // radius
      g.write_u16(def(i) + 2, static_cast<uint16_t>(0x0200 + i));
      for (uint32_t b = 0; b < 4; b++) g.write_u8(def(i) + 4 + b, static_cast<uint8_t>(10 * (b + 1)));
    }
    call_guest(g, sym::dyn_lights_init, kList);
  }
  static uint32_t def(uint32_t i) { return kDefs + 8 * i; }
  // Takes a slot, then fills in the fields its owner is responsible for. Call it only while a slot
  // is free: with all eight in use dyn_light_add returns 0, and these writes would go through that
  // address.
  uint32_t add(int32_t index, bool on, int16_t x = 0, int16_t y = 0, int16_t z = 0) {
    const uint32_t s = call_guest<uint32_t>(g, sym::dyn_light_add, kList, index);
    g.write(s, DynLight::on, on ? 1 : 0);
    g.write(s, DynLight::x, x);
    g.write(s, DynLight::y, y);
    g.write(s, DynLight::z, z);
    return s;
  }
  uint32_t record(uint32_t i) const { return dd::kPointLights + 16 * i; }
};

TEST_F(DynLightsTest, SlotsComeFromTheFreeStackAndGoBack) {
  std::vector<uint32_t> taken;
  for (int32_t i = 0; i < 8; i++) taken.push_back(call_guest<uint32_t>(g, sym::dyn_light_add, kList, i));
  for (uint32_t i = 0; i < 8; i++) {
    EXPECT_EQ(taken[i], DynLightList::slot(kList, i)) << "slot order";
    EXPECT_EQ(g.read(taken[i], DynLight::def), def(i));
    EXPECT_EQ(g.read(taken[i], DynLight::scale), kInitialScale);
  }
  EXPECT_EQ(call_guest<uint32_t>(g, sym::dyn_light_add, kList, 0), 0u) << "all in use";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::dyn_lights_first, kList), taken[7]) << "newest first";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::dyn_light_next, guest::unread, taken[7]), taken[6]);
  EXPECT_EQ(g.read(kList, DynLightList::used_tail), taken[0]);

  // Slot 3 sits between the newer slot 4 and the older slot 2, so the release has to join those
  // two in both directions. The other seven are still in use, so the next add gets slot 3 back.
  call_guest(g, sym::dyn_light_release, kList, taken[3]);
  EXPECT_EQ(g.read(taken[4], DynLight::next), taken[2]) << "unlinked from the middle";
  EXPECT_EQ(g.read(taken[2], DynLight::prev), taken[4]);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::dyn_light_add, kList, 5), taken[3]) << "the free list is a stack";
}

TEST_F(DynLightsTest, ReleasingTheOnlyUsedSlotEmptiesBothEnds) {
  const uint32_t s = add(0, true);
  call_guest(g, sym::dyn_light_release, kList, s);
  EXPECT_EQ(g.read(kList, DynLightList::used_head), 0u);
  EXPECT_EQ(g.read(kList, DynLightList::used_tail), 0u);
  EXPECT_EQ(g.read(kList, DynLightList::free_head), s);
  EXPECT_EQ(g.read(s, DynLight::on), 1) << "the on word is the owner's";
}

TEST_F(DynLightsTest, WithoutUsedSlotsAViewOnlyClearsThePointLightBit) {
  // prepare copies this word to the cursor and then flips it between 0 and 32, so two frames in a
  // row write different halves. Starting from 32 shows the flip back to 0.
  dd::parity.set(g, 32);
  call_guest(g, sym::dyn_lights_prepare);
  EXPECT_EQ(dd::cursor.get(g), 32u);
  EXPECT_EQ(dd::parity.get(g), 0u);
  call_guest(g, sym::dyn_lights_emit, kView);
  EXPECT_EQ(emitted(), (std::vector<gbi::Cmd>{{0xD9FFFF7F, 0}}));
  // The cursor moves on even though no light was written, so a View uses up its eight records
  // either way.
  EXPECT_EQ(dd::cursor.get(g), 40u) << "eight records consumed";
}

TEST_F(DynLightsTest, ThreeSlotsFillThreeRecordsAndMarkTheRest) {
  add(0, true, 10, 20, 30);
  const uint32_t off = add(1, false, 5, 5, 5);
  add(2, true, -7, 8, 9);
  // A known pattern in the last word of each record shows which ones are written in full and which
  // merely get the no-light radius.
  for (uint32_t i = 0; i < 8; i++) g.write_u32(record(i) + 12, 0xAAAAAAAA);
  call_guest(g, sym::dyn_lights_prepare);
  EXPECT_EQ(dd::box_count.get(g), 2) << "an off slot has no box";
  // Definition 2 has radius 102, so the box starts at -7 - 102 = -109. Boxes are 24 bytes, three
  // minima and then three maxima. The off light leaves no gap, so the oldest light has box 1 but
  // record 2.
  EXPECT_EQ(g.f32(dd::kBoxes), -109.0f) << "newest first: x - r of the light at -7";
  EXPECT_EQ(g.f32(dd::kBoxes + 24 + 20), 130.0f) << "z + r of the oldest";

  call_guest(g, sym::dyn_lights_emit, kView);
  std::vector<gbi::Cmd> want = {{0xD9FFFFFF, 0x80}};
  // The offset field counts units of 8 bytes, so 16-byte records step it by 2, from 0x0C for
  // record 0 to 0x1A for record 7. Eight commands are sent even with fewer lights, which is why
  // the spare records need the no-light mark.
  for (uint32_t i = 0; i < 8; i++) want.push_back({0xDC08000Au | ((12 + 2 * i) << 8), record(i)});
  EXPECT_EQ(emitted(), want);
  // record 0: the newest (index 2, at (-7, 8, 9)); scale 2, bytes 10 20 30 40
  EXPECT_EQ(g.read(record(0), PointLight::x), 7);
  EXPECT_EQ(g.read(record(0), PointLight::y), 8);
  EXPECT_EQ(g.read(record(0), PointLight::z), -9);
  EXPECT_EQ(g.u8(record(0) + 6), 60);
  EXPECT_EQ(g.u8(record(0) + 7), 40);
  EXPECT_EQ(g.u8(record(0) + 8), 20);
  EXPECT_EQ(g.u8(record(0) + 9), 80);
  EXPECT_EQ(g.read(record(0), PointLight::radius), 102);
  EXPECT_EQ(g.read(record(0), PointLight::param), 0x0202);
  EXPECT_EQ(g.read(record(0), PointLight::tail), 0x7F80);
  EXPECT_EQ(g.read(record(1), PointLight::radius), game::render::kNoLight) << "the off slot keeps its place";
  EXPECT_EQ(g.u32(record(1) + 12), 0xAAAAAAAAu) << "only +0x0A written";
  EXPECT_EQ(g.read(record(2), PointLight::x), -10);
  for (uint32_t i = 3; i < 8; i++) EXPECT_EQ(g.read(record(i), PointLight::radius), game::render::kNoLight) << i;
  (void)off;
}

// A half has 32 records, enough for 4 Views of 8. A fifth View must not run on into record 32,
// which belongs to the other frame's half, so it emits just the 8-byte command that clears the
// point-light bit.
TEST_F(DynLightsTest, FourViewsFillOneHalfAndAFifthTouchesNothing) {
  add(0, true);
  call_guest(g, sym::dyn_lights_prepare);  // parity 0 -> this frame's half 0..31
  for (int v = 0; v < 4; v++) call_guest(g, sym::dyn_lights_emit, kView);
  EXPECT_EQ(dd::cursor.get(g), 32u);
  g.write_u32(record(32), 0x12345678);
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  call_guest(g, sym::dyn_lights_emit, kView);
  EXPECT_EQ(g.u32(record(32)), 0x12345678u) << "the other half stays";
  EXPECT_EQ(dd::cursor.get(g), 32u) << "the cursor word stays";
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), head + 8);
  EXPECT_EQ(emitted().back(), (gbi::Cmd{0xD9FFFF7F, 0}));

  call_guest(g, sym::dyn_lights_prepare);  // next frame: the other half, up to the cursor word
  // This frame starts at record 32. Four Views bring the cursor to 64, the end of the array, and
  // the fifth leaves it there.
  for (int v = 0; v < 5; v++) call_guest(g, sym::dyn_lights_emit, kView);
  EXPECT_EQ(dd::cursor.get(g), 64u);
}

TEST_F(DynLightsTest, BoxAndRectangleOverlapsAreStrict) {
  add(0, true, 0, 0, 0);  // box -100..100
  call_guest(g, sym::dyn_lights_prepare);
  const uint32_t q = 0x80304000;
  struct Case {
    const char* name;
    float box[6];
    int32_t want;
  };
  // The light's box runs from -100 to 100 on each axis. A box that starts at x = 100 or ends at y
  // = -100 shares a face with it and does not count as touching.
  const Case kCases[] = {
      {"inside", {-1, -1, -1, 1, 1, 1}, 1},
      {"touching at x", {100, -1, -1, 200, 1, 1}, 0},
      {"touching at y", {-1, -200, -1, 1, -100, 1}, 0},
      {"apart in z", {-1, -1, 150, 1, 1, 200}, 0},
  };
  for (const Case& c : kCases) {
    for (uint32_t i = 0; i < 6; i++) g.write_f32(q + 4 * i, c.box[i]);
    EXPECT_EQ(call_guest<int32_t>(g, sym::dyn_lights_touch_box, q), c.want) << c.name;
  }
  const float rects[3][4] = {{-1, -1, 1, 1}, {100, -1, 200, 1}, {-1, -200, 1, -100}};
  const int32_t want[3] = {1, 0, 0};
  for (int r = 0; r < 3; r++) {
    for (uint32_t i = 0; i < 4; i++) g.write_f32(q + 4 * i, rects[r][i]);
    EXPECT_EQ(call_guest<int32_t>(g, sym::dyn_lights_touch_rect, q), want[r]) << r;
  }
  // The light is still in its slot, yet the answer becomes 0: the touch routines see what the last
  // prepare built, not the slots.
  dd::box_count.set(g, 0);
  for (uint32_t i = 0; i < 4; i++) g.write_f32(q + 4 * i, rects[0][i]);
  EXPECT_EQ(call_guest<int32_t>(g, sym::dyn_lights_touch_rect, q), 0) << "no boxes";
}

TEST_F(DynLightsTest, SamplingWeighsLightsByDistance) {
  add(0, true, 0, 0, 0);    // radius 100
  add(1, false, 10, 0, 0);  // off
  const uint32_t acc = 0x80304000, weight = acc + 12;
  game::math::write_vec3(g, acc, {1.0f, 2.0f, 3.0f});
  g.write_f32(weight, 10.0f);
  // The light is at distance 0, so its full weight of 3 is taken from the 10, leaving 7. The
  // direction has no length there, and the accumulated vector stays as it was. The off light at x
  // = 10 would also be in range, but adds nothing.
  call_guest(g, sym::dyn_lights_sample, kList, 0.0f, 0.0f, 0.0f, acc, weight);
  EXPECT_EQ(game::math::read_vec3(g, acc).x, 1.0f) << "at the centre the direction is zero";
  EXPECT_EQ(g.f32(weight), 10.0f - kSampleWeight * kSampleOne);

  g.write_f32(weight, 0.0f);
  game::math::write_vec3(g, acc, {0.0f, 0.0f, 0.0f});
  call_guest(g, sym::dyn_lights_sample, kList, -50.0f, 0.0f, 0.0f, acc, weight);
  // Half the radius away, the weight is 3 * (1 - 50 / 100) = 1.5. It is added along the direction
  // to the light, here +x, and subtracted from the weight word.
  const float w = kSampleWeight * (kSampleOne - 50.0f / 100.0f);
  EXPECT_EQ(game::math::read_vec3(g, acc).x, w) << "towards the light";
  EXPECT_EQ(g.f32(weight), -w);

  g.write_f32(weight, 0.0f);
  // The distance is the sum of the axis differences, 60 + 40 = 100, which equals the radius. The
  // straight-line distance is about 72 and would have been in range.
  call_guest(g, sym::dyn_lights_sample, kList, 60.0f, 40.0f, 0.0f, acc, weight);
  EXPECT_EQ(g.f32(weight), 0.0f) << "a distance equal to the radius does not reach";
}

}  // namespace
