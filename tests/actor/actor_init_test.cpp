// actor_init, spawning from placements and the ground tilt.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "game/actor/actor_init.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/math/mtx_build.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/support/actor_builders.h"
#include "tests/collision/support/collision_data.h"
#include "tests/collision/support/mesh_builder.h"

namespace {

using namespace game::actor;
using actortest::DescriptorSpec;
using actortest::PlacementSpec;
using game::collision::AnimState;
using game::world::World;
using game::guest::call_guest;
using C = ActorStateController;
using D = ActorDescriptor;

// These values differ from one another and from 1, so a result tells which data word was read: a w
// of 0.75 comes from the base quaternion, 0.875 from the stored identity tilt, 1 from a computed
// one.
constexpr float kBaseW = 0.75f;
constexpr float kSnap = 8.0f;
constexpr float kHeadingUnitValue = 0.5f;
constexpr float kIdentityW = 0.875f;
constexpr uint32_t kRecords = 0x80300000;        // the kind records: kind k at kRecords + 0x10 k
constexpr uint32_t kTypeDataTable = 0x11110000;  // World +0x40
constexpr uint32_t kRomTypeData = 0x22220000;    // World +0x18
constexpr uint32_t kSpeaker = 0x80390000;
constexpr uint32_t kSerial = 0xABCD1234;
constexpr uint32_t kPlayerAt = 0x80380000;
constexpr uint32_t kDefaultDrawCb = 0x00211110;  // what the controller fake leaves in the draw slot
constexpr uint32_t kEntry = 0x80281020;

// A level triangle, a sloped one rising along +x (normal (-1, 1, 0) / sqrt 2)
// and a steep one (normal (-3, 1, 0) / sqrt 10).
colltest::MeshSpec three_floors() {
  // Triangle k starts at x = 10k and climbs rises[k] over a run of 4. The cross product (b - a) x
  // (c - a) is (-4r, 16, 0): for r = 12 that is (-48, 16, 0), the steep normal. Swapping b and c
  // would turn the normals downwards.
  colltest::MeshSpec s;
  const int32_t rises[] = {0, 4, 12};
  for (int32_t k = 0; k < 3; k++) {
    const int32_t x0 = 10 * k;
    const uint16_t a = s.vertex(x0, 0, 0, 40), b = s.vertex(x0, 0, 4, 40), c = s.vertex(x0 + 4, rises[k], 0, 40);
    s.triangle(0, game::collision::kTriSteepByNormal, a, b, c);
  }
  return s;
}
// The values are triangle indices in the order of rises; record() hands them to mesh.triangle, so
// the two lists must change together.
enum Floor { kLevel, kSloped, kSteep };

class ActorInitTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    colltest::write_collision_data(g);
    g.write_f32(game::math::mtx_build_data::kIdentityOne, 1.0f);
    init_data::kBaseQuatW.set(g, kBaseW);
    init_data::kSnapDistance.set(g, kSnap);
    init_data::kHeadingUnit.set(g, kHeadingUnitValue);
    init_data::kTiltUpY.set(g, 1.0f);
    init_data::kTiltHalf.set(g, 0.5f);
    init_data::kTiltIdentityW.set(g, kIdentityW);
    // Entry k points at kRecords + 0x10 k, so the address that reaches the controller fake gives
    // away the kind used as index: 0x80300050 means kind 5.
    for (uint32_t k = 0; k < kKindSetupCount; k++) g.write_u32(kKindSetups + 4 * k, kRecords + 0x10 * k);
    g.write(World::base, World::type_data_table, kTypeDataTable);
    g.write(World::base, World::rom_type_data, kRomTypeData);
    mesh = colltest::build_mesh(g, three_floors());
    actortest::fake_world_tables(fakes);
    fake_init_neighbours();
  }

  // Each notes its call; the controller set-up leaves entry and clip.
  void fake_init_neighbours() {
    // The fake reads entry and clip when it is called, not when it is installed, so a test may
    // change the members between two calls of init.
    fake(sym::actor_controller_init, [this](guest::Guest& g) {
      log.note("controller " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.a2()));
      g.write(g.a1(), C::entry, entry);
      g.write(g.a1(), C::clip, clip);
      // A test with flag 0x8 expects sym::actor_draw_vcol in this slot at the end, so actor_init
      // has to replace the callback after the controller set-up; the other order would leave this
      // value.
      g.write(g.a1(), C::draw_cb, kDefaultDrawCb);
    });
    // The route is logged as a signed number, and a2 is expected to be the address of the actor's
    // position at +4. With kNoRoute no such line is expected.
    fake(sym::path_cursor_start, [this](guest::Guest& g) {
      log.note("path_cursor " + hex(g.a0()) + " " + std::to_string(static_cast<int32_t>(g.a1())) + " " + hex(g.a2()));
    });
    fake(sym::actor_load_resources, [this](guest::Guest& g) {
      log.note("resources " + hex(g.a0()) + " " + hex(g.a1()) + " " + hex(g.a2()) + " " +
               std::to_string(static_cast<int32_t>(g.a3())));
    });
    fake(sym::serial_next, [this](guest::Guest& g) {
      log.note("serial");
      g.set_v0(kSerial);
    });
    // The fake stores the speaker in the actor itself and returns no value. Without kDescVoice it
    // is not called, so the 0 expected in that word then has to come from actor_init.
    fake(sym::voice_speaker_attach, [this](guest::Guest& g) {
      log.note("speaker " + hex(g.a0()));
      g.write(g.a0(), Actor::speaker, kSpeaker);
    });
    // The height goes back in f0. The count lets a test tell a y that was kept without asking from
    // one that was compared and then kept.
    fake(sym::actor_floor_height, [this](guest::Guest& g) {
      floor_queries++;
      g.set_fpr_f32(0, floor_height);
    });
  }

  // The defaults give the type index directly and leave out route, floor and flags, so a test
  // names just the fields it is about. A floor of 0 stands for none.
  struct Init {
    int32_t type_index = 0;
    uint16_t type_id = 1000;
    uint32_t descriptor = 0;
    int32_t route = kNoRoute;
    uint32_t floor = 0;
    float heading = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t flags = 0;
  };
  void init(uint32_t a, const Init& i) {
    call_guest(g, sym::actor_init, a, i.type_index, i.type_id, guest::unread, i.descriptor, i.route, i.floor, i.heading,
               i.x, i.y, i.z, i.flags, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, guest::unread);
  }
  // Each call overwrites the same address, so one descriptor exists at a time and an actor made
  // earlier points at the newest contents.
  uint32_t descriptor(const DescriptorSpec& spec) {
    const uint32_t d = 0x80370000;
    actortest::write_descriptor(g, d, spec);
    return d;
  }

  colltest::Mesh mesh;
  // Left in the controller by its fake. With a non-zero entry, kind 1 is expected to start from
  // minus clip.
  uint32_t entry = 0;
  int8_t clip = 0;
  float floor_height = 0.0f;
  int floor_queries = 0;

  static constexpr uint32_t kRecord = 0x80360000;
  static constexpr uint32_t kOut = 0x80361000;

  // Clears the whole record first, so anything else a test needs in it, such as the controller's
  // owner, must be written after this call. x and z are both 1, the point from which the player
  // test asks for the slope.
  void record(uint8_t kind, Floor floor, uint32_t flags, bool has_floor = true) {
    g.fill(kRecord, 0, Actor::size);
    g.write(kRecord, Actor::kind, kind);
    g.write(kRecord, Actor::floor, has_floor ? mesh.triangle(floor) : 0);
    g.write(kRecord, Actor::position[0], 1.0f);
    g.write(kRecord, Actor::position[2], 1.0f);
    g.write(kRecord, Actor::flags, flags);
  }
  // The result is four floats at kOut in the order x, y, z, w, so an identity has its non-zero
  // value last.
  std::array<float, 4> tilt() {
    call_guest(g, sym::actor_ground_tilt, kOut, kRecord);
    std::array<float, 4> q;
    for (uint32_t i = 0; i < 4; i++) q[i] = g.f32(kOut + 4 * i);
    return q;
  }
};

