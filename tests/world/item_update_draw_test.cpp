// A world item's once-per-frame update and its draw: grow-in, morph step
// and floor mask; model fetch, the matrix built once per frame and the
// queued draw. The resource manager, the draw queue, the morph and the two
// rotation builders are faked; the rest of the matrix work is the game's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/actor/world_item.h"
#include "game/collision/mesh.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::actor;
using game::guest::call_guest;
using worldtest::hex;
using W = WorldItem;
using D = ActorDescriptor;
namespace words = game::kernel::words;

constexpr uint32_t kItem = 0x80290000, kDesc = 0x80291000, kFloor = 0x80292000;
constexpr uint32_t kHeader = 0x80293000, kHeaderHandle = 0x80293100, kModel = 0x80294000;
constexpr uint32_t kKey = 0x00A00010;
// Four values that drive the growth within an update: time gained per frame step, time at which
// growth ends, scale per unit of time, and final scale.
constexpr guest::Global<float> kGrow[] = {{0x800A8158}, {0x800A815C}, {0x800A8160}, {0x800A8164}};
// The same four roles for the grow step when it is called by itself.
constexpr guest::Global<float> kGrowAlone[] = {{0x800A8168}, {0x800A816C}, {0x800A8170}, {0x800A8174}};
// The visibility mask an item gets when it has no floor triangle.
constexpr guest::Global<uint32_t> kDefaultShade{0x800B22A0};

class ItemUpdateDrawTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The two sets share no value in the same place, so a result shows which set was used.
    const float grow[4] = {1.0f, 3.0f, 2.0f, 7.0f}, alone[4] = {0.5f, 1.0f, 4.0f, 9.0f};
    for (int i = 0; i < 4; i++) {
      kGrow[i].set(g, grow[i]);
      kGrowAlone[i].set(g, alone[i]);
    }
    kDefaultShade.set(g, 0xABCD);
    words::frame_step.set(g, 1.0f);
    // The low byte is 5 and both stamps below start at 4, one frame behind, so the first update
    // and the first draw of a test do their work.
    words::frame_counter.set(g, 0x205);
    g.write(kItem, W::descriptor, kDesc);
    g.write(kItem, W::model_key, kKey);
    g.write(kItem, W::update_stamp, uint8_t{4});
    g.write(kItem, W::matrix_stamp, uint8_t{4});
    g.write(kItem, W::scale, 1.0f);
    g.write(kDesc, D::kind, kDescItem);
    // 0xFE is -2 as a signed byte, which is how it appears as the colour at the end of each logged
    // push.
    g.write(kDesc, D::draw_param, uint8_t{0xFE});
    g.write(kHeaderHandle, game::kernel::MemHandle::data, kHeader);
    // A draw fetches twice: first the header under the item's own key, then the model under the
    // key that the header entry yields. The two switches let either fetch come back empty.
    fake(sym::res_get,
         [this](guest::Unread, uint32_t key, uint32_t size, uint32_t, uint32_t, uint32_t callback, guest::Unread,
                uint32_t) -> uint32_t {
           log.note("get " + hex(key) + " " + std::to_string(size) + " " + hex(callback));
           if (key == kKey) return header_loaded ? kHeaderHandle : 0;
           return model_loaded ? kModel : 0;
         });
    // Returns the model's key and writes its size through the fourth argument. Both reappear in
    // the second fetch as "get 00B00000 64".
    fake(sym::block_entry_rebased_sized, [this](guest::Guest& f) {
      log.note("entry " + hex(f.a0()) + " " + hex(f.a1()) + " " + std::to_string(f.a2()));
      f.write_u32(f.a3(), 0x40);
      f.set_v0(0x00B00000);
    });
    fake(sym::res_release, [this](guest::Unread, uint32_t h) { log.note("release " + hex(h)); });
    fake(sym::model_morph_advance, [this](guest::Guest& f) {
      log.note("morph " + hex(f.a0()) + " " + std::to_string(std::bit_cast<float>(f.a1())));
    });
    // The two rotation fakes take their output matrix in different arguments: the second for the
    // quaternion, the first for the yaw.
    fake(sym::quat_to_mtx, [this](guest::Guest& f) {
      log.note("quat " + hex(f.a0()));
      identity(f, f.a1());
    });
    fake(sym::mtx_rotation_y, [this](guest::Guest& f) {
      log.note("yaw " + std::to_string(std::bit_cast<float>(f.a1())));
      identity(f, f.a0());
    });
    fake(sym::draw_queue_push, [this](uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                                      uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour) {
      log.note("push " + hex(model) + " " + hex(matrix) + " " + std::to_string(segment1) + " " + hex(lights) + " " +
               std::to_string(geometry) + " " + std::to_string(static_cast<int32_t>(segment2)) + " " +
               std::to_string(group) + " " + std::to_string(colour));
    });
  }
  static void identity(guest::Guest& f, uint32_t m) {
    // In a 4 by 4 matrix the elements 0, 5, 10 and 15 form the diagonal, which are the multiples
    // of 5 below 16.
    for (uint32_t k = 0; k < 16; k++) f.write_f32(m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
  }
  void update() { call_guest(g, sym::world_item_update, kItem); }
  void draw() { call_guest(g, sym::world_item_draw, kItem); }
  // Keeps the rotation, morph and push lines in order and leaves out the resource traffic, so a
  // test can check the drawing without spelling out each fetch.
  std::vector<std::string> pushes() {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
      if (l.rfind("push", 0) == 0 || l.rfind("quat", 0) == 0 || l.rfind("yaw", 0) == 0 || l.rfind("morph", 0) == 0)
        out.push_back(l);
    return out;
  }

  tftest::CallLog log;
  bool header_loaded = true, model_loaded = true;
};

