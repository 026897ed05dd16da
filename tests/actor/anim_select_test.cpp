// Model resources and clips by animation id: loading, the variant choice,
// requests and frame events, over resources served by the fixture.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/actor/anim_select.h"
#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/world/sym.h"
#include "tests/actor/model_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using game::collision::AnimState;
using game::guest::call_guest;
using C = ActorStateController;

// Serves in both directions: as the avoid argument it names no clip, and as a result it says that
// none was found.
constexpr int32_t kNone = -1;

class AnimSelectTest : public actortest::ActorTest {
 protected:
  actortest::ModelBench models{*this};
  // The references bind to members of models, so models has to stay declared before them.
  uint32_t &a = models.a, &c = models.c;  // the model's actor and controller
  void SetUp() override {
    ActorTest::SetUp();
    models.set_up();
    // Turning guest fixed-point matrices into floats takes constants from guest memory, so they
    // are written before a test runs; 65536 fixed units make 1.0.
    mathtest::write_matrix_units(g);
    g.write_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
    // The position in this list is the clip index: id 5 is clip 0, id 7 is clips 1 to 3 and id 9
    // is clip 4. The finds below return indices, not ids.
    models.clip_ids({5, 7, 7, 7, 9});
  }
  int32_t find(int32_t id, int32_t avoid) { return call_guest<int32_t>(g, sym::actor_find_anim, a, id, avoid); }
  // How often each clip comes of n finds, the draws running 0..n-1.
  std::map<int32_t, int> spread(int32_t id, int32_t avoid, int n) {
    // Consecutive draws make the counts exact instead of statistical, as long as n is a multiple
    // of the number of candidates: 20 draws over two clips give 10 each.
    std::vector<int32_t> draws;
    for (int i = 0; i < n; i++) draws.push_back(i);
    models.script_rand(draws);
    std::map<int32_t, int> seen;
    for (int i = 0; i < n; i++) seen[find(id, avoid)]++;
    return seen;
  }
};

TEST_F(AnimSelectTest, FindAnimChoosesAmongVariantsAtEqualChances) {
  EXPECT_EQ(spread(7, 2, 20), (std::map<int32_t, int>{{1, 10}, {3, 10}})) << "the avoided clip left out";
  EXPECT_EQ(spread(7, kNone, 30), (std::map<int32_t, int>{{1, 10}, {2, 10}, {3, 10}}));
  EXPECT_EQ(find(9, 4), 4) << "the only clip, avoided or not";
  EXPECT_EQ(find(5, kNone), 0);
  EXPECT_EQ(find(8, kNone), kNone) << "an id the model lacks";
  // Taken after finds that hit and one that missed, while the bank is still resident: a path that
  // kept its bank reference would leave the counts unequal.
  EXPECT_EQ(log.count("res_get " + hex(actortest::kBankKey)), log.count("release " + hex(actortest::kBankHandle)));
  models.bank_resident = false;
  EXPECT_EQ(find(7, kNone), kNone) << "bank not resident";
  models.bank_resident = true;
  // This replaces the whole word, so kActorModelKnown is off although the bank can be fetched
  // again.
  g.write(a, Actor::flags, kActorActive);
  EXPECT_EQ(find(7, kNone), kNone) << "model not loaded";
}

