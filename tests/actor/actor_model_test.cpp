// Posing an actor's model, its attachment points, the default draw, the
// ground shadow and the flat draw, with the pool, the animation records,
// the pose of the nodes and the drawers faked.
#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <string>

#include "game/actor/actor_model.h"
#include "game/actor/pose.h"
#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/math/sdk_mtx.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/guest/gbi.h"
#include "tests/actor/model_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

using namespace game::actor;
using namespace actor_model_data;
using game::collision::CollisionTriangle;
using game::player::Player;
using game::screen::View;
using game::guest::call_guest;
using C = ActorStateController;

// The pool fake hands out kPoolMatrices on each call, so a second take gets the same block and
// overwrites what the first one wrote there.
constexpr uint32_t kPoolMatrices = 0x80290000, kRecord = 0x80284000, kFloor = 0x80284100, kDl = 0x80288000;
constexpr uint32_t kView = 0x80286000, kFloatMtx = 0x80284200, kPlayerAt = 0x80300000;
constexpr uint32_t kWork = 0x802A0000, kColours = 0x80284400;

// The actor-model tests' scene on the actor fixture holding it: the model
// bench's actor (a) and controller (c) with a three-node model, and fakes
// of the matrix pool and the clip routines answering from the members.
struct ModelScene {
  // The fakes installed by set_up hold a pointer to this object, and a and c refer into its own
  // bench, so a scene must stay where it was built and outlive the calls into the guest.
  explicit ModelScene(actortest::ActorTest& fixture) : fx(fixture) {}
  actortest::ActorTest& fx;
  void set_up() {
    models.set_up();
    mathtest::write_matrix_units(fx.g);
    // 1/65536 turns an s15.16 number back into a float; the shadow tests need it to read a
    // fixed-point matrix.
    fx.g.write_f32(game::math::sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
    mathtest::write_trig_data(fx.g);
    // Model: entry 1 the node table (3 nodes), 2 the parts, 3 their attachment lists.
    const uint32_t m = actortest::kModelData;
    // Entry n points at m + 0x20 (n + 1), so entry 1 lies at m + 0x40. The first word there is the
    // node count, which a pose passes on to the pool.
    models.offset_block(m, {m + 0x20, m + 0x40, m + 0x60, m + 0x80});
    fx.g.write_u32(m + 0x40, 3);
    // The addresses a + 0x138 + 24 and view_proj_fixed + 64 that the draw tests expect go with
    // this value.
    game::kernel::words::frame_parity.set(fx.g, 1);
    game::kernel::words::display_list_head.set(fx.g, kDl);
    // pool_left = false plays an exhausted pool by returning 0. The count in a1 is logged: 3 for
    // the model's nodes, 1 for a shadow.
    fx.fake(sym::matrix_pool_take, [this](guest::Guest& f) {
      fx.log.note("pool_take " + fx.hex(f.a0()) + " " + std::to_string(f.a1()));
      f.set_v0(pool_left ? kPoolMatrices : 0);
    });
    fx.fake(sym::anim_clip_update, [this](guest::Guest& f) {
      fx.log.note("clip_update " + fx.hex(f.a0()) + " " + fx.hex(f.a1()) + " " + fx.hex(f.a2()) + " " +
                  std::to_string(f.a3()));
    });
    // The address decides the answer: the bench actor's first state gets first_ready, any other
    // address second_ready. For another actor, such as the player's body, the first state is
    // therefore answered by second_ready too.
    fx.fake(sym::anim_clip_ready,
            [this](guest::Guest& f) { f.set_v0(f.a0() == a + Actor::anim ? first_ready : second_ready); });
    fx.fake(sym::anim_frame_refs, [this](guest::Guest& f) { fx.log.note("frame_refs " + fx.hex(f.a0())); });
    fx.fake(sym::anim_clip_release, [this](guest::Guest& f) { fx.log.note("clip_release " + fx.hex(f.a0())); });
    fx.fake(sym::actor_pose_node, [this](guest::Guest& f) {
      const uint32_t j = f.a1();
      // Copies the context while the call is running. The reads must stay in the order of Job's
      // members: the initialiser goes by position and the members share one type, so a swap would
      // still compile.
      job = {f.read(j, PoseContext::actor),        f.read(j, PoseContext::output),
             f.read(j, PoseContext::nodes),        f.read(j, PoseContext::model),
             f.read(j, PoseContext::caller_word),  f.read(j, PoseContext::first_state),
             f.read(j, PoseContext::second_state), f.read(j, PoseContext::blend),
             f.read(j, PoseContext::drop_root_xy), f.read(j, PoseContext::scale_marked),
             f.read(j, PoseContext::scale_all)};
      fx.log.note("pose_node " + std::to_string(f.a2()) + " " + fx.hex(f.a3()));
    });
    fx.fake(sym::model_records_set_transform,
            [this](guest::Guest& f) { fx.log.note("records " + fx.hex(f.a0()) + " " + fx.hex(f.a1())); });
    fx.fake(sym::cutscene_in_window, [this](guest::Guest& f) { f.set_v0(cutscene ? 1 : 0); });
    // The word behind the handle is the table's address. That is why clip_update is expected with
    // 80287000, while release is expected with the handle itself.
    fx.g.write_u32(kClipTableHandle(), 0x80287000);
  }
  // Members are initialised in the order of declaration, so fx must stay above models, and models
  // above the references a and c that bind into it.
  actortest::ModelBench models{fx};
  uint32_t &a = models.a, &c = models.c;  // the model's actor and controller
  static constexpr uint32_t kClipTableHandle() { return actortest::kClipTableHandle; }
  // 0x1234 is an arbitrary caller's word, which has to turn up unchanged in the context.
  uint32_t pose() { return call_guest<uint32_t>(fx.g, sym::actor_pose_model, a, actortest::kModelData, 0x1234u); }

  struct Job {
    uint32_t actor, output, nodes, model, caller, first, second, blend, drop_root, marked, all;
  };
  Job job{};
  bool pool_left = true, first_ready = true, second_ready = true, cutscene = false;
};

class ActorModelTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
  }
  ModelScene scene{*this};
  // These aliases bind to members of scene and so have to stay below it. Setting one in a test
  // changes the same variable that the fakes read.
  decltype(ModelScene::models)& models = scene.models;
  decltype(ModelScene::a)& a = scene.a;
  decltype(ModelScene::c)& c = scene.c;
  decltype(ModelScene::job)& job = scene.job;
  decltype(ModelScene::pool_left)& pool_left = scene.pool_left;
  decltype(ModelScene::first_ready)& first_ready = scene.first_ready;
  decltype(ModelScene::second_ready)& second_ready = scene.second_ready;
  decltype(ModelScene::cutscene)& cutscene = scene.cutscene;
};

