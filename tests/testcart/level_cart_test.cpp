// The cartridge's level through the real game: the world boot, the level
// start and the loaders (the collision build, the actor array, the point
// sets, the events, the cells, the models and their clips), then the player
// under the pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/records/kernel/frame_record.h"
#include "tests/support/png_writer.h"
#include "tests/testcart/support/level_play.h"

namespace {

using namespace leveltest;

TEST_F(LevelCartTest, TheWorldBootsIntoTheLevel) {
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::level_id), lv::kLevelId);
  EXPECT_EQ(g.read(kW, World::level_running), 1);
  EXPECT_EQ(g.read(kW, World::level_building), 0);
  EXPECT_EQ(g.read(kW, World::actor_count), static_cast<int32_t>(lv::kSlotCount));
  EXPECT_EQ(g.read(kW, World::first_non_player), 1) << "the player's placement comes first";
}

TEST_F(LevelCartTest, TheCollisionMeshHoldsItsFloorSlopeLedgeWallAndPool) {
  using game::collision::AreaRecord;
  using game::collision::CollisionVertex;
  const uint32_t block = g.read(kW, World::collision);
  const uint32_t triangles = block + g.u32(block + 4 + 4 * game::collision::kEntryTriangles);
  EXPECT_EQ(g.u32(triangles), CollisionTriangle::size);
  EXPECT_EQ(g.u32(triangles + 4), 2u * (lv::kGridX.size() - 1) * (lv::kGridZ.size() - 1));
  const struct {
    const char* name;
    float x, z, height;
    uint16_t area;
    bool steep;
  } kPoints[] = {
      {"floor at the start", lv::kPlayerStart[0], lv::kPlayerStart[1], 0.0f, lv::kAreaFloor, false},
      {"half way up the slope", 2000.0f, 300.0f, 100.0f, lv::kAreaSlope, false},
      {"on the ledge", 2800.0f, 500.0f, 200.0f, lv::kAreaLedge, false},
      {"in the exit", 3100.0f, 100.0f, 200.0f, lv::kAreaExit, false},
      {"the wall below the ledge", 2800.0f, 825.0f, 100.0f, lv::kAreaWall, true},
      {"the pool's floor", 800.0f, 1300.0f, static_cast<float>(lv::kPoolFloor), lv::kAreaPool, false},
  };
  for (const auto& p : kPoints) {
    const auto [t, y] = floor_at(p.x, p.z);
    ASSERT_NE(t, 0u) << p.name;
    EXPECT_NEAR(y, p.height, 0.01f) << p.name;
    EXPECT_EQ(g.read(t, CollisionTriangle::area), p.area) << p.name;
    uint32_t steep = 0;
    on_main([&](Guest& tg) { steep = game::guest::call_guest<uint32_t>(tg, sym::tri_is_steep, t); });
    EXPECT_EQ(steep != 0, p.steep) << p.name;
  }
  // The pool's triangles hold the liquid at the area's level.
  const auto [pool, y] = floor_at(800.0f, 1300.0f);
  EXPECT_NE(g.read(pool, CollisionTriangle::flags) & game::collision::kTriLiquid, 0);
  uint32_t area = 0;
  on_main([&](Guest& tg) { area = game::guest::call_guest<uint32_t>(tg, sym::world_area_record, kW, pool); });
  EXPECT_EQ(g.read(area, AreaRecord::liquid_level), lv::kLiquidLevel);
  // Neighbours are linked across the squares: the floor is one surface.
  const auto [start, _] = floor_at(lv::kPlayerStart[0], lv::kPlayerStart[1]);
  for (uint32_t k = 0; k < 3; k++) {
    const uint32_t nb = g.read(start, CollisionTriangle::nb[k]);
    if (nb == 0) continue;
    bool back = false;
    for (uint32_t m = 0; m < 3; m++) back |= g.read(nb, CollisionTriangle::nb[m]) == start;
    EXPECT_TRUE(back) << "edge " << k;
  }
  (void)y;
  (void)sizeof(CollisionVertex);
}

