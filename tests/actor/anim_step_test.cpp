// The animation step, the move to the goal and the small clip operations,
// with the clip resources, the animation state routines, the collision move
// and the events faked; the math is the game's own.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/anim_step.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/collision_records.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::collision::ClipHeader;
using game::guest::call_guest;
using C = ActorStateController;

// The actor holds keys; res_get turns a key into a handle, and the word at the handle points to
// the data. The clip table and the bank each have all three here.
constexpr uint32_t kClipKey = 0x00A00000, kBankKey = 0x00A10000;
constexpr uint32_t kTable = 0x80280000, kTableHandle = 0x80280100, kHeader = 0x80280200;
constexpr uint32_t kBank = 0x80280300, kBankHandle = 0x80280400;
constexpr uint32_t kGoal = 0x80280500, kFloorA = 0x80280600, kFloorB = 0x80280620;
constexpr uint32_t kEntry = 0x80280700, kMoverOwn = 0x800EC848, kOut = 0x80280800;
constexpr uint32_t kMoveCallback = 0x002B0000;

// The animation-step tests' scene on the actor fixture holding it: a
// creature (a) and, through fake_anim, fakes of the clip and bank routines
// answering from the members.
struct AnimScene {
  // Keeps a reference to the fixture, whose memory and log the fakes use, so the scene must not
  // outlive it.
  explicit AnimScene(actortest::ActorTest& fixture) : fx(fixture) {}
  actortest::ActorTest& fx;
  void set_up() {
    mathtest::write_matrix_units(fx.g);
    mathtest::write_trig_data(fx.g);
    // The first actor is the one under test; the second is there to be bumped into.
    fx.build({kDescCreature, kDescCreature});
    a = fx.actor();
    // kActorRootMotion and kActorPosed are left off, so a test that needs either sets it itself.
    fx.g.write(a, Actor::flags, kActorModelKnown | kActorActive);
    fx.g.write(a, Actor::clip_table_key, kClipKey);
    fx.g.write(a, Actor::clip_count, 10);
    fx.g.write(a, Actor::bank_key, kBankKey);
    fx.g.write_u32(kTableHandle, kTable);
    fx.g.write_u32(kBankHandle, kBank);
    // Element 3 is the w of the quaternion, so this is no rotation.
    for (uint32_t k = 0; k < 4; k++) fx.g.write(a, Actor::base_quat[k], k == 3 ? 1.0f : 0.0f);
    for (uint32_t k = 0; k < 3; k++) fx.g.write(a, Actor::scale[k], 1.0f);
    fx.g.write(a + Actor::anim_blend, AnimState::clip, 3);
    // Blend time grows by this in each update, so one update is one frame; the tests of the blend
    // weight set it to 0 to hold the time still.
    game::kernel::words::frame_step.set(fx.g, 1.0f);
    fake_anim();
  }

  // Names the two AnimStates in the log: anim holds the current clip, anim_blend the one being
  // blended out.
  std::string which(uint32_t state) const {
    return state == a + Actor::anim ? "first" : state == a + Actor::anim_blend ? "second" : fx.hex(state);
  }

