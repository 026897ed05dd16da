// The per-frame actor update: root motion and the move, orientation easing
// toward the floor, the model matrix and bounds. The animation advance, the
// move, the trigger check, the floor quaternion and the resource manager are
// recording fakes; the quaternion mixes record and then run the real math.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "game/actor/actor_update.h"
#include "game/actor/area_flow.h"
#include "game/actor/floor_queries.h"
#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::AreaRecord;
using game::collision::CollisionTriangle;
using game::math::QuatValue;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;
using Vec = std::array<float, 3>;
using Quat = std::array<float, 4>;

constexpr uint32_t kFloor = 0x80290000;   // a CollisionTriangle
constexpr uint32_t kHandle = 0x80290100;  // the bank's MemHandle
constexpr uint32_t kBank = 0x80290200;    // OffsetBlock; entry 0 the model's box
constexpr uint32_t kArea = 0x80290300;
constexpr uint32_t kMatrixCallback = actortest::kCallbackBase + 0x1000;
// Both words have to reach res_get unchanged, so their values matter only in that they differ from
// each other and from the other arguments.
constexpr uint32_t kBankKey = 0x00123450, kBankSize = 0x800;

// The six values differ from one another, so a fraction or a quaternion w recorded in a test shows
// which data word it was read from. Giving two of them the same value would let a read of the
// wrong rate pass.
constexpr float kKa = 0.25f, kKb = 0.5f, kKc = 0.75f, kKd = 0.125f, kKe = 0.0625f, kKf = 0.3f;
// Unit length (0.36 + 0.64 = 1) and different from the identity that make() writes, so a tilt
// aimed at the floor can be told from one aimed upright.
constexpr Quat kFloorQuat{0.0f, 0.6f, 0.0f, 0.8f};
constexpr Vec kRoot{1.0f, 2.0f, 3.0f};   // what the advance moves by
constexpr Vec kStart{5.0f, 6.0f, 7.0f};  // P0
// Far from kStart, so a target based on the current position instead of the tick start gives
// clearly different numbers.
constexpr Vec kTickStart{100.0f, 0.0f, 50.0f};

// One recorded quaternion call: the guest address written to, the fraction, and the target copied
// at call time, so later writes to guest memory do not change the record.
struct Mix {
  uint32_t out;
  float t;
  Quat target;
};

