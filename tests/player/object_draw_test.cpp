// objects_draw, object_draw, object_draw_shadow, object_range_scale and
// object_draw_model.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actor/sym.h"
#include "game/collision/collision_records.h"
#include "game/collision/slope.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_draw_data.h"
#include "game/records/player/object_records.h"
#include "game/screen/view.h"
#include "tests/player/support/draw_fixture.h"
#include "tools/dlkit/dl.h"

namespace {

using namespace playertest;
using namespace game::player;
using game::screen::View;
using gbi::Cmd;
using gbi::Op;
using game::guest::call_guest;
using O = ObjectInstance;
namespace dd = game::player::object_draw_data;

constexpr uint32_t kMarkerHeader = 0x80497000;
// Written into the first word of an object's matrix slot before a draw. If the word is still there
// afterwards, no transform was made into that slot.
constexpr uint32_t kTransformSentinel = 0x5A5A5A5A;

// The object-draw tests' scene on the players' fixture holding it: the
// object and draw benches with a quad type and a model type.
struct DrawScene {
  // The benches below are initialised from fx, so fx has to stay declared ahead of them: members
  // are built in declaration order, not in the order of an initialiser list.
  explicit DrawScene(PlayerTest& fixture) : fx(fixture) {}
  PlayerTest& fx;
  // Order matters here. Both types are added and the model's is_model field is written before
  // build_types, and the command list is cleared last so that a test sees only the commands of its
  // own draws.
  void set_up() {
    objects.set_up();
    drawing.set_up();
    quad = objects.add_type(2000);
    model = objects.add_type(2001);
    // The non-zero value marks the type as a model and also comes back as the first argument of
    // model_draw_by_id, where the model test looks for it.
    fx.g.write(model, ObjectType::is_model, 0x00112233u);
    objects.build_types();
    drawing.clear_list();
  }
  ObjectBench objects{fx};
  DrawBench drawing{fx};
  uint32_t quad = 0, model = 0;
  // A live object of type t on the draw list: size 1, life 100, age 0, opacity 255.
  uint32_t make(uint32_t t, uint16_t id = 2000) {
    // The type record and the id are separate inputs: the quad type can be given id 2050 to reach
    // behaviour keyed on the id, while its flags and parameters still come from the quad record.
    const uint32_t o = call_guest<uint32_t>(fx.g, sym::object_alloc, objects.pool, 0u);
    fx.g.write(o, O::type, t);
    fx.g.write(o, O::type_id, id);
    // The loop zeroes all three position components; the next line then moves z to 100, so an
    // object stands at depth 100 unless a test moves it.
    for (uint32_t i = 0; i < 3; i++) fx.g.write(o, O::size_xyz[i], 1.0f), fx.g.write(o, O::pos[i], 0.0f);
    fx.g.write(o, O::pos[2], 100.0f);
    fx.g.write(o, O::life, int16_t{100});
    fx.g.write(o, O::age, 0.0f);
    fx.g.write(o, O::opacity, uint8_t{255});
    fx.g.write(o, O::floor, 0u);
    // This overwrites the whole flag word, so a test that needs another flag has to OR it in after
    // make returns.
    fx.g.write(o, O::flags, kObjectLive);
    // objects_draw walks the draw list, so without this insertion only a direct object_draw call
    // would reach the object.
    call_guest(fx.g, sym::object_draw_list_insert, objects.pool, o);
    return o;
  }
  // Calls object_draw directly instead of through the list walk. The flag is set by hand because
  // objects_draw leaves it set on an object whose matrix it has made, and object_draw is given
  // that same state here.
  void draw(uint32_t o, uint32_t v = PlayerTest::view(0)) {
    fx.g.write(o, O::flags, fx.g.read(o, O::flags) | kObjectTransformed);
    call_guest(fx.g, sym::object_draw, o, v);
  }
  // The first command of op in the list, or a zero command.
  Cmd first(Op op) const {
    // Returning a zero command lets callers read fields without a check, but an absent colour
    // command then reads as alpha 0. Tests that care whether a quad was drawn count tri2 commands
    // instead.
    for (const Cmd& c : drawing.list())
      if (c.op() == op) return c;
    return Cmd{0, 0};
  }
  int count(Op op) const {
    int n = 0;
    for (const Cmd& c : drawing.list()) n += c.op() == op;
    return n;
  }
  uint32_t prim_alpha() const { return first(Op::set_prim_color).w1 & 0xFF; }
  // Recovers the image index from the width field of the texture image command, in which image k
  // appears as k + 1. The full sequence test shows width 1 for image 0.
  int32_t image_drawn() const {
    return static_cast<int32_t>(gbi::decode_image(first(Op::set_texture_image)).width) - 1;
  }
};

// Fixture for the quad and model tests. Most tests take one of two routes: objects_draw on the
// pool, which covers culling, transforms and shadows, or scene.draw, which goes straight to
// object_draw. They then check the emitted command list, the log of faked calls, or the fields
// written back to the object.
class ObjectDrawTest : public PlayerTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because the benches write into the guest memory it prepares.
    PlayerTest::SetUp();
    scene.set_up();
  }
  DrawScene scene{*this};
  // These references let tests use the short names and still see values assigned later by set_up.
  // They bind to members of scene, so scene must be declared before them.
  decltype(DrawScene::objects)& objects = scene.objects;
  decltype(DrawScene::drawing)& drawing = scene.drawing;
  decltype(DrawScene::quad)& quad = scene.quad;
  decltype(DrawScene::model)& model = scene.model;
};

