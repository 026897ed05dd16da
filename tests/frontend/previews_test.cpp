// The model and pickup preview items over the menu fixture, with the actor,
// world-item and model-queue calls as recording fakes.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/records/frontend/menu.h"
#include "game/records/frontend/menu_previews.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/sym.h"
#include "game/screen/view.h"
#include "game/world/sym.h"
#include "tests/frontend/support/menu_fixture.h"

namespace {

using namespace frontendtest;
using namespace game::frontend;
using game::actor::Actor;
using game::actor::WorldItem;
using game::screen::View;
using game::guest::call_guest;
using guest::Guest;

constexpr uint32_t kEntry = 0x80230000;  // the placement entry the fake finds
// The values differ from one another so that a mix-up shows, and are exact in binary, which lets
// the tests compare the floats for equality.
constexpr float kRate = 0.25f, kLiftScale = 2.0f, kHeadingOffset = 0.5f, kWord08 = 3.0f, kItem13c = 7.0f;
constexpr float kEntryLift = 10.0f;

// Opens a one-item menu, draws the item through the real routine and checks the guest calls it
// makes and the block it fills. The fakes log into calls in order, and two of them disturb the
// actor on purpose.
class PreviewTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    preview_data::spin_rate.set(g, kRate);
    preview_data::lift_scale.set(g, kLiftScale);
    preview_data::heading_offset.set(g, kHeadingOffset);
    preview_data::descriptor_08.set(g, kWord08);
    preview_data::pickup_13c.set(g, kItem13c);
    g.write_u32(0x800B22A0, 0xABCD);
    g.write(kView, View::heading, 1.0f);
    // The camera frame: the identity moved by (100, 200, 300).
    for (uint32_t k = 0; k < 16; k++) g.write_f32(kView + View::cam_to_world + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    // Words 12 to 14 of the matrix hold the translation, so a model offset of (1, 2, 3) ends up at
    // (101, 202, 303).
    const float t[3] = {100.0f, 200.0f, 300.0f};
    for (uint32_t k = 0; k < 3; k++) g.write_f32(kView + View::cam_to_world + 4 * (12 + k), t[k]);
    // A word's value contains its own offset, so a word copied to the wrong place or not at all is
    // recognised in the 188-byte comparison.
    for (uint32_t k = 0; k < 188; k += 4) g.write_u32(kEntry + k, 0x11110000 + k);
    // Has to follow the fill, which would otherwise overwrite the lift with its pattern.
    g.write(kEntry, game::actor::ActorDescriptor::size_30, kEntryLift);

    // Logs the placement id and index it was asked for. Clearing found makes it return 0, the case
    // of a placement that does not exist.
    fake(sym::world_placement_find, [this](Guest& fg) {
      calls.note("world_placement_find " + std::to_string(fg.a1()) + " " + std::to_string(fg.a2()));
      fg.set_v0(found ? kEntry : 0);
    });
    // Typed parameters let the fake take both register and stack arguments. The two marked Unread
    // are left out of init_args, which leaves 17 of the 19.
    fake(sym::actor_init,
         [this](uint32_t actor, int32_t type_index, uint16_t type_id, guest::Unread, uint32_t descriptor, int32_t route,
                uint32_t floor, float heading, float x, float y, float z, uint32_t flags, float sx, float sy, float sz,
                float vx, float vy, float vz, guest::Unread) {
           // Floats are kept as their bit patterns, so one vector of words holds the arguments and
           // compares exactly.
           auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
           init_args = {actor,
                        static_cast<uint32_t>(type_index),
                        type_id,
                        descriptor,
                        static_cast<uint32_t>(route),
                        floor,
                        bits(heading),
                        bits(x),
                        bits(y),
                        bits(z),
                        flags,
                        bits(sx),
                        bits(sy),
                        bits(sz),
                        bits(vx),
                        bits(vy),
                        bits(vz)};
           calls.note("actor_init");
         });
    fake(sym::actor_frame_reset, [this](Guest& fg) { moved(fg, "actor_frame_reset"); });
    fake(sym::actor_update, [this](Guest& fg) { moved(fg, "actor_update"); });
    // Logs 1 if the view passed is the menu's own, hence "actor_draw 1" in the expected lines.
    fake(sym::actor_draw, [this](Guest& fg) { calls.note("actor_draw " + std::to_string(fg.a1() == kView)); });
    fake(sym::frame_render_reset, [this](Guest&) { calls.note("frame_render_reset"); });
    fake(sym::scene_render,
         [this](Guest& fg) { calls.note("scene_render " + std::to_string(fg.a0()) + " " + std::to_string(fg.a1())); });
    // Knows kPickupType alone, and answers with -1 even for that until a test sets type_index.
    fake(sym::world_type_index,
         [this](Guest& fg) { fg.set_v0(static_cast<uint32_t>(fg.a1() == kPickupType ? type_index : -1)); });
    // The key is derived from the index, so index 9 must come back as 0x5009 in the item.
    fake(sym::world_type_data_key, [](Guest& fg) { fg.set_v0(0x5000 + fg.a1()); });
    fake(sym::world_item_update, [this](Guest&) { calls.note("world_item_update"); });
    fake(sym::world_item_draw, [this](Guest&) { calls.note("world_item_draw"); });
  }