// Each test builds an actor with make(), adjusts its fields, runs update() through the guest
// symbol and then reads what the fakes recorded. Calls share one ordered log, while vectors,
// quaternions and resource arguments are kept in members for exact comparison.
class ActorUpdateTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    update_data::kFloorQuatRate.set(g, kKa);
    update_data::kFloorQuatMax.set(g, kKb);
    update_data::kUprightW.set(g, kKc);
    update_data::kGroundTurnRate.set(g, kKd);
    update_data::kAirTurnRate.set(g, kKe);
    update_data::kTurnMax.set(g, kKf);
    namespace qd = game::math::quat_data;
    // Dot products of quaternions no longer than 1 stay within -1..1, so -2 lies below all of
    // them.
    g.write_f32(qd::kNlerpThreshold, -2.0f);  // always the linear mix
    g.write_f32(qd::kNlerpUnit, 1.0f);
    g.write_f32(qd::kTurnPerRadian, 0.5f);
    g.write_f32(qd::kTurnFloor, 0.01f);
    g.write_f32(qd::kTurnWhole, 1.0f);
    // The quaternion fakes go on into the real routines, which need their arc cosine and
    // trigonometry data in guest memory.
    mathtest::write_acos_data(g);
    mathtest::write_trig_data(g);
    game::actor::kOnGroundTolerance.set(g, 0.5f);
    // With a step of 1 a fraction equals its per-step rate, unless a cap is lower. Tests that need
    // scaling or capping set another step after make().
    set_step(1.0f);

    // The bank: one box entry.
    g.write_u32(kBank, 1);
    // Offset of entry 0 from the start of the bank: 4 bytes of count plus 4 bytes for this offset
    // gives 8, which is where the box floats begin.
    g.write_u32(kBank + 4, 8);
    // Minimum x, y, z first, then maximum x, y, z. The box is not symmetric in y, so swapped
    // corners or axes show up in the bounds.
    const float box[6] = {-1.0f, 0.0f, -2.0f, 1.0f, 3.0f, 2.0f};
    for (uint32_t i = 0; i < 6; i++) g.write_f32(kBank + 8 + 4 * i, box[i]);
    g.write(kHandle, game::kernel::MemHandle::data, kBank);

    // Stands in for root motion by adding kRoot to the position in place: (5, 6, 7) becomes (6, 8,
    // 10). The update has to recover the motion as the difference.
    fake(sym::actor_anim_advance, [this](guest::Guest& fg) {
      log.note("advance " + hex(fg.a0()));
      for (uint32_t i = 0; i < 3; i++)
        fg.write(fg.a0(), Actor::position[i], fg.read(fg.a0(), Actor::position[i]) + kRoot[i]);
    });
    // Puts the actor exactly at the requested point, with no collision, so the final position
    // equals the target the update computed.
    fake(sym::actor_move_to_point, [this](guest::Guest& fg) {
      log.note("move " + hex(fg.a0()));
      moved_to = read_vec(fg.a1());
      for (uint32_t i = 0; i < 3; i++) fg.write(fg.a0(), Actor::position[i], moved_to[i]);
    });
    // The third and fourth arguments are pointers, so the points are copied now; the memory behind
    // them may be reused after the call.
    fake(sym::world_trigger_check, [this](guest::Guest& fg) {
      log.note("trigger_check " + hex(fg.a0()) + " " + hex(fg.a1()));
      trigger_from = read_vec(fg.a2());
      trigger_to = read_vec(fg.a3());
    });
    // Returns 0 unless a test sets area, which leaves the target without any flow.
    fake(sym::world_area_record, [this](guest::Guest& fg) {
      log.note("area_record");
      fg.set_v0(area);
    });
    fake(sym::actor_ground_height, [](guest::Guest& fg) { fg.set_fpr_f32(0, -1000.0f); });
    // The first argument is the output quaternion and the second the actor.
    fake(sym::actor_floor_quat, [this](guest::Guest& fg) {
      log.note("floor_quat");
      EXPECT_EQ(fg.a1(), a);
      for (uint32_t i = 0; i < 4; i++) fg.write_f32(fg.a0() + 4 * i, kFloorQuat[i]);
    });
    // Output and starting quaternion must be the same address, meaning the mix works in place. The
    // fraction arrives as float bits in an integer register, hence the bit_cast. The target is
    // recorded before the real mix runs.
    fake(sym::quat_slerp_nlerp, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a2(), fg.a0());
      mixes.push_back({fg.a0(), std::bit_cast<float>(fg.a1()), read_quat(fg.a3())});
      game::math::quat_slerp_nlerp(fg, fg.a0(), std::bit_cast<float>(fg.a1()), fg.a2(), fg.a3());
    });
    // This routine takes no fraction, so t is stored as 0 and carries no information.
    fake(sym::quat_turn_toward, [this](guest::Guest& fg) {
      turns.push_back({fg.a0(), 0.0f, read_quat(fg.a1())});
      game::math::quat_turn_toward(fg, fg.a0(), fg.a1());
    });
    // Keeps only the latest call's arguments, in the order key, size, flags, callback argument,
    // callback, sync. An empty res_args therefore means that no request was made since the fixture
    // was set up.
    fake(sym::res_get, [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t callback_arg,
                              uint32_t callback, guest::Unread, uint32_t sync) {
      res_args = {key, size, flags, callback_arg, callback, sync};
      return handle;
    });
    fake(sym::res_release, [this](guest::Unread, uint32_t h) { log.note("release " + hex(h)); });
    // Writes a matrix with scale 2 on the diagonal and the translation (10, 20, 30) in elements 12
    // to 14. The results are small whole numbers, so the bounds can be compared exactly.
    fake(kMatrixCallback, [this](guest::Guest& fg) {
      log.note("matrix " + hex(fg.a0()) + " " + hex(fg.a1()));
      for (uint32_t k = 0; k < 16; k++) fg.write(fg.a0(), Actor::world_matrix[k], 0.0f);
      for (uint32_t k : {0u, 5u, 10u}) fg.write(fg.a0(), Actor::world_matrix[k], 2.0f);
      const float t[4] = {10.0f, 20.0f, 30.0f, 1.0f};
      for (uint32_t k = 0; k < 4; k++) fg.write(fg.a0(), Actor::world_matrix[12 + k], t[k]);
    });
  }

  // One actor of this descriptor kind at kStart, model known, on kFloor.
  void make(int32_t kind, uint32_t actor_flags = 0) {
    // Building anew for each case lets table-driven tests call make() in a loop. Changes to the
    // actor, controller or descriptor must come after it.
    build({kind});
    a = actor();
    c = controller();
    for (uint32_t i = 0; i < 3; i++) {
      g.write(a, Actor::position[i], kStart[i]);
      g.write(c, C::tick_position[i], kTickStart[i]);
    }
    // Adds to the flags that build() left instead of replacing them. Without kActorModelKnown the
    // update would return before doing anything.
    g.write(a, Actor::flags, g.read(a, Actor::flags) | kActorModelKnown | actor_flags);
    g.write(a, Actor::floor, kFloor);
    g.write(a, Actor::bank_key, kBankKey);
    g.write(a, Actor::bank_size, kBankSize);
    g.write(c, C::model_matrix_cb, kMatrixCallback);
    // Both orientations start at the identity, so tests that care about the starting value
    // overwrite them after make().
    game::math::write_quat(g, a + Actor::tilt.off, {0.0f, 0.0f, 0.0f, 1.0f});
    game::math::write_quat(g, a + Actor::target_tilt.off, {0.0f, 0.0f, 0.0f, 1.0f});
  }
  // Replaces the whole flags word of the first descriptor, so it has to follow make(). Without
  // this flag only target_tilt is eased and tilt is left alone.
  void tilts() { g.write(w.descriptors[0], D::flags, kDescTiltsWithFloor); }
  void set_step(float s) { g.write_f32(game::kernel::kFrameStep, s); }
  void update() { call_guest(g, sym::actor_update, a); }

  Vec read_vec(uint32_t p) const { return {g.f32(p), g.f32(p + 4), g.f32(p + 8)}; }
  Quat read_quat(uint32_t p) const { return {g.f32(p), g.f32(p + 4), g.f32(p + 8), g.f32(p + 12)}; }
  Vec position() const { return read_vec(a + Actor::position.off); }
  // One update can mix two quaternions of the same actor, target_tilt and tilt; the output address
  // is what tells them apart.
  std::vector<Mix> mixes_of(uint32_t out) const {
    std::vector<Mix> r;
    for (const Mix& m : mixes)
      if (m.out == out) r.push_back(m);
    return r;
  }
  // A copy of the whole actor record, so a test can show that no byte changed, not merely the
  // fields it thought of.
  std::vector<uint8_t> actor_bytes() const {
    std::vector<uint8_t> b(Actor::size);
    g.copy_to_host(b.data(), a, Actor::size);
    return b;
  }

  uint32_t a = 0, c = 0;
  uint32_t area = 0, handle = kHandle;
  Vec moved_to{}, trigger_from{}, trigger_to{};
  std::vector<Mix> mixes, turns;
  std::vector<uint32_t> res_args;
};