  void fake_anim() {
    // Notes key, size, flags and sync in that order. A key that is not loaded gets handle 0, which
    // the caller must take as not in memory.
    fx.fake(sym::res_get,
            [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t, uint32_t, guest::Unread,
                   uint32_t sync) -> uint32_t {
              fx.log.note("res_get " + fx.hex(key) + " " + std::to_string(size) + " " + std::to_string(flags) + " " +
                          std::to_string(sync));
              return key == kClipKey && table_loaded ? kTableHandle : key == kBankKey && bank_loaded ? kBankHandle : 0;
            });
    fx.fake(sym::res_release, [this](guest::Unread, uint32_t h) { fx.log.note("res_release " + fx.hex(h)); });
    fx.fake(sym::anim_clip_update, [this](guest::Guest& f) {
      fx.log.note("clip_update " + which(f.a0()) + " " + std::to_string(f.a3()));
      EXPECT_EQ(f.a1(), kTable);
      EXPECT_EQ(f.a2(), kClipKey);
      // Both stack arguments are out pointers and either may be null: one says whether the clip
      // changed, the other is the AnimState that receives the old clip.
      const uint32_t changed = f.stack_arg(4), previous = f.stack_arg(5);
      if (changed != 0) f.write_u32(changed, switched ? 1 : 0);
      if (switched && previous != 0) f.write(previous, AnimState::clip, old_clip);
    });
    fx.fake(sym::anim_clip_ready,
            [this](guest::Guest& f) { f.set_v0(f.a0() == a + Actor::anim ? first_ready : second_ready); });
    // Hands out the scripted motion instead of reading a clip: three floats at a1 and the turn at
    // a2.
    fx.fake(sym::anim_advance, [this](guest::Guest& f) {
      const bool first = f.a0() == a + Actor::anim;
      const std::array<float, 4>& m = first ? m1 : m2;
      for (uint32_t k = 0; k < 3; k++) f.write_f32(f.a1() + 4 * k, m[k]);
      f.write_f32(f.a2(), m[3]);
      fx.log.note("advance " + which(f.a0()));
    });
    fx.fake(sym::anim_clip_header, [](guest::Guest& f) { f.set_v0(kHeader); });
    fx.fake(sym::anim_clip_release, [this](guest::Guest& f) { fx.log.note("clip_release " + which(f.a0())); });
    // A wrap into [-pi, pi) and a plain lerp stand in for the angle helpers.
    fx.fake(sym::angle_wrap, [this](guest::Guest& f) {
      float h = f.f32(f.a0());
      while (h >= 3.14159265f) h -= 6.2831853f;
      while (h < -3.14159265f) h += 6.2831853f;
      f.write_f32(f.a0(), h);
      fx.log.note("angle_wrap");
    });
    fx.fake(sym::angle_lerp, [](guest::Guest& f) {
      // The third float arrives as raw bits in a2, because only the first two float arguments
      // travel in f12 and f14.
      const float t = f.fpr_f32(12), x = f.fpr_f32(14), y = std::bit_cast<float>(f.a2());
      f.set_fpr_f32(0, x + (y - x) * t);
    });
  }

  void set_header(uint16_t frames, uint8_t s, uint8_t e) {
    fx.g.write(kHeader, ClipHeader::blend_frames, frames);
    fx.g.write(kHeader, ClipHeader::blend_term1, s);
    fx.g.write(kHeader, ClipHeader::blend_term2, e);
  }
  // Puts the actor at time t of a blend of the given length. The flag is added to those already
  // set, and the start and end slopes stay as they were.
  void blending(int16_t length, float t) {
    fx.g.write(a, Actor::flags, fx.g.read(a, Actor::flags) | kActorBlending);
    fx.g.write(a, Actor::blend_frames, length);
    fx.g.write(a, Actor::blend_time, t);
  }
  bool is_blending() const { return (fx.g.read(a, Actor::flags) & kActorBlending) != 0; }
  void update() { call_guest(fx.g, sym::actor_anim_update, a); }

  uint32_t a = 0;
  // The fakes read these at call time, so a test can change them between two updates.
  bool table_loaded = true, bank_loaded = true, switched = false;
  int16_t old_clip = 3;
  uint32_t first_ready = 1, second_ready = 1;
  std::array<float, 4> m1{0, 0, 0, 0}, m2{0, 0, 0, 0};  // motion x, y, z and turn of each AnimState
};

class AnimStepTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  AnimScene scene{*this};
  // Aliases that let the tests write the bare names. They bind to members of scene, so scene must
  // stay declared before them.
  decltype(AnimScene::a)& a = scene.a;
  decltype(AnimScene::table_loaded)& table_loaded = scene.table_loaded;
  decltype(AnimScene::bank_loaded)& bank_loaded = scene.bank_loaded;
  decltype(AnimScene::switched)& switched = scene.switched;
  decltype(AnimScene::old_clip)& old_clip = scene.old_clip;
  decltype(AnimScene::first_ready)& first_ready = scene.first_ready;
  decltype(AnimScene::second_ready)& second_ready = scene.second_ready;
  decltype(AnimScene::m1)& m1 = scene.m1;
  decltype(AnimScene::m2)& m2 = scene.m2;
};