// One expected field of a guest record. The value holds raw bits: a float goes in through f(), and
// narrow fields are read zero-extended, so a 16-bit -1 is written as 0xFFFF.
struct Word {
  const char* name;
  uint32_t off;
  int width;  // 1, 2 or 4 bytes
  uint32_t value;
};
// Comparing bit patterns makes the match exact and tells 0.0 from -0.0, which compare equal as
// floats.
uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

void expect_words(guest::Guest& g, uint32_t a, const std::vector<Word>& words, const char* which) {
  // A width other than 1 or 2 reads four bytes. EXPECT lets the loop go on after a mismatch, so
  // one run names all the fields that differ.
  for (const Word& w : words) {
    const uint32_t got = w.width == 1 ? g.u8(a + w.off) : w.width == 2 ? g.u16(a + w.off) : g.u32(a + w.off);
    EXPECT_EQ(got, w.value) << which << ": " << w.name << " (+0x" << std::hex << w.off << ")";
  }
}

// A reset animation state: the clip is -1 in 16 bits and the other listed fields are 0. The
// offsets count from the actor, so the same list serves the states at anim and at anim_blend.
std::vector<Word> anim_state(uint32_t at, const char* name) {
  return {{name, at + AnimState::time.off, 4, f(0.0f)}, {name, at + AnimState::clip.off, 2, 0xFFFF},
          {name, at + AnimState::requested.off, 2, 0},  {name, at + AnimState::frame_count.off, 2, 0},
          {name, at + AnimState::looped.off, 2, 0},     {name, at + AnimState::clip_handle.off, 4, 0},
          {name, at + AnimState::flags.off, 4, 0}};
}

