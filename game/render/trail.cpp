// The ModelSystem's trail records (0x002606E8 .. 0x00262940): the vertex
// budget, attaching records to their owners, laying nodes, aging, detaching
// and releasing. Drawing is trail_draw.cpp's.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/object_records.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/render/texture.h"
#include "game/render/trail.h"
#include "game/world/sym.h"

namespace game::render {

using game::actor::Actor;
using game::player::ObjectInstance;
using game::player::ObjectType;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;

namespace {

constexpr uint32_t kMtxBytes = 64;
constexpr uint32_t kActorKeepsTrails = 0x10000;  // Actor::flags: its records stay attached

uint32_t def_of(Guest& g, uint32_t record) { return g.read(record, ModelRecord::def); }

// Adds a node at the owner's fixed transform, scaled, to a record with life left.
void lay_node_from_fixed(Guest& g, uint32_t ms, uint32_t record, uint32_t fixed, float scale) {
  if (!(g.read(record, ModelRecord::life) > 0.0f)) return;
  GuestFrame f(g, kMtxBytes);
  trail_owner_matrix(g, f.addr(), fixed, scale);
  model_record_add_node(g, ms, record, f.addr());
}

void scale_and_clamp(Guest& g, uint32_t mtx, float scale) {
  call_guest(g, sym::mtx_prescale, mtx, scale, scale, scale);
  call_guest(g, sym::mtx_clamp, mtx);
}

}  // namespace

float trail_distance(Guest& g, uint32_t a, uint32_t b) {
  GuestFrame f(g, 16);
  call_guest(g, sym::vec3_sub, f.addr(), a, b);
  const float x = g.f32(f.addr()), y = g.f32(f.addr(4)), z = g.f32(f.addr(8));
  return call_guest<float>(g, sym::sqrtf, x * x + y * y + z * z);
}

uint32_t trail_owner_fixed(Guest& g, uint32_t object) {
  return object + ObjectInstance::mtx + kMtxBytes * kernel::words::frame_parity.get(g);
}

void trail_owner_matrix(Guest& g, uint32_t mtx, uint32_t fixed, float scale) {
  call_guest(g, sym::mtxf_from_fixed, mtx, fixed);
  scale_and_clamp(g, mtx, scale);
}

void trail_node_take_matrix(Guest& g, uint32_t record, uint32_t node, uint32_t mtx) {
  call_guest(g, sym::mtx_get_translation, mtx, node + ModelNode::pos.off);
  if (g.read(record, ModelRecord::flags) & kTrailCameraFacing)
    call_guest(g, sym::mtx_get_scale, mtx, node + ModelNode::scale.off);
  else
    call_guest(g, sym::mtx_to_fixed, mtx, ModelNode::mtx_of(node, kernel::words::frame_parity.get(g)));
}

float trail_owner_scale(Guest& g, uint32_t object, const guest::Global<float> (&pair)[2]) {
  const uint32_t type = g.read(object, ObjectInstance::type);
  return pair[g.read(type, ObjectType::is_model) != 0 ? 1 : 0].get(g);
}

void model_record_normalise_u(Guest& g, uint32_t record) {
  const float total = g.read(record, ModelRecord::length);
  if (!(total > 0.0f)) return;
  float sum = 0.0f;
  for (uint32_t n = g.read(record + ModelRecord::nodes, ModelList::head); n != 0; n = g.read(n, ModelNode::next)) {
    g.write(n, ModelNode::u, sum / total);
    sum = sum + g.read(n, ModelNode::seg_length);
  }
}

uint32_t model_node_alloc(Guest& g, uint32_t ms, uint32_t record);

/// 0x002606E8 model_record_add_node: a0 ModelSystem, a1 ModelRecord, a2 float
/// matrix. Lays a new newest node there; 0 when no node is free.
uint32_t model_record_add_node(Guest& g, uint32_t ms, uint32_t record, uint32_t mtx) {
  const uint32_t node = model_node_alloc(g, ms, record);
  if (node == 0) return 0;
  const uint32_t def = def_of(g, record);
  g.write(record, ModelRecord::idle_updates, 0);
  g.write(node, ModelNode::key_owner, 0);
  g.write(node, ModelNode::life, g.read(def, ModelRecordDef::node_life));
  call_guest(g, sym::mtx_get_translation, mtx, node + ModelNode::pos.off);
  if (g.read(record, ModelRecord::flags) & kTrailCameraFacing) {
    call_guest(g, sym::mtx_get_scale, mtx, node + ModelNode::scale.off);
  } else {
    call_guest(g, sym::mtx_to_fixed, mtx, ModelNode::mtx_of(node, 0));
    call_guest(g, sym::mtx_to_fixed, mtx, ModelNode::mtx_of(node, 1));
  }
  g.write(node, ModelNode::seg_length, 0.0f);
  g.write(node, ModelNode::u, 0.0f);
  const uint32_t older = g.read(node, ModelNode::prev);
  if (older != 0) {
    const float d = trail_distance(g, node + ModelNode::pos.off, older + ModelNode::pos.off);
    g.write(older, ModelNode::seg_length, d);
    g.write(record, ModelRecord::length, g.read(record, ModelRecord::length) + d);
  }
  if (g.read(def, ModelRecordDef::u_mode) != 0) {
    if (older != 0)
      g.write(
          record, ModelRecord::u_acc,
          g.read(record, ModelRecord::u_acc) + g.read(older, ModelNode::seg_length) * trail_data::u_per_length.get(g));
    g.write(node, ModelNode::u, g.read(record, ModelRecord::u_acc));
  } else {
    model_record_normalise_u(g, record);
  }
  return node;
}
GUEST_ROUTINE(model_record_add_node);

void model_node_free(Guest& g, uint32_t ms, uint32_t record, uint32_t node);

/// 0x00260CC4 model_record_update: a0 ModelSystem, a1 ModelRecord. Ages the
/// record and its nodes by the frame step scaled for its owner; 1 while it
/// lives, 0 when it is finished.
int32_t model_record_update(Guest& g, uint32_t ms, uint32_t record) {
  const auto& step_word = kernel::words::frame_step;
  const float saved = step_word.get(g);
  const uint32_t flags = g.read(record, ModelRecord::flags);
  if (flags & kTrailObjectOwner) step_word.set(g, saved * time_scale_objects.get(g));
  if (flags & kTrailActorOwner) step_word.set(g, step_word.get(g) * time_scale_actors.get(g));
  const float step = step_word.get(g);
  if (flags & kTrailKeyMode) {
    const int32_t idle = g.read(record, ModelRecord::idle_updates) + 1;
    g.write(record, ModelRecord::idle_updates, idle);
    if (idle >= 3) g.write(record, ModelRecord::owner, 0);
  }
  if (g.read(record, ModelRecord::anim_hold) >= 0.0f)
    g.write(record, ModelRecord::anim_timer, g.read(record, ModelRecord::anim_timer) + step);
  float life = g.read(record, ModelRecord::life) - step;
  if (life < 0.0f) life = 0.0f;
  g.write(record, ModelRecord::life, life);
  for (uint32_t n = g.read(record + ModelRecord::nodes, ModelList::head); n != 0;) {
    const uint32_t next = g.read(n, ModelNode::next);
    float nl = g.read(n, ModelNode::life);
    if (life <= 0.0f && nl > 0.0f) nl = 0.0f;
    if (nl > 0.0f) {
      nl = nl - step;
      g.write(n, ModelNode::life, nl < 0.0f ? 0.0f : nl);
    } else {
      nl = nl - trail_data::expired_step.get(g);
      g.write(n, ModelNode::life, nl);
      if (nl < trail_data::expired_floor.get(g)) model_node_free(g, ms, record, n);
    }
    n = next;
  }
  const uint32_t owner = g.read(record, ModelRecord::owner);
  if (owner != 0 && (flags & kTrailActorOwner) && !(g.read(owner, Actor::flags) & kActorKeepsTrails))
    model_record_detach(g, record);
  step_word.set(g, saved);
  const bool has_nodes = g.read(record + ModelRecord::nodes, ModelList::count) != 0;
  return (has_nodes || (g.read(record, ModelRecord::life) != 0.0f && g.read(record, ModelRecord::owner) != 0)) ? 1 : 0;
}
GUEST_ROUTINE(model_record_update);

/// 0x00261AC8 model_records_release_owner (also model_node_position): a0
/// ModelSystem, a1 the object going away. Its key-mode nodes stay where it
/// was last drawn; its own records get a last node there and are detached.
void model_records_release_owner(Guest& g, uint32_t ms, uint32_t object) {
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0;
       r = g.read(r, ModelRecord::next)) {
    const uint32_t flags = g.read(r, ModelRecord::flags);
    if (flags & kTrailKeyMode) {
      for (uint32_t n = g.read(r + ModelRecord::nodes, ModelList::head); n != 0; n = g.read(n, ModelNode::next)) {
        if (g.read(n, ModelNode::key_owner) != object) continue;
        GuestFrame f(g, kMtxBytes);
        trail_owner_matrix(g, f.addr(), trail_owner_fixed(g, object),
                           trail_owner_scale(g, object, trail_data::release_key_scale));
        trail_node_take_matrix(g, r, n, f.addr());
        g.write(n, ModelNode::life, g.read(def_of(g, r), ModelRecordDef::node_life));
        g.write(n, ModelNode::key_owner, kNodeReleased);
      }
    } else if (g.read(r, ModelRecord::owner) == object) {
      if (flags & kTrailObjectOwner)
        lay_node_from_fixed(g, ms, r, trail_owner_fixed(g, object),
                            trail_owner_scale(g, object, trail_data::release_last_scale));
      model_record_detach(g, r);
    }
  }
}
GUEST_ROUTINE(model_records_release_owner);