TEST_F(LevelCartTest, TheActorsSpawnOnTheirFloorsWithModelsAndFirstStates) {
  using game::actor::ActorDescriptor;
  using C = game::actor::ActorStateController;
  const struct {
    lv::Slot slot;
    lv::TypeIndex type;
    std::array<float, 2> at;
    int32_t state;
  } kActors[] = {{lv::kSlotCreature, lv::kTypeCreature, lv::kCreatureAt, 0},
                 {lv::kSlotSwitch, lv::kTypeSwitch, lv::kSwitchAt, 1},
                 {lv::kSlotDoor, lv::kTypeDoor, lv::kDoorAt, 0},
                 {lv::kSlotTrigger, lv::kTypeTrigger, lv::kSwitchAt, 0}};
  for (const auto& a : kActors) {
    const uint32_t p = actor(a.slot);
    EXPECT_EQ(g.read(p, Actor::type_id), lv::kTypeIds[a.type]) << a.slot;
    EXPECT_NE(g.read(p, Actor::flags) & game::actor::kActorModelKnown, 0u) << a.slot << ": its bank and model load";
    EXPECT_GT(g.read(p, Actor::clip_count), 0) << a.slot;
    EXPECT_EQ(g.read(p, Actor::position[0]), a.at[0]) << a.slot;
    EXPECT_EQ(g.read(p, Actor::position[2]), a.at[1]) << a.slot;
    EXPECT_EQ(g.read(p, Actor::position[1]), floor_at(a.at[0], a.at[1]).second) << a.slot;
    EXPECT_EQ(g.read(p, Actor::floor), floor_at(a.at[0], a.at[1]).first) << a.slot;
    EXPECT_EQ(g.read(p + Actor::controller, C::state), a.state) << a.slot;
    EXPECT_NE(g.read(p + Actor::controller, C::entry), 0u) << a.slot << ": the state has its table's entry";
  }
}

TEST_F(LevelCartTest, TheEventsAreLinkedByActorAndById) {
  EXPECT_EQ(g.read(kW, World::actor_event_count), 2);
  EXPECT_EQ(g.read(kW, World::id_event_count), 2);
  const uint32_t keys = g.read(kW, World::actor_event_keys);
  EXPECT_EQ(g.s32(keys), lv::kSlotSwitch);
  EXPECT_EQ(g.s32(keys + 4), lv::kSlotTrigger);
  const uint32_t ids = g.read(kW, World::id_event_keys);
  EXPECT_EQ(g.s32(ids), lv::kAreaExit);
}

TEST_F(LevelCartTest, TheCellsLoadThroughTheirLoader) {
  using game::world::kCellInstances;
  using game::world::kCellItems;
  using game::world::kCellLights;
  const uint32_t expected[lv::kCellColumns][3] = {{1, 1, 2}, {1, 0, 1}};
  for (uint32_t c = 0; c < lv::kCellColumns; c++) {
    uint32_t h = 0;
    on_main([&](Guest& tg) { h = game::world::cell_data_get(tg, kW, static_cast<int32_t>(c), 1); });
    ASSERT_NE(h, 0u) << c;
    const uint32_t data = g.u32(h);
    ASSERT_EQ(g.u32(data), 3u) << c << ": the runtime block's three entries";
    for (int32_t e : {kCellInstances, kCellItems, kCellLights}) {
      uint32_t block = 0;
      on_main([&](Guest& tg) { block = game::guest::call_guest<uint32_t>(tg, sym::block_entry, data, e); });
      EXPECT_EQ(g.u32(block + 4), expected[c][e]) << c << " entry " << e;
    }
    on_main([&](Guest& tg) { game::guest::call_guest(tg, sym::res_release, guest::unread, h); });
  }
}

