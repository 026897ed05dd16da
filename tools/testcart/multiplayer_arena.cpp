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
constexpr int16_t kCharacterDescriptorBase = 200, kCharacters = 4;

std::vector<lv::Placement> placements() {
  std::vector<lv::Placement> p(kArenaSlots);
  p[kArenaPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kStartPlaces[0].at};
  p[kArenaCreature] = {lv::kTypeCreature, lv::kTypeIds[lv::kTypeCreature], lv::kDescCreature, lv::kCreatureAt};
  return p;
}

// The results' shot: the camera draws slowly nearer the stage, while the
// picture fades in from black.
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
  // From the east at the characters' chest height, level with them: the
  // camera's pitch and heading then stand on an axis (a level look along -x).
  const Blob shot =
      offset_block_padded({points({1400.0f, 80.0f, 500.0f}, {1300.0f, 80.0f, 500.0f}), times(),
                           points({800.0f, 80.0f, 500.0f}, {780.0f, 80.0f, 500.0f}), times(), Blob(8, 0)});
  // Overlay keys: black at full opacity, clear a third of a second later.
  Blob overlay;
  for (const auto& [alpha, time] : {std::pair{255.0f, 0.0f}, std::pair{0.0f, 10.0f}}) {
    for (int k = 0; k < 3; k++) levelkit::put_f32(overlay, 0.0f);
    levelkit::put_f32(overlay, alpha);
    levelkit::put_f32(overlay, time);
  }
  Blob fov;
  levelkit::put_f32(fov, 60.0f);
  levelkit::put_f32(fov, 0.0f);
  return offset_block_padded(
      {offset_block_padded({shot}), array_block(20, overlay), array_block(12, {}), array_block(8, fov)});
}

// The overlay's scales: colours 0..1 to bytes, alphas in bytes, and the
// level the results' names fade with (255 when the overlay is clear).
void overlay_constants(Cart& c) {
  namespace cd = game::frontend::data;
  for (guest::Global<float> k : {cd::colour_blend_c, cd::view_alpha_blend_c, cd::alpha_at_blend_c}) c.put(k, 1.0f);
  for (guest::Global<float> k : {cd::red_scale, cd::green_scale, cd::blue_scale}) c.put(k, 255.0f);
  c.put(cd::alpha_scale, 1.0f);
  c.put(cd::overlay_alpha_base, 255.0f);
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
  // Shown in the results' cut-scene window too.
  stage.set(ActorDescriptor::flags, lv::kDescActive | game::actor::kDescActiveInWindow | lv::kDescNeedsSpeaker);
  stage.set(ActorDescriptor::flags14, lv::kCreatureCalmStart).set(ActorDescriptor::hit_points, 100);
  c.add_descriptor(stage.bytes());
}

// In a match each character's players take the player descriptor of their
// character (kind 11, sub-id 200 + character): the first level's player's,
// under each sub-id. The results lift a pedestal by its +0x30.
void character_descriptors(Cart& c) {
  for (int16_t k = 0; k < kCharacters; k++) {
    Blob d = lv::descriptor_record(lv::kDescPlayer);
    const uint16_t id = static_cast<uint16_t>(kCharacterDescriptorBase + k);
    d[ActorDescriptor::sub_id.off] = static_cast<uint8_t>(id >> 8);
    d[ActorDescriptor::sub_id.off + 1] = static_cast<uint8_t>(id);
    c.add_descriptor(d);
  }
}

}  // namespace

void add_arena(Cart& c) {
  c.add_level_data(kArenaLevelId, lv::level_container(lv::placements_block(placements()), lv::events_block({}, {})),
                   lv::persistence());
  for (const Place& m : kStartPlaces) c.add_start_point(m.key, lv::start_point(m.at, m.heading, kArenaLevelId));
  cutscenes(c);
  overlay_constants(c);
  stage_descriptors(c);
  character_descriptors(c);
}

}  // namespace testcart::multiplayer