TEST_F(AnimStepTest, NewClipBlendsOnlyWithBlendLengthWhilePosed) {
  struct Case {
    const char* name;
    uint16_t frames;
    bool posed;
    int16_t old_clip;
    bool was_blending, blends;
  };
  const Case cases[] = {
      {"blend length 0 cuts", 0, true, 3, true, false},
      {"not posed since the reset cuts", 5, false, 3, true, false},
      {"posed with a blend length blends", 5, true, 3, false, true},
      {"no old clip leaves the flag", 5, true, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(a, Actor::flags,
            kActorModelKnown | kActorActive | (c.posed ? kActorPosed : 0) | (c.was_blending ? kActorBlending : 0));
    // Length 100 at time 0 cannot run out within one update, so a cleared flag means the blend was
    // cut and not finished.
    g.write(a, Actor::blend_frames, 100);
    g.write(a, Actor::blend_time, 0.0f);
    scene.set_header(c.frames, 2, 9);
    switched = true;
    old_clip = c.old_clip;
    g.write(a + Actor::anim_blend, AnimState::clip, 77);  // the fake puts the old clip there
    log.clear();
    scene.update();
    EXPECT_EQ(scene.is_blending(), c.blends);
    if (c.blends) {
      // Length and slopes are taken from the new clip's header, over the 100 written above.
      EXPECT_EQ(g.read(a, Actor::blend_frames), 5);
      EXPECT_EQ(g.read(a, Actor::blend_time), 1.0f) << "the first blend frame runs at once";
      EXPECT_EQ(g.read(a, Actor::blend_start_slope), 2);
      EXPECT_EQ(g.read(a, Actor::blend_end_slope), 9);
      EXPECT_EQ(log.count("advance second"), 1);
    } else {
      EXPECT_EQ(log.count("clip_update second 0"), 0);
    }
  }
}

TEST_F(AnimStepTest, BlendEndsOnTheFirstFramePastItsLengthAndReleasesTheOldClip) {
  // The update adds one frame: 1 + 1 is 2, which is not past the length of 2. The next one reaches
  // 3 and ends the blend.
  scene.blending(2, 1.0f);
  scene.update();
  EXPECT_TRUE(scene.is_blending()) << "T equal to L still blends";
  EXPECT_EQ(g.read(a, Actor::blend_time), 2.0f);
  EXPECT_EQ(log.count("clip_release second"), 1);
  log.clear();
  // A value the curve does not give here; it survives only if the ending update skips the weight.
  g.write(a, Actor::blend_weight, -5.0f);
  scene.update();
  EXPECT_FALSE(scene.is_blending());
  EXPECT_EQ(log.count("advance second"), 0);
  EXPECT_EQ(g.read(a, Actor::blend_weight), -5.0f);
  // The old clip is no longer advanced in the last update, yet its reference is given back, along
  // with the first clip's and the table's.
  EXPECT_EQ(log.count("clip_release second"), 1) << "no reference of the ended blend is left";
  EXPECT_EQ(log.count("clip_release first"), 1);
  EXPECT_EQ(log.count("res_release " + hex(kTableHandle)), 1);
}

TEST_F(AnimStepTest, BlendWeightFollowsTheHeaderCurve) {
  game::kernel::words::frame_step.set(g, 0.0f);  // u = T / L exactly
  // With these constants, S = 1 and E = 2, the curve below becomes u^3 - u^2 + u. T 2 of 4 gives u
  // = 0.5, and 0.125 - 0.25 + 0.5 is 0.375.
  anim_step_data::kBlendC1.set(g, -2.0f);
  anim_step_data::kBlendC2.set(g, 3.0f);
  g.write(a, Actor::blend_start_slope, 1);
  g.write(a, Actor::blend_end_slope, 2);
  struct Case {
    float t, w;
  };
  // w = (c1 + E + S) u^3 + (c2 - E - 2S) u^2 + S u
  for (const Case& c : {Case{0.0f, 0.0f}, Case{2.0f, 0.375f}, Case{4.0f, 1.0f}}) {
    scene.blending(4, c.t);
    scene.update();
    EXPECT_EQ(g.read(a, Actor::blend_weight), c.w) << "T " << c.t;
  }
}

TEST_F(AnimStepTest, BlendMixesMotionAndTurnByTheWeight) {
  game::kernel::words::frame_step.set(g, 0.0f);
  anim_step_data::kBlendC1.set(g, -2.0f);
  anim_step_data::kBlendC2.set(g, 3.0f);
  g.write(a, Actor::blend_start_slope, 1);
  g.write(a, Actor::blend_end_slope, 2);
  scene.blending(4, 2.0f);  // w = 0.375
  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorRootMotion);
  // The weight belongs to the first AnimState: 0.375 * 0.8 is a turn of 0.3 and 0.375 * 8 a move
  // of 3. The second stands still and adds nothing.
  m1 = {8.0f, 0.0f, 0.0f, 0.8f};
  m2 = {0.0f, 0.0f, 0.0f, 0.0f};
  scene.update();
  // The turn is subtracted, hence -0.3, and the move is rotated by that new heading, which leaves
  // 3 * cos(0.3) in x.
  EXPECT_FLOAT_EQ(g.read(a, Actor::heading), -0.3f);
  EXPECT_NEAR(g.read(a, Actor::position[0]), 3.0f * std::cos(0.3f), 1e-4);
}