TEST_F(ActorUpdateTest, PausedOrWithoutItsModelNothingHappens) {
  struct Case {
    const char* name;
    int32_t paused;
    bool model_known;
  };
  const Case kCases[] = {{"paused", 1, true}, {"model not known", 0, false}};
  for (const Case& k : kCases) {
    make(kDescCreature);
    if (!k.model_known) g.write(a, Actor::flags, g.read(a, Actor::flags) & ~kActorModelKnown);
    game::kernel::state::paused.set(g, k.paused);
    log.clear();
    // Taken after the case has set its flags, so the comparison covers the update alone.
    const std::vector<uint8_t> before = actor_bytes();
    update();
    EXPECT_TRUE(log.lines().empty()) << k.name;
    EXPECT_TRUE(res_args.empty()) << k.name;
    EXPECT_EQ(actor_bytes(), before) << k.name;
    // Cleared again so that the next case is stopped by its own condition and not by the pause
    // left from this one.
    game::kernel::state::paused.set(g, 0);
  }
}

TEST_F(ActorUpdateTest, TargetIsTheRootMotionAddedToTheTickStart) {
  struct Case {
    const char* name;
    int32_t kind;
    bool creature;
  };
  const Case kCases[] = {{"kind 1", kDescCreature, true}, {"kind 12", kDescCreature12, true}, {"box", kDescBox, false}};
  // Works out to (101, 2, 53). In x the advance takes the actor from 5 to 6, a motion of 1, which
  // is added to the tick start of 100. The position before the update cancels out.
  const Vec expected{kRoot[0] + kTickStart[0], kRoot[1] + kTickStart[1], kRoot[2] + kTickStart[2]};
  for (const Case& k : kCases) {
    make(k.kind);
    log.clear();
    update();
    EXPECT_EQ(moved_to, expected) << k.name;
    EXPECT_EQ(position(), expected) << k.name;
    const std::vector<std::string> lines = log.lines();
    // Guards the index below; the advance and the move alone give two lines.
    ASSERT_GE(lines.size(), 2u) << k.name;
    EXPECT_EQ(lines[0], "advance " + hex(a)) << k.name;
    EXPECT_EQ(log.count("area_record"), k.creature ? 1 : 0) << k.name;
    EXPECT_EQ(log.count("trigger_check " + hex(game::world::World::base) + " " + hex(a)), k.creature ? 1 : 0) << k.name;
    if (k.creature) {
      // The trigger check covers the path from the position before this update, not from the tick
      // start, to the position after the move.
      EXPECT_EQ(trigger_from, kStart) << k.name;
      EXPECT_EQ(trigger_to, expected) << k.name;
    }
  }
}

