// The renderer's records and globals: the render-state caches, the texture
// handle and the last-texture cache, materials with the tint and colour
// overrides, and the prepared model that model_prepare_callback builds.
// display_list_head and dl_append are the kernel's (game/kernel/display_list.h).
#pragma once

#include <cstdint>

#include "game/records/frontend/video_mode.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/math/packed_block.h"
#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::Field;
using guest::Global;

// --- render-state caches (set_combine_mode, set_render_mode) ---------------

// The id last handed to the setter (an out-of-range one too); kNoMode: none in force.
inline constexpr Global<int32_t> combine_mode_cache{0x800CFEAC};
inline constexpr Global<int32_t> render_mode_cache{0x800D58A0};
inline constexpr int32_t kNoMode = -1;
inline constexpr int32_t kCombineModeCount = 42;
inline constexpr int32_t kRenderModeCount = 31;

// --- textures ---------------------------------------------------------------

// Embedded in material, object and level records.
struct TexHandle {
  static constexpr Field<uint32_t> key{0x00};   // ROM address of the texture resource; 0 = no texture
  static constexpr Field<uint32_t> size{0x04};  // bytes in the ROM
  static constexpr uint32_t size_bytes = 0x08;
};

// Fields of the record embedding a TexHandle at +0 that tex_handle_init also
// sets; they belong to that record (an ObjectInstance or a level record).
namespace tex_embed {

inline constexpr Field<uint16_t> unk_0C{0x0C};
inline constexpr Field<uint8_t> unk_0E{0x0E};
inline constexpr Field<uint8_t> unk_12{0x12};  // 0xFF after tex_handle_init
}  // namespace tex_embed

// A texture resource is an OffsetBlock of these entries.
inline constexpr int32_t kTexHeaderEntry = 0;
inline constexpr int32_t kTexImagesEntry = 1;    // OffsetBlock of raw texel images
inline constexpr int32_t kTexPalettesEntry = 2;  // OffsetBlock of 16 or 256 colours each; may be empty

struct TexHeader {
  static constexpr Field<uint8_t> format{0};     // TexFormat
  static constexpr Field<uint8_t> anim_step{1};  // frame_clock ticks per image of animated materials
  static constexpr Field<uint8_t> log2_w{2};
  static constexpr Field<uint8_t> log2_h{3};
  static constexpr Field<uint8_t> min_level{4};  // level byte of the material's G_SETPRIMCOLOR
  static constexpr Field<uint8_t> variant{5};    // format 4: preset list and detail; mip-mapped: combine choice
};
enum TexFormat : uint32_t {
  /* 0 */ kTexCi8,
  /* 1 */ kTexCi4Rgba,  // 4-bit indices into RGBA16 colours
  /* 2 */ kTexRgba32,
  /* 3 */ kTexCi4Ia,  // 4-bit indices into IA16 colours
  /* 4 */ kTexPresetMulti,
  /* 5 */ kTexPresetIntensity,
};

struct TexDesc {
  static constexpr Field<int32_t> images{0x00};
  static constexpr Field<int32_t> palettes{0x04};
  static constexpr Field<uint32_t> header{0x08};  // guest address of the TexHeader
  static constexpr uint32_t size = 0x0C;
};

// What tex_load loaded last; a texture is the same one by its key alone.
inline constexpr Global<uint32_t> tex_last_key{0x800B0D00};  // 0 = none
inline constexpr Global<uint32_t> tex_last_image{0x800E9138};
inline constexpr Global<uint32_t> tex_last_palette{0x800E913C};
inline constexpr Global<uint32_t> tex_last_s_flags{0x800E9140};
inline constexpr Global<uint32_t> tex_last_t_flags{0x800E9144};

// --- materials ----------------------------------------------------------------

