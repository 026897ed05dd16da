// Actor drawing in the Views of one frame, the draw callbacks and the world
// transform, with the resources, the pose build, the light sample, the
// frustum test and the model draws faked.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/draw.h"
#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::CollisionTriangle;
using game::screen::View;
using game::guest::call_guest;
using C = ActorStateController;

// The keys name resources, and the res_get fake turns them into the handles below.
constexpr uint32_t kBankKey = 0x00A10000, kModelKey = 0x00A20000;
// A handle is the address of a word that holds the data's address. Checks on releases therefore
// compare the handle, and checks on posing compare the data.
constexpr uint32_t kBankHandle = 0x80280000, kBank = 0x80280040, kModelHandle = 0x80280100, kModel = 0x80280140;
constexpr uint32_t kView = 0x80281000, kView2 = 0x80282000, kFloor = 0x80283000, kNodes = 0x80283100;
constexpr uint32_t kRecord = 0x80283200, kColours = 0x80283400, kColourData = 0x80283440;
constexpr uint32_t kRequest = 0x80283600, kLit = 0x80283700;
// No guest code is needed at this address, as set_up() registers a fake there.
constexpr uint32_t kDrawCallback = 0x002B0000;

// The actor-draw tests' scene on the actor fixture holding it: an actor
// (a, c) and fakes of the frustum test, posing and model loading
// answering from the members.
struct DrawScene {
  // Only the reference is stored, so a fixture can pass *this while it is still being constructed.
  // The fixture must outlive the scene, and set_up() has to wait until the base SetUp has run.
  explicit DrawScene(actortest::ActorTest& fixture) : fx(fixture) {}
  actortest::ActorTest& fx;
  // Leaves an actor that passes every test on the way to its draw callback. Each test then spoils
  // one condition, so a new condition in the draw path needs its passing value set here.
  void set_up() {
    // The matrix and trig tables go in first because the transform tests run the guest's own maths
    // on them.
    mathtest::write_matrix_units(fx.g);
    mathtest::write_trig_data(fx.g);
    fx.build({kDescCreature});
    a = fx.actor();
    c = fx.controller();
    // Both flags are needed: with either one missing, actor_draw returns without asking for a
    // resource.
    fx.g.write(a, Actor::flags, kActorModelKnown | kActorActive);
    fx.g.write(a, Actor::bank_key, kBankKey);
    fx.g.write(a, Actor::model_key, kModelKey);
    fx.g.write(a, Actor::bank_size, 0x300);
    fx.g.write(a, Actor::model_size, 0x500);
    fx.g.write(a, Actor::node_matrices, kNodes);
    // The world box runs from 0 to 10 on each axis. The rectangles in the culling test are chosen
    // against these edges.
    for (uint32_t k = 0; k < 3; k++) {
      fx.g.write(a, Actor::world_box[k], 0.0f);
      fx.g.write(a, Actor::world_box[3 + k], 10.0f);
    }
    // The height of the light sample comes from here: 4 for the position, 1 for the collision
    // offset and 2.0 x 0.5 from the faked collision height, 6 in all.
    fx.g.write(a, Actor::position[1], 4.0f);
    fx.g.write(a, Actor::collision_offset, 1.0f);
    fx.g.write(c, C::draw_cb, kDrawCallback);
    fx.g.write_u32(kBankHandle, kBank);
    fx.g.write_u32(kBank, 1);
    // An offset from the start of the bank, not an address; posing is expected to receive kBank +
    // 0x20.
    fx.g.write_u32(kBank + 4, 0x20);
    fx.g.write_u32(kModelHandle, kModel);
    draw_data::kLightHeight.set(fx.g, 0.5f);
    for (uint32_t v : {kView, kView2}) view_rect(v, -100, -100, 100, 100);
    // Both masks share bit 0 with the floor's visibility, so the region test passes in either
    // view.
    fx.g.write(kView, View::area_mask, 0x1);
    fx.g.write(kView2, View::area_mask, 0x3);
    fx.g.write(kFloor, CollisionTriangle::visibility, 0x1);
    // The parity picks which of two light slots in the actor is written: 1 gives +0x150 and 0
    // gives +0x138.
    game::kernel::words::frame_parity.set(fx.g, 1);

    // Logs the size in decimal and the key in hex, and the tests compare these lines as text. A
    // change to the format has to be carried into every expected string.
    fx.fake(sym::res_get,
            [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t, uint32_t callback,
                   guest::Unread, uint32_t sync) -> uint32_t {
              fx.log.note("res_get " + fx.hex(key) + " " + std::to_string(size) + " " + std::to_string(flags) + " " +
                          fx.hex(callback) + " " + std::to_string(sync));
              // An unknown key gets 0, the same answer as a resource that is not there.
              return key == kBankKey ? kBankHandle : key == kModelKey ? kModelHandle : 0;
            });
    fx.fake(sym::res_release, [this](guest::Unread, uint32_t h) { fx.log.note("release " + fx.hex(h)); });
    // Replaces the whole fetch, so the model's own res_get does not show in the log. The test of
    // the fetch has to remove this fake first.
    fx.fake(sym::actor_model_fetch, [this](guest::Guest& f) {
      fx.log.note("model_fetch");
      f.set_v0(model_loaded ? kModelHandle : 0);
    });
    // The box must be passed by its address inside the actor. The check sits in the fake, so it
    // runs on each draw that reaches the frustum test.
    fx.fake(sym::box_in_frustum, [this](guest::Guest& f) {
      EXPECT_EQ(f.a1(), a + Actor::world_box.off);
      fx.log.note("frustum " + fx.hex(f.a0()));
      f.set_v0(in_frustum ? 1 : 0);
    });
    fx.fake(sym::actor_pose_model, [this](guest::Guest& f) {
      fx.log.note("pose " + fx.hex(f.a0()) + " " + fx.hex(f.a1()) + " " + fx.hex(f.a2()));
      f.set_v0(pose_ok ? 1 : 0);
    });
    fx.fake(sym::actor_collision_height, [](guest::Guest& f) { f.set_fpr_f32(0, 2.0f); });
    // Of the sample point only the height is logged. The third argument is the slot to fill, which
    // shows the parity at work.
    fx.fake(sym::world_light_sample, [this](guest::Guest& f) {
      fx.log.note("light " + fx.hex(f.a0()) + " " + std::to_string(f.f32(f.a1() + 4)) + " " + fx.hex(f.a2()));
    });
    // The record's words and the offset vector are turned into text during the call, so the tests
    // do not depend on that memory staying unchanged after the callback returns.
    fx.fake(kDrawCallback, [this](guest::Guest& f) {
      const uint32_t r = f.a2();
      std::string line = "draw_cb " + fx.hex(f.a0()) + " " + fx.hex(f.a1());
      for (uint32_t off = 0; off < DrawRecord::size; off += 4) line += " " + fx.hex(f.u32(r + off));
      // This field holds an address, so the three floats are read through it. They are joined
      // without spaces, and the expected text in the record test is written the same way.
      const uint32_t offset = f.read(r, DrawRecord::offset);
      line += " offset " + std::to_string(f.f32(offset)) + std::to_string(f.f32(offset + 4)) +
              std::to_string(f.f32(offset + 8));
      fx.log.note(line);
    });
  }
  // Stores four floats in a row in the order min x, min z, max x, max z. Nothing checks that min
  // is below max, and the culling test uses that for its player row.
  void view_rect(uint32_t v, float min_x, float min_z, float max_x, float max_z) {
    const float r[4] = {min_x, min_z, max_x, max_z};
    for (uint32_t k = 0; k < 4; k++) fx.g.write_f32(v + View::frustum_bounds_xz + 4 * k, r[k]);
  }
  void draw(uint32_t view = kView) { call_guest(fx.g, sym::actor_draw, a, view); }
  // Counts log lines that start with the callback's name; rfind with position 0 matches at the
  // start of the line only.
  int drawn() const {
    int n = 0;
    for (const std::string& l : fx.log.lines()) n += l.rfind("draw_cb", 0) == 0;
    return n;
  }
  int count_prefix(const std::string& p) const {
    int n = 0;
    for (const std::string& l : fx.log.lines()) n += l.rfind(p, 0) == 0;
    return n;
  }