/// 0x00261D6C model_record_attach: a0 ModelSystem, a1 model object, a2
/// ModelRecordDef index. In key mode an object of the same key and id joins
/// that record instead; with no record free nothing changes.
void model_record_attach(Guest& g, uint32_t ms, uint32_t object, int32_t index) {
  const uint32_t type_flags = g.read(g.read(object, ObjectInstance::type), ObjectType::flags);
  const bool key_mode = (type_flags & game::player::kTypeTrailKeyMode) != 0;
  const uint32_t key = g.read(object, ObjectInstance::source);
  const int32_t id = g.read(object, ObjectInstance::type_id);
  uint32_t r = key_mode ? model_record_find(g, ms, key, id) : 0;
  if (r == 0) {
    r = model_pool_take(g, ms + ModelSystem::record_pair);
    if (r == 0) return;
    const uint32_t def = call_guest<uint32_t>(g, sym::world_table64_entry, game::world::World::base, index);
    g.write(r, ModelRecord::def, def);
    g.write(r, ModelRecord::shape_a, g.u32(kModelShapeTable + 4u * g.read(def, ModelRecordDef::shape_a)));
    g.write(r, ModelRecord::shape_b, g.u32(kModelShapeTable + 4u * g.read(def, ModelRecordDef::shape_b)));
    model_list_init(g, r + ModelRecord::nodes);
    uint32_t flags = (type_flags & game::player::kTypeTrailCameraFacing) ? kTrailObjectOwner | kTrailCameraFacing
                                                                         : kTrailObjectOwner;
    if (key_mode) {
      flags |= kTrailKeyMode;
      g.write(r, ModelRecord::owner, key);
      g.write(r, ModelRecord::id, id);
    } else {
      g.write(r, ModelRecord::owner, object);
      g.write(r, ModelRecord::id, -1);
    }
    g.write(r, ModelRecord::flags, flags);
    g.write(r, ModelRecord::life, g.read(def, ModelRecordDef::life));
    for (auto f : {ModelRecord::u_acc, ModelRecord::anim_hold, ModelRecord::anim_timer, ModelRecord::length})
      g.write(r, f, 0.0f);
    g.write(r, ModelRecord::idle_updates, 0);
    const int32_t tex = g.read(def, ModelRecordDef::texture);
    g.write(r, ModelRecord::texture, tex);
    g.write(r, ModelRecord::random_frame, -1);
    if (tex != -1) tex_handle_set_world(g, r + ModelRecord::tex, tex);
  }
  g.write(object, ObjectInstance::model_count, static_cast<uint8_t>(g.read(object, ObjectInstance::model_count) + 1));
  if (key_mode) {
    GuestFrame f(g, kMtxBytes);
    call_guest(g, sym::mtx_identity, f.addr());
    const uint32_t node = model_record_add_node(g, ms, r, f.addr());
    if (node != 0) g.write(node, ModelNode::key_owner, object);
  }
}
GUEST_ROUTINE(model_record_attach);

