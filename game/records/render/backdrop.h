// The records and game data of the level backdrop: the guest words that the routines of game/render/backdrop.h read and
// write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::render {

using guest::Field;
using guest::Global;

namespace backdrop {

inline constexpr Global<uint32_t> vertices{0x800ECDD8};  // the data of vertex_handle
inline constexpr Global<int32_t> columns{0x800ECDDC};    // tiles across a side: width / 64
inline constexpr Global<int32_t> rows{0x800ECDE0};       // tiles down a side: height / 32
inline constexpr Global<int32_t> loaded{0x800ECDE4};     // 1 while a backdrop is set up
inline constexpr uint32_t kCapColour = 0x800ECDE8;       // u8 r, g, b, 0xFF
inline constexpr Global<uint32_t> image{0x800ECDEC};     // MemHandle of the image, 0 none
inline constexpr Global<int32_t> y_offset{0x800ECDF0};
inline constexpr Global<uint32_t> vertex_handle{0x800ECDF4};  // MemHandle, 0 none
inline constexpr Global<int32_t> height{0x800ECDF8};          // texels; kept, not read again
inline constexpr Global<int32_t> width{0x800ECDFC};
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, vertices.addr, 40));

inline constexpr int32_t kTileWidth = 64, kTileHeight = 32;  // texels
inline constexpr uint32_t kTileBytes = 64;                   // four vertices per tile
inline constexpr uint32_t kCapBytes = 64;                    // four cap vertices after the sides
inline constexpr uint32_t kSides = 4;
inline constexpr int32_t kLoadFlags = 3;
inline constexpr uint32_t kCapVertexColour[3] = {0, 0x80, 0};

// The image resource's OffsetBlock entries and header fields.
inline constexpr int32_t kEntryHeader = 0, kEntryPalette = 1, kEntryImages = 2;
inline constexpr uint32_t kArrayRecords = 8;  // an ArrayBlock's records begin here
struct Header {
  static constexpr Field<int16_t> width{0};
  static constexpr Field<int16_t> height{2};
  static constexpr Field<int16_t> y_offset{4};
  static constexpr uint32_t cap = 6;  // u8 r, g, b
};

// Game data.
inline constexpr Global<float> first_column_x{0x800AA060};
inline constexpr Global<float> tile_height_factor{0x800AA064};
inline constexpr Global<float> unread_tile_arg{0x800AA068};
inline constexpr Global<float> side_z{0x800AA06C};
inline constexpr Global<float> colour_a{0x800AA070};
inline constexpr Global<float> colour_b{0x800AA074};
inline constexpr Global<float> colour_scale{0x800AA078};
inline constexpr Global<float> opaque_weight{0x800AA07C};
inline constexpr Global<float> side_alpha_scale{0x800AA080};
inline constexpr Global<float> cap_alpha_scale{0x800AA084};
inline constexpr Global<float> box_scale{0x800AA088};
inline constexpr Global<float> offset_factor_a{0x800AA08C};
inline constexpr Global<float> offset_factor_b{0x800AA090};
inline constexpr Global<float> camera_height_share{0x800AA094};
}  // namespace backdrop

}  // namespace game::render
