// Geometry operations: probes toward points of an actor's frame, the
// nearest model part, the head turn toward what lies in a cone, the size,
// the bank value and the release of what an actor owns; orientation,
// collision height, model fetch, fixed-point matrices and kernel faked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "game/actor/geometry.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/quat.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/player/player.h"
#include "game/records/world/world.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "tests/actor/geometry_fixture.h"
#include "tests/actor/support/actor_builders.h"

namespace {

using namespace game::actor;
using game::math::QuatValue;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;

// The geometry tests' scene on the actor fixture holding it: four creatures
// (a the first), a scratch area past the World, and the geometry bench.
struct GeometryScene {
  // geometry is built from t's members, so t has to stay declared before it. The constructor only
  // binds the fixture; set_up must follow the fixture's own SetUp, because it builds the actors
  // and takes w.end from the result.
  explicit GeometryScene(actortest::ActorTest& fixture) : t(fixture) {}
  actortest::ActorTest& t;
  void set_up() {
    geometry.set_up();
    t.build({kDescCreature, kDescCreature, kDescCreature, kDescCreature});
    a = t.actor(0);
    // The gap of 0x4000 leaves room for records that a test builds at w.end, such as the player in
    // the probe test.
    scratch = t.w.end + 0x4000;
  }
  actortest::GeometryBench geometry{t.g, t.fakes};
  // An OffsetBlock at at whose entries lie at these addresses.
  void offset_block(uint32_t at, const std::vector<uint32_t>& entries) {
    // The layout is a count, one offset per entry measured from the block's own start, and a
    // closing zero word. Two entries take 4 + 8 + 4 = 16 bytes, so whatever follows such a block
    // can start at +0x10.
    t.g.write_u32(at, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); i++) t.g.write_u32(at + 4 + 4 * static_cast<uint32_t>(i), entries[i] - at);
    t.g.write_u32(at + 4 + 4 * static_cast<uint32_t>(entries.size()), 0);
  }
  QuatValue quat(uint32_t at) const { return game::math::read_quat(t.g, at); }

  uint32_t a = 0, scratch = 0;
};

class GeometryOpsTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  // The references below alias the scene's fields, so the addresses that set_up assigns later show
  // through them. The scene must be declared first for them to bind to it.
  GeometryScene scene{*this};
  decltype(GeometryScene::geometry)& geometry = scene.geometry;
  decltype(GeometryScene::a)& a = scene.a;
  decltype(GeometryScene::scratch)& scratch = scene.scratch;
};