// Placement 0 has a floor, a route, a voice and flag 0x8; placement 1 has none of these but has
// flag 0x1. Together they cover both outcomes of the optional steps.
TEST_F(ActorInitTest, SpawnsTwoPlacementsIntoTheWorldsActors) {
  const actortest::BuiltLevel level =
      actortest::build_level(g, {{.kind = kDescCreature, .flags = kDescVoice}, {.kind = kDescTrigger5}}, {1000, 2004},
                             {{.word0 = 0x77,
                               .position = {1, 2, 3},
                               .scale = {2, 3, 4},
                               .type_index = 0,
                               .type_id = 1000,
                               .floor_index = 0,
                               .descriptor_index = 0,
                               .heading = 100,
                               .flags = 0x0A,
                               .route = 3},
                              {.position = {5, 6, 7},
                               .type_index = 1,
                               .type_id = 2004,
                               .descriptor_index = 1,
                               .heading = -40,
                               .flags = 0x01}});
  const uint32_t a0 = level.world.actor(0), a1 = level.world.actor(1);
  // With a non-zero pattern in place, a field expected to be 0 passes if it is really written. One
  // fill reaches both records because the actors lie one after the other.
  g.fill(a0, 0xA5, 2 * Actor::size);
  // Placement 0 stands at y = 2, which is 0.5 above this floor and within the snap distance of 8,
  // so it drops to 1.5. Placement 1 at y = 6 has flag 0x1 and keeps its height.
  floor_height = 1.5f;
  for (uint32_t i = 0; i < 2; i++)
    call_guest(g, sym::actor_spawn_placement, level.world.actor(i), level.placement(i), mesh.triangles, guest::unread);

  const uint32_t common_flags = kActorInUse | kActorActive | kActorCollides;
  // The placement's own flags 0x0A stay set and the routine adds its bits to them. Root motion is
  // among them for this kind but is not expected for the trigger of placement 1.
  std::vector<Word> first = {
      {"kind", 0x00, 1, 1},
      {"type index", 0x02, 2, 0},
      {"x", 0x04, 4, f(1.0f)},
      {"y snapped to the floor", 0x08, 4, f(1.5f)},
      {"z", 0x0C, 4, f(3.0f)},
      {"floor from its index", 0x10, 4, mesh.triangle(0)},
      {"descriptor", 0x14, 4, level.world.descriptors[0]},
      {"heading = s16 x unit", 0x70, 4, f(100 * kHeadingUnitValue)},
      {"collision offset", 0x74, 4, 0},
      {"node matrices", 0xB8, 4, 0},
      {"last node matrices", 0xBC, 4, 0},
      {"frame word", 0xC0, 4, 0},
      {"type id", 0xD8, 2, 1000},
      {"clip count", 0xDA, 2, 0},
      {"flags", 0xF4, 4, 0x0A | common_flags | kActorRootMotion},
      {"blend start slope", 0x134, 1, 0},
      {"blend end slope", 0x135, 1, 0},
      {"byte 0x137", 0x137, 1, 0},
      {"owner", 0x1CC, 4, 0},
      {"draw callback of flag 0x8", 0x230, 4, sym::actor_draw_vcol},
      {"display flags", 0x330, 2, 0xFFFD},
      {"serial low half", 0x332, 2, kSerial & 0xFFFF},
      {"speaker", 0x334, 4, kSpeaker},
      {"effects", 0x338, 4, 0},
      {"resize duration", 0x348, 4, 0},
      {"resize time", 0x34C, 4, 0},
      {"saved character", 0x350, 2, 0xFFFF},
      {"transform sound", 0x352, 2, 0xFFFF},
      {"transform duration", 0x354, 4, 0},
      {"transform time", 0x358, 4, 0},
      {"0x35C", 0x35C, 2, 0xFFFF},
      {"0x360", 0x360, 4, 0},
  };
  // Seven words from 0x18 to 0x30, ending just below the scale at 0x34.
  for (uint32_t k = 0; k < 7; k++) first.push_back({"velocity, drift, standing-on", 0x18 + 4 * k, 4, 0});
  const float scale[] = {2, 3, 4};
  for (uint32_t k = 0; k < 3; k++) {
    first.push_back({"scale", 0x34 + 4 * k, 4, f(scale[k])});
    first.push_back({"saved scale", 0x33C + 4 * k, 4, f(scale[k])});
  }
  const float base[] = {0, 0, 0, kBaseW};
  for (uint32_t k = 0; k < 4; k++) first.push_back({"base quaternion", 0x40 + 4 * k, 4, f(base[k])});
  // k % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal of the 4 x 4 matrix, so this expects
  // the identity.
  for (uint32_t k = 0; k < 16; k++) first.push_back({"world matrix", 0x78 + 4 * k, 4, f(k % 5 == 0 ? 1.0f : 0.0f)});
  for (const Word& w : anim_state(Actor::anim, "first AnimState")) first.push_back(w);
  for (const Word& w : anim_state(Actor::anim_blend, "second AnimState")) first.push_back(w);
  expect_words(g, a0, first, "placement 0");

  // The heading is a signed 16-bit value: -40 gives -20, where the same bits read as unsigned
  // would give 65496 x 0.5 = 32748.
  expect_words(g, a1,
               {{"type index", 0x02, 2, 1},
                {"y kept by flag 0x1", 0x08, 4, f(6.0f)},
                {"floor 0xFFFF", 0x10, 4, 0},
                {"descriptor", 0x14, 4, level.world.descriptors[1]},
                {"heading", 0x70, 4, f(-40 * kHeadingUnitValue)},
                {"type id", 0xD8, 2, 2004},
                {"flags", 0xF4, 4, 0x01 | common_flags},
                {"owner", 0x1CC, 4, 0},
                {"draw callback", 0x230, 4, kDefaultDrawCb},
                {"no speaker", 0x334, 4, 0}},
               "placement 1");
  // base serves here to tell w, its one non-zero component, from x, y and z. On the level floor
  // the computed alignment has w = 1; without a floor the stored identity gives 0.875.
  for (uint32_t a : {a0, a1})
    for (uint32_t k = 0; k < 4; k++) {
      EXPECT_NEAR(g.f32(a + Actor::tilt[k].off), base[k] == 0 ? 0.0f : (a == a0 ? 1.0f : kIdentityW), 1e-5)
          << "tilt of a level floor or none, component " << k;
      // The target must equal the tilt bit for bit, so a new actor starts out at its target.
      EXPECT_EQ(g.u32(a + Actor::target_tilt[k].off), g.u32(a + Actor::tilt[k].off));
    }

  const uint32_t c0 = a0 + Actor::controller, c1 = a1 + Actor::controller;
  // The whole list is compared, so the order counts too: controller, path cursor, resources,
  // serial, speaker. Placement 1 lacks the cursor and speaker lines. The 0 that ends a resources
  // line is the first animation, 0 because entry is 0.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "controller " + hex(a0) + " " + hex(c0) + " " + hex(kRecords + 0x10),
                             "path_cursor " + hex(c0 + C::path_cursor) + " 3 " + hex(a0 + 4),
                             "resources " + hex(a0) + " " + hex(kTypeDataTable) + " " + hex(kRomTypeData) + " 0",
                             "serial",
                             "speaker " + hex(a0),
                             "controller " + hex(a1) + " " + hex(c1) + " " + hex(kRecords + 0x50),
                             "resources " + hex(a1) + " " + hex(kTypeDataTable) + " " + hex(kRomTypeData) + " 0",
                             "serial",
                         }));
  EXPECT_EQ(floor_queries, 1) << "flag 0x1 asks for no floor";
}