  // Both are 0 until set_up() has built the actor.
  uint32_t a = 0, c = 0;
  // The fakes read these at the time of the call, so a test can change them between two draws
  // without registering the fakes again.
  bool in_frustum = true, pose_ok = true, model_loaded = true;
};

class DrawTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  DrawScene scene{*this};
  // These names refer to the scene's own members, so writing in_frustum in a test changes what the
  // fake answers. They must stay below scene, because members are initialised in the order they
  // are declared.
  decltype(DrawScene::a)& a = scene.a;
  decltype(DrawScene::c)& c = scene.c;
  decltype(DrawScene::in_frustum)& in_frustum = scene.in_frustum;
  decltype(DrawScene::pose_ok)& pose_ok = scene.pose_ok;
  decltype(DrawScene::model_loaded)& model_loaded = scene.model_loaded;
};

// Edges that only touch count as outside: a view whose max x is 0 misses a box whose min x is 0,
// while a view starting at 9.5 still meets a box ending at 10. The player row fails all three
// tests at once, with a hidden region, a rectangle turned inside out and a frustum miss, and is
// drawn all the same.
TEST_F(DrawTest, CullsByRegionRectangleAndFrustumButNeverAPlayer) {
  struct Case {
    const char* name;
    uint32_t floor, visibility, flags;
    std::array<float, 4> rect;
    bool frustum, drawn;
  };
  const Case cases[] = {
      {"seen", kFloor, 0x1, 0, {-100, -100, 100, 100}, true, true},
      {"its region hidden", kFloor, 0x2, 0, {-100, -100, 100, 100}, true, false},
      {"no floor: no region test", 0, 0x2, 0, {-100, -100, 100, 100}, true, true},
      {"view max x at box min x", 0, 0, 0, {-100, -100, 0, 100}, true, false},
      {"box max x at view min x", 0, 0, 0, {10, -100, 100, 100}, true, false},
      {"view max z at box min z", 0, 0, 0, {-100, -100, 100, 0}, true, false},
      {"box max z at view min z", 0, 0, 0, {-100, 10, 100, 100}, true, false},
      {"overlapping a little", 0, 0, 0, {9.5f, 9.5f, 100, 100}, true, true},
      {"outside the frustum", 0, 0, 0, {-100, -100, 100, 100}, false, false},
      {"no floor still frustum culled", 0, 0, 0, {-100, -100, 100, 100}, false, false},
      {"a player everywhere", kFloor, 0x2, kActorPlayerItem, {10, 10, 0, 0}, false, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    g.write(a, Actor::floor, cs.floor);
    g.write(kFloor, CollisionTriangle::visibility, cs.visibility);
    // Writing the whole word also clears the posed and lit flags left by the row before, so each
    // row starts as in a new frame.
    g.write(a, Actor::flags, kActorModelKnown | kActorActive | cs.flags);
    scene.view_rect(kView, cs.rect[0], cs.rect[1], cs.rect[2], cs.rect[3]);
    in_frustum = cs.frustum;
    log.clear();
    scene.draw();
    EXPECT_EQ(scene.drawn(), cs.drawn ? 1 : 0);
    // The bank is fetched before the culling and must be given back when the actor is culled, or
    // its reference would leak. The 768 is bank_size, 0x300, and the last 1 asks for it
    // synchronously.
    if (!cs.drawn) {
      EXPECT_EQ(log.count("res_get 00A10000 768 0 00000000 1"), 1) << "one bank get";
      EXPECT_EQ(scene.count_prefix("model_fetch"), 0);
      EXPECT_EQ(log.lines().back(), "release " + hex(kBankHandle));
    }
  }
}

// Two views of one frame draw twice but pose and light once, while the handles are taken and
// released for each view.
TEST_F(DrawTest, PoseAndLightOncePerFrameInTheParitySlot) {
  scene.draw(kView);
  scene.draw(kView2);
  EXPECT_EQ(scene.drawn(), 2);
  EXPECT_EQ(log.count("pose " + hex(a) + " " + hex(kModel) + " " + hex(kBank + 0x20)), 1);
  // y + collision offset + height x 0.5
  EXPECT_EQ(log.count("light " + hex(game::world::World::base) + " 6.000000 " + hex(a + 0x150)), 1);
  EXPECT_EQ(scene.count_prefix("light"), 1);
  const uint32_t flags = g.read(a, Actor::flags);
  EXPECT_TRUE(flags & kActorPosed);
  EXPECT_TRUE(flags & kActorLit);
  EXPECT_EQ(log.count("release " + hex(kModelHandle)), 2);
  EXPECT_EQ(log.count("release " + hex(kBankHandle)), 2);
  // Clears the posed flag, without which the next draw would reuse the old pose. The parity is
  // then changed by hand to play the part of the next frame.
  call_guest(g, sym::actor_frame_reset, a);
  game::kernel::words::frame_parity.set(g, 0);
  log.clear();
  scene.draw();
  EXPECT_EQ(scene.count_prefix("pose"), 1) << "a new frame poses again";
  // The same height, now written to the other slot, 0x18 bytes lower.
  EXPECT_EQ(log.count("light " + hex(game::world::World::base) + " 6.000000 " + hex(a + 0x138)), 1);
}

// The posed flag is set only when posing succeeds, so the second view poses again instead of
// drawing with missing matrices. The light comes after the pose and is not reached, yet the model
// handle is still released for both views.
TEST_F(DrawTest, FailedPoseDrawsNothingAndTheNextViewTriesAgain) {
  pose_ok = false;
  scene.draw(kView);
  scene.draw(kView2);
  EXPECT_EQ(scene.drawn(), 0);
  EXPECT_EQ(scene.count_prefix("pose"), 2);
  EXPECT_EQ(scene.count_prefix("light"), 0);
  EXPECT_FALSE(g.read(a, Actor::flags) & kActorPosed);
  EXPECT_EQ(log.count("release " + hex(kModelHandle)), 2);
}

// Three early ends in the order the draw meets them. An inactive actor loses its posed flag, one
// whose model is not known keeps it, and neither touches a resource. When the model fails to load
// the bank is already held, so its release must be the last thing logged.
TEST_F(DrawTest, OutOfPlayOrWithoutModelNothingIsDrawn) {
  g.write(a, Actor::flags, kActorModelKnown | kActorPosed);
  scene.draw();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(g.read(a, Actor::flags) & kActorPosed) << "out of play loses 0x10000";
  g.write(a, Actor::flags, kActorActive | kActorPosed);
  scene.draw();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(g.read(a, Actor::flags) & kActorPosed);
  g.write(a, Actor::flags, kActorModelKnown | kActorActive);
  model_loaded = false;
  scene.draw();
  EXPECT_EQ(scene.count_prefix("pose"), 0);
  EXPECT_EQ(log.lines().back(), "release " + hex(kBankHandle));
}

// A zero callback skips only the call itself. Posing and lighting still happen and can serve other
// users of the actor in this frame.
TEST_F(DrawTest, WithoutDrawCallbackPosedAndLitOnly) {
  g.write(c, C::draw_cb, 0);
  scene.draw();
  EXPECT_EQ(scene.drawn(), 0);
  EXPECT_EQ(scene.count_prefix("pose"), 1);
  EXPECT_EQ(scene.count_prefix("light"), 1);
}

TEST_F(DrawTest, DrawRecordOfTheCallback) {
  struct Case {
    const char* name;
    int32_t kind;
    uint16_t type;
    bool shadow;
  };
  // Two separate causes clear the shadow word: the box kind with an ordinary type, and the type
  // kTypeNoShadow with an ordinary creature.
  for (const Case& cs : {Case{"creature", kDescCreature, 5, true}, Case{"box", kDescBox, 5, false},
                         Case{"type 1014", kDescCreature, kTypeNoShadow, false}}) {
    SCOPED_TRACE(cs.name);
    g.write(w.descriptors[0], ActorDescriptor::kind, cs.kind);
    g.write(a, Actor::type_id, cs.type);
    // Drops the posed and lit flags of the previous row, so every row goes through a full draw.
    g.write(a, Actor::flags, kActorModelKnown | kActorActive);
    log.clear();
    scene.draw();
    ASSERT_EQ(scene.drawn(), 1);
    std::string line;
    for (const std::string& l : log.lines())
      if (l.rfind("draw_cb", 0) == 0) line = l;
    // The record's first four words in order: draw, shadow, view and the model's handle rather
    // than its data.
    const std::string head = "draw_cb " + hex(a) + " " + hex(c) + " 00000001 " +
                             (cs.shadow ? "00000001 " : "00000000 ") + hex(kView) + " " + hex(kModelHandle) + " ";
    EXPECT_EQ(line.substr(0, head.size()), head);
    // The 9 skips the record's fifth word, eight digits and a space, which is not compared. The
    // remaining words and the offset vector must be zero.
    EXPECT_EQ(line.substr(head.size() + 9), "00000000 00000000 00000000 offset 0.0000000.0000000.000000");
  }
}

TEST_F(DrawTest, ModelFetchAsksForTheModelWithItsPreparation) {
  // Takes away the scene's fakes so that the real actor_model_fetch runs; only res_get is faked
  // again.
  fakes.restore();
  std::vector<std::string> calls;
  fake(sym::res_get, [&](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg,
                         uint32_t callback, guest::Unread, uint32_t sync) {
    calls.push_back(hex(key) + " " + std::to_string(size) + " " + std::to_string(flags) + " " + hex(callback_arg) +
                    " " + hex(callback) + " " + std::to_string(sync));
    return kModelHandle;
  });
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_model_fetch, a), kModelHandle);
  // The size 1280 is model_size, 0x500. Unlike the bank, the model is asked for with sync 0, so
  // the fetch does not wait, and a callback address is passed along for when it arrives.
  EXPECT_EQ(calls, (std::vector<std::string>{"00A20000 1280 8 00000000 0020D5D0 0"}));
}