TEST_F(GeometryOpsTest, ProbeLocalPointOfACreatureAndOfAPlayersBody) {
  // The real placement over a mover that gets halfway and onto floor 0x80281000.
  fake(sym::collide_move, [](guest::Guest& fg) {
    // The fake writes straight into the record at a0. The height of 555 is a marker: it must not
    // turn up in the probe's answer, which takes its height from the goal.
    const uint32_t body = fg.a0();
    const float x = fg.read(body, Actor::position[0]), z = fg.read(body, Actor::position[2]);
    fg.write(body, Actor::position[0], (x + std::bit_cast<float>(fg.a1())) / 2);
    fg.write(body, Actor::position[1], 555.0f);
    fg.write(body, Actor::position[2], (z + std::bit_cast<float>(fg.a3())) / 2);
    fg.write(body, Actor::floor, 0x80281000u);
    fg.set_v0(1);
  });
  const uint32_t pos = scratch, floor = scratch + 16;
  geometry.place(a, 10, 1, 20);
  g.write(a, Actor::floor, 0x80280000u);
  geometry.orient_y(a, actortest::kPi);  // (x, y, z) turns to (-x, y, -z)
  call_guest(g, sym::actor_probe_local_point, a, 2.0f, 3.0f, 4.0f, pos, floor);
  // The offset (2, 3, 4) turns to (-2, 3, -4), so the goal is (8, 4, 16). Halfway from (10, 1, 20)
  // gives x = 9 and z = 18.
  EXPECT_NEAR(g.f32(pos), 9.0f, 1e-5f);
  EXPECT_EQ(g.f32(pos + 4), 4.0f) << "the goal's height";
  EXPECT_NEAR(g.f32(pos + 8), 18.0f, 1e-5f);
  EXPECT_EQ(g.u32(floor), 0x80281000u);
  // The mover changed position and floor, so finding the old values here shows that the probe
  // leaves the actor where it stood.
  EXPECT_EQ(g.read(a, Actor::position[0]), 10.0f);
  EXPECT_EQ(g.read(a, Actor::floor), 0x80280000u);

  // A player's body: (-x, y, -z) through the camera matrix, here a translation by (100, 50, 0).
  const actortest::BuiltPlayer p = actortest::build_player(g, w.end, {w.descriptors[0], w.descriptors[0], 0});
  const uint32_t view = scratch + 0x100;
  g.write(p.player, game::player::Player::view, view);
  // Every fifth element is the diagonal, which makes an identity matrix. The translation goes into
  // elements 12 and 13, at byte offsets 48 and 52.
  for (uint32_t i = 0; i < 16; i++)
    g.write_f32(view + game::screen::View::cam_to_world + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  g.write_f32(view + game::screen::View::cam_to_world + 48, 100.0f);
  g.write_f32(view + game::screen::View::cam_to_world + 52, 50.0f);
  geometry.place(p.body, 0, 0, 0);
  geometry.orientation_calls = 0;
  call_guest(g, sym::actor_probe_local_point, p.body, 2.0f, 3.0f, 4.0f, pos, floor);
  // The turned offset (-2, 3, -4) plus (100, 50, 0) is (98, 53, -4), and halfway there from the
  // origin is x = 49, z = -2. The count of 0 below shows that the camera matrix replaces the
  // orientation query for a player's body.
  EXPECT_EQ(g.f32(pos), 49.0f);
  EXPECT_EQ(g.f32(pos + 4), 53.0f);
  EXPECT_EQ(g.f32(pos + 8), -2.0f);
  EXPECT_EQ(geometry.orientation_calls, 0);
  EXPECT_EQ(g.read(p.body, Actor::position[0]), 0.0f);
}

TEST_F(GeometryOpsTest, NearestPart) {
  // Four parts; part i's node matrix moves it by (100 i, 0, 0). Parts 1 and 3 lie equally near the
  // point, part 2 nearer but hidden by the mask.
  const uint32_t model = scratch, data = scratch + 0x10, parts = scratch + 0x40, nodes = scratch + 0x2000;
  std::vector<uint32_t> entries;
  // Part 3's node matrix adds 300, which brings its centre from -200 to 100, level with part 1.
  const float centres[4] = {0, 0, 0, -200};  // model-space x of each part's box centre
  for (uint32_t i = 0; i < 4; i++) {
    // Each part has 0x100 bytes: a two-entry offset block, then at +0x20 the record, with eight
    // corners of 12 bytes filling it up to 0x60.
    const uint32_t entry = scratch + 0x100 + 0x100 * i, record = entry + 0x20;
    scene.offset_block(entry, {entry + 0x10, record});
    // Bit 0 of k picks the x side and bit 1 the y side, while z stays flat. The box centre is
    // therefore (centres[i], 2, 0), which is why the query points below use y = 2.
    for (uint32_t k = 0; k < 8; k++) {
      g.write_f32(record + 12 * k, centres[i] + ((k & 1) ? 1.0f : -1.0f));
      g.write_f32(record + 12 * k + 4, (k & 2) ? 3.0f : 1.0f);
      g.write_f32(record + 12 * k + 8, 0.0f);
    }
    // A marker that tells which part's record was copied out.
    g.write_u32(record + 0x60, 0xA0 + i);
    // The controller's mask is 0x3, so 0x1 passes and 0x4, with no bit in common, hides part 2.
    g.write_u32(record + 0x68, i == 2 ? 0x4u : 0x1u);
    entries.push_back(entry);
  }
  scene.offset_block(parts, entries);
  scene.offset_block(data, {data + 0x10, parts});
  g.write_u32(model, data);
  g.write(controller(0), C::part_mask, 0x3u);
  // The part's index is worked out from the address of the matrix asked for, 64 bytes apiece, so
  // nothing has to be written at nodes.
  fake(sym::mtxf_from_fixed, [nodes](guest::Guest& fg) {
    const uint32_t i = (fg.a1() - nodes) / 64;
    for (uint32_t k = 0; k < 16; k++) fg.write_f32(fg.a0() + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    fg.write_f32(fg.a0() + 48, 100.0f * static_cast<float>(i));
  });
  // Captured by reference, so the test can switch between a missing model and a present one
  // without installing the fake again.
  uint32_t fetched = model;
  int fetches = 0;
  std::vector<uint32_t> released;
  fake(sym::actor_model_fetch, [&](guest::Guest& fg) {
    fetches++;
    fg.set_v0(fetched);
  });
  fake(sym::res_release, [&](guest::Guest& fg) { released.push_back(fg.a1()); });

  const uint32_t out = scratch + 0x1000;
  // Without node matrices the search gives up before it fetches a model, so there is nothing to
  // release.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_nearest_part, a, 100.0f, 2.0f, 0.0f, out), 0u) << "not posed";
  EXPECT_EQ(fetches, 0);
  g.write(a, Actor::node_matrices, nodes);
  fetched = 0;
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_nearest_part, a, 100.0f, 2.0f, 0.0f, out), 0u) << "no model";
  fetched = model;
  // The point (100, 2, 0): part 1 at 100, part 3 at 300 - 200 = 100 too, part 2 (at 200) hidden.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_nearest_part, a, 100.0f, 2.0f, 0.0f, out), 1u);
  EXPECT_EQ(g.u32(out + 0x60), 0xA1u) << "the first of two equally near";
  // Corner 0 of part 1 has x = 0 - 1 = -1 in model space. Had the node matrix been applied to the
  // copy, it would read 99.
  EXPECT_EQ(g.f32(out), -1.0f) << "the record copied as it is";
  // Part 2 at 200 would be just 10 away from this point; part 1 at 100 wins from 90 away.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_nearest_part, a, 190.0f, 2.0f, 0.0f, out), 1u);
  EXPECT_EQ(g.u32(out + 0x60), 0xA1u) << "part 2 is masked out";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_nearest_part, a, -10.0f, 2.0f, 0.0f, out), 1u);
  EXPECT_EQ(g.u32(out + 0x60), 0xA0u);
  // One release for each of the three successful fetches, and none for the fetch that answered 0.
  EXPECT_EQ(released, (std::vector<uint32_t>{model, model, model}));
}

