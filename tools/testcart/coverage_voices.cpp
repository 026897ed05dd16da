// The talking level (directory index 10): its placements, its descriptor of
// a speaking character, its events of the engine level's type and the
// cut-scene that fires them.
#include "tools/testcart/coverage_voices.h"

#include "game/records/actor/actor.h"
#include "game/records/frontend/cutscene.h"
#include "game/records/world/placement_event.h"
#include "tools/testcart/engine_level.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"

namespace testcart::voices {

namespace {

namespace lv = testcart::level;
namespace en = testcart::engine;
using levelkit::Record;

constexpr uint32_t kDescriptorSize = 0xC0;

// A character that speaks: no shape, a speaker of its own, kept in the
// cut-scene's window.
uint16_t add_speaking_descriptor(Cart& c) {
  Record d(kDescriptorSize);
  d.set(game::actor::ActorDescriptor::kind, lv::kDescKindScenery);
  d.set(game::actor::ActorDescriptor::flags, lv::kDescNeedsSpeaker | game::actor::kDescActiveInWindow);
  return c.add_descriptor(d.bytes());
}

std::vector<lv::Placement> placements(uint16_t speaking) {
  std::vector<lv::Placement> p(kSlotCount);
  p[kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kPlayerStart};
  p[kSlotLeader] = {lv::kTypeSceneryWest, kLeaderType, speaking, kLeaderAt};
  p[kSlotMember] = {lv::kTypeSceneryWest, kMemberType, speaking, kMemberAt};
  return p;
}

// The id-linked events the cut-scene fires, by key (after the areas' keys).
enum Linked : int32_t { kLinkFirstLine = 100, kLinkCrowd, kLinkMusic, kLinkSecondLine };
constexpr uint8_t kCutsceneBit = 1;

Record event(uint32_t mask, en::EngineAction action, uint8_t bit, uint16_t value) {
  Record e = lv::placement_event(kLevelId, mask, kSlotLeader, en::kEventTypeEngine, action, bit, 0);
  e.set(game::world::PlacementEvent::value, value);
  return e;
}

Blob events() {
  const std::vector<std::pair<int32_t, Record>> by_id = {
      // Arriving on the floor (the first frame of play) asks for the
      // leader's cut-scene.
      {lv::kAreaFloor, event(lv::kPlayerArrives, en::kActionCutscene, kCutsceneBit, 0xFFFF)},
      {kLinkFirstLine, event(0, en::kActionVoice, 2, static_cast<uint16_t>(kFirstLine))},
      {kLinkCrowd, event(0, en::kActionSound, 3, static_cast<uint16_t>(sound::kCrowd))},
      {kLinkMusic, event(0, en::kActionMusic, 4, static_cast<uint16_t>(kMusicChange))},
      {kLinkSecondLine, event(0, en::kActionVoice, 5, static_cast<uint16_t>(kSecondLine))},
  };
  return lv::events_block({}, by_id);
}

// The cut-scene: one slow shot over the two characters from behind the
// player, and the events at their times (their indices in key order).
void add_cutscene(Cart& c) {
  using game::frontend::CutsceneEntry;
  Record row(CutsceneEntry::size);
  row.set(CutsceneEntry::level, kLevelId).set(CutsceneEntry::key, static_cast<int32_t>(kSlotLeader));
  row.set(CutsceneEntry::id, kCutsceneId);
  row.set(CutsceneEntry::far_distance, 8000.0f).set(CutsceneEntry::bar_aspect, 1.5f);
  // Its own music holds while it plays: the floor's area asks for the
  // level's again only after it.
  row.set(CutsceneEntry::hold_music, 1);
  auto points = [](std::vector<std::array<float, 3>> p) {
    Blob b;
    for (const auto& v : p)
      for (float f : v) levelkit::put_f32(b, f);
    return levelkit::array_block(12, b);
  };
  auto floats = [](std::vector<float> t) {
    Blob b;
    for (float f : t) levelkit::put_f32(b, f);
    return levelkit::array_block(4, b);
  };
  const float y = lv::floor_at(kLeaderAt), cx = (kLeaderAt[0] + kMemberAt[0]) / 2, cz = kLeaderAt[1];
  const Blob shot = levelkit::offset_block_padded(
      {points({{cx - 100.0f, y + 250.0f, cz + 500.0f}, {cx + 100.0f, y + 200.0f, cz + 400.0f}}),
       floats({0.0f, kLength}), points({{cx, y + 80.0f, cz}, {cx, y + 80.0f, cz}}), floats({0.0f, kLength}),
       Blob(8, 0)});
  Blob list;
  const std::pair<float, uint32_t> fired[] = {
      {kFirstLineAt, 1}, {kCrowdAt, 2}, {kMusicAt, 3}, {kSecondLineAt, 4}};  // after the floor's (index 0)
  for (const auto& [at, index] : fired) {
    levelkit::put_f32(list, at);
    levelkit::put_be32(list, 1);  // the id-linked events
    levelkit::put_be32(list, index);
  }
  Blob fov;
  levelkit::put_f32(fov, 60.0f);
  levelkit::put_f32(fov, 0.0f);
  c.add_cutscene(row.bytes(),
                 levelkit::offset_block_padded({levelkit::offset_block_padded({shot}), levelkit::array_block(20, {}),
                                                levelkit::array_block(12, list), levelkit::array_block(8, fov)}));
}

}  // namespace

void add_voices_level(Cart& c) {
  const uint16_t speaking = add_speaking_descriptor(c);
  add_cutscene(c);
  const uint32_t triangles = static_cast<uint32_t>(lv::collision_mesh().triangles.size());
  c.add_level_data(kLevelId, lv::level_container(lv::placements_block(placements(speaking)), events()),
                   persistence_block(triangles, 64, 64, 64));
  c.add_start_point(kLevelCode, lv::start_point(kPlayerStart, lv::kPlayerHeading, kLevelId));
}

}  // namespace testcart::voices