// --- draw callbacks ---

class DrawPartTest : public actortest::ActorTest {
 protected:
  // Fills in a draw record by hand so that the callbacks can be called directly, without going
  // through actor_draw.
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    g.write(kRecord, DrawRecord::draw, 1);
    g.write(kRecord, DrawRecord::shadow, 1);
    g.write(kRecord, DrawRecord::model, kModelHandle);
    g.write(kRecord, DrawRecord::part, 1);
    // This byte and draw_param below have their top bit set on purpose. Passed on as signed bytes
    // they become FFFFFFF3 and FFFFFF85, so a lost sign extension shows in the log.
    g.write_u8(w.descriptors[0] + ActorDescriptor::part_variants + 1, 0xF3);
    g.write(c, C::draw_param, 0x85);
    g.write(a, Actor::flags, kActorModelKnown | kActorActive | kActorLit);
    fake(sym::actor_draw_shadow_if_floored,
         [this](uint32_t actor, guest::Unread, guest::Unread) { log.note("shadow " + hex(actor)); });
    fake(sym::model_draw_actor, [this](uint32_t actor, guest::Unread, uint32_t record) {
      log.note("draw_actor " + hex(actor) + " " + hex(record));
    });
    // Takes eleven arguments: four in registers and the rest, numbered 4 to 10, from the stack.
    fake(sym::model_draw_mtx, [this](guest::Guest& f) {
      std::string line = "draw_mtx " + hex(f.a0()) + " " + hex(f.a1()) + " " + hex(f.a2()) + " " + hex(f.a3());
      for (int k = 4; k <= 10; k++) line += " " + hex(f.stack_arg(k));
      log.note(line);
    });
  }
  int32_t override_mode() const { return g.read(game::render::ModelTint::base, game::render::ModelTint::mode); }
  DrawScene scene{*this};
  decltype(DrawScene::a)& a = scene.a;
  decltype(DrawScene::c)& c = scene.c;
};