// Not even the opening pipe sync may appear when there is nothing to draw.
TEST_F(ObjectDrawTest, AnEmptyDrawListEmitsNothing) {
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  EXPECT_TRUE(drawing.list().empty());
}

TEST_F(ObjectDrawTest, OneVisibleQuadInOneViewGivesTheWholeSequence) {
  const uint32_t o = scene.make(quad);
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  // With a single view the quad loads its matrix straight from the object's own slot, which is why
  // slot appears in the matrix command below. With two views a pool matrix is used instead.
  const uint32_t slot = object_matrix_slot(g, o);
  // The quad is drawn in one-cycle mode, and the closing pair of commands puts the pipe back into
  // two-cycle mode. State, texture and colour come before the triangles that use them, so the
  // order is checked as well as the content.
  const std::vector<Cmd> want = {
      gbi::pipe_sync(),
      {0xE3000A01, 0x00000000},
      {0xD9F9FBFF, 0x00000000},
      {0xDA380003, slot},
      gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16, 1, kTexMem),
      {0xD9FFFF7F, 0x00000000},
      gbi::set_combine(24, 0),
      gbi::set_render_mode(19u << 3),
      {0x01004008, 0x800E9288},
      {0xFA000000, 0xFFFFFFFEu & 0x000000FE},
      {0x06000204, 0x00040600},
      gbi::pipe_sync(),
      {0xE3000A01, 0x00100000},
  };
  std::vector<Cmd> got = drawing.list();
  // A fatal check, because the loop below indexes got by the length of want.
  ASSERT_EQ(got.size(), want.size()) << dlkit::disasm(got);
  for (size_t i = 0; i < want.size(); i++) {
    // Only the alpha byte of this command is compared: make writes no colours, so the red, green
    // and blue bytes are not fixed by this test.
    if (want[i].op() == Op::set_prim_color) {
      EXPECT_EQ(got[i].w0, 0xFA000000u);
      // Full alpha times full opacity is 255 x 255 = 65025, and shifting right by 8 gives 254. A
      // fully opaque quad therefore carries 0xFE, not 0xFF.
      EXPECT_EQ(got[i].w1 & 0xFF, (255u * 255u) >> 8);
      continue;
    }
    EXPECT_EQ(got[i], want[i]) << i << ": " << dlkit::disasm(got[i]);
  }
  EXPECT_NE(g.read(o, O::flags) & kObjectTransformed, 0u);
  EXPECT_EQ(g.read(o, O::draw_alpha), static_cast<float>((255 * 255) >> 8));
}

// Each case isolates one rule. The floor case sets box to 1, so only the area mask can hide the
// object, and the bound and model cases set box to 0, so they are drawn only if the box result has
// no say.
TEST_F(ObjectDrawTest, CullingRules) {
  struct Case {
    const char* name;
    bool model, bound, disjoint_floor;
    uint32_t box;
    bool drawn;
  };
  const Case kCases[] = {
      {"box outside the frustum", false, false, false, 0, false},
      {"bound to an actor: no box test", false, true, false, 0, true},
      {"disjoint floor mask even when bound", false, true, true, 1, false},
      {"model object: never box-culled", true, false, false, 0, true},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    const uint32_t o = scene.make(c.model ? model : quad);
    if (c.bound) g.write(o, O::flags, g.read(o, O::flags) | kObjectBoundToActor);
    // The object's floor carries mask 0x0F and the view has 0xF0. The two share no bit, so the
    // object is culled even though it is bound to an actor.
    if (c.disjoint_floor) {
      g.write(o, O::floor, kFloorTri);
      g.write_u32(kFloorTri + 0x1C, 0x0F);
      g.write(view(0), View::area_mask, 0xF0u);
    }
    drawing.box_visible = c.box;
    call_guest(g, sym::objects_draw, objects.pool, view(0));
    // The two kinds leave different traces: a model shows up as a call to model_draw_by_id, a quad
    // as one tri2 command in the list.
    const bool drew = c.model ? !calls_named("model_draw_by_id").empty() : scene.count(Op::tri2) == 1;
    EXPECT_EQ(drew, c.drawn) << c.name;
    if (!c.drawn) {
      // Culling has to come before the texture request, otherwise hidden objects would still cause
      // loads.
      EXPECT_TRUE(calls_named("tex_request_load").empty()) << c.name << ": culled objects load nothing";
    }
  }
}

// Follows a model object through its three calls. The light sample is written into the object
// itself, the same address is handed to the model draw, and the object's matrix slot serves both
// the draw and the placing of its records.
TEST_F(ObjectDrawTest, ModelObjectDrawsWithLightSampleAndPlacesItsRecordsEvenWhenMaskCulled) {
  const uint32_t o = scene.make(model);
  g.write(o, O::model_count, uint8_t{2});
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  const uint32_t slot = object_matrix_slot(g, o), light = o + O::light_sample;
  EXPECT_EQ(calls_named("world_light_sample"),
            std::vector<std::string>{"world_light_sample 800C4A80 " + hex(o + 4) + " " + hex(light)});
  EXPECT_EQ(calls_named("model_draw_by_id"),
            std::vector<std::string>{"model_draw_by_id 00112233 " + hex(slot) + " " + hex(light) +
                                     " 00000000 00000000 FFFFFFFF 00000000"});
  // One call is expected although model_count is 2: the call takes the object, not a single
  // record.
  EXPECT_EQ(calls_named("model_records_place"),
            std::vector<std::string>{"model_records_place 800C6E08 " + hex(o) + " " + hex(slot)});

  // Mask-culled, transform not yet made this frame: the records still follow it.
  drawing.reset();
  const uint32_t c = scene.make(model);
  g.write(c, O::model_count, uint8_t{1});
  g.write(c, O::floor, kFloorTri);
  // A mask of 0 shares no bit with any view mask, so this object is culled whatever area the view
  // shows.
  g.write_u32(kFloorTri + 0x1C, 0);
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  EXPECT_TRUE(calls_named("model_draw_by_id").empty());
  EXPECT_EQ(calls_named("model_records_place").size(), 1u);
  // The transform is still made for a culled object because its model records are positioned from
  // it. Skipping it would leave the records behind when the object moves out of view.
  EXPECT_NE(g.read(c, O::flags) & kObjectTransformed, 0u);
}