// The ground's lit copy is a function of its model and the cell's lights
// alone. Each instance's model is lit again from a copy in the scratch area
// followed once by zeros and once by other bytes: what lies past the model
// (the heap, in the game) must not reach its colours, and the copy the draw
// uses is the same.
TEST_F(LevelCartTest, TheGroundsLitColoursDoNotDependOnWhatFollowsItsModel) {
  using game::kernel::MemHandle;
  using game::world::ModelInstance;
  play_faded_in();
  run_frames(2);
  ASSERT_EQ(faults(), "");
  constexpr uint32_t kRoom = 0x10000, kTail = 0x100;
  uint32_t lit_instances = 0;
  for (uint32_t c = 0; c < lv::kCellColumns; c++) {
    uint32_t h = 0;
    on_main([&](Guest& tg) { h = game::world::cell_data_get(tg, kW, static_cast<int32_t>(c), 1); });
    ASSERT_NE(h, 0u) << c;
    const uint32_t data = g.read(h, MemHandle::data);
    uint32_t instances = 0;
    on_main(
        [&](Guest& tg) { instances = call_guest<uint32_t>(tg, sym::block_entry, data, game::world::kCellInstances); });
    for (uint32_t k = 0; k < g.u32(instances + 4); k++) {
      const uint32_t inst = instances + 8 + k * ModelInstance::size;
      uint32_t model = 0;
      on_main([&](Guest& tg) { model = game::world::model_data_get(tg, inst); });
      ASSERT_NE(model, 0u) << c << "/" << k;
      const uint32_t size = g.read(model, MemHandle::size);
      ASSERT_LE(size + kTail, kRoom);
      std::vector<uint8_t> lit[2];
      for (uint32_t filler : {0x00u, 0xA5u}) {
        g.copy(kScratch, g.read(model, MemHandle::data), size);
        g.fill(kScratch + size, static_cast<uint8_t>(filler), kTail);
        on_main([&](Guest& tg) {
          const uint32_t copy = call_guest<uint32_t>(tg, sym::light_model, kScratch, data, inst + ModelInstance::bounds,
                                                     inst + ModelInstance::placement, 0);
          ASSERT_NE(copy, 0u);
          const uint32_t d = tg.read(copy, MemHandle::data), n = tg.read(copy, MemHandle::size);
          std::vector<uint8_t>& out = lit[filler != 0];
          for (uint32_t i = 8; i < n; i++) out.push_back(tg.u8(d + i));  // word 1 is not written
          call_guest(tg, sym::mem_free, guest::unread, copy);
        });
      }
      EXPECT_EQ(lit[0], lit[1]) << "cell " << c << " instance " << k << ": the bytes past the model light it";
      // The copy the draw takes, built when the cell came into view.
      on_main([&](Guest& tg) {
        const uint32_t drawn =
            call_guest<uint32_t>(tg, sym::res_request, guest::unread, tg.read(inst, ModelInstance::second_key), model,
                                 tg.read(inst, ModelInstance::cell), game::world::instance_data::kLightFlags, inst,
                                 sym::model_loaded, guest::unread, 0u);
        ASSERT_NE(drawn, 0u);
        const uint32_t d = tg.read(drawn, MemHandle::data);
        std::vector<uint8_t> bytes;
        for (uint32_t i = 8; i < tg.read(drawn, MemHandle::size); i++) bytes.push_back(tg.u8(d + i));
        EXPECT_EQ(bytes, lit[0]) << "cell " << c << " instance " << k << ": the drawn colours";
        call_guest(tg, sym::res_release, guest::unread, drawn);
        call_guest(tg, sym::res_release, guest::unread, model);
      });
      lit_instances++;
    }
    on_main([&](Guest& tg) { call_guest(tg, sym::res_release, guest::unread, h); });
  }
  EXPECT_EQ(lit_instances, lv::kCellColumns) << "one ground instance a cell";
}

TEST_F(LevelCartTest, ThePlayerSpawnsAtTheLevelsStartWithItsModel) {
  start_play();
  ASSERT_EQ(faults(), "");
  const uint32_t p = player();
  ASSERT_NE(p, 0u);
  EXPECT_EQ(g.read(p, Actor::position[0]), lv::kPlayerStart[0]);
  EXPECT_EQ(g.read(p, Actor::position[2]), lv::kPlayerStart[1]);
  EXPECT_EQ(g.read(p, Actor::position[1]), 0.0f);
  EXPECT_NE(g.read(p, Actor::flags) & game::actor::kActorModelKnown, 0u);
  EXPECT_EQ(g.read(p, Actor::clip_count), 8);
  EXPECT_EQ(g.read(p, game::player::Player::hit_points), 100);
}