// Type 4242 is not in the table, which holds 1000 alone, so the look-up fails. The routine must
// then leave before it calls a neighbour or writes any field but the flags.
TEST_F(ActorInitTest, AFailedTypeLookUpChangesOnlyTheModelBit) {
  actortest::build_level(g, {{.kind = kDescCreature}}, {1000}, {});
  const uint32_t a = 0x80360000;
  g.fill(a, 0x5A, Actor::size);
  g.write(a, Actor::flags, 0xFFFFFFFF);
  std::vector<uint8_t> before(Actor::size);
  g.copy_to_host(before.data(), a, Actor::size);
  init(a, {.type_index = kLookUpType, .type_id = 4242, .descriptor = descriptor({.kind = kDescCreature})});
  EXPECT_EQ(g.read(a, Actor::flags), ~kActorModelKnown);
  // The flags are put back so that the byte-wise comparison can cover the whole record without
  // failing on the change just checked.
  g.write(a, Actor::flags, 0xFFFFFFFF);
  std::vector<uint8_t> after(Actor::size);
  g.copy_to_host(after.data(), a, Actor::size);
  EXPECT_EQ(after, before) << "nothing else changed";
  EXPECT_TRUE(log.lines().empty());
}

// kLookUpType makes the routine search the type table, where 1014 is the second entry, hence index
// 1. A placement's index is taken as it stands, and 0xFFFF must not be mistaken for the request to
// search.
TEST_F(ActorInitTest, TypeLookUpAndAPlacementIndexOf0xFFFF) {
  const actortest::BuiltLevel level =
      actortest::build_level(g, {{.kind = kDescCreature}}, {1000, 1014}, {{.type_index = 0xFFFF, .type_id = 1014}});
  const uint32_t a = level.world.actor(0);
  g.fill(a, 0, Actor::size);
  g.write(a, Actor::flags, kActorModelKnown);
  init(a, {.type_index = kLookUpType, .type_id = 1014, .descriptor = level.world.descriptors[0]});
  EXPECT_EQ(g.read(a, Actor::type_index), 1) << "looked up";
  EXPECT_EQ(g.read(a, Actor::flags) & kActorModelKnown, 0u);

  int lookups = 0;
  // Installed after the first half, so lookups counts just the spawn. Had the spawn used this
  // result, type_index would read 0 and not 0xFFFF.
  fake(sym::world_type_index, [&](guest::Guest& g) {
    lookups++;
    g.set_v0(0);
  });
  call_guest(g, sym::actor_spawn_placement, a, level.placement(0), mesh.triangles, guest::unread);
  EXPECT_EQ(g.read(a, Actor::type_index), 0xFFFF);
  EXPECT_EQ(lookups, 0) << "0xFFFF is an index";
}

