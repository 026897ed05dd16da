// The engine's level (directory index 8): its textures (the level texture
// table, main entry 3), its backdrop (the backdrop table, main entry 18), its
// container on the first level's ground with the plane layer kinds and the
// floor's areas that show them, the textured props, and the placement
// events of its own type with that type's handler table.
#include "tools/testcart/engine_level.h"

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/actor/actor.h"
#include "game/records/collision/mesh.h"
#include "game/records/render/backdrop.h"
#include "game/records/render/lights.h"
#include "game/records/render/plane_layers.h"
#include "game/records/render/records.h"
#include "game/records/screen/overlays.h"
#include "game/records/world/placement_event.h"
#include "game/records/world/model_instance.h"
#include "game/records/world/world.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/world/level_lifecycle.h"
#include "game/records/world/level_loaders.h"
#include "game/records/world/world_frame.h"
#include "game/world/sym.h"
#include "tools/rnckit/rnc_pack.h"
#include "tools/testcart/image.h"
#include "tools/testcart/level_parts.h"
#include "tools/testcart/level_tables.h"
#include "tools/testcart/sound.h"

namespace testcart::engine {

namespace {

namespace lv = testcart::level;
namespace rd = game::render;
using levelkit::Record;

// --- textures ---

uint16_t rgba16(uint8_t r, uint8_t g, uint8_t b, bool opaque = true) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (opaque ? 1 : 0));
}
uint16_t ia16(uint8_t i, uint8_t a) { return static_cast<uint16_t>(i << 8 | a); }

Blob colours(const std::vector<uint16_t>& c) {
  Blob b;
  for (uint16_t v : c) levelkit::put_be16(b, v);
  return b;
}

// A texture resource: its header, its images and its palettes.
Blob texture(rd::TexFormat format, uint8_t anim_step, uint8_t log2_w, uint8_t log2_h, const std::vector<Blob>& images,
             const std::vector<Blob>& palettes) {
  Blob header = {static_cast<uint8_t>(format), anim_step, log2_w, log2_h, 0, 0, 0, 0};
  return levelkit::offset_block_padded(
      {header, levelkit::offset_block_padded(images), levelkit::offset_block_padded(palettes)});
}

// Texels of a w x h image, one index (or intensity) a texel from f, packed
// 8 or 4 bits a texel (the high nibble first).
template <class F>
Blob indexed(uint32_t w, uint32_t h, uint32_t bits, F f) {
  Blob b;
  for (uint32_t y = 0; y < h; y++)
    for (uint32_t x = 0; x < w; x += 8 / bits) {
      uint8_t v = 0;
      for (uint32_t k = 0; k < 8 / bits; k++) v = static_cast<uint8_t>(v << bits | (f(x + k, y) & ((1u << bits) - 1)));
      b.push_back(v);
    }
  return b;
}

Blob palette(uint32_t n, const std::vector<uint16_t>& first) {
  std::vector<uint16_t> c(n, 0);
  std::copy(first.begin(), first.end(), c.begin());
  return colours(c);
}

Blob checker() {
  const Blob image = indexed(32, 32, 8, [](uint32_t x, uint32_t y) { return ((x >> 2 ^ y >> 2) & 1) ? 1u : 2u; });
  return texture(rd::kTexCi8, 0, 5, 5, {image}, {palette(256, {0, rgba16(240, 240, 230), rgba16(200, 40, 40)})});
}

Blob stripes() {
  const Blob across = indexed(32, 32, 4, [](uint32_t, uint32_t y) { return (y >> 2) & 3; });
  const Blob down = indexed(32, 32, 4, [](uint32_t x, uint32_t) { return (x >> 2) & 3; });
  return texture(rd::kTexCi4Rgba, kStripesAnimStep, 5, 5, {across, down},
                 {palette(16, {rgba16(40, 90, 200), rgba16(230, 200, 40), rgba16(60, 160, 60), rgba16(20, 20, 20)}),
                  palette(16, {rgba16(200, 40, 40), rgba16(240, 240, 230), rgba16(120, 80, 40), rgba16(90, 90, 100)})});
}

Blob tiles() {
  Blob image;
  for (uint32_t y = 0; y < 16; y++)
    for (uint32_t x = 0; x < 16; x++) {
      const bool edge = (x & 7) == 0 || (y & 7) == 0;
      const uint8_t texel[4] = {static_cast<uint8_t>(edge ? 60 : 180), static_cast<uint8_t>(edge ? 60 : 120),
                                static_cast<uint8_t>(edge ? 70 : 90), 255};
      image.insert(image.end(), texel, texel + 4);
    }
  return texture(rd::kTexRgba32, 0, 4, 4, {image}, {});
}