  // The position as the call found it, then a move the preview must undo.
  void moved(Guest& fg, const std::string& name) {
    // The log shows the height the call received; the -999 written afterwards must be gone again
    // before the next call or the end of the draw.
    const uint32_t a = fg.a0();
    calls.note(name + " at " + std::to_string(fg.read(a, Actor::position[1])));
    fg.write(a, Actor::position[1], -999.0f);
    fg.write_f32(a + 0x1BC, -999.0f);
  }

  // Opens a menu with this single item and keeps inst and st for draw(). Returns the address of
  // the item's block, which is where the preview's actor or pickup lives.
  uint32_t open_item(int16_t kind, uint32_t spec) {
    MenuSpec m;
    m.items = {{.kind = kind, .value = spec}};
    inst = open(descriptor(m));
    st = state(inst, 0);
    return g.read(st, MenuItemState::block);
  }

  // Writes the words in the order the item reads them and returns the address of the first. The
  // last six are the offset (1, 2, 3) and the scale (2, 4, 8), different for each axis.
  uint32_t model_spec() {
    const uint32_t s = word(4242);  // type id
    word(620);                      // placement id
    word(3);                        // index
    for (float v : {1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 8.0f}) word(std::bit_cast<uint32_t>(v));
    return s;
  }

  // Clears the log first, so the lines afterwards belong to this draw alone; init_args keeps the
  // values of the last actor_init.
  void draw(uint32_t routine) {
    calls.clear();
    call_guest(g, routine, st, 0u, 0u, inst);
  }

  static constexpr uint32_t kPickupType = 77;
  bool found = true;
  // -1 means that the type is not known, the state in which a pickup cannot be set up yet.
  int32_t type_index = -1;
  std::vector<uint32_t> init_args;  // actor_init's read arguments as words, in order
  uint32_t inst = 0, st = 0;
};

TEST_F(PreviewTest, AMissingPlacementDrawsOnceWithoutADescriptorAndNeverAgain) {
  // Must be cleared before the first draw, because that is when the placement is looked up.
  found = false;
  const uint32_t block = open_item(kKindModel, model_spec());
  ASSERT_NE(block, 0u);
  EXPECT_EQ(g.read(block, ModelBlock::active), 1);
  draw(sym::menu_draw_model_item);
  ASSERT_EQ(init_args.size(), 17u);
  // With no placement the actor is still set up and drawn once, with a null descriptor, and active
  // then drops to 0.
  EXPECT_EQ(init_args[3], 0u);  // the descriptor
  EXPECT_EQ(g.read(block, ModelBlock::active), 0);
  EXPECT_EQ(calls.count("actor_draw 1"), 1);
  // An inactive item must also leave the display list alone, so its head is compared as well as
  // the calls.
  const uint32_t head = game::kernel::words::display_list_head.get(g);
  draw(sym::menu_draw_model_item);
  EXPECT_TRUE(calls.lines().empty());
  EXPECT_EQ(game::kernel::words::display_list_head.get(g), head);
}