// Kinds 0, 1, 11 and 14 index the kind table, for example 14 x 0x10 = 0xE0, while 15 and -1 give a
// record of 0. A held item of kind 11 gets kHeldItemSetup in place of its table record; the body
// of the same kind keeps kRecords + 0xB0.
TEST_F(ActorInitTest, SetUpRecordAndFirstAnimationByKind) {
  const actortest::BuiltPlayer p = actortest::build_player(g, kPlayerAt, {0, 0, 0});
  enum Where { kAlone, kPlayerBody, kPlayerHeld };
  struct Case {
    const char* name;
    int32_t kind;
    Where where;
    uint32_t entry;
    uint32_t record;
    int32_t first_anim;
    bool root_motion;
    bool collides;
    uint16_t type_id;
  };
  const Case kCases[] = {
      {"15", 15, kAlone, kEntry, 0, 0, true, true, 1000},
      {"0xFFFFFFFF", -1, kAlone, kEntry, 0, 0, true, true, 1000},
      {"kind 1 with a current entry", 1, kAlone, kEntry, kRecords + 0x10, -7, true, true, 1000},
      {"kind 1 without", 1, kAlone, 0, kRecords + 0x10, 0, true, true, 1000},
      {"kind 0", 0, kAlone, 0, kRecords, 0, false, true, 1000},
      {"kind 14", 14, kAlone, 0, kRecords + 0xE0, 0, true, true, 1000},
      {"kind 11 held item", 11, kPlayerHeld, kEntry, kHeldItemSetup, 0, true, false, 0},
      {"kind 11 body", 11, kPlayerBody, kEntry, kRecords + 0xB0, 0, true, false, 0},
  };
  // Kind 1 with an entry expects -7, the clip negated. Kind 1 without an entry and the other kinds
  // with one expect 0, so both conditions are needed.
  clip = 7;
  for (const Case& k : kCases) {
    const uint32_t a = k.where == kPlayerHeld ? p.held_item : k.where == kPlayerBody ? p.body : 0x80360000;
    // The owner goes in before the call and is expected to be 0 after it, so whatever the routine
    // derives from it must be derived before it is cleared.
    g.write(a + Actor::controller, C::owner, k.where == kAlone ? 0 : p.player);
    entry = k.entry;
    log.clear();
    init(a, {.descriptor = descriptor({.kind = k.kind})});
    const std::vector<std::string> lines = log.lines();
    // An ASSERT, because lines[0] and lines[1] below would read past the end of a shorter list. No
    // case has a route, which is why the resources line comes second.
    ASSERT_GE(lines.size(), 2u) << k.name;
    EXPECT_EQ(lines[0], "controller " + hex(a) + " " + hex(a + Actor::controller) + " " + hex(k.record)) << k.name;
    EXPECT_EQ(lines[1], "resources " + hex(a) + " " + hex(kTypeDataTable) + " " + hex(kRomTypeData) + " " +
                            std::to_string(k.first_anim))
        << k.name;
    const uint32_t flags = g.read(a, Actor::flags);
    EXPECT_EQ((flags & kActorRootMotion) != 0, k.root_motion) << k.name;
    EXPECT_EQ((flags & kActorCollides) != 0, k.collides) << k.name;
    // init passes type id 1000 in each case, yet the player's body and held item are to end up
    // with 0.
    EXPECT_EQ(g.read(a, Actor::type_id), k.type_id) << k.name;
    EXPECT_EQ(g.read(a + Actor::controller, C::owner), 0u) << k.name;
  }
}