// Record placement goes with making the transform. When the flag says the matrix already exists,
// both are skipped, but the model is still drawn with the matrix in the slot.
TEST_F(ObjectDrawTest, AnExistingTransformIsReusedAndPlacesNoRecords) {
  const uint32_t o = scene.make(model);
  g.write(o, O::model_count, uint8_t{1});
  g.write(o, O::flags, g.read(o, O::flags) | kObjectTransformed);
  const uint32_t slot = object_matrix_slot(g, o);
  // Must be written after make and before the draw, so that the surviving word can only mean the
  // draw left the slot alone.
  g.write_u32(slot, kTransformSentinel);
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  EXPECT_EQ(g.u32(slot), kTransformSentinel);
  EXPECT_TRUE(calls_named("model_records_place").empty());
  EXPECT_EQ(calls_named("model_draw_by_id").size(), 1u);
}

// With two views the quad's matrix differs per view, so each draw takes its own from the pool,
// while the object's slot is shared by both views and made in the first one only.
TEST_F(ObjectDrawTest, TwoViewsGiveEachQuadItsOwnPoolMatrixWhileTheSlotIsMadeOnce) {
  drawing.set_views(2);
  const uint32_t o = scene.make(quad);
  const uint32_t slot = object_matrix_slot(g, o);
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  g.write_u32(slot, kTransformSentinel);  // a second transform of the slot would overwrite it
  call_guest(g, sym::objects_draw, objects.pool, view(1));
  EXPECT_EQ(g.u32(slot), kTransformSentinel);
  std::vector<uint32_t> mtx;
  for (const Cmd& c : drawing.list())
    if (c.op() == Op::mtx) mtx.push_back(c.w1);
  // The second view's matrix lies 64 bytes after the first, the size of one fixed-point 4x4
  // matrix.
  EXPECT_EQ(mtx, (std::vector<uint32_t>{kPoolMatrices, kPoolMatrices + 64}));
}

TEST_F(ObjectDrawTest, AFullMatrixPoolSkipsTheQuadAfterReleasingTheTexture) {
  // Two views are needed for this case: with one view the quad uses the object's slot and an empty
  // pool would not stop it.
  drawing.set_views(2);
  drawing.matrices_left = 0;
  scene.draw(scene.make(quad));
  EXPECT_EQ(scene.count(Op::tri2), 0);
  // The texture reference is already held when the pool turns out to be empty, so it must be given
  // back exactly once on this early exit.
  EXPECT_EQ(calls_named("res_release"), std::vector<std::string>{"res_release " + hex(kTexMem)});
}

TEST_F(ObjectDrawTest, AnUnloadedTextureSkipsTheQuadNotTheShadow) {
  // The shadow needs both the type flag and a non-zero shadow size, which is the float at 0x18 in
  // the sizes block.
  g.write(quad, ObjectType::flags, kTypeShadow);
  g.write_f32(objects.sub(quad, ObjectType::sizes.off) + 0x18, 1.0f);
  drawing.tex_loaded = false;
  const uint32_t o = scene.make(quad);
  // Having a floor makes the shadow take its ground height from actor_ground_height, so no
  // collision probe is needed here.
  g.write(o, O::floor, kFloorTri);
  // Answers with the identity quaternion, x, y and z 0 and w 1, so the shadow gets no tilt.
  fake(sym::tri_align_quat, [](guest::Guest& tg) {
    for (uint32_t k = 0; k < 4; k++) tg.write_f32(tg.a0() + 4 * k, k == 3 ? 1.0f : 0.0f);
  });
  record(sym::actor_ground_height, "actor_ground_height", 2);
  call_guest(g, sym::objects_draw, objects.pool, view(0));
  EXPECT_EQ(scene.count(Op::tri2), 0);
  EXPECT_EQ(calls_named("draw_shadow_quad").size(), 1u);
}

// The frame position is truncated and then mapped by mode. With n = 4, back and forth repeats
// every 2 x (4 - 1) = 6 frames, so frame 4 gives image 2 and frame 7 gives image 1. Hold stops at
// image 3, and loop takes the remainder, so frame 9 gives 1. A single image would make the back
// and forth period 0, hence its own case. An unlisted mode just truncates 2.9 to 2.
TEST_F(ObjectDrawTest, ImageChoiceByFrameMode) {
  struct Case {
    const char* name;
    int8_t mode;
    int32_t n;
    std::vector<float> frame_pos;
    std::vector<int32_t> images;
  };
  const Case kCases[] = {
      {"back and forth", 3, 4, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 2, 1, 0, 1}},
      {"hold", 1, 4, {2, 3, 4, 9}, {2, 3, 3, 3}},
      {"loop", 2, 4, {3, 4, 5, 9}, {3, 0, 1, 1}},
      {"back and forth, one image", 3, 1, {0, 3}, {0, 0}},
      {"other mode: unchanged", 7, 4, {2.9f}, {2}},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    g.write(quad, ObjectType::frame_mode, c.mode);
    drawing.tex_images = c.n;
    const uint32_t o = scene.make(quad);
    std::vector<int32_t> got;
    for (float f : c.frame_pos) {
      // The same object is drawn repeatedly, so the list is cleared each time; image_drawn reads
      // the first texture command it finds.
      drawing.clear_list();
      g.write(o, O::frame_pos, f);
      scene.draw(o);
      got.push_back(scene.image_drawn());
    }
    EXPECT_EQ(got, c.images) << c.name;
  }
}