Blob cloud() {
  const Blob image = indexed(32, 32, 4, [](uint32_t x, uint32_t y) {
    const int dx = static_cast<int>(x) - 16, dy = static_cast<int>(y) - 16;
    return static_cast<uint32_t>(std::max(0, 15 - (dx * dx + dy * dy) / 17));
  });
  std::vector<uint16_t> shades;
  for (uint32_t i = 0; i < 16; i++)
    shades.push_back(ia16(static_cast<uint8_t>(200 + 3 * i), static_cast<uint8_t>(16 * i)));
  return texture(rd::kTexCi4Ia, 0, 5, 5, {image}, {colours(shades)});
}

Blob mist() {
  const Blob image = indexed(32, 32, 8, [](uint32_t x, uint32_t y) { return 1 + ((x + 2 * y) & 7); });
  std::vector<uint16_t> greys = {0};
  for (uint8_t i = 0; i < 8; i++) greys.push_back(rgba16(static_cast<uint8_t>(150 + 10 * i), 170, 190));
  return texture(rd::kTexCi8, 0, 5, 5, {image}, {palette(256, greys)});
}

// Main entry 3: the level texture table, each resource as stored; the
// stripes are packed with method 2 (the others stay raw).
Blob texture_table() {
  std::vector<Blob> t(kTextureCount);
  t[kTexChecker] = checker();
  t[kTexStripes] = rnckit::pack_m2(stripes());
  t[kTexTiles] = tiles();
  t[kTexCloud] = cloud();
  t[kTexMist] = mist();
  for (Blob& b : t) b.resize((b.size() + 7) & ~size_t{7}, 0);
  return levelkit::offset_block(t);
}

// --- the backdrop ---

// Main entry 18: one backdrop image. Two side images (sides 0 and 2 show the
// first, 1 and 3 the second), each two 64 x 32 tiles of 8-bit indices into
// one 256-colour palette: a horizon band of hills under a sky.
Blob backdrop_table() {
  namespace bd = rd::backdrop;
  Record header(16);
  header.set(bd::Header::width, kBackdropWidth).set(bd::Header::height, kBackdropHeight).set(bd::Header::y_offset, 0);
  header.bytes_at(bd::Header::cap, {kBackdropCap[0], kBackdropCap[1], kBackdropCap[2]});
  std::vector<uint16_t> c(256, 0);
  for (uint32_t i = 0; i < 32; i++)
    c[i] =
        rgba16(kBackdropSky[0], static_cast<uint8_t>(kBackdropSky[1] + i), static_cast<uint8_t>(kBackdropSky[2] + i));
  for (uint32_t i = 0; i < 32; i++) c[32 + i] = rgba16(40, static_cast<uint8_t>(100 + 2 * i), 50);
  const uint32_t columns = kBackdropWidth / bd::kTileWidth;
  std::vector<Blob> sides;
  for (uint32_t side = 0; side < 2; side++) {
    Blob texels;
    for (uint32_t tile = 0; tile < columns; tile++)
      for (uint32_t y = 0; y < 32; y++)
        for (uint32_t x = 0; x < 64; x++) {
          const uint32_t gx = tile * 64 + x;
          const uint32_t hill = 20 + ((gx * (side + 2)) % 23) / 3;
          texels.push_back(static_cast<uint8_t>(y >= hill ? 32 + (y - hill) * 2 : y));
        }
    sides.push_back(levelkit::array_block(2048, texels));
  }
  Blob images;
  for (const Blob& s : sides) levelkit::append(images, s);
  const Blob image =
      levelkit::offset_block_padded({header.bytes(), levelkit::array_block(2, colours(c)),
                                     levelkit::array_block(static_cast<uint32_t>(sides[0].size()), images)});
  return levelkit::offset_block({image});
}

