// The draw variants of actor and behaviour code: where each takes its matrices, lights and colour
// indices; the flash tint; and the ground shadow quad.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/draw_fixture.h"

namespace {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::actor::DrawRecord;
using gbi::Cmd;
using game::guest::call_guest;
using rendertest::mat;
using namespace game::render;  // records and flags

// These addresses only need to differ from one another, so that an address found in the display
// list shows where a routine took it from. The tests never pass kActorMatrices as an argument: it
// can reach the list only through the actor's node_matrices field.
constexpr uint32_t kSegment1 = 0x80300000;
constexpr uint32_t kLights = 0x80300100;
constexpr uint32_t kActorMatrices = 0x80300400;

// Holds one model whose four parts cover the flag combinations, plus an actor and a draw record
// that points at the model. The actor's four colour fields hold different values, so a colour
// index that reaches a part names the field it was read from.
class ModelVariantsTest : public rendertest::RenderTest {
 protected:
  rendertest::DrawnModels models{*this};
  void SetUp() override {
    RenderTest::SetUp();
    models.set_up();
    // Parts without a colour flag, with A (0x20000), with B (0x40000), with both.
    m = models.model(
        {{mat(0x01), mat(0x02, kMatColourA), mat(0x03, kMatColourB), mat(0x04, kMatColourA | kMatColourB)}});
    actor = place_zeros(Actor::size);
    g.write(actor, Actor::node_matrices, kActorMatrices);
    g.write(actor, Actor::colour_2e7, 0x21);
    g.write(actor, Actor::colour_2eb, 0x22);
    g.write(actor, Actor::colour_2ef, 0x23);
    g.write(actor, Actor::colour_35d, 0x24);
    record = place_zeros(DrawRecord::size);
    g.write(record, DrawRecord::model, m);
    g.write(record, DrawRecord::variant, 0);
    // With parity 1 the expected lights are the actor's second sample, which is why light_sample()
    // adds one sample size to light_even. Changing the parity here means changing that address
    // too.
    game::kernel::words::frame_parity.set(g, 1);
  }
  uint32_t light_sample() const { return actor + Actor::light_even + Actor::light_sample_size; }
  uint32_t controller() const { return actor + Actor::controller; }
  uint32_t m = 0, actor = 0, record = 0;
};

// Every case draws the same model, and the fourth colour shows which flag wins when a part has
// both. Tinted 1 gives {0, 7, 0x21, 0x21}, so B beats A; tinted 2 gives {0, 0x24, 7, 0x24}, so A
// beats B.
TEST_F(ModelVariantsTest, WhereEachVariantTakesItsInputs) {
  struct Case {
    const char* name;
    // The last two cases ignore the argument, so both of their expected lists are the same.
    std::function<void(int8_t colour)> draw;
    std::vector<int8_t> colours;            // of the four parts for a colour argument of 7
    // A colour argument of -1 arrives as index 0, but only in the parts that take the argument;
    // parts coloured from another source keep their value.
    std::vector<int8_t> colours_minus_one;  // ... of -1
    uint32_t segment1, lights, load_flags;
  };
  const Case cases[] = {
      {"tinted 1",
       [&](int8_t c) { call_guest(g, sym::model_draw_tinted_1, actor, m, kSegment1, kLights, 0, 0u, int8_t{0}, c); },
       {0, 7, 0x21, 0x21},
       {0, 0, 0x21, 0x21},
       kSegment1,
       kLights,
       4},
      {"tinted 2",
       [&](int8_t c) { call_guest(g, sym::model_draw_tinted_2, actor, m, kSegment1, kLights, 0, 0u, int8_t{0}, c); },
       {0, 0x24, 7, 0x24},
       {0, 0x24, 0, 0x24},
       kSegment1,
       kLights,
       4},
      {"tinted 3",
       [&](int8_t c) { call_guest(g, sym::model_draw_tinted_3, actor, m, kSegment1, kLights, 0, 0u, int8_t{0}, c); },
       {0, 7, 0x23, 0x23},
       {0, 0, 0x23, 0x23},
       kSegment1,
       kLights,
       4},
      {"tinted by arguments",
       [&](int8_t c) {
         // This routine gets no actor, so the B colour is its last argument, 0x35, where tinted 1
         // and 3 read an actor field.
         call_guest(g, sym::model_draw_tinted_args, m, kSegment1, kLights, 0, 0u, int8_t{0}, c, int8_t{0x35});
       },
       {0, 7, 0x35, 0x35},
       {0, 0, 0x35, 0x35},
       kSegment1,
       kLights,
       4},
      {"actor",
       [&](int8_t) { call_guest(g, sym::model_draw_actor, actor, guest::unread, record); },
       {0, 0x21, 0x22, 0x21},
       {0, 0x21, 0x22, 0x21},
       kActorMatrices,
       light_sample(),
       0},
      {"flash",
       [&](int8_t) { call_guest(g, sym::model_draw_flash, actor, controller(), record); },
       {0, 0x21, 0, 0x21},
       {0, 0x21, 0, 0x21},
       kActorMatrices,
       light_sample(),
       0},
  };
  for (const Case& c : cases) {
    for (int8_t arg : {int8_t{7}, int8_t{-1}}) {
      SCOPED_TRACE(std::string(c.name) + ", colour argument " + std::to_string(arg));
      clear_list();
      // Both vectors collect across draws. Without the clearing, touched would hold more than the
      // single entry expected below.
      emits.clear(), touched.clear();
      c.draw(arg);
      EXPECT_EQ(models.emitted_colours(), arg == 7 ? c.colours : c.colours_minus_one);
      for (const rendertest::EmitCall& e : emits) {
        EXPECT_EQ(e.interpenetrating, 1);
        EXPECT_EQ(e.image_read, 1);
        EXPECT_EQ(e.load_flags, c.load_flags);
      }
      const std::vector<Cmd> cmds = emitted();
      // Guards the fixed indexes below, the highest of which is 6.
      ASSERT_GE(cmds.size(), 7u);
      // 0xDB06 sets a segment base and its low half is the segment number times 4, so 4 is segment
      // 1 and 8 is segment 2. The tinted calls pass 0 for segment 2, and the model's own entry is
      // used instead.
      EXPECT_EQ(cmds[0], (Cmd{0xDB060004, c.segment1}));
      EXPECT_EQ(cmds[1], (Cmd{0xDB060008, models.entry0(m)}));
      EXPECT_EQ(cmds[6], (Cmd{0xDC08090A, c.lights}));
      EXPECT_EQ(touched, std::vector<uint32_t>{m});
    }
  }
}

TEST_F(ModelVariantsTest, AStillLoadingPartIsLeftOut) {
  const uint32_t three = models.model({{mat(0x01), mat(0x02), mat(0x03)}});
  // A material result of 0 marks the middle part as not ready. The draw must skip both its marker
  // and its list, yet go on to the third part.
  emit_results[models.material(three, 0, 1)] = 0;
  call_guest(g, sym::model_draw_tinted_1, actor, three, kSegment1, kLights, 1, 0u, int8_t{0}, int8_t{0});
  // The light count word 0x18 is one light times 24 bytes. The directional light sits 8 bytes into
  // the block, after the ambient one, so kLights + 8 is loaded first and kLights second.
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xDB060004, kSegment1},
                                         {0xDB060008, models.entry0(three)},
                                         {0xE7000000, 0},
                                         {0xD9FFFFFF, 0x80},
                                         {0xDB020000, 0x18},
                                         {0xDC08060A, kLights + 8},
                                         {0xDC08090A, kLights},
                                         material_marker(models.material(three, 0, 0)),
                                         {0xDE000000, models.list(three, 0, 0)},
                                         material_marker(models.material(three, 0, 2)),
                                         {0xDE000000, models.list(three, 0, 2)}}))
      << listing();
}