TEST_F(ObjectDrawTest, PlayOnceOnTheLastImageEndsTheLife) {
  g.write(quad, ObjectType::frame_mode, int8_t{0});
  // The life fade makes alpha depend on age, which lets the last check tell whether the draw used
  // the old age or the new one.
  g.write(quad, ObjectType::flags, kTypeLifeFade);
  const uint32_t o = scene.make(quad);
  g.write(o, O::frame_pos, 2.0f);
  scene.draw(o);
  EXPECT_EQ(scene.image_drawn(), 2);
  EXPECT_EQ(g.read(o, O::age), 0.0f);
  drawing.clear_list();
  g.write(o, O::frame_pos, 3.5f);
  scene.draw(o);
  EXPECT_EQ(scene.image_drawn(), 3);
  // Reaching the last image sets the age to the life of 100, which ends the object. The alpha of
  // this draw still comes from age 0: 254, where age 100 would have faded it to 0.
  EXPECT_EQ(g.read(o, O::age), 100.0f);
  EXPECT_EQ(scene.prim_alpha(), (255u * 255u) >> 8) << "this draw fades by the age it began with";
}

// Mode 4 picks a new image on every draw. Mode 5 picks one on the first draw, stores it in
// rand_frame and keeps using it.
TEST_F(ObjectDrawTest, RandomModesDrawAnewOrOnce) {
  for (int8_t mode : {int8_t{4}, int8_t{5}}) {
    drawing.reset();
    g.write(quad, ObjectType::frame_mode, mode);
    drawing.tex_images = 7;
    objects.set_rand_state(12345);
    // A host copy of the generator, started from the same seed as the guest's. The two stay in
    // step only if each image choice takes one number and nothing else takes any in between.
    HostRandom r(12345);
    const uint32_t o = scene.make(quad);
    // A negative value means that no image has been chosen yet.
    g.write(o, O::rand_frame, int8_t{-1});
    std::vector<int32_t> got, want;
    // Takes the first random number for both modes. In mode 4 it is the expected image of draw 0,
    // and only draws 1 and 2 take further numbers.
    const int32_t once = r.next() % 7;
    for (int k = 0; k < 3; k++) {
      drawing.clear_list();
      scene.draw(o);
      got.push_back(scene.image_drawn());
      want.push_back(mode == 5 ? once : (k == 0 ? once : r.next() % 7));
    }
    EXPECT_EQ(got, want) << "mode " << int{mode};
    if (mode == 5) {
      EXPECT_EQ(g.read(o, O::rand_frame), once);
    }
  }
}

// Runs every listed mode with a count of 0, because looping and random choice both divide by the
// count. The draw has to stop before that, without loading the texture and with its reference
// released once.
TEST_F(ObjectDrawTest, ATextureWithoutImagesDrawsNoQuadAndReleasesItsReference) {
  for (int8_t mode : {int8_t{0}, int8_t{1}, int8_t{2}, int8_t{3}, int8_t{4}, int8_t{5}}) {
    drawing.reset();
    g.write(quad, ObjectType::frame_mode, mode);
    drawing.tex_images = 0;
    scene.draw(scene.make(quad));
    EXPECT_EQ(scene.count(Op::tri2), 0) << "mode " << int{mode};
    EXPECT_TRUE(calls_named("tex_load").empty());
    EXPECT_EQ(calls_named("res_release"), std::vector<std::string>{"res_release " + hex(kTexMem)});
  }
}