void backdrop_constants(Cart& c) {
  namespace bd = rd::backdrop;
  // A box 100 units across (two tiles of 50), a tile half as high as it is
  // wide, scaled 40 times around the camera: 4000 units across, its foot at
  // half the camera's height.
  c.put(bd::first_column_x, -50.0f), c.put(bd::tile_height_factor, 0.5f), c.put(bd::unread_tile_arg, 0.0f);
  c.put(bd::side_z, -50.0f), c.put(bd::colour_a, 1.0f), c.put(bd::colour_b, 0.5f), c.put(bd::colour_scale, 255.0f);
  c.put(bd::opaque_weight, 1.0f), c.put(bd::side_alpha_scale, 255.0f), c.put(bd::cap_alpha_scale, 255.0f);
  c.put(bd::box_scale, 40.0f), c.put(bd::offset_factor_a, 0.01f), c.put(bd::offset_factor_b, 0.1f);
  c.put(bd::camera_height_share, 0.5f);
}

// --- plane layers ---

Blob plane_kinds() {
  namespace sd = rd;
  const int16_t textures[kPlaneKindCount] = {0, kTexCloud, kTexMist, kTexStripes, kTexTiles};
  Blob defs;
  for (uint32_t k = 0; k < kPlaneKindCount; k++) {
    Record d(sd::SortedItemDef::size);
    d.set(sd::SortedItemDef::texture, textures[k]);
    d.bytes_at(sd::SortedItemDef::vertex_colour, {250, 250, 255});
    d.bytes_at(sd::SortedItemDef::env_colour, {120, 150, 200});
    d.set(sd::SortedItemDef::scroll_speed, 1.0f + static_cast<float>(k)).set(sd::SortedItemDef::tex_scale, 1.0f);
    d.set(sd::SortedItemDef::phase_step, 1.0f).set(sd::SortedItemDef::base_height, kPlaneHeights[k]);
    d.set(sd::SortedItemDef::near_fade, 150.0f).set(sd::SortedItemDef::eye_factor, 0.0f);
    d.set(sd::SortedItemDef::fade_rate, kPlaneFadeRate).set(sd::SortedItemDef::eye_alpha, 200);
    d.set(sd::SortedItemDef::height_mode, k == 4 ? rd::kHeightFollowsGround : 0);
    levelkit::append(defs, d.bytes());
  }
  return levelkit::array_block(sd::SortedItemDef::size, defs);
}

void plane_constants(Cart& c) {
  namespace pd = rd::plane_data;
  c.put(pd::period, 64.0f), c.put(pd::corner_average, 0.25f), c.put(pd::clip_limit, 1.0f);
  c.put(pd::parallax, 0.5f), c.put(pd::near_fade_width, 1.0f), c.put(pd::tex_numerator, 2048.0f);
  c.put(pd::unsigned_threshold, 2147483648.0f), c.put(pd::near_fade_offset, 0.0f);
  c.put(pd::sink_factor, 0.5f), c.put(pd::sink_limit, 100.0f);
  for (const pd::StepConstants& s : {pd::kUpdate, pd::kItemStep})
    c.put(s.fade_max, kPlaneFadeMax), c.put(s.scroll_u, 0.01f), c.put(s.scroll_v, 0.02f);
}

// The first level's collision with the floor showing the plane kinds.
Blob collision() {
  std::vector<Record> areas = lv::area_records();
  areas[lv::kAreaFloor].set(game::collision::AreaRecord::plane_kinds, kFloorPlaneKinds);
  // The sky shows over the floor and the slope.
  for (lv::Area a : {lv::kAreaFloor, lv::kAreaSlope}) areas[a].set(game::collision::AreaRecord::env_flags, 0);
  return levelkit::collision_resource(lv::collision_mesh(), areas, lv::kVertexScale);
}

// --- the props ---

constexpr uint32_t kBatchKeys = 0x100;

// The first level's door model with one textured material: its faces'
// corners run over the texture once, or (texture generation) take their
// coordinates from their normals.
Blob textured_door(Texture t, uint32_t flags) {
  return lv::actor_type_data(lv::kTypeDoor, [&](levelkit::ModelSpec& m) {
    for (levelkit::GroupSpec& g : m.groups) {
      for (levelkit::PartSpec& p : g.parts) {
        p.material.texture = t;
        p.material.batch = kBatchKeys + static_cast<uint32_t>(t);  // batched apart from untextured parts
        p.material.flags |= flags;
        p.material.s_scale = p.material.t_scale = 0xFFFF;
        for (int e = 0; e < 4; e++) p.material.prim[e] = 255;
      }
      for (size_t i = 0; i < g.vertices.size(); i++) {
        const size_t k = i % 4;
        g.vertices[i].s = static_cast<int16_t>(k == 1 || k == 2 ? 32 << 6 : 0);
        g.vertices[i].t = static_cast<int16_t>(k >= 2 ? 32 << 6 : 0);
      }
    }
  });
}