// The other drawer is chosen only when type 1000 and a first behaviour byte of 7 come together;
// type 5 with 7 and type 1000 with 6 both take the usual one. The last row shows that the shadow
// does not depend on the draw word.
TEST_F(DrawPartTest, DrawsThroughTheModelDrawAndEndsTheOverride) {
  struct Case {
    const char* name;
    uint16_t type;
    uint8_t behaviour;
    uint32_t draw, shadow;
    const char* drawer;
  };
  const Case cases[] = {
      {"plain", 5, 7, 1, 1, "draw_mtx"},
      {"type 1000 with byte 7", 1000, 7, 1, 0, "draw_actor"},
      {"type 1000 with byte 6", 1000, 6, 1, 0, "draw_mtx"},
      {"nothing to draw", 1000, 7, 0, 1, nullptr},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    g.write(a, Actor::type_id, cs.type);
    g.write(c, behaviour_slots::ids[0], cs.behaviour);
    g.write(kRecord, DrawRecord::draw, cs.draw);
    g.write(kRecord, DrawRecord::shadow, cs.shadow);
    // Starts from a non-zero mode, so the 0 checked afterwards must have been written by the call,
    // even in the row that draws nothing.
    g.write(game::render::ModelTint::base, game::render::ModelTint::mode, 3);
    log.clear();
    call_guest(g, sym::actor_draw_part, a, c, kRecord);
    EXPECT_EQ(override_mode(), 0);
    EXPECT_EQ(scene.count_prefix("shadow"), static_cast<int>(cs.shadow));
    EXPECT_EQ(scene.count_prefix("draw_mtx") + scene.count_prefix("draw_actor"), cs.drawer ? 1 : 0);
    if (cs.drawer) {
      EXPECT_EQ(scene.count_prefix(cs.drawer), 1);
    }
  }
  // The variant is written back into the record. It is read from the descriptor's table at the
  // record's part, which is 1 here.
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant), 0xF3) << "descriptor byte +0x0E + part";
  g.write(a, Actor::type_id, 5);
  g.write(kRecord, DrawRecord::draw, 1);
  log.clear();
  call_guest(g, sym::actor_draw_part, a, c, kRecord);
  // The light argument is the +0x150 slot, matching the parity of 1 set by the scene.
  EXPECT_EQ(log.lines().back(), "draw_mtx 00000000 00000000 " + hex(kModelHandle) + " " + hex(kNodes) + " 00000001 " +
                                    hex(a + 0x150) + " 20000000 00000000 FFFFFFF3 FFFFFF85 00000000");
}