// The alpha column is the value before opacity; the check then applies (255 x alpha) >> 8, so 127
// is drawn as 126. The rows with kind 3 get no distance fade, which leaves the age rules on their
// own.
TEST_F(ObjectDrawTest, AlphaByAgeTypeAndFades) {
  struct Case {
    const char* name;
    uint16_t id;
    bool life_fade;
    int16_t life;
    float age;
    int8_t fade_in, fade_out, kind;
    float depth, far;
    int32_t alpha;  // before the opacity
  };
  // Id 2050 stays opaque for 10 frames and fades over the rest: 20 x 255 / 40 = 127. With life 10
  // that remainder is 0, so the 2095 row guards a division by zero. The life fade replaces the
  // hold: 45 x 255 / 50 = 229. Fade-in uses (age + 1) / (fade_in + 1), here 2/4, and fade-out uses
  // (life - age) / (fade_out + 1), here 2/5. For distance, kind 1 rises with depth up to half the
  // far distance: 250 of 500 gives 127.
  const Case kCases[] = {
      {"2050 in its first 10 frames", 2050, false, 50, 9.0f, 0, 0, 3, 100, 1000, 255},
      {"2050 after 10 frames", 2050, false, 50, 30.0f, 0, 0, 3, 100, 1000, (50 - 30) * 255 / 40},
      {"2056 at the end of life", 2056, false, 50, 50.0f, 0, 0, 3, 100, 1000, 0},
      {"2095 with life 10", 2095, false, 10, 10.0f, 0, 0, 3, 100, 1000, 255},
      {"2050 with the life fade", 2050, true, 50, 5.0f, 0, 0, 3, 100, 1000, (50 - 5) * 255 / 50},
      {"plain type", 2000, false, 50, 40.0f, 0, 0, 3, 100, 1000, 255},
      {"fade-in", 2000, false, 50, 1.0f, 3, 0, 3, 100, 1000, 255 * 2 / 4},
      {"fade-out", 2000, false, 50, 48.0f, 0, 4, 3, 100, 1000, 255 * 2 / 5},
      {"fade-out past the life", 2000, false, 50, 51.0f, 0, 4, 3, 100, 1000, 0},
      {"distance kind 0 near", 2000, false, 50, 0.0f, 0, 0, 0, 100, 1000, 255},
      {"distance kind 0 far", 2000, false, 50, 0.0f, 0, 0, 0, 800, 1000, static_cast<int32_t>(255 * 0.4f)},
      {"distance kind 2 far", 2000, false, 50, 0.0f, 0, 0, 2, 900, 1000, static_cast<int32_t>(255 * 0.4f)},
      {"distance kind 1 at D/2", 2000, false, 50, 0.0f, 0, 0, 1, 500, 1000, 255},
      {"distance kind 1 nearer", 2000, false, 50, 0.0f, 0, 0, 1, 250, 1000, 127},
      {"kind 0 with fade distance 0", 2000, false, 50, 0.0f, 0, 0, 0, 100, 0, 0},
      {"kind 1 with fade distance 0", 2000, false, 50, 0.0f, 0, 0, 1, 100, 0, 0},
      {"kind 2 at depth 0, distance 0", 2000, false, 50, 0.0f, 0, 0, 2, 0, 0, 255},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    // Writes the full flag word in both cases, so a life fade from an earlier row cannot carry
    // over.
    g.write(quad, ObjectType::flags, c.life_fade ? kTypeLifeFade : 0u);
    const uint32_t p = objects.params(quad);
    g.write_u8(p + 9, static_cast<uint8_t>(c.fade_in));
    g.write_u8(p + 10, static_cast<uint8_t>(c.fade_out));
    g.write(p, ObjectSpawnParams::draw_class, c.kind);
    g.write(view(0), View::far_dist, c.far);
    const uint32_t o = scene.make(quad, c.id);
    g.write(o, O::life, c.life);
    g.write(o, O::age, c.age);
    // The z position acts as the depth from the view, which the distance kinds compare with
    // far_dist.
    g.write(o, O::pos[2], c.depth);
    scene.draw(o);
    EXPECT_EQ(scene.prim_alpha(), static_cast<uint32_t>(255 * c.alpha) >> 8) << c.name;
  }
}

// Each channel moves from the object's own colour toward the end colour in the type by age / life,
// and is then limited. At age 50 of 100, red goes from 100 halfway to 200, giving 150.
TEST_F(ObjectDrawTest, ColoursBlendTowardTheirEndsAndClamp) {
  tftest::DataImageWriter(g).put(dd::prim_limit[1], 99.0f);
  // This format brings the env colour into the list, so the blends of both colours can be checked.
  drawing.tex_format = 3;
  // The end colours are three bytes each, at offset 6 for the first colour and offset 9 for the
  // second.
  const uint32_t spec = objects.sub(quad, ObjectType::colours.off);
  const uint8_t end1[3] = {200, 150, 0}, end2[3] = {0, 255, 40};
  for (uint32_t k = 0; k < 3; k++) g.write_u8(spec + 6 + k, end1[k]), g.write_u8(spec + 9 + k, end2[k]);
  const uint32_t o = scene.make(quad);
  const uint8_t c1[3] = {100, 50, 10}, c2[3] = {100, 55, 40};
  for (uint32_t k = 0; k < 3; k++) g.write(o, O::colour1[k], c1[k]), g.write(o, O::colour2[k], c2[k]);
  g.write(o, O::age, 50.0f);  // half the life
  scene.draw(o);
  // prim: 150, 100 is above its limit 99 -> 255, 5; env: 50, 155, 40.
  EXPECT_EQ(scene.first(Op::set_prim_color).w1 >> 8, (150u << 16) | (255u << 8) | 5u);
  EXPECT_EQ(scene.first(Op::set_env_color).w1, (50u << 24) | (155u << 16) | (40u << 8) | 0xFFu);

  // Past the end of life with a fraction limit of 2: channels run beyond both ends.
  tftest::DataImageWriter(g).put(dd::life_fraction_max, 2.0f);
  g.write(o, O::age, 200.0f);
  drawing.clear_list();
  scene.draw(o);
  // Age 200 of 100 gives a fraction of 2. Red is 100 + 2 x 100 = 300, held at 255; green is 250,
  // above its limit of 99 and so 255; blue is 10 - 20, held at 0. The env channels go the same
  // way: -100 to 0, 455 to 255, and 40 stays 40.
  EXPECT_EQ(scene.first(Op::set_prim_color).w1 >> 8, (255u << 16) | (255u << 8) | 0u);
  EXPECT_EQ(scene.first(Op::set_env_color).w1, (0u << 24) | (255u << 16) | (40u << 8) | 0xFFu);
}