// The first level's pickup box with key frames after its vertex array: the
// second array is the output of odd frames, then the box and the box
// stretched up.
Blob morphing_pickup() {
  return lv::actor_type_data(lv::kTypePickup, [](levelkit::ModelSpec& m) {
    const std::vector<levelkit::VertexRec> box = m.groups.at(0).vertices;
    std::vector<levelkit::VertexRec> tall = box;
    for (levelkit::VertexRec& v : tall) v.y = static_cast<int16_t>(v.y * kSpinnerStretch);
    m.extra_arrays = {box, box, tall};
  });
}

// A spinning item (descriptor kind 14): its spin, a morph step per frame.
Blob spinner_descriptor() {
  using game::actor::ActorDescriptor;
  Record r(0xC0);
  r.set(ActorDescriptor::kind, game::actor::kDescSpinning);
  r.set(ActorDescriptor::size_18, 30.0f)
      .set(ActorDescriptor::size_1c, 30.0f)
      .set(ActorDescriptor::size_20, kSpinnerRate);
  return r.bytes();
}

// The morph weights' fixed-point scales: 8 fraction bits for the colour
// bytes, 16 for the positions.
void morph_constants(Cart& c) {
  c.put(rd::data::morph_byte_scale, 256.0f);
  c.put(rd::data::morph_position_scale, 65536.0f);
}

// The type indices the Cart gives the textured props and the spinner, and
// the spinner's descriptor index.
struct Kinds {
  uint16_t checker, stripes, tiles, spinner, spinner_desc, target;
};

Kinds add_kinds(Cart& c) {
  return {c.add_type(kCheckerTypeId, textured_door(kTexChecker, 0)),
          c.add_type(kStripesTypeId, textured_door(kTexStripes, 0)),
          c.add_type(kTilesTypeId, textured_door(kTexTiles, 0)),
          c.add_type(kSpinnerTypeId, morphing_pickup()),
          c.add_descriptor(spinner_descriptor()),
          c.add_type(game::actor::kTypeTarget, lv::actor_type_data(lv::kTypeDoor))};
}

// The target meter's frame (an outline, white then yellow) and its bar.
void meter_images(Cart& c) {
  namespace md = game::screen::meter_data;
  std::vector<Picture> frames;
  for (uint32_t rgba : {0xFFFFFFFFu, 0xFFE040FFu}) {
    Picture p = Picture::filled(kMeterWidth, kMeterHeight, 0);
    for (uint32_t y = 0; y < kMeterHeight; y++)
      for (uint32_t x = 0; x < kMeterWidth; x++)
        if (x == 0 || y == 0 || x == kMeterWidth - 1 || y == kMeterHeight - 1) p.at(x, y) = rgba;
    frames.push_back(p);
  }
  c.add_image(md::kFrameImage, image_resource(frames));
  c.add_image(md::kBarImage, image_resource({Picture::filled(kMeterWidth, kMeterHeight, kMeterBarRgba)}));
}

// The target level's constants: the share of its hit points above which a
// target counts (the set-up's and the meter's), the meter's place, and its
// pulse and blink.
void target_constants(Cart& c) {
  namespace ld = game::world::lifecycle_data;
  namespace md = game::screen::meter_data;
  c.put(ld::kTargetShare, kTargetShare);
  c.put(game::world::frame_data::kTargetWeight, kTargetShare);
  c.put(ld::kTargetMeterK1, kTargetMeterAt[0]);
  c.put(ld::kTargetMeterK2, kTargetMeterAt[1]);
  c.put(md::unsigned_threshold, 2147483648.0f);
  c.put(md::pulse_rest, 255.0f);
  c.put(md::blink_period, 15.0f);
}