// Two words come back: the variant to use and the override. For kind 12 an override of 9 fills
// both, while kind 1 gets the table's 0xF3 and a 0. An override of 0 means none, so kind 12 then
// falls back to the table as well.
TEST_F(DrawPartTest, ModelVariantTakesAKind12Override) {
  constexpr uint32_t kOut = 0x80284000;
  g.write(c, C::part_override, 9);
  call_guest(g, sym::actor_model_variant, a, 1, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), 0xF3u) << "kind 1 ignores the override";
  EXPECT_EQ(g.u32(kOut + 4), 0u);
  g.write(w.descriptors[0], ActorDescriptor::kind, kDescCreature12);
  call_guest(g, sym::actor_model_variant, a, 1, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), 9u);
  EXPECT_EQ(g.u32(kOut + 4), 9u);
  g.write(c, C::part_override, 0);
  call_guest(g, sym::actor_model_variant, a, 1, kOut, kOut + 4);
  EXPECT_EQ(g.u32(kOut), 0xF3u);
}

TEST_F(DrawPartTest, VertexColourDrawQueuesTheColourBuffer) {
  // The serial serves as the key of the colour buffer, which gives each actor a buffer of its own
  // even when models are shared.
  g.write(a, Actor::serial, 0x1234);
  g.write_u32(kColours, kColourData);
  // Both words are offsets from the start of the colour data; animation is expected to receive the
  // data's address plus 0x40 and plus 0x80.
  g.write_u32(kColourData + 4, 0x40);
  g.write_u32(kColourData + 8, 0x80);
  // The fake captures this by reference, so each row decides whether the buffer is ready.
  uint32_t available = 0;
  fake(sym::res_request, [&](guest::Unread, uint32_t key, uint32_t dep1, uint32_t dep2, uint32_t flags,
                             uint32_t callback_arg, uint32_t callback, guest::Unread, uint32_t sync) {
    log.note("request " + hex(key) + " " + hex(dep1) + " " + hex(dep2) + " " + hex(flags) + " " + hex(callback_arg) +
             " " + hex(callback) + " " + hex(sync));
    return available;
  });
  fake(sym::res_touch, [this](guest::Unread, uint32_t h) { log.note("touch " + hex(h)); });
  fake(sym::vertex_colours_animate,
       [this](guest::Guest& f) { log.note("animate " + hex(f.a0()) + " " + hex(f.a1())); });
  // The last two parameters are signed bytes, and the cast to 32 bits for the log makes their sign
  // visible: 0xF3 is printed as FFFFFFF3.
  fake(sym::draw_queue_push, [this](uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                                    uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour) {
    log.note("queue " + hex(model) + " " + hex(matrix) + " " + hex(segment1) + " " + hex(lights) + " " + hex(geometry) +
             " " + hex(segment2) + " " + hex(static_cast<uint32_t>(group)) + " " + hex(static_cast<uint32_t>(colour)));
  });
  // The request depends on the model's handle and passes the actor as the callback's argument.
  const std::string request =
      "request 00001234 " + hex(kModelHandle) + " 00000000 00000000 " + hex(a) + " 0021B220 00000001";
  const std::string queue_head =
      "queue " + hex(kModelHandle) + " " + hex(kNodes) + " 00000001 " + hex(a + 0x150) + " 20000000 ";
  struct Case {
    const char* name;
    uint32_t handle, k;
    std::vector<std::string> middle;
    uint32_t buffer;
  };
  // The first word of the data selects the layout. With 1 the buffer lies at the stored offset and
  // is animated first; with 0 it follows directly at +8. While the colours are still loading the
  // model is queued anyway, with a buffer of 0.
  const Case cases[] = {
      {"still loading", 0, 0, {}, 0},
      {"animated colours",
       kColours,
       1,
       {"touch " + hex(kColours), "animate " + hex(kColourData + 0x40) + " " + hex(kColourData + 0x80),
        "release " + hex(kColours)},
       kColourData + 0x40},
      {"plain colours", kColours, 0, {"touch " + hex(kColours), "release " + hex(kColours)}, kColourData + 8},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    available = cs.handle;
    g.write_u32(kColourData, cs.k);
    log.clear();
    call_guest(g, sym::actor_draw_vcol, a, c, kRecord);
    // The whole log is compared, so the order is part of the test: shadow, request, touch,
    // animate, release and then the queue entry.
    std::vector<std::string> expected{"shadow " + hex(a), request};
    expected.insert(expected.end(), cs.middle.begin(), cs.middle.end());
    expected.push_back(queue_head + hex(cs.buffer) + " FFFFFFF3 FFFFFF85");
    EXPECT_EQ(log.lines(), expected);
  }
  // The variant's low five bits pick the bit: 0xF3 & 31 is 19, so the mask is 0x80000.
  EXPECT_EQ(g.read(c, C::part_mask), 1u << (0xF3 & 31));
}

