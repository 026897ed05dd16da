// The models of the level's types: each type's data in the type data area is
// a 24-byte header naming four parts (an animation bank, the model, a clip
// table and the model's event points), all built here from boxes and a few
// clips. Models are in the game's model space, z up and y backward (the
// world matrices exchange the y and z rows, and an actor of heading h faces
// (-sin h, 0, -cos h)): their front is toward -y.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/actor/actor_model.h"
#include "game/actor/anim_select.h"
#include "game/actor/pose.h"
#include "game/records/actor/creature_moves.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/collision/collision_records.h"
#include "game/world/model_instance.h"
#include "tools/levelkit/clip.h"
#include "tools/testcart/collision_data.h"
#include "tools/testcart/combat_parts.h"
#include "tools/testcart/level_parts.h"

namespace testcart::level {

namespace {

using levelkit::ChannelSpec;
using levelkit::ClipSpec;
using levelkit::Component;
using levelkit::VertexRec;

// A box of a node, in the node's space (model units).
struct NodeBox {
  int16_t cx, cy, cz;  // centre
  int16_t hx, hy, hz;  // half extents
  int8_t parent;       // -1 for the root
  float rest[3];       // the node's place in its parent's space (the clips' constant translation)
  uint8_t colour[3];
};

struct ClipDef {
  int32_t id;
  uint16_t frames;
  float forward;  // root motion over the clip: the root's y track runs from 0 to minus this
  float bob;      // the root's z track swings by this
  std::vector<levelkit::EventSpec> events = {};  // messages the clip sends at its frames
  int32_t codec = 2;                             // of its tracks: 2 raw floats, 1 fixed-width steps, 0 cubic segments
};

struct ActorModel {
  std::vector<NodeBox> nodes;
  std::vector<ClipDef> clips;  // ids ascending
  int8_t head = -1;            // the node that turns toward what the actor looks at
};

// A quaternion component of 1 in the clips' s16 form (times the data image's quaternion unit).
constexpr int16_t kQuatOne = static_cast<int16_t>(1.0f / testcart::kQuatUnit);

// Eight corners, six faces of four vertices each with the face's normal.
void add_box(const NodeBox& b, std::vector<VertexRec>& vertices, levelkit::GeometryCode& code, uint32_t node) {
  static constexpr int8_t kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  code.matrix(static_cast<uint8_t>(node));
  uint32_t slot = 0;
  std::vector<VertexRec> face_vertices;
  for (const auto& n : kFaces) {
    // Two axes across the face, ordered so that the corners run counter-clockwise seen from outside.
    const int axis = n[0] ? 0 : n[1] ? 1 : 2;
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    const int sign = n[axis];
    const int16_t c[3] = {b.cx, b.cy, b.cz}, h[3] = {b.hx, b.hy, b.hz};
    const int su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; k++) {
      int16_t p[3];
      p[axis] = static_cast<int16_t>(c[axis] + sign * h[axis]);
      p[u] = static_cast<int16_t>(c[u] + su[k] * h[u] * sign);
      p[w] = static_cast<int16_t>(c[w] + sw[k] * h[w]);
      VertexRec v;
      v.x = p[0], v.y = p[1], v.z = p[2];
      for (int e = 0; e < 3; e++) v.c[e] = static_cast<uint8_t>(static_cast<int8_t>(n[e] * 120));
      v.c[3] = 255;
      face_vertices.push_back(v);
    }
  }
  code.load(0, static_cast<uint32_t>(face_vertices.size()));
  for (uint32_t f = 0; f < 6; f++, slot += 4) code.tri(slot, slot + 1, slot + 2).tri(slot, slot + 2, slot + 3);
  vertices.insert(vertices.end(), face_vertices.begin(), face_vertices.end());
}

// Node record: block 0 its children, block 1 its info.
Blob node_table(const std::vector<NodeBox>& nodes) {
  std::vector<Blob> records;
  for (size_t i = 0; i < nodes.size(); i++) {
    Blob children;
    levelkit::put_be32(children, 0);
    std::vector<uint32_t> kids;
    for (size_t k = 0; k < nodes.size(); k++)
      if (nodes[k].parent == static_cast<int8_t>(i)) kids.push_back(static_cast<uint32_t>(k));
    levelkit::put_be32(children, static_cast<uint32_t>(kids.size()));
    for (uint32_t k : kids) levelkit::put_be32(children, k);
    // The node's part: its box in the node's space (eight corners, the low-y
    // face first, as the part-box hook and the nearest-part query read them),
    // which every part mask shows and which takes a hit's whole damage.
    Record info(game::collision::PartBox::size);
    const NodeBox& b = nodes[i];
    const float x0 = b.cx - b.hx, x1 = b.cx + b.hx, y0 = b.cy - b.hy, y1 = b.cy + b.hy, z0 = b.cz - b.hz,
                z1 = b.cz + b.hz;
    const float xs[4] = {x0, x1, x1, x0}, zs[4] = {z0, z0, z1, z1};
    for (uint32_t k = 0; k < 8; k++) {
      const float corner[3] = {xs[k % 4], k < 4 ? y0 : y1, zs[k % 4]};
      for (uint32_t e = 0; e < 3; e++) info.set(guest::Field<float>{12 * k + 4 * e}, corner[e]);
    }
    info.set(game::actor::PoseNodeInfo::flags, 0);
    info.set(game::behaviour::collision::HitZone::factor, 1.0f);
    info.set(game::collision::PartBox::variants, 0xFFFFFFFFu);
    records.push_back(levelkit::offset_block_padded({children, info.bytes()}));
  }
  return levelkit::offset_block_padded(records);
}

Blob empty_list() {
  Blob b;
  levelkit::put_be32(b, 0);
  levelkit::put_be32(b, 0);
  return b;
}

levelkit::ModelSpec mesh_of(const ActorModel& m) {
  levelkit::GroupSpec group;
  std::vector<levelkit::PartSpec> parts;
  // One part a node, each in the node's colour.
  for (size_t i = 0; i < m.nodes.size(); i++) {
    levelkit::GeometryCode code;
    add_box(m.nodes[i], group.vertices, code, static_cast<uint32_t>(i));
    levelkit::RomMaterialSpec mat;
    for (int e = 0; e < 3; e++) mat.prim[e] = m.nodes[i].colour[e];
    mat.prim[3] = 255;
    parts.push_back({mat, code.end()});
  }
  group.parts = parts;
  levelkit::ModelSpec spec;
  spec.groups.push_back(group);
  spec.entry1 = node_table(m.nodes);
  spec.entry3 = levelkit::offset_block({empty_list()});  // the one part's attachment list, empty
  spec.entry4 = levelkit::offset_block({});
  spec.entry5 = levelkit::offset_block({});  // no colour offsets
  return spec;
}

// The model's local box over every node's box at its rest place.
std::array<float, 6> local_box(const ActorModel& m) {
  std::array<float, 6> box = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
  for (const NodeBox& n : m.nodes) {
    float at[3] = {0.0f, 0.0f, 0.0f};
    for (int8_t p = static_cast<int8_t>(&n - m.nodes.data()); p >= 0; p = m.nodes[static_cast<size_t>(p)].parent)
      for (int e = 0; e < 3; e++) at[e] += m.nodes[static_cast<size_t>(p)].rest[e];
    const int16_t c[3] = {n.cx, n.cy, n.cz}, h[3] = {n.hx, n.hy, n.hz};
    for (int e = 0; e < 3; e++) {
      box[e] = std::min(box[e], at[e] + static_cast<float>(c[e] - h[e]));
      box[3 + e] = std::max(box[3 + e], at[e] + static_cast<float>(c[e] + h[e]));
    }
  }
  return box;
}

Blob bank_of(const ActorModel& m) {
  namespace bh = game::actor::bank_header;
  Record header(0x20);
  const std::array<float, 6> box = local_box(m);
  for (uint32_t e = 0; e < 6; e++) header.set(guest::Field<float>{4 * e}, box[e]);
  header.set(bh::first_head_node, m.head).set(bh::last_head_node, m.head);
  header.set(bh::head_nodes, static_cast<int8_t>(m.head >= 0 ? 1 : 0));
  Blob clips;
  levelkit::put_be32(clips, static_cast<uint32_t>(m.nodes.size()));
  levelkit::put_be32(clips, static_cast<uint32_t>(m.clips.size()));
  for (const ClipDef& c : m.clips) levelkit::put_be32(clips, static_cast<uint32_t>(c.id));
  return levelkit::offset_block_padded({header.bytes(), clips});
}

// The creature's strike: half way through its swing, a hit of kStrikeDamage
// reaching kStrikeRange from a point 60 units ahead of it at chest height.
levelkit::EventSpec strike_event() {
  levelkit::EventSpec e;
  e.frame = 5;
  e.message = kMessageStrike;
  e.offset[1] = -60.0f, e.offset[2] = 40.0f;
  e.arg1 = static_cast<uint32_t>(kStrikeRange) << 16 | static_cast<uint16_t>(kStrikeDamage);
  return e;
}

// A root track component's per-frame values as the clip's codec stores
// them: raw floats, 6-bit steps between its bounds, or one cubic segment
// through four of its values over the whole clip.
Component root_component(const std::vector<float>& v, int32_t codec) {
  if (codec == 2) return Component::raw(v);
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  const float min = *lo, max = *hi > *lo ? *hi : *lo + 1.0f;
  auto step = [&](float x) { return static_cast<uint32_t>(std::lround((x - min) / (max - min) * 63.0f)); };
  if (codec == 1) {
    std::vector<uint32_t> steps;
    for (float x : v) steps.push_back(step(x));
    return Component::fixed(min, max, 6, steps);
  }
  const size_t n = v.size();
  return Component::curve(
      min, max, 6, {{static_cast<uint32_t>(n), {step(v[0]), step(v[n / 3]), step(v[2 * n / 3]), step(v[n - 1])}}});
}

Blob clip_of(const ActorModel& m, const ClipDef& c) {
  ClipSpec s;
  s.frames = c.frames;
  s.codec = c.codec;
  s.blend_frames = 4;
  s.loop_frame = 0xFFFF;
  s.rate = 1.0f;
  s.events = c.events;
  for (size_t i = 0; i < m.nodes.size(); i++) {
    ChannelSpec ch;
    for (int e = 0; e < 3; e++) ch.translation[e] = m.nodes[i].rest[e];
    ch.rotation[3] = kQuatOne;
    if (i == 0 && (c.forward != 0.0f || c.bob != 0.0f)) {
      // The root's motion: forward along -y, a bob in z.
      std::vector<float> x(c.frames, m.nodes[0].rest[0]), y, z;
      for (uint16_t f = 0; f < c.frames; f++) {
        y.push_back(-c.forward * static_cast<float>(f) / static_cast<float>(c.frames - 1));
        z.push_back(m.nodes[0].rest[2] + c.bob * std::sin(6.2831853f * static_cast<float>(f) / c.frames));
      }
      s.translation_tracks.push_back(
          {root_component(x, c.codec), root_component(y, c.codec), root_component(z, c.codec)});
      ch.translation_track = 0;
    }
    s.channels.push_back(ch);
  }
  return levelkit::build_stored_clip(s);
}

Blob clip_table_of(const ActorModel& m) {
  std::vector<Blob> clips;
  for (const ClipDef& c : m.clips) clips.push_back(clip_of(m, c));
  return levelkit::offset_block_padded(clips);
}

// A type's data: the header and its four parts, offsets from the header.
Blob type_data(const Blob& bank, const Blob& model, const Blob& clips, const Blob& events) {
  return levelkit::offset_block_padded({bank, model, clips, events});
}

constexpr uint8_t kSkin[3] = {220, 170, 130}, kShirt[3] = {40, 90, 200}, kGreen[3] = {60, 160, 60},
                  kRed[3] = {200, 40, 40}, kGrey[3] = {140, 140, 150}, kGold[3] = {230, 200, 40},
                  kBrown[3] = {120, 80, 40};

NodeBox box(int16_t hx, int16_t hy, int16_t hz, int16_t cz, int8_t parent, std::array<float, 3> rest,
            const uint8_t (&colour)[3]) {
  return {0, 0, cz, hx, hy, hz, parent, {rest[0], rest[1], rest[2]}, {colour[0], colour[1], colour[2]}};
}

ActorModel model_of(TypeIndex type) {
  ActorModel m;
  switch (type) {
    case kTypePlayer:
      // A body and a head; the clips the player's states and moves ask for.
      m.nodes = {box(20, 14, 50, 50, -1, {0, 0, 0}, kShirt), box(14, 14, 14, 14, 0, {0, 0, 100}, kSkin)};
      m.clips = {{kAnimIdle, 2, 0, 0},
                 {kAnimPlayerSwimIdle, 8, 0, 2},
                 {kAnimPlayerWalk, 16, 128, 3},
                 {kAnimPlayerWalkBack, 16, -96, 3},
                 {kAnimPlayerLand, 6, 0, 0},
                 {kAnimPlayerSwim, 16, 96, 0},
                 {kAnimPlayerSwimBack, 16, -64, 0},
                 {kAnimPlayerStroke, 12, 48, 0}};
      break;
    case kTypeHeldItem:
      m.nodes = {box(4, 20, 4, 0, -1, {10, -30, 40}, kGrey)};
      m.clips = {{kAnimIdle, 2, 0, 0}};
      for (const combat::HeldClip& h : combat::held_clips())
        m.clips.push_back({h.id, h.frames, 0.0f, h.kick, h.events, h.codec});
      break;
    case kTypeCreature:
      // A walking creature: body and head; it turns its head toward what it sees.
      m.nodes = {box(30, 40, 25, 35, -1, {0, 0, 0}, kGreen), box(16, 16, 16, 0, 0, {0, -40, 60}, kRed)};
      m.head = 1;
      m.clips = {{kAnimIdle, 2, 0, 0},
                 {kAnimCreatureWalk, 16, 64, 3},
                 {kAnimCreatureRun, 12, 120, 4},
                 {kAnimCreatureAttack, 10, 0, 6, {strike_event()}},
                 {kAnimCreatureHurt, 8, 0, 0}};
      break;
    case kTypeSwitch:
      m.nodes = {box(20, 20, 40, 40, -1, {0, 0, 0}, kGrey), box(6, 6, 30, 30, 0, {0, 0, 80}, kRed)};
      m.clips = {{kAnimIdle, 2, 0, 0}, {kAnimOn, 10, 0, 0}, {kAnimOff, 10, 0, 0}};
      break;
    case kTypeDoor:
      m.nodes = {box(100, 10, 100, 100, -1, {0, 0, 0}, kBrown)};
      m.clips = {{kAnimIdle, 2, 0, 0}, {kAnimOpen, 20, 0, 0}, {kAnimClose, 20, 0, 0}};
      break;
    case kTypeTrigger:
      m.nodes = {box(4, 4, 4, 4, -1, {0, 0, 0}, kGrey)};
      m.clips = {{kAnimIdle, 2, 0, 0}};
      break;
    case kTypePickup:
      m.nodes = {box(15, 15, 15, 15, -1, {0, 0, 0}, kGold)};
      m.clips = {{kAnimIdle, 2, 0, 0}};
      break;
    default: throw std::invalid_argument("no actor model of this type");
  }
  return m;
}

}  // namespace

