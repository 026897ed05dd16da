// The multi-player arena: a level on the first level's ground with its
// creature, the start points of a match and of the results, the results'
// cut-scenes and the descriptors the results' stage spawns and lifts by.
#include <stdexcept>

#include "game/records/actor/actor.h"
#include "game/records/frontend/cutscene.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"
#include "tools/testcart/multiplayer.h"

namespace testcart::multiplayer {

namespace {

namespace lv = testcart::level;
using game::actor::ActorDescriptor;
using levelkit::array_block;
using levelkit::offset_block_padded;

constexpr uint32_t kDescriptorSize = 0xC0;
constexpr int16_t kStageTemplate = 620;  // kind 1: the characters the results stand on the stage
constexpr int16_t kStageLiftBase = 200;  // kind 11: + the model type's lift index (0 for every type here)
constexpr float kStageLift = 10.0f;

std::vector<lv::Placement> placements() {
  std::vector<lv::Placement> p(kArenaSlots);
  p[kArenaPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kStartPlaces[0].at};
  p[kArenaCreature] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], lv::kDescCreature, lv::kCreatureAt};
  return p;
}

// A still shot of the stage from behind the results' scene point.
Blob stage_shot() {
  auto points = [](std::array<float, 3> a, std::array<float, 3> b) {
    Blob out;
    for (const auto& v : {a, b})
      for (float f : v) levelkit::put_f32(out, f);
    return array_block(12, out);
  };
  auto times = [] {
    Blob out;
    levelkit::put_f32(out, 0.0f);
    levelkit::put_f32(out, kResultsShotFrames);
    return array_block(4, out);
  };
  const std::array<float, 3> eye = {800.0f, 160.0f, 900.0f}, stage = {800.0f, 60.0f, 500.0f};
  const Blob shot = offset_block_padded({points(eye, eye), times(), points(stage, stage), times(), Blob(8, 0)});
  Blob fov;
  levelkit::put_f32(fov, 60.0f);
  levelkit::put_f32(fov, 0.0f);
  return offset_block_padded(
      {offset_block_padded({shot}), array_block(20, {}), array_block(12, {}), array_block(8, fov)});
}

void cutscenes(Cart& c) {
  using game::frontend::CutsceneEntry;
  for (int32_t id : {kResultsCutscene, kResultsCutsceneLoser}) {
    levelkit::Record row(CutsceneEntry::size);
    row.set(CutsceneEntry::level, kArenaLevelId).set(CutsceneEntry::id, id);
    row.set(CutsceneEntry::far_distance, 8000.0f).set(CutsceneEntry::bar_aspect, 1.5f);
    c.add_cutscene(row.bytes(), stage_shot());
  }
}

void stage_descriptors(Cart& c) {
  levelkit::Record stage(kDescriptorSize);
  stage.set(ActorDescriptor::kind, game::actor::kDescCreature).set(ActorDescriptor::sub_id, kStageTemplate);
  stage.set(ActorDescriptor::flags, lv::kDescActive | lv::kDescNeedsSpeaker);
  stage.set(ActorDescriptor::flags14, lv::kCreatureCalmStart).set(ActorDescriptor::hit_points, 100);
  c.add_descriptor(stage.bytes());
  levelkit::Record lift(kDescriptorSize);
  lift.set(ActorDescriptor::kind, game::actor::kDescPlayer).set(ActorDescriptor::sub_id, kStageLiftBase);
  lift.set(ActorDescriptor::size_30, kStageLift);
  c.add_descriptor(lift.bytes());
}

}  // namespace

void add_arena(Cart& c) {
  c.add_level_data(kArenaLevelId, lv::level_container(lv::placements_block(placements()), lv::events_block({}, {})),
                   lv::persistence());
  for (const Place& m : kStartPlaces) c.add_start_point(m.key, lv::start_point(m.at, m.heading, kArenaLevelId));
  cutscenes(c);
  stage_descriptors(c);
}

}  // namespace testcart::multiplayer
