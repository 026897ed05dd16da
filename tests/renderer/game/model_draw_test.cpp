// Immediate model draws: with a matrix, with a colour record, as a flat silhouette, under one
// material; the morph advance and the texture requests of a model.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/draw_fixture.h"

namespace {

using gbi::Cmd;
using game::guest::call_guest;
using rendertest::mat;
using namespace game::render;  // records and flags

// The three addresses only have to be recognisable in the expected command words. No test here
// places data at them.
constexpr uint32_t kMatrix = 0x80300000;
constexpr uint32_t kLights = 0x80300100;
constexpr uint32_t kSegment2 = 0x80300200;

class ModelDrawTest : public rendertest::RenderTest {
 protected:
  rendertest::DrawnModels models{*this};
  // The base fixture has to be ready before the model helper sets itself up, and a model can be
  // built only after both. Group 0 gets two parts and group 1 one part, so a draw of the wrong
  // group shows in the number of lists.
  void SetUp() override {
    RenderTest::SetUp();
    models.set_up();
    m = models.model({{mat(0x01), mat(0x02)}, {mat(0x03)}});
  }
  uint32_t m = 0;
};

TEST_F(ModelDrawTest, ModelDrawMtxCommandOrder) {
  struct Case {
    const char* name;
    // A non-zero segment1 passes the matrix as the base of segment 1 instead of loading it as a
    // matrix. A zero segment2 means the model's own entry 0, and zero lights append no light
    // commands.
    uint32_t segment1, lights, geometry, segment2;
    std::vector<Cmd> head;  // before the parts
  };
  // The geometry argument either clears or sets the bit 0x80. The light block holds the ambient
  // light first and the directional one 8 bytes on, so the first light command takes kLights + 8
  // and the second kLights. The 0x18 announces one directional light at 24 bytes each.
  const Case cases[] = {
      {"matrix, no lights", 0, 0, 0, 0, {{0xDA380003, kMatrix}, {0xDB060008, 0}, {0xE7000000, 0}, {0xD9FFFF7F, 0}}},
      {"segment 1, lights, geometry bit, segment 2",
       1,
       kLights,
       1,
       kSegment2,
       {{0xDB060004, kMatrix},
        {0xDB060008, kSegment2},
        {0xE7000000, 0},
        {0xD9FFFFFF, 0x80},
        {0xDB020000, 0x18},
        {0xDC08060A, kLights + 8},
        {0xDC08090A, kLights}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_list();
    emits.clear(), touched.clear();
    // The arguments after the geometry and segment words are the group, the colour index and the
    // load flags. The values 1, 0, -3 and 6 are chosen to differ so that the emit check below
    // would notice two of them being swapped.
    call_guest(g, sym::model_draw_mtx, 1, 0, m, kMatrix, c.segment1, c.lights, c.geometry, c.segment2, int8_t{0},
               int8_t{-3}, 6u);
    std::vector<Cmd> want = c.head;
    // The first row leaves a 0 where the address of entry 0 belongs. It is filled in here, as it
    // depends on where the model was placed.
    if (want[1].w1 == 0) want[1].w1 = models.entry0(m);
    for (int32_t p : {0, 1})
      want.insert(want.end(), {material_marker(models.material(m, 0, p)), {0xDE000000, models.list(m, 0, p)}});
    EXPECT_EQ(emitted(), want) << listing();
    EXPECT_EQ(touched, std::vector<uint32_t>{m});
    ASSERT_EQ(emits.size(), 2u);
    // The first two arguments of the draw, the colour index and the load flags must reach the
    // emitter unchanged, with -3 still negative.
    EXPECT_EQ(emits[0], (rendertest::EmitCall{models.material(m, 0, 0), 1, 0, -3, 6}));
  }
}

TEST_F(ModelDrawTest, AnySkippedPartIsLeftOutAndTheGroupIsTrusted) {
  // Only the first part of group 0 is refused, so the draw of group 1 below is unaffected and the
  // second draw still has one part to show.
  emit_results[models.material(m, 0, 0)] = 0;
  call_guest(g, sym::model_draw_mtx, 0, 0, m, kMatrix, 0u, 0u, 0u, 0u, int8_t{1}, int8_t{0}, 0u);
  EXPECT_EQ(emits.size(), 1u);
  EXPECT_EQ(emitted().back(), (Cmd{0xDE000000, models.list(m, 1, 0)})) << "group 1 as given";
  clear_list();
  call_guest(g, sym::model_draw_mtx, 0, 0, m, kMatrix, 0u, 0u, 0u, 0u, int8_t{0}, int8_t{0}, 0u);
  EXPECT_EQ(emitted().back(), (Cmd{0xDE000000, models.list(m, 0, 1)})) << listing();
  // Four commands of transform and mode setup, then the marker and list of part 1. The refused
  // part contributes neither, and the loop goes on to the next part instead of stopping.
  EXPECT_EQ(emitted().size(), 6u) << "no G_DL for the skipped part";
}

// The four parts cover each combination of the two colour flags, and a part without a flag keeps
// the index passed by the caller, here 9.
TEST_F(ModelDrawTest, FlaggedPartsTakeTheColourRecordsIndices) {
  const uint32_t mm =
      models.model({{mat(0x01, kMatColourA), mat(0x02, kMatColourB), mat(0x03, kMatColourA | kMatColourB), mat(0x04)}});
  const uint32_t rec = place_zeros(0x20);
  // Only the low byte counts, read as signed: 0x0105 gives 5 and 0x02FE gives -2. The part with
  // both flags takes the first value, 5.
  g.write(rec, ColourRecord::tinted_a, 0x0105);
  g.write(rec, ColourRecord::tinted_b, 0x02FE);
  call_guest(g, sym::model_draw_mtx_colours, 0, 1, rec, mm, kMatrix, 0u, 0u, 0u, 0u, int8_t{0}, int8_t{9}, 2u);
  EXPECT_EQ(models.emitted_colours(), (std::vector<int8_t>{5, -2, 5, 9}));
  for (const rendertest::EmitCall& e : emits) {
    EXPECT_EQ(e.interpenetrating, 0);
    EXPECT_EQ(e.image_read, 1);
    EXPECT_EQ(e.load_flags, 2u);
  }
  EXPECT_EQ(emitted().at(0), (Cmd{0xDA380003, kMatrix}));
}

TEST_F(ModelDrawTest, AFlatSilhouetteTakesTheAlphasLowByte) {
  // The caches start with real ids so that the change to kNoMode at the end is visible.
  combine_mode_cache.set(g, 5);
  render_mode_cache.set(g, 6);
  // The alpha argument 0x1C0 is wider than a byte and must arrive as 0xC0 in a primitive colour
  // whose red, green and blue are 0. The two unread arguments are passed only to keep the later
  // ones in their places.
  call_guest(g, sym::model_draw_flat_colour, 0x1C0u, m, kMatrix, 1u, guest::unread, guest::unread, kSegment2,
             int8_t{0});
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xDB060004, kMatrix},
                                         {0xDB060008, kSegment2},
                                         {0xE7000000, 0},
                                         {0xE3001001, 0},
                                         {0xD7FF0002, 0x80008000},
                                         {0xFA000000, 0xC0},
                                         {0xFCFFFFFF, 0xFFFDF6FB},
                                         {0xE200001C, 0xC8104E50},
                                         {0xD9D8FBFB, 0},
                                         {0xD9FFFFFF, 0x00230404},
                                         {0xDE000000, models.list(m, 0, 0)},
                                         {0xDE000000, models.list(m, 0, 1)}}))
      << listing();
  EXPECT_TRUE(emits.empty()) << "the materials are not read";
  // The silhouette writes its own combine and render modes past the caches. If the old ids stayed,
  // the next material using one of them would append nothing and be drawn with the silhouette's
  // modes.
  EXPECT_EQ(combine_mode_cache.get(g), kNoMode);
  EXPECT_EQ(render_mode_cache.get(g), kNoMode);
  EXPECT_EQ(touched, std::vector<uint32_t>{m});
}