struct Material {
  static constexpr Field<uint32_t> flags{0x00};  // kMat* bits
  static constexpr Field<uint32_t> batch{0x04};  // low 24 bits: the draw batching's key
  static constexpr uint32_t tex = 0x08;          // TexHandle; key 0 = untextured
  static constexpr Field<uint8_t> prim_r{0x10};
  static constexpr Field<uint8_t> prim_g{0x11};
  static constexpr Field<uint8_t> prim_b{0x12};
  static constexpr Field<uint8_t> prim_a{0x13};
  static constexpr Field<uint8_t> env_r{0x14};
  static constexpr Field<uint8_t> env_g{0x15};
  static constexpr Field<uint8_t> env_b{0x16};
  static constexpr Field<uint8_t> env_a{0x17};
  static constexpr Field<uint16_t> s_scale{0x18};
  static constexpr Field<uint16_t> t_scale{0x1A};
  static constexpr uint32_t size = 0x20;  // +0x1C..+0x1F unused
};
static_assert(Material::tex + TexHandle::size_bytes == Material::prim_r.off);

inline constexpr uint32_t kMatFlat = 0x2;  // no shading term; no lighting unless forced
inline constexpr uint32_t kMatTwoSided = 0x4;
inline constexpr uint32_t kMatTexGen = 0x10;  // scales from the texture size; lighting on
inline constexpr uint32_t kMatClamp = 0x20;   // S and T
inline constexpr uint32_t kMatNoLighting = 0x40;
inline constexpr uint32_t kMatCutOut = 0x80;
inline constexpr uint32_t kMatTranslucent = 0x100;
inline constexpr uint32_t kMatDecal = 0x200;
inline constexpr uint32_t kMatEnvColour = 0x400;
inline constexpr uint32_t kMatMirror = 0x800;  // S and T
inline constexpr uint32_t kMatNoFog = 0x1000;  // with kMatTranslucent also cloud coverage
inline constexpr uint32_t kMatMipMapped = 0x2000;
inline constexpr uint32_t kMatEnvMapLayer = 0x4000;  // read by the draw queue
inline constexpr uint32_t kMatMirrorS = 0x8000;
inline constexpr uint32_t kMatMirrorT = 0x10000;

// Colour override of everything drawn for a while (fades, flashes); mode 0 off.
struct ModelTint {
  static constexpr uint32_t base = 0x800AB8E8;
  static constexpr Field<int32_t> mode{0x00};  // 1..7 choose combine variants; others leave it
  static constexpr Field<float> r{0x04};       // 0..255, each truncated to a byte
  static constexpr Field<float> g{0x08};
  static constexpr Field<float> b{0x0C};
  static constexpr Field<float> alpha{0x10};       // draw_alpha
  static constexpr Field<float> prim_alpha{0x14};  // tint mode 6
  static constexpr uint32_t size = 0x18;
};

// Primitive colour of untextured materials, replaced while switched on.
struct PrimColourOverride {
  static constexpr uint32_t base = 0x800AB900;
  static constexpr Field<uint8_t> rgb_on{0};
  static constexpr Field<uint8_t> r{1};
  static constexpr Field<uint8_t> g{2};
  static constexpr Field<uint8_t> b{3};
  static constexpr Field<uint8_t> alpha_on{4};
  static constexpr Field<uint8_t> alpha{5};
  static constexpr uint32_t size = 6;
};

// --- models -------------------------------------------------------------------

// A model resource in the ROM (an OffsetBlock, after unpacking) has 6
// entries; the prepared model 7. Entries 1, 3, 4 and 5 are copied unchanged.
inline constexpr int32_t kModelVertexArrays = 0;   // OffsetBlock of ArrayBlocks of Vertex; planar in the ROM
inline constexpr int32_t kModelGroups = 2;         // OffsetBlock of groups, each an OffsetBlock of parts
inline constexpr int32_t kModelColourOffsets = 5;  // per-vertex colour offsets of the lighting
inline constexpr int32_t kModelMorph = 6;          // MorphState, prepared model only
inline constexpr int32_t kRomModelEntries = 6;
inline constexpr int32_t kModelEntries = 7;