TEST_F(PreviewTest, AFoundPlacementIsCopiedAsTheStillDescriptorAndTheActorIsSetUpInTheCameraFrame) {
  const uint32_t block = open_item(kKindModel, model_spec());
  draw(sym::menu_draw_model_item);
  const uint32_t copy = block + ModelBlock::descriptor;
  for (uint32_t k = 0; k < 188; k += 4) {
    SCOPED_TRACE(k);
    // These words are zeroed in the copy, the word at 8 takes its own constant and the remaining
    // ones are carried over unchanged. The placement entry is copied and not used in place, so the
    // changes stay out of it.
    if (k == 0 || k == 4 || k == 0x14 || k == 0x18 || k == 0x1C)
      EXPECT_EQ(g.u32(copy + k), 0u);
    else if (k == 8)
      EXPECT_EQ(g.f32(copy + k), kWord08);
    else if (k == 0x30)
      EXPECT_EQ(g.f32(copy + k), kEntryLift);
    else
      EXPECT_EQ(g.u32(copy + k), 0x11110000 + k);
  }
  EXPECT_EQ(g.read(block, ModelBlock::lift), kEntryLift);
  EXPECT_EQ(calls.lines()[0], "world_placement_find 620 3");
  ASSERT_EQ(init_args.size(), 17u);
  // The heading is the view's 1.0 plus the offset 0.5, and the position is the camera translation
  // plus the spec's offset, for instance 200 + 2 = 202. The index and the route are both -1.
  const std::vector<uint32_t> expected = {block,
                                          0xFFFFFFFFu,
                                          4242,
                                          copy,
                                          0xFFFFFFFFu,
                                          0,
                                          std::bit_cast<uint32_t>(1.0f + kHeadingOffset),
                                          std::bit_cast<uint32_t>(101.0f),
                                          std::bit_cast<uint32_t>(202.0f),
                                          std::bit_cast<uint32_t>(303.0f),
                                          0,
                                          std::bit_cast<uint32_t>(2.0f),
                                          std::bit_cast<uint32_t>(4.0f),
                                          std::bit_cast<uint32_t>(8.0f),
                                          0,
                                          0,
                                          0};
  EXPECT_EQ(init_args, expected);
  EXPECT_NE(g.read(st, MenuItemState::flags) & kItemPreviewReady, 0u);

  // From the second frame on the lift drops the model: 2 - 10 x 4 x 2.
  draw(sym::menu_draw_model_item);
  // The ready flag from the first draw keeps the actor from being set up a second time.
  EXPECT_EQ(calls.count("actor_init"), 0);
  // The drop is lift 10 times y scale 4 times lift scale 2, which is 80, so the height is 200 + 2
  // - 80 = 122. The first draw still used 202.
  EXPECT_EQ(g.read(block, Actor::position[1]), 200.0f + (2.0f - kEntryLift * 4.0f * kLiftScale));
}

TEST_F(PreviewTest, TheSpinGrowsByTheFrameStepAndThePositionIsPinnedAroundTheUpdate) {
  const uint32_t block = open_item(kKindModel, model_spec());
  draw(sym::menu_draw_model_item);
  // Both actor calls see 202 although the first of them leaves -999 behind, so the preview must
  // write the position again between them. The render state is reset before the actor is drawn,
  // and the scene is rendered last.
  const std::vector<std::string> order = {"world_placement_find 620 3",
                                          "actor_init",
                                          "actor_frame_reset at 202.000000",
                                          "actor_update at 202.000000",
                                          "frame_render_reset",
                                          "actor_draw 1",
                                          "scene_render 1 1"};
  EXPECT_EQ(calls.lines(), order);
  // The update's -999 has to be undone too, in the position and in the second copy at 0x1BC.
  EXPECT_EQ(g.read(block, Actor::position[1]), 202.0f);
  EXPECT_EQ(g.f32(block + 0x1BC), 202.0f);
  EXPECT_EQ(g.read(block, Actor::scale[2]), 8.0f);
  const float after_one = g.read(block, Actor::heading);
  // The fake actor_init stores nothing, so the block's heading starts at 0 here and holds the spin
  // alone: the frame step times the rate.
  EXPECT_EQ(after_one, kStep * kRate);
  game::kernel::words::frame_step.set(g, 2.0f);
  draw(sym::menu_draw_model_item);
  // A frame step of 2.0 adds 2 x 0.25 = 0.5, so the spin follows elapsed time and not the number
  // of draws.
  EXPECT_EQ(g.read(block, Actor::heading), after_one + 2.0f * kRate);
}