// With a null light address the first material follows the geometry command directly, at index 4,
// with no light commands between. The nonzero segment 2 argument replaces the model's own entry.
TEST_F(ModelVariantsTest, NoLightsAndAGivenSegment2) {
  call_guest(g, sym::model_draw_tinted_args, m, kSegment1, 0u, 0, 0x80301000u, int8_t{0}, int8_t{0}, int8_t{0});
  const std::vector<Cmd> cmds = emitted();
  EXPECT_EQ(std::vector<Cmd>(cmds.begin(), cmds.begin() + 5),
            (std::vector<Cmd>{{0xDB060004, kSegment1},
                              {0xDB060008, 0x80301000},
                              {0xE7000000, 0},
                              {0xD9FFFF7F, 0},
                              material_marker(models.material(m, 0, 0))}))
      << listing();
}

TEST_F(ModelVariantsTest, TheActorsLitFlagSetsTheGeometryBit) {
  struct Case {
    uint32_t flags;
    Cmd geometry;
  };
  // Only bit 0x20000000 counts: 0xDFFFFFFF has every other bit set and still clears the geometry
  // bit. In a 0xD9 command the low 24 bits of the first word are the bits to keep and the second
  // word the bits to set, so 0xFFFF7F drops 0x80.
  const Case cases[] = {{0x20000000, {0xD9FFFFFF, 0x80}}, {0xDFFFFFFF, {0xD9FFFF7F, 0}}, {0x20, {0xD9FFFF7F, 0}}};
  for (const Case& c : cases) {
    for (uint32_t routine : std::initializer_list<uint32_t>{sym::model_draw_actor, sym::model_draw_flash}) {
      clear_list();
      g.write(actor, Actor::flags, c.flags);
      call_guest(g, routine, actor, controller(), record);
      EXPECT_EQ(emitted().at(3), c.geometry) << std::hex << "flags 0x" << c.flags << ", routine 0x" << routine;
    }
  }
}