TEST_F(AnimStepTest, OldClipNotInMemoryEndsTheBlend) {
  scene.blending(10, 1.0f);
  // An old clip that is not ready cannot be mixed in, so the blend ends well before its length of
  // 10, and the second AnimState is neither advanced nor released.
  second_ready = 0;
  scene.update();
  EXPECT_FALSE(scene.is_blending());
  EXPECT_EQ(log.count("advance second"), 0);
  EXPECT_EQ(log.count("clip_release second"), 0);
}

TEST_F(AnimStepTest, NothingWithoutTheClipTableAndNoMotionBeforeTheClipLoads) {
  table_loaded = false;
  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorRootMotion);
  m1 = {1.0f, 1.0f, 1.0f, 1.0f};
  scene.update();
  // After the key come size 48, flags 4 and sync 0. Without the table the update stops here, with
  // no handle to release.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"res_get 00A00000 48 4 0"}));
  table_loaded = true;
  first_ready = 0;
  log.clear();
  scene.update();
  // With the table but no ready clip, the table handle is still released. The missing advance line
  // means the scripted motion was never asked for.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"res_get 00A00000 48 4 0", "clip_update first 1",
                                                   "res_release " + hex(kTableHandle)}));
  EXPECT_EQ(g.read(a, Actor::heading), 0.0f);
}

TEST_F(AnimStepTest, RootMotionTurnsAndMovesInXAndZOnlyWithItsFlag) {
  m1 = {1.0f, 4.0f, 9.0f, 0.25f};
  g.write(a, Actor::heading, 0.5f);
  g.write(a, Actor::scale[0], 2.0f);
  g.write(a, Actor::scale[2], 3.0f);
  for (uint32_t k = 0; k < 3; k++) g.write(a, Actor::position[k], 10.0f * static_cast<float>(k + 1));
  scene.update();
  EXPECT_EQ(g.read(a, Actor::heading), 0.5f) << "no root motion without 0x1000000";
  EXPECT_EQ(g.read(a, Actor::position[0]), 10.0f);
  EXPECT_EQ(g.read(a, Actor::position[2]), 30.0f);

  g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorRootMotion);
  scene.update();
  EXPECT_EQ(g.read(a, Actor::heading), 0.25f);
  // The log still holds the first update's lines, so a count of 1 also shows that no wrap took
  // place without the flag.
  EXPECT_EQ(log.count("angle_wrap"), 1);
  // The move uses the heading after the turn, 0.5 - 0.25. Clip x and y, here 1 and 4, give the
  // move in world x and z, each scaled by its own axis; the clip's z of 9 is not used.
  const float h = 0.25f, px = std::cos(h) * 1.0f + std::sin(h) * 4.0f, pz = -std::sin(h) * 1.0f + std::cos(h) * 4.0f;
  EXPECT_NEAR(g.read(a, Actor::position[0]), 10.0f + 2.0f * px, 1e-4);
  EXPECT_EQ(g.read(a, Actor::position[1]), 20.0f) << "root motion never changes the height";
  EXPECT_NEAR(g.read(a, Actor::position[2]), 30.0f + 3.0f * pz, 1e-4);
}

// --- actor_move_to ---

class MoveToTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // Comes after scene.set_up, which writes the flags word itself and leaves kActorCollides off.
    g.write(a, Actor::flags, kActorModelKnown | kActorActive | kActorCollides);
    g.write(a + Actor::controller, C::entry, kEntry);
    g.write(kEntry, ActorStateEntry::mover, kMoverOwn);
    g.write(kFloorA, game::collision::CollisionTriangle::area, 1);
    g.write(kFloorB, game::collision::CollisionTriangle::area, 2);
    for (uint32_t m : {kMoverOwn, mover_choice::kStateDefault})
      g.write(m, game::collision::MoverParams::gravity, -9.0f);
    for (uint32_t k = 0; k < 3; k++) g.write_f32(kGoal + 4 * k, 5.0f + static_cast<float>(k));
    // Stands in for the collision move: it leaves a floor on the actor, a touched object in the
    // result record and a contact count in v0. Gravity is noted during the call, so a change that
    // is undone afterwards still shows.
    fake(sym::collide_move, [this](guest::Guest& f) {
      const uint32_t m = f.stack_arg(4);
      log.note("collide_move " + hex(f.a0()) + " " + std::to_string(std::bit_cast<float>(f.a1())) + " " + hex(m) +
               " gravity " + std::to_string(f.read(m, game::collision::MoverParams::gravity)));
      f.write(f.a0(), Actor::floor, new_floor);
      f.write(game::collision::kHomeResult, game::collision::CollisionResult::object, touched);
      f.set_v0(contacts);
    });
    fake(sym::events_fire_for_id, [this](uint32_t id, uint32_t mask, guest::Unread) {
      log.note("events_for_id " + hex(id) + " " + std::to_string(mask));
    });
    fake(sym::events_fire_for_actor, [this](uint32_t actor, uint32_t mask, guest::Unread) {
      log.note("events_for_actor " + hex(actor) + " " + std::to_string(mask));
    });
    fake(kMoveCallback, [this](guest::Guest& f) {
      log.note("move_cb " + hex(f.a0()) + " " + hex(f.a1()) + " " + hex(f.a2()) + " gravity " +
               std::to_string(f.read(f.a2(), game::collision::MoverParams::gravity)));
    });
  }
  void move() {
    log.clear();
    call_guest(g, sym::actor_move_to, a, kGoal);
  }
  std::string collide(uint32_t mover, const char* gravity) const {
    return "collide_move " + hex(a) + " 5.000000 " + hex(mover) + " gravity " + gravity;
  }
  // At 0 these mean no floor, no touched object and no contacts, so neither kind of event fires
  // unless a test sets them.
  uint32_t new_floor = 0, touched = 0, contacts = 0;
  AnimScene scene{*this};
  decltype(AnimScene::a)& a = scene.a;
};

TEST_F(MoveToTest, WithoutCollisionOrCurrentEntryGoesStraightToTheGoal) {
  g.write(a + Actor::controller, C::after_move_cb, kMoveCallback);
  // Each row lacks one of the two conditions for a collision move. The goal is then written
  // straight into the position, and the after-move callback, though installed, is not called.
  for (int row = 0; row < 2; row++) {
    SCOPED_TRACE(row == 0 ? "no collision flag" : "no current entry");
    if (row == 0)
      g.write(a, Actor::flags, kActorActive);
    else {
      g.write(a, Actor::flags, kActorActive | kActorCollides);
      g.write(a + Actor::controller, C::entry, 0);
    }
    g.write(a, Actor::position[1], 0.0f);
    move();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(g.read(a, Actor::position[0]), 5.0f);
    EXPECT_EQ(g.read(a, Actor::position[1]), 6.0f);
    EXPECT_EQ(g.read(a, Actor::position[2]), 7.0f);
  }
}