TEST_F(ActorUpdateTest, CreaturesTakeTheAreaFlowIntoTheTarget) {
  make(kDescCreature);
  area = kArea;
  // The flow has a component along x only, so the target's y and z must stay at 2 and 53 while x
  // becomes 1 + 100 + 1 = 102.
  g.write(kArea, AreaRecord::flow_flags, kFlowOn);
  g.write(kArea, AreaRecord::flow_strength, 2);
  g.write(kArea, AreaRecord::flow[0], 1);
  g.write(c, C::flags, kControllerSubmerged);  // in contact: the flow acts
  flow_data::kDirectionScale.set(g, 1.0f);
  flow_data::kSpeedPerStep.set(g, 1.0f);
  flow_data::kApproachPerStep.set(g, 0.25f);
  flow_data::kApproachMax.set(g, 1.0f);
  update();
  // Drift x: 0 + (2 - 0) x 0.5.
  EXPECT_EQ(moved_to, (Vec{kRoot[0] + kTickStart[0] + 1.0f, kRoot[1] + kTickStart[1], kRoot[2] + kTickStart[2]}));
}

// The advance still changes the position to (6, 8, 10), and no move follows, so the update itself
// has to put the old position back.
TEST_F(ActorUpdateTest, Kinds0And13AdvanceButStayWhereTheyWere) {
  for (int32_t kind : {kDescKind0, kDescKind13}) {
    make(kind);
    log.clear();
    update();
    EXPECT_EQ(log.count("advance " + hex(a)), 1) << kind;
    EXPECT_EQ(log.count("move " + hex(a)), 0) << kind;
    EXPECT_EQ(position(), kStart) << kind;
  }
}

TEST_F(ActorUpdateTest, HeldActorsNeverMoveAndOnlyTurn) {
  struct Case {
    const char* name;
    uint32_t held;
    bool grounded;
    uint32_t upright_flag;  // actor flag 0x80000
    uint16_t floor_flags;
    bool turns;
  };
  // A turn is expected when the floor is flagged kTriLiquid, whatever the footing, or when the
  // actor is grounded without flag 0x80000. The last two rows show the floor flag overriding each
  // reason not to turn.
  const Case kCases[] = {
      {"player body, grounded", kActorPlayerBody, true, 0, 0, true},
      {"held item, grounded", kActorPlayerItem, true, 0, 0, true},
      {"in the air", kActorPlayerBody, false, 0, 0, false},
      {"held upright", kActorPlayerBody, true, kActorOnGround, 0, false},
      {"held upright on an upright floor", kActorPlayerBody, true, kActorOnGround, game::collision::kTriLiquid, true},
      {"upright floor in the air", kActorPlayerItem, false, 0, game::collision::kTriLiquid, true},
  };
  for (const Case& k : kCases) {
    make(kDescCreature, k.held | k.upright_flag);
    tilts();
    if (k.grounded) g.write(c, C::flags, kControllerGrounded);
    g.write(kFloor, CollisionTriangle::flags, k.floor_flags);
    // Recordings pile up across calls to update(), so each case has to start with empty lists for
    // the counts to hold.
    mixes.clear();
    turns.clear();
    log.clear();
    update();
    EXPECT_EQ(log.count("move " + hex(a)), 0) << k.name;
    EXPECT_EQ(position(), kStart) << k.name;
    // A held actor's tilt goes through quat_turn_toward and not the fractional mix. Only tilt is
    // checked here; target_tilt may still be mixed.
    EXPECT_TRUE(mixes_of(a + Actor::tilt.off).empty()) << k.name;
    ASSERT_EQ(turns.size(), k.turns ? 1u : 0u) << k.name;
    if (k.turns) {
      EXPECT_EQ(turns[0].out, a + Actor::tilt.off) << k.name;
      EXPECT_EQ(turns[0].target, k.floor_flags ? (Quat{0.0f, 0.0f, 0.0f, kKc}) : kFloorQuat) << k.name;
    }
  }
}