void model_records_update(Guest& g, uint32_t ms);

/// 0x00261F64 model_system_init: a0 ModelSystem. All 32 records and 96 nodes free, in address order.
void model_system_init(Guest& g, uint32_t ms) {
  model_pool_build(g, ms + ModelSystem::record_pair, ms + ModelSystem::record_array, ModelRecord::size,
                   ModelSystem::kRecords);
  model_list_init(g, ms + ModelSystem::free_nodes);
  for (uint32_t i = 0; i < ModelSystem::kNodes; i++)
    model_list_append(g, ms + ModelSystem::free_nodes, ModelSystem::node(ms, i));
  call_guest(g, sym::model_system_update, ms);
}
GUEST_ROUTINE(model_system_init);

/// 0x00261FDC model_system_update: a0 ModelSystem. Nothing ages while the game is paused.
void model_system_update(Guest& g, uint32_t ms) {
  if (kernel::state::paused.get(g) == 0) model_records_update(g, ms);
}
GUEST_ROUTINE(model_system_update);

/// 0x00262004 model_vertex_alloc: a0 ModelSystem, a1 n. n consecutive
/// vertices of this frame's half, or 0 (nothing changes) when fewer are left.
uint32_t model_vertex_alloc(Guest& g, uint32_t ms, int32_t n) {
  const int32_t left = g.read(ms, ModelSystem::vertices_left);
  if (left < n) return 0;
  const uint32_t v = g.read(ms, ModelSystem::next_vertex);
  g.write(ms, ModelSystem::vertices_left, left - n);
  g.write(ms, ModelSystem::next_vertex, v + ModelSystem::kVertexBytes * static_cast<uint32_t>(n));
  return v;
}
GUEST_ROUTINE(model_vertex_alloc);