TEST_F(MoveToTest, MovesWithTheEntrysMoverAndWeightlessAnimations) {
  g.write(a + Actor::controller, C::after_move_cb, kMoveCallback);
  struct Case {
    const char* name;
    uint32_t entry_mover;
    int16_t anim;
    uint32_t used;
    const char* gravity;
  };
  // Ids 11020 to 11027 move without gravity; the rows test both ends and the id just outside each.
  const Case cases[] = {
      {"the entry's record", kMoverOwn, 0, kMoverOwn, "-9.000000"},
      {"word 0: the default record", 0, 0, mover_choice::kStateDefault, "-9.000000"},
      {"11019 keeps gravity", kMoverOwn, 11019, kMoverOwn, "-9.000000"},
      {"11020 moves without gravity", kMoverOwn, 11020, kMoverOwn, "0.000000"},
      {"11027 moves without gravity", 0, 11027, mover_choice::kStateDefault, "0.000000"},
      {"11028 keeps gravity", kMoverOwn, 11028, kMoverOwn, "-9.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(kEntry, ActorStateEntry::mover, c.entry_mover);
    g.write(a + Actor::controller, C::anim_id, c.anim);
    move();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{collide(c.used, c.gravity), "move_cb " + hex(a) + " " + hex(controller()) +
                                                                        " " + hex(c.used) + " gravity -9.000000"}))
        << "gravity is back before the callback";
    // The mover is a record in guest memory that later rows use again, so a gravity left at 0
    // would carry into them.
    EXPECT_EQ(g.read(c.used, game::collision::MoverParams::gravity), -9.0f);
  }
}

TEST_F(MoveToTest, AreaEventsWhenTheAreaChangesForKinds1And12) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t from, to;
    bool fires;
  };
  const Case cases[] = {
      {"kind 1 changes area", kDescCreature, kFloorA, kFloorB, true},
      {"kind 12 changes area", kDescCreature12, kFloorB, kFloorA, true},
      {"kind 2 never", kDescBox, kFloorA, kFloorB, false},
      {"same area", kDescCreature, kFloorA, kFloorA, false},
      {"no old floor", kDescCreature, 0, kFloorB, false},
      {"no new floor", kDescCreature, kFloorA, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(w.descriptors[0], ActorDescriptor::kind, c.kind);
    g.write(a, Actor::floor, c.from);
    new_floor = c.to;
    move();
    // The move has to come first: the area events compare the floor from before it with the one it
    // leaves on the actor.
    std::vector<std::string> expected{collide(kMoverOwn, "-9.000000")};
    if (c.fires) {
      // The old floor goes first, with mask 128, then the new one with 64. The id handed over is
      // the address of the floor triangle, not its area number.
      expected.push_back("events_for_id " + hex(c.from) + " 128");
      expected.push_back("events_for_id " + hex(c.to) + " 64");
    }
    EXPECT_EQ(log.lines(), expected);
  }
}

TEST_F(MoveToTest, BumpEventsAfterACountedContactWithAnActor) {
  struct Case {
    const char* name;
    uint32_t contacts, flags;
    int32_t kind;
    uint8_t touched_kind;
    bool fires;
  };
  const Case cases[] = {
      {"contact with an actor", 1, 0, kDescCreature, kRecordActor, true},
      {"no counted contact", 0, 0, kDescCreature, kRecordActor, false},
      {"a player never", 1, kActorPlayerBody, kDescCreature, kRecordActor, false},
      {"kind 2 never", 1, 0, kDescBox, kRecordActor, false},
      {"a world item is not bumped", 1, 0, kDescCreature, kRecordWorldItem, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(w.descriptors[0], ActorDescriptor::kind, c.kind);
    g.write(a, Actor::flags, kActorActive | kActorCollides | c.flags);
    g.write(actor(1), Actor::kind, c.touched_kind);
    // The touched actor is reported in each row, even with no contact counted, so the second row
    // shows that the count gates the event.
    touched = actor(1);
    contacts = c.contacts;
    move();
    std::vector<std::string> expected{collide(kMoverOwn, "-9.000000")};
    if (c.fires) expected.push_back("events_for_actor " + hex(actor(1)) + " 32");
    EXPECT_EQ(log.lines(), expected);
  }
}

// --- small clip operations ---

TEST_F(AnimStepTest, PickWeightedChoosesAmongTheAnimationsTheBankHas) {
  std::vector<int32_t> in_bank;
  // Answers 0, a valid clip index, for an id in the bank and -1 for one that is not, so the picker
  // must not take 0 for missing.
  fake(sym::actor_find_anim, [&](guest::Guest& f) {
    EXPECT_EQ(static_cast<int32_t>(f.a2()), 4) << "the variant is handed on";
    const int32_t id = static_cast<int32_t>(f.a1());
    f.set_v0(std::find(in_bank.begin(), in_bank.end(), id) != in_bank.end() ? 0u : 0xFFFFFFFFu);
  });
  const uint32_t list = kOut;
  // Pairs of id and weight, closed by the id -1. The id -7 shows that the list ends at -1 and not
  // at any negative value.
  const int16_t pairs[] = {5, 10, -7, 20, 9, 30, -1, 0};
  for (uint32_t i = 0; i < 8; i++) g.write_u16(list + 2 * i, static_cast<uint16_t>(pairs[i]));
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_pick_anim_weighted, a, list, 4), -1) << "the bank has none";
  in_bank = {-7};
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_pick_anim_weighted, a, list, 4), -7) << "sign-extended";
}