TEST_F(ActorUpdateTest, FloorQuaternionEasesByABoundedFraction) {
  struct Case {
    float step, fraction;
  };
  // Step 1 gives 0.25 x 1 = 0.25, under the cap. Step 4 gives 0.25 x 4 = 1.0, which is cut to 0.5.
  for (const Case& k : {Case{1.0f, kKa}, Case{4.0f, kKb}}) {
    make(kDescBox);
    set_step(k.step);
    mixes.clear();
    update();
    const std::vector<Mix> m = mixes_of(a + Actor::target_tilt.off);
    ASSERT_EQ(m.size(), 1u) << k.step;
    EXPECT_EQ(m[0].t, k.fraction) << k.step;
    EXPECT_EQ(m[0].target, kFloorQuat) << k.step;
    EXPECT_TRUE(mixes_of(a + Actor::tilt.off).empty()) << "no tilt flag";
  }
}

TEST_F(ActorUpdateTest, TiltEasesTowardTheFloorAtTheRateOfItsFooting) {
  struct Case {
    const char* name;
    uint16_t type_id;
    int8_t state;
    bool grounded;
    uint32_t actor_flags;
    uint16_t floor_flags;
    float step;
    Quat target;
    float fraction;
  };
  const Quat upright{0.0f, 0.0f, 0.0f, kKc};
  // Being grounded selects the rate 0.125 and being in the air 0.0625; flag 0x80000 selects the
  // air rate even when grounded. The capped row is 0.125 x 4 = 0.5, cut to 0.3. The last row shows
  // that type 1000 alone does not cause the snap.
  const Case kCases[] = {
      {"on the ground", 5, 0, true, 0, 0, 1.0f, kFloorQuat, kKd},
      {"in the air", 5, 0, false, 0, 0, 1.0f, kFloorQuat, kKe},
      {"held upright", 5, 0, true, kActorOnGround, 0, 1.0f, kFloorQuat, kKe},
      {"upright floor", 5, 0, true, 0, game::collision::kTriLiquid, 1.0f, upright, kKd},
      {"capped", 5, 0, true, 0, 0, 4.0f, kFloorQuat, kKf},
      {"type 1000 in another state", 1000, 3, true, 0, 0, 1.0f, kFloorQuat, kKd},
  };
  for (const Case& k : kCases) {
    make(kDescBox, k.actor_flags);
    tilts();
    g.write(a, Actor::type_id, k.type_id);
    g.write(c, C::state, k.state);
    if (k.grounded) g.write(c, C::flags, kControllerGrounded);
    g.write(kFloor, CollisionTriangle::flags, k.floor_flags);
    set_step(k.step);
    mixes.clear();
    update();
    const std::vector<Mix> m = mixes_of(a + Actor::tilt.off);
    ASSERT_EQ(m.size(), 1u) << k.name;
    // Tilt aims at the floor quaternion itself, or at upright, and not at the partly eased
    // target_tilt, which after one step is still short of kFloorQuat.
    EXPECT_EQ(m[0].target, k.target) << k.name;
    EXPECT_EQ(m[0].t, k.fraction) << k.name;
  }
}

TEST_F(ActorUpdateTest, Type1000InState2SnapsUpright) {
  make(kDescBox);
  tilts();
  g.write(a, Actor::type_id, kTypeSnapsUpright);
  g.write(c, C::state, kStateSnapUpright);
  // Starts visibly tilted, so the snap has something to overwrite.
  game::math::write_quat(g, a + Actor::tilt.off, {0.6f, 0.0f, 0.0f, 0.8f});
  update();
  // The expected w is kKb, the value written to kFloorQuatMax, and not the kKc that serves as w of
  // the upright target in the easing path.
  EXPECT_EQ(read_quat(a + Actor::tilt.off), (Quat{0.0f, 0.0f, 0.0f, kKb}));
  EXPECT_TRUE(mixes_of(a + Actor::tilt.off).empty());
  EXPECT_TRUE(turns.empty());
}

