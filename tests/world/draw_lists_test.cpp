// The world's draw lists: the frame's actors with the cut-scene test and
// the depth-sorted list's room, the sorted draw's keys and order through the
// guest qsort, and the ObjectPool's pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/world/world_draw.h"
#include "tests/world/world_draw_fixture.h"

namespace {

using namespace worldtest;
using game::actor::Actor;
using game::world::kActorDepthSorted;
using game::world::ModelInstance;

// Exercises the passes that follow the cell draw, each on its own: the actor list, the
// depth-sorted list and the object pool. The actor pass either draws an actor at once or appends
// it to the World's sorted list, which the sorted pass later orders and draws. That list and its
// count are shared state that the sorted pass leaves in place, so a test that reuses them has to
// reset the count itself.
constexpr uint32_t kInWindow = game::actor::kDescActiveInWindow;

class DrawListsTest : public WorldDrawTest {};

// Inside the window, actors without kInWindow are dropped from both routes: A0 is not drawn and
// the fourth actor is not listed.
TEST_F(DrawListsTest, InsideACutsceneWindowOnlyAllowedActorsAreDrawnOrListed) {
  in_window = 1;
  frame_actor(0);
  frame_actor(0, kInWindow);
  const uint32_t listed = frame_actor(kActorDepthSorted, kInWindow);
  frame_actor(kActorDepthSorted);
  EXPECT_EQ(run(sym::world_actor_list_draw, kDrawViews[0]),
            (std::vector<std::string>{"frame_render_reset", "actor_draw A1 V0", "scene_render 0 1"}));
  EXPECT_EQ(sorted(), std::vector<uint32_t>{listed});
  EXPECT_EQ(list(), clip_ratio(3));

  in_window = 0;
  // The cell draw normally resets this count; without the write, the second run would append to
  // the first run's entry.
  g.write(W, World::sorted_draw_count, 0);
  run(sym::world_actor_list_draw, kDrawViews[0]);
  EXPECT_EQ(log.count("actor_draw A0 V0"), 1);
  // Outside the window both depth-sorted actors are listed, whatever their descriptor flag.
  EXPECT_EQ(sorted().size(), 2u);
}

// An actor that finds the list full is skipped for this pass; it is not drawn directly instead.
TEST_F(DrawListsTest, AFullSortedListTakesNoMoreActors) {
  // Distinct values, so a write to the last slot would show.
  for (uint32_t i = 0; i < 32; i++) g.write(W, World::sorted_draw[i], 0x80390000 + i);
  g.write(W, World::sorted_draw_count, 32);
  frame_actor(kActorDepthSorted);
  run(sym::world_actor_list_draw, kDrawViews[0]);
  EXPECT_EQ(g.read(W, World::sorted_draw_count), 32);
  EXPECT_EQ(g.read(W, World::sorted_draw[31]), 0x80390000u + 31);
  EXPECT_EQ(log.count("actor_draw A0 V0"), 0);
}

// The routine returns before the reset call, so an empty list costs no state change.
TEST_F(DrawListsTest, AnEmptySortedListEmitsAndCallsNothing) {
  EXPECT_TRUE(run(sym::world_draw_sorted, kDrawViews[0]).empty());
  EXPECT_TRUE(list().empty());
}

TEST_F(DrawListsTest, SortedRecordsAreDrawnFarthestFirst) {
  // With k = -2 a position's key is (2p - 2 eye) squared, four times the squared distance. A box's
  // min + max is twice its centre, so both kinds of key share one scale and can be compared.
  tftest::DataImageWriter(g).put(game::world::frame_data::kSortDistance, -2.0f);
  const float eye[3] = {10.0f, 0.0f, 0.0f};
  for (uint32_t i = 0; i < 3; i++) g.write_f32(kDrawViews[1] + View::frustum_apex + 4 * i, eye[i]);
  // Keys: (2 p + k eye)^2 for positions, (min + max + k eye)^2 for the box.
  const uint32_t near_actor = frame_actor(0);  // (12, 0, 0): 2*12 - 20 = 4 -> 16
  names.erase(near_actor);
  names[near_actor] = "near actor";
  g.write(near_actor, Actor::position[0], 12.0f);
  const uint32_t item = arena.take(g, game::actor::WorldItem::size);  // (0, 3, 0): (-20, 6, 0) -> 436
  names[item] = "item";
  g.write(item, game::actor::WorldItem::kind, game::actor::kRecordWorldItem);
  g.write(item, game::actor::WorldItem::position[1], 3.0f);
  const uint32_t inst = arena.take(g, ModelInstance::size);  // box x 50..60: 110 - 20 = 90 -> 8100
  names[inst] = "instance";
  box(g, inst + ModelInstance::bounds, 50.0f, 60.0f, -5.0f, 5.0f);
  // Its key is (1100 - 20) squared, the largest of the four, so it sorts first and must be passed
  // over without ending the draw.
  const uint32_t odd = arena.take(g, ModelInstance::size);  // kind 2: listed, never drawn
  g.write_u8(odd, 2);
  box(g, odd + ModelInstance::bounds, 500.0f, 600.0f);
  // Neither ascending nor descending by key (16, 1166400, 436, 8100), so the expected order cannot
  // come from leaving the list as it is.
  const uint32_t entries[] = {near_actor, odd, item, inst};
  for (uint32_t i = 0; i < 4; i++) g.write(W, World::sorted_draw[i], entries[i]);
  g.write(W, World::sorted_draw_count, 4);
  EXPECT_EQ(run(sym::world_draw_sorted, kDrawViews[1]),
            (std::vector<std::string>{"frame_render_reset", "model_instance_draw instance", "world_item_draw item",
                                      "actor_draw near actor V1", "scene_render 1 0"}));
  EXPECT_TRUE(list().empty());
  EXPECT_EQ(g.read(W, World::sorted_draw_count), 4);  // the cell draw clears it, not this
}

// This pass uses clip ratio 2, where the actor pass uses 3.
TEST_F(DrawListsTest, TheObjectPoolsPass) {
  EXPECT_EQ(run(sym::world_objects_draw, kDrawViews[0]),
            (std::vector<std::string>{"frame_render_reset", "objects_draw W.objects V0", "scene_render 0 0"}));
  EXPECT_EQ(list(), clip_ratio(2));
}

}  // namespace
