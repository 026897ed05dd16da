// The plane layers of a View: activation, fading, release and height rules
// of the update; the render state, order, clipping, facing and texture
// coordinates of the draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/math/vector.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/plane_layers.h"
#include "game/render/sorted_items.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "lib/guest/abi.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tests/support/data_image.h"

namespace {

using game::collision::AreaRecord;
using game::screen::View;
using game::guest::call_guest;
using game::render::SortedItem;
using game::render::SortedItemBlock;
using game::render::SortedItemDef;
using game::render::Vertex;
namespace pd = game::render::plane_data;

// The sorted item block lies inside the view, so kBlock has to be derived from kView. The other
// addresses are separate records that the set-up below links together.
constexpr uint32_t kView = 0x80300000;
constexpr uint32_t kBlock = kView + View::sorted_items;
constexpr uint32_t kDefs = 0x80302000;
constexpr uint32_t kArea = 0x80303000;
constexpr uint32_t kFloor = 0x80303100;
constexpr uint32_t kTexHeader = 0x80303200;
constexpr uint32_t kTexMem = 0x80303300;
// Binary floating point holds these values exactly, so the tests can compare sums with EXPECT_EQ.
// At kRate a fade from 0 to kFadeMax takes four updates.
constexpr float kRate = 0.25f, kFadeMax = 1.0f, kScrollU = 2.0f, kScrollV = 3.0f, kEyeFactor = 0.5f;

// Sets up a view, its item block, three plane definitions and one area. Tests either call update()
// to let the area's kinds activate items, or use placed() to put items in directly, and then read
// the item records or the display list.
class PlaneLayersTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    tftest::DataImageWriter d(g);
    d.put(pd::period, 32.0f);
    d.put(pd::corner_average, 0.25f);
    d.put(pd::clip_limit, 1.0f);
    d.put(pd::parallax, 1.0f);
    d.put(pd::near_fade_width, 1.0f);
    d.put(pd::tex_numerator, 32.0f);
    d.put(pd::unsigned_threshold, 2147483648.0f);
    d.put(pd::near_fade_offset, 0.0f);
    d.put(pd::sink_factor, 0.5f);
    d.put(pd::sink_limit, 100.0f);
    d.put(pd::kUpdate.fade_max, kFadeMax);
    d.put(pd::kUpdate.scroll_u, kScrollU);
    d.put(pd::kUpdate.scroll_v, kScrollV);
    d.put_f32(0x800A9AB8, -1.0f);  // plane_segment_t of a segment along the plane: no clip
    game::kernel::mode_words::mode_scales[2].set(g, 1.0f);
    // A frame step of 1 makes one update advance every item by exactly its rates.
    game::kernel::words::frame_step.set(g, 1.0f);
    g.write(game::world::World::base, game::world::World::sorted_item_defs, kDefs);
    g.write(game::world::World::base, game::world::World::sorted_item_count, 3);
    // The definitions differ only in texture and base height, 10, 20 and 30, so a height shows
    // which one was used. Definition i belongs to bit i of an area's plane_kinds.
    for (uint32_t i = 0; i < 3; i++) {
      const uint32_t def = kDefs + i * SortedItemDef::size;
      g.write(def, SortedItemDef::texture, static_cast<int16_t>(i + 1));
      g.write(def, SortedItemDef::scroll_speed, 1.0f);
      g.write(def, SortedItemDef::tex_scale, 1.0f);
      g.write(def, SortedItemDef::phase_step, 1.0f);
      g.write(def, SortedItemDef::base_height, 10.0f * static_cast<float>(i + 1));
      g.write(def, SortedItemDef::near_fade, 5.0f);
      g.write(def, SortedItemDef::eye_factor, kEyeFactor);
      g.write(def, SortedItemDef::fade_rate, kRate);
      g.write(def, SortedItemDef::eye_alpha, 200);
      g.write(def, SortedItemDef::height_mode, game::render::kHeightFollowsEye);
    }
    g.write(kView, View::floor_surface, kFloor);
    // Only kFloor leads to the area; any other surface yields 0. Tests use this to take the area
    // away by changing the view's floor_surface.
    fake(sym::world_area_record, [](guest::Guest& tg) { tg.set_v0(tg.a1() == kFloor ? kArea : 0); });
    fake(sym::surface_height, [](guest::Guest& tg) { tg.set_fpr_f32(0, -3.0f); });
    // The position handed out is the frustum apex, not View::eye. The two are separate fields, and
    // a test that depends on both has to write both.
    fake(sym::view_get_position, [](guest::Guest& tg) { tg.copy(tg.a0(), tg.a1() + View::frustum_apex, 12); });
    // A result of 0 means that the texture is still loading.
    fake(sym::tex_request_load, [this](guest::Guest& tg) { tg.set_v0(tex_pending ? 0 : kTexMem); });
    // Fills in the two result fields the tests need: the image count at offset 0 and the header
    // address at offset 8.
    fake(sym::tex_resolve, [this](guest::Guest& tg) {
      tg.write_s32(tg.a1(), tex_images);
      tg.write_u32(tg.a1() + 8, kTexHeader);
    });
    fake(sym::tex_load, [this](guest::Guest& tg) { tex_loads.push_back(guest::abi::read_slot(tg, 2)); });
    // The mode setters are replaced by marker commands, so a test can see which mode was asked for
    // and where in the list it falls.
    fake(sym::set_combine_mode, [](guest::Guest& tg) { game::kernel::dl_append(tg, combine_marker(tg.a0())); });
    fake(sym::set_render_mode, [](guest::Guest& tg) { game::kernel::dl_append(tg, render_marker(tg.a0())); });
    g.write_u8(kTexHeader + 0, 0);  // format
    g.write_u8(kTexHeader + 1, 1);
    g.write_u8(kTexHeader + 2, 5);
    g.write_u8(kTexHeader + 3, 5);
    // Builds the lists that placed() and update() take items from, so it must run before either.
    call_guest(g, sym::sortdraw_block_init, kBlock);
    looking_down(100.0f);
  }
  // What the fakes of the mode setters append.
  static gbi::Cmd combine_marker(uint32_t id) { return gbi::command(gbi::Op::noop, 0, 0xC0000000u + id); }
  static gbi::Cmd render_marker(uint32_t id) { return gbi::command(gbi::Op::noop, 0, 0xE0000000u + id); }
  // Apex at 0, the far corners at y -10 around it.
  void looking_down(float r, float corner_y = -10.0f) {
    game::math::write_vec3(g, kView + View::frustum_apex, {0.0f, 0.0f, 0.0f});
    // In x and z the corners are 0 (r, -r), 1 (-r, -r), 2 (r, r) and 3 (-r, r). The order matters,
    // as the draw tests name a triangle's vertices by corner number.
    const game::math::Vec3Value c[4] = {{r, corner_y, -r}, {-r, corner_y, -r}, {r, corner_y, r}, {-r, corner_y, r}};
    for (uint32_t k = 0; k < 4; k++) game::math::write_vec3(g, kView + View::frustum_corners + 12 * k, c[k]);
  }
  void area(uint16_t kinds, uint32_t flags = 0, float level = 0.0f) {
    g.write(kArea, AreaRecord::plane_kinds, kinds);
    g.write(kArea, AreaRecord::area_flags, flags);
    g.write(kArea, AreaRecord::liquid_level, level);
  }
  void update() { call_guest(g, sym::sortdraw_view_update, kBlock, kView); }
  std::vector<uint32_t> active() const {
    std::vector<uint32_t> out;
    // Stopping after 8 entries keeps a list that was wrongly linked into a ring from hanging the
    // test.
    for (uint32_t r = g.read(kBlock + SortedItemBlock::active_items, game::kernel::ListHeader::head);
         r != 0 && out.size() < 8; r = g.read(r, SortedItem::link_next))
      out.push_back(r);
    return out;
  }
  // The index is the item's place in the block, not its position in the active list.
  uint32_t item(uint32_t i) const { return SortedItemBlock::item(kBlock, i); }
  uint32_t def(uint32_t i) const { return kDefs + i * SortedItemDef::size; }
  // An active item of def 0 at the height.
  uint32_t placed(float height, float fade = 1.0f) {
    // The take supplies the item and the writes below set only the fields the tests care about. No
    // update() is needed before drawing.
    const uint32_t it = call_guest<uint32_t>(g, sym::sortdraw_item_take, kBlock);
    g.write(it, SortedItem::def, def(0));
    g.write(it, SortedItem::height, height);
    g.write(it, SortedItem::fade, fade);
    g.write(it, SortedItem::kind_bit, 1);
    return it;
  }
  // A vertex command carries the address of its vertices in the second word, so the result shows
  // which items and triangles were drawn, in list order.
  std::vector<uint32_t> vertex_loads() const {
    std::vector<uint32_t> out;
    for (const gbi::Cmd& c : emitted())
      if (c.op() == gbi::Op::vtx) out.push_back(c.w1);
    return out;
  }

  bool tex_pending = false;
  int32_t tex_images = 1;
  std::vector<uint32_t> tex_loads;  // image numbers
};