// With the floor at 10 and a distance of 8, a y of 17 goes down to 10 and 5 goes up to 10, but 18,
// exactly 8 above, stays. Flag 0x1 skips the step together with the floor query.
TEST_F(ActorInitTest, FloorSnap) {
  struct Case {
    const char* name;
    float y;
    uint32_t flags;
    float expected_y;
  };
  floor_height = 10.0f;
  const Case kCases[] = {
      {"below the floor", 5.0f, 0, 10.0f},
      {"less than the distance above", 10.0f + kSnap - 1.0f, 0, 10.0f},
      {"the distance above", 10.0f + kSnap, 0, 10.0f + kSnap},
      {"far above", 30.0f, 0, 30.0f},
      {"flag 0x1 below the floor", 5.0f, kActorFlag0001, 5.0f},
  };
  for (const Case& k : kCases) {
    const uint32_t a = 0x80360000;
    floor_queries = 0;
    init(a, {.descriptor = descriptor({.kind = kDescCreature}),
             .floor = mesh.triangle(kSloped),
             .y = k.y,
             .flags = k.flags});
    EXPECT_EQ(g.read(a, Actor::position[1]), k.expected_y) << k.name;
    EXPECT_EQ(floor_queries, k.flags ? 0 : 1) << k.name;
    // The floor here is the sloped one, so an alignment would give a non-zero z. The exact stored
    // identity shows that flag 0x1 suppresses the alignment as well as the snap.
    if (k.flags) {
      const float identity[] = {0, 0, 0, kIdentityW};
      for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(g.read(a, Actor::tilt[i]), identity[i]) << k.name;
    }
  }
}