TEST_F(LevelCartTest, ThePlayerAtTheSwitchPressesItAndTheDoorOpens) {
  using C = game::actor::ActorStateController;
  start_play();
  build_actor_lists();
  EXPECT_EQ(g.read(kW, World::trigger_count), 1) << "the trigger is listed";
  const uint32_t body = player();
  const float from[3] = {lv::kSwitchAt[0] - 200.0f, 0.0f, lv::kSwitchAt[1]};
  const float to[3] = {lv::kSwitchAt[0] - 20.0f, 0.0f, lv::kSwitchAt[1]};
  constexpr uint32_t kPoints = kScratch;  // the two positions
  for (uint32_t k = 0; k < 3; k++) {
    g.write_f32(kPoints + 4 * k, from[k]);
    g.write_f32(kPoints + 12 + 4 * k, to[k]);
    g.write(body, Actor::position[k], to[k]);
  }
  on_main([&](Guest& tg) { game::guest::call_guest(tg, sym::world_trigger_check, kW, body, kPoints, kPoints + 12); });
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(actor(lv::kSlotTrigger) + Actor::controller, C::state), 1) << "the trigger was entered";
  EXPECT_EQ(g.read(actor(lv::kSlotSwitch) + Actor::controller, C::state), 0) << "the switch is on";
  EXPECT_EQ(g.read(actor(lv::kSlotDoor) + Actor::controller, C::state), 1) << "the door opens";
}

TEST_F(LevelCartTest, TheCreaturesWalkClipConvertsAndCarriesItForward) {
  using game::collision::AnimState;
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  const uint32_t a = actor(lv::kSlotCreature);
  const uint32_t state = a + Actor::anim;
  uint32_t played = 0;
  on_main([&](Guest& tg) {
    played = game::guest::call_guest<uint32_t>(tg, sym::actor_play_anim, a, lv::kAnimCreatureWalk, 1u);
  });
  ASSERT_EQ(played, 1u) << "the bank lists the walk";
  const float x0 = g.read(a, Actor::position[0]), z0 = g.read(a, Actor::position[2]);
  const float heading = g.read(a, Actor::heading);
  for (int f = 0; f < 10; f++) on_main([&](Guest& tg) { game::guest::call_guest(tg, sym::actor_anim_update, a); });
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(state, AnimState::clip), g.read(state, AnimState::requested)) << "the walk plays";
  EXPECT_EQ(g.read(state, AnimState::frame_count), 16);
  EXPECT_GT(g.read(state, AnimState::time), 0.0f);
  // Root motion: forward along the heading, (-sin h, -cos h) in x and z.
  const float dx = g.read(a, Actor::position[0]) - x0, dz = g.read(a, Actor::position[2]) - z0;
  const float forward = -dx * std::sin(heading) - dz * std::cos(heading);
  EXPECT_GT(forward, 20.0f) << dx << " " << dz;
  EXPECT_NEAR(g.read(a, Actor::position[1]), 0.0f, 0.01f) << "root motion never changes the height";
}