TEST_F(ActorUpdateTest, QuaternionsKeepTheirValues) {
  struct Case {
    const char* name;
    uint32_t actor_flags;
    uint32_t floor;
    float step;
    bool eases;  // the mixes run (with fraction 0)
  };
  // The first two rows skip the floor query and both mixes. The frozen row runs them, but a step
  // of 0 makes each rate times step 0.
  const Case kCases[] = {
      {"flag 0x1", kActorFlag0001, kFloor, 1.0f, false},
      {"no floor", 0, 0, 1.0f, false},
      {"frozen", 0, kFloor, 0.0f, true},
  };
  // Two different unit quaternions, so copying one over the other would be noticed.
  const Quat tilt{0.6f, 0.0f, 0.0f, 0.8f}, target{0.0f, 0.0f, 0.6f, 0.8f};
  for (const Case& k : kCases) {
    make(kDescBox, k.actor_flags);
    tilts();
    g.write(c, C::flags, kControllerGrounded);
    g.write(a, Actor::floor, k.floor);
    game::math::write_quat(g, a + Actor::tilt.off, {tilt[0], tilt[1], tilt[2], tilt[3]});
    game::math::write_quat(g, a + Actor::target_tilt.off, {target[0], target[1], target[2], target[3]});
    set_step(k.step);
    mixes.clear();
    log.clear();
    update();
    EXPECT_EQ(log.count("floor_quat"), k.eases ? 1 : 0) << k.name;
    EXPECT_EQ(mixes.size(), k.eases ? 2u : 0u) << k.name;
    for (const Mix& m : mixes) EXPECT_EQ(m.t, 0.0f) << k.name;
    const Quat t1 = read_quat(a + Actor::tilt.off), t2 = read_quat(a + Actor::target_tilt.off);
    for (uint32_t i = 0; i < 4; i++) {
      // A tolerance is needed because the frozen case still passes through the real mix, whose
      // arithmetic may round.
      EXPECT_NEAR(t1[i], tilt[i], 1e-6f) << k.name;
      EXPECT_NEAR(t2[i], target[i], 1e-6f) << k.name;
    }
  }
}

TEST_F(ActorUpdateTest, ModelMatrixCallbackAndTheBankBoxGiveTheBounds) {
  make(kDescBox);
  log.clear();
  update();
  // Key and size come from the actor; flags, callback argument and callback are 0, and sync is 1.
  EXPECT_EQ(res_args, (std::vector<uint32_t>{kBankKey, kBankSize, 0, 0, 0, 1}));
  EXPECT_EQ(log.count("matrix " + hex(a) + " " + hex(c)), 1);
  // The release has to be the last call, after the matrix callback, as the box is read from the
  // bank behind this handle.
  EXPECT_EQ(log.lines().back(), "release " + hex(kHandle));
  // Box (-1, 0, -2)..(1, 3, 2) scaled by 2 and moved by (10, 20, 30).
  const float expected[6] = {8.0f, 20.0f, 26.0f, 12.0f, 26.0f, 34.0f};
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(g.read(a, Actor::world_box[i]), expected[i]) << i;
}

TEST_F(ActorUpdateTest, WithoutAHandleMatrixAndBoundsKeepLastFrame) {
  make(kDescBox);
  handle = 0;
  // Marker values that differ per element, so a partial write or a reset to zero would show.
  for (uint32_t k = 0; k < 16; k++) g.write(a, Actor::world_matrix[k], static_cast<float>(k));
  for (uint32_t i = 0; i < 6; i++) g.write(a, Actor::world_box[i], 100.0f + static_cast<float>(i));
  log.clear();
  update();
  // Six recorded arguments prove that the request was made and failed, which separates this case
  // from an update that returned early.
  EXPECT_EQ(res_args.size(), 6u) << "the bank was asked for";
  for (uint32_t k = 0; k < 16; k++) EXPECT_EQ(g.read(a, Actor::world_matrix[k]), static_cast<float>(k));
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(g.read(a, Actor::world_box[i]), 100.0f + static_cast<float>(i));
  EXPECT_EQ(log.count("matrix " + hex(a) + " " + hex(c)), 0);
  // rfind with position 0 matches only at the start of a line, so this rejects any release call,
  // including one for the null handle.
  for (const std::string& l : log.lines()) EXPECT_NE(l.rfind("release", 0), 0u) << l;
}

}  // namespace