// The request carries the model's handle, and light_model must get the data behind it. What
// light_model returns is handed on unchanged to complete the request.
TEST_F(DrawPartTest, VertexColourBuildLightsTheModelAndCompletesTheRequest) {
  g.write(kRequest, game::kernel::LoadRequest::handle, kModelHandle);
  fake(sym::light_model, [this](guest::Guest& f) {
    log.note("light_model " + hex(f.a0()) + " " + hex(f.a1()) + " " + hex(f.a2()) + " " + hex(f.a3()) + " " +
             hex(f.stack_arg(4)));
    f.set_v0(kLit);
  });
  fake(sym::res_request_complete, [this](guest::Guest& f) { log.note("complete " + hex(f.a1()) + " " + hex(f.a2())); });
  call_guest(g, sym::actor_vcol_build, a, kRequest);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"light_model " + hex(kModel) + " 00000000 " + hex(a + 0xDC) + " " +
                                                       hex(kNodes) + " 00000001",
                                                   "complete " + hex(kRequest) + " " + hex(kLit)}));
}

// --- world transform ---

using Quat = std::array<float, 4>;
// The components are ordered x, y, z, w. As a rotation the product applies q first and then p,
// which is how the reference below fixes its order.
Quat hamilton(const Quat& p, const Quat& q) {  // p (x) q
  return {p[3] * q[0] + p[0] * q[3] + p[1] * q[2] - p[2] * q[1], p[3] * q[1] - p[0] * q[2] + p[1] * q[3] + p[2] * q[0],
          p[3] * q[2] + p[0] * q[1] - p[1] * q[0] + p[2] * q[3], p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2]};
}