TEST_F(LevelCartTest, ThePlayersModelIsPreparedAndDrawsEachNodesPart) {
  start_play();
  const uint32_t body = player();
  uint32_t model = 0;
  on_main([&](Guest& tg) { model = game::guest::call_guest<uint32_t>(tg, sym::actor_model_fetch, body); });
  ASSERT_NE(model, 0u) << "the model loads and is prepared at once while loads wait";
  const uint32_t data = g.u32(model);
  EXPECT_EQ(g.u32(data), 7u) << "the prepared model's seven entries";
  uint32_t groups = 0, part = 0, list = 0;
  on_main([&](Guest& tg) {
    groups = game::guest::call_guest<uint32_t>(tg, sym::block_entry, data, 2);
    part = game::guest::call_guest<uint32_t>(tg, sym::block_entry,
                                             game::guest::call_guest<uint32_t>(tg, sym::block_entry, groups, 0), 0);
    list = game::guest::call_guest<uint32_t>(tg, sym::block_entry, part, 1);
  });
  EXPECT_EQ(g.u32(groups), 1u);
  // Part 0 (the body): node 0's matrix, its box's 24 vertices, 12 triangles in pairs, the end.
  EXPECT_EQ(g.u32(list), 0xDA380003u);
  EXPECT_EQ(g.u32(list + 4), 0x01000000u);
  EXPECT_EQ(g.u32(list + 8) >> 24, 0x01u) << "G_VTX";
  EXPECT_EQ((g.u32(list + 8) >> 12) & 0xFF, 24u);
  for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(g.u32(list + 16 + 8 * k) >> 24, 0x06u) << "G_TRI2 " << k;
  EXPECT_EQ(g.u32(list + 16 + 48), 0xDF000000u);

  // Drawn: both parts' lists are called.
  constexpr uint32_t kList = kScratchList, kMatrices = kScratch;
  game::kernel::words::display_list_head.set(g, kList);
  on_main([&](Guest& tg) {
    game::guest::call_guest(tg, sym::model_draw_tinted_args, model, kMatrices, 0u, 1, 0u, static_cast<int8_t>(0),
                            static_cast<int8_t>(-1), static_cast<int8_t>(-1));
  });
  ASSERT_EQ(faults(), "");
  std::vector<uint32_t> calls;
  for (uint32_t c = kList; c < game::kernel::words::display_list_head.get(g); c += 8)
    if (g.u32(c) == 0xDE000000u) calls.push_back(g.u32(c + 4));
  EXPECT_EQ(calls.size(), 2u);
  if (!calls.empty()) {
    EXPECT_EQ(calls[0], list);
  }
  on_main([&](Guest& tg) { game::guest::call_guest(tg, sym::res_release, guest::unread, model); });
}

TEST_F(LevelCartTest, ArrivingInTheExitPlaysTheEndCutsceneThatCompletesTheLevel) {
  namespace fw = game::frontend::words;
  using game::frontend::CutsceneSequence;
  start_play();
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  const auto [exit, _] = floor_at(3100.0f, 100.0f);
  on_main([&](Guest& tg) {
    game::guest::call_guest(tg, sym::events_fire_for_id, exit, lv::kPlayerArrivesMask, guest::unread);
  });
  ASSERT_EQ(faults(), "");
  const uint32_t seq = fw::current.get(g);
  EXPECT_EQ(g.read(seq, CutsceneSequence::req_row), 0) << "the end cut-scene is requested";
  bool played = false;
  for (uint32_t f = 1; f < 200 && game::kernel::state::mode_request.get(g) != 14; f++) {
    game::kernel::words::frame_counter.set(g, f);
    on_main([](Guest& tg) { game::guest::call_guest(tg, sym::cutscene_step); });
    played |= g.read(seq, CutsceneSequence::playing) != 0;
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(played);
  EXPECT_EQ(g.read(seq, CutsceneSequence::playing), 0) << "it ran to its end";
  EXPECT_EQ(game::kernel::state::mode_request.get(g), 14) << "the level results follow: the level is complete";
}

TEST_F(LevelCartTest, TheLevelRunsFramesWithEveryoneInPlace) {
  start_play();
  g.write_f32(game::kernel::kFrameStep, 1.0f);
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
  run_frames(30);
  ASSERT_EQ(faults(), "");
  const uint32_t p = player();
  EXPECT_NEAR(g.read(p, Actor::position[0]), lv::kPlayerStart[0], 1.0f);
  EXPECT_NEAR(g.read(p, Actor::position[1]), 0.0f, 1.0f) << "the player stands on the floor";
  EXPECT_GT(game::kernel::words::mode_frame_count.get(g), 0u) << "frames were sent";
}

TEST_F(LevelCartTest, TheHudDrawsTheLevelsImagesWhereItsLayoutPutsThem) {
  using game::player::Player;
  using game::screen::View;
  start_play();
  const uint32_t p = player();
  const uint32_t view = g.read(p, Player::view);
  ASSERT_NE(view, 0u);
  ASSERT_EQ(g.read(view, View::vp_height), 240.0f);
  g.write(p, Player::armor, int16_t{50});  // the bonus gauge shows
  int32_t own = -1;
  for (uint32_t s = 0; s < game::player::kRosterSlots; s++)
    if (game::player::roster_slots[s].get(g) != 0 && own < 0) own = static_cast<int32_t>(s);
  ASSERT_EQ(own, g.read(p, Player::character)) << "the one player's character is the roster's first";

  draw_hud(p, view);
  ASSERT_EQ(faults(), "");
  // The health gauge, full at 100 hit points; the bonus gauge above it.
  const float gauge_y = 240.0f + lv::kGaugeY;
  EXPECT_EQ(hud_px(lv::kHudMargin + lv::kGaugeWidth - 4, gauge_y + 4), rgba5551(lv::kHealthColour));
  EXPECT_EQ(hud_px(lv::kHudMargin + 4, gauge_y - lv::kBonusLift + 2), rgba5551(lv::kBonusColour));
  // The character's portrait at the top left, the hands' icon at the bottom right.
  EXPECT_EQ(hud_px(lv::kHudMargin + 8, lv::kHudMargin + 8), rgba5551(lv::kPortraitColour));
  EXPECT_EQ(hud_px(lv::kIconX + 8, 240.0f + lv::kIconY + 8), rgba5551(lv::kHandsColour));
  // The hit points' digits right of the gauge.
  bool digits = false;
  for (uint32_t x = 0; x < 24; x++)
    for (uint32_t y = 0; y < 8; y++)
      digits |= hud_px(lv::kHudMargin + lv::kGaugeWidth + 4 + x, gauge_y - 1 + y) != kHudBackground;
  EXPECT_TRUE(digits);
}

}  // namespace