std::vector<lv::Placement> placements(const Kinds& k) {
  std::vector<lv::Placement> p(kSlotCount);
  p[kSlotPlayer] = {lv::kTypePlayer, lv::kTypeIds[lv::kTypePlayer], lv::kDescPlayer, kPlayerStart};
  p[kSlotChecker] = {k.checker, kCheckerTypeId, lv::kDescDoor, kCheckerAt};
  p[kSlotStripes] = {k.stripes, kStripesTypeId, lv::kDescDoor, kStripesAt};
  p[kSlotTiles] = {k.tiles, kTilesTypeId, lv::kDescDoor, kTilesAt};
  p[kSlotTarget] = {k.target, game::actor::kTypeTarget, lv::kDescDoor, kTargetAt};
  p[kSlotLitDoor] = {lv::kTypeDoor,
                     lv::kTypeIds[lv::kTypeDoor],
                     lv::kDescDoor,
                     kLitDoorAt,
                     static_cast<uint8_t>(game::actor::kActorVertexColours),
                     kLitDoorRoute};
  return p;
}

// --- placement events ---

// The level's message: its text and no stream.
void message(Cart& c) {
  using game::world::EventMessage;
  const uint32_t m = game::world::kEventMessages + EventMessage::size * kMessage;
  const uint32_t word = c.alloc(4, 4);
  c.data().put_u32(word, c.text(kMessageText));
  c.put(m, EventMessage::text_word, word);
  c.put(m, EventMessage::stream_sound, 0u);
}

void handler_table(Cart& c) {
  using game::world::EventHandlers;
  const std::pair<uint32_t, uint32_t> rows[kActionCount] = {
      {sym::event_music_actor, sym::event_music},       {sym::event_sound_actor, sym::event_sound},
      {sym::event_ambient_actor, sym::event_ambient},   {sym::event_voice_actor, sym::event_voice},
      {sym::event_cutscene_actor, sym::event_cutscene}, {sym::event_set_start_key, sym::event_set_end_request},
      {sym::event_actor_clear_flag, sym::event_nop},
  };
  const uint32_t t = c.alloc(EventHandlers::size * kActionCount);
  for (uint32_t i = 0; i < kActionCount; i++) {
    c.put(t + EventHandlers::size * i, EventHandlers::actor_handler, rows[i].first);
    c.put(t + EventHandlers::size * i, EventHandlers::event_handler, rows[i].second);
  }
  c.data().put_u32(game::world::kEventHandlerDirectory + 4u * kEventTypeEngine, t);
}

// An event of the level's type; its actor handler runs when it names this
// level, its plain handler when it names another.
Record event(bool actor_form, uint32_t mask, uint16_t slot, EngineAction action, uint8_t bit, uint16_t value,
             uint16_t scene_value = 0) {
  Record e =
      lv::placement_event(actor_form ? kLevelId : lv::kLevelId, mask, slot, kEventTypeEngine, action, bit, scene_value);
  e.set(game::world::PlacementEvent::value, value);
  return e;
}

Blob events() {
  const uint16_t music = kMusicId, sound = static_cast<uint16_t>(sound::kTriggerSound), ambient = kAmbientId;
  const uint16_t line = static_cast<uint16_t>(sound::kLine);
  std::vector<std::pair<int32_t, Record>> by_id;
  uint8_t bit = kFirstPlayBit;
  // Arriving on the floor (the first frame of play): music, sound, ambience
  // and a line, each through the checker's actor form and the plain form.
  for (const auto& [action, value] : {std::pair{kActionMusic, music}, std::pair{kActionSound, sound},
                                      std::pair{kActionAmbient, ambient}, std::pair{kActionVoice, line}})
    for (bool actor_form : {true, false})
      by_id.push_back({lv::kAreaFloor, event(actor_form, lv::kPlayerArrives, kSlotChecker, action, bit++, value)});
  // Arriving on the slope: the cut-scene player's start key and end notice,
  // and the checker's flag taken away.
  by_id.push_back(
      {lv::kAreaSlope, event(true, lv::kPlayerArrives, kSlotChecker, kActionStartKey, bit++, 0, kStartKey)});
  by_id.push_back({lv::kAreaSlope, event(false, lv::kPlayerArrives, kSlotChecker, kActionStartKey, bit++, 0)});
  by_id.push_back({lv::kAreaSlope, event(true, lv::kPlayerArrives, kSlotChecker, kActionClearFlag, bit++, 0)});
  by_id.push_back({lv::kAreaSlope, event(false, lv::kPlayerArrives, kSlotChecker, kActionClearFlag, kNopBit, 0)});
  // ... and a group of two, counted down by their firing: once both have
  // fired, both are triggered; the second plays its sound after a delay,
  // through an event timer, and shows the level's message.
  namespace ev = game::world;
  for (uint32_t k = 0; k < 2; k++) {
    Record e = event(false, lv::kPlayerArrives, kSlotChecker, kActionSound, static_cast<uint8_t>(kGroupBits[k]), sound);
    e.set(ev::PlacementEvent::group, kGroup);
    if (k == 1) {
      e.set(ev::PlacementEvent::flags, ev::kEventDelayed).set(ev::PlacementEvent::message, kMessage);
      e.set(ev::PlacementEvent::delay, static_cast<uint16_t>(std::bit_cast<uint32_t>(kGroupDelay) >> 16));
    }
    by_id.push_back({lv::kAreaSlope, e});
  }
  // Fired in an earlier visit: the cut-scene requests in both forms (the
  // actor form's scene retires the level's creatures first) and a sound
  // again, replayed at the level's start (cut-scenes refused there).
  const uint16_t none = 0xFFFF;
  by_id.push_back(
      {lv::kAreaLedge, event(true, 0, kSlotChecker, kActionCutscene, kReplayedBits[0], none, kRetireScene)});
  by_id.push_back(
      {lv::kAreaLedge, event(false, 0, kSlotChecker, kActionCutscene, kReplayedBits[1], none, lv::kEndCutscene)});
  by_id.push_back({lv::kAreaLedge, event(true, 0, kSlotChecker, kActionSound, kReplayedBits[2], sound)});
  by_id.push_back({lv::kAreaLedge, event(false, 0, kSlotChecker, kActionMusic, kReplayedBits[3], music)});
  return lv::events_block({}, by_id);
}

