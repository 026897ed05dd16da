// The text printer's state: the TextState record inside GameState (colour,
// shadow offset, the tilted matrices and quad buffer, the five character
// maps) and the 2D text words beside it in the game's uninitialised data
// (the HUD slide's among them are hud_slide.h's).
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Field;
using guest::Global;

struct TextState {
  static constexpr uint32_t base = 0x800C6370;
  static constexpr Field<int32_t> colour_r{0x00};  // the printers use the low byte of each
  static constexpr Field<int32_t> colour_g{0x04};
  static constexpr Field<int32_t> colour_b{0x08};
  static constexpr Field<int32_t> shadow_x{0x0C};  // drop-shadow offset, pixels
  static constexpr Field<int32_t> shadow_y{0x10};
  static constexpr Field<uint32_t> quad_vertex_handle{0x14};  // MemHandle of the quad buffer, 0 none
  static constexpr Field<uint32_t> quad_vertices{0x18};       // its 2048 QuadVertex records, 0 none
  static constexpr uint32_t tilted_mtx = 0x20;                // two MtxFixed, one per frame parity
  static constexpr Field<int16_t> quad_count{0xA0};           // quads handed out this 2D pass
  static constexpr uint32_t char_maps = 0xA2;                 // five CharMaps, one after the other
  static constexpr uint32_t size = 0xA98;
};
static_assert(TextState::char_maps + 5 * 510 <= TextState::size);
static_assert(TextState::tilted_mtx + 2 * 64 == TextState::quad_count.off);

// 255 entries of {u8 glyph frame, 255 none; s8 advance width}, indexed by
// the character's unsigned byte.
struct CharMap {
  static constexpr uint32_t entry_size = 2;
  static constexpr uint32_t entries = 255;
  static constexpr uint32_t size = entries * entry_size;
  static constexpr Field<uint8_t> glyph{0x00};
  static constexpr Field<int8_t> width{0x01};
};
inline constexpr uint8_t kNoGlyph = 255;

// Font kinds 0..4: which map (in TextState order) and which level image.
struct FontKind {
  uint32_t map;  // guest address of the CharMap
  int32_t image_id;
};
inline constexpr FontKind kFontKinds[] = {
    {TextState::base + TextState::char_maps + 2 * CharMap::size, 3},
    {TextState::base + TextState::char_maps + 1 * CharMap::size, 2},
    {TextState::base + TextState::char_maps + 0 * CharMap::size, 1},
    {TextState::base + TextState::char_maps + 3 * CharMap::size, 6},
    {TextState::base + TextState::char_maps + 4 * CharMap::size, 7},
};
inline constexpr uint32_t kFontKindCount = 5;
static_assert(kFontKinds[0].map == 0x800C680E && kFontKinds[4].map == 0x800C6C0A);

// Written by the 2D pass set-up and by callers; read by the printers.
inline constexpr Global<int32_t> text_shadow_on{0x800E9430};  // non-zero: drop shadow first
inline constexpr Global<int32_t> text_align{0x800E9448};      // 0 starts at x, 2 ends at x, else centred
inline constexpr Global<int32_t> text_font_kind{0x800E944C};  // 0..4; others draw nothing
inline constexpr Global<float> text_scale_x{0x800E9450};      // of glyphs and advances
inline constexpr Global<float> text_scale_y{0x800E9454};
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, text_shadow_on.addr, 0x28));

// The text quad buffer: 512 quads of four vertices.
inline constexpr int16_t kQuadLimit = 512;
inline constexpr uint32_t kQuadVertexCount = 4 * kQuadLimit;

// Constants of the game's data image that the text routines read.
namespace text_data {

inline constexpr Global<float> centring_print{0x800A98F4};      // text_print's share of the width
inline constexpr Global<float> centring_print_alt{0x800A98F8};  // text_print_alt's
inline constexpr Global<float> begin_scale{0x800A9870};         // text scale of draw2d_begin
inline constexpr Global<float> tilted_scale{0x800A9874};        // ... and of draw2d_begin_tilted
inline constexpr Global<float> tilted_depth{0x800A9878};        // distance of the tilted plane
inline constexpr Global<float> tilted_depth_hires{0x800A987C};  // ... in the high-resolution mode
// The tables the character maps are built from, in map order: rows of
// {code, width, glyph} bytes up to a row whose code is 255.
inline constexpr uint32_t kFontSources[kFontKindCount] = {0x800B1734, 0x800B15E8, 0x800B149C, 0x800B188C, 0x800B19D8};
inline constexpr uint8_t kFontSourceEnd = 255;
}  // namespace text_data

}  // namespace game::screen
