// The draw queue and scene render (0x0020ED40 .. 0x0021088C): a draw pass
// queues model draws, groups their parts into batches by material key and
// emits every batch at the end, so that each material's state is set once
// for all the parts that use it. A pass is frame_render_reset, any number of
// draw_queue_push and model_draw_by_id, then scene_render.
#include "game/render/draw_queue.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/packed_block.h"
#include "game/records/render/records.h"
#include "game/render/draw_steps.h"
#include "game/render/render_modes.h"
#include "game/render/sym.h"

namespace game::render {

using guest::Guest;
using guest::call_guest;
using kernel::dl_append;

namespace {

constexpr uint32_t kModelHeaderSize = 24;
constexpr int32_t kEnvmapRenderMode = 29;
constexpr uint32_t kEnvmapLoadFlags = 4;
constexpr uint32_t kEnvmapGeometry = gbi::kGeomShade | gbi::kGeomCullBack | gbi::kGeomFog | gbi::kGeomLighting |
                                     gbi::kGeomTextureGen | gbi::kGeomShadingSmooth;
constexpr uint32_t kMipLevels = 5;  // G_TEXTURE's level field of mip-mapped materials

uint32_t queue_entry(int32_t i) { return kDrawQueueBase + static_cast<uint32_t>(i) * DrawQueueEntry::size; }
Global<uint32_t> touched_model(int32_t i) { return {kTouchedModelsBase + 4 * static_cast<uint32_t>(i)}; }

bool starts_batch(const Guest& g, uint32_t model, int8_t group, int8_t colour) {
  return model != draw_queue_model.get(g) || group != draw_queue_group.get(g) || colour != draw_queue_colour.get(g) ||
         draw_queue_count.get(g) == kQueueEntries;
}

// The batch test and the queueing shared by both ways in. False when the
// draw was dropped because the pass's touched list is full.
bool queue_draw(Guest& g, uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights, uint32_t geometry,
                uint32_t segment2, int8_t group, int8_t colour) {
  if (starts_batch(g, model, group, colour)) {
    draw_queue_flush(g);
    const int32_t n = touched_count.get(g);
    if (n == kTouchedModels) return false;
    call_guest(g, sym::res_addref, guest::unread, model);
    touched_model(n).set(g, model);
    touched_count.set(g, n + 1);
  }
  draw_queue_model.set(g, model);
  draw_queue_group.set(g, group);
  draw_queue_colour.set(g, colour);
  const int32_t i = draw_queue_count.get(g);
  const uint32_t e = queue_entry(i);
  g.write(e, DrawQueueEntry::matrix, matrix);
  g.write(e, DrawQueueEntry::lights, lights);
  g.write(e, DrawQueueEntry::segment2, segment2);
  g.write(e, DrawQueueEntry::segment1, segment1);
  g.write(e, DrawQueueEntry::geometry, geometry);
  draw_queue_count.set(g, i + 1);
  return true;
}

// The batch of key in one tree, made when it is new; 0 when the batch table is full.
uint32_t batch_for(Guest& g, Global<uint32_t> root, Global<uint32_t> first, uint32_t key, uint32_t mat) {
  const uint32_t found = call_guest<uint32_t>(g, sym::tree_find, root.addr, key);
  if (found != 0 && g.read(found, DrawBatch::key) == key) return found;
  const int32_t n = draw_batch_count.get(g);
  if (n == kDrawBatches) return 0;
  const uint32_t b = kDrawBatchesBase + static_cast<uint32_t>(n) * DrawBatch::size;
  draw_batch_count.set(g, n + 1);
  g.write(b, DrawBatch::key, key);
  g.write(b, DrawBatch::material, mat);
  g.write(b, DrawBatch::first, 0);
  g.write(b, DrawBatch::last, 0);
  call_guest(g, sym::tree_insert, first.addr, root.addr, b, found);
  return b;
}

// One instance per queued entry for the part (dl, mat) in batch b.
void add_instances(Guest& g, uint32_t b, uint32_t dl, uint32_t mat, int32_t queued) {
  for (int32_t q = 0; q < queued; q++) {
    const int32_t n = draw_instance_count.get(g);
    if (n == kDrawInstances) continue;
    const uint32_t e = queue_entry(q);
    const uint32_t in = kDrawInstancesBase + static_cast<uint32_t>(n) * DrawInstance::size;
    draw_instance_count.set(g, n + 1);
    g.write(in, DrawInstance::list, dl);
    g.write(in, DrawInstance::matrix, g.read(e, DrawQueueEntry::matrix));
    g.write(in, DrawInstance::lights, g.read(e, DrawQueueEntry::lights));
    g.write(in, DrawInstance::segment2, g.read(e, DrawQueueEntry::segment2));
    g.write(in, DrawInstance::s_scale, g.read(mat, Material::s_scale));
    g.write(in, DrawInstance::t_scale, g.read(mat, Material::t_scale));
    g.write(in, DrawInstance::segment1, g.read(e, DrawQueueEntry::segment1));
    g.write(in, DrawInstance::geometry, g.read(e, DrawQueueEntry::geometry));
    g.write(in, DrawInstance::reserved, g.read(e, DrawQueueEntry::reserved));
    g.write(in, DrawInstance::next, 0);
    const uint32_t last = g.read(b, DrawBatch::last);
    if (last != 0)
      g.write(last, DrawInstance::next, in);
    else
      g.write(b, DrawBatch::first, in);
    g.write(b, DrawBatch::last, in);
  }
}

// The commands of every instance of batch b. with_texture: the texture
// scales of each instance where they change (the scale pair starts at 0, 0).
void emit_instances(Guest& g, uint32_t b, bool with_texture) {
  const bool mip = (g.read(g.read(b, DrawBatch::material), Material::flags) & kMatMipMapped) != 0;
  uint32_t last_s = 0, last_t = 0;
  for (uint32_t in = g.read(b, DrawBatch::first); in != 0; in = g.read(in, DrawInstance::next)) {
    const uint32_t lights = g.read(in, DrawInstance::lights);
    if (lights != 0) emit_lights(g, lights);
    dl_append(g, geometry_bit(g.read(in, DrawInstance::geometry) != 0));
    const uint32_t matrix = g.read(in, DrawInstance::matrix);
    dl_append(g,
              g.read(in, DrawInstance::segment1) == 0 ? gbi::mtx(matrix, gbi::kMtxLoad) : gbi::set_segment(1, matrix));
    dl_append(g, gbi::set_segment(2, g.read(in, DrawInstance::segment2)));
    const uint32_t s = g.read(in, DrawInstance::s_scale), t = g.read(in, DrawInstance::t_scale);
    if (with_texture && s != 0 && (s != last_s || t != last_t)) {
      dl_append(g, gbi::texture(s, t, mip ? kMipLevels : 0, 0, true));
      last_s = s, last_t = t;
    }
    dl_append(g, gbi::dl(g.read(in, DrawInstance::list)));
  }
}

// Passes 1 and 3: the batches of one tree in key order. Returns the head of
// the chain of batches deferred to the environment-map layer (newest first,
// through their next links) when defer is set.
uint32_t emit_tree(Guest& g, uint32_t first, int32_t interpenetrating, int32_t image_read, bool defer) {
  uint32_t deferred = 0;
  for (uint32_t b = first; b != 0;) {
    // deviation: the console follows the next link after the deferral has
    // overwritten it, which loses the batches after a deferred one (or walks
    // the deferred chain again); the walk goes on with the link it had.
    const uint32_t next = g.read(b, DrawBatch::next);
    const uint32_t in = g.read(b, DrawBatch::first);
    if (in == 0) {
      b = next;
      continue;
    }
    const uint32_t mat = g.read(b, DrawBatch::material);
    const auto colour = static_cast<int8_t>(g.read(b, DrawBatch::key));
    if (emit_material(g, mat, interpenetrating, image_read, colour, g.read(in, DrawInstance::reserved)) != 0) {
      emit_instances(g, b, true);
      const uint32_t flags = g.read(mat, Material::flags);
      if (flags & kMatMipMapped) dl_append(g, gbi::set_texture_lod(false));
      if (defer && (flags & kMatEnvMapLayer)) {
        g.write(b, DrawBatch::next, deferred);
        deferred = b;
      }
    }
    b = next;
  }
  return deferred;
}

void envmap_begin(Guest& g) {
  //! faithful: the layer goes on with whatever state is in force when its material is skipped.
  emit_material(g, kEnvmapMaterial, 0, 0, -1, kEnvmapLoadFlags);
  dl_append(g, gbi::geometry_mode(0, kEnvmapGeometry));
  set_render_mode(g, kEnvmapRenderMode);
}

}  // namespace

/// 0x0020ED40 draw_queue_flush: moves the queued draws of the current model
/// and keys into batches and instances, part by part, and empties the queue.
/// A 101st key stops the flush at its part; instances past 500 are dropped.
void draw_queue_flush(Guest& g) {
  const int32_t queued = draw_queue_count.get(g);
  if (queued == 0) return;
  const uint32_t data = g.read(draw_queue_model.get(g), kernel::MemHandle::data);
  const uint32_t vertices = block_at(g, data, kModelVertexArrays);
  for (int32_t q = 0; q < queued; q++)
    if (g.read(queue_entry(q), DrawQueueEntry::segment2) == 0)
      g.write(queue_entry(q), DrawQueueEntry::segment2, vertices);
  const uint32_t groups = block_at(g, data, kModelGroups);
  const int32_t gi = draw_queue_group.get(g);
  // deviation: a negative index would read the group count as an offset; it draws group 0 like one past the end.
  if (gi < 0 || static_cast<uint32_t>(gi) >= block_count(g, groups)) draw_queue_group.set(g, 0);
  const uint32_t group = block_at(g, groups, draw_queue_group.get(g));
  const uint32_t colour = static_cast<uint8_t>(draw_queue_colour.get(g));
  const uint32_t parts = block_count(g, group);
  for (uint32_t p = 0; p < parts; p++) {
    const uint32_t part = block_at(g, group, static_cast<int32_t>(p));
    const uint32_t mat = part_material(g, part);
    const uint32_t key = g.read(mat, Material::batch) << 8 | colour;
    const bool late = (g.read(mat, Material::flags) & kMatLate) != 0;
    const uint32_t b = late ? batch_for(g, late_batch_root, late_batch_first, key, mat)
                            : batch_for(g, plain_batch_root, plain_batch_first, key, mat);
    if (b == 0) break;
    add_instances(g, b, part_list(g, part), mat, queued);
  }
  draw_queue_count.set(g, 0);
}
GUEST_ROUTINE(draw_queue_flush);

/// 0x0020F190 draw_batches_render: a0 interpenetrating, a1 image-read blend
/// (both handed to material_emit). The plain batches in key order, the
/// environment-map layer over those whose material asks for it, the late
/// batches in key order, then geometry bit 0x80 cleared. A batch without
/// instances, or whose material is skipped this frame, emits nothing.
void draw_batches_render(Guest& g, int32_t interpenetrating, int32_t image_read) {
  const uint32_t deferred = emit_tree(g, plain_batch_first.get(g), interpenetrating, image_read, true);
  if (deferred != 0) {
    envmap_begin(g);
    for (uint32_t b = deferred; b != 0; b = g.read(b, DrawBatch::next)) {
      if (g.read(b, DrawBatch::first) == 0) continue;
      dl_append(g, gbi::set_prim_color(0, 0, g.read(g.read(b, DrawBatch::material), Material::env_a)));
      emit_instances(g, b, false);
    }
  }
  emit_tree(g, late_batch_first.get(g), interpenetrating, image_read, false);
  dl_append(g, geometry_bit(false));
}
GUEST_ROUTINE(draw_batches_render);

/// 0x0020FB54 frame_render_reset: starts a draw pass with an empty queue and
/// no batches. The key bytes stay; the first draw still starts a batch
/// because the model word is 0.
void frame_render_reset(Guest& g) {
  draw_queue_model.set(g, 0);
  draw_batch_count.set(g, 0);
  draw_queue_count.set(g, 0);
  late_batch_first.set(g, 0);
  draw_instance_count.set(g, 0);
  touched_count.set(g, 0);
  plain_batch_root.set(g, 0);
  plain_batch_first.set(g, 0);
  late_batch_root.set(g, 0);
}
GUEST_ROUTINE(frame_render_reset);

/// 0x0020FBA4 scene_render: a0 interpenetrating (1 in the high-resolution
/// mode whatever is given), a1 image-read blend. Ends the pass: flushes,
/// emits every batch, then marks each model of the pass used this frame and
/// gives back the reference its batch took.
void scene_render(Guest& g, int32_t interpenetrating, int32_t image_read) {
  if (ext::video_mode.get(g) != 0) interpenetrating = 1;
  draw_queue_flush(g);
  draw_batches_render(g, interpenetrating, image_read);
  const int32_t n = touched_count.get(g);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t m = touched_model(i).get(g);
    call_guest(g, sym::res_touch, guest::unread, m);
    call_guest(g, sym::res_release, guest::unread, m);
  }
}
GUEST_ROUTINE(scene_render);