/// 0x0026203C model_vertex_buffer_flip: a0 ModelSystem. The frame's budget, in this parity's half.
void model_vertex_buffer_flip(Guest& g, uint32_t ms) {
  g.write(ms, ModelSystem::vertices_left, ModelSystem::kVertexBudget);
  g.write(ms, ModelSystem::next_vertex,
          ms + ModelSystem::vertices +
              ModelSystem::kVertexBudget * ModelSystem::kVertexBytes * kernel::words::frame_parity.get(g));
}
GUEST_ROUTINE(model_vertex_buffer_flip);

/// 0x00262180 model_node_alloc: a0 ModelSystem, a1 ModelRecord. A free node
/// as the record's newest; 0 when none is free.
uint32_t model_node_alloc(Guest& g, uint32_t ms, uint32_t record) {
  const uint32_t n = g.read(ms + ModelSystem::free_nodes, ModelList::head);
  if (n == 0) return 0;
  model_list_remove(g, ms + ModelSystem::free_nodes, n);
  model_list_append(g, record + ModelRecord::nodes, n);
  return n;
}
GUEST_ROUTINE(model_node_alloc);

/// 0x002621CC model_node_free: a0 ModelSystem, a1 ModelRecord, a2 its node;
/// its segment leaves the record's length.
void model_node_free(Guest& g, uint32_t ms, uint32_t record, uint32_t node) {
  g.write(record, ModelRecord::length, g.read(record, ModelRecord::length) - g.read(node, ModelNode::seg_length));
  model_list_remove(g, record + ModelRecord::nodes, node);
  model_list_append(g, ms + ModelSystem::free_nodes, node);
}
GUEST_ROUTINE(model_node_free);

/// 0x0026222C model_records_set_transform: a0 ModelSystem, a1 owner, a2 its
/// array of float matrices. A node at each record's chosen element.
void model_records_set_transform(Guest& g, uint32_t ms, uint32_t owner, uint32_t matrices) {
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0;
       r = g.read(r, ModelRecord::next)) {
    if (g.read(r, ModelRecord::owner) != owner || !(g.read(r, ModelRecord::life) > 0.0f)) continue;
    const int32_t element = g.read(def_of(g, r), ModelRecordDef::matrix_index);
    GuestFrame f(g, kMtxBytes);
    call_guest(g, sym::mtx_copy, f.addr(), matrices + static_cast<uint32_t>(element) * kMtxBytes);
    scale_and_clamp(g, f.addr(), trail_data::set_transform_scale.get(g));
    model_record_add_node(g, ms, r, f.addr());
  }
}
GUEST_ROUTINE(model_records_set_transform);