TEST_F(PlaneLayersTest, KindsOfTheAreaActivateInTableOrderAndFadeIn) {
  // Bits 0 and 2 select definitions 0 and 2. They get items 0 and 1 in that order, and the second
  // item's kind_bit is 1 << 2 = 4.
  area(0b101);
  update();
  ASSERT_EQ(active(), (std::vector<uint32_t>{item(0), item(1)}));
  EXPECT_EQ(g.read(item(0), SortedItem::def), def(0));
  EXPECT_EQ(g.read(item(1), SortedItem::def), def(2));
  EXPECT_EQ(g.read(item(1), SortedItem::kind_bit), 4);
  EXPECT_EQ(g.read(kBlock, SortedItemBlock::kind_mask), 0b101);
  EXPECT_EQ(g.read(item(0), SortedItem::fade), kRate) << "from 0, one step";
  EXPECT_EQ(g.read(item(0), SortedItem::anim_phase), 1.0f);
  EXPECT_EQ(g.read(item(0), SortedItem::scroll_u), kScrollU);
  EXPECT_EQ(g.read(item(0), SortedItem::scroll_v), kScrollV);
  // Seven updates in all would add up to 7 x 0.25 = 1.75, so the fade must stop at 1. The kinds
  // are already in the mask, so the repeated updates must not take further items.
  for (int i = 0; i < 6; i++) update();
  EXPECT_EQ(g.read(item(0), SortedItem::fade), kFadeMax);
  EXPECT_EQ(active().size(), 2u) << "no kind twice";
}

