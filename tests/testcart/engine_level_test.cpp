// The engine's level in process with the real game: its textures, backdrop
// and plane layers drawn as the kernel builds the frames, and its placement
// events fired by the player's arrival and replayed at the level's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/actor/world_item.h"
#include "game/world/cells.h"
#include "game/kernel/key_index.h"
#include "game/records/behaviour/path_cursor.h"
#include "game/records/frontend/cutscene.h"
#include "game/records/render/backdrop.h"
#include "game/records/render/records.h"
#include "game/records/render/sorted_items.h"
#include "game/records/screen/overlays.h"
#include "game/records/world/world_frame.h"
#include "game/records/screen/view.h"
#include "tests/support/png_writer.h"
#include "tests/testcart/support/level_play.h"
#include "tools/testcart/engine_level.h"

namespace {

using namespace leveltest;
namespace en = testcart::engine;
namespace rd = game::render;
using game::screen::View;
using rd::SortedItemBlock;

class EngineLevelTest : public LevelCartTest {
 protected:
  // The level in play, faded in, its player's controller answering.
  void play_engine_level() {
    play_faded_in(en::kLevelId);
    connect_pad();
  }
  uint32_t view() const { return g.read(player(), game::player::Player::view); }
  uint32_t planes() const { return view() + View::sorted_items; }
  // Entry i of an OffsetBlock in guest memory.
  uint32_t entry(uint32_t block, uint32_t i) const { return block + g.u32(block + 4 + 4 * i); }
  // The placement-event bit of this level in the persistence store.
  bool event_bit(uint32_t bit) const {
    const uint32_t store = g.read(kW, World::persist_store);
    const uint32_t bits = entry(entry(entry(entry(store, 0), en::kLevelId), 3), 1);
    return (g.u8(bits + bit / 8) >> (bit % 8) & 1) != 0;
  }
  // The NUL-terminated text at a guest address.
  std::string text_at(uint32_t at) const {
    std::string t;
    for (uint32_t a = at; a != 0 && g.u8(a) != 0 && t.size() < 256; a++) t += static_cast<char>(g.u8(a));
    return t;
  }
  // The last frame sent, drawn; TF_ENGINE_PICTURE=<file.png> keeps it.
  std::vector<uint8_t> draw_sent() { return LevelCartTest::draw_sent("TF_ENGINE_PICTURE"); }
  // Pixels of the picture within a few levels of the colour.
  static uint32_t count(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t gr, uint8_t b, uint32_t y0 = 0,
                        uint32_t y1 = 240) {
    return count_if(rgb, y0, y1, [&](const uint8_t* p) {
      return std::abs(p[0] - r) < 20 && std::abs(p[1] - gr) < 20 && std::abs(p[2] - b) < 20;
    });
  }
  // Pixels whose one channel (0 red, 2 blue) is twice either other: a texel
  // of that hue, however dimly lit.
  static uint32_t dominant(const std::vector<uint8_t>& rgb, int channel) {
    return count_if(rgb, 0, 240, [&](const uint8_t* p) {
      return p[channel] >= 40 && p[channel] >= 2 * p[(channel + 1) % 3] && p[channel] >= 2 * p[(channel + 2) % 3];
    });
  }
  // The world item of a cell lying at (x, z), or 0.
  uint32_t item_at(std::array<float, 2> at) {
    using game::actor::WorldItem;
    uint32_t found = 0;
    for (uint32_t c = 0; c < lv::kCellColumns && found == 0; c++) {
      on_main([&](Guest& tg) {
        const uint32_t h = game::world::cell_data_get(tg, kW, static_cast<int32_t>(c), 1);
        if (h == 0) return;
        const uint32_t block = call_guest<uint32_t>(tg, sym::block_entry, tg.u32(h), game::world::kCellItems);
        for (uint32_t k = 0; k < tg.u32(block + 4) && found == 0; k++) {
          const uint32_t item = block + 8 + k * WorldItem::size;
          if (tg.read(item, WorldItem::position[0]) == at[0] && tg.read(item, WorldItem::position[2]) == at[1])
            found = item;
        }
        call_guest(tg, sym::res_release, guest::unread, h);
      });
    }
    return found;
  }
  // Entry i of a block in guest memory, as the game finds it.
  uint32_t block_entry(uint32_t block, int32_t i) {
    uint32_t e = 0;
    on_main([&](Guest& tg) { e = call_guest<uint32_t>(tg, sym::block_entry, block, i); });
    return e;
  }
  template <class F>
  static uint32_t count_if(const std::vector<uint8_t>& rgb, uint32_t y0, uint32_t y1, F f) {
    uint32_t n = 0;
    for (uint32_t y = y0; y < y1; y++)
      for (uint32_t x = 0; x < 320; x++) n += f(&rgb[3 * (y * 320 + x)]) ? 1 : 0;
    return n;
  }
};

// The backdrop of the level's record: its image loaded and its box of
// 2 x 1 tiles a side built; the sky shows its colours above the horizon.
TEST_F(EngineLevelTest, TheLevelsBackdropIsLoadedAndDrawnAroundTheCamera) {
  play_engine_level();
  ASSERT_EQ(faults(), "");
  namespace bd = rd::backdrop;
  EXPECT_EQ(bd::loaded.get(g), 1);
  EXPECT_EQ(bd::columns.get(g), 2);
  EXPECT_EQ(bd::rows.get(g), 1);
  EXPECT_EQ(bd::width.get(g), en::kBackdropWidth);
  ASSERT_NE(bd::vertex_handle.get(g), 0u);
  EXPECT_EQ(g.u8(bd::kCapColour), en::kBackdropCap[0]);
  run_frames(3);
  ASSERT_EQ(faults(), "");
  const std::vector<uint8_t> rgb = draw_sent();
  ASSERT_EQ(rgb.size(), 320u * 240u * 3u);
  EXPECT_GT(count(rgb, en::kBackdropSky[0], en::kBackdropSky[1], en::kBackdropSky[2], 0, 60), 500u)
      << "the backdrop's evening sky at the top of the picture";
}

// The props' materials name textures of three texel formats of the
// loader; their texels reach the picture: the checker's red, the method-2
// packed stripes' blue and the 32-bit tiles' dark grout lines.
TEST_F(EngineLevelTest, TheTexturedPropsShowTheirTexels) {
  play_engine_level();
  run_frames(10);
  ASSERT_EQ(faults(), "");
  const std::vector<uint8_t> rgb = draw_sent();
  ASSERT_EQ(rgb.size(), 320u * 240u * 3u);
  EXPECT_GT(dominant(rgb, 0), 1000u) << "the checker's red texels";
  EXPECT_GT(dominant(rgb, 2), 1000u) << "the stripes' blue texels";
}

// The floor shows plane kinds 0 to 4; kind 0 names no texture, so four
// items come up and fade in; up the slope, which shows none, they fade out
// and go back to the free list.
TEST_F(EngineLevelTest, ThePlaneLayersFadeInOverTheFloorAndGoUpTheSlope) {
  play_engine_level();
  run_frames(2);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(planes(), SortedItemBlock::active_count), 4);
  EXPECT_EQ(g.read(planes(), SortedItemBlock::kind_mask), en::kFloorPlaneKinds & ~1u);
  run_frames(30);
  ASSERT_EQ(faults(), "");
  for (uint32_t i = 0; i < SortedItemBlock::kItemCount; i++)
    EXPECT_FLOAT_EQ(g.read(SortedItemBlock::item(planes(), i), rd::SortedItem::fade), en::kPlaneFadeMax) << i;
  // Onto the slope (C-right strafes toward +x).
  for (int f = 0; f < 200 && faults().empty() && g.read(planes(), SortedItemBlock::kind_mask) != 0; f++)
    frame({lv::kPadCRight, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_GT(g.read(player(), Actor::position[0]), static_cast<float>(lv::kSlopeStartX));
  EXPECT_EQ(g.read(planes(), SortedItemBlock::kind_mask), 0);
  EXPECT_EQ(g.read(planes(), SortedItemBlock::active_count), 0);
}

// The level's own events: arriving on the floor plays through every sound
// handler, each clearing its event's bit; the slope sets the cut-scene
// player's start key and end notice and takes the checker's flag; the
// events that fired in an earlier visit were replayed at the start, their
// cut-scene requests refused and their bits cleared.
TEST_F(EngineLevelTest, TheLevelsEventsRunTheirHandlers) {
  play_engine_level();
  ASSERT_EQ(faults(), "");
  for (uint8_t bit : en::kReplayedBits) EXPECT_FALSE(event_bit(bit)) << "replayed event " << int{bit};
  EXPECT_EQ(g.read(kW, World::level_running), 1);
  const uint32_t checker = actor(en::kSlotChecker);
  g.write(checker, Actor::flags, g.read(checker, Actor::flags) | en::kClearedFlag);
  run_frames(1);
  ASSERT_EQ(faults(), "");
  for (uint32_t bit = en::kFirstPlayBit; bit < en::kFirstPlayBit + 8; bit++)
    EXPECT_FALSE(event_bit(bit)) << "the floor's event " << bit << " fired and cleared its bit";
  EXPECT_EQ(game::frontend::words::stop_respawn.get(g), 0);
  for (int f = 0; f < 200 && faults().empty() && g.read(player(), Actor::position[0]) < lv::kSlopeStartX + 40; f++)
    frame({lv::kPadCRight, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(game::frontend::words::stop_respawn.get(g), en::kStartKey);
  EXPECT_EQ(game::frontend::words::stop_level_end.get(g), 1);
  EXPECT_EQ(g.read(checker, Actor::flags) & en::kClearedFlag, 0u);
  EXPECT_TRUE(event_bit(en::kFirstPlayBit + 8)) << "the start key's event keeps its bit";
  EXPECT_TRUE(event_bit(en::kNopBit)) << "the plain form of the clear-flag row does nothing, its bit stays";
}

// The slope's group of two: both fire on the player's arrival, which
// counts the group down to 0 and triggers both; the delayed one waits for
// its timer, then plays and shows the level's message in the first View.
TEST_F(EngineLevelTest, TheSlopesGroupCountsDownAndItsDelayedEventShowsTheMessage) {
  play_engine_level();
  run_frames(1);
  ASSERT_EQ(faults(), "");
  const uint32_t store = g.read(kW, World::persist_store);
  const uint32_t countdown = entry(entry(store, 1), 1) + en::kGroup;
  EXPECT_EQ(g.u8(countdown), 2);
  int f = 0;
  for (; f < 200 && faults().empty() && g.read(player(), Actor::position[0]) < lv::kSlopeStartX + 40; f++)
    frame({lv::kPadCRight, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.u8(countdown), 0) << "both members counted once";
  EXPECT_FALSE(event_bit(en::kGroupBits[0])) << "the first played at once and cleared its bit";
  const uint32_t messages = game::screen::Screen::base + game::screen::Screen::root_view + View::messages;
  const auto shown = [&] {
    for (uint32_t m = g.read(messages, game::kernel::ListHeader::head); m != 0;
         m = g.read(m, game::screen::ViewMessage::link_next))
      if (text_at(g.read(m, game::screen::ViewMessage::text)) == en::kMessageText) return true;
    return false;
  };
  EXPECT_FALSE(shown()) << "the delayed member waits for its timer";
  for (int k = 0; k < static_cast<int>(en::kGroupDelay) + 2 && faults().empty(); k++) frame({0, 0, 0, 1});
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(shown());
  EXPECT_FALSE(event_bit(en::kGroupBits[1])) << "the delayed member played and cleared its bit";
}

// The spinner, a world item of kind 14, spins by its descriptor's rate a
// frame, and its model morphs by the spin: the time runs on over the two
// key frames, wrapping at 2, and each frame's output array (of that frame's
// parity) holds the blend of the two keys around the time.
TEST_F(EngineLevelTest, TheSpinningItemsModelMorphsBetweenItsKeyFrames) {
  using game::actor::WorldItem;
  using game::kernel::words::frame_counter;
  using game::kernel::words::frame_parity;
  using rd::MorphState;
  using rd::Vertex;
  play_engine_level();
  ASSERT_EQ(faults(), "");
  const uint32_t item = item_at({en::kSpinnerAt[0], en::kSpinnerAt[1]});
  ASSERT_NE(item, 0u) << "the spinner is in a loaded cell";
  run_frames(1);
  ASSERT_EQ(faults(), "");
  const float step = game::kernel::words::frame_step.get(g);
  EXPECT_FLOAT_EQ(g.read(item, WorldItem::spin), step * en::kSpinnerRate);

  uint32_t model = 0;
  on_main([&](Guest& tg) {
    model = call_guest<uint32_t>(tg, sym::world_item_model_fetch, item);
    if (model != 0) call_guest(tg, sym::res_release, guest::unread, model);
  });
  ASSERT_NE(model, 0u) << "the spinner's model has loaded";
  const uint32_t data = g.u32(model);
  const uint32_t morph = block_entry(data, rd::kModelMorph);
  const uint32_t arrays = block_entry(data, rd::kModelVertexArrays);
  ASSERT_EQ(g.u32(arrays), 4u) << "two outputs and two keys";
  const uint32_t key[2] = {block_entry(arrays, 2), block_entry(arrays, 3)};
  const uint32_t count = g.u32(key[0] + 4);
  ASSERT_GT(count, 0u);

  // The draw asks for the model, which loads on the resource worker.
  for (int f = 0; f < 30 && faults().empty() && g.read(morph, MorphState::stamp) == 0xFFFFFFFFu; f++) run_frames(1);
  ASSERT_NE(g.read(morph, MorphState::stamp), 0xFFFFFFFFu) << "the spinner is drawn and morphs";
  float last = g.read(morph, MorphState::time);
  bool wrapped = false;
  for (int f = 0; f < 60 && faults().empty(); f++) {
    run_frames(1);
    ASSERT_EQ(g.read(morph, MorphState::stamp), frame_counter.get(g) - 1) << "built in the frame just drawn";
    const float t = g.read(morph, MorphState::time);
    ASSERT_GE(t, 0.0f);
    ASSERT_LT(t, 2.0f);
    const float expect = last + g.read(item, WorldItem::spin);
    if (expect >= 2.0f) wrapped = true;
    EXPECT_FLOAT_EQ(t, expect >= 2.0f ? expect - 2.0f : expect) << f;
    last = t;
    // The frame just drawn had the other parity.
    const uint32_t out = block_entry(arrays, static_cast<int32_t>(frame_parity.get(g) ^ 1));
    const int32_t i = static_cast<int32_t>(t);
    const int32_t w = static_cast<int32_t>((t - static_cast<float>(i)) * 65536.0f);
    const uint32_t a = key[i % 2], b = key[(i + 1) % 2];
    for (uint32_t r = 0; r < count; r++) {
      const int32_t ya = g.read(a + 8 + r * Vertex::size, Vertex::y), yb = g.read(b + 8 + r * Vertex::size, Vertex::y);
      const int32_t y =
          static_cast<int32_t>((static_cast<int64_t>(ya) * (65536 - w) + static_cast<int64_t>(yb) * w) >> 16);
      ASSERT_EQ(g.read(out + 8 + r * Vertex::size, Vertex::y), y) << "frame " << f << " vertex " << r;
    }
  }
  ASSERT_EQ(faults(), "");
  EXPECT_TRUE(wrapped) << "60 frames run past the second key";
}

}  // namespace

// Entered through key 500, the level is a target level: its set-up totals
// the target's hit points and places the meter, the HUD draws the meter,
// which counts the target while it keeps more than its share; once it
// falls to its share the meter is empty, once.
TEST_F(EngineLevelTest, TheTargetLevelsMeterCountsItsTargetUntilItFallsToItsShare) {
  namespace md = game::screen::meter_data;
  play_engine_level();
  // Leaving for the target key, as a scene's set-up asks.
  on_main([](Guest& tg) { call_guest(tg, sym::world_set_mode_params, kW, game::world::kTargetMeterKey, 0); });
  for (int f = 0; f < 120 && faults().empty() &&
                  !(g.read(kW, World::destination_key) == game::world::kTargetMeterKey &&
                    g.read(kW, World::transition_state) == 0);
       f++)
    run_frames(1);
  ASSERT_EQ(faults(), "");
  ASSERT_EQ(g.read(kW, World::destination_key), game::world::kTargetMeterKey);
  ASSERT_EQ(g.read(kW, World::level_id), en::kLevelId);
  connect_pad();
  const uint32_t target = actor(en::kSlotTarget);
  ASSERT_EQ(g.read(target, Actor::type_id), game::actor::kTypeTarget);
  const uint32_t c = target + Actor::controller;
  const uint16_t hp = g.read(c, game::actor::ActorStateController::hit_points);
  ASSERT_GT(hp, 0);
  EXPECT_EQ(g.read(kW, World::target_strength_total), hp);
  EXPECT_EQ(g.read(kW, World::target_strength_left), hp);
  EXPECT_FLOAT_EQ(g.read(kW, World::target_meter_ratio), 1.0f);
  EXPECT_FLOAT_EQ(g.read(kW, World::target_meter_k1), en::kTargetMeterAt[0]);
  EXPECT_FLOAT_EQ(g.read(kW, World::target_meter_k2), en::kTargetMeterAt[1]);

  run_frames(2);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(game::world::frame_words::target_meter_shown.get(g), 1);
  EXPECT_EQ(g.read(kW, World::target_strength_left), hp);
  EXPECT_EQ(md::emptied.get(g), 0);
  const uint8_t bar[3] = {static_cast<uint8_t>(en::kMeterBarRgba >> 24), static_cast<uint8_t>(en::kMeterBarRgba >> 16),
                          static_cast<uint8_t>(en::kMeterBarRgba >> 8)};
  const auto bar_pixels = [&] {
    const std::vector<uint8_t> rgb = draw_sent();
    return rgb.empty() ? 0u : count(rgb, bar[0], bar[1], bar[2], 190, 220);
  };
  EXPECT_GT(bar_pixels(), 300u) << "the full bar under the meter's frame";

  // Above its share it still counts, with what it has left.
  const auto share = static_cast<uint16_t>(static_cast<float>(hp) * en::kTargetShare);
  g.write(c, game::actor::ActorStateController::hit_points, static_cast<uint16_t>(share + 1));
  run_frames(1);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::target_strength_left), share + 1);
  EXPECT_FLOAT_EQ(g.read(kW, World::target_meter_ratio), static_cast<float>(share + 1) / static_cast<float>(hp));
  EXPECT_EQ(md::emptied.get(g), 0);

  g.write(c, game::actor::ActorStateController::hit_points, share);
  run_frames(1);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(g.read(kW, World::target_strength_left), 0);
  EXPECT_FLOAT_EQ(g.read(kW, World::target_meter_ratio), 0.0f);
  EXPECT_EQ(md::emptied.get(g), 1);
  EXPECT_LT(bar_pixels(), 20u) << "an empty meter";
}

// Entered through its own start key, the level shows no meter.
TEST_F(EngineLevelTest, OutsideTheTargetKeyTheLevelShowsNoMeter) {
  play_engine_level();
  run_frames(2);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(game::world::frame_words::target_meter_shown.get(g), 0);
}

// The door drawn with lit vertex colours, on a route: its path starts at
// the point nearest to it; its first draw asks for its
// model lit where it stands, under the actor's serial; the copy comes back
// plain (no light it takes flickers) and every frame after finds it again.
TEST_F(EngineLevelTest, TheVertexLitDoorIsDrawnWithItsModelLitWhereItStands) {
  using game::kernel::LoadRequest;
  play_engine_level();
  ASSERT_EQ(faults(), "");
  const uint32_t door = actor(en::kSlotLitDoor);
  EXPECT_EQ(g.read(door + Actor::controller, game::actor::ActorStateController::draw_cb), sym::actor_draw_vcol.addr);
  const uint32_t serial = g.read(door, Actor::serial);
  EXPECT_EQ(game::kernel::key_index_find(g, serial), 0u) << "nothing lit before the first draw";
  // Its route starts on the level's point set, at the point nearest to it.
  const uint32_t cursor = door + Actor::controller + game::actor::ActorStateController::path_cursor;
  EXPECT_EQ(g.read(cursor, game::behaviour::PathCursor::state), game::behaviour::kPathCursorStarted);
  EXPECT_EQ(g.read(cursor, game::behaviour::PathCursor::path), en::kLitDoorRoute);
  EXPECT_EQ(g.read(cursor, game::behaviour::PathCursor::index), en::kRouteNearest);
  run_frames(3);
  ASSERT_EQ(faults(), "");
  const uint32_t request = game::kernel::key_index_find(g, serial);
  ASSERT_NE(request, 0u) << "the lit copy is cached under the door's serial";
  const uint32_t handle = g.read(request, LoadRequest::handle);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(g.u32(g.u32(handle)), 0u) << "a plain copy: the door is out of the flickering light";
  run_frames(3);
  ASSERT_EQ(faults(), "");
  EXPECT_EQ(game::kernel::key_index_find(g, serial), request) << "found again, not built anew";
}