// The render mode depends on the floor flag, the type flags, the selector and option bit 0x40,
// while the combine mode follows the texture format: 24 for formats 0 and 1, 29 for 3, and none
// for 2.
TEST_F(ObjectDrawTest, RenderAndCombineModes) {
  struct Case {
    const char* name;
    uint32_t object_flags, type_flags;
    int8_t selector;
    uint32_t option;
    uint8_t format;
    int32_t render, combine;  // combine -1: none set
    bool scale;
  };
  const Case kCases[] = {
      {"on the floor", kObjectOnFloor, 0, 0, 0, 0, 15, 24, true},
      {"type 0x400 off selector 4", 0, kTypeFloorSnap, 2, 0, 1, 15, 24, false},
      {"type 0x400 with selector 4", 0, kTypeFloorSnap, 4, 0, 3, 19, 29, false},
      {"pair, option on", 0, kTypeRenderPair, 0, 0x40, 0, 17, 24, false},
      {"pair, option off", 0, kTypeRenderPair, 0, 0, 0, 13, 24, false},
      {"plain, option on", 0, 0, 0, 0x40, 2, 18, -1, false},
      {"plain, option off", 0, 0, 0, 0, 2, 19, -1, false},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    g.write(quad, ObjectType::flags, c.type_flags);
    g.write(objects.params(quad), ObjectSpawnParams::selector, c.selector);
    game::kernel::state::option_word0.set(g, c.option);
    drawing.tex_format = c.format;
    const uint32_t o = scene.make(quad);
    // ORed in after make, which resets the flag word to live only.
    g.write(o, O::flags, g.read(o, O::flags) | c.object_flags);
    scene.draw(o);
    // The mode number sits above the low three bits of the command word, so 19 is stored as 19 <<
    // 3.
    EXPECT_EQ(scene.first(Op::set_other_mode_l).w1 >> 3, static_cast<uint32_t>(c.render)) << c.name;
    EXPECT_EQ(scene.count(Op::set_combine), c.combine < 0 ? 0 : 1) << c.name;
    if (c.combine >= 0) {
      EXPECT_EQ(scene.first(Op::set_combine).w0 & 0xFFFFFF, static_cast<uint32_t>(c.combine)) << c.name;
    }
    // width exponent 5, height 4: 1 << 11 and 1 << 10.
    const Cmd scale{0xD7FF0002, (1u << 11) << 16 | (1u << 10)};
    int n = 0;
    for (const Cmd& k : drawing.list()) n += k == scale;
    EXPECT_EQ(n, c.scale ? 2 : 0) << c.name;
  }
}

// The plain scales are 1 << 11 and 1 << 10. With both doubling flags they become 0x1000 and 0x800,
// the fourth and fifth arguments of tex_load.
TEST_F(ObjectDrawTest, TextureLoadArgumentsAndDoubledScales) {
  g.write(quad, ObjectType::flags, kTypeDoubleS | kTypeDoubleT);
  const uint32_t o = scene.make(quad);
  g.write(o, O::flags, g.read(o, O::flags) | kObjectUpdating);
  scene.draw(o);
  EXPECT_EQ(calls_named("tex_load"), std::vector<std::string>{"tex_load " + hex(o + O::tex) + " " + hex(kTexMem) +
                                                              " 00000000 00000000 00001000 00000800 00000001 "
                                                              "00000001 00000000"});
  // The first geometry command here clears nothing and sets bit 0x80, whereas the one in the full
  // sequence clears bits and sets none.
  EXPECT_EQ(scene.first(Op::geometry_mode), (Cmd{0xD9FFFFFF, 0x00000080}));
}

// With a timer length of 10 and a margin of 2, the quad is drawn at 1.0 and at 9.5, which is past
// 10 - 2, and hidden at 5.0. Without the target's descriptor bit it is drawn at 5.0 too.
TEST_F(ObjectDrawTest, TargetStatusHidesBoundTypesBetweenTheTimerEnds) {
  struct Case {
    const char* name;
    uint16_t id;
    uint32_t desc_bit;
    float run;
    bool drawn;
  };
  const Case kCases[] = {
      {"2064 early", 2064, 1, 1.0f, true},        {"2064 midway", 2064, 1, 5.0f, false},
      {"2064 near the end", 2064, 1, 9.5f, true}, {"2064 without the descriptor bit", 2064, 0, 5.0f, true},
      {"2068 midway", 2068, 1, 5.0f, false},
  };
  for (const Case& c : kCases) {
    drawing.reset();
    tftest::DataImageWriter d(g);
    d.put(dd::status_2064, 2.0f);
    d.put(dd::status_2068, 2.0f);
    const uint32_t t = kObjectMisc;
    g.write_u8(t, 1);
    // Both timer pairs get the same length and running value, so a row works whichever pair its id
    // reads.
    g.write_f32(t + 0x348, 10.0f), g.write_f32(t + 0x34C, c.run);
    g.write_f32(t + 0x354, 10.0f), g.write_f32(t + 0x358, c.run);
    result["actor_desc_bit14_0080"] = c.desc_bit;
    result["actor_desc_bit14_0200"] = c.desc_bit;
    const uint32_t o = scene.make(quad, c.id);
    g.write(o, O::target, t);
    scene.draw(o);
    EXPECT_EQ(scene.count(Op::tri2), c.drawn ? 1 : 0) << c.name;
  }
}

