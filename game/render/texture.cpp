// Texture loading (0x0024D7B8 .. 0x0024E6C8): texture handles, their
// resource requests and descriptions, and tex_load, which brings one image
// and palette of a texture resource into TMEM and remembers what it loaded,
// so that a repeated load costs a sync and the texture-scale command.
#include "game/render/texture.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/resource.h"
#include "game/records/render/blocks.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::render {

using guest::Guest;
using kernel::dl_append;

namespace {

constexpr uint32_t kLoadTile = 7, kRenderTile = 0;
constexpr uint32_t kPaletteTmem = 256;     // TMEM word of the palette
constexpr uint32_t kMaxLoadWords = 0x800;  // of one G_LOADBLOCK
constexpr uint32_t kDxtOne = 0x7FF;        // 1.11 fixed point, less one
constexpr uint32_t kLevelPresetMulti = 5, kLevelPresetIntensity = 6;

// How a colour-indexed or RGBA texture is block-loaded.
struct BlockLoad {
  gbi::ImageFormat fmt;
  gbi::TexelSize load_siz;    // of the image and the load tile
  gbi::TexelSize render_siz;  // of the render tile
  gbi::TextureLut lut;
  uint32_t palette_colours;  // 0: no palette
};

BlockLoad block_load_of(uint32_t format) {
  switch (format) {
    case kTexCi8: return {gbi::kFmtCi, gbi::kSiz16, gbi::kSiz8, gbi::kTlutRgba16, 256};
    case kTexCi4Rgba: return {gbi::kFmtCi, gbi::kSiz16, gbi::kSiz4, gbi::kTlutRgba16, 16};
    case kTexRgba32: return {gbi::kFmtRgba, gbi::kSiz32, gbi::kSiz32, gbi::kTlutNone, 0};
    default: return {gbi::kFmtCi, gbi::kSiz16, gbi::kSiz4, gbi::kTlutIa16, 16};  // kTexCi4Ia
  }
}

// Load words of the whole image, 64-bit words of one line, and the render
// tile's line, by format.
struct BlockSizes {
  uint32_t load_words, line_words, tile_line;
};
BlockSizes block_sizes(uint32_t format, uint32_t w, uint32_t h) {
  switch (format) {
    case kTexCi8: return {(w * h + 1) >> 1, w >> 3, (w + 7) >> 3};
    case kTexRgba32: return {w * h, (w << 2) >> 3, ((w << 1) + 7) >> 3};
    default: return {(w * h + 3) >> 2, w >> 4, ((w >> 1) + 7) >> 3};  // 4-bit indices
  }
}

// The image through the load tile, then render tile 0 over it.
void append_block_load(Guest& g, uint32_t format, uint32_t image, uint32_t log2_w, uint32_t log2_h, uint32_t s_flags,
                       uint32_t t_flags, uint32_t shift) {
  const BlockLoad b = block_load_of(format);
  const uint32_t w = guest::shl32(1, log2_w), h = guest::shl32(1, log2_h);
  const uint32_t masks = (s_flags & gbi::kTexClamp) ? 0 : log2_w;
  const uint32_t maskt = (t_flags & gbi::kTexClamp) ? 0 : log2_h;
  const BlockSizes sz = block_sizes(format, w, h);
  gbi::TileDesc tile{.fmt = b.fmt,
                     .siz = b.load_siz,
                     .tile = kLoadTile,
                     .cmt = t_flags & 3,
                     .maskt = maskt,
                     .shiftt = shift,
                     .cms = s_flags & 3,
                     .masks = masks,
                     .shifts = shift};
  dl_append(g, gbi::set_texture_image(b.fmt, b.load_siz, 1, image));
  dl_append(g, gbi::set_tile(tile));
  dl_append(g, gbi::load_sync());
  const uint32_t words = sz.load_words < kMaxLoadWords ? sz.load_words : kMaxLoadWords;
  const uint32_t per_line = sz.line_words > 1 ? sz.line_words : 1;
  dl_append(g, gbi::load_block(kLoadTile, 0, 0, words - 1, (kDxtOne + per_line) / per_line));
  dl_append(g, gbi::pipe_sync());
  tile.siz = b.render_siz, tile.tile = kRenderTile, tile.line = sz.tile_line;
  dl_append(g, gbi::set_tile(tile));
  dl_append(g, gbi::set_tile_size(kRenderTile, 0, 0, gbi::fixed_coord(w - 1), gbi::fixed_coord(h - 1)));
  dl_append(g, gbi::set_texture_lut(b.lut));
}

void append_palette_load(Guest& g, uint32_t palette, uint32_t colours) {
  dl_append(g, gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16, 1, palette));
  dl_append(g, gbi::tile_sync());
  dl_append(g, gbi::set_tile({.tmem = kPaletteTmem, .tile = kLoadTile}));
  dl_append(g, gbi::load_sync());
  dl_append(g, gbi::load_tlut(kLoadTile, colours));
  dl_append(g, gbi::pipe_sync());
}