TEST_F(ActorModelTest, PosedFromItsAnimationRecords) {
  g.write(a, Actor::clip_count, 5);
  EXPECT_EQ(scene.pose(), 1u);
  EXPECT_EQ(g.read(a, Actor::node_matrices), kPoolMatrices);
  EXPECT_EQ(job.actor, a);
  EXPECT_EQ(job.output, kPoolMatrices);
  EXPECT_EQ(job.nodes, actortest::kModelData + 0x40);
  EXPECT_EQ(job.model, actortest::kModelData);
  EXPECT_EQ(job.caller, 0x1234u);
  EXPECT_EQ(job.first, a + Actor::anim);
  // The second state is passed on even while blend is 0, so the blend word and not this pointer
  // tells whether it counts.
  EXPECT_EQ(job.second, a + Actor::anim_blend);
  EXPECT_EQ(job.blend, 0u);
  // The order counts: the matrices are taken first, the clip is updated and its frames referenced
  // before the nodes are posed, and afterwards the clip and then its table are released, in the
  // reverse order of use.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "pool_take " + hex(0x800C4B5C) + " 3",
                "res_get " + hex(actortest::kClipTableKey),
                "clip_update " + hex(a + Actor::anim) + " 80287000 " + hex(actortest::kClipTableKey) + " 0",
                "frame_refs " + hex(a + Actor::anim),
                "pose_node 0 " + hex(a + Actor::world_matrix.off),
                "clip_release " + hex(a + Actor::anim),
                "release " + hex(actortest::kClipTableHandle),
            }));
  // Blending, with model records to move.
  g.write(a, Actor::flags, kActorModelKnown | kActorBlending);
  // Goes with the call of model_records_set_transform, which is missing from the first pose's list
  // and expected once here, with the actor as its second argument.
  g.write(a, Actor::unk_137, 1);
  log.clear();
  EXPECT_EQ(scene.pose(), 1u);
  EXPECT_EQ(job.blend, 1u);
  EXPECT_EQ(log.count("frame_refs " + hex(a + Actor::anim_blend)), 1);
  EXPECT_EQ(log.count("clip_release " + hex(a + Actor::anim_blend)), 1);
  EXPECT_EQ(log.count("records " + hex(0x800C6E08) + " " + hex(a)), 1);
  // A second clip that is not ready turns the blend off but does not stop the pose, so the result
  // is still 1. That clip must not be released either.
  second_ready = false;
  log.clear();
  EXPECT_EQ(scene.pose(), 1u);
  EXPECT_EQ(job.blend, 0u) << "the second clip not ready";
  EXPECT_EQ(log.count("clip_release " + hex(a + Actor::anim_blend)), 0);
}