// A part of the ROM: OffsetBlock {RomMaterial, geometry byte code}. Of the
// prepared model: OffsetBlock {Material, compiled display list}.
inline constexpr int32_t kPartMaterial = 0;
inline constexpr int32_t kPartGeometry = 1;
inline constexpr uint32_t kPartEntries = 2;
inline constexpr uint32_t kPartHeader = 0x10;                        // count 2 and three offsets, rounded
inline constexpr uint32_t kPartList = kPartHeader + Material::size;  // 0x30

struct RomMaterial {
  static constexpr Field<int32_t> texture{0x00};  // level texture table index; -1 none
  static constexpr Field<uint32_t> batch{0x04};
  static constexpr Field<uint32_t> flags{0x08};
  static constexpr uint32_t prim = 0x0C;  // 4 bytes
  static constexpr uint32_t env = 0x10;   // 4 bytes
  static constexpr Field<uint16_t> s_scale{0x14};
  static constexpr Field<uint16_t> t_scale{0x16};
  static constexpr uint32_t size = 0x18;
};

// The F3DEX2 vertex. The lighting's flag bits are its own.
struct Vertex {
  static constexpr Field<int16_t> x{0x00};
  static constexpr Field<int16_t> y{0x02};
  static constexpr Field<int16_t> z{0x04};
  static constexpr Field<uint16_t> flag{0x06};
  static constexpr Field<int16_t> s{0x08};
  static constexpr Field<int16_t> t{0x0A};
  static constexpr Field<int8_t> c0{0x0C};  // colour R, G, B, A or normal x, y, z and alpha
  static constexpr Field<int8_t> c1{0x0D};
  static constexpr Field<int8_t> c2{0x0E};
  static constexpr Field<uint8_t> c3{0x0F};
  // The lighting reads c0..c2 as the normal and writes the colour over it.
  static constexpr Field<int8_t> nx{0x0C};
  static constexpr Field<int8_t> ny{0x0D};
  static constexpr Field<int8_t> nz{0x0E};
  static constexpr Field<uint8_t> r{0x0C};
  static constexpr Field<uint8_t> g{0x0D};
  static constexpr Field<uint8_t> b{0x0E};
  static constexpr uint32_t size = 0x10;
};
// Vertex::flag bits of the lighting.
inline constexpr uint32_t kVertexUnlit = 0x80;  // lighting leaves the vertex's bytes alone
using VertexFlickerDepth = guest::Bits<2, 2>;   // 0..2: right shift of the flicker table value
using VertexFlickerPhase = guest::Bits<4, 3>;   // 1..7, 0 = no flicker
using VertexFlickerBits = guest::Bits<2, 5>;    // depth and phase together
using VertexMatrix = guest::Bits<8, 8>;         // matrix of models lit with one per vertex

// Entry 6 of a prepared model.
struct MorphState {
  static constexpr Field<uint32_t> stamp{0x00};  // frame_counter of the last morph; 0xFFFFFFFF when prepared
  static constexpr Field<float> time{0x04};      // wrapped key time
  static constexpr uint32_t size = 0x08;
};
inline constexpr uint32_t kMorphNeverBuilt = 0xFFFFFFFF;
// Vertex arrays 0 and 1 of a morphing model are the outputs of the two frame
// parities; the key frames follow.
inline constexpr uint32_t kMorphFirstKey = 2;

// --- draws ------------------------------------------------------------------------

// A one-light set as the model draws hand it to the microcode: the ambient
// light, then one directional light.
struct Lights {
  static constexpr uint32_t ambient = 0x00;      // 8 bytes
  static constexpr uint32_t directional = 0x08;  // 16 bytes
  static constexpr uint32_t size = 0x18;
};

// The per-part colour indices a drawn object keeps for model_draw_mtx_colours.
struct ColourRecord {
  static constexpr Field<uint16_t> tinted_a{0x16};  // parts with kMatColourA; low byte taken
  static constexpr Field<uint16_t> tinted_b{0x18};  // parts with kMatColourB (and not A)
};