namespace {

TEST_F(LevelCartTest, ThePlayerWalksUnderThePadAcrossTheFloorAndUpTheSlopeOntoTheLedge) {
  using game::player::Player;
  start_play();
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
  const uint32_t p = player();
  const uint32_t pad = g.read(p + Player::input, game::kernel::PlayerInput::controller);
  ASSERT_NE(pad, 0u);
  place_player(1200.0f, lv::kPlayerStart[1], -static_cast<float>(M_PI) / 2.0f);  // facing +x
  const float z0 = g.read(p, Actor::position[2]);
  auto walk_until = [&](float x, int limit) {
    for (int f = 0; f < limit && g.read(p, Actor::position[0]) < x; f++) {
      g.write(pad, game::kernel::ControllerRecord::raw, game::kernel::kButtonCUp);  // UP-TILT's walk
      run_frames(1);
      if (!faults().empty()) return;
    }
  };
  walk_until(1400.0f, 60);
  ASSERT_EQ(faults(), "");
  EXPECT_GE(g.read(p, Actor::position[0]), 1400.0f) << "the player walked";
  EXPECT_GT(g.read(p, Player::forward_speed), 0.0f);
  EXPECT_NEAR(g.read(p, Actor::position[2]), z0, 1.0f) << "straight ahead";
  EXPECT_NEAR(g.read(p, Actor::position[1]), 0.0f, 0.5f);
  walk_until(2000.0f, 100);
  ASSERT_EQ(faults(), "");
  EXPECT_GE(g.read(p, Actor::position[0]), 2000.0f);
  EXPECT_NEAR(g.read(p, Actor::position[1]), floor_at(g.read(p, Actor::position[0]), z0).second, 2.0f)
      << "on the slope";
  walk_until(2700.0f, 120);
  ASSERT_EQ(faults(), "");
  EXPECT_GE(g.read(p, Actor::position[0]), 2700.0f);
  EXPECT_NEAR(g.read(p, Actor::position[1]), static_cast<float>(lv::kLedgeHeight), 0.5f) << "on the ledge";
  EXPECT_EQ(g.read(g.read(p, Actor::floor), CollisionTriangle::area), lv::kAreaLedge);
}

TEST_F(LevelCartTest, TheWallBelowTheLedgeStopsAWalkingPlayer) {
  start_play();
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
  const uint32_t p = player();
  place_player(2500.0f, 1300.0f, 0.0f);  // facing -z, toward the wall
  hold_walk(p, 120);
  ASSERT_EQ(faults(), "");
  EXPECT_GE(g.read(p, Actor::position[2]), static_cast<float>(lv::kWallEndZ) - 0.5f)
      << "the wall holds the player back at its foot";
  EXPECT_LT(g.read(p, Actor::position[2]), static_cast<float>(lv::kWallEndZ) + 100.0f) << "it walked up to it";
  EXPECT_NEAR(g.read(p, Actor::position[1]), 0.0f, 0.5f) << "still on the floor below the ledge";
}

TEST_F(LevelCartTest, AWalkIntoThePoolEndsInItsLiquidSwimming) {
  using game::player::Player;
  start_play();
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
  const uint32_t p = player();
  place_player(800.0f, 700.0f, static_cast<float>(M_PI));  // facing +z, toward the pool
  hold_walk(p, 80);
  run_frames(60);
  ASSERT_EQ(faults(), "");
  const int16_t state = g.read(p, Player::state);
  EXPECT_GE(state, 8) << "a swimming state";
  EXPECT_LE(state, 11) << "a swimming state";
  EXPECT_GT(g.read(p, Actor::position[2]), static_cast<float>(lv::kPoolMinZ));
  EXPECT_LT(g.read(p, Actor::position[1]), 0.0f) << "in the pool, below its rim";
  EXPECT_GT(g.read(p, Actor::position[1]), static_cast<float>(lv::kPoolFloor)) << "above its floor";
}

TEST_F(LevelCartTest, WalkingIntoTheExitStartsTheEndCutscene) {
  using game::frontend::CutsceneSequence;
  start_play();
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
  const uint32_t p = player();
  place_player(2850.0f, 100.0f, -static_cast<float>(M_PI) / 2.0f);  // on the ledge, facing +x
  const uint32_t pad = g.read(p + game::player::Player::input, game::kernel::PlayerInput::controller);
  bool requested = false;
  for (int f = 0; f < 60 && !requested && faults().empty(); f++) {
    g.write(pad, game::kernel::ControllerRecord::raw, game::kernel::kButtonCUp);
    run_frames(1);
    const uint32_t seq = game::frontend::words::current.get(g);
    requested =
        seq != 0 && (g.read(seq, CutsceneSequence::req_row) == 0 || g.read(seq, CutsceneSequence::playing) != 0);
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(requested) << "the player's arrival fired the exit's event";
  EXPECT_EQ(g.read(g.read(p, Actor::floor), CollisionTriangle::area), lv::kAreaExit);
}

TEST_F(LevelCartTest, ThePlayerWalksOverThePickupAndItsBonusFillsTheMeter) {
  using game::player::Player;
  start_play();
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
  const uint32_t p = player();
  ASSERT_EQ(g.read(p, Player::armor), 0);
  draw_hud(p, g.read(p, Player::view));
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(hud_px(lv::kHudMargin + 4, 240.0f + lv::kGaugeY - lv::kBonusLift + 2), kHudBackground) << "no bonus yet";
  EXPECT_FALSE(bonus_digits_drawn());
  place_player(lv::kPickupAt[0], lv::kPickupAt[1] - 150.0f, static_cast<float>(M_PI));  // facing +z, toward it
  const uint32_t pad = g.read(p + Player::input, game::kernel::PlayerInput::controller);
  for (int f = 0; f < 40 && g.read(p, Player::armor) == 0 && faults().empty(); f++) {
    g.write(pad, game::kernel::ControllerRecord::raw, game::kernel::kButtonCUp);
    run_frames(1);
  }
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(p, Player::armor), 25) << "the bonus meter's step";
  EXPECT_LT(g.read(p, Actor::position[2]), lv::kPickupAt[1]) << "taken on touching it";
  // The HUD shows the new count: the bonus gauge and its number.
  draw_hud(p, g.read(p, Player::view));
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(hud_px(lv::kHudMargin + 4, 240.0f + lv::kGaugeY - lv::kBonusLift + 2), rgba5551(lv::kBonusColour));
  EXPECT_TRUE(bonus_digits_drawn());
}

}  // namespace