// The old draw_alpha of 3 must be replaced even though nothing is emitted. It becomes 255, not the
// 254 that a completed draw stores.
TEST_F(ObjectDrawTest, ANegativeAgeDrawsNothingButSetsTheStartAlpha) {
  const uint32_t o = scene.make(quad);
  g.write(o, O::age, -1.0f);
  g.write(o, O::draw_alpha, 3.0f);
  scene.draw(o);
  EXPECT_TRUE(drawing.list().empty());
  EXPECT_EQ(g.read(o, O::draw_alpha), 255.0f);
}

// --- shadow ---

class ObjectShadowTest : public PlayerTest {
 protected:
  uint32_t o = 0;
  // Read by the fakes when they are called, not when they are installed, so a test can change the
  // ground or the probe's answer between two draws.
  float ground = 0.0f;
  uint32_t probe_hit = 1;
  void SetUp() override {
    PlayerTest::SetUp();
    scene.set_up();
    tftest::DataImageWriter d(g);
    // Round constants that make the results easy to work out by hand: alpha is 200 - 2 x height,
    // held between 0 and 150, and the radius is 4 - 0.1 x height, not below 0.
    d.put(dd::probe_lift, 10.0f), d.put(dd::probe_length, 100.0f), d.put(dd::probe_half_angle, 0.5f);
    d.put(dd::shadow_alpha_loss, 2.0f), d.put(dd::shadow_alpha_base, 200.0f), d.put(dd::shadow_alpha_max, 150.0f);
    d.put(dd::shadow_size_factor, 1.0f), d.put(dd::shadow_model_factor, 2.0f), d.put(dd::shadow_size_loss, 0.1f);
    g.write_f32(objects.sub(quad, ObjectType::sizes.off) + 0x18, 4.0f);
    o = scene.make(quad);
    fake(sym::tri_align_quat, [](guest::Guest& tg) {
      for (uint32_t k = 0; k < 4; k++) tg.write_f32(tg.a0() + 4 * k, k == 3 ? 1.0f : 0.0f);
    });
    fake(sym::actor_ground_height, [this](guest::Guest& tg) { tg.set_fpr_f32(0, ground); });
    // Stands in for the collision probe. It logs where the probe starts and ends, then fills the
    // shared result record with the hit word and the ground height.
    fake(sym::collide_move, [this](guest::Guest& tg) {
      log.note("collide_move " + hex(tg.a1()) + " " + hex(tg.a2()) + " " + hex(tg.a3()) + " " + hex(tg.stack_arg(4)) +
               " probe y " + hexf(tg.f32(tg.a0() + 8)));
      const uint32_t r = game::collision::kHomeResult;
      tg.write_u32(r, probe_hit);
      tg.write_f32(r + 0x0C, ground);
      tg.write_f32(r + 0xE0, 0.0f), tg.write_f32(r + 0xE4, 0.0f), tg.write_f32(r + 0xE8, 1.0f);
    });
  }
  // The alpha and the x scale of the shadow drawn, or -1 for none.
  std::pair<int32_t, float> shadow() {
    // Clears earlier calls so that q[0] is the shadow of this draw, even when a test calls shadow
    // several times.
    log.clear();
    // Refills the pool for each draw, but leaves a count of 0 alone so that a test can keep the
    // pool empty.
    drawing.matrices_left = drawing.matrices_left > 0 ? 100 : 0;
    call_guest(g, sym::object_draw_shadow, o, guest::unread);
    const auto q = calls_named("draw_shadow_quad");
    if (q.empty()) return {-1, 0.0f};
    // The name, two eight-digit arguments and their spaces take 34 characters, so the alpha starts
    // at index 35.
    EXPECT_EQ(q[0].substr(0, 34), "draw_shadow_quad " + hex(kPoolMatrices) + " 00000001");
    const int32_t a = static_cast<int32_t>(std::stoul(q[0].substr(35), nullptr, 16));
    call_guest(g, sym::mtxf_from_fixed, kObjectMisc + 0x100, kPoolMatrices);
    // The length of the x and z parts of the first matrix row gives the scale whatever the turn
    // about the y axis. The matrix is converted from fixed point first.
    return {a, std::hypot(g.f32(kObjectMisc + 0x100), g.f32(kObjectMisc + 0x108))};
  }
  DrawScene scene{*this};
  decltype(DrawScene::objects)& objects = scene.objects;
  decltype(DrawScene::drawing)& drawing = scene.drawing;
  decltype(DrawScene::quad)& quad = scene.quad;
  decltype(DrawScene::model)& model = scene.model;
};

// At height 200 both formulas go below zero and are held at 0. The shadow is still drawn then,
// with alpha 0, as opposed to the -1 that means no shadow call at all.
TEST_F(ObjectShadowTest, OnAFloorAlphaAndRadiusFallWithHeight) {
  g.write(o, O::floor, kFloorTri);
  g.write(o, O::pos[1], 10.0f);
  ground = 0.0f;
  auto low = shadow();
  EXPECT_EQ(low.first, 150);             // 200 - 20 above the limit
  EXPECT_NEAR(low.second, 3.0f, 1e-3f);  // 4 - 10 x 0.1
  g.write(o, O::pos[1], 30.0f);
  auto high = shadow();
  EXPECT_EQ(high.first, 140);
  EXPECT_NEAR(high.second, 1.0f, 1e-3f);
  g.write(o, O::pos[1], 200.0f);
  auto gone = shadow();
  EXPECT_EQ(gone.first, 0);
  EXPECT_NEAR(gone.second, 0.0f, 1e-3f);
  EXPECT_TRUE(calls_named("collide_move").empty());
}