TEST_F(AnimStepTest, ClipEventsBroadcastOnlySoundMarkersThroughTheWorldMatrix) {
  using game::collision::FrameEvent;
  const uint32_t events = kOut;
  const uint16_t kinds[] = {5, 6, 7, 8};
  // Messages 5 and 8 lie on either side of the two that go out, 6 and 7. Offset z and both
  // arguments carry the event's index, which ties a log line to its event.
  for (uint32_t i = 0; i < 4; i++) {
    const uint32_t e = events + FrameEvent::size * i;
    g.write(e, FrameEvent::message, kinds[i]);
    g.write(e, FrameEvent::offset[0], 1.0f);
    g.write(e, FrameEvent::offset[1], 2.0f);
    g.write(e, FrameEvent::offset[2], static_cast<float>(i));
    g.write(e, FrameEvent::arg1, 100 + i);
    g.write(e, FrameEvent::arg2, 200 + i);
  }
  // Has to come before the translation, which it would otherwise wipe.
  call_guest(g, sym::mtx_identity, a + Actor::world_matrix.off);
  g.write(a, Actor::world_matrix[12], 10.0f);
  g.write(a, Actor::world_matrix[13], 20.0f);
  g.write(a, Actor::world_matrix[14], 30.0f);
  const uint32_t state = a + Actor::anim_blend;
  fake(sym::anim_clip_events, [&](guest::Guest& f) {
    EXPECT_EQ(f.a0(), state);
    f.set_v0(events);
  });
  fake(sym::anim_clip_event_count, [](guest::Guest& f) { f.set_v0(4); });
  fake(sym::msg_broadcast, [this](uint32_t target, uint32_t sender, uint32_t id, guest::Unread, float x, float y,
                                  float z, uint32_t w3, uint32_t w4) {
    log.note("broadcast " + hex(target) + " " + hex(sender) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
             std::to_string(y) + " " + std::to_string(z) + " " + std::to_string(w3) + " " + std::to_string(w4));
  });
  call_guest(g, sym::actor_clip_events_broadcast, a, state);
  const std::string who = hex(a) + " " + hex(a);
  // Event 1 has the offset (1, 2, 1), and adding (10, 20, 30) gives (11, 22, 31). Unlike in
  // actor_anim_events_fire, y and z are not exchanged and no frame range is passed.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "broadcast " + who + " 6 11.000000 22.000000 31.000000 101 201",
                             "broadcast " + who + " 7 11.000000 22.000000 32.000000 102 202",
                         }));
}

TEST_F(AnimStepTest, AnimIdAtReadsTheBanksClipIds) {
  // Bank: an OffsetBlock whose entry 1 holds the ids from +8.
  g.write_u32(kBank, 2);
  g.write_u32(kBank + 4, 0x10);
  g.write_u32(kBank + 8, 0x20);
  g.write_u32(kBank + 12, 0x40);
  // The id of clip 2 is the third word after the first 8 bytes of entry 1, at kBank + 0x20 + 8 + 4
  // * 2.
  g.write_u32(kBank + 0x20 + 8 + 4 * 2, 1234);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_anim_id_at, a, 2), 1234);
  EXPECT_EQ(log.count("res_release " + hex(kBankHandle)), 1);
  bank_loaded = false;
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_anim_id_at, a, 2), -1) << "bank not in memory";
  bank_loaded = true;
  g.write(a, Actor::flags, kActorActive);
  EXPECT_EQ(call_guest<int32_t>(g, sym::actor_anim_id_at, a, 2), -1) << "no known model";
}