// Each case takes away one of three things a pose needs. The outcome must be the same: result 0,
// no node posed and no matrices left on the actor.
TEST_F(ActorModelTest, LeftUnposedWithoutMatricesOrClips) {
  struct Case {
    const char* name;
    bool pool, table, first;
  };
  const Case cases[] = {{"pool spent", false, true, true},
                        {"clip table not resident", true, false, true},
                        {"first clip not ready", true, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pool_left = k.pool;
    models.clip_table_resident = k.table;
    first_ready = k.first;
    // A stale value, so the 0 expected below has to be written by the routine. The flat draw takes
    // 0 in this word to mean not posed; a leftover address would pass for a fresh pose.
    g.write(a, Actor::node_matrices, 0x1111);
    log.clear();
    EXPECT_EQ(scene.pose(), 0u);
    EXPECT_EQ(g.read(a, Actor::node_matrices), 0u);
    EXPECT_EQ(log.count("pose_node 0 " + hex(a + Actor::world_matrix.off)), 0);
    // The two counts are compared with each other and not with a fixed number, because the cases
    // give up at different points: a table that was taken must be given back.
    EXPECT_EQ(log.count("res_get " + hex(actortest::kClipTableKey)),
              log.count("release " + hex(scene.kClipTableHandle())));
  }
}

TEST_F(ActorModelTest, PoseSwitchesByKindFlagsAndOptions) {
  // Makes the record inside kPlayerAt that player's body. The loop does not write this word for
  // the body, so it holds for both body cases.
  g.write(kPlayerAt + Player::body + Actor::controller, C::owner, kPlayerAt);
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t flags;
    bool body, cutscene;
    uint32_t options;
    uint16_t type;
    uint32_t drop_root, marked, all;
  };
  // Options 0x10 alone set the marked scale, 0x30 sets both scales. Type 7300 loses the whole
  // scale; a held item and a box lose both. The root motion is kept for flag 0x1 unless the kind
  // is 9, for a held item, and for a player's body in a cut-scene.
  const Case cases[] = {
      {"a creature", kDescCreature, 0, false, false, 0x30, 0, 1, 1, 1},
      {"flag 0x1: the root keeps its motion", kDescCreature, kActorFlag0001, false, false, 0, 0, 0, 0, 0},
      {"kind 9 with flag 0x1", kDescKind9, kActorFlag0001, false, false, 0x30, 0, 1, 0, 0},
      {"options for a player character", kDescPlayer, 0, false, false, 0x10, 0, 1, 1, 0},
      {"type 7300 is never scaled whole", kDescCreature, 0, false, false, 0x30, 7300, 1, 1, 0},
      {"a held item: no option scales", kDescCreature, kActorPlayerItem, false, false, 0x30, 0, 0, 0, 0},
      {"other kinds: no option scales", kDescBox, 0, false, false, 0x30, 0, 1, 0, 0},
      {"a player's body", kDescPlayer, kActorPlayerBody, true, false, 0, 0, 1, 0, 0},
      {"a player's body in a cut-scene", kDescPlayer, kActorPlayerBody, true, true, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const uint32_t actor = k.body ? kPlayerAt + Player::body : a;
    const uint32_t c2 = actor + Actor::controller;
    // The bench prepares its own actor and not the player's body, so the fields a pose needs are
    // written for whichever is used. The cases share one descriptor, whose kind is rewritten each
    // time.
    g.write(actor, Actor::descriptor, w.descriptors[0]);
    g.write(w.descriptors[0], ActorDescriptor::kind, k.kind);
    g.write(actor, Actor::flags, kActorModelKnown | k.flags);
    g.write(actor, Actor::type_id, k.type);
    g.write(actor, Actor::clip_table_key, actortest::kClipTableKey);
    if (!k.body) g.write(c2, C::owner, kPlayerAt + 0x2000);
    cutscene = k.cutscene;
    game::kernel::state::option_word0.set(g, k.options);
    // Clears the copy from the previous case, so old values cannot satisfy the checks below.
    job = {};
    EXPECT_EQ(call_guest<uint32_t>(g, sym::actor_pose_model, actor, actortest::kModelData, 0u), 1u);
    EXPECT_EQ(job.drop_root, k.drop_root);
    EXPECT_EQ(job.marked, k.marked);
    EXPECT_EQ(job.all, k.all);
  }
}

TEST_F(ActorModelTest, AttachmentPointsOfTheActiveParts) {
  // Part 0 (on) lists three records; part 1 (off) one.
  const uint32_t m = actortest::kModelData, lists = m + 0x80;
  g.write_u32(m + 0x60, 2);
  models.offset_block(lists, {lists + 0x20, lists + 0x80});
  // A list holds its count at +4 and its records from +8, 20 bytes apiece: a point of three
  // floats, the kind at +12 and a 16-bit node index at +16. So r0 + 20 and r0 + 40 are the second
  // and third records.
  const uint32_t r0 = lists + 0x20 + 8, r3 = lists + 0x80 + 8;
  g.write_u32(lists + 0x20 + 4, 3);
  g.write_u32(lists + 0x80 + 4, 1);
  const uint32_t kinds[] = {1, 4, 16};
  for (uint32_t i = 0; i < 3; i++) {
    const uint32_t r = r0 + 20 * i;
    // 7 marks a point that was not written, as no node origin below contains it.
    for (uint32_t k = 0; k < 3; k++) g.write_f32(r + 4 * k, 7.0f);
    g.write_u32(r + 12, kinds[i]);
    g.write_s16(r + 16, static_cast<int16_t>(i));
  }
  g.write_u32(r3 + 12, 1);
  for (uint32_t k = 0; k < 3; k++) g.write_f32(r3 + 4 * k, 7.0f);
  for (uint32_t n = 0; n < 3; n++) {
    for (uint32_t e = 0; e < 16; e++) g.write_f32(kWork + 64 * n + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    // The translation starts 48 bytes into each 64-byte matrix. Node n gets (100n, 100n + 1, 100n
    // + 2), so a result names both its node and its axis: 201 is the y of node 2.
    for (uint32_t k = 0; k < 3; k++) g.write_f32(kWork + 64 * n + 48 + 4 * k, 100.0f * n + static_cast<float>(k));
  }
  // Bit 0 turns part 0 on; bit 1 is clear, so part 1 stays off and its record must be left alone.
  g.write(c, C::part_mask, 0x1);
  // A record passes if its kind shares a bit with these flags: 0x11 & 1 and 0x11 & 16 are
  // non-zero, while 0x11 & 4 is 0.
  g.write(a, Actor::display_flags, 0x11);
  g.write(c, behaviour_slots::ids[0], 12);
  call_guest(g, sym::actor_attach_points_update, a, m, kWork, guest::unread);
  auto point = [this](uint32_t r) { return std::array<float, 3>{g.f32(r), g.f32(r + 4), g.f32(r + 8)}; };
  EXPECT_EQ(point(r0), (std::array<float, 3>{0, 1, 2})) << "node 0's origin";
  EXPECT_EQ(point(r0 + 20), (std::array<float, 3>{7, 7, 7})) << "kind 4 fails the mask";
  EXPECT_EQ(point(r0 + 40), (std::array<float, 3>{200, 201, 202})) << "the next record still processed";
  EXPECT_EQ(point(kPublishedPoint), (std::array<float, 3>{200, 201, 202})) << "kind 16 published";
  EXPECT_EQ(point(r3), (std::array<float, 3>{7, 7, 7})) << "a part that is off";

  // The published point is zeroed after the first call has filled it, so the 0 still found there
  // shows that the second call did not write it.
  g.write(c, behaviour_slots::ids[0], 3);
  for (uint32_t k = 0; k < 3; k++) g.write_f32(kPublishedPoint + 4 * k, 0.0f);
  call_guest(g, sym::actor_attach_points_update, a, m, kWork, guest::unread);
  EXPECT_EQ(point(kPublishedPoint), (std::array<float, 3>{0, 0, 0})) << "only behaviour 12 publishes";

  // The call switches bit 0x2 and leaves the rest alone. It is a bit of the same word that the
  // record kinds are tested against, so it decides whether records of kind 2 are updated.
  call_guest(g, sym::actor_attach_flag_set, a, 1u);
  EXPECT_EQ(g.read(a, Actor::display_flags), 0x13);
  call_guest(g, sym::actor_attach_flag_set, a, 0u);
  EXPECT_EQ(g.read(a, Actor::display_flags), 0x11);
}

class ActorDrawTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // The actor starts out as already posed, since drawing uses the matrices that an earlier pose
    // left here.
    g.write(a, Actor::node_matrices, kPoolMatrices);
    g.write(a, Actor::flags, kActorModelKnown | kActorLit);
    // 0xF5 is -11 as a signed byte, so it reaches the drawers sign-extended, as FFFFFFF5.
    g.write(c, C::draw_param, 0xF5);
    g.write(kRecord, DrawRecord::model, actortest::kModelHandle);
    g.write(kRecord, DrawRecord::offset, 0x4444u);
    fake(sym::actor_draw_shadow_if_floored,
         [this](uint32_t actor, guest::Unread, guest::Unread) { log.note("shadow " + hex(actor)); });
    // The call has more arguments than the registers a0 to a3 hold, so the fake declares the full
    // parameter list and does not read registers. The log keeps the order of the parameters.
    fake(sym::draw_queue_push, [this](uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                                      uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour) {
      note("queue", {model, matrix, segment1, lights, geometry, segment2, word(group), word(colour)});
    });
    fake(sym::model_draw_mtx_colours,
         [this](int32_t interpenetrating, int32_t image_read, uint32_t colours, uint32_t model, uint32_t matrix,
                uint32_t segment1, uint32_t lights, uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour,
                uint32_t load_flags) {
           note("colours", {word(interpenetrating), word(image_read), colours, model, matrix, segment1, lights,
                            geometry, segment2, word(group), word(colour), load_flags});
         });
    fake(sym::model_draw_flat_colour, [this](uint32_t alpha, uint32_t model, uint32_t matrix, uint32_t segment1,
                                             guest::Unread, guest::Unread, uint32_t segment2, int8_t group) {
      note("flat", {alpha, model, matrix, segment1, segment2, word(group)});
    });
  }
  // A signed argument as the word that carries it.
  static uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }
  void note(const char* what, std::initializer_list<uint32_t> args) {
    std::string line = what;
    for (uint32_t v : args) line += " " + hex(v);
    log.note(line);
  }
  // Draw and shadow are separate switches in the record. The other fields stay as the last call
  // left them, including the variant that the routine writes.
  void draw(uint32_t draw, uint32_t shadow) {
    g.write(kRecord, DrawRecord::draw, draw);
    g.write(kRecord, DrawRecord::shadow, shadow);
    call_guest(g, sym::actor_draw_default, a, guest::unread, kRecord);
  }
  ModelScene scene{*this};
  decltype(ModelScene::a)& a = scene.a;
  decltype(ModelScene::c)& c = scene.c;
};

