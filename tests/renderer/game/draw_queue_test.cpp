// Draw passes: queueing, batching by material key, the three render passes, limits and references;
// and model_draw_by_id.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/draw_fixture.h"

namespace {

using gbi::Cmd;
using gbi::Op;
using game::guest::call_guest;
using rendertest::mat;
using namespace game::render;  // records and flags

// Runs the draw queue in guest code and compares its display-list commands, counters and reference
// calls with expected values. Draws wait in the queue while model and colour stay the same; a
// change of either, or a 33rd draw, flushes them into batches keyed by material batch and colour.
// scene_render flushes what still waits, then walks the plain batches, the environment map layer
// and the late batches. QueueScene wraps these calls for both test classes, whose RenderTest base
// records the faked emits and resource calls. Counters outlive a render, so a pass is a reset, its
// pushes, then one render.
constexpr uint32_t kMatrix = 0x80300000, kMatrix2 = 0x80300040;
constexpr uint32_t kLights = 0x80300100;
constexpr uint32_t kSegment2 = 0x80300200;
// G_GEOMETRYMODE keeps the mode bits set in the low 24 bits of the first word, then ORs in the
// second. 0xFFFF7F therefore clears just bit 0x80, the bit that {0xD9FFFFFF, 0x80} sets for a draw
// with geometry 1.
constexpr Cmd kGeometryOff{0xD9FFFF7F, 0};

// The per-draw words of a push, defaulted so that a test names just what it changes. Zero has a
// meaning in three of them: segment1 0 loads the matrix with G_MTX, lights 0 emits no light
// commands, and segment2 0 falls back to entry 0 of the model's own offset block. Designated
// initialisers must keep this field order.
struct Push {
  uint32_t matrix = kMatrix, segment1 = 0, lights = 0, geometry = 0, segment2 = 0;
};

// The draw-queue tests' scene on the render fixture holding it: the drawn
// models and calls of the queue's routines.
struct QueueScene {
  // fx has to be declared before models, because members are initialised in declaration order and
  // models is built from fx.
  explicit QueueScene(rendertest::RenderTest& fixture) : fx(fixture) {}
  rendertest::RenderTest& fx;
  void set_up() { models.set_up(); }
  rendertest::DrawnModels models{fx};
  // The guest routine takes group and colour last, after the five words of p. A push may itself
  // flush earlier draws, so batch and instance counts can change before render is called.
  void push(uint32_t h, int8_t group, int8_t colour, const Push& p = {}) {
    call_guest(fx.g, sym::draw_queue_push, h, p.matrix, p.segment1, p.lights, p.geometry, p.segment2, group, colour);
  }
  void reset() { call_guest(fx.g, sym::frame_render_reset); }
  void render(int32_t inter = 0, int32_t image_read = 1) { call_guest(fx.g, sym::scene_render, inter, image_read); }

  // Reads the guest's array of 4-byte model handles in the order they were registered. A model
  // appears again each time a new run of its draws starts, so A, B, A gives three entries.
  std::vector<uint32_t> touched_models() const {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < touched_count.get(fx.g); i++) out.push_back(fx.g.u32(kTouchedModelsBase + 4 * i));
    return out;
  }
  // Keeps the address word of each G_DL, so a part drawn by three instances appears three times.
  // This gives the draw order without the state commands between the lists.
  std::vector<uint32_t> lists_drawn() const {
    std::vector<uint32_t> out;
    for (const Cmd& c : fx.emitted())
      if (c.op() == Op::dl) out.push_back(c.w1);
    return out;
  }
  // Taken from the calls to the faked emit, not from the display list, so a material whose emit
  // reports a skip is listed too.
  std::vector<uint32_t> emitted_materials() const {
    std::vector<uint32_t> out;
    for (const rendertest::EmitCall& e : fx.emits) out.push_back(e.material);
    return out;
  }
  // The plain commands of one instance without lights: geometry off, G_MTX, segment 2, G_DL.
  std::vector<Cmd> plain_instance(uint32_t matrix, uint32_t seg2, uint32_t dl) const {
    return {kGeometryOff, {0xDA380003, matrix}, {0xDB060008, seg2}, {0xDE000000, dl}};
  }
};

class DrawQueueTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene.set_up();
  }
  // The RenderTest base is complete by the time this member is built, so the scene can bind to its
  // guest memory. Its set_up still has to wait for RenderTest::SetUp.
  QueueScene scene{*this};
  decltype(QueueScene::models)& models = scene.models;
};

// Model A: group 0 with keys 0x30 and 0x10, group 1 with key 0x50. Model B: one part of key 0x70.
TEST_F(DrawQueueTest, BatchesTouchedModelsAndInstancesOfAPass) {
  const uint32_t a = models.model({{mat(0x30), mat(0x10)}, {mat(0x50)}});
  const uint32_t b = models.model({{mat(0x70)}});
  struct Draw {
    uint32_t model;
    int8_t group;
  };
  struct Drawn {
    uint32_t model;
    int32_t part;  // of group 0
    int times;
  };
  struct Case {
    const char* name;
    std::vector<Draw> draws;
    std::vector<uint32_t> touched;
    int32_t batches, instances;
    std::vector<Drawn> drawn;  // lists in emission order
  };
  // One more than the queue holds: the first 32 draws are flushed by the 33rd push, which then
  // starts a new run and registers the model a second time.
  std::vector<Draw> a33(33, {a, 0});
  // Instances count parts, not pushes: three pushes of the two-part group make 3 * 2 = 6 instances
  // in 2 batches, and A, B, A makes 2 + 1 + 2 = 5 in 3. Part 1 is drawn before part 0 because its
  // key 0x10 sorts below 0x30. Both runs of A land in the same two batches, so its lists come
  // together ahead of B's key 0x70.
  const Case cases[] = {
      {"three pushes of one model and keys", {{a, 0}, {a, 0}, {a, 0}}, {a}, 2, 6, {{a, 1, 3}, {a, 0, 3}}},
      {"A, B, A", {{a, 0}, {b, 0}, {a, 0}}, {a, b, a}, 3, 5, {{a, 1, 2}, {a, 0, 2}, {b, 0, 1}}},
      {"the 33rd push flushes and registers again", a33, {a, a}, 2, 66, {{a, 1, 33}, {a, 0, 33}}},
      {"a group at the count draws group 0", {{a, 2}}, {a}, 2, 2, {{a, 1, 1}, {a, 0, 1}}},
      {"a negative group draws group 0", {{a, -1}}, {a}, 2, 2, {{a, 1, 1}, {a, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.reset();
    clear_list();
    // The models are shared by the cases and the fixture's records keep growing, so they are
    // emptied here to leave just this case's calls.
    addrefs.clear(), releases.clear(), touched.clear(), emits.clear();
    for (const Draw& d : c.draws) scene.push(d.model, d.group, 0);
    // The touched list and the references are compared before the render: both come from the
    // pushes, while the touch and release calls checked below come from the pass.
    EXPECT_EQ(scene.touched_models(), c.touched);
    EXPECT_EQ(addrefs, c.touched) << "one reference per batch started";
    scene.render();
    EXPECT_EQ(draw_batch_count.get(g), c.batches);
    EXPECT_EQ(draw_instance_count.get(g), c.instances);
    EXPECT_EQ(draw_queue_group.get(g), 0);
    std::vector<uint32_t> want;
    for (const Drawn& d : c.drawn)
      for (int i = 0; i < d.times; i++) want.push_back(models.list(d.model, 0, d.part));
    EXPECT_EQ(scene.lists_drawn(), want) << listing();
    EXPECT_EQ(touched, c.touched) << "each model of the pass is touched once per batch";
    EXPECT_EQ(releases, c.touched);
    EXPECT_EQ(unbalanced(), "");
  }
}

// A G_TEXTURE is expected only where the scales differ from the last ones sent. Parts 0 and 1
// share 0x100 and 0x200, so one command, 0x01000200 (S in the high half, T in the low), serves
// both; part 2 changes S to 0x400 and needs 0x04000200. Matrix and segment 2 are sent again for
// each part even though they are equal.
TEST_F(DrawQueueTest, PartsSharingAKeyMakeOneBatchWithTheTextureScalesBetweenThem) {
  struct Case {
    const char* name;
    uint32_t first_flags;
    uint32_t texture_w0;
    bool lod_reset;
  };
  // The mip-map flag is on the first part alone, yet part 2's G_TEXTURE carries the same first
  // word. The batch takes this setting from the part that created it, as it does the material.
  const Case cases[] = {{"plain", 0, 0xD7000002, false}, {"mip-mapped first part", kMatMipMapped, 0xD7002802, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t m = models.model({{mat(0x30, c.first_flags, 0x100, 0x200), mat(0x30, 0, 0x100, 0x200),
                                      mat(0x30, 0, 0x400, 0x200), mat(0x30, 0, 0, 0x300)}});
    scene.reset();
    clear_list();
    emits.clear();
    scene.push(m, 0, 5);
    scene.render();
    EXPECT_EQ(draw_batch_count.get(g), 1);
    EXPECT_EQ(scene.emitted_materials(), std::vector<uint32_t>{models.material(m, 0, 0)})
        << "the first part's material";
    EXPECT_EQ(emits.at(0).colour, 5);
    const uint32_t seg2 = models.entry0(m);
    std::vector<Cmd> want{material_marker(models.material(m, 0, 0)),
                          kGeometryOff,
                          {0xDA380003, kMatrix},
                          {0xDB060008, seg2},
                          {c.texture_w0, 0x01000200},
                          {0xDE000000, models.list(m, 0, 0)}};
    for (const Cmd& x : scene.plain_instance(kMatrix, seg2, models.list(m, 0, 1))) want.push_back(x);
    want.insert(want.end(), {kGeometryOff,
                             {0xDA380003, kMatrix},
                             {0xDB060008, seg2},
                             {c.texture_w0, 0x04000200},
                             {0xDE000000, models.list(m, 0, 2)}});
    // An S scale of 0 asks for no G_TEXTURE.
    for (const Cmd& x : scene.plain_instance(kMatrix, seg2, models.list(m, 0, 3))) want.push_back(x);
    // The reset belongs to the end of the batch: it follows the last part's list and precedes the
    // geometry command that closes the pass.
    if (c.lod_reset) want.push_back({0xE3000F00, 0});
    want.push_back(kGeometryOff);
    EXPECT_EQ(emitted(), want) << listing();
  }
}

// Two draws share one batch but take opposite branches. The first has lights, geometry 1, a G_MTX
// and its own segment 2. The second has segment1 set, so its matrix address goes into segment 1 in
// place of the G_MTX, and its segment 2 comes from the model. G_TEXTURE appears once, since the
// scales carry over from one instance to the next within a batch.
TEST_F(DrawQueueTest, EachInstancesCommandsInOrder) {
  const uint32_t m = models.model({{mat(0x30, 0, 0x100, 0x80)}});
  scene.reset();
  scene.push(m, 0, 0, {.matrix = kMatrix, .segment1 = 0, .lights = kLights, .geometry = 1, .segment2 = kSegment2});
  scene.push(m, 0, 0, {.matrix = kMatrix2, .segment1 = 1, .lights = 0, .geometry = 0, .segment2 = 0});
  scene.render();
  const uint32_t dl = models.list(m, 0, 0);
  EXPECT_EQ(emitted(), (std::vector<Cmd>{material_marker(models.material(m, 0, 0)),
                                         {0xDB020000, 0x18},
                                         {0xDC08060A, kLights + 8},
                                         {0xDC08090A, kLights},
                                         {0xD9FFFFFF, 0x80},
                                         {0xDA380003, kMatrix},
                                         {0xDB060008, kSegment2},
                                         {0xD7000002, 0x01000080},
                                         {0xDE000000, dl},
                                         kGeometryOff,
                                         {0xDB060004, kMatrix2},
                                         {0xDB060008, models.entry0(m)},
                                         {0xDE000000, dl},
                                         kGeometryOff}))
      << listing();
}

// A key is the material's batch shifted left by 8 plus the colour: batch 0x20 with colour 3 gives
// 0x2003. The translucent, decal and environment colour parts go to the late batches, so key
// 0x0103 is drawn after 0x4003 although it is smaller. Part 2, which has the layer flag, is drawn
// twice: in its plain batch and again in the layer.
TEST_F(DrawQueueTest, KeyOrderThenTheEnvironmentMapLayerThenTheLateBatches) {
  const uint32_t env = kEnvmapMaterial;
  const uint32_t m = models.model({{mat(0x05, kMatTranslucent), mat(0x40), mat(0x20, kMatEnvMapLayer, 0, 0, 0x99),
                                    mat(0x01, kMatDecal), mat(0x03, kMatEnvColour)}});
  scene.reset();
  scene.push(m, 0, 3);
  scene.render();
  // Plain 0x2003, 0x4003; the layer; late 0x0103, 0x0303, 0x0503.
  EXPECT_EQ(scene.emitted_materials(),
            (std::vector<uint32_t>{models.material(m, 0, 2), models.material(m, 0, 1), env, models.material(m, 0, 3),
                                   models.material(m, 0, 4), models.material(m, 0, 0)}));
  EXPECT_EQ(emits.at(2), (rendertest::EmitCall{env, 0, 0, -1, 4}));
  const uint32_t seg2 = models.entry0(m);
  std::vector<Cmd> want;
  auto instance = [&](int32_t part) {
    want.push_back(material_marker(models.material(m, 0, part)));
    for (const Cmd& x : scene.plain_instance(kMatrix, seg2, models.list(m, 0, part))) want.push_back(x);
  };
  instance(2);
  instance(1);
  // The layer sets its material and modes once, then sends the part's environment alpha, 0x99, as
  // the primitive colour ahead of repeating its instances.
  want.insert(want.end(),
              {material_marker(env), {0xD9FFFFFF, 0x00270404}, {0xE200001C, 0xC8104F50}, {0xFA000000, 0x99}});
  for (const Cmd& x : scene.plain_instance(kMatrix, seg2, models.list(m, 0, 2))) want.push_back(x);
  instance(3);
  instance(4);
  instance(0);
  want.push_back(kGeometryOff);
  EXPECT_EQ(emitted(), want) << listing();
  // The layer's render mode is still cached after the late batches, because their emits are faked
  // and set no mode.
  EXPECT_EQ(render_mode_cache.get(g), 29);
}

// Plain batches run in key order: 0x0100, 0x0200, 0x0300. The two with the layer flag are also put
// at the head of a chain as they are passed, so the layer replays 0x0200 before 0x0100. The layer
// material is emitted once for both, after the plain walk has ended.
TEST_F(DrawQueueTest, TheDeferredChainRunsNewestFirstAndThePlainWalkGoesOn) {
  const uint32_t m =
      models.model({{mat(0x02, kMatEnvMapLayer, 0, 0, 0x22), mat(0x01, kMatEnvMapLayer, 0, 0, 0x11), mat(0x03)}});
  scene.reset();
  scene.push(m, 0, 0);
  scene.render();
  EXPECT_EQ(scene.emitted_materials(), (std::vector<uint32_t>{models.material(m, 0, 1), models.material(m, 0, 0),
                                                              models.material(m, 0, 2), kEnvmapMaterial}));
  // In the layer: key 0x0200's alpha and list, then key 0x0100's.
  std::vector<std::pair<uint32_t, uint32_t>> layer;
  // Holds the last primitive colour seen, so each list is paired with the alpha in force when it
  // is drawn.
  uint32_t alpha = 0;
  bool in_layer = false;
  for (const Cmd& c : emitted()) {
    if (c == material_marker(kEnvmapMaterial)) in_layer = true;
    if (!in_layer) continue;
    if (c.op() == Op::set_prim_color) alpha = c.w1;
    if (c.op() == Op::dl) layer.push_back({alpha, c.w1});
  }
  EXPECT_EQ(layer,
            (std::vector<std::pair<uint32_t, uint32_t>>{{0x22, models.list(m, 0, 0)}, {0x11, models.list(m, 0, 1)}}))
      << listing();
}

TEST_F(DrawQueueTest, NoEnvironmentMapLayerWithoutItsFlag) {
  const uint32_t m = models.model({{mat(0x01), mat(0x02, kMatTranslucent), mat(0x03, kMatMipMapped)}});
  scene.reset();
  scene.push(m, 0, 0);
  scene.render();
  EXPECT_EQ(emits.size(), 3u);
  for (const rendertest::EmitCall& e : emits) EXPECT_NE(e.material, kEnvmapMaterial);
  for (const Cmd& c : emitted()) {
    EXPECT_NE(c, (Cmd{0xD9FFFFFF, 0x00270404}));
    // The mip-mapped part's reset does not trip this check: it is a set-other-mode-high command
    // (0xE3), while the render mode is set through the low one (0xE2).
    EXPECT_NE(c.op(), Op::set_other_mode_l) << "no set_render_mode(29)";
  }
  EXPECT_NE(render_mode_cache.get(g), 29);
}

// The emit gets interpenetrating 1 when the caller asks for it or when the video mode is not 0:
// modes 1 and 2 both turn a given 0 into 1. The image_read argument passes through unchanged in
// each case.
TEST_F(DrawQueueTest, TheHighResolutionModeMakesMaterialsInterpenetrating) {
  const uint32_t m = models.model({{mat(0x01)}});
  struct Case {
    uint32_t video_mode;
    int32_t inter, image_read, want_inter;
  };
  const Case cases[] = {{0, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 1}, {2, 0, 0, 1}};
  for (const Case& c : cases) {
    ext::video_mode.set(g, c.video_mode);
    emits.clear();
    scene.reset();
    scene.push(m, 0, 0);
    scene.render(c.inter, c.image_read);
    ASSERT_EQ(emits.size(), 1u);
    EXPECT_EQ(emits[0].interpenetrating, c.want_inter) << "video mode " << c.video_mode << ", given " << c.inter;
    EXPECT_EQ(emits[0].image_read, c.image_read);
  }
}

TEST_F(DrawQueueTest, AnEmptyPassEmitsOnlyTheGeometryReset) {
  scene.reset();
  scene.render();
  EXPECT_EQ(emitted(), std::vector<Cmd>{kGeometryOff}) << listing();
  EXPECT_TRUE(emits.empty());
}

// Each colour makes three new keys, so 33 flushed colours fill 33 * 3 = 99 of the 100. Colour 33
// then gets key 0x0121 and fails at 0x0221, which loses its remaining parts. The queue must be
// emptied even when a flush stops early, or the old draws would stay beside the new one.
TEST_F(DrawQueueTest, TheHundredAndFirstKeyStopsItsFlushAndTheQueueIsEmptied) {
  const uint32_t m = models.model({{mat(0x01), mat(0x02), mat(0x03)}});
  scene.reset();
  for (int8_t c = 0; c < 34; c++) scene.push(m, 0, c);  // 33 flushes of three keys: 99 batches
  EXPECT_EQ(draw_batch_count.get(g), 99);
  scene.push(m, 0, 34);  // flushes colour 33: its first part takes the 100th key, the second stops the flush
  EXPECT_EQ(draw_batch_count.get(g), kDrawBatches);
  EXPECT_EQ(draw_instance_count.get(g), 100);
  EXPECT_EQ(draw_queue_count.get(g), 1) << "only the new draw is queued";
  scene.render();
  EXPECT_EQ(draw_instance_count.get(g), 100) << "no key left for colour 34";
  EXPECT_EQ(draw_queue_count.get(g), 0);
  EXPECT_EQ(scene.lists_drawn().size(), 100u);
  // Draws that found no key still took a reference when their run started, so the render has to
  // release those as well.
  EXPECT_EQ(unbalanced(), "");
}

// Full queues flush 15 * 32 = 480 instances. The colour change flushes the waiting 21, of which 20
// fit and the last is dropped. Colour 1 then still gets a key, which is why the batch count is 2
// while just one material is emitted.
TEST_F(DrawQueueTest, InstancesPastFiveHundredAreDroppedAndEmptyBatchesSkipped) {
  const uint32_t m = models.model({{mat(0x01)}});
  scene.reset();
  for (int i = 0; i < 501; i++) scene.push(m, 0, 0);
  scene.push(m, 0, 1);  // its batch is made, but no instance is left for it
  scene.render();
  EXPECT_EQ(draw_instance_count.get(g), kDrawInstances);
  EXPECT_EQ(draw_batch_count.get(g), 2);
  EXPECT_EQ(emits.size(), 1u) << "the empty batch is skipped";
  EXPECT_EQ(scene.lists_drawn().size(), 500u);
  EXPECT_EQ(unbalanced(), "");
}

TEST_F(DrawQueueTest, WithTheTouchedListFullADrawThatStartsABatchIsDropped) {
  const uint32_t m = models.model({{mat(0x01)}});
  scene.reset();
  // Alternating colours make each push start a new run, so each takes a touched entry. There are
  // just two keys and 256 instances, which keeps the limits of 100 batches and 500 instances out
  // of play.
  for (int i = 0; i < kTouchedModels; i++) scene.push(m, 0, static_cast<int8_t>(i % 2));
  EXPECT_EQ(touched_count.get(g), kTouchedModels);
  // The dropped draw alone uses kMatrix2, so looking for that address in the command list shows
  // whether it got through. The colour left behind is 1, that of draw 255.
  scene.push(m, 0, 0, {.matrix = kMatrix2});  // flushes the 256th draw, then is dropped
  EXPECT_EQ(draw_instance_count.get(g), kTouchedModels);
  EXPECT_EQ(draw_queue_count.get(g), 0);
  EXPECT_EQ(draw_queue_colour.get(g), 1) << "the current keys stay";
  scene.render();
  EXPECT_EQ(scene.lists_drawn().size(), 256u);
  for (const Cmd& c : emitted()) EXPECT_NE(c.w1, kMatrix2);
  EXPECT_EQ(touched.size(), 256u);
  EXPECT_EQ(unbalanced(), "");
}

TEST_F(DrawQueueTest, AMaterialThatIsSkippedDropsItsBatch) {
  const uint32_t m = models.model({{mat(0x01, kMatEnvMapLayer, 0x100, 0x100), mat(0x02)}});
  // A result of 0 from the faked emit means skip this material. The part also has the layer flag
  // and texture scales, so a leak would show as a layer, a G_TEXTURE or a G_DL.
  emit_results[models.material(m, 0, 0)] = 0;
  scene.reset();
  scene.push(m, 0, 0);
  scene.render();
  EXPECT_EQ(scene.emitted_materials(), (std::vector<uint32_t>{models.material(m, 0, 0), models.material(m, 0, 1)}))
      << "and the skipped batch is not deferred";
  std::vector<Cmd> want{material_marker(models.material(m, 0, 1))};
  for (const Cmd& x : scene.plain_instance(kMatrix, models.entry0(m), models.list(m, 0, 1))) want.push_back(x);
  want.push_back(kGeometryOff);
  EXPECT_EQ(emitted(), want) << listing();
}

TEST_F(DrawQueueTest, TheRoutinesNothingCalls) {
  const uint32_t pair = place_zeros(8);
  g.write_u32(pair + 4, 0x1234);
  call_guest(g, sym::word_pair_reset, pair);
  EXPECT_EQ(g.u32(pair), 0xFFFFFFFFu);
  EXPECT_EQ(g.u32(pair + 4), 0u);

  // The four batch links get a non-zero value first, so that the zeros read back must come from
  // draw_batches_clear. The counts are set for the opposite reason: the routine has to leave them
  // alone.
  for (Global<uint32_t> w : {plain_batch_root, plain_batch_first, late_batch_root, late_batch_first})
    w.set(g, 0x80301000);
  draw_batch_count.set(g, 7);
  draw_instance_count.set(g, 9);
  call_guest(g, sym::draw_batches_clear);
  for (Global<uint32_t> w : {plain_batch_root, plain_batch_first, late_batch_root, late_batch_first})
    EXPECT_EQ(w.get(g), 0u);
  EXPECT_EQ(draw_batch_count.get(g), 7) << "the counts stay";
  EXPECT_EQ(draw_instance_count.get(g), 9);

  // Called without a render, it emits the same three opening commands that a layer gets within a
  // pass.
  call_guest(g, sym::envmap_layer_begin);
  EXPECT_EQ(emitted(),
            (std::vector<Cmd>{material_marker(kEnvmapMaterial), {0xD9FFFFFF, 0x00270404}, {0xE200001C, 0xC8104F50}}))
      << listing();

  combine_mode_cache.set(g, 3);
  render_mode_cache.set(g, 4);
  call_guest(g, sym::render_modes_invalidate);
  EXPECT_EQ(combine_mode_cache.get(g), kNoMode);
  EXPECT_EQ(render_mode_cache.get(g), kNoMode);
}

// --- model_draw_by_id ---

constexpr uint32_t kKey = 0x00610000;
constexpr uint32_t kDataOffset = 0x40, kDataSize = 0x180;

// Puts a 24-byte header and a loaded model in guest memory but does not answer requests for them.
// A resource stays pending until a test calls answer, so each test chooses how far
// model_draw_by_id gets.
class ModelDrawByIdTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene.set_up();
    rendertest::Blob b;
    // The third and fourth words bound the model's data: 0x40 to 0x40 + 0x180 = 0x1C0. The second
    // request is built from them, with key 0x00610040 and size 0x180.
    for (uint32_t w : {2u, 0x10u, kDataOffset, kDataOffset + kDataSize, 0u, 0u}) rendertest::put_be32(b, w);
    header = make_handle(place(b));
    m = models.model({{mat(0x01)}});
  }
  void draw(uint32_t sync) {
    call_guest(g, sym::model_draw_by_id, kKey, kMatrix, kLights, 1u, int8_t{0}, int8_t{2}, sync);
  }
  uint32_t header = 0, m = 0;
  QueueScene scene{*this};
  decltype(QueueScene::models)& models = scene.models;
};

// The header is requested with sync 0 although the caller passed 1; the caller's value reaches the
// model request alone. With no header there is nothing to release.
TEST_F(ModelDrawByIdTest, APendingHeaderDrawsNothing) {
  scene.reset();
  draw(1);
  EXPECT_EQ(gets, (std::vector<rendertest::ResGetCall>{{kKey, 24, 0, 0, 0, 0}}));
  EXPECT_EQ(draw_queue_count.get(g), 0);
  EXPECT_TRUE(releases.empty());
}

// The header has arrived by now, so its reference must be given back on this early exit too, while
// the model, which never arrived, is not released.
TEST_F(ModelDrawByIdTest, APendingModelReleasesTheHeader) {
  answer(kKey, header);
  scene.reset();
  draw(0);
  ASSERT_EQ(gets.size(), 2u);
  EXPECT_EQ(gets[1], (rendertest::ResGetCall{kKey + kDataOffset, kDataSize, 0, 0, sym::model_prepare_callback, 0}));
  EXPECT_EQ(releases, std::vector<uint32_t>{header});
  EXPECT_EQ(draw_queue_count.get(g), 0);
  EXPECT_EQ(unbalanced(), "");
}

TEST_F(ModelDrawByIdTest, ALoadedModelIsQueuedAndBothReferencesGiven) {
  answer(kKey, header);
  answer(kKey + kDataOffset, m);
  scene.reset();
  draw(1);
  ASSERT_EQ(gets.size(), 2u);
  EXPECT_EQ(gets[1].sync, 1u);
  EXPECT_EQ(draw_queue_count.get(g), 1);
  EXPECT_EQ(draw_queue_model.get(g), m);
  EXPECT_EQ(draw_queue_colour.get(g), 2);
  const uint32_t e = kDrawQueueBase;
  EXPECT_EQ(g.read(e, DrawQueueEntry::matrix), kMatrix);
  EXPECT_EQ(g.read(e, DrawQueueEntry::lights), kLights);
  EXPECT_EQ(g.read(e, DrawQueueEntry::segment2), 0u);
  EXPECT_EQ(g.read(e, DrawQueueEntry::segment1), 0u);
  EXPECT_EQ(g.read(e, DrawQueueEntry::geometry), 1u);
  EXPECT_EQ(addrefs, std::vector<uint32_t>{m}) << "the pass's own reference";
  // Both references from the requests are returned before the draw call ends. The model stays held
  // by the reference the queue took for the pass, and the render below releases that one.
  EXPECT_EQ(releases, (std::vector<uint32_t>{m, header}));
  scene.render();
  EXPECT_EQ(touched, std::vector<uint32_t>{m});
  EXPECT_EQ(scene.lists_drawn(), std::vector<uint32_t>{models.list(m, 0, 0)});
  EXPECT_EQ(unbalanced(), "");
}

}  // namespace