TEST_F(ModelVariantsTest, TheFlashTintRunsDownWithTheFrameStep) {
  data::flash_grey.set(g, 180.0f);
  data::flash_alpha_scale.set(g, 100.0f);
  game::kernel::words::frame_step.set(g, 1.0f);
  struct Seen {
    int32_t mode;
    float r, g, b, alpha;
  };
  std::vector<Seen> seen;
  // The tint has to be read while a part is being emitted, because its mode is back at 0 once the
  // draw returns. The result of 1 reports the material as ready.
  fake(sym::material_emit, [&](guest::Guest& tg) {
    const uint32_t t = ModelTint::base;
    seen.push_back({tg.read(t, ModelTint::mode), tg.read(t, ModelTint::r), tg.read(t, ModelTint::g),
                    tg.read(t, ModelTint::b), tg.read(t, ModelTint::alpha)});
    tg.set_v0(1);
  });
  const uint32_t timer = controller();
  // Alpha comes from the timer before it is stepped: 0.5 x 100 = 50. The step of 1.0 would then
  // take the timer to -0.5, and it stops at 0.
  g.write(timer, ActorStateController::hit_flash_timer, 0.5f);
  call_guest(g, sym::model_draw_flash, actor, timer, record);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].mode, 3);
  EXPECT_EQ(seen[0].r, 180.0f);
  EXPECT_EQ(seen[0].g, 180.0f);
  EXPECT_EQ(seen[0].b, 180.0f);
  EXPECT_EQ(seen[0].alpha, 50.0f);
  EXPECT_EQ(g.read(timer, ActorStateController::hit_flash_timer), 0.0f);
  EXPECT_EQ(g.read(ModelTint::base, ModelTint::mode), 0);

  seen.clear();
  // A leftover mode of 5 shows that a draw with an expired timer writes mode 0 itself, before the
  // first part is emitted.
  g.write(ModelTint::base, ModelTint::mode, 5);
  call_guest(g, sym::model_draw_flash, actor, timer, record);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].mode, 0) << "no tint once the timer is out";
  EXPECT_EQ(g.read(timer, ActorStateController::hit_flash_timer), 0.0f);

  // A timer longer than one step loses exactly the step: 2.5 - 1.0 = 1.5.
  g.write(timer, ActorStateController::hit_flash_timer, 2.5f);
  call_guest(g, sym::model_draw_flash, actor, timer, record);
  EXPECT_EQ(g.read(timer, ActorStateController::hit_flash_timer), 1.5f);
}

TEST_F(ModelVariantsTest, TheShadowQuad) {
  const uint32_t mtx = 0x80301000;
  // The caches start with values that differ from the expected ones, so the checks after the draw
  // prove that the routine reset them.
  combine_mode_cache.set(g, 5);
  render_mode_cache.set(g, 6);
  tex_last_key.set(g, 0x00123400);
  call_guest(g, sym::draw_shadow_quad, mtx, 1, 0x80);
  // The load takes 0x7F + 1 = 128 texels of 16 bits, which is 256 bytes, or 16 x 16 texels of 8
  // bits. The tile size agrees: 0x3C is 15 in quarter texels, the last texel on each axis. The
  // 0x80 argument becomes the alpha of the primitive colour.
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xFD900000, data::kShadowImage},
                                         {0xF5900000, 0x07080200},
                                         {0xE6000000, 0},
                                         {0xF3000000, 0x0707F400},
                                         {0xE7000000, 0},
                                         {0xF5880400, 0x00080200},
                                         {0xF2000000, 0x0003C03C},
                                         {0xFA000000, 0xFFFFFF80},
                                         {0xDA380003, mtx},
                                         {0xDE000000, data::kShadowQuadList1}}))
      << listing();
  // The quad sends its state without going through the caches' values, so they must end up
  // matching no mode and no texture; otherwise a later setter could take its state for already
  // set.
  EXPECT_EQ(combine_mode_cache.get(g), kNoMode);
  EXPECT_EQ(render_mode_cache.get(g), kNoMode);
  EXPECT_EQ(tex_last_key.get(g), 0u);

  clear_list();
  // The second argument picks the quad's list, 0 for List0 and 1 for List1. Index 7 is the
  // primitive colour command in the sequence above.
  call_guest(g, sym::draw_shadow_quad, mtx, 0, 0xFF);
  EXPECT_EQ(emitted().at(7), (Cmd{0xFA000000, 0xFFFFFFFF}));
  EXPECT_EQ(emitted().back(), (Cmd{0xDE000000, data::kShadowQuadList0}));
}

}  // namespace