Blob persistence() {
  const uint32_t triangles = static_cast<uint32_t>(lv::collision_mesh().triangles.size());
  return persistence_block(triangles, 64, 64, 64, {},
                           std::vector<uint32_t>(std::begin(kReplayedBits), std::end(kReplayedBits)));
}

Blob level_info() {
  Record info(0x18);
  info.bytes_at(0, lv::level_info_entry());
  info.set(game::world::LevelInfo::unit, kLevelUnit);
  info.set(game::world::LevelInfo::backdrop_index, 0);
  return info.bytes();
}

// --- the cells' further instances and lights ---

// A small flickering orange light over the west cell's props, and the
// game's flicker table it follows: a slow wave of a tenth of the light.
Record flickering_light() {
  using rd::LightPlacement;
  Record l(LightPlacement::size);
  const int32_t centre[3] = {static_cast<int32_t>(kFlickerAt[0]), 150, static_cast<int32_t>(kFlickerAt[1])};
  for (uint32_t k = 0; k < 3; k++) l.set(LightPlacement::centre[k], centre[k]).set(LightPlacement::scale[k], 300);
  l.set(LightPlacement::falloff, 50).set(LightPlacement::ambient, 40).set(LightPlacement::type, rd::kLightSphere);
  l.set(LightPlacement::flicker, 1);
  const uint32_t colour[3] = {255, 140, 40};
  for (uint32_t k = 0; k < 3; k++) l.set(LightPlacement::colour[k], colour[k]);
  return l;
}

void flicker_table(Cart& c) {
  for (uint32_t i = 0; i < rd::light_data::kFlickerTableSize; i++)
    c.data().put_u8(rd::light_data::kFlickerTable + i,
                    static_cast<uint8_t>(static_cast<int8_t>(std::lround(12.0 * std::sin(6.2831853 * i / 30.0)))));
}

uint16_t hi16(float f) { return static_cast<uint16_t>(std::bit_cast<uint32_t>(f) >> 16); }

// A second-form instance of a prop's model, at its floor, half size.
Record instance(uint16_t type, std::array<float, 2> at, uint16_t flags, float above = 0.0f) {
  using game::world::InstancePlacement;
  Record p(InstancePlacement::size);
  p.set(InstancePlacement::word, 1u);
  const float xyz[3] = {at[0], lv::floor_at(at) + above, at[1]};
  for (uint32_t k = 0; k < 3; k++) p.set(InstancePlacement::position[k], xyz[k]).set(InstancePlacement::scale[k], 0.5f);
  const float box[6] = {-128.0f, 0.0f, -128.0f, 128.0f, 128.0f, 128.0f};
  for (uint32_t k = 0; k < 6; k++) p.set(InstancePlacement::box[k], hi16(box[k]));
  p.set(InstancePlacement::type_index, type).set(InstancePlacement::floor_index, game::world::kNoInstanceFloor);
  p.set(InstancePlacement::placement_index, lv::kDescScenery)
      .set(InstancePlacement::flags, static_cast<uint8_t>(flags));
  p.set(InstancePlacement::quat[3], 127);
  return p;
}