TEST_F(AnimStepTest, AnimClearRestartsTheClipWithoutBlend) {
  // A half-done blend, a running clip time and a looped mark: the clear has to remove all three.
  scene.blending(4, 2.0f);
  g.write(a + Actor::anim, AnimState::time, 7.5f);
  g.write(a, Actor::anim_looped, 1);
  call_guest(g, sym::actor_anim_clear, a);
  EXPECT_EQ(g.read(a + Actor::anim, AnimState::time), 0.0f);
  EXPECT_EQ(g.read(a, Actor::anim_looped), 0);
  EXPECT_FALSE(scene.is_blending());
}

TEST_F(AnimStepTest, CollideProbeChoosesItsMoverAndRestoresTheRecordsHead) {
  uint32_t bits = 0;
  // Each fake answers for one bit, so the row's bits decide what the three descriptor questions
  // return.
  fake(sym::actor_desc_bit3c_0004, [&](guest::Guest& f) { f.set_v0(bits & 0x4); });
  fake(sym::actor_desc_bit3c_0008, [&](guest::Guest& f) { f.set_v0(bits & 0x8); });
  fake(sym::actor_desc_bit3c_0001, [&](guest::Guest& f) { f.set_v0(bits & 0x1); });
  uint32_t used = 0, contacts = 0;
  fake(sym::collide_move, [&](guest::Guest& f) {
    used = f.stack_arg(4);
    // Overwrites 0x38 = 56 bytes of the actor, one word more than the 52 that are brought back,
    // with a different value in each word.
    for (uint32_t off = 0; off < 0x38; off += 4) f.write_u32(f.a0() + off, 0xABCD0000 + off);
    f.set_v0(contacts);
  });
  struct Case {
    const char* name;
    uint8_t kind;
    uint32_t flags, bits, mover;
  };
  // The order of choice: a player item on an actor record goes first, even with bit 0x4 set; then
  // come 0x4 with 0x8, 0x4 alone and 0x1, and kPlayer again if none is set. In the last row the
  // kind rules out the first choice.
  const Case cases[] = {
      {"player actor", kRecordActor, kActorPlayerItem, 0x4, mover_choice::kPlayer},
      {"bits 0x4 and 0x8", kRecordActor, 0, 0xC, mover_choice::kSolidHigh},
      {"bit 0x4", kRecordActor, 0, 0x4, mover_choice::kSolid},
      {"bit 0x1", kRecordActor, 0, 0x1, mover_choice::kFloorOnly},
      {"none", kRecordActor, 0, 0, mover_choice::kPlayer},
      {"a world item with player-like bits", kRecordWorldItem, kActorPlayerItem, 0x1, mover_choice::kFloorOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(a, Actor::kind, c.kind);
    g.write(a, Actor::flags, c.flags);
    g.write(a, Actor::scale[0], 1.0f);
    bits = c.bits;
    // Copied after the row's own writes and before the probe, so a difference afterwards can only
    // come from the probe.
    std::vector<uint32_t> before;
    for (uint32_t off = 0; off < kProbeRestoredBytes; off += 4) before.push_back(g.u32(a + off));
    g.write_u32(kOut, 0);
    call_guest(g, sym::actor_collide_probe, a, 1.0f, 2.0f, 3.0f, kOut);
    EXPECT_EQ(used, c.mover);
    // The chosen mover is also handed out through the last argument; the loop at the end passes 0
    // there and still gets the contact count.
    EXPECT_EQ(g.u32(kOut), c.mover);
    std::vector<uint32_t> after;
    for (uint32_t off = 0; off < kProbeRestoredBytes; off += 4) after.push_back(g.u32(a + off));
    EXPECT_EQ(after, before);
    EXPECT_EQ(g.u32(a + 0x34), 0xABCD0034u) << "only 52 bytes come back";
  }
  // The steering reads v0 as "blocked": the move's count of contacts.
  for (const uint32_t n : {0u, 3u}) {
    contacts = n;
    EXPECT_EQ(call_guest(g, sym::actor_path_blocked, a, 1.0f, 2.0f, 3.0f, 0u), n);  // no out pointer
  }
}

}  // namespace