TEST_F(ActorDrawTest, DefaultDrawChoosesThePartAndQueuesTheModel) {
  const uint32_t desc = w.descriptors[0];
  g.write(kRecord, DrawRecord::part, 2);
  // The descriptor has one signed byte per part from +0x0E on, so part 2 reads the byte at +0x10.
  g.write_s8(desc + 0x0E + 2, 33);
  draw(1, 1);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant), 33);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant_override), 0u);
  // The bit number wraps at 32: 33 & 31 = 1 gives 0x2, and the -2 tried below gives -2 & 31 = 30,
  // hence 0x40000000.
  EXPECT_EQ(g.read(c, C::part_mask), 0x2u) << "a part byte of 33 gives bit 1";
  const std::string slot = hex(a + 0x138 + 24);
  // The shadow comes before the model is queued. The variant 33 goes on as the group, 00000021,
  // and the lights argument points into the actor itself.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "shadow " + hex(a),
                             "queue " + hex(actortest::kModelHandle) + " " + hex(kPoolMatrices) + " 00000001 " + slot +
                                 " 20000000 00000000 00000021 FFFFFFF5",
                         }));
  g.write_s8(desc + 0x0E + 2, -2);
  log.clear();
  draw(1, 0);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant), -2) << "a signed byte";
  EXPECT_EQ(g.read(c, C::part_mask), 0x40000000u);
  EXPECT_EQ(log.count("shadow " + hex(a)), 0);

  // For this kind the controller's part_override takes the place of the descriptor's byte, so the
  // variant is 5 and not -2. The word at speaker arrives as the colours argument, and the model
  // goes through model_draw_mtx_colours in place of the queue.
  g.write(desc, ActorDescriptor::kind, kDescCreature12);
  g.write(c, C::part_override, 5);
  g.write(a, Actor::speaker, kColours);
  log.clear();
  draw(1, 0);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant), 5);
  EXPECT_EQ(g.read(kRecord, DrawRecord::variant_override), 5u);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "colours 00000000 00000000 " + hex(kColours) + " " + hex(actortest::kModelHandle) + " " +
                    hex(kPoolMatrices) + " 00000001 " + slot + " 20000000 00000000 00000005 FFFFFFF5 00000000",
            }));
  log.clear();
  draw(0, 1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"shadow " + hex(a)})) << "the shadow alone";
}