namespace {

// The frames' lists as the scheduler would take them, drawn through the
// software RDP. TF_LEVEL_PICTURE=<file.png> keeps the picture.
class LevelDrawTest : public LevelCartTest {
 protected:
  // The last frame sent, drawn; its picture as 320 x 240 RGB.
  std::vector<uint8_t> draw_sent() { return LevelCartTest::draw_sent("TF_LEVEL_PICTURE"); }
  // Lit floor pixels in the lower third, and no backdrop in the bottom rows.
  static void expect_lit_floor_below(const std::vector<uint8_t>& rgb) {
    ASSERT_EQ(rgb.size(), 320u * 240u * 3u);
    uint32_t lit = 0;
    for (uint32_t y = 160; y < 240; y++)
      for (uint32_t x = 0; x < 320; x++) {
        const uint8_t* p = &rgb[3 * (y * 320 + x)];
        lit += p[0] > 60 && p[1] > 60 && p[2] > 30 && p[2] < 150;
      }
    EXPECT_GT(lit, 2000u) << "lit floor pixels in the lower third";
    const uint8_t* backdrop = &rgb[3 * (10 * 320 + 160)];  // the sky at the top
    uint32_t open = 0;
    for (uint32_t y = 200; y < 240; y++)
      for (uint32_t x = 0; x < 320; x++) open += std::equal(backdrop, backdrop + 3, &rgb[3 * (y * 320 + x)]);
    EXPECT_EQ(open, 0u) << "the floor in front of the camera covers the bottom of the screen";
  }
  static constexpr float kHalfTurn = 3.14159265f;
};

// The ground's colours are its lit copy's: the cell's warm light volume on
// its green. Unlit (the volumes' constants or the material wrong) it is
// black or the green of its normals; wound against the mirrored projection
// its faces are culled and the backdrop shows below the horizon. The player
// stands at the start turned round, toward the level: the start faces the
// level's near (south) edge.
TEST_F(LevelDrawTest, TheStartsFrameShowsTheFloorLitByTheCellsLights) {
  play_faded_in();
  place_player(lv::kPlayerStart[0], lv::kPlayerStart[1], kHalfTurn);
  run_frames(3);
  ASSERT_EQ(faults(), "");
  expect_lit_floor_below(draw_sent());
}

// Against the level's north edge, looking back over it the way the player
// faces: the camera draws what its culling pyramid keeps, the floor ahead.
// Drawn from a camera turned half round the view shows only the sky beyond
// the edge.
TEST_F(LevelDrawTest, AtTheNorthEdgeTheFloorAheadFillsTheBottomOfTheScreen) {
  play_faded_in();
  place_player(1475.0f, 1795.0f, lv::kPlayerHeading);
  run_frames(3);
  ASSERT_EQ(faults(), "");
  expect_lit_floor_below(draw_sent());
}

// The creature ahead of the player, drawn as its model's boxes at their
// places (a pose without its rotations collapses every node onto a point)
// and lit by the volumes around it: its faces take different shades, where
// the level's global light gives each box one flat colour.
TEST_F(LevelDrawTest, TheCreatureAheadOfThePlayerIsDrawnAndLit) {
  play_faded_in();
  place_player(lv::kCreatureAt[0] + 40.0f, lv::kCreatureAt[1] + 260.0f, lv::kPlayerHeading);
  const uint32_t creature = actor(lv::kSlotCreature);
  run_frames(2);
  ASSERT_EQ(faults(), "");
  const std::vector<uint8_t> with = draw_sent();
  // The same frame without the creature: far behind the player.
  g.write(creature, Actor::position[2], lv::kCreatureAt[1] + 3000.0f);
  run_frames(1);
  ASSERT_EQ(faults(), "");
  const std::vector<uint8_t> without = draw_sent();
  ASSERT_EQ(with.size(), without.size());
  // The body's green faces: each a shade of its own when lit, one flat colour under the global light.
  std::set<uint32_t> body_shades;
  uint32_t drawn = 0;
  // Below the HUD's top row of pictures (the radar's blip of the creature moves too).
  for (size_t i = 3 * 320 * 60; i + 2 < with.size(); i += 3) {
    if (std::equal(&with[i], &with[i] + 3, &without[i])) continue;
    drawn++;
    const uint8_t r = with[i], gr = with[i + 1], b = with[i + 2];
    if (gr > 2 * r && gr > 2 * b) body_shades.insert(uint32_t{r} << 16 | uint32_t{gr} << 8 | b);
  }
  EXPECT_GT(drawn, 1500u) << "the creature's pixels";
  EXPECT_GE(body_shades.size(), 2u) << "its body's faces lit differently";
}

}  // namespace
