// Moving trail nodes before they are drawn: key-mode nodes follow their
// owners, camera-facing nodes turn toward the View's camera.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/view.h"
#include "game/render/sym.h"
#include "game/render/trail.h"

namespace game::render {

using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;

namespace {

constexpr uint32_t kMtxBytes = 64;
constexpr uint32_t kTranslation = 48;  // elements 12..14 of a float matrix

uint32_t parity(Guest& g) { return kernel::words::frame_parity.get(g); }

void copy_vec3(Guest& g, uint32_t dst, uint32_t src) {
  for (uint32_t c = 0; c < 3; c++) g.write_f32(dst + 4 * c, g.f32(src + 4 * c));
}

// Steps 1 to 3 of following: true when the node was refreshed.
bool follow_owner(Guest& g, uint32_t record, uint32_t node, const guest::Global<float> (&scales)[2]) {
  const uint32_t owner = g.read(node, ModelNode::key_owner);
  if (owner == 0) return false;
  const uint32_t here = ModelNode::mtx_of(node, parity(g));
  if (owner == kNodeReleased) {
    // The owner is gone: hold last frame's place.
    const uint32_t there = ModelNode::mtx_of(node, parity(g) ^ 1);
    for (uint32_t i = 0; i < kMtxBytes; i += 4) g.write_u32(here + i, g.u32(there + i));
    g.write(node, ModelNode::key_owner, 0);
  } else {
    GuestFrame f(g, kMtxBytes);
    trail_owner_matrix(g, f.addr(), trail_owner_fixed(g, owner), trail_owner_scale(g, owner, scales));
    trail_node_take_matrix(g, record, node, f.addr());
  }
  g.write(node, ModelNode::life, g.read(g.read(record, ModelRecord::def), ModelRecordDef::node_life));
  return true;
}

}  // namespace

/// 0x0026274C model_node_follow_owner: a0 key-mode ModelRecord, a1 one of its
/// nodes. The node takes its owner's transform for this frame.
void model_node_follow_owner(Guest& g, uint32_t record, uint32_t node) {
  follow_owner(g, record, node, trail_data::node_follow_scale);
}
GUEST_ROUTINE(model_node_follow_owner);

/// 0x002610B0 model_record_follow_owners: a0 key-mode ModelRecord. Every
/// node takes its owner's transform, then the segment lengths are measured
/// again; a refreshed record gets its life back.
void model_record_follow_owners(Guest& g, uint32_t record) {
  g.write(record, ModelRecord::length, 0.0f);
  bool refreshed = false;
  for (uint32_t n = g.read(record + ModelRecord::nodes, ModelList::head); n != 0; n = g.read(n, ModelNode::next)) {
    if (follow_owner(g, record, n, trail_data::follow_scale)) refreshed = true;
    const uint32_t older = g.read(n, ModelNode::prev);
    if (older == 0) continue;
    const float d = trail_distance(g, n + ModelNode::pos.off, older + ModelNode::pos.off);
    g.write(older, ModelNode::seg_length, d);
    g.write(record, ModelRecord::length, g.read(record, ModelRecord::length) + d);
  }
  if (!refreshed) return;
  const uint32_t def = g.read(record, ModelRecord::def);
  g.write(record, ModelRecord::life, g.read(def, ModelRecordDef::life));
  if (g.read(def, ModelRecordDef::u_mode) == 2) model_record_normalise_u(g, record);
}
GUEST_ROUTINE(model_record_follow_owners);

/// 0x00260F0C model_node_facing_matrix: a0 node, a1 following node, a2 View,
/// a3 float matrix (out). Rows side, up and view direction, scaled by the
/// node's scale: up along the chain, square to the camera's line of sight.
void model_node_facing_matrix(Guest& g, uint32_t node, uint32_t next, uint32_t view, uint32_t out) {
  GuestFrame f(g, 64);
  const uint32_t d = f.addr(), v = f.addr(16), up = f.addr(32), side = f.addr(48);
  call_guest(g, sym::vec3_sub, d, node + ModelNode::pos.off, next + ModelNode::pos.off);
  call_guest(g, sym::vec3_normalize, d);
  g.write_f32(up, 0.0f), g.write_f32(up + 4, 0.0f), g.write_f32(up + 8, trail_data::view_dir_z.get(g));
  call_guest(g, sym::mtx_rotate_vector, view + game::screen::View::world_to_cam, up, v);
  g.write_f32(v + 4, -g.f32(v + 4));
  g.write_f32(v + 8, -g.f32(v + 8));
  const float dot = (g.f32(d) * g.f32(v) + g.f32(d + 4) * g.f32(v + 4)) + g.f32(d + 8) * g.f32(v + 8);
  for (uint32_t c = 0; c < 12; c += 4) g.write_f32(up + c, g.f32(d + c) - g.f32(v + c) * dot);
  call_guest(g, sym::vec3_normalize, up);
  call_guest(g, sym::vec3_cross, side, v, up);
  call_guest(g, sym::vec3_scale, side, side, g.read(node, ModelNode::scale[0]));
  call_guest(g, sym::vec3_scale, up, up, g.read(node, ModelNode::scale[1]));
  call_guest(g, sym::vec3_scale, v, v, g.read(node, ModelNode::scale[2]));
  call_guest(g, sym::mtx_identity, out);
  copy_vec3(g, out, side);
  copy_vec3(g, out + 16, up);
  copy_vec3(g, out + 32, v);
  copy_vec3(g, out + kTranslation, node + ModelNode::pos.off);
}
GUEST_ROUTINE(model_node_facing_matrix);

/// 0x002625F0 model_record_face_camera: a0 camera-facing ModelRecord, a1
/// View. Every node's matrix for this frame, from the oldest; nodes at one x
/// share the frame of the last of them, and a node with nothing newer at
/// another x keeps the frame before it, moved to its own position.
void model_record_face_camera(Guest& g, uint32_t record, uint32_t view) {
  GuestFrame f(g, kMtxBytes);
  const uint32_t m = f.addr();
  call_guest(g, sym::mtx_identity, m);
  for (uint32_t c = g.read(record + ModelRecord::nodes, ModelList::head); c != 0; c = g.read(c, ModelNode::next)) {
    uint32_t x = c, y = g.read(c, ModelNode::next);
    while (y != 0 && g.read(y, ModelNode::pos[0]) == g.read(x, ModelNode::pos[0])) {
      x = y;
      y = g.read(y, ModelNode::next);
    }
    if (y != 0)
      model_node_facing_matrix(g, x, y, view, m);
    else
      copy_vec3(g, m + kTranslation, c + ModelNode::pos.off);
    call_guest(g, sym::mtx_to_fixed, m, ModelNode::mtx_of(c, parity(g)));
  }
}
GUEST_ROUTINE(model_record_face_camera);

}  // namespace game::render