class ShadowTest : public actortest::ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    scene.set_up();
    // With h the height above the ground, alpha is sin(0.01 h) x 200 cut to a whole number, the
    // size is the radius 4 plus 0.5 h, and the lift is added to the ground's y.
    kShadowMaxHeight.set(g, 100.0f);
    kShadowSineScale.set(g, 0.01f);
    kShadowAlphaScale.set(g, 200.0f);
    kShadowGrowth.set(g, 0.5f);
    kShadowStyleScale.set(g, 2.0f);
    kShadowLiftStyled.set(g, 3.0f);
    kShadowLift.set(g, 1.0f);
    g.write(a, Actor::floor, kFloor);
    g.write(a, Actor::position[0], 10.0f);
    g.write(a, Actor::position[1], 60.0f);
    g.write(a, Actor::position[2], 20.0f);
    // w = 1 with the other components 0 means no tilt, so the first element of the shadow matrix
    // is the size itself.
    g.write(a, Actor::target_tilt[3], 1.0f);
    fake(sym::tri_is_steep, [this](guest::Guest& f) { f.set_v0(steep ? 1 : 0); });
    fake(sym::actor_casts_shadow, [this](guest::Guest& f) { f.set_v0(caster ? 1 : 0); });
    fake(sym::actor_ground_height, [this](guest::Guest& f) { f.set_fpr_f32(0, ground); });
    fake(sym::actor_shadow_radius, [](guest::Guest& f) { f.set_fpr_f32(0, 4.0f); });
    fake(sym::draw_shadow_quad, [this](guest::Guest& f) {
      log.note("quad " + hex(f.a0()) + " " + std::to_string(f.a1()) + " " + std::to_string(f.a2()));
    });
  }
  // The shadow matrix's diagonal x and translation, as floats.
  std::array<float, 4> shadow_matrix() {
    // The routine leaves its matrix in fixed point in the pool's block, so it is converted to
    // floats before it is read. The result belongs to the latest call that wrote a matrix.
    call_guest(g, sym::mtxf_from_fixed, kFloatMtx, kPoolMatrices);
    return {g.f32(kFloatMtx), g.f32(kFloatMtx + 48), g.f32(kFloatMtx + 52), g.f32(kFloatMtx + 56)};
  }
  bool steep = false, caster = true;
  float ground = 10.0f;
  ModelScene scene{*this};
  decltype(ModelScene::a)& a = scene.a;
  decltype(ModelScene::pool_left)& pool_left = scene.pool_left;
};