TEST_F(AnimSelectTest, LoadResourcesSetsKeysBoundsAndTheFirstClip) {
  constexpr uint32_t kHeaders = 0x80284000, kRomBase = 0x00A0FF00, kHeaderKey = 0x00A0FFE0;
  constexpr uint32_t kHeaderHandle = 0x80280060, kHeader = 0x80284100, kMatrixCb = 0x002B0000;
  models.offset_block(kHeaders, {kHeaders + 0x10, kHeaders + 0x30});  // entry 1 at +0x30
  // Entry 1 is the one that type_index 1 selects below. Its value is relative to kRomBase:
  // 0x00A0FF00 + 0xE0 gives the header key 0x00A0FFE0.
  g.write_u32(kHeaders + 8, kHeaderKey - kRomBase);
  // The header: parts at +0x20 (bank), +0x10020 (model), +0x20020 (clips).
  const uint32_t parts[] = {0x20, 0x10020, 0x20020, 0x20030, 0x20040};
  g.write_u32(kHeader, 5);
  for (uint32_t i = 0; i < 5; i++) g.write_u32(kHeader + 4 + 4 * i, parts[i]);
  // The bank's box.
  const float box[6] = {-1, -2, -3, 1, 2, 3};
  for (uint32_t k = 0; k < 6; k++) g.write_f32(actortest::kBankData + 0x10 + 4 * k, box[k]);
  bool header_resident = true;
  // Two keys can get a handle here; a key that is unknown or not resident gets 0. Both switches
  // are read at call time, so the end of the test can take the header or the bank away.
  fake(sym::res_get, [&, this](guest::Guest& f) {
    uint32_t h = 0;
    if (f.a1() == kHeaderKey && header_resident) {
      EXPECT_EQ(f.a2(), 24u);
      h = kHeaderHandle;
    }
    if (f.a1() == actortest::kBankKey && models.bank_resident) h = actortest::kBankHandle;
    f.set_v0(h);
  });
  g.write_u32(kHeaderHandle, kHeader);
  fake(kMatrixCb, [this](guest::Guest& f) {
    log.note("matrix_cb " + hex(f.a0()) + " " + hex(f.a1()));
    // Indices 0, 5, 10 and 15 are the diagonal, so this is the identity; element 12, at byte 48,
    // then moves it by 100 in x.
    for (uint32_t k = 0; k < 16; k++) f.write_f32(f.a0() + Actor::world_matrix.off + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    f.write_f32(f.a0() + Actor::world_matrix.off + 48, 100.0f);
  });
  g.write(c, C::model_matrix_cb, kMatrixCb);
  g.write(a, Actor::type_index, 1);

  struct Case {
    const char* name;
    int32_t initial, clip;
  };
  const Case cases[] = {
      {"an id found", 9, 4}, {"an id missing: clip 0", 8, 0}, {"minus a clip index", -3, 3}, {"zero", 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each row starts from a stale state, with a clip time of 5, the looped mark set and no clips,
    // so the values checked afterwards must come from the load.
    g.write(a, Actor::flags, kActorActive);
    g.write(a, Actor::clip_count, 0);
    g.write(a + Actor::anim, AnimState::time, 5.0f);
    g.write(a, Actor::anim_looped, 1);
    log.clear();
    call_guest(g, sym::actor_load_resources, a, kHeaders, kRomBase, k.initial);
    EXPECT_EQ(g.read(a, Actor::bank_key), actortest::kBankKey);
    // A part's size is the distance to the next offset: 0x10020 - 0x20 for the bank and 0x20020 -
    // 0x10020 for the model.
    EXPECT_EQ(g.read(a, Actor::bank_size), 0x10000u);
    EXPECT_EQ(g.read(a, Actor::model_key), actortest::kModelKey);
    EXPECT_EQ(g.read(a, Actor::model_size), 0x10000u);
    EXPECT_EQ(g.read(a, Actor::clip_table_key), actortest::kClipTableKey);
    EXPECT_EQ(log.count("matrix_cb " + hex(a) + " " + hex(c)), 1);
    // The box is minimum x, y, z and then maximum x, y, z. The matrix shifts x only, so minimum x
    // is -1 + 100 and maximum y stays 2.
    EXPECT_EQ(g.read(a, Actor::world_box[0]), 99.0f);
    EXPECT_EQ(g.read(a, Actor::world_box[4]), 2.0f);
    EXPECT_EQ(g.read(a + Actor::anim, AnimState::time), 0.0f) << "AnimStates cleared";
    EXPECT_EQ(g.read(a, Actor::clip_count), 5);
    EXPECT_EQ(g.read(a, Actor::flags), kActorActive | kActorModelKnown);
    // A positive initial value is an id to look up, so 9 gives clip 4; a negative one is negated
    // into an index, so -3 gives clip 3.
    EXPECT_EQ(g.read(a + Actor::anim, AnimState::requested), k.clip);
    EXPECT_EQ(g.read(a, Actor::anim_looped), 0);
  }
  header_resident = false;
  // The flag is set beforehand because a failed load must take it off, not merely leave it unset.
  g.write(a, Actor::flags, kActorActive | kActorModelKnown);
  call_guest(g, sym::actor_load_resources, a, kHeaders, kRomBase, 9);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive) << "without the header";
  header_resident = true;
  models.bank_resident = false;
  call_guest(g, sym::actor_load_resources, a, kHeaders, kRomBase, 9);
  EXPECT_EQ(g.read(a, Actor::flags), kActorActive) << "without the bank";
}

TEST_F(AnimSelectTest, RequestsAreRefusedWhileLockedUnlessForced) {
  // kActorBlending is what locks the actor; the last argument of both request calls forces past
  // it.
  g.write(a, Actor::flags, kActorModelKnown | kActorBlending);
  g.write(a + Actor::anim, AnimState::requested, 2);
  g.write(a, Actor::anim_looped, 1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_play_anim, a, 9, 0), 0u);
  EXPECT_EQ(g.read(a + Actor::anim, AnimState::requested), 2);
  EXPECT_EQ(g.read(a, Actor::anim_looped), 1);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_play_anim, a, 8, 1), 0u) << "an id the model lacks";
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_play_anim, a, 9, 1), 1u);
  EXPECT_EQ(g.read(a + Actor::anim, AnimState::requested), 4);
  EXPECT_EQ(g.read(a, Actor::anim_looped), 0);
  // actor_anim_request takes a clip index where actor_play_anim takes an id, and -1 is no index,
  // so even a forced request fails.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_anim_request, a, -1, 1), 0u);
  g.write(a, Actor::flags, kActorModelKnown);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_anim_request, a, 3, 0), 1u);
  EXPECT_EQ(g.read(a + Actor::anim, AnimState::requested), 3);
}