// Format 4: a preset list chosen by the header's variant; a variant without
// one loads nothing past the image command.
void append_preset_multi(Guest& g, uint32_t variant, uint32_t image, uint32_t s_flags) {
  dl_append(g, gbi::pipe_sync());
  dl_append(g, gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16, 1, image));
  const uint32_t list_a = (s_flags & gbi::kTexMirror) ? data::kTexPresetListMirrorS : data::kTexPresetList;
  switch (variant) {
    case 0:
    case 1:
      dl_append(g, gbi::set_texture_detail(variant));
      dl_append(g, gbi::dl(list_a));
      break;
    case 2: dl_append(g, gbi::dl(data::kTexPresetListVariant2)); break;
    case 3: dl_append(g, gbi::dl(data::kTexPresetListVariant3)); break;
    default: break;
  }
}

}  // namespace

/// 0x0024D7B8 tex_handle_init: no texture (key 0, size 1), and the three
/// fields of the embedding record.
void tex_handle_init(Guest& g, uint32_t handle) {
  g.write(handle, TexHandle::key, 0);
  g.write(handle, TexHandle::size, 1);
  g.write(handle, tex_embed::unk_0C, 0);
  g.write(handle, tex_embed::unk_0E, 0);
  g.write(handle, tex_embed::unk_12, 0xFF);
}
GUEST_ROUTINE(tex_handle_init);

/// 0x0024D7D8 tex_load: a0 TexHandle, a1 MemHandle of the loaded resource,
/// a2 image index, a3 palette index (both below their counts); stack words:
/// S and T scale, S and T tile flags (kTexMirror, kTexClamp), shift of both
/// axes. Appends the image load when the key, image or tile flags changed
/// since the last load and the palette load when the key or palette did,
/// then always G_TEXTURE.
void tex_load(Guest& g, uint32_t handle, uint32_t mem, int32_t image, int32_t palette, int32_t s_scale, int32_t t_scale,
              uint32_t s_flags, uint32_t t_flags, uint32_t shift) {
  guest::call_guest(g, sym::res_touch, guest::unread, mem);
  const uint32_t res = g.read(mem, kernel::MemHandle::data);
  const uint32_t header = block_at(g, res, kTexHeaderEntry);
  const uint32_t image_addr = block_at(g, block_at(g, res, kTexImagesEntry), image);
  const uint32_t palettes = block_at(g, res, kTexPalettesEntry);
  // An empty palette block gives no palette: nothing to load.
  const uint32_t palette_addr = block_count(g, palettes) != 0 ? block_at(g, palettes, palette) : 0;
  const uint32_t format = g.read(header, TexHeader::format);

  const uint32_t key = g.read(handle, TexHandle::key);
  const bool same_key = key == tex_last_key.get(g);
  const bool load_image = !(same_key && static_cast<uint32_t>(image) == tex_last_image.get(g) &&
                            s_flags == tex_last_s_flags.get(g) && t_flags == tex_last_t_flags.get(g));
  const bool load_palette = !(same_key && static_cast<uint32_t>(palette) == tex_last_palette.get(g));
  shift &= 0xF;

  if (!load_image && !load_palette) {
    dl_append(g, gbi::pipe_sync());
  } else {
    tex_last_key.set(g, key);
    tex_last_image.set(g, static_cast<uint32_t>(image));
    tex_last_palette.set(g, static_cast<uint32_t>(palette));
    tex_last_s_flags.set(g, s_flags);
    tex_last_t_flags.set(g, t_flags);
    switch (format) {
      case kTexCi8:
      case kTexCi4Rgba:
      case kTexRgba32:
      case kTexCi4Ia: {
        if (load_image)
          append_block_load(g, format, image_addr, g.read(header, TexHeader::log2_w), g.read(header, TexHeader::log2_h),
                            s_flags, t_flags, shift);
        const uint32_t colours = block_load_of(format).palette_colours;
        if (load_palette && colours != 0 && palette_addr != 0) append_palette_load(g, palette_addr, colours);
        break;
      }
      case kTexPresetMulti:
        if (load_image) append_preset_multi(g, g.read(header, TexHeader::variant), image_addr, s_flags);
        break;
      case kTexPresetIntensity:
        if (load_image) {
          dl_append(g, gbi::pipe_sync());
          dl_append(g, gbi::set_texture_image(gbi::kFmtI, gbi::kSiz16, 1, image_addr));
          dl_append(g, gbi::dl(data::kTexPresetIntensityList));
        }
        break;
      default: break;  // loads nothing
    }
  }
  const uint32_t level = format == kTexPresetMulti       ? kLevelPresetMulti
                         : format == kTexPresetIntensity ? kLevelPresetIntensity
                                                         : 0;
  dl_append(g, gbi::texture(static_cast<uint32_t>(s_scale), static_cast<uint32_t>(t_scale), level, kRenderTile, true));
}
GUEST_ROUTINE(tex_load);