TEST_F(ItemUpdateDrawTest, GrowsInOncePerFrameThenHolds) {
  g.write(kItem, W::flags, uint16_t{kItemGrowing | 0x2});
  const struct {
    float timer, scale;
    bool growing;
  } kFrames[] = {{1, 2, true}, {2, 4, true}, {3, 7, false}, {3, 7, false}};
  for (const auto& f : kFrames) {
    update();
    update();  // a second update in the frame changes nothing
    EXPECT_EQ(g.read(kItem, W::grow_time), f.timer);
    EXPECT_EQ(g.read(kItem, W::scale), f.scale);
    EXPECT_EQ((g.read(kItem, W::flags) & kItemGrowing) != 0, f.growing);
    EXPECT_EQ(g.read(kItem, W::update_stamp), static_cast<uint8_t>(words::frame_counter.get(g)));
    // Moves to the next frame. Without it the stamp would still match and the next update would be
    // skipped.
    words::frame_counter.set(g, words::frame_counter.get(g) + 1);
  }
  // Only the growing bit is cleared, and the unrelated 0x2 survives.
  EXPECT_EQ(g.read(kItem, W::flags), 0x2);
}

TEST_F(ItemUpdateDrawTest, PausedNothingChanges) {
  g.write(kItem, W::flags, kItemGrowing);
  game::kernel::state::paused.set(g, 1);
  update();
  EXPECT_EQ(g.read(kItem, W::grow_time), 0.0f);
  // The stamp stays old as well, so a pause does not use up the frame's update.
  EXPECT_EQ(g.read(kItem, W::update_stamp), 4);
  EXPECT_EQ(g.read(kItem, W::visibility), 0u);
}

TEST_F(ItemUpdateDrawTest, MorphStepAndFloorMask) {
  g.write(kDesc, D::kind, kDescSpinning);
  g.write(kDesc, D::size_20, 0.25f);
  g.write(kItem, W::flags, kItemGrowing);
  words::frame_step.set(g, 2.0f);
  update();
  // The morph advances by the descriptor's 0.25 times the frame step of 2.
  EXPECT_EQ(g.read(kItem, W::spin), 0.5f);
  EXPECT_EQ(g.read(kItem, W::grow_time), 0.0f) << "a morphing item does not grow";
  EXPECT_EQ(g.read(kItem, W::visibility), 0xABCDu) << "no floor: the default";
  g.write(kItem, W::floor, kFloor);
  g.write(kFloor, game::collision::CollisionTriangle::visibility, 0x0F0Fu);
  words::frame_counter.set(g, 0x206);
  update();
  EXPECT_EQ(g.read(kItem, W::visibility), 0x0F0Fu);
}