TEST_F(PlaneLayersTest, AnAbsentKindFadesOutIsFreedAndComesBackFresh) {
  area(0b001);
  // Four steps of 0.25 reach full fade, and four more without the kind bring it back to 0. The
  // item is freed only by the update after that, which finds it absent and already at 0.
  for (int i = 0; i < 4; i++) update();
  ASSERT_EQ(g.read(item(0), SortedItem::fade), 1.0f);
  area(0);
  for (int i = 0; i < 4; i++) update();
  EXPECT_EQ(g.read(item(0), SortedItem::fade), 0.0f);
  EXPECT_EQ(active().size(), 1u) << "still active at fade 0";
  const float scroll_v = g.read(item(0), SortedItem::scroll_v);
  update();
  EXPECT_TRUE(active().empty());
  EXPECT_EQ(g.read(kBlock, SortedItemBlock::kind_mask), 0);
  // Since the item goes back to the head of the free list, the next activation takes item 0 again,
  // which the checks below rely on.
  EXPECT_EQ(g.read(kBlock + SortedItemBlock::free_items, game::kernel::ListHeader::head), item(0))
      << "at the free head";
  EXPECT_EQ(g.read(item(0), SortedItem::scroll_v), scroll_v) << "the freeing update changes nothing else";

  area(0b001);
  update();
  // Activation clears scroll u, the phase and the fade, so each shows a single step. Scroll v is
  // not cleared and goes on from its value before the item was freed.
  EXPECT_EQ(g.read(item(0), SortedItem::scroll_u), kScrollU) << "from 0";
  EXPECT_EQ(g.read(item(0), SortedItem::anim_phase), 1.0f);
  EXPECT_EQ(g.read(item(0), SortedItem::fade), kRate);
  EXPECT_EQ(g.read(item(0), SortedItem::scroll_v), scroll_v + kScrollV) << "scroll v kept";
}