class LookQuatTest : public actortest::ActorTest {
 protected:
  // Scales of 1 keep the formulas easy to follow by hand. kLookNoneW is 0.5 so that the result for
  // nothing found can be told from an identity turn, whose w is 1. With no height share and
  // heights of 0, the targets stay level with the eye.
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    using namespace geometry_data;
    kLookForward.set(g, 1.0f);
    kLookConeScale.set(g, 1.0f);
    kLookHeightShare.set(g, 0.0f);
    kLookEaseScale.set(g, 1.0f);
    kLookEaseBase.set(g, 1.0f);
    kLookTurnScale.set(g, 1.0f);
    kLookNoneW.set(g, 0.5f);
    geometry.heights[actor(1)] = 0.0f;
    geometry.heights[actor(2)] = 0.0f;
    geometry.heights[actor(3)] = 0.0f;
    geometry.orientation[a] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Each record is listed in the World's frame and given hit points, so a test that wants one
    // ignored has to take something away.
    for (uint32_t i = 0; i < 4; i++) {
      g.write(World::base, World::frame_actors[i], actor(i));
      g.write(controller(i), C::hit_points, uint16_t{100});
    }
    g.write(World::base, World::frame_actor_count, 4);
    for (uint32_t i = 1; i < 4; i++) geometry.place(actor(i), 0, 0, -50);  // behind: the identity looks along +z
    out = scratch;
    turn = scratch + 0x10;
  }
  void look(float cone) { call_guest(g, sym::actor_look_quat, out, a, 0.0f, 0.0f, 0.0f, turn, cone); }
  uint32_t out = 0, turn = 0;
  GeometryScene scene{*this};
  decltype(GeometryScene::geometry)& geometry = scene.geometry;
  decltype(GeometryScene::a)& a = scene.a;
  decltype(GeometryScene::scratch)& scratch = scene.scratch;
};

// A record stands at (0, 0, 10), but a cone of 0 must return before any height is asked for. The
// orientation then comes out unchanged and the turn is the identity, not the 0.5 that marks an
// unsuccessful search.
TEST_F(LookQuatTest, ZeroConeNeverSearches) {
  geometry.orientation[a] = {0.0f, 0.6f, 0.0f, 0.8f};
  geometry.place(actor(1), 0, 0, 10);
  int heights_asked = 0;
  fake(sym::actor_collision_height, [&](guest::Guest& fg) {
    heights_asked++;
    fg.set_fpr_f32(0, 0.0f);
  });
  look(0.0f);
  EXPECT_EQ(heights_asked, 0);
  const QuatValue q = scene.quat(out), t = scene.quat(turn);
  EXPECT_EQ(q.y, 0.6f);
  EXPECT_EQ(q.w, 0.8f);
  EXPECT_EQ(t.x, 0.0f);
  EXPECT_EQ(t.w, 1.0f) << "w of the forward constant";
}