// Material flags naming where a drawn part's colour index (its texture
// image) comes from: the drawn object rather than the caller's argument.
inline constexpr uint32_t kMatColourA = 0x20000;
inline constexpr uint32_t kMatColourB = 0x40000;
inline constexpr uint32_t kMatLate = kMatTranslucent | kMatDecal | kMatEnvColour;  // drawn after the others

// --- the draw queue ---------------------------------------------------------------

// One queued draw of one group of a model; up to 32 queued at a time.
struct DrawQueueEntry {
  static constexpr Field<uint32_t> matrix{0x00};    // MtxFixed, or the segment-1 base when segment1 is set
  static constexpr Field<uint32_t> lights{0x04};    // Lights, 0 none
  static constexpr Field<uint32_t> segment2{0x08};  // 0: the model's entry 0, filled in by the flush
  static constexpr Field<uint32_t> segment1{0x0C};  // non-zero: matrix is the segment-1 base
  static constexpr Field<uint32_t> geometry{0x10};  // non-zero: geometry bit 0x80 for the draw
  static constexpr Field<uint32_t> reserved{0x14};  // never written: 0 from boot; the material's load flags
  static constexpr uint32_t size = 0x18;
};

// One part of one queued draw, linked into its batch.
struct DrawInstance {
  static constexpr Field<uint32_t> list{0x00};    // the part's compiled display list
  static constexpr Field<uint32_t> matrix{0x04};  // DrawQueueEntry fields from here
  static constexpr Field<uint32_t> lights{0x08};
  static constexpr Field<uint32_t> segment2{0x0C};  // never 0
  static constexpr Field<uint16_t> s_scale{0x10};   // of this part's own material
  static constexpr Field<uint16_t> t_scale{0x12};
  static constexpr Field<uint32_t> segment1{0x14};
  static constexpr Field<uint32_t> geometry{0x18};
  static constexpr Field<uint32_t> reserved{0x1C};
  static constexpr Field<uint32_t> next{0x20};  // 0 at the batch's end
  static constexpr uint32_t size = 0x24;
};

// The parts of one material key: a TreeNode keyed by (Material::batch << 8)
// | colour index as a byte.
struct DrawBatch {
  static constexpr Field<uint32_t> key = game::math::TreeNode::key;
  static constexpr Field<uint32_t> material{0x04};  // of the first part that made the batch
  static constexpr Field<uint32_t> first{0x08};     // DrawInstance, 0 while empty
  static constexpr Field<uint32_t> last{0x0C};
  static constexpr Field<uint32_t> next = game::math::TreeNode::next;  // in key order; the deferral reuses it
  static constexpr uint32_t size = game::math::TreeNode::size;
};
static_assert(DrawBatch::last.end() == game::math::TreeNode::prev.off);

inline constexpr int32_t kQueueEntries = 32;
inline constexpr int32_t kDrawInstances = 500;
inline constexpr int32_t kDrawBatches = 100;
inline constexpr int32_t kTouchedModels = 256;

// The current batch: model and key bytes; both kept across passes.
inline constexpr Global<int8_t> draw_queue_colour{0x800CFE98};
inline constexpr Global<int8_t> draw_queue_group{0x800CFE99};
// Words of the two batch trees: plain, and late (any of kMatLate).
inline constexpr Global<uint32_t> plain_batch_root{0x800CFE9C};
inline constexpr Global<uint32_t> plain_batch_first{0x800CFEA0};
inline constexpr Global<int32_t> draw_instance_count{0x800CFEA4};
inline constexpr Global<uint32_t> draw_queue_model{0x800CFEB0};  // MemHandle; 0 after frame_render_reset
inline constexpr Global<int32_t> draw_batch_count{0x800CFEB4};
inline constexpr Global<uint32_t> late_batch_root{0x800CFEB8};
inline constexpr Global<int32_t> draw_queue_count{0x800CFEBC};
inline constexpr Global<uint32_t> late_batch_first{0x800CFEC0};
inline constexpr uint32_t kDrawInstancesBase = 0x800CFEC8;
inline constexpr uint32_t kDrawBatchesBase = 0x800D4518;
inline constexpr Global<int32_t> touched_count{0x800D5198};
// One reference per batch started in the pass, given back by scene_render.
inline constexpr uint32_t kTouchedModelsBase = 0x800D51A0;
inline constexpr uint32_t kDrawQueueBase = 0x800D55A0;