/// 0x0024E5BC tex_handle_set: stores key and size.
void tex_handle_set(Guest& g, uint32_t handle, uint32_t key, uint32_t size) {
  g.write(handle, TexHandle::key, key);
  g.write(handle, TexHandle::size, size);
}
GUEST_ROUTINE(tex_handle_set);

/// 0x0024E5C8 tex_handle_set_world: key and size of entry index of the
/// level's texture table.
void tex_handle_set_world(Guest& g, uint32_t handle, int32_t index) {
  guest::call_guest(g, sym::world_table3c_entry, kernel::GameState::at(kernel::GameState::world), index,
                    handle + TexHandle::key.off, handle + TexHandle::size.off);
}
GUEST_ROUTINE(tex_handle_set_world);

/// 0x0024E5F0 tex_request_load: the texture resource's MemHandle with a
/// reference added, 0 while its load is pending.
uint32_t tex_request_load(Guest& g, uint32_t handle, uint32_t load_flags, int32_t sync) {
  return guest::call_guest<uint32_t>(g, sym::res_get, guest::unread, g.read(handle, TexHandle::key),
                                     g.read(handle, TexHandle::size), load_flags, 0u, sym::tex_unpack_callback,
                                     guest::unread, sync);
}
GUEST_ROUTINE(tex_request_load);

/// 0x0024E63C tex_resolve: the image and palette counts and the header of
/// a loaded texture resource; zeros for an empty one.
void tex_resolve(Guest& g, uint32_t mem, uint32_t desc) {
  const uint32_t res = g.read(mem, kernel::MemHandle::data);
  if (block_count(g, res) == 0) {
    g.write(desc, TexDesc::images, 0);
    g.write(desc, TexDesc::palettes, 0);
    g.write(desc, TexDesc::header, 0);
    return;
  }
  g.write(desc, TexDesc::header, block_at(g, res, kTexHeaderEntry));
  g.write(desc, TexDesc::images, static_cast<int32_t>(block_count(g, block_at(g, res, kTexImagesEntry))));
  g.write(desc, TexDesc::palettes, static_cast<int32_t>(block_count(g, block_at(g, res, kTexPalettesEntry))));
}
GUEST_ROUTINE(tex_resolve);

/// 0x0024E6B8 tex_cache_invalidate: the next tex_load loads in full.
void tex_cache_invalidate(Guest& g) { tex_last_key.set(g, 0); }
GUEST_ROUTINE(tex_cache_invalidate);

/// 0x0024E6C8 tex_unpack_callback: a0 unused, a1 LoadRequest; run on the
/// resource worker: the resource is unpacked or copied into its own handle.
void tex_unpack_callback(Guest& g, guest::Unread, uint32_t request) {
  guest::call_guest<uint32_t>(g, sym::res_load_unpack, request, 0);
}
GUEST_ROUTINE(tex_unpack_callback);

}  // namespace game::render