// Each case has one reason to find nothing. The edge case scales the cone to 0, so the threshold
// is cos 0 = 1 and a record dead ahead only equals it, which is not enough.
TEST_F(LookQuatTest, NothingInTheConeOrOnlyOnItsEdge) {
  struct Case {
    const char* name;
    uint32_t who;  // the one record placed ahead
    uint32_t flags;
    uint16_t hit_points;
    float cone_scale;
  };
  const Case kCases[] = {
      {"all behind", 99, 0, 100, 1.0f},
      {"the actor itself ahead", 0, 0, 100, 1.0f},
      {"a flag-0x1 record ahead", 1, kActorFlag0001, 100, 1.0f},
      {"a record without hit points ahead", 1, 0, 0, 1.0f},
      {"exactly on the edge", 1, 0, 100, 0.0f},  // threshold cos 0 = 1 = the record's dot
  };
  for (const Case& c : kCases) {
    // The cases share one SetUp, so the records moved or changed by the previous case are put back
    // here first.
    for (uint32_t i = 1; i < 4; i++) {
      geometry.place(actor(i), 0, 0, -50);
      g.write(actor(i), Actor::flags, 0u);
      g.write(controller(i), C::hit_points, uint16_t{100});
    }
    if (c.who != 99) {
      g.write(actor(c.who), Actor::flags, c.flags);
      g.write(controller(c.who), C::hit_points, c.hit_points);
      if (c.who != 0) geometry.place(actor(c.who), 0, 0, 5);
    }
    if (c.who == 0) {
      // The eye lies behind the actor so that its own record is ahead.
      call_guest(g, sym::actor_look_quat, out, a, 0.0f, 0.0f, -5.0f, turn, 0.5f);
    } else {
      geometry_data::kLookConeScale.set(g, c.cone_scale);
      look(0.5f);
    }
    EXPECT_EQ(scene.quat(out).w, 1.0f) << c.name;
    EXPECT_EQ(scene.quat(turn).w, 0.5f) << c.name << ": the w of no look";
    geometry_data::kLookConeScale.set(g, 1.0f);
  }
}

// Both records lie inside the cone of 1 radian, actor 2 at about 0.785 and actor 3 at about
// 0.0997, so the choice falls on the smaller angle.
TEST_F(LookQuatTest, TurnsTowardTheBestPlacedRecord) {
  geometry.place(actor(2), 5, 0, 5);   // 45 degrees off
  geometry.place(actor(3), 1, 0, 10);  // nearly ahead: best
  look(1.0f);
  const QuatValue t = scene.quat(turn), q = scene.quat(out);
  EXPECT_GT(std::fabs(t.y), 0.0f) << "a turn about the vertical";
  EXPECT_LT(t.w, 1.0f);
  EXPECT_NEAR(q.y, t.y, 1e-6f) << "the turn composed with the identity";
  // The turn's angle: a x sqrt(sqrt(1 - a / cone)), a = acos of the best dot.
  const float a_best = std::acos(10.0f / std::sqrt(101.0f));
  const float r = a_best * std::sqrt(std::sqrt(1.0f - a_best / 1.0f));
  // r is about 0.0971 and its cosine 0.9953. The w is the cosine of r itself; that of r / 2 would
  // be 0.9988, outside the tolerance.
  EXPECT_NEAR(t.w, std::cos(r), 3e-3f);
}

// With a base of 0 the ease is about -0.0997, whose square root would be NaN and spread into both
// quaternions. The turn must be the identity instead, with w = 1 and not 0.5, because a record was
// found.
TEST_F(LookQuatTest, ANegativeEaseMeansNoTurn) {
  geometry_data::kLookEaseBase.set(g, 0.0f);  // m - a / x < 0 for every record off the axis
  geometry.place(actor(3), 1, 0, 10);
  look(1.0f);
  const QuatValue t = scene.quat(turn), q = scene.quat(out);
  for (float v : {t.x, t.y, t.z, t.w, q.x, q.y, q.z, q.w}) EXPECT_FALSE(std::isnan(v));
  EXPECT_EQ(t.w, 1.0f);
  EXPECT_EQ(q.w, 1.0f);
}