Blob actor_type_data(TypeIndex type) {
  return actor_type_data(type, [](levelkit::ModelSpec&) {});
}

Blob actor_type_data(TypeIndex type, const std::function<void(levelkit::ModelSpec&)>& edit) {
  const ActorModel m = model_of(type);
  levelkit::ModelSpec mesh = mesh_of(m);
  edit(mesh);
  return type_data(bank_of(m), levelkit::rom_model(mesh), clip_table_of(m), empty_list());
}

Blob creature_type_data_with(const std::vector<std::pair<int32_t, uint16_t>>& still_clips) {
  ActorModel m = model_of(kTypeCreature);
  for (const auto& [id, frames] : still_clips) m.clips.push_back({id, frames, 0.0f, 0.0f});
  std::sort(m.clips.begin(), m.clips.end(), [](const ClipDef& a, const ClipDef& b) { return a.id < b.id; });
  return type_data(bank_of(m), levelkit::rom_model(mesh_of(m)), clip_table_of(m), empty_list());
}

Blob creature_type_data_sending(int32_t clip, uint16_t frames, const std::vector<levelkit::EventSpec>& events) {
  ActorModel m = model_of(kTypeCreature);
  std::erase_if(m.clips, [&](const ClipDef& d) { return d.id == clip; });
  m.clips.push_back({clip, frames, 0.0f, 0.0f, events});
  std::sort(m.clips.begin(), m.clips.end(), [](const ClipDef& a, const ClipDef& b) { return a.id < b.id; });
  return type_data(bank_of(m), levelkit::rom_model(mesh_of(m)), clip_table_of(m), empty_list());
}

Blob scenery_type_data(uint32_t cell) {
  // A scenery model has no nodes and no clips: its bank names none.
  Blob clips;
  levelkit::put_be32(clips, 0);
  levelkit::put_be32(clips, 0);
  return type_data(levelkit::offset_block_padded({Record(0x20).bytes(), clips}),
                   levelkit::rom_model(ground_model(cell)), levelkit::offset_block({}), empty_list());
}

}  // namespace testcart::level