TEST_F(PlaneLayersTest, NoFreeItemOrNoAreaLeavesTheKindWaiting) {
  g.write(game::world::World::base, game::world::World::sorted_item_count, 3);
  // Four items use up the block, so none is left for the kinds that the area asks for next.
  for (int i = 0; i < 4; i++) placed(0.0f);
  area(0b111);
  update();
  EXPECT_EQ(g.read(kBlock, SortedItemBlock::kind_mask), 0b111) << "the mask is set even without an item";
  g.write(kView, View::floor_surface, 0x80303180);  // no area record
  const float fade = g.read(item(0), SortedItem::fade);
  // Without an area record the items are left as they are. An area with no kinds is a different
  // case: it would lower the fade by 0.25.
  update();
  EXPECT_EQ(g.read(item(0), SortedItem::fade), fade);
}

TEST_F(PlaneLayersTest, HeightFollowsTheEyeGroundOrTheSunkenLevel) {
  // The eye is at 40 and the apex at 5 so that the two sources can be told apart. The eye rule
  // uses 40, giving 10 + 40 x 0.5 = 30, while the comparison with the liquid level uses 5.
  g.write_f32(kView + View::eye + 4, 40.0f);
  game::math::write_vec3(g, kView + View::frustum_apex, {0.0f, 5.0f, 0.0f});
  // With definition 1 on the ground rule, each case checks both height modes. The ground is at -3,
  // so the normal height is 20 - 3 = 17.
  g.write(def(1), SortedItemDef::height_mode, game::render::kHeightFollowsGround);
  struct Case {
    const char* name;
    int32_t person_mode;
    uint32_t flags;
    float level, want0, want1;
  };
  // below a level of 25 at y 5: sink = min(0.5 x 20, 100) = 10, lowered 15
  const Case kCases[] = {
      {"no level", 0, 0, 0.0f, 10.0f + 40.0f * kEyeFactor, 20.0f - 3.0f},
      {"below, third person", 1, game::render::kAreaHasLevel, 25.0f, 10.0f + 40.0f * kEyeFactor, 20.0f - 3.0f},
      {"below, first person", 0, game::render::kAreaHasLevel, 25.0f, 10.0f + 15.0f, 20.0f + 15.0f},
      {"above the level", 0, game::render::kAreaHasLevel, 2.0f, 10.0f + 40.0f * kEyeFactor, 20.0f - 3.0f},
  };
  // The items activated by the first case stay active through the later ones, as update() works
  // out the height anew each time. Only the first-person view below the level replaces both rules,
  // giving 10 + 15 = 25 and 20 + 15 = 35.
  for (const Case& c : kCases) {
    g.write(kView, View::person_mode, c.person_mode);
    area(0b011, c.flags, c.level);
    update();
    EXPECT_EQ(g.read(item(0), SortedItem::height), c.want0) << c.name;
    EXPECT_EQ(g.read(item(1), SortedItem::height), c.want1) << c.name;
  }
}

TEST_F(PlaneLayersTest, ItemStepHasItsOwnConstantsAndReportsAFadedAbsentItem) {
  // Only the item step's limit is lowered. From 0.4 one step gives 0.65, which the step's own
  // limit cuts to 0.5; the block update's limit of 1 would have let it through.
  tftest::DataImageWriter(g).put(pd::kItemStep.fade_max, 0.5f);
  const uint32_t it = placed(0.0f, 0.4f);
  EXPECT_EQ(call_guest<int32_t>(g, sym::sortdraw_item_step, it, 1u, 0.0f, 0, 0.0f, kView), 0);
  EXPECT_EQ(g.read(it, SortedItem::fade), 0.5f);
  g.write(it, SortedItem::fade, 0.0f);
  const float phase = g.read(it, SortedItem::anim_phase);
  // With the kind missing from the mask and the fade at 0, the step returns 1 to say that the item
  // can go, and leaves its phase alone.
  EXPECT_EQ(call_guest<int32_t>(g, sym::sortdraw_item_step, it, 0u, 0.0f, 0, 0.0f, kView), 1);
  EXPECT_EQ(g.read(it, SortedItem::anim_phase), phase) << "unchanged";
}

