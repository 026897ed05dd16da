// Ground and platform queries: the height of what a record stands on, the
// platform below it, the near-ground test and the floor probe; the surface
// height, the box top and the mover faked.
#include <gtest/gtest.h>

#include <bit>

#include "game/actor/geometry.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/records/actor/actor.h"
#include "tests/actor/geometry_fixture.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using C = ActorStateController;

// The two floors differ only by address: the faked surface height gives 13 for kBoxFloor and 10
// for anything else, so an expected height also tells which floor was asked about.
constexpr uint32_t kFloor = 0x80280000, kBoxFloor = 0x80280100;
constexpr float kFloorHeight = 10.0f, kBoxFloorHeight = 13.0f;
// These values and the sums the cases make from them are exact in binary floating point, so a row
// "at" a limit sits right on it: 12 + 2 is 14, 12 - 1 is 11, 10 + 0.5 is 10.5.
constexpr float kUpperReach = 2.0f, kLowerReach = 1.0f, kNear = 0.5f;

enum class Query { ground, platform, near };
// The values index support[]. Slot kNone is left at 0, so it serves both as the null standing_on
// written to the record and as the expected result when there is no platform.
enum Support : uint32_t { kNone, kBox, kOther, kItem };

class GroundQueriesTest : public actortest::ActorTest {
 protected:
  actortest::GeometryBench geometry{g, fakes};
  void SetUp() override {
    ActorTest::SetUp();
    geometry.set_up();
    // The build order fixes the indices used below: actor(0) is the record under test, actor(1) is
    // the box, and descriptors[1] in the case loop is the box's descriptor.
    build({kDescCreature, kDescBox, kDescCreature, kDescItem});
    a = actor(0);
    support[kBox] = actor(1);
    support[kOther] = actor(2);
    support[kItem] = actor(3);
    g.write(support[kItem], Actor::kind, kRecordWorldItem);
    geometry_data::kPlatformUpperReach.set(g, kUpperReach);
    geometry_data::kPlatformLowerReach.set(g, kLowerReach);
    geometry_data::kNearGroundDistance.set(g, kNear);
    fake(sym::surface_height,
         [](guest::Guest& fg) { fg.set_fpr_f32(0, fg.a0() == kBoxFloor ? kBoxFloorHeight : kFloorHeight); });
    // box_top is read when the fake runs, so a case can set it after SetUp. The check on a0 fails
    // a query that asks for the box top of another record.
    fake(sym::actor_box_top_height, [this](guest::Guest& fg) {
      EXPECT_EQ(fg.a0(), support[kBox]);
      fg.set_fpr_f32(0, box_top);
    });
  }
  uint32_t a = 0;
  uint32_t support[4] = {};
  float box_top = 0.0f;
};

TEST_F(GroundQueriesTest, GroundPlatformAndNearGround) {
  struct Case {
    const char* name;
    Query query;
    float y;
    uint32_t floor;
    Support on;
    uint16_t shape;  // of the box
    float top;       // the box top, or the support's y
    // The box's saved y is written as top less rise. The two rising rows fit a reach measured from
    // that earlier height: rise 1 puts it at 11 and the window at 10 to 13, which takes in 10.5;
    // rise 1.5 puts it at 10.5 and the window at 9.5 to 12.5, which leaves out 13.
    float rise;      // the box's movement this frame
    uint32_t flags;
    float near;
    float height;      // ground
    Support platform;  // platform; for near, 1 or 0 in height
  };
  const Case kCases[] = {
      {"no floor: its own y", Query::ground, 7, 0, kBox, 1, 50, 0, 0, kNear, 7, kNone},
      {"floor, nothing under it", Query::ground, 7, kFloor, kNone, 0, 0, 0, 0, kNear, kFloorHeight, kNone},
      {"a box top above the floor", Query::ground, 7, kFloor, kBox, 1, 12, 0, 0, kNear, 12, kNone},
      {"a box top below the floor gives the floor", Query::ground, 7, kFloor, kBox, 2, 8, 0, 0, kNear, kFloorHeight,
       kNone},
      {"a box of shape 0 follows its own floor", Query::ground, 7, kFloor, kBox, 0, 0, 0, 0, kNear, kBoxFloorHeight,
       kNone},
      {"a box of shape 3 is flat at its height", Query::ground, 7, kFloor, kBox, 3, 11, 0, 0, kNear, 11, kNone},
      {"a creature under it: its y", Query::ground, 7, kFloor, kOther, 0, 15, 0, 0, kNear, 15, kNone},
      {"a world item under it: its y", Query::ground, 7, kFloor, kItem, 0, 16, 0, 0, kNear, 16, kNone},
      {"nothing under it", Query::platform, 12, kFloor, kNone, 1, 12, 0, 0, kNear, 0, kNone},
      {"a non-box support, no height test", Query::platform, 1000, kFloor, kOther, 0, 0, 0, 0, kNear, 0, kOther},
      {"on the box top", Query::platform, 12, kFloor, kBox, 1, 12, 0, 0, kNear, 0, kBox},
      {"at the upper reach", Query::platform, 12 + kUpperReach, kFloor, kBox, 1, 12, 0, 0, kNear, 0, kBox},
      {"past the upper reach", Query::platform, 12.5f + kUpperReach, kFloor, kBox, 1, 12, 0, 0, kNear, 0, kNone},
      {"at the lower reach", Query::platform, 12 - kLowerReach, kFloor, kBox, 1, 12, 0, 0, kNear, 0, kBox},
      {"past the lower reach", Query::platform, 11.5f - kLowerReach, kFloor, kBox, 1, 12, 0, 0, kNear, 0, kNone},
      {"past the lower reach, the box rising", Query::platform, 11.5f - kLowerReach, kFloor, kBox, 1, 12, 1, 0, kNear,
       0, kBox},
      {"within the upper reach, the box rising past it", Query::platform, 13, kFloor, kBox, 1, 12, 1.5f, 0, kNear, 0,
       kNone},
      {"flagged on the ground, far up", Query::near, 100, kFloor, kNone, 0, 0, 0, kActorOnGround, kNear, 1, kNone},
      {"within the distance", Query::near, kFloorHeight + kNear, kFloor, kNone, 0, 0, 0, 0, kNear, 1, kNone},
      {"beyond it", Query::near, kFloorHeight + 0.75f, kFloor, kNone, 0, 0, 0, 0, kNear, 0, kNone},
      {"no floor, distance 0", Query::near, 100, 0, kNone, 0, 0, 0, 0, 0.0f, 1, kNone},
      {"no floor, negative distance", Query::near, 100, 0, kNone, 0, 0, 0, 0, -0.25f, 0, kNone},
  };
  // The records are built once for the whole table, so each pass rewrites the fields the rows
  // vary; otherwise a row would inherit the previous one's values.
  for (const Case& c : kCases) {
    g.write(a, Actor::position[1], c.y);
    g.write(a, Actor::floor, c.floor);
    g.write(a, Actor::flags, c.flags);
    g.write(a, Actor::standing_on, support[c.on]);
    // The last two near rows have no floor, where the ground height is the record's own y and the
    // gap is 0: a distance of 0 accepts that, -0.25 does not.
    geometry_data::kNearGroundDistance.set(g, c.near);
    const uint32_t box = support[kBox];
    g.write(w.descriptors[1], ActorDescriptor::box_sub_kind, c.shape);
    // The box gets a floor of its own, so the 13 expected for shape 0 can only come from following
    // the box's floor and not the record's.
    g.write(box, Actor::floor, kBoxFloor);
    box_top = c.top;
    // The same top goes into each support's y and into box_top, so a row's expected height holds
    // whether the query reads the y or calls the faked box top.
    for (Support s : {kBox, kOther, kItem}) g.write(support[s], Actor::position[1], c.top);
    g.write(box + Actor::controller, C::saved_position[1], c.top - c.rise);
    switch (c.query) {
      case Query::ground: EXPECT_EQ(call_guest<float>(g, sym::actor_ground_height, a), c.height) << c.name; break;
      case Query::platform:
        EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_platform_below, a), support[c.platform]) << c.name;
        break;
      case Query::near:
        EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_near_ground, a), static_cast<uint32_t>(c.height)) << c.name;
        break;
    }
  }
}