// A first-form instance on the level's grid (level units), a quarter turn.
Record compact(uint16_t type, std::array<float, 2> at) {
  using game::world::CompactPlacement;
  Record p(CompactPlacement::size);
  p.set(CompactPlacement::word, 1u).set(CompactPlacement::scale, 0.5f).set(CompactPlacement::type_index, type);
  p.set(CompactPlacement::floor_index, game::world::kNoInstanceFloor).set(CompactPlacement::flags, 0);
  p.set(CompactPlacement::placement_index, lv::kDescScenery).set(CompactPlacement::height, 0);
  const int8_t box[6] = {-100, 100, 0, 110, -100, 100};
  for (uint32_t k = 0; k < 6; k++) p.set(CompactPlacement::box[k], box[k]);
  p.set(CompactPlacement::code, 1);
  p.set(CompactPlacement::x, static_cast<uint8_t>(at[0] / kLevelUnit));
  p.set(CompactPlacement::z, static_cast<uint8_t>(at[1] / kLevelUnit));
  return p;
}

// Level entry 2, the point sets: each an OffsetBlock of its header {end
// rule, point count} and its 28-byte points {x, y, z, floor triangle (-1
// none), angle, ...}.
Blob point_sets() {
  using game::world::PointSetPoint;
  Blob header;
  levelkit::put_be16(header, static_cast<uint16_t>(game::behaviour::world::kPathLoop));
  levelkit::put_be16(header, static_cast<uint16_t>(std::size(kRoutePoints)));
  levelkit::put_be32(header, 0);
  std::vector<Record> points;
  for (const auto& at : kRoutePoints) {
    Record r(PointSetPoint::size);
    r.set(guest::Field<float>{0x00}, at[0]).set(guest::Field<float>{0x04}, lv::floor_at(at));
    r.set(guest::Field<float>{0x08}, at[1]).set(PointSetPoint::triangle, 0xFFFFFFFFu);
    points.push_back(r);
  }
  return levelkit::offset_block(
      {levelkit::offset_block({header, levelkit::array_block(PointSetPoint::size, levelkit::concat(points))})});
}

Blob container(const Blob& placements_entry, const Kinds& k) {
  // In the west cell: the tiles' model on the grid, and two of the stripes'
  // drawn after the level's geometry, farthest first.
  lv::CellExtras extra(1);
  extra[0].compact.push_back(compact(k.tiles, kGridPropAt));
  for (const auto& at : kSortedPropsAt)
    extra[0].instances.push_back(instance(k.stripes, at, game::world::kInstanceDepthSorted));
  extra[0].lights.push_back(flickering_light());
  // High above the ground, out of every light's reach: lit by the fill.
  extra[0].instances.push_back(instance(k.checker, kHighPropAt, 0, kHighPropHeight));
  // The first level's pickup, and the spinner.
  const std::vector<Record> items = {lv::item_placement(lv::kTypePickup, lv::kDescPickup, lv::kPickupAt, 0),
                                     lv::item_placement(k.spinner, k.spinner_desc, kSpinnerAt, kSpinnerPersistBit)};
  return levelkit::offset_block_padded({level_info(), packed_entry(collision()), point_sets(), placements_entry,
                                        packed_entry(lv::cell_grid_entry()), lv::cell_data_entry(items, extra),
                                        plane_kinds(), packed_entry(events())});
}

}  // namespace

void add_engine_level(Cart& c) {
  c.set_main_entry(3, texture_table());
  c.set_main_entry(18, backdrop_table());
  backdrop_constants(c);
  plane_constants(c);
  handler_table(c);
  message(c);
  flicker_table(c);
  morph_constants(c);
  target_constants(c);
  meter_images(c);
  c.set_group_countdown(kGroup, 2);
  const Kinds kinds = add_kinds(c);
  c.add_level_data(kLevelId, container(lv::placements_block(placements(kinds)), kinds), persistence());
  c.add_start_point(kLevelCode, lv::start_point(kPlayerStart, lv::kPlayerHeading, kLevelId));
  // The target levels' key leads here too.
  c.add_start_point(static_cast<int32_t>(game::world::kTargetMeterKey),
                    lv::start_point(kPlayerStart, lv::kPlayerHeading, kLevelId));
}

}  // namespace testcart::engine