static_assert(kDrawInstancesBase + kDrawInstances * DrawInstance::size == kDrawBatchesBase);
static_assert(kDrawBatchesBase + kDrawBatches * DrawBatch::size == touched_count.addr);
static_assert(kTouchedModelsBase + kTouchedModels * 4 == kDrawQueueBase);
static_assert(kDrawQueueBase + kQueueEntries * DrawQueueEntry::size == render_mode_cache.addr);
static_assert(draw_queue_group.addr == draw_queue_colour.addr + 1);
static_assert(draw_instance_count.addr + 4 == kernel::words::display_list_head.addr);
static_assert(kernel::words::display_list_head.addr + 4 == combine_mode_cache.addr);
static_assert(combine_mode_cache.addr + 4 == draw_queue_model.addr);

// The environment-map layer's material: the World's type-6202 record, read as a Material.
inline constexpr uint32_t kEnvmapMaterial = game::world::World::at(game::world::World::type_6202);
static_assert(kEnvmapMaterial == 0x800C6350);

// --- words of other subsystems read here -----------------------------------------

namespace ext {

// Non-zero when the video mode anti-aliases; written by the front end's mode selection.
inline constexpr Global<int32_t> video_aa_enabled = game::frontend::video::video_mode_flags[0];
// Non-zero in every video mode but index 0 (and before the first is chosen).
inline constexpr Global<uint32_t> video_mode{game::frontend::video::video_mode_index.addr};
}  // namespace ext

// --- the game's data ------------------------------------------------------------

namespace data {

// Fixed-point scales of the morph weights: of the colour bytes and of the positions.
inline constexpr Global<float> morph_byte_scale{0x800A7918};
inline constexpr Global<float> morph_position_scale{0x800A791C};
// Static display lists that load the preset textures of formats 4 and 5.
inline constexpr uint32_t kTexPresetList = 0x800B10B0;         // format 4, variants 0 and 1
inline constexpr uint32_t kTexPresetListMirrorS = 0x800B1130;  // ... with the S flags' mirror bit
inline constexpr uint32_t kTexPresetListVariant2 = 0x800B11B0;
inline constexpr uint32_t kTexPresetListVariant3 = 0x800B1248;
inline constexpr uint32_t kTexPresetIntensityList = 0x800B12E0;  // format 5
// model_draw_flash's tint: the grey level, and the alpha per unit of flash time.
inline constexpr Global<float> flash_grey{0x800A7920};
inline constexpr Global<float> flash_alpha_scale{0x800A7924};
// The ground shadow: its 16 x 16 intensity image and the two static lists
// that set their modes and draw the quad.
inline constexpr uint32_t kShadowImage = 0x800AB7E0;
inline constexpr uint32_t kShadowQuadList0 = 0x800B1378;
inline constexpr uint32_t kShadowQuadList1 = 0x800B1400;
}  // namespace data

namespace mm = guest::memory_map;
static_assert(mm::contains(mm::kUninitialisedData, combine_mode_cache.addr, 4));
static_assert(mm::contains(mm::kUninitialisedData, render_mode_cache.addr, 4));
static_assert(mm::contains(mm::kUninitialisedData, tex_last_image.addr, 16));
static_assert(mm::contains(mm::kGameImage, tex_last_key.addr, 4));
static_assert(mm::contains(mm::kGameImage, ModelTint::base, ModelTint::size));
static_assert(mm::contains(mm::kGameImage, PrimColourOverride::base, PrimColourOverride::size));
static_assert(mm::contains(mm::kUninitialisedData, draw_queue_colour.addr,
                           render_mode_cache.addr - draw_queue_colour.addr));

}  // namespace game::render