TEST_F(ModelDrawTest, OneBorrowedMaterialForEveryPart) {
  // The material belongs to a separate model, so its address cannot be confused with that of a
  // part of the drawn model.
  const uint32_t borrowed = models.material(models.model({{mat(0x09)}}), 0, 0);
  g.write(borrowed, Material::prim_r, 0x11);
  g.write(borrowed, Material::prim_g, 0x22);
  g.write(borrowed, Material::prim_b, 0x33);
  g.write(ModelTint::base, ModelTint::alpha, 200.9f);
  struct Case {
    const char* name;
    int32_t render_mode, result;
    std::vector<Cmd> middle;  // after the transform and the material's marker
  };
  // A render mode of -1 leaves the one set by the material, and any other id adds its word after
  // the material.
  const Case cases[] = {
      {"no render mode", -1, 1, {}},
      {"render mode 13", 13, 1, {{0xE200001C, 0x00504B50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_list();
    invalidate_caches();
    emits.clear();
    call_guest(g, sym::model_draw_single_material, borrowed, c.render_mode, m, kMatrix, 0u, guest::unread,
               guest::unread, 0u, int8_t{0}, int8_t{4});
    std::vector<Cmd> want{{0xDA380003, kMatrix}, material_marker(borrowed)};
    want.insert(want.end(), c.middle.begin(), c.middle.end());
    // The primitive colour combines the material's red, green and blue with the tint alpha, 200.9
    // cut to 0xC8. It comes after the material so that it replaces the colour set there.
    want.insert(want.end(), {{0xFA000000, 0x112233C8},
                             {0xDB060008, models.entry0(m)},
                             {0xDE000000, models.list(m, 0, 0)},
                             {0xDE000000, models.list(m, 0, 1)}});
    EXPECT_EQ(emitted(), want) << listing();
    // One emit serves both part lists. The colour index 4 comes from the caller, while the load
    // flags 4 are supplied by the draw itself, which takes no such argument.
    EXPECT_EQ(emits, (std::vector<rendertest::EmitCall>{{borrowed, 0, 0, 4, 4}}));
    EXPECT_EQ(combine_mode_cache.get(g), kNoMode);
    EXPECT_EQ(render_mode_cache.get(g), kNoMode);
  }
}

TEST_F(ModelDrawTest, ASkippedBorrowedMaterialLeavesOnlyTheTransform) {
  const uint32_t borrowed = models.material(models.model({{mat(0x09)}}), 0, 0);
  // The refusal comes after the transform was appended, so that one command remains. Segment 2,
  // the colour and render mode 13 are appended later and must be missing.
  emit_results[borrowed] = 0;
  combine_mode_cache.set(g, 5);
  render_mode_cache.set(g, 6);
  call_guest(g, sym::model_draw_single_material, borrowed, 13, m, kMatrix, 1u, guest::unread, guest::unread, 0u,
             int8_t{0}, int8_t{0});
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xDB060004, kMatrix}})) << listing();
  // No mode command was appended, so the cached ids still describe the list and must be kept.
  EXPECT_EQ(combine_mode_cache.get(g), 5);
  EXPECT_EQ(render_mode_cache.get(g), 6);
}