// The shadow quad itself is a logged call that adds no commands, so the list holds just the switch
// to two-cycle mode and the switch back, each after a pipe sync.
TEST_F(ObjectShadowTest, ThePipeIsTwoCycleAroundTheShadowQuad) {
  g.write(o, O::floor, kFloorTri);
  shadow();
  const std::vector<Cmd> want = {gbi::pipe_sync(), {0xE3000A01, 0x00100000}, gbi::pipe_sync(), {0xE3000A01, 0}};
  EXPECT_EQ(drawing.list(), want);
}

// With no floor the probe starts 10 above the object, at y = 20, and runs 100 down to y = -80 at
// the object's own x and z. The height over the ground is 10 - 4 = 6, so alpha is 188 held to 150.
// When the probe finds nothing, no shadow is drawn.
TEST_F(ObjectShadowTest, WithoutAFloorAProbeFindsTheGround) {
  g.write(o, O::pos[1], 10.0f);
  ground = 4.0f;
  auto s = shadow();
  EXPECT_EQ(calls_named("collide_move"),
            std::vector<std::string>{"collide_move 00000000 " + hexf(20.0f - 100.0f) + " " + hexf(100.0f) +
                                     " 800EC7E8 probe y " + hexf(20.0f)});
  EXPECT_EQ(s.first, 150);
  EXPECT_EQ(game::collision::kQuatSineScratch.get(g), std::sin(0.5f));
  probe_hit = 0;
  EXPECT_EQ(shadow().first, -1);
}

TEST_F(ObjectShadowTest, AFullMatrixPoolSkipsTheShadow) {
  g.write(o, O::floor, kFloorTri);
  drawing.matrices_left = 0;
  EXPECT_EQ(shadow().first, -1);
  // The matrix is taken before any pipe command is written, so running out leaves the list
  // untouched.
  EXPECT_TRUE(drawing.list().empty());
}

// With y and z at 0 the whole distance of 30000 lies along x, so the pulled-in centre can be read
// from the x translation, 48 bytes into the float matrix.
TEST_F(ObjectShadowTest, AFarCentreIsPulledTo20000) {
  g.write(o, O::floor, kFloorTri);
  g.write(o, O::pos[0], 30000.0f), g.write(o, O::pos[1], 0.0f), g.write(o, O::pos[2], 0.0f);
  shadow();
  call_guest(g, sym::mtxf_from_fixed, kObjectMisc + 0x100, kPoolMatrices);
  EXPECT_NEAR(g.f32(kObjectMisc + 0x100 + 48), 20000.0f, 1.0f);
}

TEST_F(ObjectShadowTest, TheLifeFadeScalesTheAlpha) {
  g.write(quad, ObjectType::flags, kTypeLifeFade);
  g.write(o, O::floor, kFloorTri);
  g.write(o, O::pos[1], 25.0f);  // alpha 150
  g.write(o, O::age, 75.0f);
  // Height 25 gives 200 - 50 = 150, and a quarter of the life is left: 37.5, truncated to 37.
  EXPECT_EQ(shadow().first, 37);  // 150 x 25 / 100
}

// The result is factor x distance x 2, where the factor goes from 1 near to 3 far. At 150 the
// first slope gives 50 x 0.01 = 0.5, under the limit, so the second slope sets the blend: 50 x
// 0.005 = 0.25, factor 1.5, result 450. At 300 the first slope gives 2, over the limit of 1, so
// the blend is 1 and the result 1800. Without the flag the plain value 7 is returned, whatever the
// distance.
TEST_F(ObjectDrawTest, RangeScaleByDistance) {
  tftest::DataImageWriter d(g);
  d.put(dd::range_start, 100.0f), d.put(dd::range_slope1, 0.01f), d.put(dd::range_limit, 1.0f);
  d.put(dd::range_slope2, 0.005f), d.put(dd::range_final, 2.0f), d.put(dd::range_plain, 7.0f);
  const uint32_t sizes = objects.sub(quad, ObjectType::sizes.off);
  g.write(sizes, SizeRanges::near_factor, 1.0f);
  g.write(sizes, SizeRanges::far_factor, 3.0f);
  const uint32_t o = scene.make(quad);
  struct Case {
    const char* name;
    uint32_t flags;
    float x, want;
  };
  const Case kCases[] = {
      {"without flag 0x4", 0, 50.0f, 7.0f},
      {"below the start", kTypeDepthSize, 50.0f, 1.0f * 50.0f * 2.0f},
      {"in the slope", kTypeDepthSize, 150.0f, (1.0f + 2.0f * (50.0f * 0.005f)) * 150.0f * 2.0f},
      {"past the limit", kTypeDepthSize, 300.0f, (1.0f + 2.0f * 1.0f) * 300.0f * 2.0f},
  };
  for (const Case& c : kCases) {
    g.write(quad, ObjectType::flags, c.flags);
    EXPECT_FLOAT_EQ(call_guest<float>(g, sym::object_range_scale, o, c.x), c.want) << c.name;
  }
}

// Called directly, the model branch samples the light and draws the model once, and it writes no
// commands of its own to the list.
TEST_F(ObjectDrawTest, DrawModelIsTheModelBranchAlone) {
  const uint32_t o = scene.make(model);
  call_guest(g, sym::object_draw_model, o);
  EXPECT_EQ(calls_named("world_light_sample").size(), 1u);
  EXPECT_EQ(calls_named("model_draw_by_id").size(), 1u);
  EXPECT_TRUE(drawing.list().empty());
}

}  // namespace