/// 0x002622FC model_records_place: a0 ModelSystem, a1 owner object, a2 its MtxFixed.
void model_records_place(Guest& g, uint32_t ms, uint32_t object, uint32_t fixed) {
  const float s = trail_owner_scale(g, object, trail_data::records_place_scale);
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0; r = g.read(r, ModelRecord::next))
    if (g.read(r, ModelRecord::owner) == object) lay_node_from_fixed(g, ms, r, fixed, s);
}
GUEST_ROUTINE(model_records_place);

/// 0x002623D8 model_records_detach_owner: a0 ModelSystem, a1 owner.
void model_records_detach_owner(Guest& g, uint32_t ms, uint32_t owner) {
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0; r = g.read(r, ModelRecord::next))
    if (g.read(r, ModelRecord::owner) == owner) model_record_detach(g, r);
}
GUEST_ROUTINE(model_records_detach_owner);

/// 0x00262470 model_records_update: a0 ModelSystem. Finished records go back to the pool.
void model_records_update(Guest& g, uint32_t ms) {
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0;) {
    const uint32_t next = g.read(r, ModelRecord::next);
    if (model_record_update(g, ms, r) == 0) {
      model_record_detach(g, r);
      model_pool_give_back(g, ms + ModelSystem::record_pair, r);
    }
    r = next;
  }
}
GUEST_ROUTINE(model_records_update);

/// 0x00262548 model_record_reload_texture: a0 ModelRecord.
void model_record_reload_texture(Guest& g, uint32_t record) {
  const int32_t tex = g.read(record, ModelRecord::texture);
  if (tex != -1) tex_handle_set_world(g, record + ModelRecord::tex, tex);
}
GUEST_ROUTINE(model_record_reload_texture);

/// 0x00262578 model_record_detach: a0 ModelRecord. The owner's count drops
/// (never below 0; a key owns nothing) and the record keeps at least the linger time.
void model_record_detach(Guest& g, uint32_t record) {
  const uint32_t owner = g.read(record, ModelRecord::owner);
  const uint32_t flags = g.read(record, ModelRecord::flags);
  if (owner != 0 && !(flags & kTrailKeyMode)) {
    if (flags & kTrailActorOwner) {
      const uint8_t c = g.read(owner, Actor::unk_137);
      if (c != 0) g.write(owner, Actor::unk_137, static_cast<uint8_t>(c - 1));
    }
    if (flags & kTrailObjectOwner) {
      const uint8_t c = g.read(owner, ObjectInstance::model_count);
      if (c != 0) g.write(owner, ObjectInstance::model_count, static_cast<uint8_t>(c - 1));
    }
  }
  g.write(record, ModelRecord::owner, 0);
  const float linger = g.read(def_of(g, record), ModelRecordDef::linger);
  if (g.read(record, ModelRecord::life) < linger) g.write(record, ModelRecord::life, linger);
}
GUEST_ROUTINE(model_record_detach);

/// 0x00262894 model_record_place: a0 ModelSystem, a1 ModelRecord, a2 owner object, a3 its MtxFixed.
void model_record_place(Guest& g, uint32_t ms, uint32_t record, uint32_t object, uint32_t fixed) {
  if (g.read(record, ModelRecord::owner) == object)
    lay_node_from_fixed(g, ms, record, fixed, trail_owner_scale(g, object, trail_data::record_place_scale));
}
GUEST_ROUTINE(model_record_place);

/// 0x00262940 model_record_find: a0 ModelSystem, a1 owner word, a2 id; the first active match, or 0.
uint32_t model_record_find(Guest& g, uint32_t ms, uint32_t owner, int32_t id) {
  for (uint32_t r = g.read(ms + ModelSystem::active_records, ModelList::head); r != 0; r = g.read(r, ModelRecord::next))
    if (g.read(r, ModelRecord::owner) == owner && g.read(r, ModelRecord::id) == id) return r;
  return 0;
}
GUEST_ROUTINE(model_record_find);

}  // namespace game::render