TEST_F(DrawTest, TransformDefaultAgainstAReference) {
  // The guest code reads this factor from its data, so it has to be set before the transform runs.
  draw_data::kHalfAngle.set(g, 0.5f);
  // The base turns 0.4 about z and the tilt 0.3 about x, with the heading about y. With three
  // different axes a wrong order of multiplication changes the result.
  const Quat base{0.0f, 0.0f, std::sin(0.2f), std::cos(0.2f)};
  const Quat tilt{std::sin(0.15f), 0.0f, 0.0f, std::cos(0.15f)};
  const float heading = 1.1f, s[3] = {2.0f, 3.0f, 4.0f}, p[3] = {5.0f, 6.0f, 7.0f};
  for (uint32_t k = 0; k < 4; k++) {
    g.write(a, Actor::base_quat[k], base[k]);
    g.write(a, Actor::tilt[k], tilt[k]);
  }
  g.write(a, Actor::heading, heading);
  for (uint32_t k = 0; k < 3; k++) {
    g.write(a, Actor::scale[k], s[k]);
    g.write(a, Actor::position[k], p[k]);
  }
  // Base first, then the heading, then the tilt.
  const Quat qh{0.0f, std::sin(heading * 0.5f), 0.0f, std::cos(heading * 0.5f)};
  // Read from the inside out: the base is turned by the heading, and the result by the tilt.
  const Quat q = hamilton(tilt, hamilton(qh, base));
  const float x = q[0], y = q[1], z = q[2], ww = q[3];
  // Each row is one rotated axis and the fourth row holds the position.
  float m[16] = {ww * ww + x * x - y * y - z * z,
                 2 * x * y + 2 * ww * z,
                 2 * x * z - 2 * ww * y,
                 0,
                 2 * x * y - 2 * ww * z,
                 ww * ww - x * x + y * y - z * z,
                 2 * y * z + 2 * ww * x,
                 0,
                 2 * x * z + 2 * ww * y,
                 2 * y * z - 2 * ww * x,
                 ww * ww - x * x - y * y + z * z,
                 0,
                 p[0],
                 p[1],
                 p[2],
                 1};
  // Scales by the axis a row stands for, so this has to come before the swap. Afterwards the
  // second row holds the z axis with its scale of 4, and the third the y axis with 3.
  for (uint32_t r = 0; r < 3; r++)
    for (uint32_t k = 0; k < 3; k++) m[4 * r + k] *= s[r];
  for (uint32_t k = 0; k < 4; k++) std::swap(m[4 + k], m[8 + k]);
  call_guest(g, sym::actor_transform_default, a, guest::unread);
  // The tolerance allows for the guest's own trig and float rounding against the host's.
  for (uint32_t k = 0; k < 16; k++) EXPECT_NEAR(g.read(a, Actor::world_matrix[k]), m[k], 1e-4) << "element " << k;
}