TEST_F(PlaneLayersTest, DrawSetsTheStateAndOrdersFarthestFirst) {
  g.write_f32(kView + View::eye + 4, 0.0f);
  // The items are placed out of order on both sides of the eye at 0. The expected order is 80, 50,
  // -40, -10: first those above, then those below, each group from the farthest inwards.
  const uint32_t a50 = placed(50.0f), b_10 = placed(-10.0f), c80 = placed(80.0f), d_40 = placed(-40.0f);
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  const std::vector<gbi::Cmd> cmds = emitted();
  // The state comes before any item: an identity of its own for the matrix, clip ratio 1,
  // one-cycle mode and a render mode. The geometry commands then clear fog, lighting, texture
  // generation and back-face culling, and turn on smooth shading.
  const std::vector<gbi::Cmd> prologue = {{0xE7000000, 0}, {0xDA380003, 0x800CFC30}, {0xDB040004, 1},
                                          {0xDB04000C, 1}, {0xDB040014, 0xFFFF},     {0xDB04001C, 0xFFFF},
                                          {0xD9FEFFFF, 0}, {0xE3000A01, 0},          render_marker(13),
                                          {0xD9F9FBFF, 0}, {0xD9FFFFFF, 0x00200004}};
  ASSERT_GE(cmds.size(), prologue.size());
  EXPECT_EQ(std::vector<gbi::Cmd>(cmds.begin(), cmds.begin() + 11), prologue);
  auto first_vertex = [](uint32_t it) { return it + SortedItem::vertices; };
  std::vector<uint32_t> order;
  // Each item loads several triangles, but only the first starts exactly at its vertices field, so
  // the remainder is 0 once per item. This counts on the draw filling the first vertex half.
  for (uint32_t addr : vertex_loads())
    if ((addr - SortedItem::vertices - kBlock) % SortedItem::size == 0) order.push_back(addr);
  EXPECT_EQ(order,
            (std::vector<uint32_t>{first_vertex(c80), first_vertex(a50), first_vertex(d_40), first_vertex(b_10)}));
}

TEST_F(PlaneLayersTest, AnItemAtEyeHeightIsDrawnWithTheLowerOnes) {
  g.write_f32(kView + View::eye + 4, 0.0f);
  // The item at 30 comes first although the one at -40 is farther away, so the side of the eye
  // counts before the distance. The item at 0 falls in the lower group and, being nearest, is
  // drawn last.
  const uint32_t at_eye = placed(0.0f), low = placed(-40.0f), high = placed(30.0f);
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  std::vector<uint32_t> order;
  for (uint32_t addr : vertex_loads())
    if ((addr - SortedItem::vertices - kBlock) % SortedItem::size == 0) order.push_back(addr - SortedItem::vertices);
  EXPECT_EQ(order, (std::vector<uint32_t>{high, low, at_eye}));
}

TEST_F(PlaneLayersTest, TheFanFillsThisFramesHalf) {
  g.write_f32(kView + View::eye + 4, 100.0f);
  const uint32_t it = placed(-5.0f);
  // Parity 1 selects the second vertex half. The first is filled with a pattern beforehand so that
  // a write to the wrong half would show.
  game::kernel::words::frame_parity.set(g, 1);
  g.fill(it + SortedItem::vertices, 0x77, SortedItem::vertex_half);
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  const uint32_t half = it + SortedItem::vertices + SortedItem::vertex_half;
  const std::vector<gbi::Cmd> all = emitted();
  ASSERT_GE(all.size(), 8u);
  // The fan ends the list with four triangles of two commands each. A triangle owns three vertices
  // of 16 bytes, hence the step of 48. The indexes in 0x05000204 are doubled and mean vertices 0,
  // 1 and 2.
  const std::vector<gbi::Cmd> tail(all.end() - 8, all.end());
  for (uint32_t j = 0; j < 4; j++) {
    EXPECT_EQ(tail[2 * j], (gbi::Cmd{0x01003006, half + 48 * j})) << j;
    EXPECT_EQ(tail[2 * j + 1], (gbi::Cmd{0x05000204, 0})) << j;
  }
  EXPECT_EQ(g.u32(it + SortedItem::vertices), 0x77777777u) << "the other half stays";
  // triangle 0: apex, corner 0, corner 2
  EXPECT_EQ(g.read(half, Vertex::x), 0);
  EXPECT_EQ(g.read(half, Vertex::y), -5);
  EXPECT_EQ(g.read(half + 16, Vertex::x), 100);
  EXPECT_EQ(g.read(half + 16, Vertex::z), -100);
  EXPECT_EQ(g.read(half + 32, Vertex::z), 100);
  EXPECT_EQ(g.u8(half + 12), 255) << "formats 0 and 1 draw white";
  EXPECT_EQ(g.read(half, Vertex::c3), 200) << "the eye's alpha, far from the plane";
  EXPECT_EQ(g.read(half + 16, Vertex::c3), 0) << "transparent at the horizon";
  EXPECT_EQ(tex_loads, (std::vector<uint32_t>{0}));
}