TEST_F(GroundQueriesTest, StandingOnAndFrameMotionOnlyForActors) {
  g.write(a, Actor::standing_on, support[kBox]);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_standing_on, a), support[kBox]);
  // The item is given a support here, so the two zeros below come from its kind and not from an
  // empty field.
  g.write(support[kItem], Actor::standing_on, support[kBox]);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_standing_on, support[kItem]), 0u);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_platform_below, support[kItem]), 0u);

  geometry.place(a, 3, 4, 5);
  // The motion is the position less the saved position: 3 - 1 = 2 in x, while y and z come out
  // whole as 4 and 5.
  g.write(controller(0), C::saved_position[0], 1.0f);
  const uint32_t out = w.end;
  call_guest(g, sym::actor_frame_motion, a, out);
  EXPECT_EQ(g.f32(out), 2.0f);
  EXPECT_EQ(g.f32(out + 4), 4.0f);
  EXPECT_EQ(g.f32(out + 8), 5.0f);
  // out still holds 2, 4, 5 from the call above, so the zeros show that the routine clears it for
  // a record that is no actor.
  geometry.place(support[kItem], 3, 4, 5);
  call_guest(g, sym::actor_frame_motion, support[kItem], out);
  for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(g.f32(out + 4 * i), 0.0f);
}

TEST_F(GroundQueriesTest, ProbeFloorPointLeavesTheRecord) {
  geometry.place(a, 1, 2, 3);
  g.write(a, Actor::floor, kFloor);
  fake(sym::collide_move, [](guest::Guest& fg) {
    EXPECT_EQ(std::bit_cast<float>(fg.a2()), 0.0f) << "toward (x, 0, z)";
    // The fake stops 1 short in x, so the 19 expected below proves that the result is taken from
    // where the move ended and not copied from point.
    fg.write(fg.a0(), Actor::position[0], std::bit_cast<float>(fg.a1()) - 1.0f);
    fg.write(fg.a0(), Actor::position[2], std::bit_cast<float>(fg.a3()));
    fg.write(fg.a0(), Actor::floor, kBoxFloor);
    fg.set_v0(1);
  });
  // A point takes 12 bytes, so out, 16 bytes further on, does not overlap it.
  const uint32_t point = w.end, out = w.end + 16;
  g.write_f32(point, 20.0f);
  // The 99 must turn up nowhere: the move is aimed at y 0, and the y given back is the height of
  // the floor reached.
  g.write_f32(point + 4, 99.0f);
  g.write_f32(point + 8, 30.0f);
  call_guest(g, sym::actor_probe_floor_point, a, point, out);
  EXPECT_EQ(g.f32(out), 19.0f);
  EXPECT_EQ(g.f32(out + 4), kBoxFloorHeight) << "the height of the floor it reached";
  EXPECT_EQ(g.f32(out + 8), 30.0f);
  // The fake wrote a new position and floor into the record it was handed, yet a itself must still
  // show its old x and floor after the probe.
  EXPECT_EQ(g.read(a, Actor::position[0]), 1.0f);
  EXPECT_EQ(g.read(a, Actor::floor), kFloor);
}

}  // namespace