TEST_F(ItemUpdateDrawTest, GrowStepAloneUsesItsOwnRatesEveryCall) {
  // Two calls in one frame both count, since this entry point ignores the stamp: the time goes
  // 0.5, then 1.0, which reaches the limit of 1 and sets the final scale of 9.
  g.write(kItem, W::flags, kItemGrowing);
  call_guest(g, sym::world_item_grow_step, kItem);
  call_guest(g, sym::world_item_grow_step, kItem);
  EXPECT_EQ(g.read(kItem, W::grow_time), 1.0f);
  EXPECT_EQ(g.read(kItem, W::scale), 9.0f);
  EXPECT_EQ(g.read(kItem, W::flags), 0);
  EXPECT_EQ(g.read(kItem, W::update_stamp), 4);
}

TEST_F(ItemUpdateDrawTest, NothingIsQueuedBeforeTheModelHasLoaded) {
  // The first pass has no header and the second has a header but no model. The matrix stamp must
  // stay old in both, so the matrix is still built on the draw that finally finds the model.
  for (int missing = 0; missing < 2; missing++) {
    header_loaded = missing != 0;
    model_loaded = false;
    log.clear();
    draw();
    EXPECT_TRUE(pushes().empty()) << missing;
    EXPECT_EQ(g.read(kItem, W::matrix_stamp), 4) << missing;
  }
  // The log holds the second pass only. The header's handle is given back before the model is
  // asked for, so a missing model does not keep it held.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"get " + hex(kKey) + " 24 00000000",
                                                   "entry " + hex(kHeader) + " " + hex(kKey) + " 1",
                                                   "release " + hex(kHeaderHandle), "get 00B00000 64 0020D5D0"}));
}

TEST_F(ItemUpdateDrawTest, TwoViewsBuildTheMatrixAndMorphOnce) {
  g.write(kDesc, D::kind, kDescSpinning);
  g.write(kItem, W::spin, 0.5f);
  g.write(kItem, W::heading, 1.25f);
  g.write(kItem, W::flags, uint16_t{kItemDrawFlag | 0x2});
  // Odd parity picks the second matrix, 64 bytes on, and the second light record, 24 bytes on.
  words::frame_parity.set(g, 1);
  draw();
  const std::string push =
      "push " + hex(kModel) + " " + hex(kItem + W::matrices + 64) + " 0 " + hex(kItem + W::light + 24) + " 0 0 1 -2";
  EXPECT_EQ(g.read(kItem, W::flags), 0x2) << "0x100 cleared by the build";
  // Sets the flag again to show the difference: the second draw builds nothing, so the flag is not
  // cleared and reaches the push as 256 (0x100), where the first push had 0.
  g.write(kItem, W::flags, uint16_t{kItemDrawFlag | 0x2});
  draw();
  const std::string push2 =
      "push " + hex(kModel) + " " + hex(kItem + W::matrices + 64) + " 0 " + hex(kItem + W::light + 24) + " 256 0 1 -2";
  EXPECT_EQ(pushes(), (std::vector<std::string>{"yaw 1.250000", "morph " + hex(kModel) + " 0.500000", push, push2}));
  EXPECT_EQ(g.read(kItem, W::matrix_stamp), 5);
  // Each draw fetches the model for itself and must release it, even when the matrix is reused.
  EXPECT_EQ(log.count("release " + hex(kModel)), 2);
}

TEST_F(ItemUpdateDrawTest, PooledItemsTurnWithTheWorldAndStayWithinReach) {
  // The heading is set but must have no effect: the expected log has the world's spin quaternion
  // and no yaw line.
  g.write(kItem, W::heading, 2.0f);
  g.write(kItem, W::position[0], 18000.0f);
  g.write(kItem, W::position[2], 24000.0f);
  draw();
  EXPECT_EQ(pushes(),
            (std::vector<std::string>{
                "quat " + hex(game::world::World::at(game::world::World::spin_quat.off)),
                "push " + hex(kModel) + " " + hex(kItem + W::matrices) + " 0 " + hex(kItem + W::light) + " 0 0 0 -2"}));
  const float x = g.read(kItem, W::position[0]), z = g.read(kItem, W::position[2]);
  // The item starts 30000 from the origin in x and z (18000, 24000) and is pulled back to 20000.
  // The x to z ratio of 0.75 is kept, so it moves straight inwards, to about (12000, 16000), and
  // the new position is stored in the item.
  EXPECT_NEAR(std::sqrt(x * x + z * z), 20000.0f, 0.5f);
  EXPECT_NEAR(x / z, 0.75f, 1e-5f);
}

}  // namespace