// The box is computed from the matrix the callback leaves. A local box from -1 to 1 moved by 100
// along x gives 99 to 101, while y keeps its -1. If the box were taken before the callback, the
// shift would be missing.
TEST_F(DrawTest, MatrixUpdateRunsTheTransformCallbackThenTheWorldBox) {
  constexpr uint32_t kTransform = 0x002B0100, kLocalBox = 0x80284000;
  g.write(c, C::model_matrix_cb, kTransform);
  fake(kTransform, [this](guest::Guest& f) {
    log.note("transform " + hex(f.a0()) + " " + hex(f.a1()));
    // Starts from the identity so that the translation written next is the only change to the box.
    call_guest(f, sym::mtx_identity, a + Actor::world_matrix.off);
    f.write(a, Actor::world_matrix[12], 100.0f);
  });
  for (uint32_t k = 0; k < 3; k++) {
    g.write_f32(kLocalBox + 4 * k, -1.0f);
    g.write_f32(kLocalBox + 12 + 4 * k, 1.0f);
  }
  call_guest(g, sym::actor_matrix_update, a, kLocalBox);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"transform " + hex(a) + " " + hex(c)}));
  EXPECT_EQ(g.read(a, Actor::world_box[0]), 99.0f);
  EXPECT_EQ(g.read(a, Actor::world_box[3]), 101.0f);
  EXPECT_EQ(g.read(a, Actor::world_box[1]), -1.0f);
}

// The node matrix pointer moves to last_node_matrices and is then cleared, so the old frame's
// matrices stay within reach while the new frame has none yet. Of the flags only the posed one
// goes; losing the others would stop the actor from being drawn.
TEST_F(DrawTest, FrameResetKeepsLastFramesMatrices) {
  g.write(a, Actor::flags, kActorModelKnown | kActorActive | kActorPosed);
  g.write(a, Actor::frame_word, 5);
  call_guest(g, sym::actor_frame_reset, a);
  EXPECT_EQ(g.read(a, Actor::last_node_matrices), kNodes);
  EXPECT_EQ(g.read(a, Actor::node_matrices), 0u);
  EXPECT_EQ(g.read(a, Actor::frame_word), 0u);
  EXPECT_EQ(g.read(a, Actor::flags), kActorModelKnown | kActorActive);
}

}  // namespace