TEST_F(ActorInitTest, VertexColourDrawAndSpeaker) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t desc_flags;
    uint32_t draw_cb;
    uint32_t speaker;
  };
  const Case kCases[] = {
      {"plain", 0, 0, kDefaultDrawCb, 0},
      {"flag 0x8", kActorVertexColours, 0, sym::actor_draw_vcol, 0},
      {"voice", 0, kDescVoice, kDefaultDrawCb, kSpeaker},
  };
  for (const Case& k : kCases) {
    const uint32_t a = 0x80360000;
    // A leftover value other than 0 shows that the routine itself clears the word when there is no
    // voice.
    g.write(a, Actor::speaker, 0xDEAD);
    log.clear();
    init(a, {.descriptor = descriptor({.kind = kDescCreature, .flags = k.desc_flags}), .flags = k.flags});
    EXPECT_EQ(g.read(a + Actor::controller, C::draw_cb), k.draw_cb) << k.name;
    EXPECT_EQ(g.read(a, Actor::speaker), k.speaker) << k.name;
    EXPECT_EQ(log.count("speaker " + hex(a)), k.speaker ? 1 : 0) << k.name;
  }
}

// --- ground tilt ---

struct Vec {
  double x, y, z;
};
// v rotated by the unit quaternion q = (x, y, z, w).
Vec rotate(const float q[4], Vec v) {
  // Uses t = 2 (u x v) and v' = v + w t + u x t, which needs a quaternion of unit length. For 45
  // degrees about +z, u.z = 0.383 and w = 0.924: (0, 1, 0) gives t = (-0.765, 0, 0) and the result
  // (-0.707, 0.707, 0), the sloped floor's normal.
  const Vec u{q[0], q[1], q[2]};
  const double w = q[3];
  const Vec t{2 * (u.y * v.z - u.z * v.y), 2 * (u.z * v.x - u.x * v.z), 2 * (u.x * v.y - u.y * v.x)};
  return {v.x + w * t.x + (u.y * t.z - u.z * t.y), v.y + w * t.y + (u.z * t.x - u.x * t.z),
          v.z + w * t.z + (u.x * t.y - u.y * t.x)};
}

using GroundTiltTest = ActorInitTest;

// These cases return the stored identity and not one worked out from the floor, so an exact
// comparison holds. Either player bit is enough on the steep floor.
TEST_F(GroundTiltTest, IdentityWithoutFloorForFlag1AndForAPlayerOnASteepFloor) {
  struct Case {
    const char* name;
    Floor floor;
    bool has_floor;
    uint32_t flags;
  };
  const Case kCases[] = {
      {"no floor", kLevel, false, 0},
      {"flag 0x1", kSloped, true, kActorFlag0001},
      {"player on a steep floor", kSteep, true, 0x8000000},
      {"other player bit on a steep floor", kSteep, true, 0x10000000},
  };
  for (const Case& k : kCases) {
    record(kRecordActor, k.floor, k.flags, k.has_floor);
    EXPECT_EQ(tilt(), (std::array<float, 4>{0, 0, 0, kIdentityW})) << k.name;
  }
}

// Comparing the turned up vector accepts q and -q alike, as both mean the same turn. For a world
// item the bits at +0xF4 do not count: those that would give an actor the identity leave it
// aligned.
TEST_F(GroundTiltTest, TurnsUpOntoTheFloorNormal) {
  struct Case {
    const char* name;
    uint8_t kind;
    Floor floor;
    uint32_t flags;
    Vec normal;
  };
  const double s2 = std::sqrt(2.0), s10 = std::sqrt(10.0);
  const Case kCases[] = {
      {"actor on a sloped floor", kRecordActor, kSloped, 0, {-1 / s2, 1 / s2, 0}},
      {"actor on a steep floor", kRecordActor, kSteep, 0, {-3 / s10, 1 / s10, 0}},
      {"world item whose +0xF4 holds the player bits", kRecordWorldItem, kSteep, 0x18000000, {-3 / s10, 1 / s10, 0}},
      {"world item with +0xF4 bit 0x1", kRecordWorldItem, kSloped, kActorFlag0001, {-1 / s2, 1 / s2, 0}},
  };
  for (const Case& k : kCases) {
    record(k.kind, k.floor, k.flags);
    const std::array<float, 4> q = tilt();
    const Vec up = rotate(q.data(), {0, 1, 0});
    EXPECT_NEAR(up.x, k.normal.x, 2e-3) << k.name;
    EXPECT_NEAR(up.y, k.normal.y, 2e-3) << k.name;
    EXPECT_NEAR(up.z, k.normal.z, 2e-3) << k.name;
  }
}