TEST_F(AnimSelectTest, EventsFireOnTheFramesPassedAtTheirPoints) {
  constexpr uint32_t kEvents = 0x80284000, kNodes = 0x80285000, kFloatMtx = 0x80285800;
  fake(sym::anim_clip_events, [](guest::Guest& f) { f.set_v0(kEvents); });
  fake(sym::anim_clip_event_count, [](guest::Guest& f) { f.set_v0(3); });
  fake(sym::msg_broadcast, [this](uint32_t target, uint32_t sender, uint32_t id, guest::Unread, float x, float y,
                                  float z, uint32_t w3, uint32_t w4) {
    log.note("broadcast " + hex(target) + " " + hex(sender) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
             std::to_string(y) + " " + std::to_string(z) + " " + std::to_string(w3) + " " + std::to_string(w4));
  });
  // Events at frame 10 on the model, on node 1 and (frame 20) elsewhere.
  const int16_t nodes[] = {-1, 1, -1};
  const uint16_t frames[] = {10, 10, 20};
  for (uint32_t i = 0; i < 3; i++) {
    // An event record is 28 bytes: frame at +0, message at +2, node at +4, offset at +8 and two
    // arguments at +0x14 and +0x18.
    const uint32_t e = kEvents + 28 * i;
    g.write_u16(e, frames[i]);
    g.write_u16(e + 2, static_cast<uint16_t>(40 + i));
    g.write_s16(e + 4, nodes[i]);
    for (uint32_t k = 0; k < 3; k++) g.write_f32(e + 8 + 4 * k, static_cast<float>(k + 1));
    g.write_u32(e + 0x14, 100 + i);
    g.write_u32(e + 0x18, 200 + i);
  }
  // World matrix: a translation by (100, 200, 300); node 1 by (10, 20, 30).
  for (uint32_t k = 0; k < 16; k++) {
    g.write_f32(a + Actor::world_matrix.off + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    g.write_f32(kFloatMtx + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
  }
  for (uint32_t k = 0; k < 3; k++) {
    g.write_f32(a + Actor::world_matrix.off + 48 + 4 * k, 100.0f * static_cast<float>(k + 1));
    g.write_f32(kFloatMtx + 48 + 4 * k, 10.0f * static_cast<float>(k + 1));
  }
  // Node matrices are fixed point and 64 bytes each, so node 1 lies at kNodes + 64.
  call_guest(g, sym::mtx_to_fixed, kFloatMtx, kNodes + 64);
  for (uint32_t k = 0; k < 3; k++) g.write(a, Actor::position[k], -1.0f - static_cast<float>(k));
  const std::string who = "broadcast " + hex(a) + " " + hex(a) + " ";
  // An event on the model has y and z of its offset exchanged before the world matrix: (1, 2, 3)
  // becomes (1, 3, 2), and adding (100, 200, 300) gives (101, 203, 302).
  const std::string model = who + "40 101.000000 203.000000 302.000000 100 200";
  // Node 1 takes the offset as it stands and without the world matrix: (1, 2, 3) + (10, 20, 30).
  const std::string node = who + "41 11.000000 22.000000 33.000000 101 201";
  // Without node matrices the event goes out at the actor's position, with the offset left out.
  const std::string unposed = who + "41 -1.000000 -2.000000 -3.000000 101 201";
  struct Case {
    const char* name;
    float from, to;
    uint32_t matrices;
    std::vector<std::string> lines;
  };
  // The range takes in its start and leaves out its end, so adjoining steps, 9.5 to 10.0 and 10.0
  // to 10.5, fire an event at frame 10 once. No row reaches frame 20.
  const Case cases[] = {
      {"passing over frame 10", 9.5f, 10.5f, kNodes, {model, node}},
      {"starting on it", 10.0f, 10.5f, kNodes, {model, node}},
      {"ending on it", 9.5f, 10.0f, kNodes, {}},
      {"past it", 10.5f, 11.0f, kNodes, {}},
      {"unposed: at the actor", 9.5f, 10.5f, 0, {model, unposed}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.write(a, Actor::node_matrices, k.matrices);
    log.clear();
    call_guest(g, sym::actor_anim_events_fire, a, a + Actor::anim, k.from, k.to);
    EXPECT_EQ(log.lines(), k.lines);
  }
}

}  // namespace