TEST_F(GeometryOpsTest, ReleaseResourcesFreesOnlyWhatIsThere) {
  struct Case {
    const char* name;
    uint32_t handle, speaker;
  };
  const Case kCases[] = {
      {"nothing", 0, 0}, {"a handle", 0x80290000, 0}, {"a speaker", 0, 0x80291000}, {"both", 0x80290000, 0x80291000}};
  for (const Case& c : kCases) {
    std::vector<uint32_t> freed, detached;
    // The fakes capture this round's vectors by reference, so they have to be installed anew in
    // each round.
    fake(sym::mem_free, [&](guest::Guest& fg) { freed.push_back(fg.a1()); });
    fake(sym::voice_speaker_detach, [&](guest::Guest& fg) { detached.push_back(fg.a0()); });
    g.write(controller(0), C::route_handle, c.handle);
    g.write(a, Actor::speaker, c.speaker);
    call_guest(g, sym::actor_release_resources, a);
    EXPECT_EQ(freed, c.handle ? std::vector<uint32_t>{c.handle} : std::vector<uint32_t>{}) << c.name;
    // The detach call is given the actor, not the speaker's address.
    EXPECT_EQ(detached, c.speaker ? std::vector<uint32_t>{a} : std::vector<uint32_t>{}) << c.name;
    // The handle must read 0 afterwards even when it was set, so releasing again would free
    // nothing.
    EXPECT_EQ(g.read(controller(0), C::route_handle), 0u) << c.name;
  }
}

TEST_F(GeometryOpsTest, SizeConstantsAndBankValue) {
  geometry_data::kScaleFactor.set(g, 4.0f);
  g.write(a, Actor::scale[0], 1.0f);
  g.write(a, Actor::scale[1], 2.0f);
  g.write(a, Actor::scale[2], 2.0f);
  // The length of (1, 2, 2) is 3, and a factor of 4 gives 6, not 12, as in sqrt(4 x 9).
  EXPECT_EQ(call_guest<float>(g, sym::actor_scale_magnitude, a), 6.0f);
  geometry_data::kFloatConst.set(g, 2.5f);
  EXPECT_EQ(call_guest<float>(g, sym::actor_float_const_get), 2.5f);
  // A leftover 7 in the result register shows that the 0 comes from the callback.
  g.set_v0(7);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_cb_return_zero), 0u);

  geometry_data::kNoBankValue.set(g, -1.0f);
  const uint32_t bank = scratch, data = scratch + 0x10, header = scratch + 0x40;
  uint32_t answer = bank;
  int requests = 0, releases = 0;
  fake(sym::res_get, [&](guest::Unread, uint32_t key, uint32_t, uint32_t, uint32_t, uint32_t, guest::Unread, uint32_t) {
    requests++;
    EXPECT_EQ(key, 0x00ABC000u);
    return answer;
  });
  fake(sym::res_release, [&](guest::Unread, uint32_t h) {
    releases++;
    EXPECT_EQ(h, bank);
  });
  // The key alone is not enough: until kActorModelKnown is set, the answer is the no-bank value
  // and no request is made.
  g.write(a, Actor::bank_key, 0x00ABC000u);
  EXPECT_EQ(call_guest<float>(g, sym::actor_bank_header_value, a), -1.0f) << "no bank known";
  EXPECT_EQ(requests, 0);
  g.write(a, Actor::flags, kActorModelKnown);
  g.write_u32(bank, data);
  scene.offset_block(data, {header});
  // The 16 stored bits become the top of a float whose lower half is zero: 0x40490000 is 3.140625.
  g.write_u16(header + kBankHeaderValue, 0x4049);  // the upper half of 3.140625
  EXPECT_EQ(call_guest<float>(g, sym::actor_bank_header_value, a), 3.140625f);
  EXPECT_EQ(releases, 1);
  // A failed request also gives the no-bank value. The release fake checks its handle, so trying
  // to release the 0 would fail the test.
  answer = 0;
  EXPECT_EQ(call_guest<float>(g, sym::actor_bank_header_value, a), -1.0f) << "not in memory";
}

}  // namespace