/// 0x0021016C draw_queue_push: a0 model MemHandle (loaded), a1 matrix or
/// segment-1 base, a2 segment-1 flag, a3 lights; stack: geometry flag,
/// segment-2 address (0: the model's entry 0), s8 group, s8 colour index.
/// Queues one draw; a new model or key flushes first and takes a reference
/// on the model for the pass.
void draw_queue_push(Guest& g, uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights, uint32_t geometry,
                     uint32_t segment2, int8_t group, int8_t colour) {
  queue_draw(g, model, matrix, segment1, lights, geometry, segment2, group, colour);
}
GUEST_ROUTINE(draw_queue_push);

/// 0x002102C0 model_draw_by_id: a0 model ROM key, a1 matrix, a2 lights, a3
/// geometry flag; stack: s8 group, s8 colour index, synchronous-load flag.
/// Queues one draw of the model through the resource cache: its 24-byte
/// header, then its data prepared at load. Skipped while either is loading.
void model_draw_by_id(Guest& g, uint32_t key, uint32_t matrix, uint32_t lights, uint32_t geometry, int8_t group,
                      int8_t colour, uint32_t sync) {
  const uint32_t h =
      call_guest<uint32_t>(g, sym::res_get, guest::unread, key, kModelHeaderSize, 0u, 0u, 0u, guest::unread, 0);
  if (h == 0) return;
  const uint32_t header = g.read(h, kernel::MemHandle::data);
  const uint32_t addr = key + g.read(header, OffsetBlock::offset(1));
  const uint32_t size = block_size_of(g, header, 1);
  const uint32_t m = call_guest<uint32_t>(g, sym::res_get, guest::unread, addr, size, 0u, 0u,
                                          sym::model_prepare_callback, guest::unread, static_cast<int32_t>(sync));
  if (m == 0) {
    call_guest(g, sym::res_release, guest::unread, h);
    return;
  }
  queue_draw(g, m, matrix, 0, lights, geometry, 0, group, colour);
  call_guest(g, sym::res_release, guest::unread, m);
  call_guest(g, sym::res_release, guest::unread, h);
}
GUEST_ROUTINE(model_draw_by_id);

/// 0x00210810 envmap_layer_begin: the environment-map layer's set-up alone.
/// No caller.
void envmap_layer_begin(Guest& g) { envmap_begin(g); }
GUEST_ROUTINE(envmap_layer_begin);

/// 0x0021087C word_pair_reset: -1 at a0, 0 at a0 + 4. No caller.
void word_pair_reset(Guest& g, uint32_t addr) {
  g.write_u32(addr, 0xFFFFFFFFu);
  g.write_u32(addr + 4, 0);
}
GUEST_ROUTINE(word_pair_reset);

/// 0x0021088C draw_batches_clear: empties both trees, not the counts. No caller.
void draw_batches_clear(Guest& g) {
  plain_batch_root.set(g, 0);
  plain_batch_first.set(g, 0);
  late_batch_first.set(g, 0);
  late_batch_root.set(g, 0);
}
GUEST_ROUTINE(draw_batches_clear);

}  // namespace game::render