TEST_F(ShadowTest, QuadFadesWithHeightOnFloorsThatAllowIt) {
  call_guest(g, sym::actor_draw_shadow, a, guest::unread, 0u);
  // h = 50: alpha = trunc(sin(0.5) x 200) = 95; size 4 + 25.
  EXPECT_EQ(log.count("quad " + hex(kPoolMatrices) + " 0 95"), 1);
  EXPECT_EQ(g.read(a, Actor::shadow_alpha), 95);
  EXPECT_NEAR(shadow_matrix()[0], 29.0f, 1e-3f);
  EXPECT_NEAR(shadow_matrix()[2], 11.0f, 1e-3f);
  log.clear();
  // The style doubles the size, 29 x 2 = 58, and takes the lift of 3 in place of 1, so y becomes
  // 10 + 3 = 13. The alpha does not change.
  call_guest(g, sym::actor_draw_shadow, a, guest::unread, 1u);
  EXPECT_EQ(log.count("quad " + hex(kPoolMatrices) + " 0 95"), 1) << "styled";
  EXPECT_NEAR(shadow_matrix()[0], 58.0f, 1e-3f);
  EXPECT_NEAR(shadow_matrix()[2], 13.0f, 1e-3f);

  struct Case {
    const char* name;
    bool steep;
    uint16_t floor_flags;
    bool caster;
    uint16_t type;
  };
  // Each row breaks one condition and leaves the others met. The empty log also shows that no
  // matrix was taken, so these conditions are tested before the pool is asked.
  const Case refused[] = {{"a steep floor", true, 0, true, 0},
                          {"a floor with 0x4000", false, 0x4000, true, 0},
                          {"not a caster", false, 0, false, 0},
                          {"type 1200", false, 0, true, 1200}};
  for (const Case& k : refused) {
    SCOPED_TRACE(k.name);
    steep = k.steep;
    caster = k.caster;
    g.write(kFloor, CollisionTriangle::flags, k.floor_flags);
    g.write(a, Actor::type_id, k.type);
    log.clear();
    call_guest(g, sym::actor_draw_shadow, a, guest::unread, 0u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
  }
}

TEST_F(ShadowTest, NoQuadFromTheGreatestHeightAndAFarPointShortened) {
  // The limit itself already counts as too high: the formula would give trunc(sin(1) x 200) = 168,
  // but the alpha is to be 0.
  ground = -40.0f;  // exactly 100 above
  call_guest(g, sym::actor_draw_shadow, a, guest::unread, 0u);
  EXPECT_EQ(g.read(a, Actor::shadow_alpha), 0);
  EXPECT_EQ(log.count("quad " + hex(kPoolMatrices) + " 0 0"), 0);
  ground = -41.0f;
  log.clear();
  call_guest(g, sym::actor_draw_shadow, a, guest::unread, 0u);
  // The pool is asked before the height is tested, so a matrix is taken even though no quad
  // follows.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"pool_take " + hex(0x800C4B5C) + " 1"}) << "higher still";

  // One unit above the ground the shadow passes the height test. x = 30000 puts it beyond the
  // greatest distance, and the translation must be shortened to a length of 20000.
  ground = 59.0f;
  g.write(a, Actor::position[0], 30000.0f);
  g.write(a, Actor::position[2], 0.0f);
  call_guest(g, sym::actor_draw_shadow, a, guest::unread, 0u);
  const auto m = shadow_matrix();
  EXPECT_NEAR(std::sqrt(m[1] * m[1] + m[2] * m[2] + m[3] * m[3]), 20000.0f, 0.05f);

  pool_left = false;
  log.clear();
  call_guest(g, sym::actor_draw_shadow, a, guest::unread, 0u);
  EXPECT_EQ(log.count("quad " + hex(kPoolMatrices) + " 0 0"), 0) << "pool spent";
}

TEST_F(ActorDrawTest, FlatDrawUnderAChangedProjection) {
  for (uint32_t e = 0; e < 16; e++) {
    // Twice the identity times the View's identity has 2 on its diagonal, so the stored product
    // can be told from the View's own matrix.
    g.write_f32(kFloatMtx + 4 * e, e % 5 == 0 ? 2.0f : 0.0f);
    g.write_f32(kView + View::view_proj + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
  }
  g.write(kRecord, DrawRecord::view, kView);
  // The low byte of this word is what arrives as the group: 0x17F gives 0x7F.
  g.write(kRecord, DrawRecord::variant_override, 0x0000017Fu);
  call_guest(g, sym::actor_draw_flat, a, kRecord, kFloatMtx, 0x11223344u);
  // Two commands of 8 bytes are appended with the same first word. The first points at the product
  // in the pool's block, the second at the View's own fixed matrix, so the changed projection does
  // not stay in force. The head moves by 16.
  EXPECT_EQ(g.u32(kDl), 0xDA380007u);
  EXPECT_EQ(g.u32(kDl + 4), kPoolMatrices);
  EXPECT_EQ(g.u32(kDl + 8), 0xDA380007u);
  EXPECT_EQ(g.u32(kDl + 12), kView + View::view_proj_fixed + 64);
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), kDl + 16);
  // A fixed-point matrix keeps the integer halves of its elements apart from the fractions, so
  // this first word holds those of the first two elements, 2 and 0.
  EXPECT_EQ(g.u32(kPoolMatrices), 0x00020000u) << "X times the View's matrix: 2 in s15.16";
  EXPECT_EQ(log.count("flat 11223344 " + hex(actortest::kModelHandle) + " " + hex(kPoolMatrices) +
                      " 00000001 00000000 0000007F"),
            1);
  // Without node matrices the routine leaves before it takes from the pool or appends a command,
  // so the log is empty and the head stays where the first call left it.
  g.write(a, Actor::node_matrices, 0);
  log.clear();
  call_guest(g, sym::actor_draw_flat, a, kRecord, kFloatMtx, 0u);
  EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "not posed";
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), kDl + 16);
}

}  // namespace