TEST_F(PreviewTest, TheProjectionLoadComesEveryDrawAndTheModeCommandsOncePerRunOfOneKind) {
  open_item(kKindModel, model_spec());
  // Parity 1 selects the second of two 64-byte matrices, which is the + 64 in the expected
  // address.
  game::kernel::words::frame_parity.set(g, 1);
  menu_words::menu_draw_mode.set(g, kDrawModeNone);
  draw(sym::menu_draw_model_item);
  draw(sym::menu_draw_model_item);
  // Acts as if an image item had been drawn in between, so the third draw has to send its mode
  // commands again.
  menu_words::menu_draw_mode.set(g, kDrawModeImage);
  draw(sym::menu_draw_model_item);
  const std::vector<gbi::Cmd> l = list();
  const gbi::Cmd projection{0xDA380007, kView + 0x358 + 64};
  const std::vector<gbi::Cmd> modes = {{0xE3000A01, 0x00100000}, {0xE3000C00, 0x00080000}, {0xE3001201, 0x00002000}};
  // Nine commands for three draws: projection and three modes, then projection alone, then
  // projection and three modes again.
  std::vector<gbi::Cmd> expected = {projection};
  expected.insert(expected.end(), modes.begin(), modes.end());
  expected.push_back(projection);
  expected.push_back(projection);
  expected.insert(expected.end(), modes.begin(), modes.end());
  ASSERT_EQ(l.size(), expected.size());
  for (size_t i = 0; i < l.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l[i].w0, expected[i].w0);
    EXPECT_EQ(l[i].w1, expected[i].w1);
  }
  EXPECT_EQ(menu_words::menu_draw_mode.get(g), 5);
}

TEST_F(PreviewTest, APickupOfAnUnknownTypeRetriesEachFrameThenIsSetUpLikeALevelItem) {
  // The spec is the type, the position (5, 40, 6) and the scale 1.5, in that order.
  const uint32_t spec = word(kPickupType);
  for (float v : {5.0f, 40.0f, 6.0f, 1.5f}) word(std::bit_cast<uint32_t>(v));
  const uint32_t item = open_item(kKindPickup, spec);
  ASSERT_NE(item, 0u);
  // While the type is unknown nothing is drawn and the ready flag stays clear, so the next draw
  // tries again. Two rounds show that the first failure is not final.
  for (int i = 0; i < 2; i++) {
    draw(sym::menu_draw_pickup_item);
    EXPECT_TRUE(calls.lines().empty());
    EXPECT_EQ(g.read(st, MenuItemState::flags) & kItemPreviewReady, 0u);
  }
  video::screen_height.set(g, 240);
  // The low byte of this counter is 0, so the counter less one ends in 0xFF, the value both stamps
  // must hold below. They therefore differ from the current frame's byte.
  game::kernel::words::frame_counter.set(g, 0x1200);
  // Six patterned words as the source; the set-up must copy them to both 0x178 and 0x190 of the
  // item.
  for (uint32_t k = 0; k < 24; k += 4) g.write_u32(0x800B0FF0 + k, 0xC0DE0000 + k);
  // Fills the range with ones beforehand, so that the zeros found later prove the set-up clears it
  // and did not just find it empty.
  for (uint32_t k = 0x18; k < 0x34; k += 4) g.write_u32(item + k, 0xFFFFFFFF);
  type_index = 9;
  draw(sym::menu_draw_pickup_item);
  EXPECT_EQ(calls.lines(), (std::vector<std::string>{"world_item_update", "frame_render_reset", "world_item_draw",
                                                     "scene_render 1 1"}));
  EXPECT_EQ(g.read(item, WorldItem::type_index), 9);
  EXPECT_EQ(g.read(item, WorldItem::model_key), 0x5009u);
  EXPECT_EQ(g.read(item, WorldItem::descriptor), 0x800E92F0u);
  EXPECT_EQ(g.read(item, WorldItem::position[0]), 5.0f);
  // The height is measured from the other edge of the screen: 240 - 40 = 200. The x and z values
  // go in as they are.
  EXPECT_EQ(g.read(item, WorldItem::position[1]), 200.0f);
  EXPECT_EQ(g.read(item, WorldItem::position[2]), 6.0f);
  for (uint32_t k = 0x18; k < 0x34; k += 4) EXPECT_EQ(g.u32(item + k), 0u) << k;
  EXPECT_EQ(g.read(item, WorldItem::flags), 2);
  EXPECT_EQ(g.read(item, WorldItem::scale), 1.5f);
  EXPECT_EQ(g.read(item, WorldItem::unk_13c), kItem13c);
  for (uint32_t k = 0; k < 24; k += 4) {
    EXPECT_EQ(g.u32(item + 0x178 + k), 0xC0DE0000 + k);
    EXPECT_EQ(g.u32(item + 0x190 + k), 0xC0DE0000 + k);
  }
  EXPECT_EQ(g.read(item, WorldItem::matrix_stamp), 0xFF);
  EXPECT_EQ(g.read(item, WorldItem::update_stamp), 0xFF);
  EXPECT_NE(g.read(st, MenuItemState::flags) & kItemPreviewReady, 0u);
  // Pickups leave a draw mode of their own, 6 where models leave 5, so going from one kind to the
  // other counts as a change of mode.
  EXPECT_EQ(menu_words::menu_draw_mode.get(g), 6);
}

}  // namespace