TEST_F(PlaneLayersTest, TexturePeriodsShiftTowardZero) {
  looking_down(20.0f);
  const uint32_t it = placed(-5.0f);
  // The shift is two whole periods, 2 x 64 = 128, so 130 becomes 2 and 150 becomes 22. Along v the
  // corner is at -20, and -20 / 64 cut toward zero is 0; rounding down would have moved it to 44.
  g.write(it, SortedItem::scroll_u, 130.0f);  // triangle 0's u from 130 to 150, P = 64
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  const uint32_t half = it + SortedItem::vertices;
  EXPECT_EQ(g.read(half, Vertex::s), 2);
  EXPECT_EQ(g.read(half + 16, Vertex::s), 22);
  EXPECT_EQ(g.read(half + 32, Vertex::s), 22);
  EXPECT_EQ(g.read(half + 16, Vertex::t), -20) << "v within a period: no shift";
}

TEST_F(PlaneLayersTest, ATriangleFacingAwayKeepsItsSlots) {
  looking_down(100.0f, 10.0f);  // the corners above the eye: looking up at the same fan
  const uint32_t it = placed(-5.0f);
  g.fill(it + SortedItem::vertices, 0x77, SortedItem::vertex_half);
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  EXPECT_TRUE(vertex_loads().empty());
  // Offset 100 lies in the third triangle's slots, bytes 96 to 143. The pattern still there shows
  // that a skipped triangle is not written at all, rather than written and left out of the list.
  EXPECT_EQ(g.u32(it + SortedItem::vertices + 100), 0x77777777u);
}

TEST_F(PlaneLayersTest, FormatThreeTakesTheDefsColours) {
  g.write_u8(kTexHeader, 3);
  const uint32_t it = placed(-5.0f);
  // Bytes 2 to 7 of the definition become 0x10 to 0x60. The first three colour the vertices, and
  // the last three go into the environment colour with alpha FF, giving 0x405060FF.
  for (uint32_t k = 0; k < 6; k++) g.write_u8(def(0) + 2 + k, static_cast<uint8_t>(0x10 * (k + 1)));
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  const std::vector<gbi::Cmd> cmds = emitted();
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), gbi::Cmd{0xFB000000, 0x405060FF}), cmds.end());
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), combine_marker(30)), cmds.end()) << "combine mode 30";
  const uint32_t half = it + SortedItem::vertices;
  EXPECT_EQ(g.u8(half + 12), 0x10);
  EXPECT_EQ(g.u8(half + 16 + 14), 0x30);
}

TEST_F(PlaneLayersTest, NoTextureNoImagesOrAnOtherFormatDrawNothing) {
  struct Case {
    const char* name;
    bool pending;
    int32_t images;
    uint8_t format;
    size_t releases;
  };
  // A texture that is still loading gave nothing to hand back, so no release is expected. In the
  // other two cases the load succeeded, and the draw must release it once even though it draws
  // nothing.
  const Case kCases[] = {{"loading", true, 1, 0, 0}, {"no images", false, 0, 0, 1}, {"format 2", false, 1, 2, 1}};
  placed(-5.0f);
  for (const Case& c : kCases) {
    clear_list();
    releases.clear();
    tex_pending = c.pending;
    tex_images = c.images;
    g.write_u8(kTexHeader, c.format);
    call_guest(g, sym::sortdraw_view_items, kBlock, kView);
    EXPECT_TRUE(vertex_loads().empty()) << c.name;
    EXPECT_EQ(releases.size(), c.releases) << c.name;
  }
  clear_list();
  // Initialising the block again empties the active list that the item placed above was on.
  call_guest(g, sym::sortdraw_block_init, kBlock);
  call_guest(g, sym::sortdraw_view_items, kBlock, kView);
  EXPECT_TRUE(emitted().empty()) << "no active items: not even the state";
}

}  // namespace