TEST_F(ModelDrawTest, TheMorphAdvancesOnceAFrame) {
  // The entry offset counts from the start of the model's data, not from the handle m.
  const uint32_t morph = models.data_of(m) + g.read(models.data_of(m), game::math::OffsetBlock::offset(kModelMorph));
  game::kernel::words::frame_counter.set(g, 40);
  // Frame 40 adds 1.0 and stamps the state with 40. The second call finds its own frame in the
  // stamp and adds nothing, so its 2.0 is lost and the time stays at 1.0. In frame 41 the 2.0
  // counts, giving 3.0. This lets a model drawn several times in a frame advance once.
  call_guest(g, sym::model_morph_advance, m, 1.0f);
  call_guest(g, sym::model_morph_advance, m, 2.0f);
  EXPECT_EQ(g.read(morph, MorphState::time), 1.0f);
  EXPECT_EQ(g.read(morph, MorphState::stamp), 40u);
  game::kernel::words::frame_counter.set(g, 41);
  call_guest(g, sym::model_morph_advance, m, 2.0f);
  EXPECT_EQ(g.read(morph, MorphState::time), 3.0f);
  EXPECT_EQ(g.read(morph, MorphState::stamp), 41u);
}

TEST_F(ModelDrawTest, EveryTexturedPartsTextureIsRequestedAndGivenBack) {
  rendertest::RomMaterialSpec textured = mat(0x01);
  // Entry i gets the ROM address 0x00700000 + 0x1000 * i, so the key of a request tells which part
  // it came from.
  for (int32_t i : {3, 4, 5, 6}) texture_table_entry(i, 0x00700000 + 0x1000 * i, 0x100);
  std::vector<rendertest::RomMaterialSpec> group0, group1;
  // push_back copies the record, so changing its texture number afterwards does not affect the
  // parts already added.
  textured.texture = 3, group0.push_back(textured);
  group0.push_back(mat(0x02));  // untextured
  textured.texture = 4, group0.push_back(textured);
  textured.texture = 5, group1.push_back(textured);
  textured.texture = 6, group1.push_back(textured);  // still loading
  const uint32_t mm = models.model({group0, group1});
  std::vector<uint32_t> handles;
  // Texture 6 gets no answer and so counts as still loading. It is requested like the others but
  // yields no handle to release.
  for (int32_t i : {3, 4, 5}) {
    handles.push_back(make_handle(place_zeros(8)));
    answer(0x00700000 + 0x1000 * i, handles.back());
  }
  call_guest(g, sym::model_request_textures, mm, 0x21u);
  // Four requests for five parts: the untextured one is passed over, and the texture still loading
  // does not stop the walk. The requests run through group 0 and then group 1 in part order.
  ASSERT_EQ(gets.size(), 4u);
  for (size_t i = 0; i < gets.size(); i++) {
    EXPECT_EQ(gets[i].key, 0x00700000u + 0x1000u * (3 + i));
    EXPECT_EQ(gets[i].flags, 0x21u);
    EXPECT_EQ(gets[i].sync, 0u);
  }
  // Only the three handles received are released, in the order they were requested.
  EXPECT_EQ(releases, handles);
  EXPECT_EQ(unbalanced(), "");
}

}  // namespace