TEST_F(GroundTiltTest, PlayerMixesAClampedAlignmentWithAPitchAlongTheOwnersHeading) {
  using namespace init_data;
  const float h = 0.7f;
  const actortest::BuiltPlayer p = actortest::build_player(g, kPlayerAt, {0, 0, 0});
  // The heading goes into the player's body, while the record being tilted keeps heading 0. The
  // expected q2 uses h, so the routine must find it through the controller's owner.
  g.write(p.body, Actor::heading, h);
  kPlayerUpY.set(g, 1.0f);
  kPlayerSinClamped.set(g, 0.5f);
  kPlayerSinFactor.set(g, 0.25f);
  kPlayerCosClamped.set(g, 0.125f);
  kPlayerCosFactor.set(g, 0.375f);
  kPitchClamped.set(g, 0.6f);
  kPitchFactor.set(g, 2.0f);
  kPlayerMix.set(g, 0.5f);

  struct Seen {
    float t;
    std::array<float, 4> q2, q1;
  } seen{};
  // a0 is the output, a1 the bits of the mix factor, a2 the pitch and a3 the alignment, so both
  // inputs can be checked before they are mixed. Finding the four 9s in the output shows that the
  // mix is returned unchanged.
  fake(sym::quat_slerp_nlerp, [&](guest::Guest& g) {
    seen.t = std::bit_cast<float>(g.a1());
    for (uint32_t i = 0; i < 4; i++) {
      seen.q2[i] = g.f32(g.a2() + 4 * i);
      seen.q1[i] = g.f32(g.a3() + 4 * i);
      g.write_f32(g.a0() + 4 * i, 9.0f);
    }
  });

  struct Case {
    const char* name;
    float limits;  // every limit: below the angles clamps, above scales
  };
  const Case kCases[] = {{"clamped", -100.0f}, {"scaled", 100.0f}};
  const double angle = M_PI / 4;  // the sloped floor's, about +z
  for (const Case& k : kCases) {
    kPlayerSinLimit.set(g, k.limits);
    kPlayerCosLimit.set(g, k.limits);
    kPitchLimit.set(g, k.limits);
    record(kRecordActor, kSloped, 0x8000000);
    // Must follow record(), which zeroes the record together with the controller inside it.
    g.write(kRecord + Actor::controller, C::owner, p.player);
    const std::array<float, 4> out = tilt();
    EXPECT_EQ(out, (std::array<float, 4>{9, 9, 9, 9})) << k.name;
    EXPECT_EQ(seen.t, 0.5f) << k.name;

    const bool clamped = k.limits < 0;
    // Sine and cosine each have their own limit, clamped value and factor, so their angles may
    // differ and q1 need not have unit length. Scaled, 0.785 x 0.25 = 0.196 goes into the sine and
    // 0.785 x 0.375 = 0.295 into the cosine.
    const double sin_half = clamped ? 0.5 : angle * 0.25, cos_half = clamped ? 0.125 : angle * 0.375;
    const std::array<double, 4> q1{0, 0, std::sin(sin_half), std::cos(cos_half)};
    // The real slope routine supplies the expected angle, for a step of length 1 from (1, 1)
    // against the heading (sin h, cos h); with h = 0.7 it ends at about (0.356, 0.235).
    const float p_slope =
        call_guest<float>(g, sym::tri_slope_angle, mesh.triangle(kSloped), 1.0f, 1.0f,
                          static_cast<float>(1.0f - std::sin(h)), static_cast<float>(1.0f - std::cos(h)));
    const double half = (clamped ? 0.6 : p_slope * 2.0) * 0.5;
    // The axis (cos h, 0, -sin h) is level and at right angles to the heading, so the turn is a
    // pure pitch. Clamped, half the angle is 0.3; scaled, the factor 2 and the halving cancel and
    // leave p_slope.
    const std::array<double, 4> q2{std::cos(h) * std::sin(half), 0, -std::sin(h) * std::sin(half), std::cos(half)};
    for (uint32_t i = 0; i < 4; i++) {
      EXPECT_NEAR(seen.q1[i], q1[i], 2e-3) << k.name << " q1[" << i << "]";
      EXPECT_NEAR(seen.q2[i], q2[i], 2e-3) << k.name << " q2[" << i << "]";
    }
  }
}

}  // namespace
